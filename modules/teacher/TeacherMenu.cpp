// The menu column: five groups (each a header button over an expander), the fixed
// entries of the page table, one entry per class or study group, the selected entry's
// orange look with the marker, and the groups' arrow looks.

#include "TeacherUnit.h"

#include "FrameKit.h"
#include "MenuItemUnit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

namespace {

// Entries sit in a group's content, which starts below the header and 18 in.
constexpr int ContentLeft = 18;
constexpr int EntryWidth = 144;
constexpr int HeaderFont = 16;

// Besides naming a style, this value marks a group that is not chosen: ExpanderButtonEffect and
// LoadMenuPictures compare the button's StyleLookup with it to pick the look and the icon.
const char* const Expander1 = "ButtonCustomExpander1";
const char* const ArrowDown = "ButtonCustomExpanderArrowDown";
const char* const ArrowLeft = "ButtonCustomExpanderArrowLeft";

// One header's fixed data. Type selects the slot in FGroups through Group(), so the order of the
// rows here does not decide the order on screen; LayoutMenu stacks the groups in FGroups order.
struct TGroupRow
{
    TMenuButtonType Type;
    const char* Name;
    const char* Button;
    const char* Caption; // eight blanks leave room for the icon
    // Stem of the picture file: "study" gives study.png at rest and studywhite.png while the group
    // is chosen.
    const char* Icon;
    // Object name given to the glow effect, not a colour value.
    const char* Glow;
};
const TGroupRow GroupRows[] = {
    {mbtComprehensiv, "Comprehensive", "ComprehensiveButton", "        综合管理", "comprehensive", "ComprehensivButtonColor"},
    {mbtStudy, "Study", "StudyButton", "        学习场管理", "study", "StudyButtonColor"},
    {mbtMaterial, "Material", "MaterialButton", "        资源管理", "material", "MaterialButtonColor"},
    {mbtExam, "Exam", "ExamButton", "        考试场管理", "exam", "ExamButtonColor"},
    {mbtGroup, "Group", "GroupButton", "        班级与小组", "group", "GroupButtonColor"},
};

// Qt does not re-evaluate style sheet rules when a dynamic property changes, so a new StyleLookup
// would show no effect without taking the style off and putting it on again.
void Repolish(QWidget* W)
{
    W->style()->unpolish(W);
    W->style()->polish(W);
    W->update();
}

// The header button's presses and releases, and the pointer over it.
class THeaderWatch : public QObject
{
public:
    THeaderWatch(QObject* Parent, std::function<void()> Down, std::function<void()> Up, std::function<void(bool)> Hover)
        : QObject(Parent), FDown(std::move(Down)), FUp(std::move(Up)), FHover(std::move(Hover))
    {
    }

protected:
    // Press and release are swallowed for all buttons, so QPushButton's own click and check
    // handling never runs; HeaderReleased toggles the checked state itself. Enter and Leave pass
    // through, which keeps the button's normal hover handling.
    bool eventFilter(QObject*, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        // The second press of a quick pair arrives as a double click instead of a press. Handling
        // both alike lights the glow for that press too.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
                FDown();
            return true;
        case QEvent::MouseButtonRelease:
            // The position is not tested here, unlike in TEntryWatch: a left release outside the
            // header still reaches FUp, which is what switches the glow off.
            if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
                FUp();
            return true;
        case QEvent::Enter:
            FHover(true);
            return false;
        case QEvent::Leave:
            FHover(false);
            return false;
        default:
            return false;
        }
    }

private:
    std::function<void()> FDown, FUp;
    std::function<void(bool)> FHover;
};

// A fixed entry's label: its click and the pointer over it.
class TEntryWatch : public QObject
{
public:
    TEntryWatch(QObject* Parent, std::function<void()> Click, std::function<void(bool)> Hover)
        : QObject(Parent), FClick(std::move(Click)), FHover(std::move(Hover))
    {
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            // A left press is consumed so that it does not travel on to the row behind the label;
            // other buttons keep the label's default handling.
            return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(Event);
            // Dragging off the label before letting go cancels the click. Both the rectangle and
            // the position are in the label's own coordinates.
            if (mouse->button() == Qt::LeftButton &&
                static_cast<QWidget*>(Watched)->rect().contains(mouse->position().toPoint()))
                FClick();
            return true;
        }
        case QEvent::Enter:
            FHover(true);
            return false;
        case QEvent::Leave:
            FHover(false);
            return false;
        default:
            return false;
        }
    }

private:
    std::function<void()> FClick;
    std::function<void(bool)> FHover;
};

} // namespace

// Builds in dependency order: the groups first, because entries are created inside a group's
// Content, then the entries, then the heights, which move the panels already made.
void TTeacherFrame::BuildMenu()
{
    for (const TGroupRow& row : GroupRows) {
        TMenuGroup& g = Group(row.Type);
        // Must be set before BuildGroup, which copies the type into the button's and the
        // animation's callbacks.
        g.Type = row.Type;
        BuildGroup(g, row.Name, row.Button, row.Caption, row.Icon, row.Glow);
    }
    int count = 0;
    const TPageEntry* entries = PageEntries(&count);
    // One running position per group, indexed by the group's enum value, so those values must stay
    // within 0 to 4. Entries of different groups may be mixed in the table; each still gets the
    // next free row of its own group.
    int index[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        BuildEntry(entries[i], index[entries[i].Group]++);
    for (TMenuGroup& g : FGroups) {
        g.Height = g.Type == mbtGroup ? TeacherMenu::ClassGroupHeight(0) : TeacherMenu::GroupCap(g.Type, 0);
        SetGroupHeight(g, g.Height);
    }

    // The one selection marker of the menu; it moves from entry to entry.
    NoticePath = MakePicture(QStringLiteral("NoticePath"), FunctionsContent, {0, 0, 25, 25});
    // The marker lies on top of an entry's icon, so mouse events must go through it.
    NoticePath->setAttribute(Qt::WA_TransparentForMouseEvents);
    NoticePath->hide();
    // No group is chosen before the first page opens.
    for (TMenuGroup& g : FGroups) {
        SetHeaderStyle(g, QLatin1String(Expander1));
        g.Button->setStyleSheet(QStringLiteral("QPushButton{color:#000000;}"));
    }
    LayoutMenu();
}

// The header button is a child of FunctionsContent, a sibling of the expander rather than a part
// of it. It therefore does not move with the expander, and ResetMenuTitleImg has to place it after
// each layout.
void TTeacherFrame::BuildGroup(TMenuGroup& G, const char* Name, const char* ButtonName, const char* Caption,
                               const char* Icon, const char* GlowName)
{
    const int width = DesignRect(FunctionsContent).width();
    G.Expander = MakePanel(QLatin1String(Name), FunctionsContent, {0, 0, width, TeacherMenu::HeaderHeight});
    // The height starts at 0; SetGroupHeight gives the content its real size.
    G.Content = MakePanel(QLatin1String(Name) + QStringLiteral("Content"), G.Expander,
                          {ContentLeft, TeacherMenu::HeaderHeight, width - ContentLeft, 0});
    G.Expander->setProperty("IconName", QLatin1String(Icon));

    G.Button = MakeButton(QLatin1String(ButtonName), QString::fromUtf8(Caption), FunctionsContent,
                          {0, 0, width, TeacherMenu::HeaderHeight}, HeaderFont);
    SetFamily(G.Button, TeacherFontFamily());
    G.Button->setCheckable(true);
    G.Icon = MakePicture(QLatin1String(ButtonName) + QStringLiteral("Icon"), G.Button, {12, 4, 17, 17});
    // Without this the icon would take presses meant for the button, and the event filter on the
    // button would not see them. The arrow needs the same.
    G.Icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    G.Arrow = MakePicture(QLatin1String(ButtonName) + QStringLiteral("Arrow"), G.Button, {width - 24, 6, 13, 13});
    G.Arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    G.Arrow->hide();
    // The glow while the button is held down.
    G.Glow = new QGraphicsDropShadowEffect(G.Button);
    G.Glow->setObjectName(QLatin1String(GlowName));
    G.Glow->setColor(QColor(0xFF, 0xA4, 0x17, 200));
    G.Glow->setBlurRadius(14);
    G.Glow->setOffset(0, 0);
    G.Glow->setEnabled(false);
    // The button takes ownership of the effect; G.Glow is just a pointer to it.
    G.Button->setGraphicsEffect(G.Glow);

    G.ColorAni = new QVariantAnimation(this);
    G.ColorAni->setObjectName(QLatin1String(ButtonName) + QStringLiteral("Ani"));
    G.ColorAni->setDuration(200);
    G.ColorAni->setStartValue(QColor(0, 0, 0));
    G.ColorAni->setEndValue(QColor(0xFF, 0xA4, 0x17));
    // The callbacks hold the type and look the group up again on each call, so they do not depend
    // on the reference G staying valid.
    const TMenuButtonType type = G.Type;
    connect(G.ColorAni, &QVariantAnimation::valueChanged, this, [this, type](const QVariant& Value) {
        TMenuGroup& g = Group(type);
        // The chosen group has its animation detached and shows white text; a late colour step
        // must not paint over it.
        if (g.AniAttached)
            g.Button->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(Value.value<QColor>().name()));
    });
    G.Button->installEventFilter(new THeaderWatch(
        G.Button, [this, type] { HeaderPressed(type); }, [this, type] { HeaderReleased(type); },
        [this, type](bool In) {
            TMenuGroup& g = Group(type);
            if (!g.AniAttached)
                return;
            // A running animation turns round where it is: if the pointer leaves after 80 of the
            // 200 ms, the colour runs back over those 80 ms instead of jumping to full orange
            // first. A finished one has to be started again.
            g.ColorAni->setDirection(In ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
            if (g.ColorAni->state() != QAbstractAnimation::Running)
                g.ColorAni->start();
        }));
}

void TTeacherFrame::BuildEntry(const TPageEntry& Entry, int Index)
{
    TMenuGroup& g = Group(Entry.Group);
    const QString name = QLatin1String(Entry.Entry);
    TEntryControls c;
    // Only the address is kept, here and in the click callback, so the page table must live as
    // long as the entries do.
    c.Entry = &Entry;
    c.Row = MakePanel(name + QStringLiteral("Rect"), g.Content,
                      {0, TeacherMenu::ClassEntryY(Index), EntryWidth, TeacherMenu::EntryHeight});
    // A plain widget may not paint a style sheet background without this attribute, and
    // ClickMenuItem marks the selected row with exactly such a background.
    c.Row->setAttribute(Qt::WA_StyledBackground);
    c.Img = MakePicture(name + QStringLiteral("Img"), c.Row, {0, 0, 25, 25});
    c.Img->setProperty("IconName", QLatin1String(Entry.Icon));
    // The text starts at 30, clear of the 25 wide picture, which leaves 144 - 30 = 114 for the
    // caption.
    c.Label = MakeLabel(name, QString::fromUtf8(Entry.Caption), c.Row, {30, 0, EntryWidth - 30, 25}, MenuFontSize());
    c.Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.Label->setCursor(Qt::PointingHandCursor);
    SetFamily(c.Label, TeacherFontFamily());
    SetLabelColor(c.Label, QColor::fromRgba(TLabelColorAnimation::Rest));
    c.Ani = new TLabelColorAnimation(c.Label, c.Row);
    c.Ani->setObjectName(name + QStringLiteral("Ani"));
    const TPageEntry* entry = &Entry;
    // The callback copies this pointer because c is a local that is gone when the pointer enters
    // the label.
    TLabelColorAnimation* ani = c.Ani;
    c.Label->installEventFilter(new TEntryWatch(
        c.Label, [this, entry] { OpenEntry(*entry); }, [ani](bool In) { ani->Hover(In); }));
    FEntries.insert(name, c);
}

// Sets the pictures again from the state kept in the controls (IconName, StyleLookup, Expanded and
// Picture), so it can run at any time after BuildMenu without changing the selection.
void TTeacherFrame::LoadMenuPictures()
{
    const IArchivePtr& archive = FServices.Archive;
    for (const TEntryControls& c : std::as_const(FEntries))
        SetFillBitmap(c.Img, TeacherPicture(archive, QStringLiteral("png\\teacher\\menu\\") +
                                                         QLatin1String(c.Entry->Icon) + QStringLiteral(".png")));
    for (TMenuGroup& g : FGroups) {
        const QString icon = g.Expander->property("IconName").toString();
        // Any style other than the resting one means the group is chosen, and its icon is then the
        // white variant that goes with the white text.
        const bool lit = g.Button->property("StyleLookup").toString() != QLatin1String(Expander1);
        SetFillBitmap(g.Icon, TeacherPicture(archive, QStringLiteral("png\\teacher\\header\\") + icon +
                                                          (lit ? QStringLiteral("white.png") : QStringLiteral(".png"))));
        SetFillBitmap(g.Arrow, TeacherPicture(archive, g.Expanded ? QStringLiteral("png\\teacher\\arrowdown.png")
                                                                   : QStringLiteral("png\\teacher\\arrowleft.png")));
    }
    SetFillBitmap(NoticePath, TeacherPicture(archive, QStringLiteral("png\\teacher\\marker.png")));
    for (TMenuItemFrame* item : std::as_const(ClassMenuList))
        SetFillBitmap(item->ItemImg, TeacherPicture(archive, item->ItemImg->property("Picture").toString()));
}

void TTeacherFrame::BuildClassesMenu()
{
    // The marker outlives the entries it may be in; beside a fixed entry it stays.
    const bool inClassEntry = LastChangedImg && LastChangedImg->parentWidget() &&
                              ClassMenuList.contains(static_cast<TMenuItemFrame*>(LastChangedImg->parentWidget()));
    // Deleting a widget deletes its children, so the marker must leave a class entry before the
    // loop below. It is also parked when it is not inside the last selected picture, for instance
    // while nothing is selected yet.
    if (inClassEntry || NoticePath->parentWidget() != LastChangedImg) {
        NoticePath->hide();
        NoticePath->setParent(FunctionsContent);
    }
    if (inClassEntry) {
        // These point into entries about to be deleted; left as they are, the next ChangeLastObj
        // would use freed objects.
        LastChangedAni = nullptr;
        LastChangedLabel = nullptr;
        LastChangedImg = nullptr;
    }
    for (TMenuItemFrame* item : std::as_const(ClassMenuList))
        delete item;
    ClassMenuList.clear();
    TMenuGroup& g = Group(mbtGroup);
    for (int i = 0; i < ClassList.size(); ++i) {
        const TClassInfo& c = ClassList.at(i);
        auto* item = new TMenuItemFrame(g.Content);
        item->setObjectName(QStringLiteral("TeacherMenu") + QString::number(i));
        SetDesignRect(item, {0, TeacherMenu::ClassEntryY(i), TMenuItemFrame::DesignSize().width(),
                             TMenuItemFrame::DesignSize().height()});
        // The tag is the entry's index in ClassList, valid until the list changes and the menu is
        // built again.
        item->ItemTitle->setProperty("Tag", i);
        item->ItemTitle->setText(c.ClassName);
        item->SetClassID(c.ClassID);
        item->SetMyHint(FServices.Hint);
        item->SetFontStr(TeacherFontFamily());
        item->SetFontSize(MenuFontSize());
        const QString picture = c.ClassType == 2 ? QStringLiteral("png\\teacher\\menu\\group.png")
                                                 : QStringLiteral("png\\teacher\\menu\\class.png");
        // The path stays with the picture so that LoadMenuPictures can load it again without
        // looking up the class.
        item->ItemImg->setProperty("Picture", picture);
        SetFillBitmap(item->ItemImg, TeacherPicture(FServices.Archive, picture));
        item->SetTitleClick([this](TMenuItemFrame* Item) { MenuItemClick(Item); });
        // Widgets added to a parent that is already visible stay hidden until shown explicitly.
        item->show();
        ClassMenuList.append(item);
    }
    const int height = TeacherMenu::ClassGroupHeight(int(ClassList.size()));
    // Stored even while the group is closed, so that HeaderReleased opens it at the height for the
    // new number of classes; a closed group keeps just its header for now.
    g.Height = height;
    SetGroupHeight(g, g.Expanded ? height : TeacherMenu::HeaderHeight);
}

void TTeacherFrame::ClickMenuItem(TLabelColorAnimation* Ani, QLabel* Label, TRectangle* Img)
{
    // The exam and homework result views and the scoring panel close; the lock stays
    // closed, and every caller opens it afterwards (the score curve's page adds its own).
    ClearResultPanel();
    // Has to come before the new look is applied and the LastChanged pointers are overwritten,
    // since it restores whatever they still point to. Clicking the selected entry again resets it
    // and then marks it anew.
    ChangeLastObj();
    // Each of the three arguments may be null; that part of the look is then skipped. With no
    // picture the marker stays hidden.
    if (Ani)
        Ani->Detach();
    if (Label)
        SetLabelColor(Label, QColor::fromRgba(TLabelColorAnimation::Hot));
    // The selector names the row itself, so the background and rounded corners do not spread to
    // the picture and label inside it.
    if (Img && Img->parentWidget())
        Img->parentWidget()->setStyleSheet(
            QStringLiteral("#%1{background:#FFF1DB;border-radius:4px;}").arg(Img->parentWidget()->objectName()));
    LastChangedAni = Ani;
    LastChangedLabel = Label;
    LastChangedImg = Img;
    ShowSelectedStar(Img);
}

// Undoes the look ClickMenuItem gave the last entry. The pointers are kept, so calling it twice
// does no harm.
void TTeacherFrame::ChangeLastObj()
{
    if (LastChangedAni)
        LastChangedAni->Attach();
    if (LastChangedLabel)
        SetLabelColor(LastChangedLabel, QColor::fromRgba(TLabelColorAnimation::Rest));
    if (LastChangedImg && LastChangedImg->parentWidget())
        LastChangedImg->parentWidget()->setStyleSheet(QString());
    NoticePath->hide();
}

void TTeacherFrame::ShowSelectedStar(TRectangle* Img)
{
    if (!Img)
        return;
    // The marker now belongs to this picture and would be deleted with it. Changing the parent
    // also hides a widget, hence the show() below.
    NoticePath->setParent(Img);
    SetDesignRect(NoticePath, {0, 0, 25, 25});
    NoticePath->show();
    NoticePath->raise();
}

void TTeacherFrame::SetHeaderStyle(TMenuGroup& G, const QString& Style)
{
    G.Button->setProperty("StyleLookup", Style);
    Repolish(G.Button);
}

// Puts all groups back to rest before lighting the chosen one, so the caller need not know which
// was lit before. This sets only the look; the Expanded flag and the heights are left alone.
void TTeacherFrame::MenuButtonEffect(TMenuButtonType Chosen, bool Expanded)
{
    for (TMenuGroup& g : FGroups) {
        SetHeaderStyle(g, QLatin1String(Expander1));
        g.AniAttached = true;
        // Stopping freezes the text at whatever colour the fade had reached, so black is set
        // explicitly afterwards.
        g.ColorAni->stop();
        g.Button->setStyleSheet(QStringLiteral("QPushButton{color:#000000;}"));
        g.Arrow->hide();
        SetFillBitmap(g.Icon, TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\header\\") +
                                                                    g.Expander->property("IconName").toString() +
                                                                    QStringLiteral(".png")));
    }
    TMenuGroup& g = Group(Chosen);
    SetHeaderStyle(g, QLatin1String(Expanded ? ArrowDown : ArrowLeft));
    // Detached so that hovering no longer starts the fade, which would replace the white text.
    g.AniAttached = false;
    g.ColorAni->stop();
    g.Button->setStyleSheet(QStringLiteral("QPushButton{color:#FFFFFF;}"));
    SetFillBitmap(g.Icon, TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\header\\") +
                                                                g.Expander->property("IconName").toString() +
                                                                QStringLiteral("white.png")));
    SetFillBitmap(g.Arrow, TeacherPicture(FServices.Archive, Expanded ? QStringLiteral("png\\teacher\\arrowdown.png")
                                                                      : QStringLiteral("png\\teacher\\arrowleft.png")));
    g.Arrow->show();
}

void TTeacherFrame::ExpanderButtonEffect(TMenuButtonType Type)
{
    TMenuGroup& g = Group(Type);
    // A group at rest shows no arrow, so opening or closing it leaves its look unchanged.
    if (g.Button->property("StyleLookup").toString() == QLatin1String(Expander1))
        return;
    SetHeaderStyle(g, QLatin1String(g.Expanded ? ArrowDown : ArrowLeft));
    SetFillBitmap(g.Arrow, TeacherPicture(FServices.Archive, g.Expanded ? QStringLiteral("png\\teacher\\arrowdown.png")
                                                                        : QStringLiteral("png\\teacher\\arrowleft.png")));
}

void TTeacherFrame::HeaderPressed(TMenuButtonType Type)
{
    Group(Type).Glow->setEnabled(true);
}

void TTeacherFrame::HeaderReleased(TMenuButtonType Type)
{
    TMenuGroup& g = Group(Type);
    g.Glow->setEnabled(false);
    // Done by hand because THeaderWatch keeps the mouse events from the button.
    g.Button->setChecked(!g.Button->isChecked());
    // Flipped before ExpanderButtonEffect, which reads the flag to choose the arrow.
    g.Expanded = !g.Expanded;
    ExpanderButtonEffect(Type);
    int height = g.Expanded ? g.Height : TeacherMenu::HeaderHeight;
    const int cap = TeacherMenu::GroupCap(Type, int(ClassMenuList.size()));
    // A cap of 0 or less means no limit. With a full height of 300 and a cap of 200 the group
    // opens at 200, while g.Height keeps the 300. The cap is worked out anew each time from the
    // current number of class entries.
    if (cap > 0 && height > cap)
        height = cap;
    SetGroupHeight(g, height);
}

// Sets the height shown now, header included; g.Height, the full height, is left to the callers.
void TTeacherFrame::SetGroupHeight(TMenuGroup& G, int Height)
{
    const QRect r = DesignRect(G.Expander);
    SetDesignRect(G.Expander, {r.x(), r.y(), r.width(), Height});
    const QRect c = DesignRect(G.Content);
    SetDesignRect(G.Content, {c.x(), c.y(), c.width(), std::max(0, Height - TeacherMenu::HeaderHeight)});
    // At header height nothing is left for the content, so it is hidden rather than kept at zero
    // size.
    G.Content->setVisible(Height > TeacherMenu::HeaderHeight);
    LayoutMenu();
}

// Stacks the expanders without gaps: heights of 100, 25 and 60 give tops of 0, 100 and 125. Hence
// a change in one group's height moves all those below it.
void TTeacherFrame::LayoutMenu()
{
    int y = 0;
    for (TMenuGroup& g : FGroups) {
        const QRect r = DesignRect(g.Expander);
        SetDesignRect(g.Expander, {0, y, r.width(), r.height()});
        y += r.height();
    }
    const QRect content = DesignRect(FunctionsContent);
    // Never shorter than the frame's design height, so the column stays filled when the groups are
    // closed; taller when the groups need more.
    SetDesignRect(FunctionsContent, {0, 0, content.width(), std::max(y, DesignSize().height())});
    ResetMenuTitleImg();
}

void TTeacherFrame::ResetMenuTitleImg()
{
    // Each header button lies over its group's header, as wide as the group.
    for (TMenuGroup& g : FGroups) {
        const QRect e = DesignRect(g.Expander);
        SetDesignRect(g.Button, {0, e.y(), e.width(), TeacherMenu::HeaderHeight});
        const QRect a = DesignRect(g.Arrow);
        // Keeps the arrow 24 from the right edge: at a width of 180 its x is 156.
        SetDesignRect(g.Arrow, {e.width() - 24, a.y(), a.width(), a.height()});
        // The buttons overlap the expanders, which are their siblings, so they must be on top to
        // be seen and to get the mouse.
        g.Button->raise();
    }
    const QRect f = DesignRect(FunctionBackground);
    SetDesignRect(FunctionBackground, {f.x(), f.y(), DesignRect(Functions).width(), f.height()});
}
