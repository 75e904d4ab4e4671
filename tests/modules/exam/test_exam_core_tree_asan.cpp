// Built with AddressSanitizer (with the core's own sources): the paper tree and the score
// records that point into it, freed in either order, each tree read after the other is
// gone. A double free, a use after free or a leak of either tree fails the program.

#include "ExamDataTypeUnit.h"
#include "ExamPaperDecoder.h"

#include "AppPath.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const Paper = R"({"items":[{"paperFile":"p.7z","content":[
 {"partType":0,"title":"G","content":[{"partType":1,"guid":"r","text":"Hi."},
   {"partType":2,"guid":"c","questions":[{"oid":1,"orderId":"1","answers":[{"content":"a","isRight":"True","orderId":"A"}]}]}]},
 {"partType":4,"guid":"t","rightAnswer":"I|We^^^like^^^"},
 {"partType":5,"guid":"p5","questions":[{"oid":1,"answers":[{"content":"x"}]}],"rightAnswer":"a^^^"},
 {"partType":10001,"guid":"l","subparts":[{"questions":[{"answers":[{"serialNo":"A","isRight":"TRUE"}]}]}]},
 {"partType":10002,"guid":"m","origiitem":[{"oid":"1"},{"oid":"2"}],"rightAnswer":[{"start":"1","end":"2"}]},
 {"partType":10004,"guid":"f","isMulti":1,"rightAnswer":[{"oid":"2","orderId":"B"},{"oid":"1","orderId":"A"}]},
 {"partType":20001,"guid":"q","questions":[{"oid":1,"answers":[{"content":"y","isRight":"true"}]}]}]}]})";

// A score record of every kind, pointing into the paper where the records do.
std::unique_ptr<TeduExamScore> ScoreOf(TeduExamPaper& Paper)
{
    auto score = std::make_unique<TeduExamScore>();
    TeduExamPart1s* group = Paper.GetExamPart1s()[0];
    score->GetExamScore_Part1s().Add()->Setguid(QStringLiteral("r"));
    TeduExamScore_Part2* p2 = score->GetExamScore_Part2s().Add();
    p2->GetExamScore_Questions().Add()->SeteduQuestion(group->GeteduExamPart2()[0]->GeteduQuestions()[0]);
    score->GetExamScore_Part3s().Add()->GetExamScore_Questions().Add();
    score->GetExamScore_Part4s().Add()->SeteduExamPart4(Paper.GetExamPart1s()[1]->GeteduExamPart4()[0]);
    TeduExamScore_Part5* p5 = score->GetExamScore_Part5s().Add();
    p5->SeteduExamPart5(Paper.GetExamPart1s()[2]->GeteduExamPart5()[0]);
    p5->GetExamScore_Questions().Add()->SeteduQuestion(Paper.GetExamPart1s()[2]->GeteduExamPart5()[0]->GeteduQuestions()[0]);
    score->GetExamScore_Part6s().Add();
    score->GetExamScoreListen_Select().Add()->Setguid(QStringLiteral("l"));
    score->GetExamNoAnswerScoreListen_Select().Add();
    score->GetExamScore_ConnectionLines().append(QJsonObject{{"guid", "m"}});
    score->GetExamScore_Sorts().append(QJsonObject{{"guid", "s"}});
    score->GetExamScore_FillBlanks().append(QJsonObject{{"guid", "f"}});
    score->GetExamScore_ReadUnderstand().append(QJsonObject{{"guid", "q"}});
    return score;
}

class TreeTest : public ::testing::Test
{
protected:
    void SetUp() override { TAppPath::SetProgramFolder(Dir.path()); }
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(TreeTest, PaperFreedFirstLeavesTheScoreRecordWhole)
{
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(QString::fromUtf8(Paper));
    ASSERT_NE(decoded.Paper, nullptr) << decoded.Error.toStdString();
    std::unique_ptr<TeduExamScore> score = ScoreOf(*decoded.Paper);
    decoded.Paper.reset();
    // the score record is still readable (its references are not followed)
    EXPECT_EQ(score->GetExamScore_Part2s()[0]->GetExamScore_Questions().Count(), 1);
    EXPECT_EQ(score->GetExamScore_Part1s()[0]->Getguid(), QStringLiteral("r"));
    EXPECT_EQ(score->GetExamScore_ConnectionLines().size(), 1);
    score.reset();
}

TEST_F(TreeTest, ScoreFreedFirstLeavesThePaperWhole)
{
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(QString::fromUtf8(Paper));
    ASSERT_NE(decoded.Paper, nullptr) << decoded.Error.toStdString();
    std::unique_ptr<TeduExamScore> score = ScoreOf(*decoded.Paper);
    score.reset();
    // every part the score record pointed at is still there
    const TeduExamPaper& paper = *decoded.Paper;
    EXPECT_EQ(paper.GetExamPart1s()[0]->GeteduExamPart2()[0]->GeteduQuestions()[0]->GetorderId(), QStringLiteral("1"));
    EXPECT_EQ(paper.GetExamPart1s()[1]->GeteduExamPart4()[0]->GetkeyWord().Count(), 2);
    EXPECT_EQ(paper.GetExamPart1s()[2]->GeteduExamPart5()[0]->GeteduQuestions()[0]->GeteduAnswers().Count(), 1);
    EXPECT_EQ(paper.GetExamPart1s()[3]->GeteduExamListen()[0]->GetSubParts()[0]->GetQuestions()[0]->GetAnswers().Count(), 1);
    EXPECT_EQ(paper.GetExamPart1s()[5]->GeteduExamFillBlank()[0]->GetrightAnswer()[0]->GetendPoint(), QStringLiteral("A"));
    decoded.Paper.reset();
}
