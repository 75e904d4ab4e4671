/*
 * Builds the bar of one study unit with its statistics strip, homework marks and popups, and
 * beside it the lesson box that opens for the unit. The box and its connector are children of the
 * column, not of this frame, so placing, showing, raising and deleting them is done by hand here
 * along with the frame. The constructor makes the widgets and leaves the lessons closed;
 * SetPosition then places the parts, ShowLessonDisplay and CloseLessonDisplay switch the box, and
 * DisplaySides draws or clears the outline that joins bar, connector and box. Mouse events on the
 * button, the title and the popup labels pass through eventFilter, which calls the stored
 * handlers.
 */
#include "LessonFrame.h"

#include "CommonConst.h"
#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace {

const QColor Highlight(0xFF, 0xA4, 0x17);
const QColor LightBlue(0x5F, 0xC0, 0xFD);
constexpr double SelectedStroke = 1.5;
constexpr int BarWidth = 466;
constexpr int BarHeight = 42;
constexpr int ConnectWidth = 31;
// The connector starts 29 units left of the lesson box and is 31 wide, so it reaches 2 units into
// the box, enough to cover the box's 1.5 wide left line.
constexpr int ConnectOverlap = 29;
constexpr QRect LessonListRect(13, 4, 438, 433);
constexpr QSize StudyModeSize(154, 137);
constexpr int StudyModeX = 250;

// HexArgb writes the alpha first, which style sheets accept: Highlight becomes
// "color:#ffffa417;background:transparent;".
QString ColourRule(const QColor& Colour)
{
    return QStringLiteral("color:%1;background:transparent;").arg(Colour.name(QColor::HexArgb));
}

// Changes only the family in a copy of the label's font, so the size and the other settings
// already on the label stay.
QLabel* Text(const char* Name, const QString& Caption, QWidget* Parent, const QRect& Rect, int Px)
{
    QLabel* label = MakeLabel(QLatin1String(Name), Caption, Parent, Rect, Px);
    QFont f = label->font();
    f.setFamily(ServiceFontFamily());
    label->setFont(f);
    return label;
}

// The colour and the hand cursor are only the resting look. The caller must also install the event
// filter, or the label neither lights up nor reacts to a click.
QLabel* ModeLabel(const char* Name, const QString& Caption, QWidget* Parent, int Y)
{
    QLabel* label = Text(Name, Caption, Parent, {17, Y, 120, 27}, 15);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(ColourRule(Qt::black));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

TLessonDisplayFrame::TLessonDisplayFrame(QWidget* Column) : QWidget(Column)
{
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});

    // The unit bar: its button at the left end, its title beside it.
    FRectangle_Back = new TStudyShape(this);
    FRectangle_Back->setObjectName(QStringLiteral("Rectangle_Back"));
    FRectangle_Back->SetFill(Qt::white);
    FRectangle_Back->SetRadius(15);
    FRectangle_Back->SetStroke(Highlight);
    FRectangle_Back->SetThickness(0);
    SetDesign(FRectangle_Back, {0, 0, BarWidth, BarHeight});

    FCornerButton_Unit = MakeButton(QStringLiteral("CornerButton_Unit"), QString(), this, {0, 0, 98, 41}, 16);
    FCornerButton_Unit->setProperty("styleLookup", QStringLiteral("CornerButtonCustom11_vxk"));
    // The press is taken from the filter, not from the clicked signal, so the handler also learns
    // the mouse button, the modifiers and the position.
    FCornerButton_Unit->installEventFilter(this);

    FLabel_Title = new TElidedLabel(this);
    FLabel_Title->setObjectName(QStringLiteral("Label_Title"));
    FLabel_Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetDesign(FLabel_Title, {118, 0, 337, 41}, 15);
    FLabel_Title->installEventFilter(this);

    // The homework ribbon over the button's corner.
    FRectangle_UnitFinishFlag = MakePicture(QStringLiteral("Rectangle_UnitFinishFlag"), this, {0, 0, 39, 37});
    // The ribbon covers the button's top-left 39 by 37 units. Without this attribute it would
    // swallow presses there, and the unit could not be opened from that corner.
    FRectangle_UnitFinishFlag->setAttribute(Qt::WA_TransparentForMouseEvents);
    FLabel_UnitFinishFlag = new TTurnedLabel(FRectangle_UnitFinishFlag);
    FLabel_UnitFinishFlag->setObjectName(QStringLiteral("Label_UnitFinishFlag"));
    FLabel_UnitFinishFlag->setText(QStringLiteral("未完成"));
    FLabel_UnitFinishFlag->setStyleSheet(ColourRule(Qt::white));
    SetDesign(FLabel_UnitFinishFlag, {0, 0, 22, 22}, 9);
    FRectangle_UnitFinishFlag->hide();

    // A word unit's homework counter.
    FRectangle_WordFinishInfo = new TStudyShape(this);
    FRectangle_WordFinishInfo->setObjectName(QStringLiteral("Rectangle_WordFinishInfo"));
    FRectangle_WordFinishInfo->SetFill(Qt::white);
    FRectangle_WordFinishInfo->SetRadius(13);
    FRectangle_WordFinishInfo->SetStroke(LightBlue);
    FRectangle_WordFinishInfo->SetThickness(1);
    SetDesign(FRectangle_WordFinishInfo, {796, 8, 138, 26});
    FLabel1 = Text("Label1", QStringLiteral("作业完成量"), FRectangle_WordFinishInfo, {10, 0, 76, 26}, 15);
    FLabel1->setStyleSheet(ColourRule(LightBlue));
    FLabel_WordFinishCount = Text("Label_WordFinishCount", QStringLiteral("0"), FRectangle_WordFinishInfo,
                                  {84, 0, 22, 26}, 15);
    // Right-aligned, the count ends at 84 + 22 = 106, exactly where the total begins, so the two
    // labels read as one text such as "3/5" while keeping separate colours.
    FLabel_WordFinishCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FLabel_WordFinishCount->setStyleSheet(ColourRule(LightBlue));
    FLabel_WordTotalCount =
        Text("Label_WordTotalCount", QStringLiteral("/0"), FRectangle_WordFinishInfo, {106, 0, 30, 26}, 15);
    FLabel_WordTotalCount->setStyleSheet(ColourRule(Highlight));
    FRectangle_WordFinishInfo->hide();

    // The statistics strip below the bar.
    FRectangle2 = MakePanel(QStringLiteral("Rectangle2"), this, {0, BarHeight, 487, 43});
    FText_Percent = Text("Text_Percent", QStringLiteral("完成度0 %"), FRectangle2, {18, 8, 96, 21}, 15);
    FProgressBar_Percent = new QProgressBar(FRectangle2);
    FProgressBar_Percent->setObjectName(QStringLiteral("ProgressBar_Percent"));
    FProgressBar_Percent->setRange(0, 100);
    FProgressBar_Percent->setValue(0);
    FProgressBar_Percent->setTextVisible(false);
    SetDesign(FProgressBar_Percent, {118, 15, 160, 8});
    FLabel_AverageScore =
        Text("Label_AverageScore", QStringLiteral("平均成绩 : 0 分"), FRectangle2, {296, 8, 180, 21}, 15);

    // The word-study popup below the button.
    FRectangle_WordStudyMode = MakePicture(QStringLiteral("Rectangle_WordStudyMode"), this, {98, 35, 154, 50});
    FLabel_Word = ModeLabel("Label_Word", QStringLiteral("单词学习"), FRectangle_WordStudyMode, 15);
    FLabel_Word->installEventFilter(this);
    FRectangle_WordStudyMode->hide();

    // The lesson box and its connector to the bar lie in the unit column.
    FRectangle_LessonBack = new TStudyShape(Column);
    FRectangle_LessonBack->setObjectName(QStringLiteral("Rectangle_LessonBack"));
    FRectangle_LessonBack->SetFill(Qt::white);
    FRectangle_LessonBack->SetRadius(15);
    FRectangle_LessonBack->SetCorners(cnTopRight | cnBottomLeft | cnBottomRight);
    FRectangle_LessonBack->SetStroke(Highlight);
    FRectangle_WhiteConnect = new TStudyShape(Column);
    FRectangle_WhiteConnect->setObjectName(QStringLiteral("Rectangle_WhiteConnect"));
    FRectangle_WhiteConnect->SetFill(Qt::white);
    FRectangle_WhiteConnect->SetStroke(Highlight);
    FVertScrollBox_Lesson = new QScrollArea(FRectangle_LessonBack);
    FVertScrollBox_Lesson->setObjectName(QStringLiteral("VertScrollBox_Lesson"));
    FVertScrollBox_Lesson->setFrameShape(QFrame::NoFrame);
    FVertScrollBox_Lesson->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget is stretched to the viewport, so the list scrolls only when its minimum
    // height exceeds the viewport; FitLessonList sets that height.
    FVertScrollBox_Lesson->setWidgetResizable(true);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("VertScrollBox_LessonContent"));
    // The scroll area takes ownership of the content widget, which was made without a parent.
    FVertScrollBox_Lesson->setWidget(list);
    SetDesign(FVertScrollBox_Lesson, LessonListRect);

    // The study-mode popup, in the lesson list below the chosen row.
    FRectangle_StudyMode = MakePicture(QStringLiteral("Rectangle_StudyMode"), list,
                                       {StudyModeX, 0, StudyModeSize.width(), StudyModeSize.height()});
    FLabel_Sentence = ModeLabel("Label_Sentence", QStringLiteral("单句练习"), FRectangle_StudyMode, 16);
    FLabel_Part = ModeLabel("Label_Part", QStringLiteral("短文朗读"), FRectangle_StudyMode, 46);
    FLabel_Repeat = ModeLabel("Label_Repeat", QStringLiteral("短文复诵"), FRectangle_StudyMode, 76);
    FLabel_Role = ModeLabel("Label_Role", QStringLiteral("智能对话"), FRectangle_StudyMode, 106);
    for (QLabel* label : {FLabel_Sentence, FLabel_Part, FLabel_Repeat, FLabel_Role})
        label->installEventFilter(this);

    // The title is not made through Text, so it gets the service family here; the size given by
    // SetDesign is kept.
    FLabel_Title->setFont([this] {
        QFont f = FLabel_Title->font();
        f.setFamily(ServiceFontFamily());
        return f;
    }());
    if (!GlobalUseDirect2D) {
        // The plain renderer draws these texts larger; they get the sizes that fit.
        for (QWidget* w : std::initializer_list<QWidget*>{FLabel1, FLabel_WordFinishCount, FLabel_WordTotalCount,
                                                          FText_Percent, FLabel_AverageScore})
            SetDesignFont(w, 12);
        SetDesignFont(FLabel_UnitFinishFlag, 8);
    }
    // Both calls use the box, the connector and the popups, so they must stay after these have
    // been made.
    SetPosition(0, 0);
    CloseLessonDisplay();
}

// The rows go first, while the pointers in the lists are still good: deleting the box destroys
// whatever is parented inside it. The box and the connector need their own delete because they
// belong to the column.
TLessonDisplayFrame::~TLessonDisplayFrame()
{
    FreeRows();
    delete FRectangle_WhiteConnect.data();
    delete FRectangle_LessonBack.data();
}

// X moves all three parts, but Y moves only the bar and the connector. With Y = 84 the connector
// spans 84 to 126 beside its bar, while the box still starts at 0.
void TLessonDisplayFrame::SetPosition(int X, int Y)
{
    FPosition = {X, Y};
    SetDesignRect(this, {X, Y, DesignWidth, DesignHeight});
    // The lesson box starts at the top of the unit column; its connector sits beside the bar.
    if (FRectangle_LessonBack)
        SetDesignRect(FRectangle_LessonBack, {X + LessonBoxX, 0, LessonBoxWidth, LessonBoxHeight});
    if (FRectangle_WhiteConnect)
        SetDesignRect(FRectangle_WhiteConnect, {X + LessonBoxX - ConnectOverlap, Y, ConnectWidth, BarHeight});
}

QWidget* TLessonDisplayFrame::LessonList() const
{
    return FVertScrollBox_Lesson->widget();
}

// Sets the list's height to its lowest edge plus a margin of 8, in design units, then scales it to
// pixels. A popup at 100 with height 137 ends at 237; with the margin that is 245, and at scale
// 1.5 it gives 368 pixels. Call it after the rows change; without rows or popup the height is just
// the margin.
void TLessonDisplayFrame::FitLessonList()
{
    int bottom = 0;
    // bottom() of an integer rectangle is its last row inside, hence the + 1. Taking the maximum
    // makes the order of the rows irrelevant.
    for (const TStudyShape* row : FRectangleLesson)
        bottom = std::max(bottom, DesignRect(row).bottom() + 1);
    // isVisibleTo asks whether the popup would show if the list did, so the result is right even
    // while the lesson box is still hidden.
    if (FRectangle_StudyMode->isVisibleTo(LessonList()))
        bottom = std::max(bottom, DesignRect(FRectangle_StudyMode).bottom() + 1);
    LessonList()->setMinimumHeight(qRound((bottom + 8) * CurrentScale(LessonList())));
}

void TLessonDisplayFrame::FreeRows()
{
    // The shadow may sit on one of the rows about to be deleted, so it is taken off and its row
    // forgotten before they go.
    SetShadowOn(nullptr);
    // The flag labels, the flags, the row labels, the rows: each freed once.
    qDeleteAll(FLabel_LessonFinishFlag);
    qDeleteAll(FRectangle_LessonFinishFlag);
    qDeleteAll(FTextLesson);
    qDeleteAll(FRectangleLesson);
    // qDeleteAll leaves the old pointers in the lists. Clearing them makes a second FreeRows
    // harmless and keeps FitLessonList off deleted rows.
    FLabel_LessonFinishFlag.clear();
    FRectangle_LessonFinishFlag.clear();
    FTextLesson.clear();
    FRectangleLesson.clear();
}

void TLessonDisplayFrame::ClearLessonDisplay()
{
    FreeRows();
}

// Only hides; the rows stay in the lists until ClearLessonDisplay. Both popups close as well, so
// neither returns by itself at the next ShowLessonDisplay.
void TLessonDisplayFrame::CloseLessonDisplay()
{
    if (FRectangle_LessonBack)
        FRectangle_LessonBack->hide();
    if (FRectangle_WhiteConnect)
        FRectangle_WhiteConnect->hide();
    NotDisplayStudyMode();
    FVertScrollBox_Lesson->hide();
}

void TLessonDisplayFrame::ShowLessonDisplay()
{
    // The order of the raises sets the stacking in the column: the frame, then the box, then the
    // connector on top, where its white fill hides the piece of the box's left line between them.
    raise();
    FVertScrollBox_Lesson->show();
    if (FRectangle_LessonBack) {
        FRectangle_LessonBack->show();
        FRectangle_LessonBack->raise();
    }
    if (FRectangle_WhiteConnect) {
        FRectangle_WhiteConnect->show();
        FRectangle_WhiteConnect->raise();
    }
}

// Changes outlines only; showing and hiding is left to the other methods. Unselected parts lose
// both their sides and their thickness.
void TLessonDisplayFrame::DisplaySides(bool Selected)
{
    if (!Selected) {
        FRectangle_Back->SetCorners(cnAll);
        FRectangle_Back->SetSides(0);
        FRectangle_Back->SetThickness(0);
        if (FRectangle_LessonBack) {
            FRectangle_LessonBack->SetSides(0);
            FRectangle_LessonBack->SetThickness(0);
        }
        if (FRectangle_WhiteConnect) {
            FRectangle_WhiteConnect->SetSides(0);
            FRectangle_WhiteConnect->SetThickness(0);
        }
        return;
    }
    if (FRectangle_LessonBack) {
        FRectangle_LessonBack->SetSides(sdAll);
        FRectangle_LessonBack->SetThickness(SelectedStroke);
        // The box starts level with the first bar: its top-left corner is square there.
        FRectangle_LessonBack->SetCorners(FArrayIndex == 0 ? (cnTopRight | cnBottomLeft | cnBottomRight) : cnAll);
    }
    if (FRectangle_WhiteConnect) {
        // The connector has no left or right line, so bar and box look like one open shape.
        FRectangle_WhiteConnect->SetSides(sdTop | sdBottom);
        FRectangle_WhiteConnect->SetThickness(SelectedStroke);
    }
    if (!FisWordUnit) {
        // The bar stays open towards the lesson box.
        FRectangle_Back->SetCorners(cnTopLeft | cnBottomLeft);
        FRectangle_Back->SetSides(sdTop | sdBottom);
    } else {
        // A word unit's bar is closed at the right with all corners round. In neither case is the
        // left side drawn, where the unit button stands.
        FRectangle_Back->SetCorners(cnAll);
        FRectangle_Back->SetSides(sdTop | sdBottom | sdRight);
    }
    FRectangle_Back->SetThickness(SelectedStroke);
}

// Y is in the list's design units and is rounded to whole ones, so 60.5 gives 61. The picture is
// loaded at the first display, so FUIArchive must be set by then.
void TLessonDisplayFrame::DisplayStudyMode(double Y)
{
    if (FRectangle_StudyMode->FillBitmap().isNull())
        LoadPicture_UI(FRectangle_StudyMode, QStringLiteral("Png\\study\\book\\StudyMode.png"), FUIArchive);
    SetDesignRect(FRectangle_StudyMode,
                  {StudyModeX, qRound(Y), StudyModeSize.width(), StudyModeSize.height()});
    FRectangle_StudyMode->show();
    FRectangle_StudyMode->raise();
    // Comes after show(), because the popup is counted only when visible; otherwise a popup under
    // the last row could not be scrolled into view.
    FitLessonList();
}

void TLessonDisplayFrame::DisplayWordStudyMode()
{
    if (FRectangle_WordStudyMode->FillBitmap().isNull())
        LoadPicture_UI(FRectangle_WordStudyMode, QStringLiteral("Png\\study\\book\\WordStudyMode.png"), FUIArchive);
    FRectangle_WordStudyMode->show();
    FRectangle_WordStudyMode->raise();
    // The popup reaches from 35 to 85, over the statistics strip. Raising it orders it only inside
    // this frame, so the frame itself is also raised above its neighbours in the column.
    raise();
}

void TLessonDisplayFrame::NotDisplayStudyMode()
{
    FRectangle_StudyMode->hide();
    FRectangle_WordStudyMode->hide();
}

// Splits at the first slash: "3/5" shows "3" and an orange "/5", while "5/5" turns the total blue
// and sets the finished flag. A text without a slash, the empty one included, shows 0/0.
void TLessonDisplayFrame::SetWordFinishContent(const QString& Value)
{
    FWordFinishContent = Value;
    const int slash = Value.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        FLabel_WordFinishCount->setText(QStringLiteral("0"));
        FLabel_WordTotalCount->setText(QStringLiteral("/0"));
        return;
    }
    const QString done = Value.left(slash);
    const QString total = Value.mid(slash + 1);
    FLabel_WordFinishCount->setText(done);
    // Compared as text: "03/3" is not done.
    FisAssignmentAndFinished = done == total;
    FLabel_WordTotalCount->setStyleSheet(ColourRule(FisAssignmentAndFinished ? LightBlue : Highlight));
    FLabel_WordTotalCount->setText(QStringLiteral("/") + total);
}

void TLessonDisplayFrame::SetProgress(int Percent, const QString& PercentText, const QString& AverageText)
{
    // QProgressBar ignores a value outside its range and would keep the old one; clamped, 130
    // shows as a full bar.
    FProgressBar_Percent->setValue(std::clamp(Percent, 0, 100));
    FText_Percent->setText(PercentText);
    FLabel_AverageScore->setText(AverageText);
}

// At most one row carries the shadow: the previous one loses it first, and null just removes it.
void TLessonDisplayFrame::SetShadowOn(QWidget* Row)
{
    // Setting a null effect also deletes the old one, since a widget owns its graphics effect.
    // That is why a new effect is made for each row.
    if (FShadowOn)
        FShadowOn->setGraphicsEffect(nullptr);
    FShadowOn = Row;
    if (!Row)
        return;
    // A soft shadow down and to the right of the chosen row.
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setObjectName(QStringLiteral("ShadowEffect_public"));
    shadow->setOffset(0.7, 0.7);
    shadow->setBlurRadius(4);
    // Alpha 51 of 255 is 20 percent black.
    shadow->setColor(QColor(0, 0, 0, 51));
    Row->setGraphicsEffect(shadow);
}

// Returning false lets the watched widget handle the event as usual; true ends it here. The button
// and the title are only listened to, while clicks on the popup labels are consumed.
bool TLessonDisplayFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (Watched == FCornerButton_Unit && type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (FOnButtonMouseDown) {
            // A copy is called, so the running handler stays alive even if it replaces or clears
            // FOnButtonMouseDown.
            const TMouseEvent handler = FOnButtonMouseDown;
            handler(FCornerButton_Unit, mouse->button(), mouse->modifiers(), mouse->position().x(),
                    mouse->position().y());
        }
        // The button must still get the press for its own pressed look.
        return false;
    }
    if (Watched == FLabel_Title && (type == QEvent::Enter || type == QEvent::Leave)) {
        const auto& handler = type == QEvent::Enter ? FOnTitleMouseEnter : FOnTitleMouseLeave;
        if (handler)
            handler(FLabel_Title);
        return false;
    }
    auto* label = qobject_cast<QLabel*>(Watched);
    // True for the four lesson modes, false for the word label; it later picks the handler.
    const bool mode = label == FLabel_Sentence || label == FLabel_Part || label == FLabel_Repeat ||
                      label == FLabel_Role;
    if (!label || (!mode && label != FLabel_Word))
        return false;
    if (type == QEvent::Enter || type == QEvent::Leave) {
        label->setStyleSheet(ColourRule(type == QEvent::Enter ? Highlight : QColor(Qt::black)));
        return false;
    }
    // Consumed so that the press does not travel on to the popup and the list behind it.
    if (type == QEvent::MouseButtonPress)
        return true; // the release comes back here
    if (type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // The label holds the mouse from press to release, so a release elsewhere arrives here
        // too. It counts as a cancelled click, as does a button other than the left.
        if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
            return true;
        // One handler serves all four lesson modes and tells them apart by the label it is given.
        const TMouseEvent handler = mode ? FOnStudyModeUp : FOnWordModeUp;
        if (handler)
            handler(label, mouse->button(), mouse->modifiers(), mouse->position().x(), mouse->position().y());
        return true;
    }
    return false;
}
