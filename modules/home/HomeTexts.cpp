/*
 * Turns an assignment object from the server into the strings, progress values and opening
 * decision that the home page shows or acts on. Small private helpers supply the shared pieces:
 * grouped books and units, content and requirements with their defaults. The title, hint and
 * details functions join those pieces, while Progress and DecideOpen hand back small structs. No
 * state is kept between calls, so their order is free; AssignmentOf is the step that turns JSON
 * text back into the object the other functions take.
 */
#include "HomeTexts.h"

#include "CommonFunction.h"
#include "HomeProtocol.h"
#include "JsonText.h"
#include "JsonValues.h"

#include <QDateTime>

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace HomeTexts {

namespace {

const QString Break = QStringLiteral("\n");

// The details of an assignment as book -> unit -> lessons, in the order the books and
// units first appear; a unit is listed only under the first book it comes with.
struct TUnitLines
{
    QString Unit;
    QStringList Lessons;
};
struct TBookLines
{
    QString Book;
    // Stays empty when the book's units were all met earlier under another book; the book's own
    // line is still printed.
    QList<TUnitLines> Units;
};

// Walks the detail rows once and files each lesson under its unit. The rows (A, U1, L1), (A, U1,
// L2), (B, U1, L3) give book A with U1 holding L1, L2 and L3, and book B with no units, because U1
// already belongs to A.
QList<TBookLines> Outline(const QJsonObject& Assignment)
{
    QList<TBookLines> books;
    for (const QJsonValue& value : Assignment.value(HomeKey::AssignDetails).toArray()) {
        const QJsonObject d = value.toObject();
        const QString book = JsonString(d, HomeKey::BookName);
        const QString unit = JsonString(d, HomeKey::UnitName);
        const QString lesson = JsonString(d, HomeKey::LessonName);
        auto b = std::find_if(books.begin(), books.end(), [&](const TBookLines& l) { return l.Book == book; });
        if (b == books.end()) {
            books.append({book, {}});
            // Appending can move the list's storage, so the iterator is taken afresh instead of
            // reusing the one from the search.
            b = books.end() - 1;
        }
        TUnitLines* lines = nullptr;
        // The search covers the units of all books, not just b. A unit is added only when no book
        // has it, so at most one can match. The pointer stays good for the rest of this row, since
        // books grows only before this point.
        for (TBookLines& other : books)
            for (TUnitLines& u : other.Units)
                if (u.Unit == unit)
                    lines = &u;
        if (!lines) {
            b->Units.append({unit, {}});
            lines = &b->Units.last();
        }
        // A row without a lesson name still creates its book and unit. A lesson repeated within a
        // unit is listed once.
        if (!lesson.isEmpty() && !lines->Lessons.contains(lesson))
            lines->Lessons << lesson;
    }
    return books;
}

// The book, unit (and lesson) lines: two, four and eight blanks in front.
QString OutlineText(const QJsonObject& Assignment, bool WithLessons)
{
    QString text;
    for (const TBookLines& book : Outline(Assignment)) {
        text += QStringLiteral("  ") + book.Book + Break;
        for (const TUnitLines& unit : book.Units) {
            text += QStringLiteral("    ") + unit.Unit + Break;
            if (WithLessons)
                for (const QString& lesson : unit.Lessons)
                    text += QStringLiteral("        ") + lesson + Break;
        }
    }
    return text;
}

// Exam text goes out untouched, even when empty; the line breaks and the default apply to the
// other kinds only.
QString Content(const QJsonObject& Assignment, THomeworkType Kind)
{
    const QString content = JsonString(Assignment, HomeKey::Content);
    if (Kind == htExam)
        return content;
    const QString broken = BreakLines(content);
    // Trimming serves the test only, so a text with real content keeps its outer blanks. Content
    // that is nothing but written-out line breaks counts as blank and gets the default.
    return broken.trimmed().isEmpty() ? QString::fromUtf8(DefaultContent) : broken;
}

QString Requirement(const QJsonObject& Assignment)
{
    const QString description = JsonString(Assignment, HomeKey::Description);
    // Only a truly empty description gets the default; one made of blanks is kept, unlike in
    // Content.
    return description.isEmpty() ? QString::fromUtf8(DefaultRequirement) : BreakLines(description);
}

QString Number(double Value)
{
    return GeneralNumberText(Value);
}

} // namespace

QString BreakLines(const QString& Text)
{
    QString out = Text;
    // The pattern is the written-out escape, so real carriage returns and line feeds are left
    // alone, as is a lone backslash-n.
    out.replace(QLatin1String("\\r\\n"), Break);
    return out;
}

QString ShowTime(const QString& ServerTime)
{
    // The whole trimmed text must fit the pattern: "2024-03-05 08:07:30" becomes "2024/03/05
    // 08:07", while a date without a time fails and comes back exactly as given, outer blanks
    // included.
    const QDateTime at = QDateTime::fromString(ServerTime.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at.isValid() ? at.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : ServerTime;
}

int KindOfType(const QString& AssignType)
{
    if (AssignType == QLatin1String("L"))
        return htLesson;
    if (AssignType == QLatin1String("W"))
        return htWord;
    if (AssignType == QLatin1String("E"))
        return htExam;
    // Lies outside THomeworkType, so a caller has to test for it before using the result as a
    // kind. The comparison is case-sensitive: "l" also ends here.
    return -1;
}

QString CardTitle(int N, const QJsonObject& Assignment, THomeworkType Kind)
{
    return QString::number(N) + QStringLiteral(". ") + Content(Assignment, Kind);
}

QString DateRange(const QJsonObject& Assignment)
{
    return ShowTime(JsonString(Assignment, HomeKey::StartTime)) + QLatin1Char('~') +
           ShowTime(JsonString(Assignment, HomeKey::EndTime));
}

QString ExamKind(const QJsonObject& Assignment)
{
    const QString type = JsonString(Assignment, HomeKey::ExamType);
    QString text = type == QLatin1String("S") ? QStringLiteral("模拟")
                   : type == QLatin1String("O") ? QStringLiteral("正式")
                                                : QString();
    // The fallback -99 matches no case, so a missing value adds nothing; -1 could not serve, being
    // a listening exam below. Type "S" with value 1 gives "模拟口语考试".
    switch (JsonInt(Assignment, HomeKey::IsOral, -99)) {
    case 0:
        text += QStringLiteral("听说考试");
        break;
    case 1:
        text += QStringLiteral("口语考试");
        break;
    case 2:
    case -1:
        text += QStringLiteral("听力考试");
        break;
    case 3:
        text += QStringLiteral("同步训练");
        break;
    default:
        break;
    }
    return text;
}

QString CardHint(const QJsonObject& Assignment, THomeworkType Kind)
{
    const QString className = JsonString(Assignment, HomeKey::ClassName);
    if (Kind == htExam)
        return ExamKind(Assignment) + Break + className + Break + QStringLiteral("考试要求：") + Break +
               Requirement(Assignment);
    return className + Break + QStringLiteral("作业详情：") + Break + OutlineText(Assignment, Kind == htLesson);
}

TProgress Progress(const QJsonObject& Assignment, THomeworkType Kind, int UserType)
{
    TProgress p;
    // The default struct has both Show flags off, so neither a state nor a counter is shown.
    if (UserType == 2)
        return p;
    const int total = JsonInt(Assignment, HomeKey::LessonCount);
    const int done = JsonInt(Assignment, HomeKey::CompleteCount);
    switch (Kind) {
    case htLesson:
        p.ShowFinished = true;
        // The counts must be equal: 3 of 4 is unfinished, 0 of 0 is finished.
        p.Finished = total == done;
        break;
    case htWord:
        p.ShowCounter = true;
        p.Done = done;
        p.Total = total;
        break;
    case htExam:
        p.ShowFinished = true;
        // One completion is enough for an exam; the total is not consulted.
        p.Finished = done > 0;
        break;
    case htOld:
        break;
    }
    return p;
}

QString DetailsText(int I, const QJsonObject& Assignment, THomeworkType Kind, int UserType)
{
    const QString head = QString::number(I) + QStringLiteral(". ") + Content(Assignment, Kind) + Break;
    const QString className = JsonString(Assignment, HomeKey::ClassName) + Break;
    if (Kind == htExam)
        return head + className + QStringLiteral("布置时间：") + ShowTime(JsonString(Assignment, HomeKey::Created)) +
               Break + QStringLiteral("考试时间：") + DateRange(Assignment) + Break + QStringLiteral("考试要求：") +
               Break + Requirement(Assignment) + Break;
    // htOld has no text of its own and yields an empty string, so an expired entry must be passed
    // with the kind of its type.
    if (Kind != htLesson && Kind != htWord)
        return QString();
    QString text = head;
    if (UserType == 1) {
        const QString scores = QStringLiteral("平均分：") + Number(JsonDouble(Assignment, HomeKey::AvgScore)) +
                               QStringLiteral("     最高分：") + Number(JsonDouble(Assignment, HomeKey::MaxScore));
        const QString tries = QStringLiteral("     学习次数：") + QString::number(JsonInt(Assignment, HomeKey::HowMuch));
        // Only lesson homework shows done/total, as in 3/4, between the scores and the number of
        // tries.
        if (Kind == htLesson)
            text += scores + QStringLiteral("     完成度：") + QString::number(JsonInt(Assignment, HomeKey::CompleteCount)) +
                    QLatin1Char('/') + QString::number(JsonInt(Assignment, HomeKey::LessonCount)) + tries + Break;
        else
            text += scores + tries + Break;
        const QString finished = JsonString(Assignment, HomeKey::FinishTime);
        // Without a finish time the whole line is left out, label included.
        if (!finished.isEmpty())
            text += QStringLiteral("完成时间：") + ShowTime(finished) + Break;
    }
    return text + className + QStringLiteral("起止时间：") + DateRange(Assignment) + Break + QStringLiteral("作业详情：") +
           Break + OutlineText(Assignment, Kind == htLesson);
}

QString OldCaption(const QJsonObject& Assignment)
{
    switch (KindOfType(JsonString(Assignment, HomeKey::AssignType))) {
    case htLesson:
        return QStringLiteral("课程作业");
    case htWord:
        return QStringLiteral("单词作业");
    case htExam:
        return QStringLiteral("考试作业");
    default:
        return QString();
    }
}

TOpenDecision DecideOpen(const QJsonObject& Assignment, const QString& NowTime)
{
    TOpenDecision decision;
    const QString start = JsonString(Assignment, HomeKey::StartTime);
    if (start.isEmpty())
        return decision;
    // Since an unreadable time becomes the year 2000, a bad start counts as already reached, while
    // a bad current time makes a later start look like the future.
    const QDateTime startAt = StandardDateTime(start);
    const QDateTime now = StandardDateTime(NowTime);
    const QString type = JsonString(Assignment, HomeKey::AssignType);
    const bool hasDetails = !Assignment.value(HomeKey::AssignDetails).toArray().isEmpty();
    if (type == QLatin1String("L") || type == QLatin1String("W")) {
        // Before the start the question is asked whether or not there are details. From the start
        // second on, homework without details keeps the step Nothing.
        if (now < startAt) {
            decision.Step = TOpenStep::AskEarly;
            decision.Text = QString::fromUtf8(EarlyQuestion);
        } else if (hasDetails) {
            decision.Step = TOpenStep::Open;
        }
    } else if (type == QLatin1String("E")) {
        // Exams open at the exact start second too, and their details are not looked at.
        if (!(now < startAt)) {
            decision.Step = TOpenStep::Open;
        } else {
            decision.Step = TOpenStep::ExamNotStarted;
            decision.Text = JsonString(Assignment, HomeKey::ExamType) == QLatin1String("S")
                                ? QStringLiteral("此模拟考试还未开始哦，请在考试时间内再来作答吧~")
                                : QStringLiteral("此正式考试还未开始哦，请在考试时间内再来作答吧~");
        }
    }
    return decision;
}

QJsonObject AssignmentOf(const QString& JsonContent)
{
    QString text = JsonContent;
    // Left to the JSON parser, the six characters would decode to the four that BreakLines looks
    // for, and the four to a real carriage return and line feed. Both become a single line feed
    // here.
    text.replace(QLatin1String("\\\\r\\\\n"), Break);
    text.replace(QLatin1String("\\r\\n"), Break);
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // If the altered text is no JSON object, the text is parsed again as it came. When that fails
    // as well, the result is an empty object, never an error.
    if (!doc.isObject())
        doc = QJsonDocument::fromJson(JsonContent.toUtf8());
    return doc.object();
}

} // namespace HomeTexts
