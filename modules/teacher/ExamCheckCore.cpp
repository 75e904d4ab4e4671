/*
 * Turns the server's replies about assigned exams into records and ready-made texts for the check
 * pages. For the history, ReadExamInfos decodes the exams and CreateExamTimeLabel makes one label
 * for each, along with the list of distinct days they fall on. For the results table,
 * ReadClassExamResults decodes the rows and adds the students' names, ResultPageOf works out which
 * slice a page shows, and ExamResultRow words a single row. The functions keep no state between
 * calls; what they need, including the current time, comes in as arguments.
 */
#include "ExamCheckCore.h"

#include "JsonValues.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherText.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString Crlf = QStringLiteral("\r\n");
// A stopped exam's title carries this note.
const QString StoppedNote = QStringLiteral("考试已终止。");

// A list the server may send as an array or as the text of one: kept as JSON text.
QString ListText(const QJsonObject& Item, const QString& Key)
{
    const QJsonValue V = Item.value(Key);
    if (V.isArray())
        return QString::fromUtf8(QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact));
    return V.isString() ? V.toString() : QString();
}

// The titles of a paper list ([{"title"}, ...]) as text.
QStringList PaperTitles(const QString& PapersName)
{
    QStringList Titles;
    // Text that does not parse, or that is not an array, yields an empty array and so no titles. A
    // paper without a title still adds an empty string, which the caller removes.
    for (const QJsonValue& V : QJsonDocument::fromJson(PapersName.toUtf8()).array())
        Titles << V.toObject().value(TeacherKey::Title).toString();
    return Titles;
}

} // namespace

int HistoryIsOral(TCheckExamType Type)
{
    switch (Type) {
    case cetSpeak: return 1;
    case cetListen: return 2;
    case cetSpeakListen: return 0;
    case cetTongBu: return 3;
    }
    // Reached only by a value outside the enum, which is then treated as spoken.
    return 1;
}

QString LevelHeading(TCheckExamType Type)
{
    switch (Type) {
    case cetSpeak: return QStringLiteral("口语水平级别");
    case cetListen: return QStringLiteral("听力水平级别");
    case cetSpeakListen: return QStringLiteral("听说水平级别");
    case cetTongBu: return QStringLiteral("同步训练级别");
    }
    return {};
}

TExamInfo ReadExamInfo(const QJsonObject& Item)
{
    TExamInfo E;
    E.created = JsonString(Item, TeacherKey::Created);
    E.description = JsonString(Item, TeacherKey::Description);
    E.endTime = JsonString(Item, TeacherKey::EndTime);
    E.examId = JsonInt64(Item, TeacherKey::ExamId);
    E.examPapers = ListText(Item, TeacherKey::ExamPapers);
    E.examPaperCount = JsonInt(Item, TeacherKey::ExamPaperCount);
    E.examType = JsonString(Item, TeacherKey::ExamType);
    E.hearPaperId = JsonInt64(Item, TeacherKey::HearPaperId);
    E.isNetExam = JsonInt(Item, TeacherKey::IsNetExam);
    E.isOral = JsonInt(Item, TeacherKey::IsOral);
    E.isRecommend = JsonInt(Item, TeacherKey::IsRecommend);
    E.PapersName = ListText(Item, TeacherKey::PapersName);
    E.teacherId = JsonInt64(Item, TeacherKey::TeacherId);
    E.startTime = JsonString(Item, TeacherKey::StartTime);
    E.title = JsonString(Item, TeacherKey::Title);
    return E;
}

QList<TExamInfo> ReadExamInfos(const QJsonObject& Reply)
{
    QList<TExamInfo> List;
    // Entries that are not objects are dropped, so positions in the result can differ from those
    // in the reply.
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray())
        if (V.isObject())
            List.append(ReadExamInfo(V.toObject()));
    return List;
}

std::optional<TMyDate> CreatedDate(const QString& Created)
{
    // The date part is enough: a time that does not read still has its day.
    const QDate D = ReadServerDate(Created);
    // An unreadable day is reported as no value and not as a made-up date; the caller decides
    // where such an exam goes.
    if (!D.isValid())
        return std::nullopt;
    return TMyDate{quint16(D.year()), quint16(D.month()), quint16(D.day())};
}

QString ExamTypeText(const TExamInfo& Exam)
{
    // The match is exact: an empty type, or a lower-case one, counts as official.
    // AssignMultiExamRequest sends this same "S" for mock exams.
    return Exam.examType == QLatin1String("S") ? QStringLiteral("模拟考试") : QStringLiteral("正式考试");
}

QString ExamLabelContent(const TExamInfo& Exam)
{
    QString C;
    C += LocalTextCrlf(Exam.title) + Crlf;
    C += QStringLiteral("创建时间：") + CardTime(Exam.created) + Crlf;
    // One missing end is enough to show the window as none; half a window is not written.
    if (Exam.startTime.isEmpty() || Exam.endTime.isEmpty())
        C += QStringLiteral("起止时间：无") + Crlf;
    else
        C += QStringLiteral("起止时间：") + CardTime(Exam.startTime) + QLatin1Char('~') + CardTime(Exam.endTime) + Crlf;
    C += QStringLiteral("原始试卷名称：") + Crlf;
    QStringList Titles = PaperTitles(Exam.PapersName);
    // An empty QString equals any empty string, so this drops the untitled papers. It has to come
    // before the test below, or a list of untitled papers would show blank lines in place of the
    // note.
    Titles.removeAll(QString());
    // A heading over nothing reads as a fault: say there is none.
    if (Titles.isEmpty())
        Titles << QStringLiteral("无");
    for (const QString& Title : std::as_const(Titles))
        C += QStringLiteral("    ") + Title + Crlf;
    C += Crlf;
    C += QStringLiteral("考试要求：") + Crlf;
    C += LocalTextCrlf(Exam.description) + Crlf;
    return C.trimmed().isEmpty() ? QStringLiteral(" ") : C;
}

// The start time plays no part, so an exam that has not begun yet can be stopped too. An end that
// is missing or does not read hides the button, and so does the exact moment of the end.
bool ExamStopShown(const TExamInfo& Exam, const QDateTime& Now)
{
    if (Exam.endTime.isEmpty())
        return false;
    const QDateTime End = ReadServerTime(Exam.endTime);
    return End.isValid() && Now < End;
}

// All labels are judged against the one Now passed in, so two exams with the same end cannot
// differ in their stop button because the pass took time.
TExamLabels CreateExamTimeLabel(const QList<TExamInfo>& Exams, const QDateTime& Now, const std::atomic<bool>* Stop)
{
    TExamLabels Out;
    for (int i = 0; i < Exams.size(); ++i) {
        // The flag is looked at once per exam, before any work on it. A stopped pass returns the
        // labels finished so far, and TimeList covers just those.
        if (Stop && *Stop)
            break;
        const TExamInfo& E = Exams[i];
        TExamLabelData L;
        const std::optional<TMyDate> Date = CreatedDate(E.created);
        // A bad date is logged but does not cost the exam its label.
        if (!Date)
            procSaveLog(QStringLiteral("error:TTeacherFrame CreateExamTimeLabel: created \"") + E.created +
                        QStringLiteral("\" of exam ") + QString::number(E.examId));
        // An exam whose day does not read keeps a day of its own (no year), listed last.
        L.Date = Date.value_or(TMyDate{});
        // Exams created on the 5th, the 5th and the 3rd leave two days, the 5th and then the 3rd.
        // The labels must carry equal dates to be matched to their day.
        if (!Out.TimeList.contains(L.Date))
            Out.TimeList.append(L.Date);
        // The index counts from 0 and makes each name unique within one pass; it is a position, so
        // the same exam may get another name when the history changes.
        L.Name = QStringLiteral("exampaperinfo") + QString::number(i);
        L.TypeText = ExamTypeText(E);
        L.Info = LocalTextCrlf(E.title);
        L.Id = E.examId;
        L.IsOral = E.isOral;
        L.StartTime = E.startTime;
        L.EndTime = E.endTime;
        L.Content = ExamLabelContent(E);
        L.StopShown = ExamStopShown(E, Now);
        Out.Labels.append(L);
    }
    return Out;
}

QList<TClassExamResultInfo> ReadClassExamResults(const QJsonObject& Reply, const QList<TStudentInfo>* Members)
{
    QList<TClassExamResultInfo> List;
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
        if (!V.isObject())
            continue;
        const QJsonObject O = V.toObject();
        TClassExamResultInfo R;
        R.UserID = JsonInt64(O, TeacherKey::UserId);
        // Without Members, or for a student who is not among them, the row is still kept and its
        // code, name and account stay empty. The first member with the id wins.
        if (Members)
            for (const TStudentInfo& S : *Members)
                if (S.ID == R.UserID) {
                    R.UserCode = S.Code;
                    R.UserName = S.TrueName;
                    R.UserAccount = S.Account;
                    break;
                }
        R.Score = JsonDouble(O, TeacherKey::Score);
        R.TrueScore = JsonDouble(O, TeacherKey::TrueScore);
        R.MachineScore = JsonDouble(O, TeacherKey::MachineScore);
        R.HumanScore = JsonDouble(O, TeacherKey::HumanScore);
        R.ExamPaperID = JsonInt64(O, TeacherKey::ExamPaperId);
        R.ExamAnswerID = JsonInt64(O, TeacherKey::ExamAnswerId);
        R.CreateTime = JsonString(O, TeacherKey::Created);
        R.Level = JsonString(O, TeacherKey::Level);
        List.append(R);
    }
    return List;
}

bool SatExam(const TClassExamResultInfo& Row)
{
    // Either sign is enough: a row with a paper but no time, or a time but no paper, counts as
    // sat.
    return !(Row.CreateTime.isEmpty() && Row.ExamPaperID == 0);
}

TExamResultRowText ExamResultRow(const TClassExamResultInfo& Row, int Number)
{
    const QString Points = QStringLiteral("分");
    TExamResultRowText T;
    T.No = QString::number(Number);
    // A student without the school's number has none to show.
    T.UserCode = Row.UserCode.isEmpty() ? QStringLiteral("无") : Row.UserCode;
    T.UserName = Row.UserName;
    T.Score = ShortestNumber(Row.Score) + Points;
    // A score above 0 beside a true score of 0 means the paper's points are not known, so none are
    // shown. When both are 0 the zero is a real result and is written with its unit.
    T.TrueScore = Row.Score > 0 && Row.TrueScore == 0 ? QStringLiteral("无") : ShortestNumber(Row.TrueScore) + Points;
    T.MachineScore = ShortestNumber(Row.MachineScore) + Points;
    // -1 and -2 are markers and not points, and a double holds both exactly, so comparing with ==
    // works.
    if (Row.HumanScore == -1)
        T.HumanScore = QStringLiteral("未阅卷");
    else if (Row.HumanScore == -2)
        T.HumanScore = QStringLiteral("无需人评");
    else
        T.HumanScore = ShortestNumber(Row.HumanScore) + Points;
    T.Time = Row.CreateTime;
    T.Level = Row.Level;
    // Has to follow the assignments above, since it replaces the time and level copied from the
    // row.
    if (!SatExam(Row)) {
        T.Time = QStringLiteral("未参加考试");
        T.Level = QStringLiteral("无");
        T.CanScoring = false;
    }
    return T;
}

TResultPage ResultPageOf(int Records, int Page, int PerPage)
{
    TResultPage P;
    const int Pages = PageCountOf(Records, PerPage);
    // Must return before qBound, which needs an upper limit no lower than its lower one; with no
    // pages that limit would be 0 against 1. First and Count stay 0 and both arrows stay off.
    if (Pages == 0) {
        P.Label = PageLabel(0, 0);
        return P;
    }
    // A page number left over from a longer table falls back to the last page. With 45 records, 20
    // a page and 3 pages, page 3 starts at record 40 and has 5 remaining, so Count is 5, Next is
    // off and Pre is on.
    Page = qBound(1, Page, Pages);
    P.First = (Page - 1) * PerPage;
    const int Remaining = Records - P.First;
    P.Next = Remaining > PerPage;
    P.Count = qMin(Remaining, PerPage);
    P.Pre = Page >= 2;
    P.Label = PageLabel(Page, Pages);
    return P;
}

QString ExamNameOf(const QString& Info)
{
    // remove() edits in place, so it works on a copy; it takes out every occurrence of the note,
    // and trimming then drops blanks left at the ends.
    QString Name = Info;
    Name.remove(StoppedNote);
    return Name.trimmed();
}

QString ExamResultTitle(const QString& Info, const QString& StartTime, const QString& EndTime)
{
    // The times are inserted as given, so empty ones leave just the separators.
    return ExamNameOf(Info) + QStringLiteral("-----") + StartTime + QStringLiteral(" ~ ") + EndTime;
}
