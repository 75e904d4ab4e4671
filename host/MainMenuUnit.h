#pragma once
// One item of the main window's top menu: a picture and a label on a background that
// lights up under the pointer, darkens while pressed and carries an orange frame while
// its module is shown. 80 x 92 at design size; its tag is its index in the menu.

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QIODevice;
class QLabel;
class QPropertyAnimation;
class TRectangle;

class TMainMenuFrame : public QWidget
{
    Q_OBJECT
public:
    using TClickHandler = std::function<void(TMainMenuFrame*)>;

    explicit TMainMenuFrame(QWidget* Parent = nullptr);

    int Tag() const { return FTag; }
    void SetTag(int Tag) { FTag = Tag; }
    bool IsChecked() const { return FIsChecked; }
    QString ItemType() const { return FItemType; }

    void MarkChecked(bool Checked);
    // Marks the item checked when it is not.
    void ClickEffect();
    void ResetEffect();
    void LoadGlow() {}
    void LoadText() {}
    void LoadText2() {}
    // The picture, from a stream of PNG bytes.
    void LoadImg(QIODevice* Stream);
    void AssignItemType(const QString& Type) { FItemType = Type; }
    void AssignClickHandler(TClickHandler Handler) { FIconClick = std::move(Handler); }
    void SetText(const QString& Text);
    QLabel* TextLabel() const { return FTextLabel; }

    // Opacity of the whole item (the arrival fades it in).
    void SetOpacity(double Value);
    double Opacity() const;
    QPropertyAnimation* FadeAni() const { return FFadeAni; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void BackgroundMouseDown();
    void BackgroundMouseUp();

    int FTag = 0;
    bool FIsChecked = false;
    bool FHover = false;
    bool FPressed = false;
    QString FItemType;
    TClickHandler FIconClick;
    TRectangle* FImg = nullptr;
    QLabel* FTextLabel = nullptr;
    QGraphicsOpacityEffect* FOpacity = nullptr;
    QPropertyAnimation* FFadeAni = nullptr;
};
