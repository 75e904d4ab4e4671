#pragma once
// The exam assignment pages without widgets ("布置口语考试", "布置听力考试", "布置听说考试",
// "布置同步训练"): the page's kinds, the paper list's paging, the ticks and order numbers
// of the paper rows (the full list and the rows of a quick search), the time window's
// rules, the form's validation, the order of several mock exams, and the requests 2289,
// 1183 and 1761. Main thread only.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QTime>

namespace TeacherCode {
inline constexpr int QueryTeacherPapers = 2289; // "list": a page of the papers; "single": one paper
inline constexpr int AssignExam = 1183;         // one official exam of the ticked papers
inline constexpr int AssignExamReply = 1184;
inline constexpr int AssignMultiExam = 1761;    // one mock exam per paper, in order
inline constexpr int AssignMultiExamReply = 1762;
// Replies this module does not ask for, handled as the assignment pages' older forms.
inline constexpr int AssignHearExamReply = 1050;
inline constexpr int AssignOldExamReply = 1034;
inline constexpr int HearPaperReply = 2148;
} // namespace TeacherCode

namespace TeacherKey {
inline constexpr QLatin1String Auth("auth");
inline constexpr QLatin1String Classess("classess");
inline constexpr QLatin1String Exams("exams");
inline constexpr QLatin1String PaperId("paperId");
} // namespace TeacherKey

// The kind of exam an assignment page gives (declared beside the page; the exam module
// has a type of the same name of its own).
enum TExamType : quint8 { etSpeak = 0, etListen = 1, etSpeakListen = 2, etTongBu = 3 };

// The kind of a menu entry ("ExamListenTitle" -> etListen; any other -> etSpeak).
TExamType ExamTypeOfEntry(const QString& Entry);
// The "isOral" the page's paper list asks: spoken 1, listening 2, both 0, sync training 3.
int PaperQueryIsOral(TExamType Type);
// What an official exam's success shows ("口语考试布置成功", ...).
QString AssignedText(TExamType Type);
// The blue note over the paper list.
QString PaperNote(TExamType Type, bool Mock);
// The note the page shows when it opens.
QString OpenNote(TExamType Type);

// What a page of the paper list leads to.
enum class TPaperPageStep {
    NoPapers, // nothing came and nothing is listed: "没有可用试卷"; the list is done
    Done,     // a short page: the list is complete
    Next,     // a full page: the next one is asked
};
TPaperPageStep PaperPageStep(int Items, int PerPage, bool ListEmpty);

// One paper row as the page keeps it (a row of the full list or of a search).
struct TPaperTick
{
    qint64 Id = 0;
    int IsOral = 0;
    QString Text;
    bool Checked = false;
    int Number = -1; // the order of a mock paper; -1 none
    bool SingleSelect = false;
    bool Hidden = false; // full-list rows are hidden while a search shows its own
};
// The rows of one list page of reply 2290 ("title", "examPaperId", "isOral").
QList<TPaperTick> ReadPaperTicks(const QJsonObject& Reply);

// The ticks and order numbers of the paper rows. A row's check box changes first (the
// user's click); the page then hands the change here, and shows every row as the model
// says (the rows' events detached meanwhile).
class TPaperTicks
{
public:
    void SetKind(TExamType Type) { FKind = Type; }
    TExamType Kind() const { return FKind; }
    bool Mock() const { return FMock; }
    void SetMock(bool Mock) { FMock = Mock; }

    // A new page: no rows, no search, no numbers, mock.
    void Reset();
    void Append(const QList<TPaperTick>& Rows);
    QList<TPaperTick>& Full() { return FFull; }
    const QList<TPaperTick>& Full() const { return FFull; }
    QList<TPaperTick>& Searched() { return FSearched; }
    const QList<TPaperTick>& Searched() const { return FSearched; }

    // A row's check box changed (the click event): a mock paper takes the next number
    // when ticked and gives its number up when unticked (the higher numbers of both lists
    // move down); an official listening exam keeps exactly the clicked paper ticked;
    // otherwise the search rows' ticks and numbers are copied onto the full list.
    void Click(bool InSearch, int Index, bool Checked);
    // A single-select row was unticked: its full-list row is unticked too, and a mock
    // paper gives its number up (so the order holds ticked papers only).
    void SingleUnselected(bool InSearch, int Index);
    // Mock and official switched: every row unticked and unnumbered; listening rows
    // single-select.
    void TypeChanged(bool Mock);
    // The quick search (Enter): the rows whose text holds the trimmed text, in any case;
    // an empty text shows the full list again. Every row unticked and unnumbered.
    void SearchFor(const QString& Text);
    // After a successful assignment: every row unticked and unnumbered.
    void ClearTicks();

    int TickedCount() const;
    // The ticked full-list papers in list order (an official exam).
    QList<TPaperTick> Ticked() const;
    // The ticked and numbered full-list papers by number (the mock exams' order).
    QList<TPaperTick> Order() const;
    // The "isOral" of the paper clicked or previewed last.
    int ReviewPaperType = 0;
    int SelectEmuCount() const { return FSelectEmuCount; }

private:
    void GiveUpNumber(TPaperTick& Row);

    TExamType FKind = etSpeak;
    bool FMock = true;
    int FSelectEmuCount = 0;
    QList<TPaperTick> FFull;
    QList<TPaperTick> FSearched;
};

// "布置" may be pressed: a title that is not blank, a class and a paper ticked.
bool AssignmentValid(const QString& Title, int TickedClasses, int TickedPapers);

// The exam's time window as the page's four edits hold it.
struct TExamWindow
{
    QDate StartDate;
    QTime StartTime;
    QDate EndDate;
    QTime EndTime;
    QDateTime Start() const { return QDateTime(StartDate, StartTime); }
    QDateTime End() const { return QDateTime(EndDate, EndTime); }
    bool operator==(const TExamWindow& O) const
    {
        return StartDate == O.StartDate && StartTime == O.StartTime && EndDate == O.EndDate && EndTime == O.EndTime;
    }
};
// When the page opens: from now to a week later, two hours later in the day (the hour
// wraps without changing the day; minutes and seconds kept).
TExamWindow InitialWindow(const QDateTime& Now);
// The start date was changed: a day before today becomes today (true: "开始日期不能小于
// 当天" is shown); the end date follows the start date and the end time is checked.
bool StartDateChanged(TExamWindow& W, const QDateTime& Now);
// The start time was changed: on today, a time already past becomes a minute from now;
// the end time is checked.
void StartTimeChanged(TExamWindow& W, const QDateTime& Now);
// The end date was changed: a day before the start becomes the start's; the end time is
// checked.
void EndDateChanged(TExamWindow& W);
// The end time was changed (and the check the others run): on the start's day an end
// hour before the start's takes the start time, and an end less than 30 minutes after
// the start becomes the start + 30 minutes (the next day from a start at 23:30 on).
void CheckEndTime(TExamWindow& W);

// What both assignments send besides their papers.
struct TAssignment
{
    QString Title;       // as typed; trimmed here
    QString Requirement; // as typed; its line breaks go as the four characters \r\n
    TExamWindow Window;
    QList<qint64> Classes;
};
// 2289 "list": one page of the papers of a kind.
QString TeacherPapersRequest(qint64 Uid, int PageNum, int PageSize, int IsOral);
// 2289 "single": one paper for the preview.
QString PaperDetailsRequest(qint64 Uid, qint64 PaperId, int IsOral);
// 1183: one official exam of the papers.
QString AssignExamRequest(qint64 Uid, const TAssignment& A, int IsOral, const QList<qint64>& Papers);
// 1761: one mock exam per paper, in the order given.
QString AssignMultiExamRequest(qint64 Uid, const TAssignment& A, const QList<TPaperTick>& Exams);
// The "isOral" 1183 sends: the ticked papers' own when they share one (a paper previewed
// after the ticks does not change the exam's kind), else the paper clicked last.
int OfficialIsOral(const QList<TPaperTick>& Ticked, int ReviewPaperType);

// The papers fetched for the preview: paper id -> the whole reply text, each id once.
struct TPreviewCache
{
    QHash<qint64, QString> ReviewPapers;     // spoken, mixed and new listening papers (2080, 2290)
    QHash<qint64, QString> ReviewOldPapers;  // old-format listening papers of the list (2290, "isOral" -1)
    QHash<qint64, QString> ReviewHearPapers; // listening papers of reply 2148
    void Clear()
    {
        ReviewPapers.clear();
        ReviewOldPapers.clear();
        ReviewHearPapers.clear();
    }
};
