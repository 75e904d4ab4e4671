#pragma once
// The spoken run headless: the steps' fixture (ExamStepFakes.h) with the dispatcher, the
// transfers, the submission and the runner over a trace of the page (TRunnerTrace), a
// selected exam, and a server that answers 85 and 11 on the fake clock (or not, as a
// test says). One script (Script) collects, in order, what the run did: the paper
// audio taken out ("audio <entry>"), plays, recordings, countdowns, engine calls and
// what the page showed.

#include "ExamDataTypeUnit.h"
#include "ExamPaperDecoder.h"
#include "ExamProtocol.h"
#include "ExamRunner.h"
#include "ExamStepFakes.h"
#include "ExamSubmit.h"
#include "ExamTransfers.h"
#include "CommonFunction.h"
#include "LoginInfo.h"

#include <QDirIterator>
#include <QJsonDocument>

// The page of the run, as text lines in the script.
class TRunnerTrace : public IExamRunnerView
{
public:
    TRunnerTrace(std::shared_ptr<QStringList> Script, TStepTrace& Steps) : FScript(std::move(Script)), FSteps(Steps) {}

    QList<TExamPanel> Panels;
    QStringList Titles, Items, Memo, Previews, Questions, Notices;
    int Pages = 0, ResultButtons = 0, Cleared = 0;
    bool RepeatVisible = false;
    // Runs when the result page is filled (a test leaves there), and when a question
    // of part 2 or 3 shows (a test hands in, stops or breaks the sound there).
    std::function<void()> OnPage;
    std::function<void(const QString&)> OnQuestion;

    void ShowPanel(TExamPanel Panel) override
    {
        Panels << Panel;
        *FScript << QStringLiteral("page %1").arg(Panel == epHome ? "home" : Panel == epScore ? "score" : "exam");
    }
    void ShowExamingPanel(TExamingPanel Panel) override { *FScript << QStringLiteral("panel %1").arg(int(Panel)); }
    void ClearRun() override { ++Cleared; }
    void ClearRunTitles(int) override {}
    void HideCountdown() override { FSteps.HideCountdown(); }
    void SetNotice(const QString& Text) override
    {
        if (!Text.isEmpty())
            Notices << Text;
    }
    void RepaintHost() override {}
    void SetPartTitle(const QString& Text) override { Titles << Text; }
    void SetItemTitle(int PartType, const QString& Text) override { Items << QStringLiteral("%1:%2").arg(PartType).arg(Text); }
    void SetMemo(const QString& Text) override { Memo << Text; }
    void ShowContainerDescription(int PartType, const QString& Description) override
    {
        *FScript << QStringLiteral("description %1 %2").arg(PartType).arg(Description);
    }
    void PartPreview(const QString& Description, const QString& Prompt, const QString& Picture) override
    {
        Previews << Description + QLatin1Char('|') + Prompt + QLatin1Char('|') + Picture;
    }
    void QuestionPreview(int Index, int PartType, int ItemIndex) override
    {
        *FScript << QStringLiteral("questions %1 %2 %3").arg(Index).arg(PartType).arg(ItemIndex);
    }
    void RemoveQuestionPreview() override {}
    void SetPart2QuestionPosition() override {}
    void ClearPartQuestion(int) override {}
    void ShowPart2Question(const QString& Text, const QString&, const QStringList& Answers) override
    {
        Questions << Text + QLatin1Char('|') + Answers.join(QLatin1Char('|'));
        *FScript << QStringLiteral("question ") + Text;
        if (OnQuestion)
            OnQuestion(Text);
    }
    void DisplayPart3Question(const QString& Text, const QString&) override
    {
        Questions << Text;
        *FScript << QStringLiteral("question ") + Text;
        if (OnQuestion)
            OnQuestion(Text);
    }
    // Type 5: the page's steps go to the script; the answer boxes hold Typed.
    QStringList Typed;
    int Part5Lines = 0; // lines on show
    void ShowPart5Questions(int Index, int ItemIndex) override
    {
        Part5Lines = 1;
        *FScript << QStringLiteral("lines %1 %2").arg(Index).arg(ItemIndex);
    }
    void SetPart5QuestionPosition() override {}
    QStringList Part5TypedAnswers() const override
    {
        *FScript << QStringLiteral("typed ") + Typed.join(QLatin1Char('|'));
        return Typed;
    }
    void HidePart5Lines() override
    {
        Part5Lines = 0;
        *FScript << QStringLiteral("lines hidden");
    }
    void DisplayQuestionResult(int Index, int PartType, int ItemIndex) override
    {
        *FScript << QStringLiteral("rows %1 %2 %3").arg(Index).arg(PartType).arg(ItemIndex);
    }
    void ClearPart5Questions() override { *FScript << QStringLiteral("cleared"); }
    void SetRepeatVisible(bool Visible) override { RepeatVisible = Visible; }
    void DisplayExamScoreNew() override
    {
        ++Pages;
        *FScript << QStringLiteral("result page");
        if (OnPage)
            OnPage();
    }
    void ShowResultButtons() override { ++ResultButtons; }
    void ShowListenResult(double, double) override {}
    void ShowListenRepeatBar(bool, bool) override {}

private:
    std::shared_ptr<QStringList> FScript;
    TStepTrace& FSteps;
};

class TRunnerTest : public TExamStepTest
{
protected:
    static constexpr qint64 Uid = Q_INT64_C(5000000123);

    TRunnerTest()
    {
        Sound->Script = Script;
        Grade->Script = Script;
        View->Script = Script;
        auto login = std::make_shared<TLoginInfo>();
        login->SetUID(Uid);
        Ports.Login = login;
        Ports.SendMsg = Sent.Proc();
        TExamAudioEntries entries;
        entries.Extract = [this](const QString& Entry, const QString& File) {
            *Script << QStringLiteral("audio ") + Entry;
            if (Missing.contains(Entry))
                return false;
            QDir().mkpath(QFileInfo(File).absolutePath());
            QFile f(File);
            return f.open(QIODevice::WriteOnly) && f.write("ID3") == 3;
        };
        entries.Length = [this](const QString& Entry) { return EntryLengths.value(Entry, -1); };
        Steps->SetAudioEntries(entries);
        UseBridge(false);

        TExamTransferPorts ports;
        ports.SendMsg = Sent.Proc();
        ports.Transfers = Forms.Factory();
        ports.Clock = Clock;
        ports.Msg = Msg;
        ports.Uid = [] { return Uid; };
        TExamTransferEvents events;
        events.Stopped = [this] { return State.bStop; };
        Transfers = std::make_unique<TExamTransfers>(Dispatch, ports, events);
        Submit = std::make_unique<TExamSubmit>(State, Ports, Dispatch, [this]() -> TExamTransfers& { return *Transfers; });
        Page = std::make_unique<TRunnerTrace>(Script, *View);
        Runner = std::make_unique<TExamRunner>(State, Ports, *Steps, *Judging, *Rejudge, *Submit, *Page);

        // The server: 86 and 12 a moment after their requests, unless told otherwise.
        Sent.OnText = [this](const QString& Text) {
            const QJsonObject o = QJsonDocument::fromJson(Text.toUtf8()).object();
            const int code = o.value(QStringLiteral("apiCode")).toInt();
            if (code == ExamApi::SubmitExamScore && Answer86)
                Clock->After(Reply86Delays.isEmpty() ? Reply86Ms : Reply86Delays.takeFirst(), [this] { Dispatch.GetMsg(QStringLiteral(R"({"apiCode":86,"errorCode":%1,"examAnswerId":77})").arg(Error86)); });
            if (code == ExamApi::QueryUploadToken && Answer12)
                Clock->After(200, [this] {
                    Dispatch.GetMsg(QStringLiteral(
                        R"({"apiCode":12,"errorCode":0,"uploadurl":"http://127.0.0.1/upload","fields":{"key":"k","token":"t"}})"));
                });
        };
    }
    ~TRunnerTest() override
    {
        Runner.reset();
        Page.reset();
        Submit.reset();
        Transfers.reset();
    }

    // Selects an exam of the paper reply: its entry (examType "S" or "O") and the paper.
    void UsePaper(const QString& Reply, const QString& ExamType = QStringLiteral("S"), TExamType Kind = etSSpoken)
    {
        TSpokenPaperResult decoded = DecodeSpokenExamPaper(Reply);
        ASSERT_TRUE(decoded.Paper) << decoded.Error.toStdString();
        State.ExamPaper = std::move(decoded.Paper);
        Exam = std::make_unique<TeduExam>();
        Exam->SetexamId(33101);
        Exam->SetexamType(ExamType);
        Exam->SetexamPapers(QStringLiteral(R"({"examId":33101,"examType":"%1","examPapers":[{"paperId":%2}]})")
                                .arg(ExamType)
                                .arg(State.ExamPaper->GetexamPaperId()));
        State.SelectedExamPaper = Exam.get();
        State.SelectedExamType = Kind;
    }
    // The whole run, as the start timer runs it.
    void Run()
    {
        State.bStop = false;
        State.bNextStep = false;
        State.bNextPart = false;
        Runner->TimerStartSpokenExamTimer();
    }
    QString Fail(const QString& Name) const { return TAppPath::ProgramPath(QStringLiteral("Fail/Exam/") + Name); }
    QStringList FailFiles() const
    {
        QStringList out;
        QDirIterator it(TAppPath::ProgramPath(QStringLiteral("Fail/Exam")), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            out << QDir(TAppPath::ProgramPath(QStringLiteral("Fail/Exam"))).relativeFilePath(it.filePath());
        }
        out.sort();
        return out;
    }
    // The script's entries of some kinds ("audio", "wait", ...), in order.
    QStringList ScriptOf(const QStringList& Kinds) const
    {
        QStringList out;
        for (const QString& line : *Script)
            if (Kinds.contains(line.section(QLatin1Char(' '), 0, 0)))
                out << line;
        return out;
    }

    std::shared_ptr<QStringList> Script = std::make_shared<QStringList>();
    TExamChannel Sent;
    TFakeExamTransfers Forms;
    TExamDispatch Dispatch;
    std::unique_ptr<TExamTransfers> Transfers;
    std::unique_ptr<TExamSubmit> Submit;
    std::unique_ptr<TRunnerTrace> Page;
    std::unique_ptr<TExamRunner> Runner;
    std::unique_ptr<TeduExam> Exam;
    bool Answer86 = true;
    int Error86 = 0;
    qint64 Reply86Ms = 300;
    QList<qint64> Reply86Delays; // the delays of the next replies 86, then Reply86Ms
    bool Answer12 = true;
};
