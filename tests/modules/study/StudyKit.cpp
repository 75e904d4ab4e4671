/*
 * Replaces the surroundings of the study code with fakes that run on one virtual clock. The kit
 * points the program folder at a folder of its own, then builds the clock, a waiter on it, and the
 * sound and grade engines that wait through that waiter. Timed events, such as the end of a
 * playback, are actions queued on the clock, and they run when a wait or a test moves its time.
 * Dialogs and transfers answer at once from scripted data, and channels collect the texts sent.
 * The same instances go into each core or frame the kit makes, so a test steers and inspects them
 * through the kit.
 */
#include "StudyKit.h"

#include "AppPath.h"
#include "Clock.h"
#include "IniFile.h"
#include "JclArchive.h"
#include "LoginInfo.h"
#include "ProgramSettings.h"
#include "StudyUnit.h"
#include "UserInfo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

// ---- the fake clock --------------------------------------------------------------------

TFakeClock::TFakeClock(QDateTime Start) : FStart(std::move(Start))
{
}

// AtMs is a point on the FElapsed scale, not a delay. Nothing runs here: an action whose time has
// already passed waits for the next RunDue.
void TFakeClock::At(qint64 AtMs, std::function<void()> Action)
{
    FEvents.push_back({AtMs, std::move(Action)});
}

void TFakeClock::RunDue()
{
    // An action may schedule more, or wait itself: take the due ones out first.
    for (;;) {
        // Of several events with the same time, min_element returns the first, so they run in the
        // order they were added.
        auto due = std::min_element(FEvents.begin(), FEvents.end(),
                                    [](const TEvent& A, const TEvent& B) { return A.At < B.At; });
        if (due == FEvents.end() || due->At > FElapsed)
            return;
        // The action is moved out and its event erased before the call, because an action that
        // schedules another changes FEvents and would invalidate the iterator. The search then
        // starts afresh.
        std::function<void()> action = std::move(due->Action);
        FEvents.erase(due);
        if (action)
            action();
    }
}

void TFakeClock::Advance(qint64 Ms)
{
    // Time jumps the whole way before anything runs. With events at 100 and 200, Advance(300) from
    // 0 lets both actions see 300, whereas Pass stops at each event in turn.
    FElapsed += Ms;
    RunDue();
}

// Waits in virtual time, hopping from event to event. From 0, Pass(1000) with an event at 300 sets
// the time to 300, runs it, pumps Qt's events and looks at Stop; if the action raised Stop the
// wait ends at 300, otherwise it goes on to 1000. Pass(0) only pumps the events and returns
// without running due actions.
void TFakeClock::Pass(unsigned Ms, const bool* Stop)
{
    ++FWaits;
    // The end is fixed once. An action may itself wait and carry FElapsed beyond it, which is why
    // the loop tests for >= and not for equality.
    const qint64 end = FElapsed + Ms;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Without a running event loop, processEvents leaves objects given to deleteLater waiting,
        // so their deletion is sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if ((Stop && *Stop) || FElapsed >= end)
            return;
        qint64 next = end;
        // An overdue event counts as due now, so time never steps back; starting from end keeps
        // the hop from overshooting the wait.
        for (const TEvent& e : FEvents)
            next = std::min(next, std::max(e.At, FElapsed));
        FElapsed = next;
        RunDue();
    }
}

// ---- the sound engine ------------------------------------------------------------------

namespace {

// A WAV of a tenth of a second of silence, 16 kHz mono 16-bit: what the fake microphone
// records when no file was given.
QByteArray SilentWav()
{
    // 1600 samples at 16000 a second make 0.1 s, and at two bytes each 3200 bytes of data.
    const quint32 samples = 1600;
    const quint32 data = samples * 2;
    QByteArray wav;
    // WAV numbers are little-endian, so the bytes are written lowest first whatever the machine:
    // 3236 (0x0CA4) becomes A4 0C 00 00.
    auto u32 = [&wav](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&wav](quint16 v) {
        wav.append(char(v & 0xFF));
        wav.append(char(v >> 8));
    };
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + data);
    wav.append("WAVEfmt ");
    // The format chunk in its fixed order: size 16, PCM, one channel, sample rate, bytes a second
    // (16000 * 2), bytes a frame and bits a sample. A change of rate or width must be carried
    // through to the derived values.
    u32(16);
    u16(1);
    u16(1);
    u32(16000);
    u32(32000);
    u16(2);
    u16(16);
    wav.append("data");
    u32(data);
    wav.append(QByteArray(int(data), '\0'));
    return wav;
}

} // namespace

// Counts by prefix, so "StopSound" covers both the call with a file name and the one without.
int TFakeSoundEngine::Count(const QString& Call) const
{
    return int(std::count_if(Calls.begin(), Calls.end(), [&Call](const QString& c) { return c.startsWith(Call); }));
}

void TFakeSoundEngine::SetSndStopProc(const TNotifyEvent& Proc)
{
    FStopProc = Proc;
    Calls << (Proc ? QStringLiteral("SetSndStopProc set") : QStringLiteral("SetSndStopProc none"));
}

// Plays by waiting: returns after PlayMs of the waiter's time, or sooner when StopSound raises
// FPlayStopped. The stop handler is told in both cases, and last, so that a playback it starts
// does not have its flags overwritten here.
void TFakeSoundEngine::Block()
{
    ++FPlaySerial; // a playback that did not block before is over
    FPlaying = true;
    FPlayStopped = false;
    FWaiter->WaitTime(PlayMs, &FPlayStopped);
    FPlaying = false;
    FPlayStopped = true;
    if (FStopProc)
        FStopProc(nullptr);
}

void TFakeSoundEngine::PlaySound(QString filename, bool FromMemory)
{
    Calls << QStringLiteral("PlaySound %1 %2").arg(filename).arg(FromMemory ? 1 : 0);
}

void TFakeSoundEngine::PlaySound(QString filename, bool FromMemory, bool bloop)
{
    Calls << QStringLiteral("PlaySound %1 %2 loop %3").arg(filename).arg(FromMemory ? 1 : 0).arg(bloop ? 1 : 0);
}

// Each start first clears the old fault of its own direction, leaving the other's alone. If the
// matching Refuse switch is set, the fault is filled in, its text is added to Told, and the caller
// must return without starting.
bool TFakeSoundEngine::Refused(bool Recording)
{
    TSoundFault& fault = Recording ? FRecordFault : FPlayFault;
    fault = {};
    if (!(Recording ? RefuseRecording : RefusePlayback))
        return false;
    fault.What = TSoundFault::Refused;
    fault.Recording = Recording;
    fault.Code = 46;
    fault.Reason = QStringLiteral("设备被占用");
    fault.Device = Recording ? QStringLiteral("Fake input") : QStringLiteral("Fake output");
    Told << SoundFaultText(fault);
    return true;
}

void TFakeSoundEngine::PlaySound(QString filename, int Interrupt, int Speed)
{
    // Logged before the refusal is tested, so a refused attempt still shows in Calls.
    Calls << QStringLiteral("PlaySound %1 %2 %3").arg(filename).arg(Interrupt).arg(Speed);
    if (Refused(false))
        return;
    if (Interrupt > 0) {
        Block();
        return;
    }
    // An end is scheduled only when EndEvents is set and the waiter runs on the fake clock.
    // Otherwise a playback that does not block is merely logged and no stop handler is called.
    auto* clock = EndEvents ? dynamic_cast<TFakeClock*>(&FWaiter->Clock()) : nullptr;
    if (!clock)
        return;
    // The serial ties the end action to this playback. If serial 1 is still pending when a second
    // playback takes serial 2, the first action finds 1 != 2 and does nothing, so it cannot end
    // the newer one early.
    const unsigned serial = ++FPlaySerial;
    FPlaying = true;
    FPlayStopped = false;
    clock->After(PlayMs, [this, serial] {
        if (serial != FPlaySerial || FPlayStopped)
            return;
        FPlaying = false;
        FPlayStopped = true;
        if (FStopProc)
            FStopProc(nullptr);
    });
}

void TFakeSoundEngine::PlaySound(double Ascore, bool Interrupt)
{
    Calls << QStringLiteral("PlayScore %1").arg(Ascore);
    if (Interrupt)
        Block();
}

void TFakeSoundEngine::PlaySound(double Ascore, int itype, bool Interrupt)
{
    Calls << QStringLiteral("PlayScore %1 %2").arg(Ascore).arg(itype);
    if (Interrupt)
        Block();
}

void TFakeSoundEngine::PlaySpeed(QString filename, int speed)
{
    Calls << QStringLiteral("PlaySpeed %1 %2").arg(filename).arg(speed);
}

void TFakeSoundEngine::PlayNetSound(QString url, bool Interrupt)
{
    Calls << QStringLiteral("PlayNetSound %1 %2").arg(url).arg(Interrupt ? 1 : 0);
}

void TFakeSoundEngine::StopSound(QString filename)
{
    Calls << QStringLiteral("StopSound ") + filename;
    // Raising the flag ends a wait in Block, which then calls the stop handler. For a playback
    // that does not block it silences the pending end action, so no handler call follows. The file
    // name is not compared.
    FPlayStopped = true;
}

void TFakeSoundEngine::StopSound()
{
    Calls << QStringLiteral("StopSound");
    FPlayStopped = true;
}

void TFakeSoundEngine::StartRecord(QString filename)
{
    Calls << QStringLiteral("StartRecord ") + filename;
    // A refused start leaves the file, the flag and the serial of the previous recording as they
    // were.
    if (Refused(true))
        return;
    FRecordFile = filename;
    FRecordStopped = false;
    const unsigned serial = ++FRecordSerial;
    // Zero in LoseRecordAfterMs means the device is never lost.
    auto* clock = LoseRecordAfterMs ? dynamic_cast<TFakeClock*>(&FWaiter->Clock()) : nullptr;
    if (clock)
        clock->After(LoseRecordAfterMs, [this, serial] {
            // Skipped if a newer recording has begun or this one has ended. After a loss
            // FRecordStopped is set, so a later StopRecord returns before it writes a file.
            if (serial != FRecordSerial || FRecordStopped)
                return;
            // The device stopped: the recording ends with nothing saved.
            FRecordStopped = true;
            FRecordFault.What = TSoundFault::Lost;
            FRecordFault.Recording = true;
            FRecordFault.Code = 23;
            FRecordFault.Device = QStringLiteral("Fake input");
            Told << SoundFaultText(FRecordFault);
        });
}

void TFakeSoundEngine::StartRecord(QString filename, bool bCheckDevice)
{
    Q_UNUSED(bCheckDevice);
    StartRecord(filename);
}

void TFakeSoundEngine::StopRecord()
{
    Calls << QStringLiteral("StopRecord");
    // A second stop is logged but does not write the file again.
    if (FRecordStopped)
        return;
    FRecordStopped = true;
    if (FRecordFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(FRecordFile).absolutePath());
    // QFile::copy refuses to overwrite, so a recording left under the same name has to go first.
    QFile::remove(FRecordFile);
    if (!RecordWav.isEmpty()) {
        QFile::copy(RecordWav, FRecordFile);
        return;
    }
    QFile out(FRecordFile);
    if (out.open(QIODevice::WriteOnly))
        out.write(SilentWav());
}

// ---- the grade engine ------------------------------------------------------------------

QString TScriptedGradeEngine::NextResult()
{
    // The queue is used up before the standing answer: with Results a, b and Result c, successive
    // gradings give a, b, c, c.
    return Results.isEmpty() ? Result : Results.takeFirst();
}

// MinTime is in seconds, so 5 waits up to 5000 ms. A negative value is raised to 0 first, as the
// cast to unsigned would turn it into a huge wait.
void TScriptedGradeEngine::AwaitRecording(int MinTime)
{
    // The recording ends when the run stops it, or at the engine's time limit.
    if (FSound->Recording())
        FWaiter->WaitTime(unsigned(std::max(0, MinTime)) * 1000u, FSound->RecordStoppedFlag());
    // Still recording here means the time limit was reached. Stopping now writes the file before a
    // result is given; the test avoids a second StopRecord in the log when the run has already
    // stopped it.
    if (FSound->Recording())
        FSound->StopRecord();
}

int TScriptedGradeEngine::Excute(TScoreType AScoreType, QString AVedioName, QString AVedioContent, int MinTime)
{
    Q_UNUSED(AVedioName);
    Calls << QStringLiteral("Excute %1 %2 %3").arg(int(AScoreType)).arg(AVedioContent).arg(MinTime);
    AwaitRecording(MinTime);
    FScore = NextResult();
    return 0;
}

QString TScriptedGradeEngine::Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                            bool* flag)
{
    Calls << QStringLiteral("Excute_Second %1 %2 %3 %4").arg(int(AScoreType)).arg(sContent, sVoiceFile).arg(MinTime);
    AwaitRecording(MinTime);
    // The flag is read only after the wait, so a run cancelled while recording returns empty. It
    // takes nothing from Results, which leaves the next scripted answer for the next grading.
    if (flag && *flag) {
        FScore.clear();
        return QString();
    }
    // Sent before the result is picked, so a handler can still change Results or Result for this
    // grading.
    CallStrProc(FDoJob, QStringLiteral("engine start judge"));
    FScore = NextResult();
    return FScore;
}

// The grade flag has no effect here; forwarding keeps it to one line in Calls.
QString TScriptedGradeEngine::Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                            bool* flag, bool* gradeFlag)
{
    Q_UNUSED(gradeFlag);
    return Excute_Second(AScoreType, sContent, sVoiceFile, MinTime, flag);
}

// ---- dialogs ---------------------------------------------------------------------------

int TScriptedMessages::MessageDialog(const QString& Msg, TMsgDlgButtons)
{
    // The answer is found by the exact message text, with DefaultAnswer for a text not listed. It
    // is looked up after the "show module" notice, so a handler of that notice can still set it.
    // No window opens, and the call returns at once.
    Asked << Msg;
    CallStrProc(FDoSomething, QStringLiteral("show module"));
    const int answer = Answers.value(Msg, DefaultAnswer);
    CallStrProc(FDoSomething, QStringLiteral("close module"));
    return answer;
}

void TScriptedMessages::ShowMessage(const QString& Msg)
{
    Shown << Msg;
    CallStrProc(FDoSomething, QStringLiteral("show module"));
    CallStrProc(FDoSomething, QStringLiteral("close module"));
}

// ---- transfers -------------------------------------------------------------------------

class TFakeTransfer : public IStudyTransfer
{
public:
    explicit TFakeTransfer(TFakeTransfers* Owner) : FOwner(Owner) {}

    void SetDoSomething(const TGetStrProc& Proc) override { FDoSomething = Proc; }
    void SetDownloadURL(const QString& Url) override { FRecord.Url = Url; }
    void SetSaveFile(const QString& Path) override { FRecord.SaveFile = Path; }
    void SetDescription(const QString& Text) override { FRecord.Description = Text; }
    void SetUploadServer(const QString& Url) override { FRecord.UploadServer = Url; }
    void AddField(const QString& Name, const QString& Value) override { FRecord.Fields.append({Name, Value}); }
    using IStudyTransfer::SetUploadFile;
    void SetUploadFile(const QString& FileName, const QString&) override { FRecord.UploadFile = FileName; }
    void ShowModal() override
    {
        FRecord.Modal = true;
        CallStrProc(FDoSomething, QStringLiteral("show module"));
        Carry();
        CallStrProc(FDoSomething, QStringLiteral("close module"));
    }
    // Does the same work as ShowModal but sends no show or close notice; the record's Quiet and
    // Modal marks tell the two apart.
    void DownloadingQuiet() override
    {
        FRecord.Quiet = true;
        Carry();
    }
    bool DownloadResult() const override { return FDownloaded; }
    bool UploadResult() const override { return FUploaded; }

private:
    // An upload server makes this an upload; otherwise the URL is looked up among the prepared
    // bodies. An unknown URL writes no file and leaves the download result false.
    void Carry()
    {
        if (!FRecord.UploadServer.isEmpty()) {
            // Nothing is sent: an upload succeeds if the switch allows it and the file exists at
            // this moment.
            FUploaded = FOwner->UploadSucceeds && QFileInfo::exists(FRecord.UploadFile);
        } else if (FOwner->FBodies.contains(FRecord.Url)) {
            QDir().mkpath(QFileInfo(FRecord.SaveFile).absolutePath());
            QFile out(FRecord.SaveFile);
            // Success needs the whole body written, so a file that cannot be opened or a short
            // write counts as a failed download.
            FDownloaded = out.open(QIODevice::WriteOnly) &&
                          out.write(FOwner->FBodies.value(FRecord.Url)) == FOwner->FBodies.value(FRecord.Url).size();
        }
        // Failed transfers are recorded too, as a copy of the fields set so far.
        FOwner->Done.append(FRecord);
    }

    TFakeTransfers* FOwner; // the kit's, alive as long as the kit
    TTransferRecord FRecord;
    TGetStrProc FDoSomething;
    bool FDownloaded = false;
    bool FUploaded = false;
};

TStudyTransferFactory TFakeTransfers::Factory()
{
    // The factory and the transfers it makes hold a bare pointer to this object, so they must not
    // be used after it is gone. The parent widget is ignored.
    return [this](QWidget*) -> std::unique_ptr<IStudyTransfer> { return std::make_unique<TFakeTransfer>(this); };
}

// ---- channels --------------------------------------------------------------------------

TGetStrProc TCapturedChannel::Proc()
{
    // The handler captures this without sharing ownership, so the channel has to outlive whoever
    // was given it.
    return [this](const QString& Text) { Texts << Text; };
}

QList<QJsonObject> TCapturedChannel::Json(int ApiCode) const
{
    QList<QJsonObject> out;
    for (const QString& text : Texts) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        // Texts that are not JSON objects are passed over. A missing apiCode reads as 0, so
        // Json(0) also returns objects without one.
        if (doc.isObject() && doc.object().value(QStringLiteral("apiCode")).toInt() == ApiCode)
            out << doc.object();
    }
    return out;
}

QList<int> TCapturedChannel::Codes() const
{
    QList<int> out;
    for (const QString& text : Texts) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        if (doc.isObject())
            out << doc.object().value(QStringLiteral("apiCode")).toInt();
    }
    return out;
}

// ---- the kit ---------------------------------------------------------------------------

TStudyKit::TStudyKit()
{
    // The program folder is shared by the whole process, so the old one is kept for the destructor
    // to put back.
    FPreviousFolder = TAppPath::ProgramFolder();
    TAppPath::SetProgramFolder(FFolder.path());
    for (const char* folder : {"config", "Data", "pics/book", "Fail/Study", "Log", "tmp/part", "backups"})
        QDir().mkpath(Path(QLatin1String(folder)));

    // The order matters: the waiter takes the clock, the sound engine the waiter, and the grade
    // engine both, so that all of them wait on the same time.
    Clock = std::make_shared<TFakeClock>();
    Waiter = std::make_shared<TStudyWaiter>(Clock);
    Sound = std::make_shared<TFakeSoundEngine>(Waiter);
    Grade = std::make_shared<TScriptedGradeEngine>(Waiter, Sound);
    Msg = std::make_shared<TScriptedMessages>();
    Hint = std::make_shared<TFakeHint>();
    Skin = std::make_shared<TSkinFolderArchive>();
    Transfers = std::make_shared<TFakeTransfers>();
    Sent = std::make_shared<TCapturedChannel>();
    Jobs = std::make_shared<TCapturedChannel>();

    Login = std::make_shared<TLoginInfo>();
    Login->SetUID(Uid);
    Login->SetUserName(QStringLiteral("student1"));
    Login->SetUserType(1);
    User = std::make_shared<TUserInfo>();
    User->SetTruename(QStringLiteral("李明"));
    User->SetClassesName(QStringLiteral("八年级(2)班"));
}

// The body runs before the members are destroyed, so the program folder stops pointing into
// FFolder while that still exists.
TStudyKit::~TStudyKit()
{
    TAppPath::SetProgramFolder(FPreviousFolder);
}

QString TStudyKit::Path(const QString& Relative) const
{
    return QDir(FFolder.path()).filePath(Relative);
}

// WritePackage asks the program settings for the password when it runs, so set it here before
// writing the package.
void TStudyKit::UsePackagePassword(const QString& Password) const
{
    TIniFile settings(Path(QStringLiteral("config/Settings.ini")));
    settings.WriteString(QStringLiteral("Archives"), QStringLiteral("PackagePassword"), Password);
    settings.UpdateFile();
}

bool TStudyKit::WritePackage(const QString& File, const QJsonObject& Data, const QHash<QString, QByteArray>& Entries) const
{
    // Starts from no file, so entries of an earlier package under this name cannot remain.
    QFile::remove(File);
    const IArchivePtr writer = OpenArchive(File, TProgramSettings::Load().PackagePassword());
    QHash<QString, QByteArray> entries = Entries;
    // Non-empty Data replaces a data.json passed in Entries. With Data empty, that entry is kept,
    // which lets a test supply raw bytes of its own.
    if (!Data.isEmpty())
        entries.insert(QStringLiteral("data.json"), QJsonDocument(Data).toJson(QJsonDocument::Compact));
    // With neither a tree nor entries, a placeholder keeps the archive from being empty.
    if (entries.isEmpty())
        entries.insert(QStringLiteral("readme.txt"), QByteArray("no tree"));
    // QHash has no fixed order, so tests cannot count on the order of entries in the archive. A
    // failed entry returns before UpdateArchive is reached.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QBuffer data;
        data.setData(it.value());
        data.open(QIODevice::ReadOnly);
        if (!writer->AddFileStream(it.key(), &data, false))
            return false;
    }
    return writer->UpdateArchive();
}

QJsonObject TStudyKit::BookTree(int Units, int Lessons, const QString& Version, qint64 FirstId)
{
    QJsonArray units;
    for (int u = 0; u < Units; ++u) {
        // Ids are built from decimal places: FirstId 5 gives units 51 and 52, and unit 51 has
        // lessons 511, 512 and so on. Keep to 10 lessons a unit: an eleventh in unit 51 would be
        // 521, the first lesson of unit 52.
        const qint64 unitId = FirstId * 10 + u + 1;
        QJsonArray lessons;
        for (int l = 0; l < Lessons; ++l)
            lessons.append(QJsonObject{{QStringLiteral("lessonId"), unitId * 10 + l + 1},
                                       {QStringLiteral("lessonName"), QStringLiteral("Lesson %1 of unit %2").arg(l + 1).arg(u + 1)},
                                       {QStringLiteral("PartCount"), 0}});
        units.append(QJsonObject{{QStringLiteral("lessonId"), unitId},
                                 {QStringLiteral("lessonName"), QStringLiteral("Unit %1 Title").arg(u + 1)},
                                 {QStringLiteral("LessonCount"), Lessons},
                                 {QStringLiteral("Lessons"), lessons}});
    }
    return QJsonObject{{QStringLiteral("lessonName"), QStringLiteral("A book")},
                       {QStringLiteral("description"), QStringLiteral("for tests")},
                       {QStringLiteral("version"), Version},
                       {QStringLiteral("UnitCount"), Units},
                       {QStringLiteral("Units"), units}};
}

QStringList TStudyKit::LogLines() const
{
    // Reads the log named after the current day as TClock gives it. A log that cannot be opened
    // gives an empty list, the same as one without lines.
    QFile log(Path(QStringLiteral("Log/") + TClock::Today().toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral(".txt")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The members are shared, not copied, so what a frame does with them shows up in the kit. The
// waiter and the transfers have no place here; MakeFrame sets them separately.
TFrameServices TStudyKit::Services() const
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

void TStudyKit::Fill(TStudyPorts& Ports) const
{
    Ports.SendMsg = Sent->Proc();
    Ports.DoJob = Jobs->Proc();
    Ports.Waiter = Waiter;
    Ports.Sound = Sound;
    Ports.Grade = Grade;
    Ports.Skin = Skin;
    Ports.Transfers = Transfers->Factory();
    Ports.Msg = Msg;
    Ports.Hint = Hint;
    Ports.Login = Login;
    Ports.User = User;
}

// The core receives handlers that point into the kit's channels and transfers without owning them,
// so it should be destroyed before the kit.
std::unique_ptr<TStudyCore> TStudyKit::MakeCore() const
{
    auto core = std::make_unique<TStudyCore>();
    Fill(core->Ports());
    return core;
}

std::unique_ptr<TStudyFrame> TStudyKit::MakeFrame(bool WithUser) const
{
    auto frame = std::make_unique<TStudyFrame>(nullptr);
    TFrameServices services = Services();
    // Only the local bundle loses its user; the kit's own User stays for later frames.
    if (!WithUser)
        services.UserInfos.reset();
    frame->SetServices(services, TFrameService::All);
    // What the host does not give: the clock the runs wait on and the transfers.
    frame->Ports().Waiter = Waiter;
    frame->Ports().Transfers = Transfers->Factory();
    return frame;
}
