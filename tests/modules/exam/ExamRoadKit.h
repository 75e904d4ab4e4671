#pragma once
// What the exam roads through the whole program share: the program's message service
// with scripted answers, and the way from the menu into the exams of a kind.

#include "BaseMessage.h"
#include "ModuleHost.h"
#include "ProgramKit.h"

#include <QElapsedTimer>
#include <QStringList>

#include <deque>

// The program's message service with scripted answers: each message and question is kept
// (with the time it came, and the title and description it was asked under), questions
// take the next answer (yes when none is left).
class TScriptedMessages : public ICustomMessage
{
public:
    QStringList Shown, Asked;
    QList<qint64> AskedAt;
    QStringList Titles, Descriptions; // of each question, as set when it was asked
    std::deque<int> Answers;
    QElapsedTimer Clock;

    TScriptedMessages() { Clock.start(); }
    int MessageDialog(const QString& Msg, TMsgDlgButtons) override
    {
        Asked << Msg;
        AskedAt << Clock.elapsed();
        Titles << FTitle;
        Descriptions << FDescription;
        if (Answers.empty())
            return mrYes;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void SetConfirmButtonText(const QString&) override {}
    void SetCancelButtonText(const QString&) override {}
    void SetDoSomething(const TGetStrProc&) override {}
    void SetMsgButtonText(const QString&) override {}
    void SetMsgTitle(const QString& Text) override { FTitle = Text; }
    void SetMsgDescription(const QString& Text) override { FDescription = Text; }
    QString GetConfirmButtonText() const override { return {}; }
    QString GetCancelButtonText() const override { return {}; }
    QString GetMsgButtonText() const override { return {}; }
    QString GetMsgTitle() const override { return FTitle; }
    QString GetMsgDescription() const override { return FDescription; }
    void ShowMessage(const QString& Msg) override { Shown << Msg; }

private:
    QString FTitle, FDescription;
};

// The program for an exam road: the login and exam modules, the host tests' recording
// module as home, the server with its evaluator and the roads' seed, the microphone
// playing Microphone (a WAV or a playlist) at a speaker's pace.
inline TProgramKitOptions ExamRoadOptions(const QString& Microphone)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModProva")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    options.Evaluator = true;
    options.ServerArguments = {QStringLiteral("--seed-extra"), QStringLiteral(EXAM_FIXTURE_SEED)};
    options.CapturePlaylist = Microphone;
    return options;
}

// Opens the exam module from the menu (the home module, the host tests' recording
// module, agrees to go) and chooses the mock exams of Kind ("Spoken", "Listen").
inline bool EnterExamKind(TProgramKit& Kit, const QString& Kind)
{
    const QString home = QStringLiteral("ModDomus.so");
    Kit.ClearFixtureEvents(home);
    if (!Kit.Click(QStringLiteral("ExamIcon")) ||
        !Kit.WaitFor([&] { return Kit.FixtureReceived(home, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(home, QStringLiteral("{\"apiCode\":10006}"));
    if (!Kit.WaitFor([&Kit] {
            QWidget* frame = Kit.Find(QStringLiteral("TExamMod"));
            return frame && frame->isVisible() && Kit.Form()->ModuleHost()->LastModName() == QLatin1String("Exam");
        }))
        return false;
    const QString text = QStringLiteral("Text_Simulate") + Kind;
    if (!Kit.WaitFor([&Kit, text] { return Kit.Find(text) != nullptr; }))
        return false;
    Kit.WaitFor([] { return false; }, 300);
    return Kit.Click(text);
}

// Logs User in and enters the mock exams of Kind.
inline bool OpenExamKind(TProgramKit& Kit, const QString& User, const QString& Kind)
{
    return Kit.LogIn(User, QStringLiteral("study123")) && EnterExamKind(Kit, Kind);
}
