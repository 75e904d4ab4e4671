#pragma once
// The look of the exam module's screens: its style sheet (the house colours of the other
// modules: a warm page, white rounded panels, orange for what is chosen), the named
// looks a control takes at run time ("CornerButtonCustom1_vxk" chosen,
// "CornerButtonCustom11_vxk" released, ...), and the small helpers its screens are made
// with. Main thread only.

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>

class QGraphicsDropShadowEffect;
class QScrollArea;
class QWidget;

// The control names' looks.
namespace ExamLook {
inline const QString Chosen = QStringLiteral("CornerButtonCustom1_vxk");
inline const QString Released = QStringLiteral("CornerButtonCustom11_vxk");
inline const QString HallButton = QStringLiteral("CornerButtonCustom2");
inline const QString CloseButton = QStringLiteral("CornerButtonCustom1");
inline const QString TabTitle = QStringLiteral("classbuttonstyle");
inline const QString Return = QStringLiteral("ButtonReturn1");
inline const QString PageButton = QStringLiteral("ButtonCustom4");
} // namespace ExamLook

// The style sheet of the exam screens' panels. It is set on the panels, never on an
// ancestor of the list tiles (a sheet makes every widget below it far slower to make).
QString ExamStyleSheet();
// The look of a list box's scroll bar alone.
QString ExamScrollBarSheet();
// The page colour as the control's plain background (no style sheet).
void FillBackground(QWidget* Control);

// Gives a control a named look (its "StyleLookup" property, which the style sheet reads)
// and redraws it.
void SetStyleLookup(QWidget* Control, const QString& Look);
QString StyleLookup(const QWidget* Control);

// A text's colour (its own style rule, so the screen's sheet does not override it).
void SetTextColor(QWidget* Control, const QColor& Color);
QColor TextColor(const QWidget* Control);

// A control's "Tag" (the selected area button carries 1).
void SetTag(QWidget* Control, int Tag);
int Tag(const QWidget* Control);

// A shadow under a panel, named as the stored layout names it.
QGraphicsDropShadowEffect* AddShadow(QWidget* Control, const QString& Name, int Blur = 14, int Alpha = 40);

// A scroll box whose content is laid out at design scale (tiles, rows, labels placed with
// SetDesign); the content's height is set with SetScrollContentHeight.
QScrollArea* MakeScrollBox(const QString& Name, QWidget* Parent, const QRect& Rect);
QWidget* ScrollContent(QScrollArea* Box);
void SetScrollContentHeight(QScrollArea* Box, int Height);

// A round button face: an orange disc with a white cross (return buttons).
QIcon ReturnIcon();
