#pragma once
// One card of a timeline (an exam on the exam check page, a homework on the homework
// check page): its kind in a tag at the top, its text in a scrollable area, the caption
// "点击查看完成情况" at the bottom and, for a running exam, a small "X" at the top right that
// stops it (hint "终止考试"; the homework timeline hides it). The pointer coming over the
// card, its text or its panel raises the enter event; a release on the text or the panel
// raises the click event. The text scrolls with the wheel when it is longer than its
// area (a bar at the right shows where). The card paints its own panel and takes no
// style sheet, so a timeline of hundreds of cards is made quickly.

#include "BaseHint.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class THomeworkLabelFrame : public QWidget
{
    Q_OBJECT
public:
    using TLabelEvent = std::function<void(THomeworkLabelFrame*)>;
    static QSize DesignSize() { return {380, 180}; }

    explicit THomeworkLabelFrame(QWidget* Parent);

    // The text shown (a timeline numbers it: "2. " + the content).
    void SetContent(const QString& Content);
    QString Content() const { return FContent; }
    // The kind shown in the tag ("正式考试", "模拟考试", "课程作业", ...).
    void SetHomeworksType(const QString& Type);
    QString HomeworksType() const { return FHomeworksType; }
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
    void SetStopPictures(const QPixmap& Rest, const QPixmap& Hot);
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    // The text's size; the tag's is one larger, the caption's one smaller.
    void SetFontSize(int Size);
    void SetLabelClick(TLabelEvent Event) { FLabelClick = std::move(Event); }
    void SetLabelEnter(TLabelEvent Event) { FLabelEnter = std::move(Event); }
    void SetStopClick(TLabelEvent Event) { FStopClick = std::move(Event); }

    QWidget* Panel;
    QLabel* OldLabel;
    QWidget* ContentRect; // clips the text, which moves up and down in it
    QLabel* ContentDetailsLabel;
    QLabel* CheckResult;
    QPushButton* StopExam;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void PlaceContent();
    int FScroll = 0; // how far the text is scrolled up (pixels)
    QString FContent, FHomeworksType, FStartTime, FEndTime, FDesc;
    qint64 FID = 0;
    int FIsOral = 0;
    bool FSelected = false;
    bool FEdgeColored = false;
    ICustomHintPtr FMyHint;
    TLabelEvent FLabelClick, FLabelEnter, FStopClick;
};
