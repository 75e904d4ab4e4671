// Role play and the score report on the study frame offscreen with the kit's fakes and a
// real lesson package: the role-play page built from a lesson's 智能对话 label (tiles,
// count, the dialogue running to the learner's turn, the bubbles' sides and "文", the
// result), and the score report opened from "学习场成绩单" (a query, a reply's rows, the
// pager, a late reply, an error, the return). The screens are rendered to
// build/artefacts/screens.

#include "Clock.h"
#include "StudyKit.h"

#include "PlaySentenceUnit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"
#include "StudyActions.h"
#include "StudyPlayUnit.h"
#include "StudyScoreQueryUnit.h"
#include "StudyUnit.h"
#include "TestWait.h"

#include <QBuffer>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The picture is encoded in memory through a QBuffer, which must be open for writing before the
// image can save into it. It serves as the lesson's picture, so the bytes have to decode as a real
// image: the role test checks that Rectangle_PlayPicture received a bitmap.
QByteArray Png(const QColor& Colour)
{
    QImage img(632, 242, QImage::Format_ARGB32);
    img.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// One grader answer for one recording: 80 becomes {"result":{"overall":80}}. The result is a
// nested object here, not JSON text inside JSON.
QString Result(double Overall)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"result", QJsonObject{{"overall", Overall}}}}).toJson(QJsonDocument::Compact));
}

// Opens the role page as its constructor runs, so a test starts with the tiles already built. Kit
// is declared before Frame because members are destroyed in reverse order: the frame goes first,
// while the kit it was made from still exists.
struct TRolePage
{
    TStudyKit Kit;
    std::unique_ptr<TStudyFrame> Frame;

    TRolePage()
    {
        Kit.UsePackagePassword();
        Kit.Sound->EndEvents = true;
        const qint64 partId = 10111;
        // Four lines spoken by three roles. Tom has two of them, so the tiles must merge a
        // repeated name, his count is 2, and the turns run Amy, Tom, Mr Green, Tom. The test's
        // bubble indexes 0 to 3 follow this order.
        const QList<QStringList> lines = {{"Amy", "girl.gif", "Shall we go home?"},
                                          {"Tom", "boy.gif", "Peter has a beautiful hat."},
                                          {"Mr Green", "teacher.gif", "She was not here. It is a long story, you know."},
                                          {"Tom", "boy.gif", "Billy loves America."}};
        QJsonArray sentences;
        QHash<QString, QByteArray> entries;
        // The path is unit id, lesson id and then a file named after the lesson's courseCode,
        // "pic". Changing one of the three in the JSON below means changing it here too, or the
        // page finds no picture.
        entries.insert(QStringLiteral("101/1011/pic.png"), Png(QColor(0x2E, 0x7F, 0xB8)));
        for (int i = 0; i < lines.size(); ++i) {
            sentences.append(QJsonObject{{"sentenceId", partId * 100 + i + 1}, {"lessonRoleName", lines[i][0]},
                                         {"usedGif", lines[i][1]}, {"content", lines[i][2]}, {"lessonPartId", partId}});
            // The audio entry is named after the cleaned sentence, under unit 101, lesson 1011 and
            // the part id. Using CleanContent here keeps the entry names in line with the package
            // code's own cleaning of punctuation such as the "?" in Amy's line.
            entries.insert(QStringLiteral("101/1011/%1/%2.mp3").arg(partId).arg(TeduPack_Sentence::CleanContent(lines[i][2])),
                           QByteArray("ID3 model audio"));
        }
        const QJsonArray parts{QJsonObject{{"lessonPartId", partId}, {"SentenceCount", lines.size()}, {"Sentences", sentences}}};
        const QJsonObject lesson{{"lessonId", 1011}, {"lessonName", "Lesson 1"}, {"courseCode", "pic"}, {"PartCount", 1},
                                 {"Parts", parts}};
        const QJsonObject unit{{"lessonId", 101}, {"lessonName", "Unit 1"}, {"LessonCount", 1}, {"Lessons", QJsonArray{lesson}}};
        const QJsonObject data{{"lessonName", "Book"}, {"version", "1"}, {"UnitCount", 1}, {"Units", QJsonArray{unit}}};
        QDir().mkpath(Kit.Path("Data"));
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // failure here is recorded and the setup runs on.
        EXPECT_TRUE(Kit.WritePackage(Kit.Path("Data/role.7z"), data, entries));
        Frame = Kit.MakeFrame(false);
        Frame->resize(1024, 626);
        Frame->show();
        // The book is decoded completely before it moves into the frame's state, and it must be
        // there before the mode press below, which builds the page from it.
        auto book = std::make_unique<TeduPack_Book>();
        book->funcDecodeResourceFile(Kit.Path("Data/role.7z"));
        Frame->State().PackBook = std::move(book);
        QObject sender;
        sender.setObjectName(QStringLiteral("Label_Role"));
        // The count is read before the press, so the wait also succeeds if the page is built
        // during the call itself. The sender's object name is what tells the handler which mode
        // label was pressed.
        const int builds = Frame->Core().ModeSwitch().Builds();
        Frame->StudyModeButtonUp(&sender, Qt::LeftButton, Qt::NoModifier, 5, 5);
        EXPECT_TRUE(WaitUntil([&] { return Frame->Core().ModeSwitch().Builds() > builds; }));
    }
    TStudyPlayFrame* Page() const { return Frame->StudyPlayFrame(); }
    // WorkState alone is not enough, because a next step can be requested and not yet started. The
    // dialogue counts as at rest only when none of the three role play actions is pending either.
    bool Idle() const
    {
        const TStudyActions& a = Frame->Core().Actions();
        return Frame->State().WorkState == wsIdle && !a.Pending(saRolePlayContinue) && !a.Pending(saPlayRecord) &&
               !a.Pending(saRolePlay);
    }
};

// Plays one dialogue from start to end as Tom: choose the role, two graded turns with the other
// roles speaking between them, the result, and back to the choice. Each stage relies on the state
// the one before it left, so the order of the blocks matters.
TEST(StudyRolePage, TheTilesTheDialogueAndTheResultOnTheFrame)
{
    TRolePage page;
    TStudyPlayFrame* p = page.Page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(page.Frame->PageIndex(), TStudyFrame::PageStudy);
    EXPECT_TRUE(p->Rectangle_SelectRoleBack()->isVisibleTo(p));
    // Tiles are filled in order of first appearance, and Tom's second line adds no tile. With
    // three roles, index 3 is the first empty one: no name and no picture, though the empty tiles
    // keep their place in the layout.
    EXPECT_EQ(p->Text_selectedRoleName(0)->text(), QStringLiteral("Amy"));
    EXPECT_EQ(p->Text_selectedRoleName(1)->text(), QStringLiteral("Tom"));
    EXPECT_EQ(p->Text_selectedRoleName(2)->text(), QStringLiteral("Mr Green"));
    EXPECT_EQ(p->Text_selectedRoleName(3)->text(), QString());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(GetFillBitmap(p->Rectangle_Role(i)).isNull()) << "tile " << i;
    EXPECT_TRUE(GetFillBitmap(p->Rectangle_Role(3)).isNull());
    EXPECT_EQ(DesignRect(p->Rectangle_Role(5)), QRect(249, 251, 156, 156));
    EXPECT_FALSE(GetFillBitmap(p->Rectangle_PlayPicture()).isNull()) << "the lesson's picture";

    // A press on an empty tile changes nothing; on Tom's, Tom is chosen.
    p->Rectangle_SelectRoleMouseDown(4);
    p->Rectangle_Role0Click(4);
    EXPECT_TRUE(page.Frame->State().sCurRoleName.isEmpty());
    p->Rectangle_SelectRoleMouseDown(1);
    // Pressing narrows the tile from 156 to 151 design units, and releasing brings the 156 back.
    // DesignRect gives the geometry in layout units, so the numbers do not depend on the scaling
    // of the window.
    EXPECT_EQ(DesignRect(p->Rectangle_Role(1)).width(), 151) << "the press effect";
    p->Rectangle_Role0MouseUp(1);
    p->Rectangle_Role0Click(1);
    EXPECT_EQ(DesignRect(p->Rectangle_Role(1)).width(), 156);
    EXPECT_EQ(p->Text_SelectSentenceCount()->text(), QStringLiteral("该角色共 2 句话"));
    EXPECT_TRUE(p->Text_selectedRoleName(1)->styleSheet().contains("FF8000", Qt::CaseInsensitive));
    SaveShot(page.Frame.get(), QStringLiteral("study-role-select"));

    // 开 始: Amy's line, then Tom's turn with the notice.
    page.Kit.Grade->Results = {Result(80), Result(92)};
    // The two results are used up by Tom's two turns, 80 and then 92, and have to be in place
    // before the dialogue starts.
    p->CornerButton_Confirm()->click();
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && p->Rectangle_NoticeBackground()->isVisibleTo(p); }));
    EXPECT_FALSE(p->Rectangle_SelectRoleBack()->isVisibleTo(p));
    // All four bubbles exist from the start, but each is shown only when its line is reached.
    // Index 1 is still hidden here because the learner has not spoken yet. The chosen role's lines
    // are reversed, which places them on the other side.
    ASSERT_EQ(p->SentenceObject().size(), 4);
    EXPECT_TRUE(p->SentenceObject()[0]->isVisibleTo(p));
    EXPECT_FALSE(p->SentenceObject()[1]->isVisibleTo(p));
    EXPECT_EQ(p->SentenceObject()[0]->objectName(), QStringLiteral("SentenceObject0"));
    EXPECT_FALSE(p->SentenceObject()[0]->isReverse());
    EXPECT_TRUE(p->SentenceObject()[1]->isReverse());
    EXPECT_EQ(DesignRect(p->SentenceObject()[1]->Rectangle_Background()).x(), 222) << "the learner's side";
    EXPECT_FALSE(GetFillBitmap(p->SentenceObject()[0]->Rectangle_Dialog()).isNull());
    EXPECT_FALSE(GetFillBitmap(p->Rectangle_Start()).isNull()) << "the microphone, before any recording";

    // Tom records; Mr Green speaks; Tom's turn again. Its "文" unfolds the text and back.
    page.Frame->Core().Actions().Request(saPlayRecord);
    // The notice was already visible for Tom's first turn, so it proves nothing by itself. Mr
    // Green's bubble being visible is what shows that the dialogue moved past the first recording
    // and on to the second turn.
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && p->SentenceObject()[2]->isVisibleTo(p) &&
                                       p->Rectangle_NoticeBackground()->isVisibleTo(p); }));
    TPlaySentenceFrame* green = p->SentenceObject()[2];
    // The folded height is measured rather than written as a number, so the last check can prove
    // that unfolding and folding return to exactly the same size. In between, the frame's own
    // height has to follow BubbleHeight, or the text would be cut off.
    const int folded = green->BubbleHeight();
    green->Text_DisplayClick();
    EXPECT_TRUE(green->Rectangle_Content()->isVisibleTo(green));
    EXPECT_GT(green->BubbleHeight(), folded);
    EXPECT_EQ(DesignRect(green).height(), green->BubbleHeight());
    p->SentenceObject()[1]->Text_DisplayClick();
    EXPECT_TRUE(p->SentenceObject()[1]->Label_Const()->isVisibleTo(p->SentenceObject()[1])) << "You can say :";
    SaveShot(page.Frame.get(), QStringLiteral("study-role-dialogue"));
    green->Text_DisplayClick();
    EXPECT_EQ(green->BubbleHeight(), folded) << "folded again (the role name reaches below the bubble picture)";

    // The last line and the result: (80 + 92) / 2 = 86.
    page.Frame->Core().Actions().Request(saPlayRecord);
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && p->Rectangle_PlayResultPicture()->isVisibleTo(p); }));
    // The average runs over the learner's two recordings only. Dividing by all four lines of the
    // dialogue would give 43.
    EXPECT_DOUBLE_EQ(page.Frame->State().PersonTotalScore, 86);
    EXPECT_FALSE(GetFillBitmap(p->Rectangle_PlayResultPicture()).isNull());
    EXPECT_FALSE(p->Rectangle_UserPhoto()->isVisibleTo(p));
    SaveShot(page.Frame.get(), QStringLiteral("study-role-result"));

    // 重置角色: the tiles again; the mode switch frees the page and its handlers.
    p->Rectangle_ReselectRole()->click();
    EXPECT_TRUE(p->Rectangle_SelectRoleBack()->isVisibleTo(p));
    // The page has its handler registered with the sound object, which outlives the page.
    // FreeModePages must clear it, or a sound that stops later would call into a page that no
    // longer exists.
    EXPECT_TRUE(page.Kit.Sound->GetSndStopProc() != nullptr);
    page.Frame->FreeModePages();
    EXPECT_TRUE(page.Kit.Sound->GetSndStopProc() == nullptr);
    EXPECT_TRUE(page.Kit.Sent->Texts.isEmpty()) << "role play sends nothing";
}

// Builds one page of the answer 1062 to request 1061. First is the number of rows on the earlier
// pages, so ScoreReply(25, 5, 20) names Lessons 21 to 25. The rows carry no order number; the
// report works that out from the page it shows.
QJsonObject ScoreReply(qint64 Total, int Rows, int First = 0)
{
    QJsonArray items;
    const int kinds[] = {5, 7, 3, 6, 8, 4};
    // Scores climb by 2.3 and the day falls by one a row: row 0 is 70 on 2024-03-14, row 9 is 90.7
    // on 2024-03-05. Rows must stay at 14 or fewer for the dates to be valid.
    for (int i = 0; i < Rows; ++i)
        items.append(QJsonObject{{"bookName", "Vocendo 英语 八年级上册 (a rather long book name)"},
                                 {"unitName", "Unit 1 People"},
                                 {"lessonName", QStringLiteral("Lesson %1 Where They Live").arg(First + i + 1)},
                                 {"score", 70 + i * 2.3},
                                 {"lastTime", QStringLiteral("2024-03-%1 16:10:00").arg(14 - i, 2, 10, QLatin1Char('0'))},
                                 {"pointCaseType", kinds[i % 6]}});
    return {{"apiCode", 1062}, {"errorCode", 0}, {"total", Total}, {"items", items}};
}

QString Text(const QJsonObject& Object)
{
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

// Follows one report through its life with replies handed to GetMsg by the test. Since nothing
// answers by itself, the test decides how many requests are open when a reply arrives, which is
// what the late reply and the return cases need.
TEST(StudyScoreReportPage, QueryPagesLateRepliesErrorsAndReturn)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame(false);
    frame->resize(1024, 626);
    frame->show();
    frame->Label_StudyHomeQueryScoreClick();
    TStudyScoreQueryFrame* report = frame->StudyQueryFrame();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->DateEdit_Start()->date(), TClock::Today());
    EXPECT_TRUE(report->RadioButton_AllScore()->isChecked());
    EXPECT_EQ(kit.Sent->Count(1061), 0) << "nothing asked before the query button";

    // The date coupling.
    report->DateEdit_End()->setDate(QDate(2024, 3, 14));
    // The start is still today's date, which lies after 14 March 2024, so setting the end pulls
    // the start back with it. An end that is already later than the new start, as in the next
    // step, is left alone.
    EXPECT_EQ(report->DateEdit_Start()->date(), QDate(2024, 3, 14)) << "an end before the start moves the start";
    report->DateEdit_Start()->setDate(QDate(2024, 2, 20));
    EXPECT_EQ(report->DateEdit_End()->date(), QDate(2024, 3, 14));
    report->RadioButton_MaxScore()->setChecked(true);

    report->CornerButton_Query()->click();
    ASSERT_EQ(kit.Sent->Count(1061), 1);
    const QJsonObject asked = kit.Sent->Json(1061).last();
    // The two dates are widened to whole days, from the first second of the start day to the last
    // second of the end day, so results of 14 March itself are included.
    EXPECT_EQ(asked.value("startTime").toString(), QStringLiteral("2024-02-20 00:00:00"));
    EXPECT_EQ(asked.value("endTime").toString(), QStringLiteral("2024-03-14 23:59:59"));
    EXPECT_EQ(asked.value("isMax").toInt(), 1);
    EXPECT_EQ(asked.value("pageNum").toInt(), 1);
    EXPECT_EQ(asked.value("studentId").toInteger(), TStudyKit::Uid);
    frame->GetMsg(Text(ScoreReply(25, 10)));
    ASSERT_EQ(report->Lines().size(), 10);
    // 25 rows at ten a page make pages of 10, 10 and 5, hence 3.
    EXPECT_EQ(report->Label_TotalPage()->text(), QStringLiteral("/3"));
    EXPECT_EQ(report->Lines()[0]->Label_Order->text(), QStringLiteral("1"));
    EXPECT_EQ(report->Lines()[0]->Label_LessonName->text(), QStringLiteral("Unit 1 People Lesson 1 Where They Live"));
    // Row 1 scores 72.3. Doubled that is 144.6, rounded 145, and halved again 72.5.
    EXPECT_EQ(report->Lines()[1]->Label_Score->text(), QStringLiteral("72.5")) << "72.3 to halves";
    EXPECT_EQ(report->Lines()[1]->Label1_StudyType->text(), QStringLiteral("复诵"));
    SaveShot(frame.get(), QStringLiteral("study-score-report"));

    // Next twice to page 3, a fourth does not exist.
    report->Button_NextPage()->click();
    // Neither click waits for an answer, so requests for pages 2 and 3 are both open after this: 1
    // + 2 = 3 sent.
    report->Button_NextPage()->click();
    EXPECT_EQ(kit.Sent->Count(1061), 3);
    EXPECT_EQ(report->Label_CurrentPage()->text(), QStringLiteral("3"));
    // The answer to page 2 comes late, after page 3 was asked for: dropped.
    frame->GetMsg(Text(ScoreReply(25, 10, 10)));
    // The reply holds no page number, so the report has to know that the first of two open answers
    // belongs to page 2. The rows of page 1 stay until the answer to page 3 arrives; that one
    // starts at (3 - 1) * 10 + 1 = 21.
    EXPECT_EQ(report->Lines()[0]->Label_Order->text(), QStringLiteral("1"));
    frame->GetMsg(Text(ScoreReply(25, 5, 20)));
    ASSERT_EQ(report->Lines().size(), 5);
    EXPECT_EQ(report->Lines()[0]->Label_Order->text(), QStringLiteral("21"));
    EXPECT_EQ(report->Lines()[4]->Label_Order->text(), QStringLiteral("25"));
    report->Button_NextPage()->click();
    EXPECT_EQ(kit.Sent->Count(1061), 3) << "no page after the last";
    EXPECT_EQ(kit.Sent->Json(1061).last().value("startTime").toString(), QStringLiteral("2024-02-20 00:00:00"))
        << "the pages cover the same days";

    // An error keeps the rows and shows its text.
    report->Button_PreviousPage()->click();
    // The request for page 2 is the one that fails, so the five rows still shown are those of page
    // 3.
    frame->GetMsg(Text({{"apiCode", 1062}, {"errorCode", 400}, {"errorText", "时间格式应为 yyyy-MM-dd HH:mm:ss"}}));
    EXPECT_EQ(kit.Msg->Shown.last(), QStringLiteral("1062 Error;时间格式应为 yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(report->Lines().size(), 5);

    // Return: the page goes; a reply after it is dropped; a new report starts empty.
    report->CornerButton_Query()->click();
    // The query's answer is still open when the report closes. GetMsg then has to cope with no
    // report at all, and the rows must not turn up in the next one.
    report->Button_Return()->click();
    EXPECT_EQ(frame->StudyQueryFrame(), nullptr);
    frame->GetMsg(Text(ScoreReply(25, 10)));
    frame->Label_StudyHomeQueryScoreClick();
    frame->Label_StudyHomeQueryScoreClick();
    EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("StudyScoreQueryFrame")).size(), 1) << "opening twice keeps one report";
    EXPECT_TRUE(frame->StudyQueryFrame()->Lines().isEmpty());
}

} // namespace
