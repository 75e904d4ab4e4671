/*
 * Gives the exam pages their look: two style sheets, helpers that keep a control's look, text
 * colour and tag as dynamic properties on the widget itself, and builders for shadows, scroll
 * boxes and the return icon. The main sheet finds its targets by object name and by property
 * value, so names and look strings set elsewhere must match its selectors exactly. A scroll box is
 * made with an almost empty content widget, and SetScrollContentHeight sizes that content again
 * once the height is known.
 */
#include "ExamStyle.h"

#include "ScaledLayout.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace {

// Must be spelled as in the sheet's [StyleLookup="..."] selectors, or those rules stop matching.
const char* const LookProperty = "StyleLookup";
const char* const TagProperty = "Tag";
// Room for the scroll bar at the right of a scroll box's content.
constexpr int ScrollBarRoom = 10;

// Outline, Hot and Odd are dynamic properties too, and a rule on them takes effect only when the
// widget is polished again. The radio indicator keeps its size when checked: 12 + 2 * 1 = 14 px
// unchecked, 6 + 2 * 4 = 14 px checked, so the text beside it does not shift; the radius of 7 is
// half of that and makes it round.
const char* const StyleSheet = R"(
#Panel_Home, #Panel_Exam, #Rectangle_DisplayScore, #Rectangle_ExamLevel1Background { background: #F3F1EC; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 0 4px 0; }
QScrollBar::handle:vertical { background: #E3D9CB; border-radius: 4px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #FFB45A; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QLabel { color: #333333; background: transparent; }

#Rectangle_Simulated_Frame, #Rectangle_Official_Frame { background: #FFFFFF; border: 1.5px solid transparent;
    border-radius: 12px; }
#Rectangle_Simulated_Frame[Outline="true"], #Rectangle_Official_Frame[Outline="true"] { border-color: #FFA417; }
#Rectangle_ExamQueryScore_Frame { background: #FFFFFF; border: 1.5px solid transparent; border-radius: 15px; }
#Rectangle_ExamQueryScore_Frame[Outline="true"] { border-color: #FFA417; }
#Rectangle_SimulateTypeSelect, #Rectangle_OfficialTypeSelect { background: transparent; }
#Rectangle_SpokenListen_AreaSelect, #Rectangle_Spoken_AreaSelect, #Rectangle_Listen_AreaSelect,
#Rectangle_SyncTraining_AreaSelect { background: #FBF7F1; border-radius: 14px; }

QPushButton[StyleLookup="CornerButtonCustom11_vxk"] { background: #FFFFFF; color: #000000;
    border: 1px solid #E6DED2; border-radius: 11px; }
QPushButton[StyleLookup="CornerButtonCustom11_vxk"]:hover { border-color: #FFA417; color: #FF6B00; }
QPushButton[StyleLookup="CornerButtonCustom11_vxk"]:disabled { color: #B4ABA0; }
QPushButton[StyleLookup="CornerButtonCustom1_vxk"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 #FFB43C, stop:1 #FF8A12); color: #FFFFFF; border: none; border-radius: 11px; }
QPushButton[StyleLookup="CornerButtonCustom1_vxk"]:disabled { background: #F8C98A; }
QPushButton[StyleLookup="classbuttonstyle"] { background: #FFFFFF; color: #000000; border: 1px solid #E6DED2;
    border-radius: 15px; }
QPushButton[StyleLookup="classbuttonstyle"]:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 #FFB43C, stop:1 #FF8A12); color: #FFFFFF; border: none; }
QPushButton[StyleLookup="CornerButtonCustom2"] { background: #FFFFFF; color: #FF6B00; border: 1.5px solid #FFA417;
    border-radius: 17px; }
QPushButton[StyleLookup="CornerButtonCustom2"]:hover { background: #FFF4E5; }
QPushButton[StyleLookup="CornerButtonCustom1"], #CornerButton_ExamStart, #CornerButton_Other, #CornerButton_Repeat,
#CornerButton_Other_AllDisplay, #CornerButton_Repeat_AllDisplay { background: qlineargradient(x1:0, y1:0, x2:0,
    y2:1, stop:0 #FFB43C, stop:1 #FF8A12); color: #FFFFFF; border: none; border-radius: 20px; }
QPushButton[StyleLookup="CornerButtonCustom1"]:hover, #CornerButton_ExamStart:hover, #CornerButton_Other:hover,
#CornerButton_Repeat:hover { background: #FF8A12; }
QPushButton[StyleLookup="ButtonReturn1"], QPushButton[StyleLookup="ButtonCustom4"] { background: transparent;
    border: none; }

#Label_ExamHomeQueryScore { color: #000000; }
#Label_ExamHomeQueryScore[Hot="true"] { color: #FFA417; }

#Rectangle_ExamLevel2Background, #Rectangle4, #Rectangle_WelcomeLevel1Back { background: #FFFFFF; border-radius: 12px; }
#Rectangle_ExamCenterBack_Frame { background: #FBFAF7; border-radius: 10px; }
#Rectangle3 { background: #FFFFFF; border-radius: 14px; }
#Text_ExamName { color: #303030; }
#Label2 { color: #8A7B68; }
#Label_ExamNotice { color: #FF4E3C; }
#Text_PartCountdown { color: #FF6B00; }
#Rectangle_WrittenSign { background: #FFA417; border-top-left-radius: 10px; border-bottom-right-radius: 10px; }
#Rectangle_WrittenSign QLabel { color: #FFFFFF; }
#Rectangle_ExamListenResultBackLevel1 { background: rgba(0, 0, 0, 110); }
#Rectangle_ScoreBackground { background: #FFF7EC; border-radius: 12px; }
#Text_DisplayTotalScore, #Text_DisplayTrueScore { color: #FF6B00; }
#Text_Exp, #Text_Q9Coin { color: #FF8A12; }
#Memo_Part1Content { selection-background-color: rgba(255, 0, 0, 48); background: transparent; }

#ExamScoreQueryFrame { background: transparent; }
#Rectangle_Background { background: #F6F6F6; border: 1.5px solid #FFA417; border-radius: 10px; }
#ExamScoreQueryFrame #Rectangle1 { background: #FFFFFF; border-top-left-radius: 10px; border-top-right-radius: 10px; }
#ExamScoreQueryFrame #Rectangle1 QLabel { color: #8A7B68; }
#VertScrollBox_Details { background: #FFFFFF; border-bottom-left-radius: 10px; border-bottom-right-radius: 10px; }
#ExamScoreLineFrame { background: #FFFFFF; border-bottom: 1px solid #F1ECE4; }
#ExamScoreLineFrame[Odd="true"] { background: #FFFBF5; }
#Label_CurrentPage { color: #FF6B00; }
#Label_TotalPage { color: #666666; }
QDateEdit { background: #FFFFFF; border: 1px solid #E6DED2; border-radius: 6px; padding: 0 6px; color: #333333; }
QDateEdit:hover { border-color: #FFA417; }
QDateEdit::drop-down { border: none; width: 18px; }
QRadioButton { color: #333333; background: transparent; spacing: 6px; }
QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px; border: 1px solid #C9BFB2;
    background: #FFFFFF; }
QRadioButton::indicator:hover { border-color: #FFA417; }
QRadioButton::indicator:checked { width: 6px; height: 6px; border-radius: 7px; border: 4px solid #FF8A12;
    background: #FFFFFF; }
)";

// Repeats the scroll bar rules of StyleSheet, so a change to one has to be made in the other to
// keep the bars alike.
const char* const ScrollBarSheet = R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 0 4px 0; }
QScrollBar::handle:vertical { background: #E3D9CB; border-radius: 4px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #FFB45A; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)";

} // namespace

// The rules reach only the widget the sheet is set on and its descendants.
QString ExamStyleSheet()
{
    return QString::fromUtf8(StyleSheet);
}

QString ExamScrollBarSheet()
{
    return QString::fromUtf8(ScrollBarSheet);
}

// Uses the palette, not a style sheet, with the same colour the sheet gives the panels (#F3F1EC).
// Control must not be null.
void FillBackground(QWidget* Control)
{
    QPalette palette = Control->palette();
    palette.setColor(QPalette::Window, QColor(0xF3, 0xF1, 0xEC));
    Control->setPalette(palette);
    // Without this a child widget would not paint its Window colour.
    Control->setAutoFillBackground(true);
}

// Gives Control another look at run time; a null Control is ignored.
void SetStyleLookup(QWidget* Control, const QString& Look)
{
    if (!Control)
        return;
    Control->setProperty(LookProperty, Look);
    // Qt does not re-evaluate property selectors when a dynamic property changes; unpolish and
    // polish make it match the rules again.
    Control->style()->unpolish(Control);
    Control->style()->polish(Control);
    Control->update();
}

// Empty for a null control and for one whose look was never set.
QString StyleLookup(const QWidget* Control)
{
    return Control ? Control->property(LookProperty).toString() : QString();
}

// Replaces the control's whole own style sheet, which outranks the sheets of its ancestors. The
// object name must be set beforehand: it is written into the selector, which keeps the colour from
// child widgets, and a later rename would lose the colour.
void SetTextColor(QWidget* Control, const QColor& Color)
{
    if (!Control)
        return;
    Control->setProperty("TextColor", Color);
    // HexRgb drops the alpha, so a half transparent red is drawn as #ff0000, while the property
    // keeps the colour as given.
    Control->setStyleSheet(QStringLiteral("#%1{color:%2;background:transparent;}")
                               .arg(Control->objectName(), Color.name(QColor::HexRgb)));
}

// An invalid QColor means that no colour was set through SetTextColor or that Control is null.
QColor TextColor(const QWidget* Control)
{
    return Control ? Control->property("TextColor").value<QColor>() : QColor();
}

// No rule of the sheet selects on the tag, so no new polish is needed here.
void SetTag(QWidget* Control, int Value)
{
    if (Control)
        Control->setProperty(TagProperty, Value);
}

// Returns 0 for a null or untagged control, so a stored 0 cannot be told from no tag.
int Tag(const QWidget* Control)
{
    return Control ? Control->property(TagProperty).toInt() : 0;
}

// The widget owns its effect and holds one at a time: setting this one deletes an earlier one, and
// the returned pointer is valid only until the effect is replaced or Control dies. Alpha runs from
// 0 to 255.
QGraphicsDropShadowEffect* AddShadow(QWidget* Control, const QString& Name, int Blur, int Alpha)
{
    auto* shadow = new QGraphicsDropShadowEffect(Control);
    shadow->setObjectName(Name);
    shadow->setBlurRadius(Blur);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0x8A, 0x6A, 0x40, Alpha));
    Control->setGraphicsEffect(shadow);
    return shadow;
}

// Name also yields the content's object name, as in "Box" and "BoxContent". Parent owns the box,
// and the box owns its content.
QScrollArea* MakeScrollBox(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* box = new QScrollArea(Parent);
    box->setObjectName(Name);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size set for it instead of being fitted to the viewport; that size
    // decides how far the box scrolls.
    box->setWidgetResizable(false);
    // Has to come before SetScrollContentHeight, which takes the width from this design rectangle.
    SetDesign(box, Rect);
    auto* content = new QWidget;
    content->setObjectName(Name + QStringLiteral("Content"));
    box->setWidget(content);
    // The box shows the panel under it (setWidget turns the content's filling on).
    content->setAutoFillBackground(false);
    box->viewport()->setAutoFillBackground(false);
    // Starts with the minimum height of 1, since there are no rows yet.
    SetScrollContentHeight(box, 0);
    return box;
}

// Null for a null box or one without a content widget.
QWidget* ScrollContent(QScrollArea* Box)
{
    return Box ? Box->widget() : nullptr;
}

// Leaves room for the bar at the right and keeps both sides at 1 or more: a box 300 wide with
// Height 0 gets a content of 290 by 1. Does nothing without a content widget.
void SetScrollContentHeight(QScrollArea* Box, int Height)
{
    QWidget* content = ScrollContent(Box);
    if (!content)
        return;
    const QRect box = DesignRect(Box);
    SetDesign(content, {0, 0, std::max(1, box.width() - ScrollBarRoom), std::max(1, Height)});
}

// Draws a white cross on an orange disc in code, so no image file is needed. The disc spans 2 to
// 62 and the cross 22 to 42, both centred on 32 in the 64 pixel square.
QIcon ReturnIcon()
{
    QPixmap pixmap(64, 64);
    // A new pixmap holds undefined pixels; clearing it keeps the corners outside the disc
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x8A, 0x12));
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 22), QPointF(42, 42));
    p.drawLine(QPointF(42, 22), QPointF(22, 42));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}
