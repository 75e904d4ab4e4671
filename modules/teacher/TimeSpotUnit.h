#pragma once
// A date spot of a timeline (the exam check page's and the homework check page's): a dot
// on the axis and the day as year "年" month "月" day "日". A timeline has a spot a day
// for hundreds of days, so the spot paints its dot and text itself (one widget, no
// style sheet).

#include <QPixmap>
#include <QWidget>

class TTimeSpotFrame : public QWidget
{
    Q_OBJECT
    // Readable through QObject::property by code that cannot name this class.
    Q_PROPERTY(QString Text READ Text)
public:
    static QSize DesignSize() { return {240, 24}; }
    explicit TTimeSpotFrame(QWidget* Parent);

    void SetText(const QString& Text);
    QString Text() const { return FText; }
    void SetDotPicture(const QPixmap& Picture);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    int FontSize() const { return FFontSize; }

    // Design rectangles of the painted parts (inside the 240 x 24 spot); the dot's
    // middle sits on the axis (x 10 of the timeline).
    static QRect DotRect() { return {2, 4, 16, 16}; }
    static QRect TextRect() { return {26, 0, 214, 24}; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FText;
    QString FFamily;
    int FFontSize = 14;
    QPixmap FDot;
};
