#pragma once
// One card of a timeline (an exam on the exam check page, a homework on the homework
// check page): its kind in a tag at the top, its text in a scrollable area, the caption
// "点击查看完成情况" at the bottom and, for a running exam, a small "X" at the top right that
// stops it (hint "终止考试"; the homework timeline never shows it). The pointer coming
// over the card raises the enter event; a release of the left button on the card (not on
// the "X") raises the click event. The text scrolls with the wheel when it is longer than
// its area (a bar at the right shows where).
//
// A timeline holds hundreds of cards, so a card is one widget that paints its tag, text
// and caption itself, takes no style sheet, and lays its text out only when it is
// painted or scrolled; the "X" is a painted part too (it lights up under the pointer),
// since most cards of a school's timeline are running exams.

#include "BaseHint.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class THomeworkLabelFrame : public QWidget
{
    Q_OBJECT
    // Readable through QObject::property by code that cannot name this class (the module
    // library is loaded at run time).
    Q_PROPERTY(QString HomeworksType READ HomeworksType)
    Q_PROPERTY(QString Content READ Content)
    Q_PROPERTY(QString ShownText READ ShownText)
    Q_PROPERTY(bool StopShown READ StopShown)
    Q_PROPERTY(QRect StopArea READ StopArea)
public:
    using TLabelEvent = std::function<void(THomeworkLabelFrame*)>;
    static QSize DesignSize() { return {380, 180}; }

    explicit THomeworkLabelFrame(QWidget* Parent);

    // The text shown (a timeline numbers it: "2. " + the content).
    void SetContent(const QString& Content);
    QString Content() const { return FContent; }
    // The text as it is shown: CR LF as plain line breaks.
    QString ShownText() const { return FShown; }
    // The kind shown in the tag ("正式考试", "模拟考试", "课程作业", ...).
    void SetHomeworksType(const QString& Type);
    QString HomeworksType() const { return FHomeworksType; }
    // The caption at the bottom.
    QString CaptionText() const;
    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    void SetIsOral(int IsOral) { FIsOral = IsOral; }
    int IsOral() const { return FIsOral; }
    void SetDesc(const QString& Desc) { FDesc = Desc; }
    QString Desc() const { return FDesc; }
    void SetStartTime(const QString& Time) { FStartTime = Time; }
    QString StartTime() const { return FStartTime; }
    void SetEndTime(const QString& Time) { FEndTime = Time; }
    QString EndTime() const { return FEndTime; }
    void SetSelected(bool Selected);
    bool Selected() const { return FSelected; }
    // The highlight frame (the card the pointer last came over).
    void SetEdgeColored(bool Colored);
    bool EdgeColored() const { return FEdgeColored; }
    void SetStopShown(bool Shown);
    bool StopShown() const { return FStopShown; }
    // Where the "X" is, in the card's pixels (empty while it is not shown), and whether
    // the pointer is over it.
    QRect StopArea() const;
    bool StopHot() const { return FStopHot; }
    void SetStopPictures(const QPixmap& Rest, const QPixmap& Hot);
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    // The text's size; the tag's is one larger, the caption's one smaller.
    void SetFontSize(int Size);
    int FontSize() const { return FFontSize; }
    // How far the text is scrolled up, in pixels.
    int TextScroll() const { return FScroll; }
    void SetLabelClick(TLabelEvent Event) { FLabelClick = std::move(Event); }
    void SetLabelEnter(TLabelEvent Event) { FLabelEnter = std::move(Event); }
    void SetStopClick(TLabelEvent Event) { FStopClick = std::move(Event); }

    // Design rectangles of the painted parts (inside the 380 x 180 card).
    static QRect TagRect() { return {12, 10, 84, 22}; }
    static QRect TextRect() { return {12, 38, 356, 112}; }
    static QRect CaptionRect() { return {12, 154, 356, 20}; }
    static QRect StopRect() { return {350, 8, 20, 20}; }

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QRect Scaled(const QRect& Design) const;
    QFont FontOf(int DesignPx) const;
    // The height of the whole text at the text area's width, laid out on first need
    // and kept until the text, its font or the card's size changes.
    int TextHeight() const;
    QList<int> LineTops() const; // each drawn line's top, then the text's end
    QRect ShownTextArea() const; // the text area cut to whole lines
    int MaxScroll() const;
    void ForgetLayout();
    void SetStopHot(bool Hot);

    int FScroll = 0;
    int FFontSize = 12;
    QString FFamily;
    QString FContent, FShown, FHomeworksType, FStartTime, FEndTime, FDesc;
    qint64 FID = 0;
    int FIsOral = 0;
    bool FSelected = false;
    bool FEdgeColored = false;
    bool FPressed = false;     // a left press on the card, not on the "X"
    bool FStopPressed = false; // a left press on the "X"
    bool FStopShown = false;
    bool FStopHot = false;
    mutable int FTextHeight = -1;
    mutable QList<int> FLineTops;
    QPixmap FStopRestPicture, FStopHotPicture;
    ICustomHintPtr FMyHint;
    TLabelEvent FLabelClick, FLabelEnter, FStopClick;
};
