#include "ChivoxEngine.h"

#include "AudioEngine_Second.h"
#include "CommonFunction.h"
#include "EvalResult.h"
#include "JsonValues.h"
#include "tools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace {

// The last normalised result, one for all engine objects (main thread only).
QString& LastResult()
{
    static QString value;
    return value;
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
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    Root = doc.object();
    return true;
}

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
        result.insert(QStringLiteral("fluency"),
                      QJsonObject{{QStringLiteral("overall"), Halves(JsonDouble(line, QStringLiteral("fluency")))}});
        for (const QJsonValue& w : line.value(KWords).toArray()) {
            const QJsonObject word = w.toObject();
            const QString text = JsonString(word, KText);
            if (text == QLatin1String("sil"))
                continue;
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
            if (JsonString(word, KText) != sample)
                continue;
            for (const QJsonValue& s : word.value(QStringLiteral("subwords")).toArray()) {
                const QJsonObject sub = s.toObject();
                const QString subtext = JsonString(sub, QStringLiteral("subtext"));
                if (subtext == QLatin1String("'") || subtext == QStringLiteral("ˌ"))
                    continue; // stress marks
                phone.append(QJsonObject{{QStringLiteral("char"), PhoneticToPhoneme(subtext)},
                                         {KScore, Halves(JsonDouble(sub, KScore) * 10)}});
            }
        }
        detail = QJsonObject{{QStringLiteral("char"), sample},
                             {KScore, Halves(JsonDouble(line, KScore))},
                             {QStringLiteral("phone"), phone}};
    }
    result.insert(QStringLiteral("details"), detail.isEmpty() ? QJsonArray() : QJsonArray{detail});
    return Wrap(result);
}

QString TChivoxEngine::Type2Transform_Part(const QString& Reply)
{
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
    if (lines.isEmpty())
        return {};
    qint64 pron = 0, integrity = 0, fluency = 0;
    double scores = 0;
    qint64 count = 0;
    QJsonArray details;
    for (const QJsonValue& v : lines) {
        const QJsonObject line = v.toObject();
        pron += IntOf(JsonDouble(line, QStringLiteral("pronunciation")));
        scores += Halves(JsonDouble(line, KScore));
        integrity += IntOf(JsonDouble(line, QStringLiteral("integrity")));
        fluency += IntOf(JsonDouble(line, QStringLiteral("fluency")));
        ++count;
        QJsonArray words;
        for (const QJsonValue& w : line.value(KWords).toArray()) {
            const QJsonObject word = w.toObject();
            if (JsonString(word, KText) == QLatin1String("sil") || JsonInt(word, QStringLiteral("type")) == 7)
                continue;
            words.append(QJsonObject{{QStringLiteral("phonetic"), JsonString(word, QStringLiteral("phonetic"))},
                                     {QStringLiteral("char"), JsonString(word, KText)},
                                     {KScore, Halves(JsonDouble(word, KScore) * 10)}});
        }
        details.append(QJsonObject{{KText, JsonString(line, KSample)},
                                   {KScore, Halves(JsonDouble(line, KScore))},
                                   {KWords, words}});
    }
    QJsonObject result;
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
    bool FInitReady = false;
    ISoundEnginePtr FSndEngine;
    QTimer* Timer = nullptr; // lives on the main thread
    QPointer<QWidget> FParentForm;
    QJsonObject FTempParameter;
    TGetStrProc FDoJob;
    QPointer<QProgressBar> FProgressBarOutside;
    qint64 FWorkCount = 0;
    TNotifyEvent FOnWorkEnd;
    TGetStrProc FOnProgressValueChange;
    TGetStrProc FOnProgressValueMax;
    TGetStrProc FOnReceiveOutsideOperate;
    QString FAccount;
    QPointer<TfrmAudioEngine_Second> Form;
    bool Busy = false;
    int JudgeBoundMs = 40000;
};

TChivoxEngine::TChivoxEngine() : d(std::make_unique<TPrivate>()) {}

TChivoxEngine::~TChivoxEngine()
{
    if (!d->Timer)
        return;
    if (d->Timer->thread() == QThread::currentThread())
        delete d->Timer;
    else
        d->Timer->deleteLater();
}

QString TChivoxEngine::GetScore() { return LastResult(); }

void TChivoxEngine::InitializeEngine()
{
    if (!d->Timer) {
        // The host calls this on its engine thread, but the timer is started and stopped
        // from the main thread: a timer living on a thread without a running event loop
        // would never fire, so it moves to the main thread at once.
        d->Timer = new QTimer;
        d->Timer->setInterval(1000);
        d->Timer->setSingleShot(true);
        QTimer* timer = d->Timer;
        TPrivate* p = d.get();
        QObject::connect(timer, &QTimer::timeout, timer, [p, timer] {
            timer->stop();
            if (p->FSndEngine)
                p->FSndEngine->StopRecord();
        });
        if (QCoreApplication* app = QCoreApplication::instance(); app && timer->thread() != app->thread())
            timer->moveToThread(app->thread());
    }
    d->FInitReady = true;
}

bool TChivoxEngine::FinalizeEngine() { return false; }
bool TChivoxEngine::GetReady() { return d->FInitReady; }
ISoundEnginePtr TChivoxEngine::GetSndEngine() { return d->FSndEngine; }
void TChivoxEngine::SetSndEngine(const ISoundEnginePtr& Engine) { d->FSndEngine = Engine; }
QWidget* TChivoxEngine::GetParentForm() { return d->FParentForm; }
void TChivoxEngine::SetParentForm(QWidget* Form) { d->FParentForm = Form; }
QJsonObject TChivoxEngine::GetTempParameter() { return d->FTempParameter; }
void TChivoxEngine::SetTempParameter(const QJsonObject& Parameter) { d->FTempParameter = Parameter; }
TGetStrProc TChivoxEngine::GetDoJob() { return d->FDoJob; }
void TChivoxEngine::SetDoJob(const TGetStrProc& Proc) { d->FDoJob = Proc; }
QProgressBar* TChivoxEngine::GetProgressBarOutside() { return d->FProgressBarOutside; }
void TChivoxEngine::SetProgressBarOutside(QProgressBar* Bar) { d->FProgressBarOutside = Bar; }
qint64 TChivoxEngine::GetWorkCount() { return d->FWorkCount; }
TNotifyEvent TChivoxEngine::GetOnWorkEnd() { return d->FOnWorkEnd; }
void TChivoxEngine::SetOnWorkEnd(const TNotifyEvent& Event) { d->FOnWorkEnd = Event; }
TGetStrProc TChivoxEngine::GetOnProgressValueChange() { return d->FOnProgressValueChange; }
void TChivoxEngine::SetOnProgressValueChange(const TGetStrProc& Proc) { d->FOnProgressValueChange = Proc; }
TGetStrProc TChivoxEngine::GetOnProgressValueMax() { return d->FOnProgressValueMax; }
void TChivoxEngine::SetOnProgressValueMax(const TGetStrProc& Proc) { d->FOnProgressValueMax = Proc; }
TGetStrProc TChivoxEngine::GetOnReceiveOutsideOperate() { return d->FOnReceiveOutsideOperate; }
void TChivoxEngine::SetOnReceiveOutsideOperate(const TGetStrProc& Proc) { d->FOnReceiveOutsideOperate = Proc; }
QString TChivoxEngine::GetAccount() { return d->FAccount; }
void TChivoxEngine::SetAccount(const QString& Account) { d->FAccount = Account; }
void TChivoxEngine::SetJudgeBoundMs(int Ms) { d->JudgeBoundMs = Ms; }

int TChivoxEngine::Excute(TScoreType, QString, QString, int)
{
    return -1; // the cloud path scores saved recordings only
}

void TChivoxEngine::StartExecute(TScoreType, QString) {}
void TChivoxEngine::StartExecute(TScoreType, QString, QString, int) {}
void TChivoxEngine::FeedExecute() {}
void TChivoxEngine::FinishExecute() {}

QString TChivoxEngine::Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                     bool* flag)
{
    return CloudExcute(AScoreType, sContent, sVoiceFile, MinTime * 1000, flag, nullptr);
}

QString TChivoxEngine::Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                     bool* flag, bool* gradeFlag)
{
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
    LastResult().clear();
    try {
        if (d->Timer) {
            d->Timer->stop();
            // An interval of 0 never stops the recording: the caller's own stop ends it.
            if (TimerMs > 0) {
                d->Timer->setInterval(TimerMs);
                d->Timer->start();
            }
        }
        while (d->FSndEngine && d->FSndEngine->GetisRecording())
            DelayTime(10);

        const bool skip = flag && *flag && !(gradeFlag && *gradeFlag);
        if (skip) {
            procSaveLog(QStringLiteral("info:flag=true"));
        } else {
            CallStrProc(d->FDoJob, QStringLiteral("engine start judge"));
            auto* form = new TfrmAudioEngine_Second(d->FParentForm);
            d->Form = form;
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            form->SetAccount(d->FAccount);
            form->SetTempParameter(d->FTempParameter);
            form->SetProgressBarOutside(d->FProgressBarOutside);
            form->SetOnWorkEnd(d->FOnWorkEnd);
            form->SetOnProgressValueChange(d->FOnProgressValueChange);
            form->SetOnProgressValueMax(d->FOnProgressValueMax);
            form->SetCloseIntervalMs(d->JudgeBoundMs);
            QPointer<TfrmAudioEngine_Second> guard(form);
            d->FOnReceiveOutsideOperate = [guard](const QString& Text) {
                if (guard)
                    guard->ResponseOutsideOperate(Text);
            };
            if (d->FParentForm)
                form->resize(d->FParentForm->size());

            QString text = sContent;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
            text = ReplaceChinesePunctuation(text);
            form->SetUploadtext(text);

            // Re-judging passes the stored MP3 itself: it is posted as it is.
            const QFileInfo source(sVoiceFile);
            const QString mp3 = source.suffix().isEmpty()
                                    ? sVoiceFile + QStringLiteral(".mp3")
                                    : sVoiceFile.left(sVoiceFile.size() - source.suffix().size())
                                          + QStringLiteral("mp3");
            if (mp3 != sVoiceFile)
                waveToMp3(sVoiceFile, mp3, nullptr);
            form->SetVoiceFilename(mp3);
            form->SetScoreType(ModeLetter(AScoreType));

            if (QFileInfo(mp3).isFile()) {
                const QString title = JsonString(d->FTempParameter, QStringLiteral("Title"));
                const QString description = JsonString(d->FTempParameter, QStringLiteral("Description"));
                form->Label_Title()->setText(title.isEmpty() ? QStringLiteral("评  分") : title);
                form->Label_Description()->setText(description.isEmpty() ? QStringLiteral("正在评分,请稍候")
                                                                         : description);
                form->Label_Description()->setStyleSheet(QStringLiteral("color:black;"));
                const bool background = JsonInt(d->FTempParameter, QStringLiteral("HideForm")) == 1
                                        || JsonInt(d->FTempParameter, QStringLiteral("AgainJudge")) == 1;
                if (background) {
                    if (form->Start()) {
                        const bool never = false;
                        while (guard && !*guard->JudgeEndFlag() && !(flag && *flag))
                            WaitTime(100, guard->JudgeEndFlag(), flag ? flag : &never, &never);
                    }
                } else if (form->Start()) {
                    form->exec();
                }
                if (guard)
                    returned = guard->ResponseString();
            } else {
                procSaveLog(QStringLiteral("info:") + mp3 + QStringLiteral("不存在"));
            }

            // Only a reply with scored lines is a result: anything else (a "{}", a
            // garbage body) would read as judged and never be re-judged.
            if (HasScoredLines(returned)) {
                switch (AScoreType) {
                case stSent: LastResult() = Type2Transform_Sentence(returned); break;
                case stPred: LastResult() = Type2Transform_Part(returned); break;
                case stWord: LastResult() = Type2Transform_Word(returned); break;
                case stChoc: LastResult() = Type2Transform_Choice(returned); break;
                default: LastResult() = returned; break;
                }
            }
            d->FOnReceiveOutsideOperate = nullptr;
            d->Form = nullptr;
            delete guard.data();
        }
    } catch (const std::exception& e) {
        returned.clear();
        LastResult().clear();
        procSaveLog(QStringLiteral("error:ExcuteSecond：") + QString::fromUtf8(e.what()));
        d->FOnReceiveOutsideOperate = nullptr;
        delete d->Form.data();
        d->Form = nullptr;
    }
    d->FTempParameter = QJsonObject();
    if (d->Timer)
        d->Timer->stop();
    d->Busy = false;
    return returned;
}
