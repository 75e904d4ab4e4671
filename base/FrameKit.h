#pragma once
// The frame kit: the controls a module's screen is made of, each named (its objectName,
// which tests and style sheets find) and placed at its design rectangle, so it scales
// with the screen (ScaledLayout.h); and one dispatcher per screen for clicks on controls
// that are not buttons and for controls that answer the pointer passing over them.

#include "FundoraGlobal.h"
#include "InterfaceArchive.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QColor;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QWidget;
class TRectangle;

// A plain panel. Style, when given, is the body of its own style rule ("background:...").
FUNDORA_EXPORT QWidget* MakePanel(const QString& Name, QWidget* Parent, const QRect& Rect,
                                  const QString& Style = QString());
// A picture that fills its rectangle: Entry of the skin archive (or the file of that name
// beside the program), when one is given.
FUNDORA_EXPORT TRectangle* MakePicture(const QString& Name, QWidget* Parent, const QRect& Rect,
                                       const IArchivePtr& Archive = nullptr, const QString& Entry = QString());
// The small clock beside a countdown, drawn in one colour (the skin has no picture for it).
FUNDORA_EXPORT QPixmap ClockPicture(const QColor& Color);
// A text at a font size in pixels (0 leaves the font alone). Color, when given, is the
// text's colour on a clear background; otherwise the screen's style sheet decides.
// The makers leave the font family alone; note that under a style sheet Qt passes no
// font from parent to child, so a styled screen gives each control its family.
FUNDORA_EXPORT QLabel* MakeLabel(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect,
                                 int FontPx, const QString& Color = QString());
// A push button with the hand pointer that takes no keyboard focus (a click must not
// take the focus from the field being typed in).
FUNDORA_EXPORT QPushButton* MakeButton(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect,
                                       int FontPx = 0);
// A one-line edit.
FUNDORA_EXPORT QLineEdit* MakeEdit(const QString& Name, QWidget* Parent, const QRect& Rect, int FontPx = 0);

// How a row looks with the pointer over it and without: style rules in which "%1" stands
// for the row's name, and the text colour of the controls tinted with it.
struct THoverLook
{
    QString RowOn = QStringLiteral("#%1{border:3px solid #FF6B00;background:#4E4E4E;border-radius:4px;}");
    QString RowOff = QStringLiteral("#%1{border:none;background:transparent;}");
    QString TintOn = QStringLiteral("#FF6B00");
    QString TintOff = QStringLiteral("#FFFFFF");
};

// One per screen, made as a child of the screen (it goes with it). One event filter,
// installed on every control it is given, does what each screen would otherwise do in
// an eventFilter of its own. Main thread only.
class FUNDORA_EXPORT TFrameClicks : public QObject
{
public:
    explicit TFrameClicks(QWidget* Frame);
    ~TFrameClicks() override;

    // Action runs when the left button is released over Control after a press on it;
    // the press is taken, so the release comes back to Control. A disabled control does
    // nothing. The action may change the dispatcher's controls.
    void OnClick(QWidget* Control, std::function<void()> Action);
    // Action runs on every press on Control; the press goes on to the control.
    void OnPress(QWidget* Control, std::function<void()> Action);
    // Action runs with true when the pointer comes over Control, false when it leaves.
    void OnHover(QWidget* Control, std::function<void(bool In)> Action);
    // Row takes Look's rule with the pointer over it, and the Tinted controls its colour.
    void AddHover(QWidget* Row, std::vector<QWidget*> Tinted = {}, const THoverLook& Look = THoverLook());
    // Row's look by hand (a row that stays lit while its menu is open).
    void SetHover(QWidget* Row, bool On);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Watch(QWidget* Control);

    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
