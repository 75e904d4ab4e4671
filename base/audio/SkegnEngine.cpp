#include "SkegnEngine.h"

#include "AppPath.h"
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

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

const int FeedChunk = 1024;
// How long a feed pass waits for new audio: the recording grows by 32,000 bytes a
// second, so each pass finds about 640 bytes.
const unsigned FeedPauseMs = 20;
// The bridge gives up after 5 s; the window waits a little longer for the bridge itself.
const unsigned StopWaitMs = 7000;
// The scorer's audio: 16 kHz mono. A stored recording longer than this is not judged.
const int ScoringRate = 16000;
const double MaxStoredSeconds = 600;

bool OnMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void Pause(unsigned ms)
{
    if (OnMainThread())
        DelayTime(ms);
    else
        QThread::msleep(ms);
}

QString Stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd-hh-mm-ss"));
}

void WriteLog(const QString& name, const QString& text)
{
    const QString path = TAppPath::ProgramPath(QStringLiteral("Log/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

QString Compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The JSON library's integer reading of a number: nearest, halves to even.
int IntOf(const QJsonValue& v)
{
    return int(std::nearbyint(v.toDouble()));
}

QJsonValue Renamed(const QJsonValue& v, const QString& from, const QString& to);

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
            r.insert("fluency", Compact(QJsonObject{{"overall", IntOf(r.value("fluencyx"))}}));
            QJsonArray details;
            for (const QJsonValue& d : r.value("details").toArray()) {
                QJsonObject detail = d.toObject();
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
        if (o.value("lines").isObject())
            o.insert("lines", QJsonArray{QJsonObject{{"score", o.value("lines").toObject().value("score").toDouble()}}});
        break;
    }
    return Compact(o);
}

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
        request.insert("keywords", QType == 6 ? Keywords : QString());
        request.insert("qType", QType);
    }
    request.insert("refText", RefText);
    request.insert("slack", 0.5);
    QJsonObject root;
    root.insert("coreProvideType", "cloud");
    root.insert("app", QJsonObject{{"userId", "xxx"}});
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
    InitEngine = reinterpret_cast<TInitEngine>(bind("InitEngine"));
    RunEngine = InitEngine ? reinterpret_cast<TRunEngine>(bind("RunEngine")) : nullptr;
    StartEngine = RunEngine ? reinterpret_cast<TStartEngine>(bind("StartEngine")) : nullptr;
    FeedEngine = StartEngine ? reinterpret_cast<TFeedEngine>(bind("FeedEngine")) : nullptr;
    StopEngine = FeedEngine ? reinterpret_cast<TStopEngine>(bind("StopEngine")) : nullptr;
    ReleaseEngine = StopEngine ? reinterpret_cast<TReleaseEngine>(bind("ReleaseEngine")) : nullptr;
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
    WriteLog(QStringLiteral("EngineInitStep1.txt"), log.join('\n'));
    config.insert("appKey", settings.BridgeAppKey());
    config.insert("secretKey", settings.BridgeSecretKey());
    if (InitEngine(Compact(config).toUtf8().constData()) == 0)
        ready = false;

    if (ready) {
        StartExecute(stPred, QStringLiteral("hello world!"));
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
    FRecGeneration = stream.IsLive() ? stream.Generation() : 0;
    const char* status = nullptr;
    if (StartEngine)
        StartEngine(request.toUtf8().constData(), &status);
    FResultString = status ? QString::fromUtf8(status) : QStringLiteral("NO");
    FSessionStarted = FResultString == QLatin1String("OK");
}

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
        if (state == TRecordStream::rsGone) {
            FRecGeneration = 0;
            return;
        }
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
                done = true;
            });
            WaitTime(StopWaitMs, &done);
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

void TSkegnEngine::LiveEvaluation(int MinTime)
{
    if (FSessionStarted) {
        QElapsedTimer since;
        since.start();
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
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString TSkegnEngine::Excute_Second(TScoreType, QString, QString, int, bool*, bool*)
{
    return QString();
}

// ---- stored recordings ---------------------------------------------------------------------

bool TSkegnEngine::DecodeForScoring(const QString& File, QByteArray* Pcm)
{
    SF_INFO info{};
    SNDFILE* sound = sf_open(QFile::encodeName(File).constData(), SFM_READ, &info);
    if (!sound)
        return false;
    struct TCloser
    {
        SNDFILE* F;
        ~TCloser() { sf_close(F); }
    } closer{sound};
    if (info.samplerate < 8000 || info.samplerate > 192000 || info.channels < 1 || info.channels > 8)
        return false;
    const sf_count_t maxFrames = sf_count_t(MaxStoredSeconds * info.samplerate);
    std::vector<float> mono;
    std::vector<float> block(size_t(4096) * size_t(info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(sound, block.data(), 4096);
        if (frames <= 0)
            break;
        if (sf_count_t(mono.size()) + frames > maxFrames)
            return false;
        for (sf_count_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < info.channels; ++c)
                sum += block[size_t(f * info.channels + c)];
            mono.push_back(sum / float(info.channels));
        }
    }
    if (mono.empty())
        return false;
    // Linear interpolation to 16 kHz (the recorder writes 16 kHz: then a copy), after the
    // WAV header the scorer reads a stream by, as the recorder's stream starts.
    const double step = double(info.samplerate) / ScoringRate;
    const size_t count = size_t(double(mono.size()) / step);
    const quint32 dataBytes = quint32(count * 2);
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    const QByteArray header = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                              le32(ScoringRate) + le32(ScoringRate * 2) + le16(2) + le16(16) + "data" + le32(dataBytes);
    Pcm->resize(header.size() + qsizetype(dataBytes));
    std::copy(header.begin(), header.end(), Pcm->begin());
    auto* out = reinterpret_cast<qint16*>(Pcm->data() + header.size());
    for (size_t i = 0; i < count; ++i) {
        const double pos = double(i) * step;
        const size_t a = size_t(pos);
        const size_t b = std::min(a + 1, mono.size() - 1);
        const double frac = pos - double(a);
        const double v = mono[a] * (1 - frac) + mono[b] * frac;
        out[i] = qint16(std::lround(std::clamp(v * 32767.0, -32768.0, 32767.0)));
    }
    return true;
}

QString TSkegnEngine::EvaluateFile(TScoreType AScoreType, const QString& Content, const QString& Keywords,
                                   const QString& File)
{
    if (Busy())
        return QString();
    FResultString.clear();
    QByteArray pcm;
    if (!DecodeForScoring(File, &pcm)) {
        procSaveLog(QStringLiteral("error:SkegnEngine EvaluateFile: cannot read ") + File);
        return QString();
    }
    FEvaluating = true;
    // The request of the live calls: an open answer in its keyword form.
    const bool open = AScoreType == stNone;
    Start(AScoreType, Content, open, Keywords, open ? (Keywords.isEmpty() ? 7 : 6) : 0);
    if (FSessionStarted && FeedEngine) {
        try {
            for (qint64 pos = 0; pos < pcm.size(); pos += FeedChunk)
                FeedEngine(pcm.constData() + pos, int(std::min<qint64>(FeedChunk, pcm.size() - pos)));
        } catch (...) {
        }
    }
    Finish();
    FEvaluating = false;
    FResultString.remove(QLatin1Char('\r'));
    FResultString.remove(QLatin1Char('\n'));
    return FResultString;
}

// ---- kept values ---------------------------------------------------------------------------

QString TSkegnEngine::GetScore() { return FResultString; }
bool TSkegnEngine::GetReady() { return FReady; }
ISoundEnginePtr TSkegnEngine::GetSndEngine() { return FSndEngine; }
void TSkegnEngine::SetSndEngine(const ISoundEnginePtr& Engine) { FSndEngine = Engine; }
QWidget* TSkegnEngine::GetParentForm() { return FParentForm; }
void TSkegnEngine::SetParentForm(QWidget* Form) { FParentForm = Form; }
QJsonObject TSkegnEngine::GetTempParameter() { return FTempParameter; }
void TSkegnEngine::SetTempParameter(const QJsonObject& Parameter) { FTempParameter = Parameter; }
TGetStrProc TSkegnEngine::GetDoJob() { return FDoJob; }
void TSkegnEngine::SetDoJob(const TGetStrProc& Proc) { FDoJob = Proc; }
QProgressBar* TSkegnEngine::GetProgressBarOutside() { return FProgressBarOutside; }
void TSkegnEngine::SetProgressBarOutside(QProgressBar* Bar) { FProgressBarOutside = Bar; }
qint64 TSkegnEngine::GetWorkCount() { return FWorkCount; }
TNotifyEvent TSkegnEngine::GetOnWorkEnd() { return FOnWorkEnd; }
void TSkegnEngine::SetOnWorkEnd(const TNotifyEvent& Event) { FOnWorkEnd = Event; }
TGetStrProc TSkegnEngine::GetOnProgressValueChange() { return FOnProgressValueChange; }
void TSkegnEngine::SetOnProgressValueChange(const TGetStrProc& Proc) { FOnProgressValueChange = Proc; }
TGetStrProc TSkegnEngine::GetOnProgressValueMax() { return FOnProgressValueMax; }
void TSkegnEngine::SetOnProgressValueMax(const TGetStrProc& Proc) { FOnProgressValueMax = Proc; }
TGetStrProc TSkegnEngine::GetOnReceiveOutsideOperate() { return FOnReceiveOutsideOperate; }
void TSkegnEngine::SetOnReceiveOutsideOperate(const TGetStrProc& Proc) { FOnReceiveOutsideOperate = Proc; }
QString TSkegnEngine::GetAccount() { return FAccount; }
void TSkegnEngine::SetAccount(const QString& Account) { FAccount = Account; }
