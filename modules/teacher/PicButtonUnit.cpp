/*
 * Builds one answer option from two rectangles and two labels and refills them from a
 * TReviewOption. The constructor sets a starting layout; Apply replaces those rectangles with the
 * option's own and shows picture or text depending on whether the option names a picture. A
 * left-button release inside the widget goes to the click callback, when one is set.
 */
#include "PicButtonUnit.h"

#include "FrameKit.h"
#include "PaperReviewCore.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QLabel>
#include <QMouseEvent>

TPicButtonFrame::TPicButtonFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, 150, 80});
    PicFrame = new TRectangle(this);
    PicFrame->setObjectName(QStringLiteral("PicFrame"));
    // Four units beyond MainPic on each side: 35 - 4 = 31, 0 - 4 = -4 and 80 + 8 = 88, the margin
    // Apply keeps too. Created first, it is stacked beneath MainPic.
    SetDesignRect(PicFrame, {31, -4, 88, 88});
    PicFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    MainPic = new TRectangle(this);
    MainPic->setObjectName(QStringLiteral("MainPic"));
    SetDesignRect(MainPic, {35, 0, 80, 80});
    PicLabel = MakeLabel(QStringLiteral("PicLabel"), QString(), this, {13, 32, 22, 20}, PaperReview::TextFont);
    PicLabel->setAlignment(Qt::AlignCenter);
    PicButton = MakeLabel(QStringLiteral("PicButton"), QString(), this, {0, 25, 150, 30}, PaperReview::TextFont);
    PicButton->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PicButton->setWordWrap(true);
    for (QLabel* L : {PicLabel, PicButton}) {
        QPalette P = L->palette();
        P.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        L->setPalette(P);
    }
}

void TPicButtonFrame::SetButtonStr(const QString& Family)
{
    FButtonStr = Family;
    SetFamily(PicButton, Family);
    SetFamily(PicLabel, Family);
}

void TPicButtonFrame::SetFramePicture(const QPixmap& Picture)
{
    PicFrame->SetFillBitmap(Picture);
}

void TPicButtonFrame::Apply(const TReviewOption& O)
{
    SetDesignRect(this, O.Rect);
    SetDesignRect(MainPic, O.MainPic);
    SetDesignRect(PicFrame, O.MainPic.adjusted(-4, -4, 4, 4));
    // The letter sits 22 left of the picture; a narrow option keeps it inside itself.
    QRect Letter = O.PicLabel;
    if (Letter.left() < 0) {
        Letter.moveLeft(0);
        PicLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    SetDesignRect(PicLabel, Letter);
    SetDesignRect(PicButton, O.PicButton);
    const bool Picture = !O.Picture.isEmpty();
    FPicFile = O.Picture;
    PicLabel->setText(O.Letter);
    PicButton->setText(O.Text);
    PicButton->setVisible(!Picture);
    MainPic->setVisible(Picture);
    PicFrame->setVisible(Picture);
}

void TPicButtonFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    QWidget::mouseReleaseEvent(Event);
    // The widget that took the press also gets the release, so the rect test drops a click whose
    // pointer was dragged off before letting go. The callback is tested first because calling an
    // empty std::function throws.
    if (FPicClick && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        FPicClick(this);
}
