/*
 * Builds an answer box from a label, a frameless edit and a one pixel line, and passes typing on
 * to a single handler. It listens to textEdited, which Qt emits for the user's typing but not for
 * setText, so text written by the owner does not come back as a change. One colour is kept for
 * label and edit, and both style sheets are rebuilt from it.
 */
#include "MyEdit.h"

#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QLabel>
#include <QLineEdit>

TMyBlankEdit::TMyBlankEdit(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TMyBlankEdit"));
    setAttribute(Qt::WA_TranslucentBackground);
    SetDesignRect(this, {0, 0, BoxWidth, BoxHeight});
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(QFont(ServiceFontFamily()));
    SetDesign(Label1, {0, 0, LabelWidth, BoxHeight}, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFrame(false);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFont(QFont(ServiceFontFamily()));
    SetDesign(Edit1, {LabelWidth, 0, BoxWidth - LabelWidth, BoxHeight - 1}, 16);
    Line1 = new QWidget(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setAttribute(Qt::WA_StyledBackground);
    Line1->setStyleSheet(QStringLiteral("#Line1{background:#C8BBA8;}"));
    // The edit stops one pixel short of the box's bottom, at 29 of 30, to leave this row free for
    // the line.
    SetDesign(Line1, {LabelWidth, BoxHeight - 1, BoxWidth - LabelWidth, 1});
    Edit1ApplyStyleLookup();
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (FOnEditChangetracking)
            FOnEditChangetracking(this, Text);
    });
}

void TMyBlankEdit::Edit1ApplyStyleLookup()
{
    // The page shows through the edit; a selection is a light red.
    const QString colour = FColour.name(QColor::HexRgb);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit{color:%1;background:transparent;border:none;padding:0;"
                                        "selection-background-color:rgba(255,0,0,48);selection-color:%1;}"
                                        "QLineEdit:disabled{color:%1;}")
                             .arg(colour));
    Label1->setStyleSheet(QStringLiteral("QLabel{color:%1;background:transparent;}").arg(colour));
}

void TMyBlankEdit::SetFontSize(int Px)
{
    SetDesignFont(Label1, Px);
    SetDesignFont(Edit1, Px);
}

void TMyBlankEdit::SetFontColor(const QColor& Colour)
{
    FColour = Colour;
    Edit1ApplyStyleLookup();
}

// The edit is made read-only rather than disabled. Mouse events pass through it, and focus is
// dropped so that no caret stays in a frozen box.
void TMyBlankEdit::SetAllowEdit(bool Value)
{
    FAllowEdit = Value;
    Edit1->setReadOnly(!Value);
    Edit1->setAttribute(Qt::WA_TransparentForMouseEvents, !Value);
    if (!Value)
        Edit1->clearFocus();
}

void TMyBlankEdit::SetText(const QString& Text)
{
    // Setting equal text again would move the caret to the end, which would disturb typing in the
    // middle when the same text is mirrored back.
    if (Edit1->text() != Text)
        Edit1->setText(Text);
}

QString TMyBlankEdit::Text() const
{
    return Edit1->text();
}
