/*
 * Shows one answer slot as a few stacked widgets: a picture field with its text, a tag circle and
 * a clear mark. The shown text is kept in Label_Content alone and judging reads it back from
 * there, so SetText and SetStandard come before DisplayJudgeSign. Slot pictures and judge pictures
 * share the field's one bitmap, so the later call wins.
 */
#include "MySortFrame.h"

#include "ExamStyle.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QLabel>

namespace {

constexpr int ContentX = 25;
constexpr int ContentWidth = 54;
constexpr int TagSide = 20;
constexpr int ClearSide = 15;

QString CircleSheet(const QColor& Colour)
{
    // Half the side as radius, 20 / 2 = 10, turns the square label into a circle.
    return QStringLiteral("QLabel{background:%1;border:1px solid %1;border-radius:%2px;}")
        .arg(Colour.name())
        .arg(TagSide / 2);
}

} // namespace

QString TMySortEditFrame::PictureEntry(TSlotPicture Picture)
{
    // Indexed by the enum value, so the names have to stay in the order of TSlotPicture: spFilled
    // = 2 gives "SlotFilled".
    static const char* const Names[] = {"SlotEmpty", "SlotCurrent", "SlotFilled", "SlotClear"};
    return QStringLiteral("png\\exam\\%1.png").arg(QLatin1String(Names[Picture]));
}

TMySortEditFrame::TMySortEditFrame(QWidget* Parent, const TExamWidgetSources& Sources)
    : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("MySortEditFrame"));
    // Only the answer field and the clear mark take the pointer.
    setAttribute(Qt::WA_TranslucentBackground);
    SetDesignRect(this, {0, 0, FrameWidth, FrameHeight});
    Rectangle_Content = new TRectangle(this);
    Rectangle_Content->setObjectName(QStringLiteral("Rectangle_Content"));
    SetDesignRect(Rectangle_Content, {ContentX, 0, ContentWidth, FrameHeight});
    Label_Content = new QLabel(Rectangle_Content);
    Label_Content->setObjectName(QStringLiteral("Label_Content"));
    Label_Content->setAlignment(Qt::AlignCenter);
    Label_Content->setCursor(Qt::PointingHandCursor);
    SetDesign(Label_Content, {0, 0, ContentWidth, FrameHeight}, 14);
    Circle_Tag = new QLabel(this);
    Circle_Tag->setObjectName(QStringLiteral("Circle_Tag"));
    Circle_Tag->setStyleSheet(CircleSheet(ExamColour::Tag));
    SetDesignRect(Circle_Tag, {0, 8, TagSide, TagSide});
    Label_TagContent = new QLabel(Circle_Tag);
    Label_TagContent->setObjectName(QStringLiteral("Label_TagContent"));
    Label_TagContent->setAlignment(Qt::AlignCenter);
    Label_TagContent->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetTextColor(Label_TagContent, Qt::white);
    SetDesign(Label_TagContent, {0, 0, TagSide, TagSide}, 12);
    // The clear mark sits on the field's top right corner.
    Rectangle_Clear = new TRectangle(this);
    Rectangle_Clear->setObjectName(QStringLiteral("Rectangle_Clear"));
    Rectangle_Clear->setCursor(Qt::PointingHandCursor);
    // With 15 / 2 cut to 7, the mark starts at x 25 + 54 - 7 - 2 = 70 and y -7 + 2 = -5.
    SetDesignRect(Rectangle_Clear,
                  {ContentX + ContentWidth - ClearSide / 2 - 2, -ClearSide / 2 + 2, ClearSide, ClearSide});
    Rectangle_Clear->SetFillBitmap(FSources.SkinPicture(PictureEntry(spClear)));
    Rectangle_Clear->hide();
    // Needs both the field and its label, so it runs once they exist.
    SetSlotPicture(spEmpty);
}

void TMySortEditFrame::SetSlotPicture(TSlotPicture Picture)
{
    FPicture = Picture;
    Rectangle_Content->SetFillBitmap(FSources.SkinPicture(PictureEntry(Picture)));
    SetTextColor(Label_Content, Picture == spFilled ? QColor(Qt::white) : ExamColour::Text);
}

void TMySortEditFrame::SetJudgePicture(const QString& Entry)
{
    // FPicture stays as it was: SlotPicture() still tells the state before judging, and
    // SetSlotPicture with it brings the old look back.
    Rectangle_Content->SetFillBitmap(FSources.SkinPicture(Entry));
    SetTextColor(Label_Content, Qt::white);
}

void TMySortEditFrame::SetText(const QString& Text)
{
    Label_Content->setText(Text);
}

QString TMySortEditFrame::Text() const
{
    return Label_Content->text();
}

void TMySortEditFrame::SetTagText(const QString& Text)
{
    Label_TagContent->setText(Text);
}

void TMySortEditFrame::SetTagVisible(bool Visible)
{
    Circle_Tag->setVisible(Visible);
}

void TMySortEditFrame::SetTagColour(const QColor& Colour)
{
    Circle_Tag->setStyleSheet(CircleSheet(Colour));
}

void TMySortEditFrame::SetClearVisible(bool Visible)
{
    Rectangle_Clear->setVisible(Visible);
    // The mark overlaps the field, so it has to lie on top to be seen and clicked there.
    if (Visible)
        Rectangle_Clear->raise();
}

void TMySortEditFrame::DisplayJudgeSign()
{
    // This shortens the stored standard itself, so Standard() returns it without the dot from now
    // on.
    if (Fstandard.endsWith(QLatin1Char('.')))
        Fstandard.chop(1);
    // The shown text is compared as it stands: for the standard "B." a shown "B" is right and a
    // shown "B." wrong. A blank standard is wrong whatever the slot shows.
    const bool right = !Fstandard.trimmed().isEmpty() && Fstandard == Text();
    SetJudgePicture(right ? ExamSkin::NoBorderGreen : ExamSkin::NoBorderRed);
}
