// The re-judging progress panel: its bars follow the engine's progress texts, both
// buttons report closing, and it renders as a panel.

#include "AgainJudgeUnit.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

// Feeds maximum and value as texts and reads the bar back. Text that is no number counts as 0 in
// either place, and "-5" ends at 0 too.
TEST(AgainJudgeFrame, SecondBarFollowsProgressTexts)
{
    TAgainJudgeFrame frame;
    QProgressBar* bar = frame.findChild<QProgressBar*>(QStringLiteral("ProgressBar2"));
    ASSERT_NE(bar, nullptr);
    const struct
    {
        const char* Max;
        const char* Value;
        int ExpectedMax;
        int ExpectedValue;
    } cases[] = {
        {"4096", "2048", 4096, 2048},
        {"4096", "abc", 4096, 0},
        {"abc", "10", 0, 0},
        {"100", "-5", 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Max + std::string("/") + c.Value);
        // Starts from a value other than 0, so that ignored text would not pass for text read as
        // 0.
        frame.ChangeProgress2Value(QStringLiteral("1"));
        // The maximum goes first because a QProgressBar drops a value beyond its range: 2048 would
        // not fit a maximum of 100.
        frame.Progress2ValueMax(QString::fromLatin1(c.Max));
        EXPECT_EQ(bar->maximum(), c.ExpectedMax);
        frame.ChangeProgress2Value(QString::fromLatin1(c.Value));
        EXPECT_EQ(bar->value(), c.ExpectedValue);
    }
    frame.Progress2ValueMax(QStringLiteral("10"));
    frame.ChangeProgress2Value(QStringLiteral("7"));
    // Must take the bar from 7 back to 0, and must cope with a null sender.
    frame.Progress2WorkEnd(nullptr);
    EXPECT_EQ(bar->value(), 0);
}

TEST(AgainJudgeFrame, BothButtonsReportClosingWithTheFrame)
{
    TAgainJudgeFrame frame;
    // Without a handler pressing cancel does nothing.
    frame.findChild<QPushButton*>(QStringLiteral("CornerButton1"))->click();

    // The handler receives the frame itself from both buttons, not the button that was pressed.
    QList<QObject*> senders;
    frame.SetOnClose([&senders](QObject* Sender) { senders << Sender; });
    frame.findChild<QPushButton*>(QStringLiteral("CornerButton1"))->click();
    frame.findChild<QPushButton*>(QStringLiteral("Button_CloseRecommandContent"))->click();
    EXPECT_EQ(senders, (QList<QObject*>{&frame, &frame}));
}

TEST(AgainJudgeFrame, RendersAsAPanel)
{
    QWidget host;
    host.resize(640, 420);
    host.setStyleSheet(QStringLiteral("background:#6b7b8c;")); // a module style that cascades
    auto* frame = new TAgainJudgeFrame(&host);
    frame->move((host.width() - frame->width()) / 2, (host.height() - frame->height()) / 2);
    frame->ProgressBar1()->setMaximum(3);
    frame->ProgressBar1()->setValue(1);
    frame->Progress2ValueMax(QStringLiteral("1000"));
    frame->ChangeProgress2Value(QStringLiteral("600"));
    // No call has set this text: it is what the panel shows from the start.
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("Label_Description"))->text(),
              QStringLiteral("正在补传评分，请稍候"));
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    // Checks just that the picture could be written; its look is left to a person.
    EXPECT_TRUE(host.grab().save(QStringLiteral(SHOTS_DIR "/again-judge.png")));
}
