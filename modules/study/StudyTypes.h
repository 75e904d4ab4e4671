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
enum TMaterialsType { mtMaterialsQ9, mtMaterialsTh };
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

// How many distinct unit or lesson ids still hold unfinished homework, and the smallest
// of them (0 when none).
struct TUnFinished
{
    qint64 Id = 0;
    int Count = 0;
};
