/*
 * Lays a read-only text field and a close button over a nearly opaque white panel. The owner fills
 * Content directly and supplies the close handler, since the frame does not hide itself on a
 * click.
 */
#include "PaperDescriptionUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QPlainTextEdit>

TPaperDescriptionFrame::TPaperDescriptionFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, DesignSize().width(), DesignSize().height()});
    // Without this a plain child widget would not paint the palette's window colour set below. Its
    // alpha of 240 out of 255 lets the page behind show faintly.
    Background->setAutoFillBackground(true);
    {
        QPalette P = Background->palette();
        P.setColor(QPalette::Window, QColor(255, 255, 255, 240));
        Background->setPalette(P);
    }
    Content = new QPlainTextEdit(Background);
    Content->setObjectName(QStringLiteral("Content"));
    Content->setReadOnly(true);
    SetDesign(Content, {40, 50, 765, 540}, 13);
    auto* Close = new TPaintedButton(Background);
    Close->setObjectName(QStringLiteral("CloseButton"));
    Close->SetColors(QColor(0xF2, 0x6B, 0x5B), QColor(0xE5, 0x39, 0x35), QColor(0xC8, 0xC8, 0xC8), Qt::white);
    Close->setText(QStringLiteral("×"));
    // The button starts at 805, where the text field ends (40 + 765), so the two do not overlap.
    SetDesign(Close, {805, 14, 24, 24}, 18);
    CloseButton = Close;
    connect(Close, &QPushButton::clicked, this, [this] {
        if (FCloseClick)
            FCloseClick(CloseButton);
    });
    // Comes after Content is created, because SetFontStr() applies the family to it.
    SetFontStr(TeacherFontFamily());
}

void TPaperDescriptionFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFamily(Content, Family);
}
