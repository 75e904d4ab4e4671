#pragma once
// One answer option of the paper preview (TPicButtonFrame, 150 x 80 at design): its
// picture in a light frame with the option letter left of it, or, without a picture, the
// option's text across the middle. The preview clears its click callback.

#include <QWidget>

#include <functional>

class QLabel;
class TRectangle;
struct TReviewOption;

class TPicButtonFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {150, 80}; }
    explicit TPicButtonFrame(QWidget* Parent);

    void SetPicFile(const QString& File) { FPicFile = File; }
    QString PicFile() const { return FPicFile; }
    void SetPicClick(std::function<void(TPicButtonFrame*)> Click) { FPicClick = std::move(Click); }
    // The font family of the letter and the text.
    void SetButtonStr(const QString& Family);
    // The picture behind the option's picture (the skin's frame).
    void SetFramePicture(const QPixmap& Picture);
    // Places and fills the controls as the builder laid them out.
    void Apply(const TReviewOption& Option);

    TRectangle* PicFrame;
    TRectangle* MainPic;
    QLabel* PicLabel;
    QLabel* PicButton;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QString FPicFile;
    QString FButtonStr;
    std::function<void(TPicButtonFrame*)> FPicClick;
};
