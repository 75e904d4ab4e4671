#pragma once
// The study module's enumerations and small records. The work state and the kind of a
// study result (TWorkState, TPointType) are base's, shared with the exam module.

#include "CommonConst.h"

#include <QString>

// The home section.
enum TCouserType { ctMyCourse, ctMaterials, ctRecommand, ctUsually };
// The filter of my courses: text books, word books, outside reading.
enum TBookType { btMyBookTT, btMyBookWd, btMyBookEx };
// The filter of materials: the publisher's selection, the teacher's own.
enum TMaterialsType { mtMaterialsVocendo, mtMaterialsTh };
// The screen the frame shows. smWordUnit, smStudySentence, smStudyPart and smStudyRepeat
// keep their places in the order but are never set.
enum TStudyModule {
    smNone,
    smHome,
    smBookUnit,
    smWordUnit,
    smStudySentence,
    smStudyPart,
    smStudyRepeat,
    smStudyRole,
    smRoleSelect,
    smWordHome,
    smStudyWord,
    smBookResult,
    smWordResult
};
enum TStudyRoleState { rsNone, rsManualPlay, rsAutoPlay, rsReSelectRole };
// What the next download-address reply (14), or a lost request (99999), is for.
enum TLoadType {
    LTRecommPic,
    LTMaterialsPic,
    LTMyCoursePic,
    LTWordPackage,
    LTLessonPackage,
    LTMaterialVoic,
    LTShareGoodVoice,
    LTMyCourse_OutsidePic,
    LTMyCourse_Usually,
    LTMaterialContentPic
};

// One item of the package version reply (2102): the package of the course to open.
struct TResourcePackageInfo
{
    QString FcourseCode;
    QString FcourseType;
    qint64 FlessonId = 0;
    QString FpackageName;
    QString FpackagePic;
    QString FpackageTitle;
    QString Fversion;
    int FversionNo = 0;
};

// The five tile lists of the course home, in the order the picture chain walks them.
enum TTileList { tlUsually, tlMyCourse, tlOutside, tlMaterials, tlRecommand };
// The scroll box of the course home a tile is placed in.
enum TTileBox {
    tbMyBookText,
    tbMyBookWord,
    tbMyBookExtracurricular,
    tbUsually,
    tbMaterialsVocendo,
    tbMaterialsTeacher,
    tbRecommand
};

// One course tile of the course home as the course list (reply 2004) describes it: the
// values the tile shows and the clicks read, and where it goes. The frame makes a
// TBookIconFrame of each; the lists and their logic keep these.
struct TStudyTileInfo
{
    TTileList List = tlMyCourse;
    TTileBox Box = tbMyBookText;
    QString Name; // "MyCourseIcon" + its index, ...
    int Tag = 0;  // its index in its list
    int X = 0;    // its place in its box, at design size
    int Y = 0;
    // The key of its picture ("packagePic", "picture" or "goodsPic") and the cache file
    // of that picture under pics/book/ beside the program, or "default" without a key.
    QString PictureKey;
    QString LocalIcon;

    // books
    qint64 uid = 0;
    QString bigIcon;
    QString courseCode;
    QString isRecommend;
    qint64 LessonID = 0;
    QString lessonName;
    int orderId = 0;
    QString url;         // the package's key
    QString packageName; // the file name of the package's key
    QString version;
    int versionNo = 0;
    QString courseType; // "W" for a word book, "U" for every other book
    // materials
    qint64 materialId = 0;
    QString origiVoice;
    qint64 teacherId = 0;
    QString title;
    QString picture;
    int isNetMate = 0;
    // recommended goods
    QString Description;
    qint64 GoodsID = 0;
    int GoodsLevel = 0;
    QString GoodsPicURL;
    int IsRecommand = 0;
    QString Memo;
    int WordCount = 0;
    // the name shown under the picture
    QString GoodsName;
};

// How many distinct unit or lesson ids still hold unfinished homework, and the smallest
// of them (0 when none).
struct TUnFinished
{
    qint64 Id = 0;
    int Count = 0;
};
