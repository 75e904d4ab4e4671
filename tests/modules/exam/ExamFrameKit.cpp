/*
 * Builds exam frames whose time, transfers, outgoing texts and services are scripted by a test,
 * and composes the JSON replies such a test feeds them. The kit owns one set of shared fakes, and
 * MakeFrame hands those same objects to each frame, so a test steers and inspects a frame through
 * the kit's members. Time advances in PassAny, which turns the Qt event loop, jumps to the next
 * due moment and lets RunDue call actions and ticks; these may wait in turn. Transfers and channel
 * procs keep plain references to their fakes, so the kit must outlive every use of its frames.
 */
#include "ExamFrameKit.h"

#include "AppPath.h"
#include "ExamJsonText.h"
#include "ExamUnit.h"
#include "LoginInfo.h"
#include "UserInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

// ---- the fake clock --------------------------------------------------------------------

void TFakeExamClock::At(qint64 AtMs, std::function<void()> Action)
{
    // The list stays unsorted, as RunDue searches for the earliest entry. A time already past is
    // accepted: it runs in the next wait that advances, at the current time.
    FEvents.push_back({AtMs, std::move(Action)});
}

namespace {

// A handle on state it shares with the clock. The clock keeps that state after the handle is gone,
// so Ticks still counts what a destroyed ticker did.
class TFakeTicker : public IExamTicker
{
public:
    TFakeTicker(std::shared_ptr<TFakeExamClock::TTickerState> State, std::shared_ptr<const qint64> Now)
        : FState(std::move(State)), FNow(std::move(Now))
    {
    }
    // RunDue and PassAny skip a state that is not Alive, so OnTick is not called once its owner
    // has dropped the ticker.
    ~TFakeTicker() override { FState->Alive = false; }
    // Starting again while running restarts the full interval: with 1000 ms, a start at 300 ticks
    // at 1300, and a second start at 800 moves that to 1800. The tick count is kept.
    void Start() override
    {
        FState->Active = true;
        FState->Next = *FNow + FState->Interval;
    }
    void Stop() override { FState->Active = false; }
    bool IsActive() const override { return FState->Active; }

private:
    std::shared_ptr<TFakeExamClock::TTickerState> FState;
    std::shared_ptr<const qint64> FNow; // the clock's time, alive as long as a ticker is
};

} // namespace

// The ticker is created stopped; Start sets its first due time. Several tickers may share a name,
// and the queries by name then cover them all.
std::unique_ptr<IExamTicker> TFakeExamClock::MakeTicker(QObject*, const QString& Name, int IntervalMs,
                                                        std::function<void()> OnTick)
{
    auto state = std::make_shared<TTickerState>();
    state->Name = Name;
    // An interval of 0 would leave Next unchanged after a tick, and RunDue would find the same
    // tick due without end.
    state->Interval = std::max(1, IntervalMs);
    state->OnTick = std::move(OnTick);
    FTickers.push_back(state);
    return std::make_unique<TFakeTicker>(state, FNow);
}

// Sums over each ticker ever made with this name, stopped and destroyed ones included, so a
// countdown that is recreated keeps adding to the same total.
int TFakeExamClock::Ticks(const QString& Name) const
{
    int n = 0;
    for (const auto& t : FTickers)
        if (t->Name == Name)
            n += t->Ticks;
    return n;
}

bool TFakeExamClock::TickerActive(const QString& Name) const
{
    for (const auto& t : FTickers)
        if (t->Name == Name && t->Alive && t->Active)
            return true;
    return false;
}

// Runs everything due at the current time, one item per turn, and searches afresh each time
// because the item just run may have added events, stopped tickers or moved the clock on through a
// nested wait.
void TFakeExamClock::RunDue()
{
    // An action or a tick may schedule more, or wait itself: each is taken out (or moved
    // on) before it runs, earliest first.
    for (;;) {
        // min_element returns the first of equal elements, so events set for the same moment run
        // in the order they were added.
        auto due = std::min_element(FEvents.begin(), FEvents.end(),
                                    [](const TEvent& A, const TEvent& B) { return A.At < B.At; });
        std::shared_ptr<TTickerState> tick;
        // The strict comparison on Next lets the ticker made first win a tie.
        for (const auto& t : FTickers)
            if (t->Alive && t->Active && t->Next <= FElapsed && (!tick || t->Next < tick->Next))
                tick = t;
        const bool eventDue = due != FEvents.end() && due->At <= FElapsed;
        if (!eventDue && !tick)
            return;
        // At the same moment an event goes before a tick: with both due at 1000, an action that
        // stops the ticker prevents its tick at 1000.
        if (eventDue && (!tick || due->At <= tick->Next)) {
            // The action is moved out and its entry erased before the call. The action may append
            // to FEvents, which can invalidate the iterator, and a wait inside it would otherwise
            // find the same event due again.
            std::function<void()> action = std::move(due->Action);
            FEvents.erase(due);
            if (action)
                action();
            continue;
        }
        // Moved on from the due time, not from the current time, so ticks stay on their grid and
        // missed ones are made up: with an interval of 1000, a tick due at 1000 but run at 3500 is
        // followed by those of 2000 and 3000. Doing it before OnTick keeps a wait inside the
        // handler from running this tick again.
        tick->Next += tick->Interval;
        ++tick->Ticks;
        if (tick->OnTick)
            tick->OnTick();
    }
}

void TFakeExamClock::SetElapsed(qint64 Ms)
{
    // Both copies must change together: the clock reads FElapsed, while tickers read the shared
    // FNow in Start.
    FElapsed = Ms;
    *FNow = Ms;
}

// Waits until a flag is set or Ms have passed; a null flag counts as not set. For example,
// Pass(1000) from 0 with an event at 300 and a tick at 500 stops at 300, 500 and 1000.
void TFakeExamClock::PassAny(unsigned Ms, const bool* A, const bool* B, const bool* C)
{
    // Nested waits count too, as each one enters here.
    ++FWaits;
    auto any = [&] { return (A && *A) || (B && *B) || (C && *C); };
    const qint64 end = FElapsed + Ms;
    for (;;) {
        // The event loop turns before the check, so even a wait of 0 ms, or one whose flag is
        // already set, delivers pending Qt events. Such a wait returns before RunDue, so scheduled
        // actions do not run in it.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Time may already be beyond end when an action or tick waited itself, hence the
        // comparison with >=.
        if (any() || FElapsed >= end)
            return;
        qint64 next = end;
        // Clamped to the current time, so an overdue event runs now and the clock never goes
        // backwards.
        for (const TEvent& e : FEvents)
            next = std::min(next, std::max(e.At, FElapsed));
        for (const auto& t : FTickers)
            if (t->Alive && t->Active)
                next = std::min(next, std::max(t->Next, FElapsed));
        SetElapsed(next);
        // The limit applies to the clock's total time since its creation, not to this wait alone.
        if (FElapsed > LimitMs)
            qFatal("TFakeExamClock: %lld ms of fake time passed and nothing ended the wait", FElapsed);
        RunDue();
    }
}

// ---- transfers -------------------------------------------------------------------------

namespace {

// Stands in for one transfer form. It keeps its own addresses and results, while the script and
// the records live in the owner, shared by all forms from the same factory.
class TFakeExamTransfer : public IExamTransfer
{
public:
    explicit TFakeExamTransfer(TFakeExamTransfers& Owner) : FOwner(Owner) {}
    void SetDoSomething(const TGetStrProc&) override {}
    void SetDownloadURL(const QString& Url) override { FUrl = Url; }
    void SetSaveFile(const QString& Path) override { FSave = Path; }
    void SetDescription(const QString&) override {}
    void SetUploadServer(const QString& Url) override { FUploadUrl = Url; }
    void AddField(const QString& Name, const QString& Value) override { FOwner.Fields << Name + QLatin1Char('=') + Value; }
    void SetUploadFile(const QString& File, const QString&) override { FUploadFile = File; }
    void ShowModal() override
    {
        // The upload address decides the direction: once it is set, ShowModal uploads, otherwise
        // it downloads.
        if (FUploadUrl.isEmpty()) {
            Download();
            return;
        }
        FOwner.Uploads << FUploadUrl + QStringLiteral(" <- ") + QFileInfo(FUploadFile).fileName();
        if (FOwner.During)
            FOwner.During();
        // Evaluated after During, so that callback can still change the answer or create or remove
        // the file. Success needs a regular file at the given path as well as UploadAnswer.
        FUploaded = FOwner.UploadAnswer && QFileInfo(FUploadFile).isFile();
    }
    void DownloadingQuiet() override { Download(); }
    bool DownloadResult() const override { return FOk; }
    bool UploadResult() const override { return FUploaded; }

private:
    void Download()
    {
        // Noted before the outcome is known, so failed downloads are listed too.
        FOwner.Downloads << FUrl + QStringLiteral(" -> ") + FSave;
        if (FOwner.During)
            FOwner.During();
        // Looked up after During, which may therefore add or withdraw the address. An address that
        // is not served leaves the save file untouched.
        if (!FOwner.Served.contains(FUrl))
            return;
        // QFile does not create missing folders, so the open below would fail without this.
        QDir().mkpath(QFileInfo(FSave).absolutePath());
        QFile f(FSave);
        // A write of 0 bytes counts as success, so an address served with empty content yields an
        // empty file and a good result.
        FOk = f.open(QIODevice::WriteOnly) && f.write(FOwner.Served.value(FUrl)) >= 0;
    }

    TFakeExamTransfers& FOwner;
    QString FUrl, FSave, FUploadUrl, FUploadFile;
    bool FOk = false;
    bool FUploaded = false;
};

} // namespace

TExamTransferFactory TFakeExamTransfers::Factory()
{
    return [this](QWidget*) -> std::unique_ptr<IExamTransfer> { return std::make_unique<TFakeExamTransfer>(*this); };
}

// ---- the channels ----------------------------------------------------------------------

TGetStrProc TExamChannel::Proc()
{
    // The text is recorded before OnText runs, so if a reply given there triggers another text,
    // Texts still holds both in the order they were sent.
    return [this](const QString& Text) {
        Texts << Text;
        if (OnText)
            OnText(Text);
    };
}

QList<QJsonObject> TExamChannel::Json(int ApiCode) const
{
    QList<QJsonObject> out;
    for (const QString& t : Texts) {
        // Text that is not a JSON object parses to an empty object, whose code reads as 0; asking
        // for code 0 therefore also returns such texts, as empty objects.
        const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).object();
        if (o.value(QStringLiteral("apiCode")).toInt() == ApiCode)
            out << o;
    }
    return out;
}

QList<int> TExamChannel::Codes() const
{
    // Yields one entry per text, 0 where there is no numeric code, so the positions match those in
    // Texts.
    QList<int> codes;
    for (const QString& t : Texts)
        codes << QJsonDocument::fromJson(t.toUtf8()).object().value(QStringLiteral("apiCode")).toInt();
    return codes;
}

// ---- the kit ---------------------------------------------------------------------------

TExamFrameKit::TExamFrameKit()
{
    // This goes through a static function, not the kit object, so tests should keep one kit at a
    // time: Path and Log ask TAppPath, not FFolder.
    TAppPath::SetProgramFolder(FFolder.path());
    Clock = std::make_shared<TFakeExamClock>();
    Sound = std::make_shared<TRecordingSound>();
    Grade = std::make_shared<TFakeEngine>();
    Grade->Ready = true;
    Msg = std::make_shared<TScriptedExamMessages>();
    Hint = std::make_shared<TFakeExamHint>();
    Skin = std::make_shared<TSkinFolderArchive>();
    Transfers = std::make_shared<TFakeExamTransfers>();
    Sent = std::make_shared<TExamChannel>();
    Jobs = std::make_shared<TExamChannel>();
    Login = std::make_shared<TLoginInfo>();
    // Cut to 32 bits this id would read 705032827 (5000000123 - 4294967296), so a truncated copy
    // shows up as a different number.
    Login->SetUID(Uid);
    Login->SetUserName(QStringLiteral("student1"));
    Login->SetUserType(1);
    User = std::make_shared<TUserInfo>();
    User->SetTruename(QStringLiteral("李明"));
    User->SetAreaID(AreaId);
    User->SetSchoolId(SchoolId);
}

TExamFrameKit::~TExamFrameKit()
{
    // The destructor body runs before members are destroyed, so TAppPath lets go of the folder
    // before QTemporaryDir removes it.
    TAppPath::SetProgramFolder(QString());
}

QString TExamFrameKit::Path(const QString& Relative) const
{
    return TAppPath::ProgramPath(Relative);
}

// Joins the files directly under Log in name order. A missing folder or a file that cannot be
// opened adds nothing.
QString TExamFrameKit::Log() const
{
    QString all;
    const QDir logs(TAppPath::ProgramPath(QStringLiteral("Log/")));
    for (const QString& name : logs.entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}

TFrameServices TExamFrameKit::Services() const
{
    TFrameServices services;
    services.Archive = Skin;
    services.DoJob = Jobs->Proc();
    services.SendMsg = Sent->Proc();
    services.SoundEngine = Sound;
    services.GradeEngine = Grade;
    services.LoginInfos = Login;
    services.UserInfos = User;
    services.Hint = Hint;
    services.Msg = Msg;
    return services;
}

std::unique_ptr<TExamFrame> TExamFrameKit::MakeFrame(bool WithUser) const
{
    auto frame = std::make_unique<TExamFrame>(nullptr);
    // The ports are replaced before the services are given and the frame is shown, so whatever
    // those steps read from the ports is already a fake.
    frame->Ports().Waiter = std::make_shared<TExamWaiter>(Clock);
    frame->Ports().Transfers = Transfers->Factory();
    TFrameServices services = Services();
    if (!WithUser)
        services.UserInfos.reset();
    // The flags say All even without a user, so the frame is handed a null user record rather than
    // none being mentioned. Only the local copy was reset; the kit's User remains.
    frame->SetServices(services, TFrameService::All);
    frame->show();
    return frame;
}

// ---- replies ---------------------------------------------------------------------------

QString ExamListReply(const QList<TListEntry>& Simulateds, const QList<TListEntry>& Officials)
{
    // Both lists use the same entry layout. The paper count is derived from Papers, so the two
    // agree: the default {900} gives a count of 1 and one object with paperId 900.
    auto column = [](const QList<TListEntry>& Entries) {
        QJsonArray out;
        for (const TListEntry& e : Entries) {
            QJsonArray papers;
            for (qint64 id : e.Papers)
                papers.append(QJsonObject{{QStringLiteral("paperId"), id}});
            out.append(QJsonObject{{QStringLiteral("examId"), e.ExamId},
                                   {QStringLiteral("title"), e.Title},
                                   {QStringLiteral("examType"), e.ExamType},
                                   {QStringLiteral("isOral"), e.IsOral},
                                   {QStringLiteral("isNetExam"), e.IsNetExam},
                                   {QStringLiteral("hearPaperId"), e.HearPaperId},
                                   {QStringLiteral("examPaperCount"), int(e.Papers.size())},
                                   {QStringLiteral("examPapers"), papers},
                                   {QStringLiteral("created"), QStringLiteral("2024-08-28 16:00:00")}});
        }
        return out;
    };
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("apiCode"), 1186},
                                                       {QStringLiteral("errorCode"), 0},
                                                       {QStringLiteral("simulateds"), column(Simulateds)},
                                                       {QStringLiteral("officials"), column(Officials)}})
                                 .toJson(QJsonDocument::Compact));
}

// Each title becomes a part worth 10, and the total follows from that: three titles give part-1 to
// part-3 and a totalScore of 30. No titles give an empty content array and a total of 0.
QString SpokenPaperReply(const QStringList& Titles, const QString& PaperFile, const QString& Md5)
{
    QJsonArray content;
    for (int i = 0; i < Titles.size(); ++i)
        content.append(QJsonObject{{QStringLiteral("partType"), 1},
                                   {QStringLiteral("guid"), QStringLiteral("part-%1").arg(i + 1)},
                                   {QStringLiteral("title"), Titles[i]},
                                   {QStringLiteral("text"), QStringLiteral("Read this.")},
                                   {QStringLiteral("origiscore"), 10},
                                   {QStringLiteral("readTimes"), 3},
                                   {QStringLiteral("finishTimes"), 5}});
    const QJsonObject paper{{QStringLiteral("examPaperId"), 900},
                            {QStringLiteral("title"), QStringLiteral("测试试卷")},
                            {QStringLiteral("paperFile"), PaperFile},
                            {QStringLiteral("md5Code"), Md5},
                            {QStringLiteral("totalScore"), 10 * Titles.size()},
                            {QStringLiteral("content"), content}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("apiCode"), 2080},
                                                       {QStringLiteral("errorCode"), 0},
                                                       {QStringLiteral("items"), QJsonArray{paper}}})
                                 .toJson(QJsonDocument::Compact));
}

QString ListenPaperReply(const QList<QPair<QString, QString>>& Parts, const QStringList& Voices)
{
    QJsonArray parts;
    // Voices may be shorter than Parts: with three parts and two voices, the third part gets an
    // empty voice. Surplus voices are ignored.
    for (int i = 0; i < Parts.size(); ++i)
        parts.append(QJsonObject{{QStringLiteral("serialNo"), Parts[i].first},
                                 {QStringLiteral("content"), Parts[i].second},
                                 {QStringLiteral("eachScore"), 1},
                                 {QStringLiteral("voice"), i < Voices.size() ? Voices[i] : QString()},
                                 {QStringLiteral("subparts"), QJsonArray{}}});
    // The parts are serialized into a string, so content is JSON text inside JSON and the receiver
    // has to parse it a second time, unlike the plain array in SpokenPaperReply.
    const QString content =
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("parts"), parts}}).toJson(QJsonDocument::Compact));
    const QJsonObject paper{{QStringLiteral("title"), QStringLiteral("听力试卷")}, {QStringLiteral("content"), content}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("apiCode"), 2148},
                                                       {QStringLiteral("errorCode"), 0},
                                                       {QStringLiteral("items"), QJsonArray{paper}}})
                                 .toJson(QJsonDocument::Compact));
}

// Total is independent of Rows, which lets a test serve one page of a longer sheet: ScoreReply(25,
// 10, 11) reports 25 results and carries rows 11 to 20.
QString ScoreReply(int Total, int Rows, int First)
{
    QJsonArray items;
    // Type and score follow from the row number, so a test can predict them: row 11 is S with
    // 81.3, row 12 is O with 82.3, and row 20 is O with 80.3.
    for (int i = 0; i < Rows; ++i)
        items.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("考试%1").arg(First + i)},
                                 {QStringLiteral("examType"), (First + i) % 2 ? QStringLiteral("S") : QStringLiteral("O")},
                                 {QStringLiteral("score"), 80 + (First + i) % 10 + 0.3},
                                 {QStringLiteral("created"), QStringLiteral("2024-11-05 10:20:00")}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("apiCode"), 2086},
                                                       {QStringLiteral("errorCode"), 0},
                                                       {QStringLiteral("total"), Total},
                                                       {QStringLiteral("items"), items}})
                                 .toJson(QJsonDocument::Compact));
}
