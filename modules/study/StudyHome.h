#pragma once
// The course home without its widgets.
//
// The course list (reply 2004) gives five tile lists, built in this order: frequently
// used ("userBooksRequently"), recommended ("recommBooks"), my courses ("userBooks": by
// "courseType", "L" text books, "W" word books, any other type outside reading), outside
// books ("outsideBooks") and materials ("userMaterials": the publisher's, then the
// teacher's, one numbering). Each tile has its name, its index as Tag, its box and its
// place: six columns 166 apart from x 8, rows 133 apart from y 14 (the recommended
// overlay five columns); outside reading continues the cells of the other-type books in
// the same box, so nothing overlaps. A book's "courseType" becomes "U" unless it is "W".
//
// Pictures: the tiles get their pictures one at a time, list after list (frequently
// used, my courses, outside books, materials, recommended), each list from its cursor.
// A tile whose picture is cached under pics/book/ shows it; a tile without a picture key
// shows the skin's default at once; a missing picture is asked for (request 13) and the
// chain waits for its reply 14, which downloads it quietly under the cache name, shows
// it (or the default when the download failed) and goes on. At most one such request is
// in flight. The chain rests while the frame stops or a tile is being opened, and while
// a homework is being opened it skips the first missing picture and stops.
//
// Clicks: a book tile asks for its package (TStudyPackages), a frequently used tile is
// the same book of My courses or the outside books, a material asks for itself (2021),
// a recommended goods asks for its packages (1131); reply 1132 shows "已添加至【我的课程】"
// for goods owned, or asks whether to add them (35); reply 36 marks a course added, and
// closing the overlay then asks for the course list again (2003).
//
// The frame shows what this decides through IStudyHomeView; tests give a recording
// view. Main thread.

#include "CustomClass_Vxk.h"
#include "StudyDispatcher.h"
#include "StudyTypes.h"

#include <QJsonObject>
#include <QPoint>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class TStudyCourseRequests;
class TStudyFiles;
class TStudyPackages;
struct TStudyPorts;
struct TStudyState;

// The course home's widgets as the logic drives them.
class IStudyHomeView
{
public:
    virtual ~IStudyHomeView() = default;
    // The list was built anew: its tiles are made again from TStudyHome::Tiles.
    virtual void TilesBuilt(TTileList List) = 0;
    // Tile Index of List shows the picture file File; when File is empty, the skin
    // picture Entry.
    virtual void ShowTilePicture(TTileList List, int Index, const QString& File, const QString& Entry) = 0;
    // A section opens as its button's click would open it (ctUsually, ctMyCourse,
    // ctMaterials; ctRecommand opens the recommended overlay).
    virtual void OpenSection(TCouserType Section) = 0;
    // A filter of My courses is chosen as its text's click would choose it.
    virtual void ChooseMyBookFilter(TBookType Filter) = 0;
    // The recommended overlay's message panel shows Text.
    virtual void ShowRecommandMessage(const QString& Text) = 0;
};

// ---- the builders (pure) -------------------------------------------------------------------

inline constexpr int TileWidth = 120;  // a tile with its name below the picture
inline constexpr int TileHeight = 127;
inline constexpr int TileColumns = 6;
inline constexpr int RecommandColumns = 5;

// A tile's place for cell N of a box of Columns columns.
QPoint TilePlace(int Cell, int Columns);
// The cache file of a tile's picture: pics/book/ + the key's file name beside the
// program; "default" without a key (or when its name cannot be a file name).
QString TileLocalIcon(const QString& PictureKey);

// Each builder reads its list member of a course-list reply. The three book builders
// and the recommended builder stop taking items while *Stop (may be null) is true.
QList<TStudyTileInfo> BuildUserBooksTiles(const QJsonObject& Reply, const bool* Stop);
// Outside books; their cells in the outside-reading box start at FirstCell.
QList<TStudyTileInfo> BuildUserBooks_OutsideTiles(const QJsonObject& Reply, const bool* Stop, int FirstCell);
QList<TStudyTileInfo> BuildUserBooks_UsuallyTiles(const QJsonObject& Reply, const bool* Stop);
QList<TStudyTileInfo> BuildMaterialsTiles(const QJsonObject& Reply);
QList<TStudyTileInfo> BuildRecommandTiles(const QJsonObject& Reply, const bool* Stop);
// How many cells of Box the tiles use.
int CellsIn(const QList<TStudyTileInfo>& Tiles, TTileBox Box);

// The list after List in the picture chain (tlRecommand: none, itself).
TTileList NextTileList(TTileList List);
// What a reply 14 for a picture of List is asked as, and the list of a load type.
TLoadType PictureLoadType(TTileList List);
std::optional<TTileList> PictureList(TLoadType Type);
// The skin picture of a tile without its own.
QString DefaultTilePicture(TTileList List);

// Reply 1132 into the owned-goods list: one entry per item, each with the reply's
// "hasGoods".
QList<TeduUserOwnFreeGoods> DecodeOwnFreeGoods(const QJsonObject& Reply);

// ---- the course home ----------------------------------------------------------------------

class TStudyHome
{
public:
    TStudyHome(TStudyState& State, TStudyPorts& Ports, TStudyCourseRequests& Requests, TStudyFiles& Files);

    void SetView(IStudyHomeView* View) { FView = View; }
    IStudyHomeView* View() const { return FView; }
    void SetPackages(TStudyPackages* Packages) { FPackages = Packages; }

    const QList<TStudyTileInfo>& Tiles(TTileList List) const { return FLists[List]; }
    // The picture cursor of a list (MyCourseIndex, ...): the next tile to fill.
    int& Cursor(TTileList List);

    // A course list was taken: the lists are built, the chain starts, a section opens,
    // and a pending homework or frequently used lesson goes on.
    void CourseListArrived(const QJsonObject& Reply);

    // The chain's step for a list (DisplayMyCourse_Usually, DisplayMyCoursePicture,
    // DisplayMyCourse_OutsidePicture, DisplayMaterialsPicture, DisplayRecommandPicture).
    void DisplayPictures(TTileList List);
    // A section opened: its list's chain starts again from 0 when it had reached its end.
    void ContinuePictures(TTileList List);
    // Reply 14 for a picture.
    void PictureAddress(TLoadType Type, const QString& Url, const QString& Key);
    // The picture's address will not come (a refusal, no answer, the link lost): the
    // chain rests at that tile until a section is opened again.
    void PictureAddressLost();
    bool PictureInFlight() const { return FPictureInFlight.has_value(); }
    // A quiet download of a picture into File.
    bool DownloadBookPicture(const QString& Url, const QString& File);

    // The tiles' clicks, by the tile's Tag.
    void StudyMyCourseMouseUp(int Tag);
    void StudyMyCourse_OutsideMouseUp(int Tag);
    void StudyMyCourse_UsuallyMouseUp(int Tag);
    void StudyMaterialsMouseUp(int Tag);
    void StudyRecommendMouseUp(int Tag);

    // The recommended overlay: opened (nothing added yet) and closed (the course list
    // again when something was added).
    void RecommandOpened();
    void RecommandClosed();
    // The dispatcher's rows: 1132 and 36.
    void GoodsContentArrived(const TStudyMessage& Message);
    void MyCourseAdded(const TStudyMessage& Message);

private:
    struct TPendingPicture
    {
        TTileList List;
        int Index;
        QString File; // where it goes: the tile's cache name
        QString Key;
    };

    void ClickStarts();
    void ShowPicture(TTileList List, int Index, const QString& File);
    void OpenBook(TTileList List, int Index, const QString& BookType);

    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyCourseRequests& FRequests;
    TStudyFiles& FFiles;
    IStudyHomeView* FView = nullptr;
    TStudyPackages* FPackages = nullptr;
    std::array<QList<TStudyTileInfo>, 5> FLists;
    std::optional<TPendingPicture> FPictureInFlight;
};
