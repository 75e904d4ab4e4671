/*
 * Answers five client requests, for the home page, rank lists, current and expired homework and
 * the server time, through one shared handler object that the router's callbacks keep alive. A
 * user's request is checked for identity and range first, then gathers rows from the stores, turns
 * them into JSON items and pages them. Study homework and class exams are merged into one sorted
 * list by Assignments, which the home page and both homework requests draw on, so a change there
 * shows in all three. The tables must be created before the seed loader and the routes are
 * registered.
 */
#include "HomeRequests.h"

#include "AccountStore.h"
#include "AssistRequests.h"
#include "CardFigures.h"
#include "ClassStore.h"
#include "Clock.h"
#include "ExamStore.h"
#include "HomeStore.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"
#include "StudyHomework.h"
#include "TeacherHomework.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace ServerJson;

namespace
{
// Sent when an id in the request differs from the session's user; OwnIds makes that test.
const QString NotYoursText = QStringLiteral("无权查看或修改该用户的信息");
const QString BadPageText = QStringLiteral("分页参数不正确");
// A larger pageSize is refused, not cut down to this value.
constexpr int MaxPageSize = 100;
// The home page's rank lists and homework columns start with ten rows.
constexpr int HomePageSize = 10;
// An unfinished assignment whose end is nearer than this is marked as about to expire.
constexpr qint64 NoticeSeconds = 24 * 3600;

// Names are read as Latin-1, so this suits the ASCII keys of the protocol only; Chinese text must
// go through QStringLiteral.
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// The values of reply 2002 are JSON texts.
QString JsonText(const QJsonObject& Object)
{
    // The result is stored as a string inside the reply, so the client parses it a second time. An
    // object with total 3 becomes the text {"total":3}, with no spaces or line breaks.
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

// The request's page; false when it is out of range. Missing values take the defaults.
bool PageOf(const QJsonObject& Req, int* PageNum, int* PageSize, int DefaultSize = HomePageSize)
{
    // Only an absent key takes its default; a pageSize sent as 0 is refused below.
    const qint64 Size = Req.contains(Key("pageSize")) ? Int64Of(Req, Key("pageSize")) : DefaultSize;
    const qint64 Num = Req.contains(Key("pageNum")) ? Int64Of(Req, Key("pageNum")) : 1;
    // The test is made on 64-bit values, before the casts to int, so a huge number is refused and
    // cannot wrap into a valid page. The outputs are written on success only, and the callers
    // leave with a refusal when this returns false.
    if (Size < 1 || Size > MaxPageSize || Num < 1 || Num > 1000000)
        return false;
    *PageNum = static_cast<int>(Num);
    *PageSize = static_cast<int>(Size);
    return true;
}

// One page of rows.
template <class T> QList<T> Page(const QList<T>& Rows, int PageNum, int PageSize)
{
    // Pages count from 1. With 25 rows and size 10, page 3 starts at 20 and mid gives the last 5
    // rows; page 4 starts at 30, past the end, and is an empty list, not an error.
    const qsizetype From = qsizetype(PageNum - 1) * PageSize;
    return From >= Rows.size() ? QList<T>() : Rows.mid(From, PageSize);
}

// An assignment as the lists carry it: a study assignment or a class exam, with what
// orders them (the newest start first).
struct TListed
{
    // The same time text as in Item, kept apart so that sorting need not look into the JSON.
    QString StartTime;
    // Breaks ties between equal start times. For an exam this is the exam's id.
    qint64 Id = 0;
    // The finished reply object. Its "assignType" is also what the home page uses to share the
    // rows out.
    QJsonObject Item;
};

class THomeRequests
{
public:
    // Only wires the stores to the context; it creates no tables. RegisterHomeRequests does that
    // through Store() before any route can reach this object.
    explicit THomeRequests(TServerContext& Context)
        : FDb(Context.Database()), FAccounts(Context.Accounts()), FClasses(Context.Classes())
        , FStore(Context.Database()), FHomework(Context.Database()), FExams(Context.Database())
        , FCatalogue(Context.Database()), FTeacherHomework(Context), FAssist(Context)
    {
    }

    // Gives the registration code access to table creation and seed loading.
    THomeStore& Store() { return FStore; }

    QJsonObject QueryHomePage(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryClassRank(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryAssignments(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryOldAssignments(const TCaller& Caller, const QJsonObject& Req);
    static QJsonObject QueryServerTime();

private:
    // "userId", "studentId" and "teacherId", where sent, must name the caller.
    static bool OwnIds(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject RankPage(const TAccount& User, TRankKind Kind, int PageNum, int PageSize) const;
    // The ranking of one class its teacher asks for (listType 1: by average study score).
    QJsonObject ClassRankPage(const TCaller& Caller, qint64 ClassesId, qint64 ListType) const;
    // The ranking page's lists of the own class or one the teacher teaches, this week or
    // this month: 2 the members' shared study recordings (paged), 5 the gold medals won
    // and 6 the study results (sentences not counted), the first ten.
    QJsonObject ClassRankingPage(const TCaller& Caller, const QJsonObject& Req, qint64 ClassesId, qint64 ListType) const;
    // The names of the classes of Ids that the viewer is in (a student) or teaches (a teacher).
    QString ClassNames(const QList<qint64>& Ids, const TAccount& Viewer) const;
    // WithScores adds the average, best score, number of tries and finish time, for viewers who
    // are not teachers. Now is passed in so that all items of one list are judged against the same
    // moment.
    QJsonObject StudyItem(const TAssignment& A, const TAccount& Viewer, bool WithScores, const QDateTime& Now) const;
    QJsonObject ExamItem(const TExamRow& E, const TAccount& Viewer, bool WithScores, const QDateTime& Now) const;
    // The viewer's assignments of one kind ("L", "W", "E"; empty: every kind), current
    // (not ended; those not started yet included) or ended.
    QList<TListed> Assignments(const TAccount& Viewer, const QString& Type, bool Ended, bool WithScores) const;
    static QJsonObject ListOf(const QList<TListed>& Rows, int PageNum, int PageSize);

    // The context owns the database and the two stores behind these references, so it must outlive
    // this object. The members below are this object's own.
    TServerDatabase& FDb;
    TAccountStore& FAccounts;
    TClassStore& FClasses;
    THomeStore FStore;
    TStudyHomework FHomework;
    TExamStore FExams;
    TStudyCatalogue FCatalogue;
    TTeacherHomework FTeacherHomework;
    TAssistRequests FAssist;
};

bool THomeRequests::OwnIds(const TCaller& Caller, const QJsonObject& Req)
{
    // A key that is absent passes; one that is present must equal the caller's uid. A request
    // carrying none of the four is therefore accepted, and the handlers go on with Caller.User,
    // not with an id from the request.
    for (const char* Name : {"uid", "userId", "studentId", "teacherId"})
        if (Req.contains(QLatin1String(Name)) && Int64Of(Req, QLatin1String(Name)) != Caller.User.Uid)
            return false;
    return true;
}

QJsonObject THomeRequests::QueryServerTime()
{
    QJsonObject R = Ok();
    R.insert(Key("nowTime"), StudyTime::Now());
    return R;
}

// ---- rank lists -----------------------------------------------------------------------

QJsonObject THomeRequests::RankPage(const TAccount& User, TRankKind Kind, int PageNum, int PageSize) const
{
    // The ranking covers one school, the user's own, so the name is looked up once and repeated in
    // each row.
    const QString School = FAccounts.SchoolName(User.SchoolId);
    QJsonArray Items;
    for (const TRankRow& Row : FStore.SchoolRank(User.SchoolId, Kind, PageNum, PageSize))
        Items.append(QJsonObject{{Key("userId"), Row.Uid},
                                 {Key("truename"), Row.Truename},
                                 {Key("schoolName"), School},
                                 {Key("numCount"), Row.Count}});
    return QJsonObject{{Key("pageNum"), PageNum}, {Key("pageSize"), PageSize}, {Key("items"), Items}};
}

QJsonObject THomeRequests::QueryClassRank(const TCaller& Caller, const QJsonObject& Req)
{
    // The list the reply is for goes back with it, refusals included: the client routes
    // a page by these two.
    const qint64 ClassesId = Int64Of(Req, Key("classesId"));
    const qint64 ListType = Int64Of(Req, Key("listType"));
    // Takes the reply by value, adds the two keys and hands it back. Any new return in this method
    // has to go through it too, or the client cannot tell which list the answer belongs to.
    auto Echo = [&](QJsonObject Reply) {
        Reply.insert(Key("classesId"), ClassesId);
        Reply.insert(Key("listType"), ListType);
        return Reply;
    };
    if (!OwnIds(Caller, Req))
        return Echo(Refuse(ecForbidden, NotYoursText));
    // A nonzero classesId selects a class list: types 2, 5 and 6 are limited to a week or month,
    // and the remaining types go to ClassRankPage, which accepts 1 alone. Zero falls through to
    // the school's lists, where 1 means studies and 3 gold medals.
    if (ClassesId != 0 && (ListType == 2 || ListType == 5 || ListType == 6))
        return Echo(ClassRankingPage(Caller, Req, ClassesId, ListType));
    if (ClassesId != 0)
        return Echo(ClassRankPage(Caller, ClassesId, ListType));
    if (ListType != 1 && ListType != 3)
        return Echo(Refuse(ecBadRequest, QStringLiteral("listType 应为 1 或 3")));
    int PageNum = 1, PageSize = HomePageSize;
    if (!PageOf(Req, &PageNum, &PageSize))
        return Echo(Refuse(ecBadRequest, BadPageText));
    QJsonObject R = Ok();
    const QJsonObject Rows =
        RankPage(Caller.User, ListType == 1 ? TRankKind::Studies : TRankKind::GoldMedals, PageNum, PageSize);
    // Lifts pageNum, pageSize and items to the top level of the reply, beside what Ok() put there.
    // The home page instead sends the same object as a nested text.
    for (auto It = Rows.begin(); It != Rows.end(); ++It)
        R.insert(It.key(), It.value());
    return Echo(R);
}

QJsonObject THomeRequests::ClassRankPage(const TCaller& Caller, qint64 ClassesId, qint64 ListType) const
{
    if (ListType != 1)
        return Refuse(ecBadRequest, QStringLiteral("班级排行的 listType 应为 1"));
    // Students are refused here even for their own class; the lists of ClassRankingPage are the
    // ones open to class members.
    if (Caller.User.Role != 2 || !FClasses.Teaches(Caller.User.Uid, ClassesId))
        return Refuse(ecForbidden, QStringLiteral("只能查看自己班级的排行"));
    // Every student of the class, by the average of its study results (sentences, point
    // case 2, count in no list); one without a result has 0. Level and honour are the
    // user card's: the honour level of the points.
    const THonourLevels Levels(FDb);
    QJsonArray Items;
    // The average comes from a subquery, not a join, so a student without results keeps a row, and
    // missing stats or points count as 0. Sorting uses the unrounded average: two students both
    // shown as 86.3 may be ordered by decimals the client does not see, and equal averages fall
    // back to the uid.
    for (const QJsonObject& Row : FDb.All<QJsonObject>(
             QStringLiteral("SELECT a.uid, a.truename, COALESCE((SELECT AVG(r.score) FROM study_results r"
                            " WHERE r.uid = a.uid AND r.point_case_type <> 2), 0) s,"
                            " COALESCE(json_extract(a.stats, '$.totalPoint'), 0)"
                            " FROM class_members m JOIN accounts a ON a.uid = m.uid"
                            " WHERE m.class_id = ? AND a.role = 1 ORDER BY s DESC, a.uid"),
             {ClassesId}, [&Levels](const QSqlQuery& Q) {
                 // Column 3 is the point total. It is used only to find the level and is not sent
                 // itself.
                 const THonourLevel Level = Levels.Of(Q.value(3).toDouble());
                 return QJsonObject{{Key("uid"), Q.value(0).toLongLong()},
                                    {Key("truename"), Q.value(1).toString()},
                                    {Key("avgScore"), std::round(Q.value(2).toDouble() * 10.0) / 10.0},
                                    {Key("userLevel"), Level.Level},
                                    {Key("levelName"), Level.Name}};
             }))
        Items.append(Row);
    QJsonObject R = Ok();
    R.insert(Key("items"), Items);
    return R;
}

QJsonObject THomeRequests::ClassRankingPage(const TCaller& Caller, const QJsonObject& Req, qint64 ClassesId,
                                            qint64 ListType) const
{
    const TAccount& U = Caller.User;
    // A teacher must teach the class; any other role must be a member of it.
    const bool Allowed = U.Role == 2 ? FClasses.Teaches(U.Uid, ClassesId) : FClasses.MemberOf(U.Uid, ClassesId);
    if (ClassesId < 0 || !Allowed)
        return Refuse(ecForbidden, QStringLiteral("只能查看自己班级的排行"));
    const QString TimeType = TextOf(Req, Key("timeType"));
    if (TimeType != QLatin1String("week") && TimeType != QLatin1String("month"))
        return Refuse(ecBadRequest, QStringLiteral("timeType 应为 week 或 month"));
    // From the first day of this week (Monday) or month, for as long as it lasts.
    const QDate Today = TClock::Today();
    // dayOfWeek is 1 for Monday and 7 for Sunday, so on a Wednesday 1 - 3 goes back two days and
    // on a Sunday 1 - 7 goes back six, both reaching the Monday of the same week.
    const QDate First = TimeType == QLatin1String("week") ? Today.addDays(1 - Today.dayOfWeek())
                                                          : QDate(Today.year(), Today.month(), 1);
    // The first day after the period. It is used as an exclusive bound, so a result made at
    // midnight at the start of the next week or month belongs to that one, and month lengths and
    // the turn of the year need no special case.
    const QDate Next = TimeType == QLatin1String("week") ? First.addDays(7) : First.addMonths(1);
    // Both bounds are turned into text because the queries compare them with the stored "created"
    // text. That works only while both sides share one format whose text order is time order.
    const QString From = StudyTime::Text(First.startOfDay());
    const QString Before = StudyTime::Text(Next.startOfDay());
    QJsonArray Items;
    if (ListType == 2)
    {
        // This list has 40 rows a page by default, not the ten of the other lists. The 40 is given
        // twice on purpose: as the starting value and as the default PageOf writes back.
        int PageNum = 1, PageSize = 40;
        if (!PageOf(Req, &PageNum, &PageSize, 40))
            return Refuse(ecBadRequest, BadPageText);
        // The join with class_members limits the rows to the class, while the left joins keep a
        // recording whose book, unit or lesson is not found, with an empty title. Results with a
        // null or empty voice key are left out. Sentence recordings do appear here, unlike in
        // lists 5 and 6. The id ends the sort order so that rows with equal score and time keep
        // their place from page to page.
        for (const QJsonObject& Row : FDb.All<QJsonObject>(
                 QStringLiteral("SELECT r.id, r.uid, r.voice_key, r.created, r.score, COALESCE(b.title, ''),"
                                " COALESCE(u.title, ''), COALESCE(l.title, '')"
                                " FROM study_results r JOIN class_members m ON m.uid = r.uid AND m.class_id = ?"
                                " LEFT JOIN books b ON b.id = r.book_id LEFT JOIN units u ON u.id = r.unit_id"
                                " LEFT JOIN lessons l ON l.id = r.lesson_id"
                                " WHERE COALESCE(r.voice_key, '') <> '' AND r.created >= ? AND r.created < ?"
                                " ORDER BY r.score DESC, r.created DESC, r.id DESC LIMIT ? OFFSET ?"),
                 {ClassesId, From, Before, PageSize, qint64(PageNum - 1) * PageSize}, [](const QSqlQuery& Q) {
                     return QJsonObject{{Key("achivementId"), Q.value(0).toLongLong()},
                                        {Key("uid"), Q.value(1).toLongLong()},
                                        {Key("voice"), Q.value(2).toString()},
                                        {Key("created"), Q.value(3).toString()},
                                        {Key("score"), Q.value(4).toDouble()},
                                        {Key("bookName"), Q.value(5).toString()},
                                        {Key("unitName"), Q.value(6).toString()},
                                        {Key("lessonName"), Q.value(7).toString()}};
                 }))
            Items.append(Row);
    }
    else
    {
        // Sentence results (point case 2) count in no list.
        const QString Counted = ListType == 5 ? QStringLiteral("r.point_case_type <> 2 AND r.medal = '金奖章'")
                                              : QStringLiteral("r.point_case_type <> 2");
        // Counts results per member. A member with no counted result in the period has no row to
        // group and is missing from the list, where ClassRankPage would show a 0. Equal counts are
        // ordered by uid, which also settles who takes the tenth place.
        for (const QJsonObject& Row : FDb.All<QJsonObject>(
                 QStringLiteral("SELECT r.uid, COUNT(*) n FROM study_results r"
                                " JOIN class_members m ON m.uid = r.uid AND m.class_id = ?"
                                " WHERE %1 AND r.created >= ? AND r.created < ?"
                                " GROUP BY r.uid ORDER BY n DESC, r.uid LIMIT 10")
                     .arg(Counted),
                 {ClassesId, From, Before}, [](const QSqlQuery& Q) {
                     return QJsonObject{{Key("uid"), Q.value(0).toLongLong()}, {Key("numCount"), Q.value(1).toLongLong()}};
                 }))
            Items.append(Row);
    }
    QJsonObject R = Ok();
    R.insert(Key("timeType"), TimeType);
    R.insert(Key("items"), Items);
    return R;
}

// ---- assignments ----------------------------------------------------------------------

QString THomeRequests::ClassNames(const QList<qint64>& Ids, const TAccount& Viewer) const
{
    QStringList Names;
    for (const qint64 Id : Ids)
    {
        TClassInfo Class;
        // An assignment may be given to several classes. Only those the viewer belongs to or
        // teaches are named, so a student does not learn of the others; a class that cannot be
        // found is skipped as well.
        const bool Viewers = Viewer.Role == 2 ? FClasses.Teaches(Viewer.Uid, Id) : FClasses.MemberOf(Viewer.Uid, Id);
        if (Viewers && FClasses.FindClass(Id, Class))
            Names << Class.Name;
    }
    return Names.join(QStringLiteral("、"));
}

QJsonObject THomeRequests::StudyItem(const TAssignment& A, const TAccount& Viewer, bool WithScores,
                                     const QDateTime& Now) const
{
    QJsonArray Details;
    int Words = 0;
    // Builds the parts list and, along the way, adds up the words of the word units. That sum
    // serves the teacher's branch only; a student's counts come from the homework state.
    for (const TAssignmentDetail& D : A.Details)
    {
        Details.append(QJsonObject{{Key("assigndetailId"), D.Id},
                                   {Key("bookId"), D.BookId},
                                   {Key("bookName"), D.BookName},
                                   {Key("unitId"), D.UnitId},
                                   {Key("unitName"), D.UnitName},
                                   {Key("lessonId"), D.LessonId},
                                   {Key("lessonName"), D.LessonName}});
        if (D.IsWordUnit())
            Words += FCatalogue.Words(D.UnitId).size();
    }
    QJsonObject O{{Key("assignmentId"), A.Id},      {Key("teacherId"), A.TeacherUid},
                  {Key("assignType"), A.AssignType}, {Key("content"), A.Content},
                  {Key("startTime"), A.StartTime},   {Key("endTime"), A.EndTime},
                  {Key("created"), A.Created},       {Key("status"), QStringLiteral("1")},
                  {Key("className"), ClassNames(A.ClassIds, Viewer)},
                  {Key("assignDetails"), Details}};
    bool Finished = false;
    if (Viewer.Role == 2)
    {
        // A teacher's own list: how much it asks, nothing done.
        O.insert(Key("lessonCount"), A.IsWord() ? Words : int(A.Details.size()));
        O.insert(Key("completeCount"), 0);
    }
    else
    {
        // The one place where the student's progress is worked out for study homework; counts,
        // scores and the finished flag all come from this one state, so they agree with each
        // other.
        const THomeworkState S = FHomework.State(A, Viewer.Uid);
        // Word homework counts words, lesson homework its lessons.
        O.insert(Key("lessonCount"), A.IsWord() ? S.WordCount : S.ItemCount);
        O.insert(Key("completeCount"), A.IsWord() ? S.WordsPassed : S.ItemsDone);
        Finished = S.Finished;
        if (WithScores)
        {
            O.insert(Key("avgScore"), S.AvgScore);
            O.insert(Key("maxScore"), S.MaxScore);
            O.insert(Key("howmuch"), S.Tries);
            O.insert(Key("finishTime"), S.FinishTime);
        }
    }
    const QDateTime End = StudyTime::Parse(A.EndTime);
    // The mark needs a student, unfinished work and a valid end not yet passed. An end 86399
    // seconds away is marked and one exactly 86400 away is not. An end time that cannot be parsed
    // gives no mark.
    const bool Near = Viewer.Role != 2 && !Finished && End.isValid() && Now <= End && Now.secsTo(End) < NoticeSeconds;
    O.insert(Key("notice"), Near ? QStringLiteral("快过期") : QString(QLatin1String("")));
    return O;
}

QJsonObject THomeRequests::ExamItem(const TExamRow& E, const TAccount& Viewer, bool WithScores,
                                    const QDateTime& Now) const
{
    // Uses the keys of StudyItem so that both kinds fit one list, and adds the exam's own. The
    // exam counts as a single lesson without details, and its title goes out as "content" as well.
    QJsonObject O{{Key("assignmentId"), E.Id},   {Key("examId"), E.Id},
                  {Key("assignType"), QStringLiteral("E")},
                  {Key("examType"), E.ExamType}, {Key("isOral"), E.IsOral},
                  {Key("content"), E.Title},     {Key("title"), E.Title},
                  {Key("description"), E.Description},
                  {Key("startTime"), E.StartTime}, {Key("endTime"), E.EndTime},
                  {Key("created"), E.Created},   {Key("status"), QStringLiteral("1")},
                  {Key("teacherId"), E.Creator}, {Key("className"), ClassNames(FStore.ExamClasses(E.Id), Viewer)},
                  {Key("lessonCount"), 1},       {Key("assignDetails"), QJsonArray()}};
    int Done = 0;
    if (Viewer.Role != 2)
    {
        // A number of answers, not a flag: it is sent as completeCount and howmuch, divides the
        // sum below, and at zero means the exam is still to be done.
        Done = FExams.AnswerCount(Viewer.Uid, E.Id);
        if (WithScores)
        {
            // The stored answers of the exam, of either kind.
            double Sum = 0, Best = 0;
            QString First;
            // Answers are fetched per kind for the student over all exams, so those of other exams
            // are skipped inside the loop.
            for (const int Kind : {85, 153})
                for (const TExamAnswer& Answer : FExams.Answers(Kind, Viewer.Uid))
                {
                    if (Answer.ExamId != E.Id)
                        continue;
                    Sum += Answer.Score;
                    Best = std::max(Best, Answer.Score);
                    // Keeps the earliest answer, compared as text. Later tries therefore do not
                    // move the finish time, and it stays empty for a student without an answer.
                    if (First.isEmpty() || Answer.Created < First)
                        First = Answer.Created;
                }
            // The test on Done avoids a division by zero. Scores 80 and 90 with Done 2 hand 85 to
            // Halves, while maxScore is 90.
            O.insert(Key("avgScore"), Done > 0 ? TStudyHomework::Halves(Sum / Done) : 0.0);
            O.insert(Key("maxScore"), Best);
            O.insert(Key("howmuch"), Done);
            O.insert(Key("finishTime"), First);
        }
    }
    O.insert(Key("completeCount"), Done);
    const QDateTime End = StudyTime::Parse(E.EndTime);
    const bool Near = Viewer.Role != 2 && Done == 0 && End.isValid() && Now <= End && Now.secsTo(End) < NoticeSeconds;
    O.insert(Key("notice"), Near ? QStringLiteral("快过期") : QString(QLatin1String("")));
    return O;
}

QList<TListed> THomeRequests::Assignments(const TAccount& Viewer, const QString& Type, bool Ended,
                                          bool WithScores) const
{
    // The clock is read once, so the current/ended split, the exam queries and the expiry marks
    // use the same instant. Reading it again between them could put an assignment on both sides of
    // its end.
    const QDateTime Now = TClock::Now();
    const QString NowText = StudyTime::Text(Now);
    QList<TListed> Rows;
    if (Type != QLatin1String("E"))
    {
        // Takes the full window and splits it below, so that the rule for "ended" is applied here
        // for current and expired lists alike.
        const QList<TAssignment> Study = Viewer.Role == 2
                                             ? FHomework.OfTeacher(Viewer.Uid, TAssignmentWindow::All, Now)
                                             : FHomework.OfStudent(Viewer.Uid, TAssignmentWindow::All, Now);
        for (const TAssignment& A : Study)
        {
            // The end is compared as text, so it must have the format StudyTime::Text produces. An
            // end equal to NowText is still current. An empty Type lets each kind through.
            if ((!Type.isEmpty() && A.AssignType != Type) || (A.EndTime < NowText) != Ended)
                continue;
            Rows.append({A.StartTime, A.Id, StudyItem(A, Viewer, WithScores, Now)});
        }
    }
    if (Type.isEmpty() || Type == QLatin1String("E"))
    {
        // The store has already split exams into current and ended, so this loop needs no time
        // test; an id whose exam is not found is dropped.
        const QList<qint64> Exams = Viewer.Role == 2 ? FStore.ExamsOfTeacher(Viewer.Uid, NowText, Ended)
                                                     : FStore.ExamsOfStudent(Viewer.Uid, NowText, Ended);
        for (const qint64 Id : Exams)
        {
            TExamRow E;
            if (FExams.FindExam(Id, E))
                Rows.append({E.StartTime, E.Id, ExamItem(E, Viewer, WithScores, Now)});
        }
    }
    // Newest first across both kinds.
    std::stable_sort(Rows.begin(), Rows.end(), [](const TListed& L, const TListed& R) {
        return L.StartTime != R.StartTime ? L.StartTime > R.StartTime : L.Id > R.Id;
    });
    return Rows;
}

QJsonObject THomeRequests::ListOf(const QList<TListed>& Rows, int PageNum, int PageSize)
{
    QJsonArray Items;
    for (const TListed& Row : Page(Rows, PageNum, PageSize))
        Items.append(Row.Item);
    // The total counts the rows before paging, so a page past the end still reports it: 13 rows,
    // page 3 of ten, gives total 13 and no items.
    return QJsonObject{{Key("total"), Rows.size()}, {Key("items"), Items}};
}

QJsonObject THomeRequests::QueryAssignments(const TCaller& Caller, const QJsonObject& Req)
{
    // The class representative's list names no teacher (0) and the represented class.
    if (TAssistRequests::IsAssistantForm(Caller, Req))
        return FAssist.ClassAssignments(Caller, Req);
    if (!OwnIds(Caller, Req))
        return Refuse(ecForbidden, NotYoursText);
    // The teacher's lists are the teacher module's forms.
    if (Caller.User.Role == 2)
        return FTeacherHomework.QueryAssignments(Caller, Req);
    // OwnIds has passed, so a teacherId seen here equals the caller's uid although the caller is
    // no teacher. The request is refused instead of being answered with the student list.
    if (Req.contains(Key("teacherId")))
        return Refuse(ecBadRequest, QStringLiteral("暂不提供教师的作业列表"));
    if (Req.contains(Key("queryType")) && TextOf(Req, Key("queryType")) != QLatin1String("list"))
        return Refuse(ecBadRequest, QStringLiteral("queryType 应为 list"));
    const QString Type = TextOf(Req, Key("assignType"));
    // The kind is required. An empty one would mean all kinds to Assignments, so it must not get
    // through.
    if (Type != QLatin1String("L") && Type != QLatin1String("W") && Type != QLatin1String("E"))
        return Refuse(ecBadRequest, QStringLiteral("assignType 应为 L、W 或 E"));
    int PageNum = 1, PageSize = HomePageSize;
    if (!PageOf(Req, &PageNum, &PageSize))
        return Refuse(ecBadRequest, BadPageText);
    QJsonObject R = Ok();
    // The flags ask for current assignments, with scores.
    const QJsonObject List = ListOf(Assignments(Caller.User, Type, false, true), PageNum, PageSize);
    R.insert(Key("total"), List.value(Key("total")));
    R.insert(Key("items"), List.value(Key("items")));
    return R;
}

QJsonObject THomeRequests::QueryOldAssignments(const TCaller& Caller, const QJsonObject& Req)
{
    if (!OwnIds(Caller, Req))
        return Refuse(ecForbidden, NotYoursText);
    int PageNum = 1, PageSize = HomePageSize;
    if (!PageOf(Req, &PageNum, &PageSize))
        return Refuse(ecBadRequest, BadPageText);
    QJsonObject R = Ok();
    // The empty type asks for all kinds in one list, which the client tells apart by "assignType".
    // Scores are asked for unless the caller is a teacher.
    const QJsonObject List = ListOf(Assignments(Caller.User, QString(), true, Caller.User.Role != 2), PageNum, PageSize);
    R.insert(Key("total"), List.value(Key("total")));
    R.insert(Key("items"), List.value(Key("items")));
    return R;
}

// ---- the home page --------------------------------------------------------------------

QJsonObject THomeRequests::QueryHomePage(const TCaller& Caller, const QJsonObject& Req)
{
    if (!OwnIds(Caller, Req))
        return Refuse(ecForbidden, NotYoursText);
    int PageNum = 1, PageSize = HomePageSize;
    // The requested page applies to the three homework columns only; both rank lists below are
    // sent as page 1 with ten rows.
    if (!PageOf(Req, &PageNum, &PageSize))
        return Refuse(ecBadRequest, BadPageText);
    const TAccount& User = Caller.User;
    QJsonObject R = Ok();
    R.insert(Key("scorerank"), JsonText(RankPage(User, TRankKind::Studies, 1, HomePageSize)));
    R.insert(Key("supergoldensrank"), JsonText(RankPage(User, TRankKind::GoldMedals, 1, HomePageSize)));
    R.insert(Key("classmessage"), JsonText(QJsonObject{{Key("total"), FStore.UnreadAnnouncements(User.Uid)}}));

    // One pass over the current assignments, shared out by kind.
    QList<TListed> Lessons, Words, Exams;
    // Scores are left out here. The shared-out rows keep the sorted order, so the three lists need
    // no sorting of their own.
    for (const TListed& Row : Assignments(User, QString(), false, false))
    {
        const QString Type = Row.Item.value(Key("assignType")).toString();
        (Type == QLatin1String("E") ? Exams : Type == QLatin1String("W") ? Words : Lessons).append(Row);
    }
    // All three columns use the same page number but have their own totals. With 13 lessons and 4
    // word assignments, page 2 shows 3 lessons and no words, with totals 13 and 4.
    R.insert(Key("assignoflesson"), JsonText(ListOf(Lessons, PageNum, PageSize)));
    R.insert(Key("assignofword"), JsonText(ListOf(Words, PageNum, PageSize)));
    R.insert(Key("assignofexam"), JsonText(ListOf(Exams, PageNum, PageSize)));

    QJsonArray Messages;
    // Sent whole, without paging, so the total equals the number of items.
    for (const TSystemMessage& M : FStore.SystemMessages())
        Messages.append(QJsonObject{{Key("systemMessageId"), M.Id},
                                    {Key("title"), M.Title},
                                    {Key("content"), M.Content},
                                    {Key("created"), M.Created},
                                    {Key("status"), M.Status},
                                    {Key("sysMessPic"), M.Picture},
                                    {Key("teacherId"), M.TeacherId},
                                    {Key("url"), M.Url}});
    R.insert(Key("systemmessage"), JsonText(QJsonObject{{Key("total"), Messages.size()}, {Key("items"), Messages}}));

    // The user's own courses, as the course lists name them.
    QJsonArray Goods;
    for (const TStudyBook& B : FCatalogue.BooksOf(User.Uid))
    {
        // Books of this kind are left out before counting, so they are missing from the total too.
        if (B.Kind == QLatin1String("outside"))
            continue;
        // The client's field names differ from the catalogue's: the book's id and title travel as
        // lessonId and lessonName, and its package key as url.
        Goods.append(QJsonObject{{Key("uid"), User.Uid},
                                 {Key("lessonId"), B.Id},
                                 {Key("lessonName"), B.Title},
                                 {Key("description"), B.Description},
                                 {Key("courseCode"), B.CourseCode},
                                 {Key("courseType"), B.CourseType},
                                 {Key("url"), B.PackageKey},
                                 {Key("packagePic"), B.PackagePic},
                                 {Key("version"), B.Version},
                                 {Key("versionNo"), B.VersionNo},
                                 {Key("orderId"), B.OrderId},
                                 {Key("isRecommend"), QStringLiteral("0")}});
    }
    R.insert(Key("userowngoods"), JsonText(QJsonObject{{Key("total"), Goods.size()}, {Key("items"), Goods}}));
    return R;
}
}

void RegisterHomeRequests(TRequestRouter& Router, TServerContext& Context)
{
    // Shared because the seed loader and the route callbacks outlive this function; each captures
    // a copy of the pointer, which keeps the object and its stores alive.
    auto M = std::make_shared<THomeRequests>(Context);
    QString Error;
    // On failure the error goes to the context and nothing more is registered, so no handler can
    // run against tables that could not be created.
    if (!M->Store().CreateTables(&Error))
    {
        Context.Fail(QStringLiteral("home tables: %1").arg(Error));
        return;
    }
    // Registered only now because seed rows need the tables. The loader reports a problem through
    // Why.
    Context.AddSeed(QStringLiteral("home"),
                    [M](const QString& Folder, QString* Why) { return M->Store().AddSeedFolder(Folder, Why); });

    using R = TRequestRule;
    // The key OwnRecord is given for 2001, 2039 and 2305. Request 1065 goes without it and relies
    // on OwnIds inside its handler, where a refusal still carries the echoed classesId and
    // listType.
    const QString Uid = QStringLiteral("uid");
    // The rank lists, unread messages, homework, system messages and courses, each a JSON text.
    Router.Add(2001, QStringLiteral("QueryHomePage"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryHomePage(C, Q); });
    // "items" of a school rank list; "classesId" and "listType" echoed, refusals included.
    Router.Add(1065, QStringLiteral("QueryClassRank"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryClassRank(C, Q); });
    // "total" and "items": a student's current assignments of one kind, with its scores.
    Router.Add(2039, QStringLiteral("QueryAssignments"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryAssignments(C, Q); });
    // "total" and "items": the expired assignments, each with "assignType".
    Router.Add(2305, QStringLiteral("QueryOldAssignments"), R::AnyUser().OwnRecord(Uid),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryOldAssignments(C, Q); });
    // "nowTime": the server's time.
    Router.Add(1129, QStringLiteral("QueryServerTime"), R::AnyUser(),
               [](const TCaller&, const QJsonObject&) { return THomeRequests::QueryServerTime(); });
}
