#pragma once
// The scoring panel over the teacher page's detail area, in four areas, each with a
// header button and a highlight: "选择题目" (the tree PaperTreeView), "题目内容" (the
// read-only memo Content with the part picture QPic and the question picture QSPic over
// its top, the item box QScrollBox, and the question audio toggle QPlay), "考生答案音频"
// (the answer audio toggle APlay, the memo AnswerText, "本题分数：" with OriginScore,
// "老师评分：" with the mark box Scoring, the hint "（评分可细化至0.5）" and "确定"
// ConfirmScore) and "参考答案" (the memo Answer1); and the back button Back. The pointer
// coming into an area lights its header and puts out the others'.
//
// Scoring takes decimals with at most one digit after the point and nothing below 0. A
// change of its text raises the typed event; a key released in it raises it too, except
// ".", which appends "5" and puts the caret at the end (so "3." becomes "3.5"). The
// toggles flip on a press (red glow while pressed): pressed raises the play event,
// released the stop event. Scoring, QPlay and APlay start hidden, "确定" disabled.

#include <QWidget>

#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TRectangle;

class TScoringPanelFrame : public QWidget
{
    Q_OBJECT
public:
    using TPanelEvent = std::function<void(QObject* Sender)>;
    static QSize DesignSize() { return {845, 626}; }

    explicit TScoringPanelFrame(QWidget* Parent);

    // The events, in the order the opener sets them.
    void SetCloseClick(TPanelEvent E) { FClose = std::move(E); }
    void SetQuestionPlayClick(TPanelEvent E) { FQuestionPlay = std::move(E); }
    void SetQuestionPlayStop(TPanelEvent E) { FQuestionStop = std::move(E); }
    void SetAnswerPlayClick(TPanelEvent E) { FAnswerPlay = std::move(E); }
    void SetAnswerPlayStop(TPanelEvent E) { FAnswerStop = std::move(E); }
    // The mark typed; none detaches it.
    void SetTypeScore(TPanelEvent E) { FTypeScore = std::move(E); }
    void SetConfirmScoring(TPanelEvent E) { FConfirm = std::move(E); }
    void SetScrolled(TPanelEvent E) { FScrolled = std::move(E); }
    void SetTreeClick(TPanelEvent E) { FTreeClick = std::move(E); }
    // Whether the other toggle was shown while one of them plays.
    void SetPlayButton(bool Shown) { FPlayButton = Shown; }
    bool PlayButton() const { return FPlayButton; }
    void SetButtonStr(const QString& Family);
    void SetButtonSize(int Size);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetPlayPictures(const QPixmap& Rest, const QPixmap& Playing);

    // A toggle put back to rest by code (the end of a playback): no event is raised.
    void ReleaseToggle(QPushButton* Toggle);
    // The area the pointer is in (0 to 3), lit.
    void LightArea(int Area);
    int LitArea() const { return FLitArea; }

    QPushButton* Back;
    QPushButton* TreeHeader;     // "选择题目"
    QPushButton* ContentHeader;  // "题目内容"
    QPushButton* AnswerHeader;   // "考生答案音频"
    QPushButton* ReferenceHeader; // "参考答案"
    QWidget* TreeArea;
    QWidget* ContentArea;
    QWidget* AnswerArea;
    QWidget* ReferenceArea;
    QTreeWidget* PaperTreeView;
    QPlainTextEdit* Content;
    TRectangle* QPic;
    TRectangle* QSPic;
    QScrollArea* QScrollBox;
    QWidget* QScrollContent;
    QPushButton* QPlay;
    QLabel* QPlayLabel;
    QPushButton* APlay;
    QLabel* APlayLabel;
    QPlainTextEdit* AnswerText;
    QLabel* OriginScoreLabel; // "本题分数："
    QLabel* OriginScore;
    QLabel* ScoringLabel;     // "老师评分："
    QLineEdit* Scoring;
    QLabel* ScoringHint;      // "（评分可细化至0.5）"
    QPushButton* ConfirmScore;
    QPlainTextEdit* Answer1;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPushButton* MakeToggle(const QString& Name, const QRect& Rect, QGraphicsDropShadowEffect** Glow);
    void Toggle(QPushButton* Button);
    void Typed();

    QGraphicsDropShadowEffect* QPlayColor;
    QGraphicsDropShadowEffect* APlayColor;
    QPixmap FRest, FPlaying;
    bool FPlayButton = false;
    int FLitArea = -1;
    TPanelEvent FClose, FQuestionPlay, FQuestionStop, FAnswerPlay, FAnswerStop, FTypeScore, FConfirm, FScrolled,
        FTreeClick;
};
