#pragma once
// The score views of the result page, one per row of the page's plan (ExamScorePlan.h):
// TPartADisplayScoreFrame shows a read-aloud item as a table of its sentences with their
// scores; TPartBDisplayScoreChoiceFrame shows every other item as a table of question
// number, right answer, the student's answer and score. Both share one shell: the title
// and subtitle, the dark header strip with the column headings, "总分 ：" with the item's
// total above the strip's right end, the white card behind the table, and the table
// (ScrollBox_Part).
//
// Everything is placed at design size (948 wide) and scales with the page. A view is
// filled once: create it on the page's scroll content, set the total and titles, show
// the row (DisplayResult / DisplayRow), then ResetControlPosition, then read
// DesignHeight. Main thread only.

#include "ExamScorePlan.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

class TExamScoreView : public QWidget
{
public:
    static constexpr int ViewWidth = 948;
    static constexpr int TitleWidth = 850;
    static constexpr int VertDistance = 7;
    static constexpr int TableBackHeight = 32;
    static constexpr int FontPx = 14;
    static constexpr int TitleFontPx = 16;

    // Keep the text, show it on its label sized to it (TitleWidth wide).
    void SettitleContent(const QString& Text);
    void SetSubTitleContent(const QString& Text);
    QString titleContent() const { return FtitleContent; }
    QString SubTitleContent() const { return FSubTitleContent; }
    // Title, subtitle, header strip and table one under another; the view's height.
    void ResetControlPosition();
    int DesignHeight() const { return FHeight; }

    QWidget* Panel_Container;
    QWidget* Rectangle_BackShadowEffect;
    QLabel* Label_Title;
    QLabel* Label_SubTitle;
    QWidget* Rectangle_TableBack;
    QLabel* Label1;
    QLabel* Label_TotalScore;
    QWidget* ScrollBox_Part;

protected:
    TExamScoreView(QWidget* Parent, const QString& Name);
    // A heading of the header strip: white, centred, 120 wide.
    QLabel* Heading(const QString& Name, const QString& Text, int X);
    // A table label on ScrollBox_Part at (X, Y), Width wide, its height the text's height
    // wrapped at that width (at least one line).
    QLabel* Cell(const QString& Name, const QString& Text, int X, int Y, int Width, Qt::Alignment Align);
    // The design height a text needs wrapped at Width.
    static int TextHeight(const QString& Text, int Width, int Px = FontPx);
    // The label's height at design size (set by Cell and SetHeight).
    static void SetHeight(QLabel* Label, int Height);
    void SetTableHeight(int Height) { FTableHeight = Height; }

private:
    void SetTitleLabel(QLabel* Label, const QString& Text, int FontPx);

    QString FtitleContent;
    QString FSubTitleContent;
    int FTableHeight = 0;
    int FHeight = 0;
};

// A read-aloud item: its sentences and their scores.
class TPartADisplayScoreFrame : public TExamScoreView
{
public:
    static constexpr int LeftPosition = 10;
    static constexpr int SentenceWidth = 770;

    explicit TPartADisplayScoreFrame(QWidget* Parent);
    // The sentence table of the row.
    void DisplayResult(const TScoreRow& Row);

    QLabel* Label_SentenceContentTitle;
    QLabel* Label_ScoreTitle;
    QList<QLabel*> SentenceContent;
    QList<QLabel*> SentenceScore;
};

// Any other item: its questions.
class TPartBDisplayScoreChoiceFrame : public TExamScoreView
{
public:
    explicit TPartBDisplayScoreChoiceFrame(QWidget* Parent);
    // The question table of the row (the headings as its kind wants them).
    void DisplayRow(const TScoreRow& Row);
    // Three labels on Parent: " → " at X, Left before it and Right after it, each 30
    // wide and Height high at Y.
    void ContentSplitDisplay(QWidget* Parent, const QString& Left, const QString& Right, int X, int Y, int Height);

    QLabel* Label_OrdIdTitle;
    QLabel* Label_RightAnswerTitle;
    QLabel* Label_MyAnswerTitle;
    QLabel* Label_ScoreTitle;
    QLabel* Label_ReferTitle;
    QLabel* Label_ReferContent;
    QList<QLabel*> OrderId;
    QList<QLabel*> RightAnswer;
    QList<QLabel*> MyAnswer;
    QList<QLabel*> Score;
};
