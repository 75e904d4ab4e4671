// The course home's widgets: the tiles the course home's logic (StudyHome.h) builds,
// their pictures, the sections and their filters, the picture tabs, and the recommended
// overlay with its message panel.

#include "StudyUnit.h"

#include "BookIcon.h"
#include "CommonFunction.h"
#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyShapes.h"
#include "tools.h"

#include <QBuffer>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The section buttons stand on a grid in design units: a step is 130 + 6 = 136, so
// Button_UsuallyBookClick puts them at 0, 136 and 272.
constexpr int ButtonWidth = 130;
constexpr int ButtonGap = 6;
constexpr int ButtonY = 3;
constexpr int FilterY = 4;
// Measured in design units, so the same movement of the content counts alike at different screen
// scales. The comparison is strict: a step of exactly 10 asks for no repaint.
constexpr double RepaintScrollStep = 10.0;
// Rows of tiles made below a box's bottom edge before they are scrolled into view.
constexpr int TileRowsAhead = 2;
const QColor FilterChosen(0xFF, 0x96, 0x0D);

// The three looks of one picture tab, as entry names in the skin archive. Down marks the chosen
// tab, Up a tab that is not chosen, and Enter one that is not chosen while the mouse is over it.
struct TTabPictures
{
    const char* Up;
    const char* Down;
    const char* Enter;
};

const TTabPictures MyCourseTab{"png\\study\\home\\MyCourseUp.png", "png\\study\\home\\MyCourseDown.png",
                               "png\\study\\home\\MyCourseEnter.png"};
const TTabPictures MaterialsTab{"png\\study\\home\\MaterialsUp.png", "png\\study\\home\\MaterialsDown.png",
                                "png\\study\\home\\MaterialsEnter.png"};
const TTabPictures RecommendTab{"png\\study\\home\\RecommendUp.png", "png\\study\\home\\RecommendDown.png",
                                "png\\study\\home\\RecommendEnter.png"};

// The look hangs on the dynamic property "selected". Qt does not evaluate style sheet rules again
// when a property changes, so the style is taken off and put on again. A button never marked reads
// as false, so unmarking it returns early and costs no restyling.
void MarkSelected(QWidget* Control, bool Selected)
{
    if (Control->property("selected").toBool() == Selected)
        return;
    Control->setProperty("selected", Selected);
    Control->style()->unpolish(Control);
    Control->style()->polish(Control);
}

// Works on the design rectangle rather than on the widget's geometry, so the new place scales with
// the screen. moveLeft keeps the width; setLeft would stretch the control instead.
void PlaceX(QWidget* Control, int X)
{
    QRect r = DesignRect(Control);
    r.moveLeft(X);
    SetDesignRect(Control, r);
}

// Reads the chosen mark that MarkFilter and SelectTab store as 1 or 0. A null control and one that
// was never marked both give 0, which means not chosen.
int Tag(const QObject* Control)
{
    return Control ? Control->property("tag").toInt() : 0;
}

// Where the picture a tile shows came from.
const char* const ShownPictureProperty = "vocendoPictureSource";

// Gives a null pixmap when there is no skin, when the entry yields no data or when the data cannot
// be decoded. Callers see no error; ApplyTilePicture relies on the null picture to try again
// later.
QPixmap SkinPixmap(const IArchivePtr& Skin, const QString& Entry)
{
    QPixmap pixmap;
    if (!Skin)
        return pixmap;
    if (const std::unique_ptr<QBuffer> data = Skin->ExtractFileToStream(Entry))
        pixmap.loadFromData(data->data());
    return pixmap;
}

// Keeps a scroll box's content as high as its design height at the screen's scale.
class TScrollHeight : public QObject
{
public:
    // One static filter object serves all boxes, so it keeps no height itself: each box carries
    // its own in a property. Calling this again for a box replaces the height and applies it at
    // once. Removing a filter that is not installed does nothing, so first and later calls take
    // the same path.
    static void Set(QScrollArea* Box, int DesignHeight)
    {
        static TScrollHeight keeper;
        Box->setProperty("vocendoContentHeight", DesignHeight);
        Box->removeEventFilter(&keeper);
        Box->installEventFilter(&keeper);
        Apply(Box);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // A resize is the moment when the scale may have changed, so the height is worked out
        // again from the stored design height. Returning false lets the box handle the event as
        // usual.
        if (Event->type() == QEvent::Resize)
            if (auto* box = qobject_cast<QScrollArea*>(Watched))
                Apply(box);
        return false;
    }

private:
    // The box must already have its content widget. A design height of 500 at a scale of 1.5 gives
    // a minimum of 750 pixels; the design value itself stays unscaled in the property, so repeated
    // resizes add up no rounding errors.
    static void Apply(QScrollArea* Box)
    {
        const int height = Box->property("vocendoContentHeight").toInt();
        Box->widget()->setMinimumHeight(qRound(height * CurrentScale(Box)));
    }
};

} // namespace

// ---- wiring ---------------------------------------------------------------------------------

void TStudyFrame::ConnectHome()
{
    // All four buttons share one handler, which tells them apart by comparing the pointer captured
    // here.
    for (QPushButton* button : {Button_UsuallyBook, Button_MyBook, Button_MaterialsBook, Button_ReccommandBook})
        connect(button, &QPushButton::clicked, this, [this, button] { Button_UsuallyBookClick(button); });
    FClicks->OnClick(Text_MyBookText, [this] { Text_MyBookTextClick(); });
    FClicks->OnClick(Text_MyBookWord, [this] { Text_MyBookWordClick(); });
    FClicks->OnClick(Text_MyBookExtracurricular, [this] { Text_MyBookExtracurricularClick(); });
    FClicks->OnClick(Text_MaterialsTeacher, [this] { Text_MaterialsTeacherClick(); });
    FClicks->OnClick(Text_MaterialsVocendo, [this] { Text_MaterialsVocendoClick(); });
    // The shared glow under the hovered filter text.
    for (QLabel* text : {Text_MyBookText, Text_MyBookWord, Text_MyBookExtracurricular, Text_MaterialsTeacher,
                         Text_MaterialsVocendo})
        FClicks->OnHover(text, [text](bool In) {
            if (!In) {
                // Setting a null effect also deletes the installed one, because the label owns it.
                // That is why a new glow is made on each entry rather than one object kept and
                // shared between the labels.
                text->setGraphicsEffect(nullptr);
                return;
            }
            auto* glow = new QGraphicsDropShadowEffect;
            glow->setObjectName(QStringLiteral("GlowEffect_TypeSelect"));
            glow->setOffset(0, 0);
            glow->setBlurRadius(12);
            glow->setColor(QColor(0xFF, 0xB4, 0x3C, 200));
            text->setGraphicsEffect(glow);
        });
    // The picture tabs act when the mouse goes down, unlike the filter texts above, which wait for
    // a click.
    FClicks->OnPress(Rectangle_TabMyCourse, [this] { Rectangle_TabMyCourseMouseDown(); });
    FClicks->OnPress(Rectangle_TabMaterials, [this] { Rectangle_TabMaterialsMouseDown(); });
    FClicks->OnPress(Rectangle_TabRecommand, [this] { Rectangle_TabRecommandMouseDown(); });
    for (TRectangle* tab : {Rectangle_TabMyCourse, Rectangle_TabMaterials, Rectangle_TabRecommand})
        FClicks->OnHover(tab, [this, tab](bool In) { HoverTab(tab, In); });
    connect(Button_CloseRecommandRoot, &QPushButton::clicked, this, &TStudyFrame::Button_CloseRecommandRootClick);
    connect(Button_CloseRecommandContent, &QPushButton::clicked, this,
            &TStudyFrame::Button_CloseRecommandContentClick);
    connect(CornerButton_MessageClose, &QPushButton::clicked, this, &TStudyFrame::CornerButton_MessageCloseClick);
    // A scroll of more than 10 asks the host to repaint.
    for (QScrollArea* box : {VertScrollBox_MyBookText, VertScrollBox_MyBookWord, VertScrollBox_MyBookExtracurricular,
                             VertScrollBox_MaterialsVocendo, VertScrollBox_Usually, VertScrollBox_Recommand,
                             VertScrollBox_MaterialsTeacher}) {
        // The last known position of each tile box, which ScrollMoved compares with the new value.
        // The message panel's scroll box is left out, as it holds no tiles.
        FScrollPlaces.insert(box, 0);
        connect(box->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, box](int Value) { ScrollMoved(box, Value); });
    }
}

void TStudyFrame::ScrollMoved(QScrollArea* Box, int Value)
{
    // The old place must be read before the next line overwrites it. Scroll values are in screen
    // pixels: at scale 2, going from 100 to 130 is 30 / 2 = 15 design units and repaints, while
    // going to 115 is 7.5 and does not.
    const double moved = std::abs(Value - FScrollPlaces.value(Box)) / CurrentScale(Box);
    // Stored after each move, so the distance is that of a single step; many small steps do not
    // add up to a repaint.
    FScrollPlaces.insert(Box, Value);
    // Done however short the step is, since even a small one can bring a new row within reach.
    MakeTilesInView(Box);
    if (moved > RepaintScrollStep)
        SendMainUpdated();
}

// ---- the tiles ------------------------------------------------------------------------------

QScrollArea* TStudyFrame::TileBox(TTileBox Box) const
{
    switch (Box) {
    case tbMyBookText:
        return VertScrollBox_MyBookText;
    case tbMyBookWord:
        return VertScrollBox_MyBookWord;
    case tbMyBookExtracurricular:
        return VertScrollBox_MyBookExtracurricular;
    case tbUsually:
        return VertScrollBox_Usually;
    case tbMaterialsVocendo:
        return VertScrollBox_MaterialsVocendo;
    case tbMaterialsTeacher:
        return VertScrollBox_MaterialsTeacher;
    case tbRecommand:
        return VertScrollBox_Recommand;
    }
    // Reached only by a value outside the enumeration; the caller then still gets a box to work
    // with.
    return VertScrollBox_MyBookText;
}

// Takes over a list that the course home has built anew. FTileInfos, FTileAt and FTilePictures run
// in parallel: the same index means the same tile, so they are replaced together and with equal
// lengths. FTiles holds only the widgets already made. Pictures given for the former list are
// forgotten here, so those of the new list have to be given after this call.
void TStudyFrame::TilesBuilt(TTileList List)
{
    qDeleteAll(FTiles[List]);
    FTiles[List].clear();
    FTileInfos[List] = FCore->Home().Tiles(List);
    const int count = FTileInfos[List].size();
    FTileAt[List] = QList<TBookIconFrame*>(count, nullptr);
    FTilePictures[List] = QList<TTilePicture>(count);
    QList<TTileBox> boxes;
    for (const TStudyTileInfo& info : FTileInfos[List])
        if (!boxes.contains(info.Box))
            boxes.append(info.Box);
    // With an empty list no tile names its box, so the box is added by hand. Otherwise it would
    // keep the scroll height of the tiles just deleted.
    if (List == tlOutside && !boxes.contains(tbMyBookExtracurricular))
        boxes.append(tbMyBookExtracurricular);
    if (List == tlUsually) {
        if (!boxes.contains(tbUsually))
            boxes.append(tbUsually);
        // The note stands in for the tiles and shows only while the list is empty.
        Rectangle_NotingUsuallyBook->setVisible(FTileInfos[List].isEmpty());
    }
    // Each box scrolls as far as its last row, made or not; the tiles in view are made.
    for (const TTileBox box : boxes) {
        // All lists are searched, not just the new one, because tiles of several lists may lie in
        // the same box. The heights come from the infos, so a tile without a widget counts too and
        // the scroll bar has its full range from the start.
        int bottom = 0;
        for (const QList<TStudyTileInfo>& infos : FTileInfos)
            for (const TStudyTileInfo& info : infos)
                if (info.Box == box)
                    bottom = std::max(bottom, info.Y + TileHeight);
        // Leaves 14 design units under the last row: a lowest tile edge at 400 gives a content
        // height of 414. A box without tiles gets 0 and so has nothing to scroll.
        TScrollHeight::Set(TileBox(box), bottom > 0 ? bottom + 14 : 0);
        MakeTilesInView(TileBox(box));
    }
}

// Goes over the boxes that can hold tiles. Callers use it after showing or hiding panels, since a
// box that was hidden until then has made no tiles; those still hidden return at once.
void TStudyFrame::MakeTilesInView()
{
    for (QScrollArea* box : {VertScrollBox_MyBookText, VertScrollBox_MyBookWord, VertScrollBox_MyBookExtracurricular,
                             VertScrollBox_Usually, VertScrollBox_MaterialsVocendo, VertScrollBox_MaterialsTeacher,
                             VertScrollBox_Recommand})
        MakeTilesInView(box);
}

// Makes the widgets that are still lacking down to a limit below the visible part. With a scroll
// value of 300 at scale 1.5 and a box 400 high, the limit is 200 + 400 = 600 plus two rows. There
// is no upper limit, so a jump down also makes the rows it skipped. Tiles are not removed when
// they scroll out, so calling this again is cheap.
void TStudyFrame::MakeTilesInView(QScrollArea* Box)
{
    // A box hidden on the home page makes nothing until it is shown.
    if (!Box->isVisibleTo(TabItem_Home))
        return;
    // The rows down to the box's bottom edge, and two more, so that a scroll finds them made.
    const int bottom = qRound(Box->verticalScrollBar()->value() / CurrentScale(Box)) + DesignRect(Box).height() +
                       TileRowsAhead * (TileHeight + 6);
    QWidget* content = Box->widget();
    bool making = false;
    bool shown = true;
    for (const TTileList list : {tlMyCourse, tlOutside, tlUsually, tlMaterials, tlRecommand}) {
        bool made = false;
        const QList<TStudyTileInfo>& infos = FTileInfos[list];
        for (int i = 0; i < infos.size(); ++i) {
            // Goes on to the next tile rather than leaving the loop: a list can be spread over
            // several boxes, so one tile below the limit says nothing about those after it.
            if (FTileAt[list][i] || TileBox(infos[i].Box) != Box || infos[i].Y >= bottom)
                continue;
            if (!making) {
                // Made while the box's content is hidden and shown at once: one layout and
                // paint for them all rather than one per tile.
                making = true;
                // Asks for visibility relative to the box. A plain isVisible() would be false
                // while the whole page is hidden, and the content would then be left hidden at the
                // end.
                shown = content->isVisibleTo(Box);
                content->hide();
            }
            MakeTile(list, i, content);
            made = true;
        }
        if (made) {
            // Rebuilt from the slots rather than appended to, so FTiles stays in list order
            // whatever the order in which the tiles were made. Slots of a, none, c give a, c.
            FTiles[list].clear();
            for (TBookIconFrame* tile : FTileAt[list])
                if (tile)
                    FTiles[list].append(tile);
        }
    }
    // Restores the earlier state instead of simply showing the content, and only if it was hidden
    // above.
    if (making)
        content->setVisible(shown);
}

// Turns one info into a widget. The caller has checked that the slot is empty; a second call for
// the same index would overwrite the pointer to the first tile.
void TStudyFrame::MakeTile(TTileList List, int Index, QWidget* Content)
{
    const TStudyTileInfo& info = FTileInfos[List][Index];
    auto* tile = new TBookIconFrame(Content);
    tile->setObjectName(info.Name);
    tile->SetSideShow(ssmDown);
    // The tile starts in the service font at 13 pixels.
    if (tile->FontStr() != ServiceFontFamily())
        tile->SetFontStr(ServiceFontFamily());
    if (tile->FontSize() != 13)
        tile->SetFontSize(13);
    tile->SetMyHint(FCustomHint);
    // The tag is what identifies the tile to the course home: the click handler below passes it
    // on, not the index in the list.
    tile->SetTag(info.Tag);
    tile->Setuid(info.uid);
    tile->SetbigIcon(info.bigIcon);
    tile->SetcourseCode(info.courseCode);
    tile->SetisRecommend(info.isRecommend);
    tile->SetLessonID(info.LessonID);
    tile->SetlessonName(info.lessonName);
    tile->SetorderId(info.orderId);
    tile->Seturl(info.url);
    tile->SetpackageName(info.packageName);
    tile->Setversion(info.version);
    tile->SetversionNo(info.versionNo);
    tile->SetcourseType(info.courseType);
    tile->SetmaterialId(static_cast<int>(info.materialId));
    tile->SetorigiVoice(info.origiVoice);
    tile->SetteacherId(info.teacherId);
    tile->Settitle(info.title);
    tile->Setpicture(info.picture);
    tile->SetisNetMate(info.isNetMate);
    tile->SetDescription(info.Description);
    tile->SetGoodsID(info.GoodsID);
    tile->SetGoodsLevel(info.GoodsLevel);
    tile->SetGoodsPicURL(info.GoodsPicURL);
    tile->SetIsRecommand(info.IsRecommand);
    tile->SetMemo(info.Memo);
    tile->SetWordCount(info.WordCount);
    tile->SetGoodsName(info.GoodsName);
    tile->SetLocalIcon(info.LocalIcon);
    // The tile scales with the screen, its picture and name too.
    SetDesign(tile, {info.X, info.Y, TileWidth, TileHeight});
    // The picture's middle is at 25 + 70 / 2 = 60, half the name's width of 120, so it is centred
    // over the name. The name starts at 75, just below the picture's lower edge at 2 + 70 = 72.
    SetDesign(tile->IconImg(), {25, 2, 70, 70});
    SetDesign(tile->IconName(), {0, 75, 120, 52}, 13);
    // The list is captured because the tile does not know which one it belongs to, and each list
    // has its own handler in the course home. Mouse button, modifiers and position are not looked
    // at.
    tile->SetOnBookMouseUp([this, List](QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal, qreal) {
        auto* clicked = qobject_cast<TBookIconFrame*>(Sender);
        if (!clicked)
            return;
        TStudyHome& course = FCore->Home();
        switch (List) {
        case tlMyCourse:
            course.StudyMyCourseMouseUp(clicked->Tag());
            break;
        case tlOutside:
            course.StudyMyCourse_OutsideMouseUp(clicked->Tag());
            break;
        case tlUsually:
            course.StudyMyCourse_UsuallyMouseUp(clicked->Tag());
            break;
        case tlMaterials:
            course.StudyMaterialsMouseUp(clicked->Tag());
            break;
        case tlRecommand:
            course.StudyRecommendMouseUp(clicked->Tag());
            break;
        }
    });
    tile->show();
    // Must come before ApplyTilePicture, which finds the widget through this slot and does nothing
    // while it is empty.
    FTileAt[List][Index] = tile;
    ApplyTilePicture(List, Index);
}

// Accepts a picture at any time after TilesBuilt, whether or not the tile exists. A file name
// takes precedence; with an empty one the skin entry is used. A later call for the same tile
// replaces the earlier picture.
void TStudyFrame::ShowTilePicture(TTileList List, int Index, const QString& File, const QString& Entry)
{
    // The slots have the same length as the pictures, so this check also covers the unchecked
    // indexing in ApplyTilePicture. It drops a picture whose index lies past the end of a list
    // that has since become shorter.
    if (Index < 0 || Index >= FTilePictures[List].size())
        return;
    // Kept for a tile not made yet: its picture is read when it comes into view.
    FTilePictures[List][Index] = TTilePicture{true, File, Entry};
    ApplyTilePicture(List, Index);
}

// Called from both sides, when a picture is given and when a tile is made; whichever comes second
// finds both present and loads the picture.
void TStudyFrame::ApplyTilePicture(TTileList List, int Index)
{
    TBookIconFrame* tile = FTileAt[List][Index];
    const TTilePicture& picture = FTilePictures[List][Index];
    if (!tile || !picture.Given)
        return;
    // Opening a section runs its chain again from the first tile, so most tiles are shown
    // what they already show: the picture is decoded again only when its source changed
    // (a file written anew since, or another file or skin entry).
    TBookIconImage* image = tile->IconImg();
    // The key names the source, not the pixels: "skin:" and the entry, or "file:" with path, size
    // and time of change. A file overwritten under the same name gets a new key through its size
    // or time.
    QString source = QStringLiteral("skin:") + picture.Entry;
    if (!picture.File.isEmpty()) {
        const QFileInfo info(picture.File);
        source = QStringLiteral("file:%1|%2|%3")
                     .arg(info.absoluteFilePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // An equal key is not enough while the picture is null: a source that gave nothing before,
    // such as a file not yet written, is read again on the next call.
    if (!image->Picture().isNull() && image->property(ShownPictureProperty).toString() == source)
        return;
    image->SetPicture(picture.File.isEmpty() ? SkinPixmap(FUIArchive, picture.Entry) : QPixmap(picture.File));
    // Kept on the image widget, so the note disappears with the tile and a rebuilt tile starts
    // without one.
    image->setProperty(ShownPictureProperty, source);
}

// Goes through the click handler, so a section opened by the program gets the same button places,
// filters and pictures as one opened by the user.
void TStudyFrame::OpenSection(TCouserType Section)
{
    switch (Section) {
    case ctUsually:
        Button_UsuallyBookClick(Button_UsuallyBook);
        break;
    case ctMyCourse:
        Button_UsuallyBookClick(Button_MyBook);
        break;
    case ctMaterials:
        Button_UsuallyBookClick(Button_MaterialsBook);
        break;
    case ctRecommand:
        Button_UsuallyBookClick(Button_ReccommandBook);
        break;
    }
}

// Takes the same path as a click on the filter text, including the request for pictures that the
// extracurricular filter makes.
void TStudyFrame::ChooseMyBookFilter(TBookType Filter)
{
    switch (Filter) {
    case btMyBookTT:
        Text_MyBookTextClick();
        break;
    case btMyBookWd:
        Text_MyBookWordClick();
        break;
    case btMyBookEx:
        Text_MyBookExtracurricularClick();
        break;
    }
}

void TStudyFrame::ShowRecommandMessage(const QString& Text)
{
    // Width, font size and measured height are all in design units; SetDesignRect and
    // TScrollHeight do the scaling afterwards.
    const int width = DesignRect(VertScrollBox_RecommandMessage).width() - 20;
    const QString Shown = KeepBracketsWhole(Text);
    Label_RecommandMessageContent->setText(Shown);
    QFont font = Label_RecommandMessageContent->font();
    font.setPixelSize(15);
    // Measures the string actually shown, not the one passed in, as the two may wrap differently.
    // The height of 99999 merely leaves the wrapped text room to grow. A result of 200 gives a
    // label of 204 and a content of 208; a very short text still gets a label 20 high.
    const int height = QFontMetrics(font).boundingRect(QRect(0, 0, width, 99999), Qt::TextWordWrap, Shown).height();
    SetDesignRect(Label_RecommandMessageContent, {0, 0, width, std::max(height + 4, 20)});
    TScrollHeight::Set(VertScrollBox_RecommandMessage, height + 8);
    // Raised first, so that it appears above its sibling widgets rather than behind them.
    Rectangle_RecommandContentBackGground->raise();
    Rectangle_RecommandContentBackGground->show();
}

// ---- sections and filters --------------------------------------------------------------------

void TStudyFrame::MarkFilter(QLabel* Text, TRectangle* Star, bool Chosen)
{
    // The tag is the record of the choice, which SetCoursePanel reads back; the colour only
    // displays it.
    Text->setProperty("tag", Chosen ? 1 : 0);
    Text->setStyleSheet(QStringLiteral("color:%1;background:transparent;")
                            .arg(Chosen ? FilterChosen.name() : QStringLiteral("#000000")));
    if (Chosen && Star) {
        // The star sits just left of the chosen text.
        QRect star = DesignRect(Star);
        // Only the horizontal place changes. A text at 80 with a star 14 wide puts the star at 66,
        // its right edge touching the text.
        star.moveLeft(DesignRect(Text).x() - star.width());
        SetDesignRect(Star, star);
    }
}

void TStudyFrame::SetCoursePanel(TCouserType CourseType)
{
    // The recommended section opens over the current one, so the current button keeps its mark.
    // For the other sections all marks are cleared first, which leaves just one set below.
    if (CourseType != ctRecommand) {
        for (QPushButton* button : {Button_UsuallyBook, Button_MyBook, Button_MaterialsBook, Button_ReccommandBook})
            MarkSelected(button, false);
    }
    switch (CourseType) {
    case ctMyCourse:
        Rectangle_MyBookRootContainer->show();
        Rectangle_MaterialsRootContainer->hide();
        VertScrollBox_Recommand->hide();
        VertScrollBox_Usually->hide();
        MarkSelected(Button_MyBook, true);
        // On the first opening no filter is chosen yet, so the first one is marked. A choice made
        // earlier is kept when the user comes back to the section.
        if (Tag(Text_MyBookText) != 1 && Tag(Text_MyBookWord) != 1 && Tag(Text_MyBookExtracurricular) != 1)
            MarkFilter(Text_MyBookText, Rectangle_MyBookFiveStar, true);
        break;
    case ctMaterials:
        Rectangle_MaterialsRootContainer->show();
        Rectangle_MyBookRootContainer->hide();
        VertScrollBox_Recommand->hide();
        VertScrollBox_Usually->hide();
        MarkSelected(Button_MaterialsBook, true);
        // The same rule for the materials, with the teacher's filter as the default.
        if (Tag(Text_MaterialsVocendo) != 1 && Tag(Text_MaterialsTeacher) != 1)
            MarkFilter(Text_MaterialsTeacher, Rectangle_MaterialsFiveStar, true);
        break;
    case ctRecommand:
        // Nothing is hidden here, so the section underneath is still in place when the overlay
        // closes.
        VertScrollBox_Recommand->show();
        MarkSelected(Button_ReccommandBook, true);
        break;
    case ctUsually:
        VertScrollBox_Usually->show();
        Rectangle_MyBookRootContainer->hide();
        Rectangle_MaterialsRootContainer->hide();
        VertScrollBox_Recommand->hide();
        MarkSelected(Button_UsuallyBook, true);
        break;
    }
    // The tiles of the boxes now shown.
    MakeTilesInView();
}

void TStudyFrame::SetMyBookPanel(TBookType MyBookType)
{
    // A message left open belongs to what was shown before, so changing the filter closes it.
    Rectangle_RecommandContentBackGground->hide();
    const struct
    {
        TBookType Type;
        QLabel* Text;
        QScrollArea* Box;
    } filters[] = {{btMyBookTT, Text_MyBookText, VertScrollBox_MyBookText},
                   {btMyBookWd, Text_MyBookWord, VertScrollBox_MyBookWord},
                   {btMyBookEx, Text_MyBookExtracurricular, VertScrollBox_MyBookExtracurricular}};
    // All filters are unmarked before one is marked, so that a single tag is 1. The null star
    // leaves the star where it is; only the chosen filter moves it.
    for (const auto& filter : filters)
        MarkFilter(filter.Text, nullptr, false);
    for (const auto& filter : filters) {
        filter.Box->setVisible(filter.Type == MyBookType);
        if (filter.Type == MyBookType)
            MarkFilter(filter.Text, Rectangle_MyBookFiveStar, true);
    }
    // Needed after the visibility has changed, because the box just shown was skipped while it was
    // hidden.
    MakeTilesInView();
}

void TStudyFrame::SetMaterialsPanel(TMaterialsType MaterialType)
{
    Rectangle_RecommandContentBackGground->hide();
    MarkFilter(Text_MaterialsVocendo, nullptr, false);
    MarkFilter(Text_MaterialsTeacher, nullptr, false);
    // For another type both filters stay unmarked and the boxes stay as they are; the next
    // SetCoursePanel(ctMaterials) then marks the default filter.
    if (MaterialType != mtMaterialsVocendo && MaterialType != mtMaterialsTh)
        return;
    const bool vocendo = MaterialType == mtMaterialsVocendo;
    MarkFilter(vocendo ? Text_MaterialsVocendo : Text_MaterialsTeacher, Rectangle_MaterialsFiveStar, true);
    VertScrollBox_MaterialsVocendo->setVisible(vocendo);
    VertScrollBox_MaterialsTeacher->setVisible(!vocendo);
    MakeTilesInView();
}

// Each branch places the buttons, shows the right filters, lets SetCoursePanel show the boxes and
// make their tiles, and then has the course home go on with that list's pictures. Both overlays
// are closed first, and the recommended branch opens its own again. A sender that is none of the
// four buttons only closes them.
void TStudyFrame::Button_UsuallyBookClick(QObject* Sender)
{
    Rectangle_RecommandContentBackGground->hide();
    Rectangle_RecommandRootBackGground->hide();
    TStudyHome& home = FCore->Home();
    // The buttons from the left, the chosen section's filters right after its button.
    const int second = ButtonWidth + ButtonGap;
    const int third = 2 * second;
    if (Sender == Button_UsuallyBook) {
        PlaceX(Button_UsuallyBook, 0);
        PlaceX(Button_MyBook, second);
        PlaceX(Button_MaterialsBook, third);
        Rectangle_MyBookTypeSelect->hide();
        Rectangle_MaterialsTypeSelect->hide();
        SetCoursePanel(ctUsually);
        home.ContinuePictures(tlUsually);
    } else if (Sender == Button_MyBook) {
        PlaceX(Button_UsuallyBook, 0);
        PlaceX(Button_MyBook, second);
        PlaceX(Rectangle_MyBookTypeSelect, third);
        // The materials button makes room for the filters: if they are 200 wide, it moves from 272
        // to 272 + 200 + 6 = 478.
        PlaceX(Button_MaterialsBook, third + DesignRect(Rectangle_MyBookTypeSelect).width() + ButtonGap);
        Rectangle_MyBookTypeSelect->show();
        Rectangle_MaterialsTypeSelect->hide();
        SetCoursePanel(ctMyCourse);
        home.ContinuePictures(tlMyCourse);
    } else if (Sender == Button_MaterialsBook) {
        // A material opens in whole-text reading, which counts no sentences.
        for (QWidget* counter : std::initializer_list<QWidget*>{Text_SelectSentenceIndex, Text3,
                                                                Text_SentenceTotalCount, Text1})
            counter->hide();
        // Tells the learner to listen to the whole text first and then to press the microphone and
        // read all of it aloud.
        Label_Title->setText(QStringLiteral("先全文试听 , 然后点击话筒进行全文朗读。"));
        PlaceX(Button_UsuallyBook, 0);
        PlaceX(Button_MyBook, second);
        PlaceX(Button_MaterialsBook, third);
        // The filters follow the third button, at 272 + 130 + 6 = 408.
        PlaceX(Rectangle_MaterialsTypeSelect, third + ButtonWidth + ButtonGap);
        Rectangle_MaterialsTypeSelect->show();
        Rectangle_MyBookTypeSelect->hide();
        SetCoursePanel(ctMaterials);
        home.ContinuePictures(tlMaterials);
    } else if (Sender == Button_ReccommandBook) {
        // The section buttons are not moved here, since the overlay lies above the section that
        // stays open.
        Rectangle_RecommandRootBackGground->raise();
        Rectangle_RecommandRootBackGground->show();
        home.RecommandOpened();
        SetCoursePanel(ctRecommand);
        home.ContinuePictures(tlRecommand);
    }
}

void TStudyFrame::Text_MyBookTextClick()
{
    SetMyBookPanel(btMyBookTT);
}

void TStudyFrame::Text_MyBookWordClick()
{
    SetMyBookPanel(btMyBookWd);
}

void TStudyFrame::Text_MyBookExtracurricularClick()
{
    SetMyBookPanel(btMyBookEx);
    // Opening the my-course section continues only the pictures of tlMyCourse. The outside list,
    // which TilesBuilt ties to this box, is continued when its filter is chosen.
    FCore->Home().ContinuePictures(tlOutside);
}

void TStudyFrame::Text_MaterialsTeacherClick()
{
    SetMaterialsPanel(mtMaterialsTh);
}

void TStudyFrame::Text_MaterialsVocendoClick()
{
    // Only tells the user that this is not open yet; the chosen filter and the visible box stay as
    // they are.
    Ports().ShowMessage(QStringLiteral("暂未开通，敬请期待"));
}

// ---- the picture tabs --------------------------------------------------------------------------

void TStudyFrame::SelectTab(TRectangle* Tab)
{
    // Pairs each tab with its pictures by reference; the pictures are constants that outlive this
    // local table.
    const struct
    {
        TRectangle* Tab;
        const TTabPictures& Pictures;
    } tabs[] = {{Rectangle_TabMyCourse, MyCourseTab},
                {Rectangle_TabMaterials, MaterialsTab},
                {Rectangle_TabRecommand, RecommendTab}};
    for (const auto& tab : tabs) {
        const bool chosen = tab.Tab == Tab;
        // HoverTab reads this tag to leave the chosen tab's picture alone, so it has to be set for
        // all three tabs, not just the new one.
        tab.Tab->setProperty("tag", chosen ? 1 : 0);
        LoadPicture_UI(tab.Tab, QLatin1String(chosen ? tab.Pictures.Down : tab.Pictures.Up), FUIArchive);
    }
}

void TStudyFrame::HoverTab(TRectangle* Tab, bool In)
{
    if (Tag(Tab) != 0)
        return; // the chosen tab keeps its picture
    // A tab that is neither of the first two is taken to be the recommended one. When the mouse
    // leaves, the Up picture returns.
    const TTabPictures& pictures = Tab == Rectangle_TabMyCourse    ? MyCourseTab
                                   : Tab == Rectangle_TabMaterials ? MaterialsTab
                                                                   : RecommendTab;
    LoadPicture_UI(Tab, QLatin1String(In ? pictures.Enter : pictures.Up), FUIArchive);
}

// The tabs switch the panel and continue the pictures as the section buttons do, but they neither
// move the buttons nor show or hide the filter rows.
void TStudyFrame::Rectangle_TabMyCourseMouseDown()
{
    SelectTab(Rectangle_TabMyCourse);
    SetCoursePanel(ctMyCourse);
    FCore->Home().ContinuePictures(tlMyCourse);
}

void TStudyFrame::Rectangle_TabMaterialsMouseDown()
{
    SelectTab(Rectangle_TabMaterials);
    SetCoursePanel(ctMaterials);
    FCore->Home().ContinuePictures(tlMaterials);
}

void TStudyFrame::Rectangle_TabRecommandMouseDown()
{
    SelectTab(Rectangle_TabRecommand);
    SetCoursePanel(ctRecommand);
    FCore->Home().ContinuePictures(tlRecommand);
}

// ---- the recommended overlay -------------------------------------------------------------------

void TStudyFrame::Button_CloseRecommandRootClick()
{
    Rectangle_RecommandRootBackGground->hide();
    // The course home is told as well, as the counterpart of RecommandOpened when the overlay was
    // opened.
    FCore->Home().RecommandClosed();
}

void TStudyFrame::Button_CloseRecommandContentClick()
{
    // Closes only the message and leaves the recommended overlay open. The text stays in the label
    // until ShowRecommandMessage replaces it.
    Rectangle_RecommandContentBackGground->hide();
}

void TStudyFrame::CornerButton_MessageCloseClick()
{
    Rectangle_RecommandContentBackGground->hide();
}
