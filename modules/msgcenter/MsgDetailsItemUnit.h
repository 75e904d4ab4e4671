#pragma once
// One class message of the message centre: a white card with a faint shadow, the
// message's time and text in a label that grows with its text inside a small scroll box
// of its own (a long message scrolls inside its card), and an orange outline while the
// pointer is over the text. The text is shown as plain text, never as markup. Main
// thread only.

#include <QWidget>

class QLabel;
class QScrollArea;

class TMsgDetailsItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TileWidth = 430;
    static constexpr int TileHeight = 176;

    explicit TMsgDetailsItemFrame(QWidget* Parent);

    // Keeps the text and shows it.
    void SetMsgContent(const QString& Text);
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);

    QString MsgContent() const { return FMsgContent; }
    // What the label shows (line breaks as the label takes them).
    QString ShownText() const;
    int FontSize() const { return FFontSize; }
    bool Outlined() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void ApplyFont();
    void ResetHeight();

    QScrollArea* MsgScroll;
    QWidget* FContent;
    QLabel* MsgLabel;
    QWidget* ColorRect;
    QString FMsgContent;
    QString FFontStr;
    int FFontSize = 13;
};
