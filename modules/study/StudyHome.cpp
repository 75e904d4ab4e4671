/*
 * Turns the course list reply into five lists of placed tiles, fills in their pictures, and acts
 * on clicks. The builders are plain functions of the reply; CourseListArrived stores their
 * results, resets the picture cursors and then follows a pending jump to a homework or a
 * frequently used book. Pictures run as a chain over the lists: it shows what is on disk and, at
 * the first missing file, asks for one address and returns, to be resumed by PictureAddress. A
 * click clears bStop, rests that chain through bStopDownloadBookPicture, records the selection in
 * the shared TStudyState, and then sends its request.
 */
#include "StudyHome.h"

#include "JsonValues.h"
#include "KeyFileName.h"
#include "ServerRequest.h"
#include "StudyAssignments.h"
#include "StudyCourseRequests.h"
#include "StudyFiles.h"
#include "StudyPackages.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyState.h"
#include "tools.h"

#include <QFileInfo>

#include <array>

namespace {

// Marks a tile without a picture file of its own. It is compared by value in DisplayPictures,
// which then shows the list's default picture and asks the server for nothing.
const QString DefaultIcon = QStringLiteral("default");
const QString BookIconEntry = QStringLiteral("png\\study\\home\\BookIcon.png");
const QString MateriaIconEntry = QStringLiteral("png\\study\\home\\MateriaIcon.png");

// Counts the cells of each box a builder fills.
class TCells
{
public:
    // Returns the box's current cell and then moves on, so a box that was not given a start hands
    // out 0, 1, 2. Box indexes the array without a check, so its value has to stay below 7.
    int Next(TTileBox Box) { return FCells[Box]++; }
    void Start(TTileBox Box, int Cell) { FCells[Box] = Cell; }

private:
    std::array<int, 7> FCells{};
};

bool Skipped(const bool* Stop)
{
    // Without a flag (null) nothing is skipped. The flag is read through the pointer for each
    // item, so a stop raised while a list is being built takes effect from the next item on.
    return Stop && *Stop;
}

void Place(TStudyTileInfo& Tile, TTileBox Box, int Cell, int Columns)
{
    Tile.Box = Box;
    const QPoint at = TilePlace(Cell, Columns);
    Tile.X = at.x();
    Tile.Y = at.y();
}

// A book item of "userBooks", "outsideBooks" or "userBooksRequently".
TStudyTileInfo BookTile(const QJsonObject& Item, TTileList List, const QString& Prefix, int Index)
{
    // Index is both the tag and the number in the name. The callers pass the size of the list so
    // far, so a tag is the tile's position in its list, which the click handlers rely on.
    TStudyTileInfo tile;
    tile.List = List;
    tile.Name = Prefix + QString::number(Index);
    tile.Tag = Index;
    tile.uid = JsonInt64(Item, StudyKey::Uid);
    tile.bigIcon = JsonString(Item, StudyKey::PackagePic);
    tile.courseCode = JsonString(Item, StudyKey::CourseCode);
    tile.isRecommend = JsonString(Item, StudyKey::IsRecommend);
    tile.LessonID = JsonInt64(Item, StudyKey::LessonId);
    tile.lessonName = JsonString(Item, StudyKey::LessonName);
    tile.GoodsName = tile.lessonName;
    tile.orderId = JsonInt(Item, StudyKey::OrderId);
    tile.url = JsonString(Item, StudyKey::Url);
    // The package's local name is the file name taken from its address; a book without an address
    // gets an empty name.
    tile.packageName = tile.url.isEmpty() ? QString() : KeyFileName(tile.url);
    tile.version = JsonString(Item, StudyKey::Version);
    tile.versionNo = JsonInt(Item, StudyKey::VersionNo);
    const QString type = JsonString(Item, StudyKey::CourseType);
    // Anything but "W" is stored as "U", so an "L" book also becomes "U".
    // StudyMyCourse_UsuallyMouseUp compares this folded value across the lists, so they must all
    // be folded the same way.
    tile.courseType = type == QLatin1String("W") ? type : QStringLiteral("U");
    tile.PictureKey = tile.bigIcon;
    tile.LocalIcon = TileLocalIcon(tile.PictureKey);
    return tile;
}

QList<TStudyTileInfo> BookTiles(const QJsonObject& Reply, QLatin1String Member, TTileList List, const QString& Prefix,
                                TTileBox Box, const bool* Stop, int FirstCell)
{
    QList<TStudyTileInfo> tiles;
    TCells cells;
    // FirstCell lets the tiles go on behind those another list has already put into the same box.
    cells.Start(Box, FirstCell);
    for (const QJsonValue& value : StudyList(Reply, Member)) {
        if (Skipped(Stop))
            continue;
        TStudyTileInfo tile = BookTile(value.toObject(), List, Prefix, tiles.size());
        Place(tile, Box, cells.Next(Box), TileColumns);
        tiles.append(tile);
    }
    return tiles;
}

QJsonObject MaterialsMember(const QJsonObject& Reply)
{
    // The member comes either as an object or as the text of one. Text that does not parse gives
    // an empty object, and so no material tiles.
    const QJsonValue value = Reply.value(StudyKey::UserMaterials);
    if (value.isObject())
        return value.toObject();
    return QJsonDocument::fromJson(value.toString().toUtf8()).object();
}

} // namespace

// ---- the builders ---------------------------------------------------------------------------

QPoint TilePlace(int Cell, int Columns)
{
    // Cells fill a row from left to right, then the next row. With 3 columns, cell 5 is column 2
    // of row 1: X is 2 * (TileWidth + 46) + 8 and Y is (TileHeight + 6) + 14. Columns must not be
    // 0.
    return {(TileWidth + 46) * (Cell % Columns) + 8, (TileHeight + 6) * (Cell / Columns) + 14};
}

QString TileLocalIcon(const QString& PictureKey)
{
    if (PictureKey.isEmpty())
        return DefaultIcon;
    // A key whose file name is refused is treated like a missing key: the tile gets the default
    // mark, so no download is tried for it.
    const QString file = TStudyFiles::PictureFile(PictureKey);
    return file.isEmpty() ? DefaultIcon : file;
}

QList<TStudyTileInfo> BuildUserBooksTiles(const QJsonObject& Reply, const bool* Stop)
{
    QList<TStudyTileInfo> tiles;
    TCells cells;
    for (const QJsonValue& value : StudyList(Reply, StudyKey::UserBooks)) {
        if (Skipped(Stop))
            continue;
        const QJsonObject item = value.toObject();
        TStudyTileInfo tile = BookTile(item, tlMyCourse, QStringLiteral("MyCourseIcon"), tiles.size());
        // The box is chosen by the type as the server sent it, because the tile's own courseType
        // no longer tells "L" from "U". Types other than "L" and "W" go to the extracurricular
        // box.
        const QString type = JsonString(item, StudyKey::CourseType);
        const TTileBox box = type == QLatin1String("L")   ? tbMyBookText
                             : type == QLatin1String("W") ? tbMyBookWord
                                                          : tbMyBookExtracurricular;
        Place(tile, box, cells.Next(box), TileColumns);
        tiles.append(tile);
    }
    return tiles;
}

QList<TStudyTileInfo> BuildUserBooks_OutsideTiles(const QJsonObject& Reply, const bool* Stop, int FirstCell)
{
    // These tiles share the extracurricular box with some books of BuildUserBooksTiles, so
    // FirstCell must be the number already there: with 4 such books the first outside book takes
    // cell 4.
    return BookTiles(Reply, StudyKey::OutsideBooks, tlOutside, QStringLiteral("MyCourseIcon_Outside"),
                     tbMyBookExtracurricular, Stop, FirstCell);
}

QList<TStudyTileInfo> BuildUserBooks_UsuallyTiles(const QJsonObject& Reply, const bool* Stop)
{
    return BookTiles(Reply, StudyKey::UserBooksRequently, tlUsually, QStringLiteral("MyCourseIcon_Usually"), tbUsually,
                     Stop, 0);
}

QList<TStudyTileInfo> BuildMaterialsTiles(const QJsonObject& Reply)
{
    const QJsonObject materials = MaterialsMember(Reply);
    QList<TStudyTileInfo> tiles;
    TCells cells;
    const struct
    {
        QLatin1String Member;
        QString Prefix;
        TTileBox Box;
    } groups[] = {{StudyKey::UserOwnMaterialsVocendo, QStringLiteral("MaterialsIconVocendo"), tbMaterialsVocendo},
                  {StudyKey::UserOwnMaterialsSelf, QStringLiteral("MaterialsIconTeacher"), tbMaterialsTeacher}};
    // Tags run on through both groups while the cells start at 0 in each box. With two tiles in
    // the first group, the first of the second has tag 2, the name MaterialsIconTeacher2 and cell
    // 0.
    for (const auto& group : groups)
        for (const QJsonValue& value : StudyList(materials, group.Member)) {
            const QJsonObject item = value.toObject();
            TStudyTileInfo tile;
            tile.List = tlMaterials;
            tile.Tag = tiles.size();
            tile.Name = group.Prefix + QString::number(tile.Tag);
            tile.uid = JsonInt64(item, StudyKey::Uid);
            tile.materialId = JsonInt64(item, StudyKey::MaterialId);
            tile.origiVoice = JsonString(item, StudyKey::OrigiVoice);
            tile.teacherId = JsonInt64(item, StudyKey::TeacherId);
            tile.title = JsonString(item, StudyKey::Title);
            tile.GoodsName = tile.title;
            tile.picture = JsonString(item, StudyKey::Picture);
            tile.isNetMate = JsonInt(item, StudyKey::IsNetMate);
            tile.PictureKey = tile.picture;
            tile.LocalIcon = TileLocalIcon(tile.PictureKey);
            Place(tile, group.Box, cells.Next(group.Box), TileColumns);
            tiles.append(tile);
        }
    return tiles;
}

QList<TStudyTileInfo> BuildRecommandTiles(const QJsonObject& Reply, const bool* Stop)
{
    QList<TStudyTileInfo> tiles;
    for (const QJsonValue& value : StudyList(Reply, StudyKey::RecommBooks)) {
        if (Skipped(Stop))
            continue;
        const QJsonObject item = value.toObject();
        TStudyTileInfo tile;
        tile.List = tlRecommand;
        tile.Tag = tiles.size();
        tile.Name = QStringLiteral("RecommandIcon") + QString::number(tile.Tag);
        tile.Description = JsonString(item, StudyKey::Description);
        tile.GoodsID = JsonInt64(item, StudyKey::GoodsId);
        tile.GoodsLevel = JsonInt(item, StudyKey::GoodsLevel);
        tile.GoodsName = JsonString(item, StudyKey::GoodsName);
        tile.lessonName = tile.GoodsName;
        tile.GoodsPicURL = JsonString(item, StudyKey::GoodsPic);
        tile.IsRecommand = JsonInt(item, StudyKey::IsRecomm);
        tile.LessonID = JsonInt64(item, StudyKey::LessonId);
        tile.Memo = JsonString(item, StudyKey::Memo);
        tile.WordCount = JsonInt(item, StudyKey::WordCount);
        tile.PictureKey = tile.GoodsPicURL;
        tile.LocalIcon = TileLocalIcon(tile.PictureKey);
        // One box: the list's index is the cell.
        Place(tile, tbRecommand, tile.Tag, RecommandColumns);
        tiles.append(tile);
    }
    return tiles;
}

int CellsIn(const QList<TStudyTileInfo>& Tiles, TTileBox Box)
{
    int cells = 0;
    for (const TStudyTileInfo& tile : Tiles)
        cells += tile.Box == Box ? 1 : 0;
    return cells;
}

TTileList NextTileList(TTileList List)
{
    // Gives the order of the picture chain. The recommended list is its own successor, so the
    // caller has to recognise the end itself, as DisplayPictures does, or it would loop there.
    switch (List) {
    case tlUsually:
        return tlMyCourse;
    case tlMyCourse:
        return tlOutside;
    case tlOutside:
        return tlMaterials;
    case tlMaterials:
    case tlRecommand:
        return tlRecommand;
    }
    return tlRecommand;
}

TLoadType PictureLoadType(TTileList List)
{
    switch (List) {
    case tlUsually:
        return LTMyCourse_Usually;
    case tlMyCourse:
        return LTMyCoursePic;
    case tlOutside:
        return LTMyCourse_OutsidePic;
    case tlMaterials:
        return LTMaterialsPic;
    case tlRecommand:
        return LTRecommPic;
    }
    return LTRecommPic;
}

std::optional<TTileList> PictureList(TLoadType Type)
{
    // The inverse of PictureLoadType. Load types that belong to no tile list, such as packages,
    // give nullopt.
    switch (Type) {
    case LTMyCourse_Usually:
        return tlUsually;
    case LTMyCoursePic:
        return tlMyCourse;
    case LTMyCourse_OutsidePic:
        return tlOutside;
    case LTMaterialsPic:
        return tlMaterials;
    case LTRecommPic:
        return tlRecommand;
    default:
        return std::nullopt;
    }
}

QString DefaultTilePicture(TTileList List)
{
    return List == tlMaterials ? MateriaIconEntry : BookIconEntry;
}

QList<TeduUserOwnFreeGoods> DecodeOwnFreeGoods(const QJsonObject& Reply)
{
    QList<TeduUserOwnFreeGoods> goods;
    // The reply carries this once for the whole answer. It is copied into each entry, and
    // GoodsContentArrived reads it back from the first one, so it is lost when the item list is
    // empty.
    const int hasGoods = JsonInt(Reply, StudyKey::HasGoods);
    for (const QJsonValue& value : StudyList(Reply, ServerKey::Items)) {
        const QJsonObject item = value.toObject();
        TeduUserOwnFreeGoods entry;
        entry.SetcourseCode(JsonString(item, StudyKey::CourseCode));
        entry.SetcourseType(JsonString(item, StudyKey::CourseType));
        entry.SetlessonId(JsonInt64(item, StudyKey::LessonId));
        entry.SetpackageName(JsonString(item, StudyKey::PackageName));
        entry.SetpackagePic(JsonString(item, StudyKey::PackagePic));
        entry.SetpackageTitle(JsonString(item, StudyKey::PackageTitle));
        entry.Setversion(JsonString(item, StudyKey::Version));
        entry.SetversionNo(JsonInt(item, StudyKey::VersionNo));
        entry.SethasGoods(hasGoods);
        goods.append(entry);
    }
    return goods;
}

// ---- the course home ------------------------------------------------------------------------

TStudyHome::TStudyHome(TStudyState& State, TStudyPorts& Ports, TStudyCourseRequests& Requests, TStudyFiles& Files)
    : FState(State), FPorts(Ports), FRequests(Requests), FFiles(Files)
{
}

// Returns a reference into the shared state, so assigning to or incrementing the result moves the
// stored position of that list.
int& TStudyHome::Cursor(TTileList List)
{
    switch (List) {
    case tlUsually:
        return FState.MyCourse_UsuallyIndex;
    case tlMyCourse:
        return FState.MyCourseIndex;
    case tlOutside:
        return FState.MyCourse_OutsideIndex;
    case tlMaterials:
        return FState.MaterialsIndex;
    case tlRecommand:
        return FState.RecommandIndex;
    }
    return FState.RecommandIndex;
}

void TStudyHome::CourseListArrived(const QJsonObject& Reply)
{
    // The address is passed, not the value, so that the builders notice a stop that comes while
    // they work.
    const bool* stop = &FState.bStop;
    FLists[tlUsually] = BuildUserBooks_UsuallyTiles(Reply, stop);
    FLists[tlRecommand] = BuildRecommandTiles(Reply, stop);
    FLists[tlMyCourse] = BuildUserBooksTiles(Reply, stop);
    // Must follow the building of My courses, whose extracurricular tiles decide the first free
    // cell for the outside books.
    FLists[tlOutside] =
        BuildUserBooks_OutsideTiles(Reply, stop, CellsIn(FLists[tlMyCourse], tbMyBookExtracurricular));
    FLists[tlMaterials] = BuildMaterialsTiles(Reply);
    if (FView)
        for (const TTileList list : {tlUsually, tlRecommand, tlMyCourse, tlOutside, tlMaterials})
            FView->TilesBuilt(list);

    // The old positions belong to the lists just replaced. They go back to 0 before the chain
    // starts with the frequently used books.
    for (const TTileList list : {tlUsually, tlMyCourse, tlOutside, tlMaterials, tlRecommand})
        Cursor(list) = 0;
    DisplayPictures(tlUsually);
    if (FView)
        FView->OpenSection(FState.isUsually_Skip ? ctUsually : ctMyCourse);
    if (FState.bStop)
        return;

    // A homework jump takes precedence over a frequently used book. The flag is left set here,
    // which keeps DisplayPictures from starting downloads; TStudyHandshake clears it when the
    // study page returns.
    if (FState.isAssignmentSkip) {
        // The homework's unit names its book's package.
        const QString type = FState.LastAssignMent ? FState.LastAssignMent->GetassignType() : QString();
        if (FPackages)
            FPackages->QueryPackageVersion(FState.AssignmentUnitId, type, true);
    } else if (FState.isUsually_Skip) {
        // Cleared before the book is opened, so the next course list does not open it again. The
        // lesson id is cleared below for the same reason, whether or not the book was found.
        FState.isUsually_Skip = false;
        if (FState.UsuallyLessonId_Skip > 0) {
            const int index = FindBook(FLists[tlUsually], FState.UsuallyName_Skip, FState.UsuallyLessonId_Skip);
            if (index >= 0)
                StudyMyCourse_UsuallyMouseUp(index);
        }
        FState.UsuallyLessonId_Skip = 0;
    }
}

// ---- pictures ---------------------------------------------------------------------------------

void TStudyHome::DisplayPictures(TTileList List)
{
    TTileList list = List;
    for (;;) {
        // One address is awaited at a time, because NowLoadType can describe just one coming
        // reply. A call made during that wait returns here, and PictureAddress takes the chain up
        // again.
        if (FState.bStop || FState.bStopDownloadBookPicture || FPictureInFlight)
            return;
        int& cursor = Cursor(list);
        const QList<TStudyTileInfo>& tiles = FLists[list];
        if (cursor < 0)
            cursor = 0;
        // At the end of a list the chain goes on with the next one from its first tile, passing
        // over empty lists, until the recommended list is done. The finished list's cursor stays
        // at its size, which ContinuePictures takes as a reason to start over.
        if (cursor >= tiles.size()) {
            if (list == tlRecommand)
                return;
            list = NextTileList(list);
            Cursor(list) = 0;
            continue;
        }
        const TStudyTileInfo& tile = tiles[cursor];
        const bool own = tile.LocalIcon != DefaultIcon;
        if (own && !QFileInfo::exists(tile.LocalIcon)) {
            if (FState.isAssignmentSkip) {
                // No download competes with the homework being opened.
                ++cursor;
                return;
            }
            // The cursor stays on this tile while the address is awaited; PictureAddress shows the
            // picture and moves on. The wait and NowLoadType are set before the request goes out,
            // since the reply is sorted by the one and matched against the other.
            FPictureInFlight = TPendingPicture{list, cursor, tile.LocalIcon, tile.PictureKey};
            FState.NowLoadType = PictureLoadType(list);
            FFiles.GetDownLoadURLResource(tile.PictureKey);
            return;
        }
        // An empty file name makes ShowPicture use the list's default picture, which is how tiles
        // without a key pass through here.
        ShowPicture(list, cursor, own ? tile.LocalIcon : QString());
        ++cursor;
    }
}

void TStudyHome::ContinuePictures(TTileList List)
{
    // A list that was already finished is gone through again: with 5 tiles and the cursor at 5 it
    // restarts at 0. A cursor inside the list resumes at the tile where the chain rested.
    int& cursor = Cursor(List);
    if (cursor >= FLists[List].size())
        cursor = 0;
    DisplayPictures(List);
}

void TStudyHome::PictureAddress(TLoadType, const QString& Url, const QString& Key)
{
    // A reply without a key is accepted for the tile in wait; one with a different key is logged
    // and leaves the wait as it is.
    if (!FPictureInFlight || (!Key.isEmpty() && Key != FPictureInFlight->Key)) {
        procSaveLog(QStringLiteral("info:Study a picture's address that no tile waits for: ") + Key);
        return;
    }
    // Copied because the reset destroys the stored value. The reset has to come before
    // DisplayPictures below, which would otherwise return at its first test.
    const TPendingPicture pending = *FPictureInFlight;
    FPictureInFlight.reset();
    // A tile is being opened: the chain rests at this tile.
    if (FState.bStopDownloadBookPicture)
        return;
    // The cursor and the list are looked up after the download, not before, because both may have
    // changed while it ran.
    const bool fetched = DownloadBookPicture(Url, pending.File);
    int& cursor = Cursor(pending.List);
    const QList<TStudyTileInfo>& tiles = FLists[pending.List];
    // The list may have been built anew meanwhile; then the chain finds the file itself.
    if (cursor >= 0 && cursor < tiles.size() && tiles[cursor].LocalIcon == pending.File) {
        // A failed download shows the default picture and still moves the cursor on, so one bad
        // file does not hold up the chain or get asked for repeatedly in this pass.
        ShowPicture(pending.List, cursor, fetched ? pending.File : QString());
        ++cursor;
    }
    DisplayPictures(pending.List);
}

void TStudyHome::PictureAddressLost()
{
    // Ends the wait without restarting the chain. The cursor still stands on the tile, so the next
    // start asks for the same picture again.
    FPictureInFlight.reset();
}

bool TStudyHome::DownloadBookPicture(const QString& Url, const QString& File)
{
    return FFiles.DownloadQuietTo(Url, File);
}

void TStudyHome::ShowPicture(TTileList List, int Index, const QString& File)
{
    if (!FView)
        return;
    // The file is looked for once more just before it is shown. The view gets either a file or the
    // name of a default picture, with the other argument empty.
    if (!File.isEmpty() && QFileInfo::exists(File))
        FView->ShowTilePicture(List, Index, File, QString());
    else
        FView->ShowTilePicture(List, Index, QString(), DefaultTilePicture(List));
}

// ---- clicks ----------------------------------------------------------------------------------

void TStudyHome::ClickStarts()
{
    // A stop left over from earlier work would otherwise still hold for what this click starts.
    FState.bStop = false;
    // The picture chain rests while a course opens.
    FState.bStopDownloadBookPicture = true;
}

void TStudyHome::OpenBook(TTileList List, int Index, const QString& BookType)
{
    // Index is not checked here; the callers have done so. The selection is stored before the
    // package query, so it is in place for whatever the query leads to.
    const TStudyTileInfo& tile = FLists[List][Index];
    FState.curSelectBookType = BookType;
    FState.curSelectBook = tile;
    if (FPackages)
        FPackages->QueryPackageVersion(tile.LessonID, tile.courseType, false);
}

void TStudyHome::StudyMyCourseMouseUp(int Tag)
{
    // A tag outside the current list is ignored before ClickStarts, so such a click changes no
    // state and leaves the picture chain running.
    if (Tag < 0 || Tag >= FLists[tlMyCourse].size())
        return;
    ClickStarts();
    FState.curSelectMyCourseIndex = Tag;
    OpenBook(tlMyCourse, Tag, QStringLiteral("mycourse"));
}

void TStudyHome::StudyMyCourse_OutsideMouseUp(int Tag)
{
    if (Tag < 0 || Tag >= FLists[tlOutside].size())
        return;
    ClickStarts();
    FState.curSelectMyCourse_OutsideIndex = Tag;
    OpenBook(tlOutside, Tag, QStringLiteral("mycourse_outside"));
}

void TStudyHome::StudyMyCourse_UsuallyMouseUp(int Tag)
{
    if (Tag < 0 || Tag >= FLists[tlUsually].size())
        return;
    ClickStarts();
    const TStudyTileInfo shortcut = FLists[tlUsually][Tag];
    // A frequently used tile is a shortcut to the same book of My courses or the outside books.
    for (const TTileList list : {tlMyCourse, tlOutside}) {
        const QList<TStudyTileInfo>& tiles = FLists[list];
        for (int i = 0; i < tiles.size(); ++i) {
            // Lesson id and folded type must both match, since the tag of a shortcut says nothing
            // about the position in the other lists. The first match wins, and My courses is
            // searched before the outside books.
            if (tiles[i].LessonID != shortcut.LessonID || tiles[i].courseType != shortcut.courseType)
                continue;
            (list == tlMyCourse ? FState.curSelectMyCourseIndex : FState.curSelectMyCourse_OutsideIndex) = i;
            // The book is taken from the list where it was found, while the type string still
            // records that it was opened through a shortcut.
            OpenBook(list, i, QStringLiteral("mycourse_usally"));
            return;
        }
    }
    FPorts.ShowMessage(QStringLiteral("我的课程中未找到“") + shortcut.GoodsName +
                       QStringLiteral("”这本书，请选择其它课本"));
}

void TStudyHome::StudyMaterialsMouseUp(int Tag)
{
    if (Tag < 0 || Tag >= FLists[tlMaterials].size())
        return;
    ClickStarts();
    const TStudyTileInfo& tile = FLists[tlMaterials][Tag];
    FState.MaterialDetailContent.clear();
    FState.curSelectMaterialsIndex = Tag;
    // TStudyHandshake compares this exact text when the study page returns: "materials" leads back
    // to the home page, other types to the book page.
    FState.curSelectBookType = QStringLiteral("materials");
    // The reply opens the material in whole-text reading; nothing waits for it here.
    CallStrProc(FPorts.SendMsg, QuerySelfMaterialRequest(FPorts.Uid(), tile.materialId));
    FState.curSelectLessonId = tile.materialId;
}

void TStudyHome::StudyRecommendMouseUp(int Tag)
{
    if (Tag < 0 || Tag >= FLists[tlRecommand].size())
        return;
    ClickStarts();
    // GoodsContentArrived uses this index to find the goods its reply is about, so it is set
    // before the query is sent.
    FState.curSelectRecommandIndex = Tag;
    FState.curSelectBookType = QStringLiteral("recommend");
    FState.curSelectBook = FLists[tlRecommand][Tag];
    FRequests.QueryFreeGoods(FPorts.Uid(), FLists[tlRecommand][Tag].GoodsID);
}

// ---- the recommended goods ------------------------------------------------------------------

void TStudyHome::RecommandOpened()
{
    // Starts each opening with nothing added, so that closing asks for the course list again only
    // if MyCourseAdded reported a success in between.
    FState.isAddMyCourse = false;
}

void TStudyHome::RecommandClosed()
{
    FState.bStopDownloadBookPicture = false;
    // An added course is listed once the course list comes again.
    if (FState.isAddMyCourse)
        FRequests.QueryALLBooks();
}

void TStudyHome::GoodsContentArrived(const TStudyMessage& Message)
{
    FState.UserOwnFreeGoodses = DecodeOwnFreeGoods(Message.Json);
    if (FState.UserOwnFreeGoodses.isEmpty())
        return;
    QString courses;
    for (const TeduUserOwnFreeGoods& goods : FState.UserOwnFreeGoodses)
        courses += QStringLiteral("\r\n     ") + goods.GetpackageTitle();
    // The list may have been rebuilt since the click, so the remembered index is checked again
    // before it is used.
    const int index = FState.curSelectRecommandIndex;
    if (index < 0 || index >= FLists[tlRecommand].size())
        return;
    const TStudyTileInfo& tile = FLists[tlRecommand][index];
    const QString quoted = QLatin1Char('"') + tile.GoodsName + QLatin1Char('"');
    // With 1 the user already has the goods and is just told which courses they contain; with
    // other values the question whether to add them follows.
    if (FState.UserOwnFreeGoodses.first().GethasGoods() == 1) {
        if (FView)
            FView->ShowRecommandMessage(quoted + QStringLiteral("已添加至【我的课程】\r\n 包含课程有：") + courses);
        return;
    }
    // Copied before the question is asked, so the request names the goods the user was asked about
    // even if the list is replaced while the dialog is open.
    const qint64 goodsId = tile.GoodsID;
    if (!FPorts.Msg) {
        procSaveLog(QStringLiteral("info:Study no message service to offer the goods ") + tile.GoodsName);
        return;
    }
    FPorts.Msg->SetConfirmButtonText(QStringLiteral("确定"));
    FPorts.Msg->SetCancelButtonText(QStringLiteral("取消"));
    const int answer = FPorts.Msg->MessageDialog(QStringLiteral("是否将") + quoted +
                                                     QStringLiteral("添加至【我的课程】\r\n 包含课程有：") + courses,
                                                 TMsgDlgButtons(mbYes) | mbNo);
    if (answer == mrYes)
        FRequests.AddMyCourse(FPorts.Uid(), goodsId);
}

void TStudyHome::MyCourseAdded(const TStudyMessage& Message)
{
    // Code 0 means the course was added, which RecommandClosed later turns into a new course list
    // query. For goods already owned the server's own text is shown; other codes change nothing
    // here.
    const TServerRefusal refusal = ReadRefusal(Message.Json);
    if (refusal.Code == 0)
        FState.isAddMyCourse = true;
    else if (refusal.Code == StudyCode::GoodsOwned)
        FPorts.ShowMessage(refusal.Text);
}
