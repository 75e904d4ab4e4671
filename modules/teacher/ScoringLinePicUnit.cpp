/*
 * Shows one item as wrapped text with an optional square picture on its left. The picture starts
 * hidden; a successful SetPicFile or SetPicStream fills and shows it, then calls Place to share
 * out the space again. Resizing ends in Place too, so the layout follows from the size and from
 * whether the picture is hidden.
 */
#include "ScoringLinePicUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QIODevice>
#include <QLabel>

TScoringLinePicFrame::TScoringLinePicFrame(QWidget* Parent) : QWidget(Parent)
{
    Picture = new TRectangle(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->hide();
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label->setWordWrap(true);
    QPalette P = Label->palette();
    P.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    Label->setPalette(P);
    SetFamily(Label, TeacherFontFamily());
    SetDesignFont(Label, 12);
}

void TScoringLinePicFrame::SetStr(const QString& Text)
{
    Label->setText(Text);
}

void TScoringLinePicFrame::SetPicFile(const QString& File)
{
    QPixmap Pixmap;
    if (Pixmap.load(File)) {
        Picture->SetFillBitmap(Pixmap);
        Picture->show();
        Place();
    }
}

void TScoringLinePicFrame::SetPicStream(QIODevice* Stream)
{
    // readAll starts at the stream's current position, so the caller has to leave it at the
    // picture's first byte. A null stream or unreadable data keeps the picture shown before.
    QPixmap Pixmap;
    if (Stream && Pixmap.loadFromData(Stream->readAll())) {
        Picture->SetFillBitmap(Pixmap);
        Picture->show();
        Place();
    }
}

void TScoringLinePicFrame::SetFontStr(const QString& Family)
{
    SetFamily(Label, Family);
}

void TScoringLinePicFrame::SetFontSize(int Size)
{
    SetDesignFont(Label, Size);
}

void TScoringLinePicFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Place();
}

void TScoringLinePicFrame::Place()
{
    // A square picture at the left as high as the item, the text beside it.
    const int Side = Picture->isHidden() ? 0 : height();
    // At 200 by 40 with a picture, the picture is 40 by 40 and the text starts at 44 with a width
    // of 156.
    Picture->setGeometry(0, 0, Side, Side);
    Label->setGeometry(Side ? Side + 4 : 0, 0, width() - (Side ? Side + 4 : 0), height());
}
