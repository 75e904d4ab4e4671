#pragma once
// What the teacher module's screens share: skin pictures, the text family, the
// colour animation of a menu label, and the busy spinner.

#include "InterfaceArchive.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QEvent;
class QLabel;

// Paints W's background in C by its palette (a panel made and freed often takes no style
// sheet of its own).
void FillPanel(QWidget* W, const QColor& C);

// A picture of the skin archive (entry "png\teacher\..."); null when there is none.
QPixmap TeacherPicture(const IArchivePtr& Archive, const QString& Entry);

// Gives a control the text family (under a style sheet Qt passes no font to children).
void SetFamily(QWidget* Control, const QString& Family);

// The text family of the teacher pages, and the size of their menu texts by render mode.
QString TeacherFontFamily();
int MenuFontSize();
// The size of the pages' ordinary texts by render mode.
int TextFontSize();

// For controls that paint their parts themselves (a timeline's hundreds of cards and
// spots): a part's design rectangle inside Owner in pixels, rounded as the design
// layout places a control, and Base at a design text size, both at Owner's scale.
QRect ScaledPart(const QWidget* Owner, const QRect& Design);
QFont ScaledFont(const QWidget* Owner, QFont Base, int DesignPx);

// The one look of the teacher pages' check boxes, radio buttons and combo boxes: a sheet
// that the teacher frame and the module windows it opens put on themselves, so every
// such control under them looks alike (a page's own sheet says nothing of them). The
// combo box looks like the class chooser (TComboFrame); a ticked box is orange with a
// white tick. The sheet's rules lie between ChoiceStyleBegin and ChoiceStyleEnd.
QString ChoiceStyle();
inline constexpr char ChoiceStyleBegin[] = "/* teacher choices */";
inline constexpr char ChoiceStyleEnd[] = "/* end of teacher choices */";

// Sets a label's text colour (on a clear background).
void SetLabelColor(QLabel* Label, const QColor& Color);

// A button's click raises Event: a page's event that its owner sets (or replaces) later,
// kept by the page as long as the button.
void OnClicked(QAbstractButton* Button, const std::function<void()>& Event);

// A list row's own left click, for the row's event filter: the press is taken and its
// release calls Click. True when the event was one of the two.
bool RowClick(QEvent* Event, const std::function<void()>& Click);

// A label's colour animation: from black to orange in 0.2 s while the pointer is over
// the label, back when it leaves. Detached, it leaves the label's colour alone (the
// selected entry keeps its orange).
class TLabelColorAnimation : public QVariantAnimation
{
public:
    static constexpr QRgb Rest = 0xFF000000;
    static constexpr QRgb Hot = 0xFFFFA417;

    TLabelColorAnimation(QLabel* Target, QObject* Parent);
    void Hover(bool In);
    void Attach();
    void Detach();
    bool Attached() const { return FAttached; }
    QLabel* Target() const { return FTarget; }

private:
    QPointer<QLabel> FTarget;
    bool FAttached = true;
};

// A push button that draws itself: a rounded plate in its colours (a transparent one
// draws none) under its text or its picture, lighter under the pointer, grey when
// disabled. It takes no style sheet, so the hundreds of rows and cards of a long list
// are made quickly.
class TPaintedButton : public QPushButton
{
public:
    explicit TPaintedButton(QWidget* Parent);
    void SetColors(const QColor& Rest, const QColor& Hot, const QColor& Disabled, const QColor& Text);
    void SetPictures(const QPixmap& Rest, const QPixmap& Hot);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor FRest, FHot, FDisabled, FText;
    QPixmap FRestPicture, FHotPicture;
};

// The busy indicator: the skin's spinner turning while it runs.
class TWaitAni : public QWidget
{
public:
    explicit TWaitAni(QWidget* Parent);
    void SetPicture(const QPixmap& Picture);
    void SetRunning(bool Running);
    bool Running() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QPixmap FPicture;
    QVariantAnimation* FTurn;
    double FAngle = 0;
};
