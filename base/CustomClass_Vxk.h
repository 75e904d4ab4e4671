#pragma once
// Score and assignment records shared by the study, exam and home modules.
//
// TeduPartScore is one study result: the request SubmitPartScore (apiCode 41) and the
// pending-upload file .stypt under Fail/Study/ that the home module re-sends.
// TeduReq_ExamScore is one exam result: the request SubmitExamScore (apiCode 85) and the
// pending-upload file .spn under Fail/Exam/. The other records hold assignments, their
// details, owned course goods and class messages as the modules read them from replies.
//
// Plain values: whoever creates one owns it. Each member Name has GetName/SetName and is
// kept in FName; a new record holds zero, false and empty values. Ids are 64-bit.

#include "FundoraGlobal.h"

#include <QList>
#include <QString>

class QJsonValue;

#define VOCENDO_RECORD_ACCESSORS(Type, Name)                        \
    Type Get##Name() const { return F##Name; }                      \
    void Set##Name(Type const& Value) { F##Name = Value; }
#define VOCENDO_RECORD_FIELD(Type, Name) Type F##Name{};

// ---- study result -------------------------------------------------------------------

#define VOCENDO_PARTSCORE_MEMBERS(X)                                                          \
    X(int, accuracy)                                                                          \
    X(qint64, achivementId)   /* the server's id for this result, 0 until it gave one */     \
    X(QString, achiveType)    /* kind of studied object, set by the sending module */        \
    X(QString, content)       /* the evaluation result JSON text, or the module's own */     \
    X(int, fluent)                                                                            \
    X(int, integrity)                                                                         \
    X(qint64, objectId)       /* the studied part, sentence set or word set */               \
    X(int, pointCaseType)     /* the study mode code */                                      \
    X(double, score)                                                                          \
    X(qint64, uid)                                                                            \
    X(QString, uuid)          /* storage key of the uploaded recording, empty when none */

class FUNDORA_EXPORT TeduPartScore
{
public:
    VOCENDO_PARTSCORE_MEMBERS(VOCENDO_RECORD_ACCESSORS)

    // The text of request 41. "content" carries the content text as a JSON value (an
    // object for an evaluation result); an empty or non-JSON content gives null.
    QString AsString() const;

    // Writes the 11-line .stypt file, replacing an existing one atomically. The folder
    // must exist. On failure returns false, with the reason in *Error; logs nothing (the
    // caller decides what a lost backup means).
    [[nodiscard]] bool SaveToUTF8File(const QString& sFileName, QString* Error = nullptr) const;

    // Reads a .stypt file. On any fault (missing, cut off, a line that does not convert)
    // logs "error:TeduPartScore.ReadUTF8File: <reason>", returns false and leaves every
    // member as it was. The file stays where it is.
    bool ReadUTF8File(const QString& sFileName);

private:
    VOCENDO_PARTSCORE_MEMBERS(VOCENDO_RECORD_FIELD)
};

// ---- exam result --------------------------------------------------------------------

// In the .spn file's line order (alphabetical), FileName apart.
#define VOCENDO_EXAMSCORE_MEMBERS(X)                                                          \
    X(int, accuracy)          /* old papers */                                               \
    X(QString, content)       /* the answer content JSON text of the exam */                 \
    X(qint64, examAnswerId)                                                                   \
    X(qint64, examId)                                                                         \
    X(qint64, examPaperId)                                                                    \
    X(QString, examType)                                                                      \
    X(int, fluent)            /* old papers */                                               \
    X(double, humanScore)     /* a teacher's marking (-1 pending, -2 none applies) */        \
    X(int, integrity)         /* old papers */                                               \
    X(bool, isOldExamPaper)   /* the older two-part paper layout */                          \
    X(double, machineScore)                                                                   \
    X(QString, md5Code)       /* MD5 of the uploaded answer package, upper-case hex */       \
    X(double, origiScore)     /* full marks */                                               \
    X(QString, paperFile)     /* storage key of the uploaded answer package */               \
    X(QString, part1Content)                                                                  \
    X(double, part1OrigiScore)                                                                \
    X(double, part1Score)                                                                     \
    X(double, part1TrueScore)                                                                 \
    X(QString, part2Content)                                                                  \
    X(double, part2OrigiScore)                                                                \
    X(double, part2Score)                                                                     \
    X(double, part2TrueScore)                                                                 \
    X(double, score)                                                                          \
    X(double, trueScore)      /* points reached */                                           \
    X(qint64, userId)

class FUNDORA_EXPORT TeduReq_ExamScore
{
public:
    VOCENDO_EXAMSCORE_MEMBERS(VOCENDO_RECORD_ACCESSORS)
    // The file the record was last read from; not part of files or requests.
    VOCENDO_RECORD_ACCESSORS(QString, FileName)

    // The text of request 85. Old papers carry the part keys, others "machineScore",
    // "humanScore", "paperFile", "md5Code" and "content" (the answer JSON as a string).
    QString AsString() const;

    // Writes the 25-line .spn file, replacing an existing one atomically (the folder
    // must exist). A failure is logged as "error:Exam Score Save fail:<reason>" and
    // returns false; the old file, if any, is then still whole.
    bool SaveToFile(const QString& sFileName) const;

    // Reads a .spn file and sets FileName to it. On any fault logs
    // "error:Exam Score Read Fail:<reason>", returns false and leaves every member
    // (FileName included) as it was. The file stays where it is.
    bool ReadFromFile(const QString& sFileName);

private:
    VOCENDO_EXAMSCORE_MEMBERS(VOCENDO_RECORD_FIELD)
    VOCENDO_RECORD_FIELD(QString, FileName)
};

// ---- assignments --------------------------------------------------------------------

// One lesson of an assignment.
#define VOCENDO_ASSIGNMENT_DETAIL_MEMBERS(X)                                                  \
    X(qint64, assignDetailId)                                                                 \
    X(qint64, assignmentId)   /* the owning assignment's */                                  \
    X(QString, assignType)    /* the owning assignment's */                                  \
    X(qint64, lessonId)                                                                       \
    X(QString, title)                                                                         \
    X(qint64, unitId)                                                                         \
    X(QString, bookName)                                                                      \
    X(QString, unitName)                                                                      \
    X(QString, lessonName)                                                                    \
    X(qint64, bookId)

class FUNDORA_EXPORT TeduLastAssignMent_Detail
{
public:
    VOCENDO_ASSIGNMENT_DETAIL_MEMBERS(VOCENDO_RECORD_ACCESSORS)

private:
    VOCENDO_ASSIGNMENT_DETAIL_MEMBERS(VOCENDO_RECORD_FIELD)
};

#define VOCENDO_ASSIGNMENT_MEMBERS(X)                                                         \
    X(qint64, teacherId)                                                                      \
    X(QString, status)                                                                        \
    X(QString, startTime)                                                                     \
    X(QString, endTime)                                                                       \
    X(QString, description)                                                                   \
    X(QString, content)                                                                       \
    X(QString, packageName)                                                                   \
    X(QString, assignType)    /* "W" word homework, otherwise text homework */               \
    X(qint64, assignmentId)                                                                   \
    X(qint64, areaid)                                                                         \
    X(QString, created)                                                                       \
    X(int, completeCount)                                                                     \
    X(int, lessonCount)                                                                       \
    X(QString, examType)      /* "S" for a mock exam */                                      \
    X(QList<TeduLastAssignMent_Detail>, Details) /* held by value: SetDetails frees the old list */

// One assignment as the home module hands it to the study and exam modules.
class FUNDORA_EXPORT TeduLastAssignMent
{
public:
    VOCENDO_ASSIGNMENT_MEMBERS(VOCENDO_RECORD_ACCESSORS)

    // The whole text last given to SetJson.
    QString GetJson() const { return FJson; }

    // Keeps Text as Json and sets every other member from the assignment object in it:
    // a missing key (or a text that is no JSON object) gives 0 or empty, "status" is
    // read as text whatever its JSON type, numbers sent as text are read. Details gets
    // one entry per element of "assignDetails", in order, each carrying this
    // assignment's id and type. Returns false (and logs) when Text is no JSON object.
    bool SetJson(const QString& Text);
    // The same from the "content" of the host's open-assignment command: the assignment
    // object itself, or its JSON text.
    bool SetContent(const QJsonValue& Content);

private:
    VOCENDO_RECORD_FIELD(QString, Json)
    VOCENDO_ASSIGNMENT_MEMBERS(VOCENDO_RECORD_FIELD)
};

// ---- small holders filled by the modules from replies -------------------------------

// One assignment detail as the study module keeps it (reply 1146).
#define VOCENDO_ASSIGNDETAIL_MEMBERS(X)                                                       \
    X(qint64, areaid)                                                                         \
    X(qint64, assigndetailid)                                                                 \
    X(qint64, assignmentid)                                                                   \
    X(QString, assigntype)                                                                    \
    X(int, finishcount)       /* 0: not finished */                                          \
    X(qint64, lessonid)                                                                       \
    X(QString, title)                                                                         \
    X(qint64, unitid)                                                                         \
    X(QString, finishwords)   /* word books: done count "/" total count, e.g. 12/30 */

class FUNDORA_EXPORT TeduAssignDetail
{
public:
    VOCENDO_ASSIGNDETAIL_MEMBERS(VOCENDO_RECORD_ACCESSORS)

private:
    VOCENDO_ASSIGNDETAIL_MEMBERS(VOCENDO_RECORD_FIELD)
};

// One course package the user owns or may use free (reply 1132).
#define VOCENDO_OWNFREEGOODS_MEMBERS(X)                                                       \
    X(QString, courseCode)                                                                    \
    X(QString, courseType)                                                                    \
    X(qint64, lessonId)                                                                       \
    X(QString, packageName)                                                                   \
    X(QString, packagePic)                                                                    \
    X(QString, packageTitle)                                                                  \
    X(QString, version)                                                                       \
    X(int, versionNo)                                                                         \
    X(int, hasGoods)

class FUNDORA_EXPORT TeduUserOwnFreeGoods
{
public:
    VOCENDO_OWNFREEGOODS_MEMBERS(VOCENDO_RECORD_ACCESSORS)

private:
    VOCENDO_OWNFREEGOODS_MEMBERS(VOCENDO_RECORD_FIELD)
};

// One class message.
#define VOCENDO_CLASSMESSAGE_MEMBERS(X)                                                       \
    X(qint64, classMessageId)                                                                 \
    X(QString, content)                                                                       \
    X(QString, created)                                                                       \
    X(QString, endTime)                                                                       \
    X(QString, startTime)                                                                     \
    X(qint64, status)                                                                         \
    X(qint64, teacherId)

class FUNDORA_EXPORT TeduLastClassMessage
{
public:
    VOCENDO_CLASSMESSAGE_MEMBERS(VOCENDO_RECORD_ACCESSORS)

private:
    VOCENDO_CLASSMESSAGE_MEMBERS(VOCENDO_RECORD_FIELD)
};

#undef VOCENDO_RECORD_ACCESSORS
#undef VOCENDO_RECORD_FIELD
