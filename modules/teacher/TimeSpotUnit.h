#pragma once
// A date spot of a timeline (the exam check page's and the homework check page's): a dot
// on the axis and the day as year "年" month "月" day "日".

#include <QWidget>

class QLabel;
class TRectangle;

class TTimeSpotFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {240, 24}; }
    explicit TTimeSpotFrame(QWidget* Parent);

    void SetText(const QString& Text);
    QString Text() const;
    void SetDotPicture(const QPixmap& Picture);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    TRectangle* Dot;
    QLabel* TimeLabel;
};
