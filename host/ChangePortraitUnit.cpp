/*
 * Everything here works on one image, FCanvas, whose pixels match the picture area one to one, so
 * the square's geometry serves directly as the crop rectangle. LoadPicture draws the file into it,
 * and MoveSquareTo is the one place that positions the square, taking the clip and the four veils
 * along. The square passes its mouse events to the frame, where MSDown marks a running drag and
 * MSDownX/MSDownY hold the grabbed point. The saved file's path has to be set before the confirm
 * button is pressed, because ConfirmImageClick writes there and then calls the owner back.
 */
#include "ChangePortraitUnit.h"

#include "tools.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// The picture area draws the fitted picture.
class TPictureArea : public QWidget
{
public:
    // Keeps a pointer to the frame's own FCanvas, not a copy: LoadPicture assigns a new image to
    // the same member, and an update() is enough to show it.
    TPictureArea(const QImage* Canvas, QWidget* Parent)
        : QWidget(Parent)
        , FCanvas(Canvas)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xF2, 0xF2, 0xF2));
        // Before the first successful LoadPicture the canvas is null and just the grey ground
        // shows.
        if (!FCanvas->isNull())
            p.drawImage(0, 0, *FCanvas);
    }

private:
    const QImage* FCanvas;
};

QWidget* MakeVeil(QWidget* Parent, const char* Name)
{
    auto* veil = new QWidget(Parent);
    veil->setObjectName(QString::fromLatin1(Name));
    veil->setAttribute(Qt::WA_StyledBackground);
    // Without this a press on a veil would stop there instead of passing on to the picture area
    // beneath.
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    // White at 73 % opacity (xBBFFFFFF).
    veil->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 187);"));
    return veil;
}

} // namespace

// The square: forwards its mouse to the frame, in its own coordinates.
class TSelectSquare : public QWidget
{
public:
    TSelectSquare(TChangePortraitFrame* Frame, QWidget* Parent)
        : QWidget(Parent)
        , FFrame(Frame)
    {
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(0xFF, 0x6B, 0x00), 2, Qt::DashLine));
        // The pen is 2 wide and centred on its path, so the outline is drawn 1 unit inside the
        // edge; on the edge itself its outer half would be clipped.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() == Qt::LeftButton)
            FFrame->SelectRectMouseDown(Event->position().toPoint());
    }
    // Positions are relative to the square, which itself moves during the drag;
    // SelectRectMouseMove counts on that when it adds the offset to the square's position.
    void mouseMoveEvent(QMouseEvent* Event) override { FFrame->SelectRectMouseMove(Event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { FFrame->SelectRectMouseUp(); }
    void leaveEvent(QEvent*) override { FFrame->SelectRectMouseLeave(); }

private:
    TChangePortraitFrame* FFrame;
};

TChangePortraitFrame::TChangePortraitFrame(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("EditPortrait"));
    setFixedSize(256, 284);
    // A QWidget subclass paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#EditPortrait { background: white; border-radius: 8px; }"
        "QPushButton { border-radius: 4px; padding: 0; }"
        "#ConfirmImage { background: #FF6B00; color: white; border: none; }"
        "#ConfirmImage:hover { background: #FFA417; }"
        "#CancelSelect { background: white; color: #FF6B00; border: 1px solid #FF6B00; }"
        "#CancelSelect:hover { color: #FFA417; border-color: #FFA417; }"));
    auto* shade = new QGraphicsDropShadowEffect(this);
    shade->setBlurRadius(16);
    shade->setOffset(0, 0);
    shade->setColor(QColor(0, 0, 0, 140));
    setGraphicsEffect(shade);

    ShowedImage = new TPictureArea(&FCanvas, this);
    ShowedImage->setObjectName(QStringLiteral("ShowedImage"));
    ShowedImage->setGeometry(2, 2, PictureWidth, PictureHeight);

    // Siblings created later lie on top: the veils cover the picture, the clip lies above the
    // veils, and the square comes last so that it is drawn over the clip and receives the mouse.
    Rectangle1 = MakeVeil(ShowedImage, "Rectangle1");
    Rectangle2 = MakeVeil(ShowedImage, "Rectangle2");
    Rectangle3 = MakeVeil(ShowedImage, "Rectangle3");
    Rectangle4 = MakeVeil(ShowedImage, "Rectangle4");

    HideRect = new QLabel(ShowedImage);
    HideRect->setObjectName(QStringLiteral("HideRect"));
    HideRect->setAttribute(Qt::WA_TransparentForMouseEvents);

    SelectRect = new TSelectSquare(this, ShowedImage);
    SelectRect->setObjectName(QStringLiteral("SelectRect"));

    ConfirmImage = new QPushButton(QStringLiteral("确定选择"), this);
    ConfirmImage->setObjectName(QStringLiteral("ConfirmImage"));
    ConfirmImage->setGeometry(18, 248, 104, 30);
    ConfirmImage->setCursor(Qt::PointingHandCursor);
    CancelSelect = new QPushButton(QStringLiteral("取消"), this);
    CancelSelect->setObjectName(QStringLiteral("CancelSelect"));
    CancelSelect->setGeometry(134, 248, 104, 30);
    CancelSelect->setCursor(Qt::PointingHandCursor);
    connect(ConfirmImage, &QPushButton::clicked, this, &TChangePortraitFrame::ConfirmImageClick);
    connect(CancelSelect, &QPushButton::clicked, this, &TChangePortraitFrame::CancelSelectClick);

    MoveSquareTo(QPoint(SquareStartX, SquareStartY));
    ApplyButtonFont();
}

bool TChangePortraitFrame::LoadPicture(const QString& FileName)
{
    QImageReader reader(FileName);
    // Applies the orientation stored in the file, so that a photo taken with a turned camera is
    // shown and cropped upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // An unreadable file leaves the earlier canvas and the square's position untouched.
    if (picture.isNull()) {
        procSaveLog(QStringLiteral("error:TChangePortraitFrame LoadPicture: %1: %2").arg(FileName, reader.errorString()));
        return false;
    }
    // Fitted as the picture area shows it; white behind, as the saved JPEG has no alpha.
    FCanvas = QImage(PictureWidth, PictureHeight, QImage::Format_RGB32);
    FCanvas.fill(Qt::white);
    // Small pictures are enlarged as well. A 504 x 240 picture becomes 252 x 120 and is drawn at
    // (0, 60), leaving white bands of 60 above and below, which the square can also select.
    const QImage fitted =
        picture.scaled(PictureWidth, PictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&FCanvas);
    p.drawImage((PictureWidth - fitted.width()) / 2, (PictureHeight - fitted.height()) / 2, fitted);
    p.end();
    // A drag still running would go on with an offset taken before the square jumped back to its
    // start.
    MSDown = false;
    MoveSquareTo(QPoint(SquareStartX, SquareStartY));
    ShowedImage->update();
    return true;
}

QRect TChangePortraitFrame::Selection() const
{
    return SelectRect->geometry();
}

void TChangePortraitFrame::SetButtonStr(const QString& Family)
{
    FButtonStr = Family;
    ApplyButtonFont();
}

void TChangePortraitFrame::SetButtonFontSize(int Size)
{
    FButtonFontSize = Size;
    ApplyButtonFont();
}

// Runs after each change of family or size and once from the constructor. It starts from the
// button's present font, so an empty family keeps whichever family is already set.
void TChangePortraitFrame::ApplyButtonFont()
{
    for (QPushButton* button : {ConfirmImage, CancelSelect}) {
        QFont font = button->font();
        if (!FButtonStr.isEmpty())
            font.setFamily(FButtonStr);
        font.setPixelSize(FButtonFontSize);
        button->setFont(font);
    }
}

void TChangePortraitFrame::MoveSquareTo(const QPoint& TopLeft)
{
    const QRect square(TopLeft, QSize(SquareSide, SquareSide));
    SelectRect->setGeometry(square);
    // The clip shows the picture under the square; the veils cover everything else.
    HideRect->setGeometry(square);
    // The clip holds a copy of the canvas pixels, so it has to be cut again at each move and after
    // each new picture; the call in the constructor finds no canvas and sets an empty pixmap.
    HideRect->setPixmap(FCanvas.isNull() ? QPixmap() : QPixmap::fromImage(FCanvas.copy(square)));
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 and - 1. At the start
    // position (76, 70) they are 175 and 169: the top and bottom veils are 70 high, the bottom one
    // from y = 170, and the side veils are 76 wide, the right one from x = 176.
    Rectangle1->setGeometry(0, 0, PictureWidth, square.top());
    Rectangle2->setGeometry(0, square.bottom() + 1, PictureWidth, PictureHeight - square.bottom() - 1);
    Rectangle3->setGeometry(0, square.top(), square.left(), SquareSide);
    Rectangle4->setGeometry(square.right() + 1, square.top(), PictureWidth - square.right() - 1, SquareSide);
}

void TChangePortraitFrame::SelectRectMouseDown(const QPoint& At)
{
    MSDown = true;
    MSDownX = At.x();
    MSDownY = At.y();
}

void TChangePortraitFrame::SelectRectMouseMove(const QPoint& At)
{
    if (!MSDown)
        return;
    // The grabbed point stays under the pointer: grabbed at (10, 10) with the pointer now at (15,
    // 10), the square moves 5 to the right, and the next event is measured from the new position.
    const QPoint moved = SelectRect->pos() + QPoint(At.x() - MSDownX, At.y() - MSDownY);
    const QRect wanted(moved, QSize(SquareSide, SquareSide));
    // The top left corner can range over 0..152 by 0..140. A step beyond is refused as a whole,
    // not cut to the edge: from x = 150 a step of 5 would end at 255, past 252, so the square
    // stays at 150 and the vertical part of that step is dropped too.
    if (QRect(0, 0, PictureWidth, PictureHeight).contains(wanted)) {
        MoveSquareTo(moved);
        return;
    }
    // The square stays where it was; once the pointer is off the square the drag ends,
    // as it does when the pointer leaves it.
    if (!SelectRect->rect().contains(At))
        SelectRectMouseLeave();
}

void TChangePortraitFrame::SelectRectMouseUp()
{
    MSDown = false;
}

void TChangePortraitFrame::SelectRectMouseLeave()
{
    MSDown = false;
}

void TChangePortraitFrame::ConfirmImageClick()
{
    // The old file goes first, so a failed save cannot leave an earlier crop to be taken for the
    // new one.
    if (QFile::exists(FSavedFile))
        QFile::remove(FSavedFile);
    if (FCanvas.isNull() || !FCanvas.copy(Selection()).save(FSavedFile, "JPG", 90))
        procSaveLog(QStringLiteral("error:TChangePortraitFrame ConfirmImageClick: cannot write ") + FSavedFile);
    // The owner is called even when the save failed, which is only logged; whether there is a
    // picture shows in the file's presence.
    if (FConfirmClick)
        FConfirmClick();
}

void TChangePortraitFrame::CancelSelectClick()
{
    if (FCancelClick)
        FCancelClick();
}
