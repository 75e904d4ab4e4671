/*
 * Scores speech through a bridge library loaded at run time and returns its JSON reply under the
 * key names callers expect. A live session goes through Start, repeated Feed calls on the shared
 * recording, and Finish; StartExecute, FeedExecute and FinishExecute expose these steps singly,
 * while Excute and Excute_Second run them in one call. EvaluateFile drives the bridge itself with
 * a decoded file. FEvaluating and FFinishing turn away calls that arrive during a wait, and
 * FFinishing also delays unloading. FResultString holds the start status first and the converted
 * reply after the finish.
 */
#include "SkegnEngine.h"

#include "AppPath.h"
#include "Bass.h"
#include "Clock.h"
#include "ProgramSettings.h"
#include "RecordStream.h"
#include "tools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const int FeedChunk = 1024;
// How long a feed pass waits for new audio: the recording grows by 32,000 bytes a
// second, so each pass finds about 640 bytes.
const unsigned FeedPauseMs = 20;
// The bridge gives up after 5 s; the window waits a little longer for the bridge itself.
const unsigned StopWaitMs = 7000;
// The scorer's audio: 16 kHz mono. A stored recording longer than this is not judged:
// no answer runs that long, so such a file is refused rather than fed for minutes.
const int ScoringRate = 16000;
const double MaxStoredSeconds = 600;

bool OnMainThread()
{
    // Without an application object this is false, so the callers take their blocking branch,
    // which needs no event loop.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Sleeping on the main thread would stop its event loop for the length of the pause, so only other
// threads use msleep.
void Pause(unsigned ms)
{
    if (OnMainThread())
        DelayTime(ms);
    else
        QThread::msleep(ms);
}

QString Stamp()
{
    // The stamp has a resolution of one second. Two logs with the same suffix written within one
    // second share a name, and the later one replaces the earlier.
    return TClock::Now().toString(QStringLiteral("yyyy_MM_dd-hh-mm-ss"));
}

void WriteLog(const QString& name, const QString& text)
{
    const QString path = TAppPath::ProgramPath(QStringLiteral("Log/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

// The recording format's 44-byte WAV header for Samples 16-bit samples: the speech
// library reads the same WAV stream from a stored file as from the recorder.
QByteArray WavHeader(qint64 Samples)
{
    QByteArray header(44, 0);
    char* p = header.data();
    // Two bytes a sample: one second, 16000 samples, gives 32000 data bytes and a RIFF size of
    // 32036, which leaves out the first 8 bytes of the file. The rate and sample size written here
    // must agree with ScoringRate and with the audio block in BuildRequest.
    const quint32 data = quint32(Samples * 2);
    std::memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(36 + data, p + 4);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(1, p + 22);
    qToLittleEndian<quint32>(16000, p + 24);
    qToLittleEndian<quint32>(32000, p + 28);
    qToLittleEndian<quint16>(2, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(data, p + 40);
    return header;
}

QString Compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The JSON library's integer reading of a number: nearest, halves to even.
int IntOf(const QJsonValue& v)
{
    // 86.5 becomes 86 and 87.5 becomes 88 in the default rounding mode. A missing or non-numeric
    // value reads as 0, so a score absent from the reply turns into 0 rather than an error.
    return int(std::nearbyint(v.toDouble()));
}

QJsonValue Renamed(const QJsonValue& v, const QString& from, const QString& to);

// Builds a copy with the key renamed at every depth, matching whole keys only, so "phoneme" leaves
// "phonemes" alone. The renamed value goes in last and therefore wins over an existing key:
// renaming pronunciation to score in {"pronunciation":80,"score":5} gives a score of 80.
QJsonObject RenamedObject(const QJsonObject& o, const QString& from, const QString& to)
{
    QJsonObject out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() != from)
            out.insert(it.key(), Renamed(it.value(), from, to));
    }
    if (o.contains(from))
        out.insert(to, Renamed(o.value(from), from, to));
    return out;
}

QJsonValue Renamed(const QJsonValue& v, const QString& from, const QString& to)
{
    if (v.isObject())
        return RenamedObject(v.toObject(), from, to);
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray())
            a.append(Renamed(e, from, to));
        return a;
    }
    return v;
}

// The pairs are applied one after another, each to the result of the one before. Their order
// matters when one pair's new name is another pair's old name, or when two pairs share a new name,
// as "phoneme" and "word" do for stWord.
QJsonObject RenameAll(QJsonObject o, std::initializer_list<std::pair<const char*, const char*>> names)
{
    for (const auto& n : names)
        o = RenamedObject(o, QString::fromLatin1(n.first), QString::fromLatin1(n.second));
    return o;
}

} // namespace

TSkegnEngine::TSkegnEngine() = default;

TSkegnEngine::~TSkegnEngine()
{
    UnloadBridge();
}

// Converts a bridge reply to the layout for its score type. Blank text and text that is not a JSON
// object come back unchanged, so a failed session keeps its empty result. For stWord, stSent and
// stPred, a result with details ends up as a string of compact JSON inside the outer object, which
// a reader has to parse a second time; without details it stays an object.
QString TSkegnEngine::RenameResult(TScoreType AScoreType, const QString& Reply)
{
    if (Reply.trimmed().isEmpty())
        return Reply;
    const QJsonDocument doc = QJsonDocument::fromJson(Reply.toUtf8());
    if (!doc.isObject())
        return Reply;
    QJsonObject o = doc.object();
    switch (AScoreType) {
    case stWord: {
        o = RenameAll(o, {{"words", "details"}, {"phonemes", "phone"}, {"phoneme", "char"},
                          {"pronunciation", "score"}, {"word", "char"}});
        QJsonObject r = o.value("result").toObject();
        if (o.value("result").isObject() && r.contains("details")) {
            // The score of the whole word is copied into each detail and replaces any score the
            // detail had. With an overall of 87.5, all details get 88.
            const int overall = IntOf(r.value("overall"));
            QJsonArray details;
            for (const QJsonValue& d : r.value("details").toArray()) {
                QJsonObject detail = d.toObject();
                detail.insert("score", overall);
                details.append(detail);
            }
            r.insert("details", details);
            o.insert("result", Compact(r));
        }
        break;
    }
    case stSent: {
        o = RenameAll(o, {{"pronunciation", "accuracy"}, {"fluency", "fluencyx"}, {"words", "details"},
                          {"word", "char"}});
        QJsonObject r = o.value("result").toObject();
        // A result without details is only renamed.
        if (o.value("result").isObject() && r.contains("details")) {
            // The number was moved to "fluencyx" above, which frees "fluency" for a string holding
            // a small object: 73.5 gives {"overall":74}. The rounded source value stays available
            // under "fluencyx" in its original form.
            r.insert("fluency", Compact(QJsonObject{{"overall", IntOf(r.value("fluencyx"))}}));
            QJsonArray details;
            for (const QJsonValue& d : r.value("details").toArray()) {
                QJsonObject detail = d.toObject();
                // Each word's score comes from its own nested "scores" object, unlike stWord,
                // where the overall of the result is used.
                detail.insert("score", IntOf(detail.value("scores").toObject().value("overall")));
                details.append(detail);
            }
            r.insert("details", details);
            o.insert("result", Compact(r));
        }
        break;
    }
    case stPred: {
        o = RenameAll(o, {{"pronunciation", "pron"}, {"sentences", "details"}, {"sentence", "text"}});
        QJsonObject r = o.value("result").toObject();
        if (o.value("result").isObject() && r.contains("details")) {
            QJsonArray details;
            for (const QJsonValue& d : r.value("details").toArray()) {
                QJsonObject detail = d.toObject();
                detail.insert("score", IntOf(detail.value("overall")));
                // These inner details are the ones the reply itself carried inside a sentence.
                // They are condensed into "words" with a score and a char each, and the originals
                // remain beside them. "word" is not among the names changed for stPred, so it is
                // still read under that name.
                if (detail.contains("details")) {
                    QJsonArray words;
                    for (const QJsonValue& w : detail.value("details").toArray()) {
                        const QJsonObject word = w.toObject();
                        words.append(QJsonObject{{"score", IntOf(word.value("overall"))}, {"char", word.value("word")}});
                    }
                    detail.insert("words", words);
                }
                details.append(detail);
            }
            r.insert("details", details);
            o.insert("result", Compact(r));
        }
        break;
    }
    case stChoc:
        o = RenameAll(o, {{"confidence", "conf"}, {"recognition", "rec"}});
        break;
    case stNone:
        o = RenameAll(o, {{"result", "lines"}, {"overall", "score"}});
        // Reduces the result to a one-element array holding only its score, unrounded:
        // {"result":{"overall":80.5}} becomes {"lines":[{"score":80.5}]}. Other fields inside the
        // result are dropped, while those outside it stay.
        if (o.value("lines").isObject())
            o.insert("lines", QJsonArray{QJsonObject{{"score", o.value("lines").toObject().value("score").toDouble()}}});
        break;
    }
    return Compact(o);
}

// Builds the JSON that opens a session. KeywordForm, Keywords and QType count only for stNone; the
// other types ignore them, so callers may pass anything there. A plain stNone request carries no
// coreType.
QString TSkegnEngine::BuildRequest(TScoreType AScoreType, const QString& RefText, bool KeywordForm,
                                   const QString& Keywords, int QType)
{
    QJsonObject request;
    switch (AScoreType) {
    case stWord: request.insert("coreType", "word.eval"); break;
    case stSent: request.insert("coreType", "sent.eval"); break;
    case stPred: request.insert("coreType", "para.eval"); break;
    case stChoc: request.insert("coreType", "choice.rec"); break;
    case stNone:
        if (KeywordForm)
            request.insert("coreType", "open.eval");
        break;
    }
    request.insert("phoneme_output", AScoreType == stWord ? 1 : 0);
    if (AScoreType == stPred)
        request.insert("paragraph_need_word_score", 1);
    if (AScoreType == stNone && KeywordForm) {
        // The keywords are sent for type 6 only. With type 7 the key is still present but holds an
        // empty string.
        request.insert("keywords", QType == 6 ? Keywords : QString());
        request.insert("qType", QType);
    }
    request.insert("refText", RefText);
    request.insert("slack", 0.5);
    QJsonObject root;
    root.insert("coreProvideType", "cloud");
    root.insert("app", QJsonObject{{"userId", "xxx"}});
    // Describes the samples that Feed and EvaluateFile send. A change to the recording format,
    // WavHeader or ScoringRate has to be repeated here.
    root.insert("audio", QJsonObject{{"audioType", "wav"}, {"sampleRate", 16000}, {"channel", 1}, {"sampleBytes", 2}});
    root.insert("request", request);
    return Compact(root);
}

// ---- life cycle ---------------------------------------------------------------------

void TSkegnEngine::InitializeEngine()
{
    // Ready only once the start-up is over: a module asking meanwhile waits for it.
    FReady = false;
    bool ready = true;
    UnloadBridge();
    const QString path = TAppPath::ProgramPath(QStringLiteral("Scorlink.so"));
    DllH = std::make_unique<QLibrary>(path);
    DllH->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!DllH->load()) {
        procSaveLog(QStringLiteral("error:SkegnEngine load ") + DllH->errorString());
        DllH.reset();
        ready = false;
        return;
    }
    auto bind = [this](const char* name) {
        QFunctionPointer f = DllH->resolve(name);
        if (!f)
            procSaveLog(QStringLiteral("error:SkegnEngine missing ") + QLatin1String(name));
        return f;
    };
    // Each function is looked up only if the one before it was found. The first missing name is
    // logged and everything after it stays null, so testing ReleaseEngine alone covers all six.
    InitEngine = reinterpret_cast<TInitEngine>(bind("InitEngine"));
    RunEngine = InitEngine ? reinterpret_cast<TRunEngine>(bind("RunEngine")) : nullptr;
    StartEngine = RunEngine ? reinterpret_cast<TStartEngine>(bind("StartEngine")) : nullptr;
    FeedEngine = StartEngine ? reinterpret_cast<TFeedEngine>(bind("FeedEngine")) : nullptr;
    StopEngine = FeedEngine ? reinterpret_cast<TStopEngine>(bind("StopEngine")) : nullptr;
    ReleaseEngine = StopEngine ? reinterpret_cast<TReleaseEngine>(bind("ReleaseEngine")) : nullptr;
    // Not needed to be ready: without it a closed whole-file evaluation only stops waiting.
    EngineCancel = ReleaseEngine ? reinterpret_cast<TEngineCancel>(DllH->resolve("EngineCancel")) : nullptr;
    if (!ReleaseEngine) {
        UnloadBridge();
        ready = false;
        return;
    }

    const TProgramSettings settings = TProgramSettings::Load();
    QJsonObject config;
    config.insert("provision", "skegn2.provision");
    config.insert("native", "native.res");
    config.insert("cloud", QJsonObject{{"server", QStringLiteral("ws://%1:8080").arg(settings.BridgeCloudHost())}});
    // The log shows the configuration without the keys.
    QStringList log{Compact(config), QStringLiteral("Start Init")};
    // Written before InitEngine is called, so a start-up that never returns still leaves a trace.
    // The write at the end replaces this file with the same lines plus the outcome.
    WriteLog(QStringLiteral("EngineInitStep1.txt"), log.join('\n'));
    config.insert("appKey", settings.BridgeAppKey());
    config.insert("secretKey", settings.BridgeSecretKey());
    if (InitEngine(Compact(config).toUtf8().constData()) == 0)
        ready = false;

    if (ready) {
        StartExecute(stPred, QStringLiteral("hello world!"));
        // The status has to be read before FinishExecute, which overwrites FResultString with the
        // converted reply. The trial is finished even when its start was refused, which resets the
        // session fields.
        if (FResultString != QLatin1String("OK")) {
            ready = false;
            log << QStringLiteral("False");
        } else {
            log << QStringLiteral("OK");
        }
        FinishExecute();
    } else {
        log << QStringLiteral("False");
    }
    WriteLog(QStringLiteral("EngineInitStep1.txt"), log.join('\n'));
    FReady = ready;
}

bool TSkegnEngine::FinalizeEngine()
{
    // While the bridge waits for a result on another thread it stays loaded; it is
    // released as soon as the wait is over.
    if (FFinishing)
        FFinalizePending = true;
    else
        UnloadBridge();
    return false;
}

void TSkegnEngine::UnloadBridge()
{
    if (DllH && DllH->isLoaded()) {
        // The bridge is released while its code is still mapped. The pointers are then cleared
        // because they would lead into unloaded memory, and because Start, Feed, Finish and
        // EvaluateFile take null to mean that there is no bridge.
        if (ReleaseEngine)
            ReleaseEngine();
        DllH->unload();
    }
    DllH.reset();
    InitEngine = nullptr;
    RunEngine = nullptr;
    StartEngine = nullptr;
    FeedEngine = nullptr;
    StopEngine = nullptr;
    ReleaseEngine = nullptr;
    EngineCancel = nullptr;
    FSessionStarted = false;
    FRecGeneration = 0;
}

// ---- one session ----------------------------------------------------------------------

void TSkegnEngine::Start(TScoreType AScoreType, const QString& Content, bool KeywordForm, const QString& Keywords,
                         int QType)
{
    FCoreType = AScoreType;
    const QString request = BuildRequest(AScoreType, Content, KeywordForm, Keywords, QType);
    WriteLog(Stamp() + QStringLiteral("EngineInitStep2.txt"), request);
    FRecPos = 0;
    // Only the recording running now is this session's audio.
    TRecordStream& stream = TRecordStream::Shared();
    // Generation 0 means there is no recording to feed. The session can still start, but Feed then
    // returns at once. FRecPos counts the bytes of this recording already passed on.
    FRecGeneration = stream.IsLive() ? stream.Generation() : 0;
    const char* status = nullptr;
    if (StartEngine)
        StartEngine(request.toUtf8().constData(), &status);
    // A missing bridge and a bridge that sets no status both give "NO". Only the exact text "OK"
    // opens the session.
    FResultString = status ? QString::fromUtf8(status) : QStringLiteral("NO");
    FSessionStarted = FResultString == QLatin1String("OK");
}

// The public entry points test this because the event loop runs during waits on the main thread,
// so a click can call in again halfway through an evaluation. The private Start, Feed and Finish
// skip the test, since the evaluations call them while it is true.
bool TSkegnEngine::Busy() const
{
    return FEvaluating || FFinishing;
}

void TSkegnEngine::StartExecute(TScoreType AScoreType, QString AVedioContent)
{
    if (!Busy())
        Start(AScoreType, AVedioContent, false, QString(), 0);
}

void TSkegnEngine::StartExecute(TScoreType AScoreType, QString AVedioContent, QString keywords, int qtype)
{
    if (!Busy())
        Start(AScoreType, AVedioContent, true, keywords, qtype);
}

void TSkegnEngine::FeedExecute()
{
    if (!Busy())
        Feed();
}

void TSkegnEngine::Feed()
{
    if (!FSessionStarted || FRecGeneration == 0 || !FeedEngine)
        return;
    try {
        QByteArray bytes;
        const TRecordStream::TReadState state = TRecordStream::Shared().Read(FRecGeneration, FRecPos, &bytes);
        // The recording can no longer be read, so the generation is cleared and later passes
        // return without asking again.
        if (state == TRecordStream::rsGone) {
            FRecGeneration = 0;
            return;
        }
        // The bridge gets at most 1024 bytes a call: 2500 bytes go out as 1024, 1024 and 452.
        for (qint64 pos = 0; pos < bytes.size(); pos += FeedChunk)
            FeedEngine(bytes.constData() + pos, int(std::min<qint64>(FeedChunk, bytes.size() - pos)));
        FRecPos += bytes.size();
    } catch (...) {
    }
}

void TSkegnEngine::FinishExecute()
{
    if (!Busy())
        Finish();
}

void TSkegnEngine::Finish()
{
    QString result;
    if (FSessionStarted && StopEngine) {
        // Set before the wait so that FinalizeEngine postpones the unloading and Busy turns away
        // new sessions until the bridge has returned.
        FFinishing = true;
        QByteArray text;
        if (OnMainThread()) {
            // The bridge blocks while it waits; the window keeps running meanwhile.
            std::atomic<bool> done{false};
            TStopEngine stop = StopEngine;
            std::thread waiter([stop, &text, &done] {
                const char* r = nullptr;
                stop(&r);
                if (r)
                    text = QByteArray(r);
                // The reply is copied before the flag is raised, while the bridge's pointer is
                // still at hand.
                done = true;
            });
            WaitTime(StopWaitMs, &done);
            // The join is needed even when WaitTime runs out: the thread writes to local variables
            // of this call, and text may be read only after it has ended.
            waiter.join();
        } else {
            const char* r = nullptr;
            StopEngine(&r);
            if (r)
                text = QByteArray(r);
        }
        result = QString::fromUtf8(text);
        FFinishing = false;
        if (FFinalizePending) {
            FFinalizePending = false;
            UnloadBridge();
        }
    }
    // A refused start leaves no result: "NO" would read as a judged answer.
    FSessionStarted = false;
    FRecGeneration = 0;
    FResultString = RenameResult(FCoreType, result);
    WriteLog(Stamp() + QStringLiteral("Skegn.Score"), FResultString);
}

// ---- live evaluations ---------------------------------------------------------------------

bool TSkegnEngine::SoundRecording()
{
    return FSndEngine && FSndEngine->GetisRecording();
}

void TSkegnEngine::StopRecording()
{
    if (FSndEngine)
        FSndEngine->StopRecord();
}

// Feeds the running recording until it stops or MinTime seconds have passed, so MinTime is the
// upper limit of the loop: 5 allows 5000 ms. If the start was refused, the loop is skipped, but
// the recording is still stopped and the result comes out empty.
void TSkegnEngine::LiveEvaluation(int MinTime)
{
    if (FSessionStarted) {
        QElapsedTimer since;
        since.start();
        // Widened to 64 bits before multiplying, because the milliseconds of a large MinTime would
        // overflow an int.
        while (since.elapsed() < qint64(MinTime) * 1000 && SoundRecording()) {
            Feed();
            Pause(FeedPauseMs);
        }
    }
    StopRecording();
    // What was recorded up to the stop belongs to this answer too.
    Feed();
    Finish();
}

// Returns -1 if another evaluation is under way and 0 otherwise, even if the bridge refused the
// start. The outcome is read with GetScore, where an empty string means there was no result.
int TSkegnEngine::Excute(TScoreType AScoreType, QString, QString AVedioContent, int MinTime)
{
    if (Busy())
        return -1;
    FEvaluating = true;
    Start(AScoreType, AVedioContent, false, QString(), 0);
    LiveEvaluation(MinTime);
    FEvaluating = false;
    return 0;
}

QString TSkegnEngine::Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime, bool*)
{
    if (Busy())
        return QString();
    // Only stPred and stNone are scored here. For the other types the recording is stopped and the
    // previous result cleared, so GetScore cannot return an old answer.
    if (AScoreType != stPred && AScoreType != stNone) {
        StopRecording();
        FResultString.clear();
        return QString();
    }
    FEvaluating = true;
    if (AScoreType == stPred)
        Start(stPred, sContent, true, sVoiceFile, 0);
    else
        Start(stNone, sContent, true, sVoiceFile, sVoiceFile.isEmpty() ? 7 : 6);
    LiveEvaluation(MinTime);
    FEvaluating = false;
    QString out = FResultString;
    // Compact JSON has no raw line breaks, so this matters for replies that were passed through
    // unparsed. Only the returned copy changes; FResultString keeps the breaks.
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString TSkegnEngine::Excute_Second(TScoreType, QString, QString, int, bool*, bool*)
{
    return QString();
}

// ---- stored recordings ---------------------------------------------------------------------

QString TSkegnEngine::EvaluateFile(TScoreType AScoreType, const QString& Content, const QString& Keywords,
                                   const QString& FileName)
{
    if (Busy())
        return QString();
    FResultString.clear();
    if (!StartEngine || !FeedEngine || !StopEngine) {
        procSaveLog(QStringLiteral("error:SkegnEngine EvaluateFile: the engine is not ready"));
        return QString();
    }
    std::vector<int16_t> samples;
    if (!bass::DecodeFileMono16(FileName.toStdString(), ScoringRate, &samples) || samples.empty()) {
        procSaveLog(QStringLiteral("error:SkegnEngine EvaluateFile: cannot read ") + FileName);
        return QString();
    }
    // The limit is 600 × 16000 = 9,600,000 samples. Exactly that many are still accepted.
    if (double(samples.size()) > MaxStoredSeconds * ScoringRate) {
        procSaveLog(QStringLiteral("error:SkegnEngine EvaluateFile: too long to judge ") + FileName);
        return QString();
    }
    FEvaluating = true;
    // Raised for the whole evaluation, not just for the stop, because the worker calls the bridge
    // from its start to its end and the library must stay loaded throughout.
    FFinishing = true;
    FCoreType = AScoreType;
    // The request of the live call of that score type: an open answer in the keyword form
    // (question type 6 with keywords, 7 without), everything else in the plain form.
    const bool keywordForm = AScoreType == stNone;
    const QString request =
        BuildRequest(AScoreType, Content, keywordForm, Keywords, keywordForm ? (Keywords.isEmpty() ? 7 : 6) : 0);
    WriteLog(Stamp() + QStringLiteral("EngineInitStep2.txt"), request);
    const int waitMs = TProgramSettings::Load().BridgeFileWaitMs();

    // The bridge blocks while it scores: it is driven from a worker while the window
    // runs. Its stop waits a few seconds for the result; a whole file may need longer,
    // and the stopped session keeps its result for the asking, so the worker asks again
    // until the result is there or the wait is over.
    std::atomic<bool> done{false};
    std::atomic<bool> closed{false};
    QByteArray text;
    const QByteArray requestBytes = request.toUtf8();
    QByteArray audio = WavHeader(qint64(samples.size()));
    audio.append(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(int16_t)));
    samples.clear();
    samples.shrink_to_fit();
    TStartEngine start = StartEngine;
    TFeedEngine feed = FeedEngine;
    TStopEngine stop = StopEngine;
    TEngineCancel cancel = EngineCancel;
    // Closing the caller's dialog ends the wait (and the scorer's work on this file).
    const TGetStrProc outside = FOnReceiveOutsideOperate;
    // The handler refers to a local variable, so the caller's handler has to be put back before
    // this function returns. While it is in place, texts other than "close" are ignored and
    // nothing is forwarded to the caller.
    FOnReceiveOutsideOperate = [&closed](const QString& Text) {
        if (Text == QLatin1String("close"))
            closed = true;
    };
    auto work = [&, start, feed, stop, cancel] {
        // The deadline is set before feeding, so the time spent feeding counts towards it. It is
        // tested only between stops, so a stop already under way can run past it; the window's
        // extra StopWaitMs covers that. With a wait of 30000 ms the window allows 37000.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        const char* status = nullptr;
        start(requestBytes.constData(), &status);
        if (status && QByteArray(status) == "OK") {
            const qint64 size = audio.size();
            for (qint64 pos = 0; pos < size; pos += FeedChunk)
                feed(audio.constData() + pos, int(std::min<qint64>(FeedChunk, size - pos)));
            const char* r = nullptr;
            // At least one stop is made even if the deadline has passed, unless the caller has
            // closed. Null from the stop means there is no result yet, and the loop asks again
            // after 100 ms.
            if (!closed)
                stop(&r);
            while (!r && !closed && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                stop(&r);
            }
            // Closing wins over a result that arrived at the same moment: the reply is dropped and
            // the evaluation returns an empty string.
            if (closed) {
                r = nullptr;
                if (cancel)
                    cancel();
            }
            if (r)
                text = QByteArray(r);
        }
        done = true;
    };
    if (OnMainThread()) {
        std::thread worker(work);
        // The worker ends by its own deadline; the window waits a little longer for it.
        WaitTime(unsigned(waitMs) + StopWaitMs, &done);
        // The worker uses the audio, the request and the flags of this call by reference, so it
        // must have ended before they go out of scope, whether or not the wait above ran out.
        worker.join();
    } else {
        work();
    }
    FOnReceiveOutsideOperate = outside;
    FFinishing = false;
    // Carries out a FinalizeEngine call that came in during the evaluation. The reply was already
    // copied into text, so unloading cannot invalidate it.
    if (FFinalizePending) {
        FFinalizePending = false;
        UnloadBridge();
    }
    // A session left open by an earlier StartExecute counts as ended too, so a later FeedExecute
    // sends nothing.
    FSessionStarted = false;
    FRecGeneration = 0;
    FResultString = RenameResult(AScoreType, QString::fromUtf8(text));
    if (AScoreType == stNone) {
        // Here the stored result itself is changed, so GetScore and the return value agree.
        FResultString.remove(QLatin1Char('\r'));
        FResultString.remove(QLatin1Char('\n'));
    }
    WriteLog(Stamp() + QStringLiteral("Skegn.Score"), FResultString);
    // Cleared last, so that Busy holds until the converted result is in place and logged.
    FEvaluating = false;
    return FResultString;
}

// ---- kept values ---------------------------------------------------------------------------

QString TSkegnEngine::GetScore() { return FResultString; }
// True after a start-up in which the library loaded, its six required functions were found, the
// configuration was accepted and the trial session opened.
bool TSkegnEngine::GetReady() { return FReady; }
