#pragma once
// The vertical axis of a timeline behind its date spots; its height follows the last spot.

#include <QWidget>

class TRectangle;

class TTimeAxisFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TTimeAxisFrame(QWidget* Parent);
    void SetAxisPicture(const QPixmap& Picture);

    TRectangle* Axis;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};
