#pragma once
// One item of a matching, ordering or fill-blank part in the scoring panel: its text
// and, when it has one, its picture.

#include <QWidget>

class QIODevice;
class QLabel;
class TRectangle;

class TScoringLinePicFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {200, 40}; }
    explicit TScoringLinePicFrame(QWidget* Parent);

    void SetStr(const QString& Text);
    // A picture from a file or a stream; setting one shows the picture.
    void SetPicFile(const QString& File);
    void SetPicStream(QIODevice* Stream);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    QLabel* Label;
    TRectangle* Picture;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Place();
};
