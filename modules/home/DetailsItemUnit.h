#pragma once
// An entry of the home page's details panel (410 x 165): the assignment's whole text in
// a scroll box, its state ("已完成"/"未完成" or the word counter), the red badge, and a
// kind caption (an exam's kind, or an expired entry's "课程作业" ...). Under the pointer
// a frame line shows round it; a release calls the page. Main thread only.

#include "HomeTexts.h"

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class TDetailsItemFrame;

using TDetailsItemEvent = std::function<void(TDetailsItemFrame* Entry)>;

class TDetailsItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int EntryWidth = 410;
    static constexpr int EntryHeight = 165;

    explicit TDetailsItemFrame(QWidget* Parent);

    void SetFontStr(const QString& Family);
    // Text, state, counter and caption at Size, the badge 1 smaller.
    void SetFontSize(int Size);
    void SetJsonContent(const QString& Value) { FJsonContent = Value; }
    void SetText(const QString& Value);
    // Shows the badge with the text; hides it for none.
    void SetWarnStr(const QString& Value);
    void SetOldType(const QString& Value);
    void SetHomeworkType(THomeworkType Value) { FHomeworkType = Value; }
    void SetFinished(bool Value);
    void SetFinishWord(int Value);
    void SetTotalWord(int Value);
    void SetMouseUp(TDetailsItemEvent Event) { FMouseUp = std::move(Event); }

    QString JsonContent() const { return FJsonContent; }
    QString Text() const;
    THomeworkType HomeworkType() const { return FHomeworkType; }
    QString OldType() const { return FOldType; }
    bool Finished() const { return FFinished; }
    bool LineShown() const;

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void DetailsItemScrollMouseDown();
    void DetailsItemScrollMouseEnter();
    void DetailsItemScrollMouseLeave();
    void DetailsItemScrollMouseUp();
    void ShowLine(QRgb Colour);
    void ApplyFont();

    QWidget* DetailsItemBackground;
    QScrollArea* DetailsItemScroll;
    QLabel* ContentDetailsLabel;
    QLabel* FinishLabel;
    QWidget* WarnRect;
    QLabel* WarnLabel;
    QWidget* WordLayout;
    QLabel* SlashLabel;
    QLabel* WordLeftLabel;
    QLabel* WordRightLabel;
    QLabel* OldLabel;
    QWidget* LineRect;

    QString FFontStr;
    int FFontSize = 12;
    bool FFinished = false;
    QString FWarnStr;
    int FFinishWord = 0;
    int FTotalWord = 0;
    QString FOldType;
    TDetailsItemEvent FMouseUp;
    THomeworkType FHomeworkType = htLesson;
    QString FJsonContent;
    bool FPressed = false;
};
