#pragma once
// The home page's own tables of vocendo-server, on the one SQLite file (every statement
// bound), and what the home requests read of the others':
//   system_messages        the carousel's messages: title, text, the stored key of the
//                          picture ("" for none), the link ("" for none), sender, status;
//   announcements          a teacher's message to classes (written by the teacher's 1011,
//                          and by seeds), with announcement_classes naming the classes;
//   announcement_reads     who has read which announcement (written by 293).
// The rank lists count the study results (study_results) of the students of one school;
// the class-scope exams are the exam service's (exams, exam_classes), read here only to
// find which of them are given to a user's classes.

#include <QList>
#include <QString>

class TServerDatabase;

struct TSystemMessage
{
    qint64 Id = 0;
    QString Title;
    QString Content;
    QString Picture;  // stored key ("pics/sysmsg/...") or empty
    QString Url;      // link or empty
    qint64 TeacherId = 0;
    int Status = 1;
    QString Created;
};

// One row of a school rank list.
struct TRankRow
{
    qint64 Uid = 0;
    QString Truename;
    int Count = 0;
};

// Which count a school rank list is by.
enum class TRankKind
{
    Studies,     // stored study results that count (no sentence results)
    GoldMedals   // of them, those that earned the gold medal
};

class THomeStore
{
public:
    explicit THomeStore(TServerDatabase& Database) : FDb(Database) {}

    bool CreateTables(QString* Error);
    // Adds the rows of every *.json in a seed's home/ folder that are not stored yet, by
    // id: "systemMessages" [{"id", "title", "content", "sysMessPic", "url", "teacherId",
    // "status", "created", "orderId"}] and "announcements" [{"id", "teacherUid", "title",
    // "content", "created", "classes": [id]}]. Times as the study seed takes them
    // (absolute, or "today+1 08:00:00"). False with Error on a malformed file or row.
    bool AddSeedFolder(const QString& Folder, QString* Error);

    // The messages shown to every user, in their order.
    QList<TSystemMessage> SystemMessages() const;

    // The announcements (as "a") a user may read: the ones its message centre lists, which
    // the unread count, the unread ids and marking them read keep to, so that nothing is
    // counted that the list never shows, nor marked read unseen. A student: those to a
    // class or group it is in; a teacher: those it wrote (the list is its own
    // announcements). A condition of SQL that binds the uid three times.
    static QString ReadableAnnouncements();

    // Announcements the user may read, did not write and has not read.
    int UnreadAnnouncements(qint64 Uid) const;
    // The ids of those announcements, oldest first, at most Limit.
    QList<qint64> UnreadAnnouncementIds(qint64 Uid, int Limit) const;
    // Whether every one of Ids is a live announcement the user may read (and so mark read).
    bool AnnouncementsAddressedTo(qint64 Uid, const QList<qint64>& Ids) const;
    // Marks Ids read for the user at Now, in one transaction; false when it failed.
    bool MarkAnnouncementsRead(qint64 Uid, const QList<qint64>& Ids, const QString& Now);

    // One page of the students of a school by count, most first (of equal counts the
    // lower uid first); every student of the school is on the list.
    QList<TRankRow> SchoolRank(qint64 SchoolId, TRankKind Kind, int PageNum, int PageSize) const;

    // The class-scope exams given to a class or group the student is in (Now: only those
    // not ended, EndedOnly: only those ended), newest start first.
    QList<qint64> ExamsOfStudent(qint64 StudentUid, const QString& Now, bool EndedOnly) const;
    // The class-scope exams a teacher gave, the same way.
    QList<qint64> ExamsOfTeacher(qint64 TeacherUid, const QString& Now, bool EndedOnly) const;
    // The classes a class-scope exam is given to.
    QList<qint64> ExamClasses(qint64 ExamId) const;

private:
    TServerDatabase& FDb;
};
