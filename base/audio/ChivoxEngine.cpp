/*
 * Scores recorded speech against a reference text by one of two routes that EngineType selects:
 * the value 2 sends a saved recording through a scoring window, and other values feed the live
 * recording stream to the local library. InitializeEngine comes first, since it creates the timer
 * that ends a timed recording and, on the local route, the library engine. Excute then feeds audio
 * until the recording or the speech ends and waits for the library's callback, while Excute_Second
 * waits for the recording to end, converts it to MP3, runs the window and reshapes its reply. Both
 * routes leave their outcome in one result text shared by all engine objects, which is emptied
 * when an evaluation starts and read through GetScore.
 */
#include "ChivoxEngine.h"

#include "AppPath.h"
#include "AudioEngine_Second.h"
#include "CommonConst.h"
#include "CommonFunction.h"
#include "ProgramSettings.h"
#include "RecordStream.h"
#include "EvalResult.h"
#include "JsonValues.h"
#include "tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QMutex>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>

namespace {

// The last result, one for all engine objects. The local library's callback writes it
// from the library's thread, so it is guarded.
QMutex& ResultMutex()
{
    // A function-local static is built on first use, and C++ guarantees that happens once even
    // when two threads arrive together.
    static QMutex mutex;
    return mutex;
}

QString& LastResultValue()
{
    // Hands out a bare reference, so the caller must hold ResultMutex for as long as it uses the
    // value.
    static QString value;
    return value;
}

QString LastResultText()
{
    // The return value is made while the lock is still held, so the caller gets its own text and a
    // later callback can't change it.
    QMutexLocker lock(&ResultMutex());
    return LastResultValue();
}

void SetLastResult(const QString& Text)
{
    QMutexLocker lock(&ResultMutex());
    LastResultValue() = Text;
}

// ---- the local library (aiengine) ----
// Its C face, resolved at run time from the program folder, all or nothing.
struct TAiengine;
using TAiCallback = int (*)(const void* usrdata, const char* id, int type, const void* message, int size);
using TAiNew = TAiengine* (*)(const char* config);
using TAiStart = int (*)(TAiengine* engine, const char* request, char* id, TAiCallback callback, const void* usrdata);
using TAiFeed = int (*)(TAiengine* engine, const void* data, int size);
using TAiStop = int (*)(TAiengine* engine);
using TAiDelete = int (*)(TAiengine* engine);
const int AiIdSize = 64;
const int AiMessageTypeJson = 1;

// The flags the callback shares with the feed loop and the final wait.
std::atomic<bool> LocalResultArrived{false};
// Ends the feed loop of LocalExcute. It is raised by an error id, by the final message and by the
// end of speech, whereas LocalResultArrived is raised by the final message alone.
std::atomic<bool> LocalStopFeeding{false};

// Called on the library's thread: it only sets the shared values.
int LocalCallback(const void*, const char*, int Type, const void* Message, int Size)
{
    // A message of another type empties the result but raises neither flag, so feeding and waiting
    // go on until a JSON message or a time limit ends them.
    if (Type != AiMessageTypeJson) {
        SetLastResult(QString());
        return 0;
    }
    // The length comes from Size, so the message needs no terminator. A negative size counts as 0,
    // which gives an empty text that fails the object test below and is logged.
    const QByteArray text(static_cast<const char*>(Message), Size < 0 ? 0 : Size);
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject()) {
        procSaveLog(QStringLiteral("error:_callback:") + QString::fromUtf8(text));
        return 0;
    }
    const QJsonObject message = doc.object();
    // An error id ends the feeding but doesn't return: the same message still passes the tests
    // below, and without vad_status or sound_intensity it also counts as the final one and
    // releases the wait.
    const qint64 errId = JsonInt64(message, QStringLiteral("errId"));
    if (errId != 0) {
        procSaveLog(QStringLiteral("error:errid=%1").arg(errId));
        LocalStopFeeding = true;
    }
    const bool vad = message.contains(QStringLiteral("vad_status"));
    if (!vad && !message.contains(QStringLiteral("sound_intensity"))) {
        // The final message. Only a scored one becomes the result: an error reply would
        // read as "judged" to the modules and never be judged again.
        if (message.contains(QStringLiteral("result")))
            SetLastResult(QString::fromUtf8(text));
        // The flags are raised after the result is stored. In the other order LocalFinalize could
        // stop waiting and its caller could read GetScore while the text was still empty.
        LocalStopFeeding = true;
        LocalResultArrived = true;
    } else if (vad && JsonString(message, QStringLiteral("vad_status")) == QLatin1String("2")) {
        LocalStopFeeding = true; // speech ended
    }
    return 0;
}

double Halves(double x) { return PrecisionChange(x); }
// The JSON library's integer reading of a number: nearest, halves to even.
qint64 IntOf(double x) { return qint64(std::nearbyint(x)); }

QString Compact(const QJsonObject& Object)
{
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

// The reply as an object; false when it is not one (a failure of every transform).
bool ParseReply(const QString& Reply, QJsonObject& Root)
{
    // Root is assigned only on success. Empty text, broken JSON and a top-level array all return
    // false and leave the caller's object as it was.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    Root = doc.object();
    return true;
}

// Puts the transformed reply under "result", the key the local callback also requires before it
// stores a message, so readers of GetScore find the same outer key on both routes.
QString Wrap(const QJsonObject& Result)
{
    QJsonObject root;
    root.insert(QStringLiteral("result"), Result);
    return Compact(root);
}

const QString KLines = QStringLiteral("lines");
const QString KWords = QStringLiteral("words");
const QString KText = QStringLiteral("text");
const QString KScore = QStringLiteral("score");
const QString KSample = QStringLiteral("sample");

} // namespace

// ---- transforms -----------------------------------------------------------------

QString TChivoxEngine::Type2Transform_Sentence(const QString& Reply)
{
    // Failures come back in two forms: an empty string when the reply is no JSON object, and "{}"
    // when it is one but has no lines. The other transforms keep to the same rule.
    QJsonObject root;
    if (!ParseReply(Reply, root)) {
        procSaveLog(QStringLiteral("error:Type2Transform_Sentence:") + Reply);
        return {};
    }
    if (!root.contains(KLines))
        return QStringLiteral("{}");
    QJsonObject result;
    QJsonArray details;
    for (const QJsonValue& v : root.value(KLines).toArray()) {
        const QJsonObject line = v.toObject();
        // A later line overwrites the scores of an earlier one; the details add up.
        result.insert(QStringLiteral("accuracy"), Halves(JsonDouble(line, QStringLiteral("pronunciation"))));
        result.insert(QStringLiteral("overall"), Halves(JsonDouble(line, KScore)));
        result.insert(QStringLiteral("integrity"), Halves(JsonDouble(line, QStringLiteral("integrity"))));
        // Fluency is an object with its own "overall" here, unlike in the word and part
        // transforms, which write a plain integer.
        result.insert(QStringLiteral("fluency"),
                      QJsonObject{{QStringLiteral("overall"), Halves(JsonDouble(line, QStringLiteral("fluency")))}});
        for (const QJsonValue& w : line.value(KWords).toArray()) {
            const QJsonObject word = w.toObject();
            const QString text = JsonString(word, KText);
            // Entries whose text is "sil" get no detail, so the details can be fewer than the
            // words in the reply.
            if (text == QLatin1String("sil"))
                continue;
            // Word scores are multiplied by ten while line scores are taken as they are: a word
            // score of 8.5 goes into Halves as 85.
            details.append(QJsonObject{{QStringLiteral("char"), text},
                                       {KScore, Halves(JsonDouble(word, KScore) * 10)}});
        }
    }
    result.insert(QStringLiteral("details"), details);
    return Wrap(result);
}

QString TChivoxEngine::Type2Transform_Word(const QString& Reply)
{
    QJsonObject root;
    if (!ParseReply(Reply, root)) {
        procSaveLog(QStringLiteral("error:Type2Transform_Word:") + Reply);
        return {};
    }
    if (!root.contains(KLines))
        return QStringLiteral("{}");
    // As in the sentence transform the last line wins, but here accuracy, integrity and fluency
    // are rounded to integers and only the overall score goes through Halves.
    QJsonObject result;
    QJsonObject detail;
    for (const QJsonValue& v : root.value(KLines).toArray()) {
        const QJsonObject line = v.toObject();
        result.insert(QStringLiteral("accuracy"), IntOf(JsonDouble(line, QStringLiteral("pronunciation"))));
        result.insert(QStringLiteral("overall"), Halves(JsonDouble(line, KScore)));
        result.insert(QStringLiteral("integrity"), IntOf(JsonDouble(line, QStringLiteral("integrity"))));
        result.insert(QStringLiteral("fluency"), IntOf(JsonDouble(line, QStringLiteral("fluency"))));
        const QString sample = JsonString(line, KSample);
        // Each line's word keeps its own phonemes: the one detail kept is the last line's.
        QJsonArray phone;
        for (const QJsonValue& w : line.value(KWords).toArray()) {
            const QJsonObject word = w.toObject();
            // Only words whose text equals the line's sample exactly, case included, supply
            // phonemes. When none matches, the detail is still written, with an empty phone list.
            if (JsonString(word, KText) != sample)
                continue;
            for (const QJsonValue& s : word.value(QStringLiteral("subwords")).toArray()) {
                const QJsonObject sub = s.toObject();
                const QString subtext = JsonString(sub, QStringLiteral("subtext"));
                if (subtext == QLatin1String("'") || subtext == QStringLiteral("ˌ"))
                    continue; // stress marks
                // The phonetic symbol is translated by PhoneticToPhoneme before it is stored, and
                // its score is scaled by ten like the word scores of the other transforms.
                phone.append(QJsonObject{{QStringLiteral("char"), PhoneticToPhoneme(subtext)},
                                         {KScore, Halves(JsonDouble(sub, KScore) * 10)}});
            }
        }
        detail = QJsonObject{{QStringLiteral("char"), sample},
                             {KScore, Halves(JsonDouble(line, KScore))},
                             {QStringLiteral("phone"), phone}};
    }
    // The detail is empty only when there was no line at all, because each line fills in its three
    // keys. Readers therefore get an array in both cases, with either no entry or one.
    result.insert(QStringLiteral("details"), detail.isEmpty() ? QJsonArray() : QJsonArray{detail});
    return Wrap(result);
}

QString TChivoxEngine::Type2Transform_Part(const QString& Reply)
{
    // Works on a copy so that the log below can still show the reply as it came. What is removed
    // is the two-character escape, a backslash followed by r or n, as it stands in the JSON text
    // before parsing, not real line breaks.
    QString text = Reply;
    text.remove(QStringLiteral("\\r"));
    text.remove(QStringLiteral("\\n"));
    QJsonObject root;
    if (!ParseReply(text, root)) {
        procSaveLog(QStringLiteral("error:Type2Transform_Part:") + Reply);
        return {};
    }
    if (!root.contains(KLines))
        return QStringLiteral("{}");
    const QJsonArray lines = root.value(KLines).toArray();
    // No lines, or a "lines" value that is not an array, ends here with an empty string. This also
    // keeps count above zero for the divisions at the end.
    if (lines.isEmpty())
        return {};
    qint64 pron = 0, integrity = 0, fluency = 0;
    double scores = 0;
    qint64 count = 0;
    QJsonArray details;
    for (const QJsonValue& v : lines) {
        const QJsonObject line = v.toObject();
        // Each line is rounded before it is added. Lines of 80.4 and 85.4 therefore add 80 and 85,
        // not 165.8 in total.
        pron += IntOf(JsonDouble(line, QStringLiteral("pronunciation")));
        scores += Halves(JsonDouble(line, KScore));
        integrity += IntOf(JsonDouble(line, QStringLiteral("integrity")));
        fluency += IntOf(JsonDouble(line, QStringLiteral("fluency")));
        ++count;
        QJsonArray words;
        for (const QJsonValue& w : line.value(KWords).toArray()) {
            const QJsonObject word = w.toObject();
            // Type 7 entries are left out along with "sil", a filter that the sentence transform
            // doesn't have.
            if (JsonString(word, KText) == QLatin1String("sil") || JsonInt(word, QStringLiteral("type")) == 7)
                continue;
            words.append(QJsonObject{{QStringLiteral("phonetic"), JsonString(word, QStringLiteral("phonetic"))},
                                     {QStringLiteral("char"), JsonString(word, KText)},
                                     {KScore, Halves(JsonDouble(word, KScore) * 10)}});
        }
        // Unlike the other transforms, this one keeps a separate entry for each line, with its
        // text, its score and its own words. The line score stays unscaled while the word scores
        // inside it are multiplied by ten.
        details.append(QJsonObject{{KText, JsonString(line, KSample)},
                                   {KScore, Halves(JsonDouble(line, KScore))},
                                   {KWords, words}});
    }
    QJsonObject result;
    // Integer division drops the fraction, while the overall score is divided as a double. Two
    // lines of 80 and 85 give a pron of 82, but an overall of 82.5 before Halves.
    result.insert(QStringLiteral("pron"), pron / count);
    result.insert(QStringLiteral("overall"), Halves(scores / double(count)));
    result.insert(QStringLiteral("integrity"), integrity / count);
    result.insert(QStringLiteral("fluency"), fluency / count);
    result.insert(QStringLiteral("details"), details);
    return Wrap(result);
}

QString TChivoxEngine::Type2Transform_Choice(const QString& Reply)
{
    QJsonObject root;
    if (!ParseReply(Reply, root)) {
        procSaveLog(QStringLiteral("error:Type2Transform_Choice:") + Reply);
        return {};
    }
    if (!root.contains(KLines))
        return QStringLiteral("{}");
    // The answer is taken from the last line alone: its score becomes conf, rounded to an integer,
    // and its sample becomes rec. An empty line list gives a result object without either key.
    QJsonObject result;
    for (const QJsonValue& v : root.value(KLines).toArray()) {
        const QJsonObject line = v.toObject();
        result.insert(QStringLiteral("conf"), IntOf(JsonDouble(line, KScore)));
        result.insert(QStringLiteral("rec"), JsonString(line, KSample));
    }
    return Wrap(result);
}

QString TChivoxEngine::ModeLetter(TScoreType AScoreType)
{
    // CloudExcute passes this letter to the scoring window. A type without a case of its own is
    // sent as "A", the same as a sentence.
    switch (AScoreType) {
    case stWord: return QStringLiteral("G");
    case stSent: return QStringLiteral("A");
    case stPred: return QStringLiteral("E");
    case stChoc: return QStringLiteral("H");
    default: return QStringLiteral("A");
    }
}

// ---- the engine -----------------------------------------------------------------

struct TChivoxEngine::TPrivate
{
    TChivoxEngine* Owner = nullptr; // the engine whose callers' settings the scoring reads
    // On the cloud route this becomes true as soon as InitializeEngine runs; on the local route
    // only once the library has returned an engine.
    bool FInitReady = false;
    QTimer* Timer = nullptr; // lives on the main thread
    QPointer<TfrmAudioEngine_Second> Form;
    // Set for the length of one evaluation on either route. The waits can let events through, and
    // a call that arrives meanwhile is turned away instead of resetting the shared result and the
    // timer.
    bool Busy = false;
    // Time limit in milliseconds that CloudExcute gives to the scoring window, 40 s unless
    // SetJudgeBoundMs changes it. It has no effect on the local route.
    int JudgeBoundMs = 40000;

    // The local-library path.
    std::unique_ptr<QLibrary> Lib;
    TAiNew AiNew = nullptr;
    TAiStart AiStart = nullptr;
    TAiFeed AiFeed = nullptr;
    TAiStop AiStop = nullptr;
    TAiDelete AiDelete = nullptr;
    // Created by AiNew and owned here. The destructor gives it back through AiDelete, so the
    // library must stay loaded as long as this is set.
    TAiengine* FEngine = nullptr;
    // Set after a successful start and cleared by LocalFinalize, so one session is stopped and
    // waited for only once.
    bool SessionOpen = false; // a started session not yet stopped
    bool LocalPath() const { return EngineType != 2; }
    bool LoadLibrary();
    int LocalExcute(TScoreType AScoreType, const QString& AVedioContent, int MinTime);
    bool LocalFinalize();
};

bool TChivoxEngine::TPrivate::LoadLibrary()
{
    Lib = std::make_unique<QLibrary>(TAppPath::ProgramPath(QStringLiteral("libaiengine.so")));
    // Makes the loader resolve all of the library's own symbols at load time, so a missing
    // dependency shows up here as a failed load and not in the middle of an evaluation.
    Lib->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (Lib->load()) {
        AiNew = reinterpret_cast<TAiNew>(Lib->resolve("aiengine_new"));
        AiStart = reinterpret_cast<TAiStart>(Lib->resolve("aiengine_start"));
        AiFeed = reinterpret_cast<TAiFeed>(Lib->resolve("aiengine_feed"));
        AiStop = reinterpret_cast<TAiStop>(Lib->resolve("aiengine_stop"));
        AiDelete = reinterpret_cast<TAiDelete>(Lib->resolve("aiengine_delete"));
        if (AiNew && AiStart && AiFeed && AiStop && AiDelete)
            return true;
        Lib->unload();
    }
    // The error text belongs to the QLibrary object, so it has to be read before Lib is reset
    // below.
    procSaveLog(QStringLiteral("error:load aiengine:") + Lib->errorString());
    // After an unload any address already resolved would point into code that is gone. Clearing
    // all five keeps the rule that either every entry point is set or none is.
    AiNew = nullptr;
    AiStart = nullptr;
    AiFeed = nullptr;
    AiStop = nullptr;
    AiDelete = nullptr;
    Lib.reset();
    return false;
}

TChivoxEngine::TChivoxEngine() : d(std::make_unique<TPrivate>())
{
    d->Owner = this;
}

TChivoxEngine::~TChivoxEngine()
{
    // The engine must be deleted while the library's code is still loaded, so this runs in the
    // destructor body, before the members of TPrivate are torn down.
    if (d->FEngine && d->AiDelete)
        d->AiDelete(d->FEngine);
    d->FEngine = nullptr;
    if (!d->Timer)
        return;
    // A QTimer may only be destroyed on the thread it lives on. From another thread the deletion
    // is queued to the timer's own event loop.
    if (d->Timer->thread() == QThread::currentThread())
        delete d->Timer;
    else
        d->Timer->deleteLater();
}

QString TChivoxEngine::GetScore() { return LastResultText(); }

// May be called again: the timer and the library engine are each created once and then kept.
// Settings that change after a successful local start are therefore not passed to the existing
// engine.
void TChivoxEngine::InitializeEngine()
{
    if (!d->Timer) {
        // The host calls this on its engine thread, but the timer is started and stopped
        // from the main thread: a timer living on a thread without a running event loop
        // would never fire, so it moves to the main thread at once.
        d->Timer = new QTimer;
        // Only a starting value, since CloudExcute sets the real interval before each start.
        d->Timer->setInterval(1000);
        d->Timer->setSingleShot(true);
        QTimer* timer = d->Timer;
        TPrivate* p = d.get();
        // With the timer as context object the handler runs on the timer's thread and is
        // disconnected when the timer is destroyed. Stopping the recording is what lets the first
        // wait in CloudExcute finish.
        QObject::connect(timer, &QTimer::timeout, timer, [p, timer] {
            timer->stop();
            if (p->Owner->FSndEngine)
                p->Owner->FSndEngine->StopRecord();
        });
        // Qt lets an object be moved only from the thread it currently lives on, so the move has
        // to happen here, on the thread that just created it.
        if (QCoreApplication* app = QCoreApplication::instance(); app && timer->thread() != app->thread())
            timer->moveToThread(app->thread());
    }
    if (!d->LocalPath()) {
        d->FInitReady = true;
        return;
    }
    // The local library: keys from the settings, resources named as the library expects.
    const TProgramSettings settings = TProgramSettings::Load();
    // The keys are the core types that LocalExcute names in its requests. The two lists have to
    // stay in step, or a request would ask for a core that was never configured.
    const QJsonObject native{
        {QStringLiteral("en.sent.score"), QJsonObject{{QStringLiteral("res"), QStringLiteral("resource/bin/eng.snt.g4.offline.0.2")}}},
        {QStringLiteral("en.word.score"), QJsonObject{{QStringLiteral("res"), QStringLiteral("resource/bin/eng.wrd.g4.offline.0.2")}}},
        {QStringLiteral("en.sent.rec"), QJsonObject{{QStringLiteral("res"), QStringLiteral("resource/bin/eng.rec.g4.offline.0.6")}}},
        {QStringLiteral("en.pred.exam"), QJsonObject{{QStringLiteral("res"), QStringLiteral("resource/bin/eng.pred.0.0.8")}}}};
    const QJsonObject config{
        {QStringLiteral("prof"), QJsonObject{{QStringLiteral("enable"), 0}, {QStringLiteral("output"), QString()}}},
        {QStringLiteral("vad"), QJsonObject{{QStringLiteral("enable"), 1}, {QStringLiteral("res"), QStringLiteral("vad.0.10.bin")},
                                            {QStringLiteral("speechLowSeek"), 100}, {QStringLiteral("sampleRate"), 16000},
                                            {QStringLiteral("strip"), 0}}},
        {QStringLiteral("appKey"), settings.LocalEngineAppKey()},
        {QStringLiteral("secretKey"), settings.LocalEngineSecretKey()},
        {QStringLiteral("provision"), QStringLiteral("aiengine.provision")},
        {QStringLiteral("native"), native}};
    d->FInitReady = false;
    // The library is loaded only when there is no engine yet. The temporary holding the
    // configuration text lives until the end of this statement, so its pointer is valid only
    // during the call to AiNew.
    if (!d->FEngine && d->LoadLibrary())
        d->FEngine = d->AiNew(Compact(config).toUtf8().constData());
    d->FInitReady = d->FEngine != nullptr;
    if (!d->FInitReady)
        procSaveLog(QStringLiteral("fail : init fail"));
}

// Returns false on the cloud route, where there is no session to close. On the local route it can
// block for up to 20 s while the final message is awaited.
bool TChivoxEngine::FinalizeEngine()
{
    if (!d->LocalPath())
        return false;
    return d->LocalFinalize();
}

bool TChivoxEngine::TPrivate::LocalFinalize()
{
    // Without a session there is nothing to stop and no result to wait for (the host
    // finalises at program end, where a 20 s wait would hold up the exit).
    if (!FEngine || !SessionOpen)
        return false;
    // Cleared before the library is stopped, so a second call returns at once and can't stop the
    // same session twice.
    SessionOpen = false;
    const int code = AiStop(FEngine);
    if (code != 0)
        procSaveLog(QStringLiteral("error:stop_state=%1").arg(code));
    // The result comes on the library's thread; wait for it, at most 20 s.
    QElapsedTimer waited;
    waited.start();
    // Waits in short slices and passes the flag along, and checks both flag and time limit between
    // them.
    while (!LocalResultArrived && waited.elapsed() < 20000)
        WaitTime(100, &LocalResultArrived);
    // True means a clean stop and a final message, not necessarily a score: a final message
    // without "result" also raises the flag and leaves the result empty.
    return code == 0 && LocalResultArrived;
}

int TChivoxEngine::TPrivate::LocalExcute(TScoreType AScoreType, const QString& AVedioContent, int MinTime)
{
    // Emptied even before the engine is checked, so a run that can't start doesn't leave the
    // previous speaker's score in GetScore.
    SetLastResult(QString());
    if (!FEngine)
        return -1;
    // Both flags must be lowered before AiStart, because the callback may raise them from the
    // library's thread as soon as the session exists. Lowering them later could wipe out a final
    // message.
    LocalResultArrived = false;
    LocalStopFeeding = false;

    // Indexed by the value of TScoreType, so the order here must follow that enum. The index is
    // limited to the range 0 to stNone, and stNone gives an empty core type.
    static const char* const CoreTypes[] = {"en.word.score", "en.sent.score", "en.pred.exam", "en.sent.rec", ""};
    const QString coreType = QString::fromLatin1(CoreTypes[qBound(0, int(AScoreType), int(stNone))]);
    const QString appKey = TProgramSettings::Load().LocalEngineAppKey();
    // The JSON writer escapes the quotes of the text itself.
    QJsonObject request;
    if (AScoreType == stPred) {
        // This type wraps the reference text in an object, under "lm", while the other types pass
        // it as a plain string.
        request = QJsonObject{{QStringLiteral("coreType"), coreType}, {QStringLiteral("precision"), 0.5},
                              {QStringLiteral("rank"), 100},
                              {QStringLiteral("refText"), QJsonObject{{QStringLiteral("qid"), QStringLiteral("PAPER-000005-QT-000001")},
                                                                      {QStringLiteral("lm"), AVedioContent}}},
                              {QStringLiteral("client_params"), QJsonObject{{QStringLiteral("ext_subitem_rank4"), 0},
                                                                            {QStringLiteral("ext_word_details"), 0},
                                                                            {QStringLiteral("ext_phn_details"), 0}}}};
    } else if (AScoreType == stChoc) {
        request = QJsonObject{{QStringLiteral("robust"), 0}, {QStringLiteral("coreType"), coreType},
                              {QStringLiteral("userId"), Owner->FAccount}, {QStringLiteral("refText"), AVedioContent}};
    } else {
        request = QJsonObject{{QStringLiteral("robust"), 0}, {QStringLiteral("coreType"), coreType},
                              {QStringLiteral("refText"), AVedioContent}, {QStringLiteral("rank"), 100}};
    }
    const QJsonObject root{
        {QStringLiteral("coreProvideType"), QStringLiteral("native")},
        {QStringLiteral("vad"), QJsonObject{{QStringLiteral("vadEnable"), 1}, {QStringLiteral("refDuration"), MinTime}}},
        {QStringLiteral("app"), QJsonObject{{QStringLiteral("userId"), Owner->FAccount}, {QStringLiteral("applicationId"), appKey}}},
        {QStringLiteral("audio"), QJsonObject{{QStringLiteral("audioType"), QStringLiteral("wav")}, {QStringLiteral("sampleRate"), 16000},
                                              {QStringLiteral("channel"), 1}, {QStringLiteral("sampleBytes"), 2}}},
        {QStringLiteral("request"), request}};

    // Zeroed and one byte longer than AiIdSize, so even an id that fills all 64 characters still
    // ends in a terminator.
    char id[AiIdSize + 1] = {};
    // No user data is passed: the callback reports through the file-wide flags and result. Two
    // sessions at once would therefore mix their messages, whichever engine objects they belong
    // to.
    const int start = AiStart(FEngine, Compact(root).toUtf8().constData(), id, &LocalCallback, nullptr);
    if (start != 0) {
        procSaveLog(QStringLiteral("error:start_state=%1").arg(start));
        // SessionOpen is still false here, so a later FinalizeEngine returns at once instead of
        // waiting for a result that won't come.
        AiStop(FEngine);
        return start;
    }
    SessionOpen = true;

    TRecordStream& stream = TRecordStream::Shared();
    // Remembers which recording this run belongs to. The shared stream can be taken over by a new
    // recording during the pauses, and Read then answers rsGone.
    const quint64 generation = stream.Generation();
    qint64 fed = 0;
    int result = 0;
    try {
        while (!LocalStopFeeding) {
            DelayTime(500);
            // At the format declared in the request, 16000 samples a second of 2 bytes on one
            // channel, 12000000 bytes are 375 s of sound. Stopping the recorder doesn't end the
            // loop; what is still unread gets fed first.
            if (stream.Size() > 12000000 && Owner->FSndEngine)
                Owner->FSndEngine->StopRecord(); // the recording has run far too long
            QByteArray chunk;
            const TRecordStream::TReadState state = stream.Read(generation, fed, &chunk, 0x20000);
            if (state == TRecordStream::rsGone)
                break; // a newer recording took its place
            if (!chunk.isEmpty()) {
                const int code = AiFeed(FEngine, chunk.constData(), int(chunk.size()));
                if (code != 0) {
                    procSaveLog(QStringLiteral("error:feed_state=%1").arg(code));
                    break;
                }
                // The read position moves on only after the library has accepted the chunk.
                fed += chunk.size();
            } else if (!(Owner->FSndEngine && Owner->FSndEngine->GetisRecording())) {
                // Reached only when nothing new could be read and no recording is running. Asking
                // about the recorder only after an empty read ensures that the last bytes are fed;
                // an empty read during a recording just means another round.
                break;
            }
        }
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:EngineExcute:%1 RecordStream.Size:%2 tmpIndex:%3")
                        .arg(QString::fromUtf8(e.what()))
                        .arg(stream.Size())
                        .arg(fed));
        result = -1;
    }
    // Speech may have ended, or feeding failed, while the microphone was still open, so the
    // recorder is stopped here whatever ended the loop.
    if (Owner->FSndEngine)
        Owner->FSndEngine->StopRecord();
    LocalFinalize();
    // Zero says the session was started and the loop ended without an exception. A refused feed or
    // a missing result also ends with 0, so callers have to look at GetScore for the score.
    return result;
}
bool TChivoxEngine::GetReady() { return d->FInitReady; }
void TChivoxEngine::SetJudgeBoundMs(int Ms) { d->JudgeBoundMs = Ms; }

// The voice file argument is ignored, because the audio comes from the shared recording stream. A
// recording should be running or already in that stream, otherwise the loop finds nothing to feed
// and ends.
int TChivoxEngine::Excute(TScoreType AScoreType, QString, QString AVedioContent, int MinTime)
{
    if (!d->LocalPath())
        return -1; // the cloud path scores saved recordings only
    if (d->Busy)
        return -1;
    d->Busy = true;
    const int result = d->LocalExcute(AScoreType, AVedioContent, MinTime);
    d->Busy = false;
    return result;
}

// The stepwise calls do nothing in this engine; evaluations run through Excute and Excute_Second.
void TChivoxEngine::StartExecute(TScoreType, QString) {}
void TChivoxEngine::StartExecute(TScoreType, QString, QString, int) {}
void TChivoxEngine::FeedExecute() {}
void TChivoxEngine::FinishExecute() {}

QString TChivoxEngine::Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                     bool* flag)
{
    // MinTime is in seconds, so 3 becomes 3000 ms. A 0 stays 0, which leaves the timer off and the
    // end of the recording to the caller.
    return CloudExcute(AScoreType, sContent, sVoiceFile, MinTime * 1000, flag, nullptr);
}

QString TChivoxEngine::Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                     bool* flag, bool* gradeFlag)
{
    // Unlike the overload above, a MinTime of 0 or less becomes 5 s here, so the timer is set to
    // end the recording in any case.
    return CloudExcute(AScoreType, sContent, sVoiceFile, (MinTime > 0 ? MinTime : 5) * 1000, flag, gradeFlag);
}

QString TChivoxEngine::CloudExcute(TScoreType AScoreType, const QString& sContent, const QString& sVoiceFile,
                                   int TimerMs, bool* flag, bool* gradeFlag)
{
    // The waits below run the event loop, so a UI event may call again: such a call
    // returns at once and leaves the running evaluation alone.
    if (d->Busy)
        return {};
    d->Busy = true;
    QString returned;
    SetLastResult(QString());
    try {
        // Without an earlier InitializeEngine there is no timer, and the recording then ends only
        // when something else stops it.
        if (d->Timer) {
            d->Timer->stop();
            // An interval of 0 never stops the recording: the caller's own stop ends it.
            if (TimerMs > 0) {
                d->Timer->setInterval(TimerMs);
                d->Timer->start();
            }
        }
        // The file can be converted only once the recorder has finished it. DelayTime lets events
        // run, so the timer can fire during this wait.
        while (FSndEngine && FSndEngine->GetisRecording())
            DelayTime(10);

        // Read after the wait, so a flag the caller raises during the recording still counts. A
        // raised flag skips the scoring unless gradeFlag is raised too.
        const bool skip = flag && *flag && !(gradeFlag && *gradeFlag);
        if (skip) {
            procSaveLog(QStringLiteral("info:flag=true"));
        } else {
            CallStrProc(FDoJob, QStringLiteral("engine start judge"));
            auto* form = new TfrmAudioEngine_Second(FParentForm);
            d->Form = form;
            // Closing the window must not delete it, because its reply is read after exec returns.
            // This function deletes it itself further down.
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            form->SetAccount(FAccount);
            form->SetTempParameter(FTempParameter);
            form->SetProgressBarOutside(FProgressBarOutside);
            form->SetOnWorkEnd(FOnWorkEnd);
            form->SetOnProgressValueChange(FOnProgressValueChange);
            form->SetOnProgressValueMax(FOnProgressValueMax);
            form->SetCloseIntervalMs(d->JudgeBoundMs);
            QPointer<TfrmAudioEngine_Second> guard(form);
            // Holds only a weak pointer, so an outside call that comes after the window is gone
            // does nothing.
            FOnReceiveOutsideOperate = [guard](const QString& Text) {
                if (guard)
                    guard->ResponseOutsideOperate(Text);
            };
            if (FParentForm)
                form->resize(FParentForm->size());

            QString text = sContent;
            // Each line break becomes the two characters backslash and n, so the upload text
            // carries no CR LF pair.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
            text = ReplaceChinesePunctuation(text);
            form->SetUploadtext(text);

            // Re-judging passes the stored MP3 itself: it is posted as it is.
            const QFileInfo source(sVoiceFile);
            // Swaps the extension and keeps the dot: "a.wav" gives "a." plus "mp3", and a bare "a"
            // gives "a.mp3". A name already ending in "mp3" comes out unchanged, which is how the
            // conversion below is skipped.
            const QString mp3 = source.suffix().isEmpty()
                                    ? sVoiceFile + QStringLiteral(".mp3")
                                    : sVoiceFile.left(sVoiceFile.size() - source.suffix().size())
                                          + QStringLiteral("mp3");
            if (mp3 != sVoiceFile)
                waveToMp3(sVoiceFile, mp3, nullptr);
            form->SetVoiceFilename(mp3);
            form->SetScoreType(ModeLetter(AScoreType));

            // Checks the file itself and not the outcome of the conversion. Without it the window
            // is never started and the reply stays empty.
            if (QFileInfo(mp3).isFile()) {
                const QString title = JsonString(FTempParameter, QStringLiteral("Title"));
                const QString description = JsonString(FTempParameter, QStringLiteral("Description"));
                form->Label_Title()->setText(title.isEmpty() ? QStringLiteral("评  分") : title);
                form->Label_Description()->setText(description.isEmpty() ? QStringLiteral("正在评分,请稍候")
                                                                         : description);
                form->Label_Description()->setStyleSheet(QStringLiteral("color:black;"));
                // Either parameter set to 1 scores without showing the window as a dialog: the
                // loop below polls its end flag, and the caller can break off by raising its own
                // flag.
                const bool background = JsonInt(FTempParameter, QStringLiteral("HideForm")) == 1
                                        || JsonInt(FTempParameter, QStringLiteral("AgainJudge")) == 1;
                if (background) {
                    if (form->Start()) {
                        // The window is a child of the module's form, which may be destroyed
                        // during the wait: it is looked at only between the pauses.
                        while (guard && !*guard->JudgeEndFlag() && !(flag && *flag))
                            DelayTime(100);
                    }
                } else if (form->Start()) {
                    form->exec();
                }
                // The parent may have destroyed the window during either wait; the reply then
                // stays empty and no result is stored.
                if (guard)
                    returned = guard->ResponseString();
            } else {
                procSaveLog(QStringLiteral("info:") + mp3 + QStringLiteral("不存在"));
            }

            // Only a reply with scored lines is a result: anything else (a "{}", a
            // garbage body) would read as judged and never be re-judged.
            if (HasScoredLines(returned)) {
                // Each type needs its own transform, since the results differ in shape. A type
                // without a case keeps the raw reply as its result.
                switch (AScoreType) {
                case stSent: SetLastResult(Type2Transform_Sentence(returned)); break;
                case stPred: SetLastResult(Type2Transform_Part(returned)); break;
                case stWord: SetLastResult(Type2Transform_Word(returned)); break;
                case stChoc: SetLastResult(Type2Transform_Choice(returned)); break;
                default: SetLastResult(returned); break;
                }
            }
            FOnReceiveOutsideOperate = nullptr;
            d->Form = nullptr;
            // If the parent already destroyed the window, the guard is null and deleting a null
            // pointer does nothing.
            delete guard.data();
        }
    } catch (const std::exception& e) {
        returned.clear();
        SetLastResult(QString());
        procSaveLog(QStringLiteral("error:ExcuteSecond：") + QString::fromUtf8(e.what()));
        FOnReceiveOutsideOperate = nullptr;
        // The local variables of the try block are out of reach here, so the window is found
        // through d->Form, which is null if the failure came before it was created.
        delete d->Form.data();
        d->Form = nullptr;
    }
    // The parameters serve one evaluation only. Title, Description, HideForm and AgainJudge have
    // to be set again before the next call, or the defaults apply.
    FTempParameter = QJsonObject();
    // A timer still running would otherwise cut off the next recording.
    if (d->Timer)
        d->Timer->stop();
    d->Busy = false;
    // The caller gets the raw reply of the scoring window, while the transformed form is available
    // through GetScore.
    return returned;
}
