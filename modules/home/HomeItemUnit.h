#pragma once
// A homework card of the home page's columns (196 wide, 40 high or as tall as its
// title): the numbered title, the date range, the red badge ("快过期"), and the state:
// "已完成"/"未完成", or for word homework the counter done/total. Its text turns orange
// under the pointer and darker while pressed; the page hears of enter, release and
// leave. Main thread only.

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class THomeItemFrame;

using THomeItemEvent = std::function<void(THomeItemFrame* Card)>;

class THomeItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CardWidth = 196;
    static constexpr int MinHeight = 40;

    explicit THomeItemFrame(QWidget* Parent);

    void SetFontStr(const QString& Family);
    // The title at Size, the date and the badge 3 smaller.
    void SetFontSize(int Size);
    void SetJsonContent(const QString& Value) { FJsonContent = Value; }
    void SetWarnStr(const QString& Value);
    void SetShowWarn(bool Value);
    // The title; the card grows with it.
    void SetDescription(const QString& Value);
    void SetDateRange(const QString& Value);
    // The hint shown while the pointer is over the card.
    void SetDetails(const QString& Value) { FDetails = Value; }
    void SetFinished(bool Value);
    void SetFinishWord(int Value);
    void SetTotalWord(int Value);
    void SetMouseEnter(THomeItemEvent Event) { FMouseEnter = std::move(Event); }
    void SetMouseUp(THomeItemEvent Event) { FMouseUp = std::move(Event); }
    void SetMouseLeave(THomeItemEvent Event) { FMouseLeave = std::move(Event); }

    QString JsonContent() const { return FJsonContent; }
    QString Description() const { return FDescription; }
    QString Details() const { return FDetails; }
    QString WarnStr() const { return FWarnStr; }
    bool Finished() const { return FFinished; }
    int FinishWord() const { return FFinishWord; }
    int TotalWord() const { return FTotalWord; }
    // The card's height at design size.
    int DesignHeight() const { return FHeight; }

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void FrameMouseDown();
    void FrameMouseEnter();
    void FrameMouseLeave();
    void FrameMouseUp();
    void HomeworkNoteLabelResize();
    void SetTextColor(QRgb Colour);
    void ApplyFont();
    void PlaceState();

    QLabel* HomeworkNoteLabel;
    QLabel* HomeworkTimeLabel;
    QWidget* WarnRect;
    QLabel* WarnLabel;
    QWidget* WordLayout;
    QLabel* SlashLabel;
    QLabel* WordLeftLabel;
    QLabel* WordRightLabel;
    QLabel* FinishLabel;

    QString FFontStr;
    int FFontSize = 12;
    bool FShowWarn = false;
    QString FDescription;
    QString FWarnStr;
    bool FFinished = false;
    int FFinishWord = 0;
    int FTotalWord = 0;
    QString FDetails;
    QString FJsonContent;
    QString FDateRange;
    THomeItemEvent FMouseEnter;
    THomeItemEvent FMouseUp;
    THomeItemEvent FMouseLeave;
    int FHeight = MinHeight;
    bool FPressed = false;
};

// Text colours of the homework items (ARGB).
namespace HomeColour {
inline constexpr QRgb Finished = 0xFF06C7F4;
inline constexpr QRgb Unfinished = 0xFFFC8630;
inline constexpr QRgb Hot = 0xFFFFA417;
inline constexpr QRgb Pressed = 0xFFFD6100;
inline constexpr QRgb Normal = 0xFF000000;
inline constexpr QRgb CounterRest = 0xFF999999;
} // namespace HomeColour
