#pragma once
// The homework texts of the home page, from the assignment objects of replies 2002, 2040
// and 2306: the cards' titles, dates, states and hints, the details panel's entries, the
// kind captions, and the start-time check that decides what a click on an assignment
// does once the server's time (reply 1130) is in. Pure functions, no widgets.

#include <QJsonObject>
#include <QString>

// The kinds of homework: the three columns and tabs, and the expired tab.
enum THomeworkType { htLesson, htWord, htExam, htOld };

namespace HomeTexts {

// The title of a lesson or word assignment whose text is blank.
inline constexpr const char* DefaultContent = "请阅读详情，并按时完成哦~";
// An exam without requirements.
inline constexpr const char* DefaultRequirement = "请认真作答";

// The four characters backslash, r, backslash, n turned into line breaks.
QString BreakLines(const QString& Text);
// A server time ("yyyy-MM-dd HH:mm:ss") as the page shows it: "yyyy/MM/dd HH:mm"; a
// text that is no time stays as it is.
QString ShowTime(const QString& ServerTime);
// The kind of an assignment type: "L" lesson, "W" word, "E" exam; -1 for any other.
int KindOfType(const QString& AssignType);

// A card's title: N + ". " + the content (line breaks as above, or the default when
// blank) for lesson and word homework; N + ". " + the content as it comes for exams.
QString CardTitle(int N, const QJsonObject& Assignment, THomeworkType Kind);
// start + "~" + end, both as ShowTime gives them.
QString DateRange(const QJsonObject& Assignment);
// "模拟" or "正式" by examType, then "听说考试", "口语考试", "听力考试" or "同步训练" by
// isOral; an unknown value gives nothing for its half.
QString ExamKind(const QJsonObject& Assignment);
// The hint of a card: the class, then the books, units and lessons (word homework: no
// lessons); an exam's kind, class and requirements.
QString CardHint(const QJsonObject& Assignment, THomeworkType Kind);

// What a card or entry shows of the student's progress.
struct TProgress
{
    bool ShowFinished = false;  // "已完成" / "未完成"
    bool Finished = false;
    bool ShowCounter = false;   // word homework: done / total
    int Done = 0;
    int Total = 0;
};
// Teachers (user type 2) see no progress.
TProgress Progress(const QJsonObject& Assignment, THomeworkType Kind, int UserType);

// A details entry's text, I counting from 1 over the whole list; Kind is the entry's
// own (an expired entry's by its type). Students (user type 1) get their score line.
QString DetailsText(int I, const QJsonObject& Assignment, THomeworkType Kind, int UserType);
// The caption of an expired entry: "课程作业", "单词作业" or "考试作业"; an exam entry's
// caption is its kind (ExamKind).
QString OldCaption(const QJsonObject& Assignment);

// What a click on an assignment does once the server's time is known.
enum class TOpenStep
{
    Nothing,         // no start time, an unknown type, or homework without details
    Open,            // send OpenAssignment
    AskEarly,        // homework not started: ask (EarlyQuestion); open only on "继续"
    ExamNotStarted   // show Text; nothing is opened
};
struct TOpenDecision
{
    TOpenStep Step = TOpenStep::Nothing;
    QString Text;
};
inline constexpr const char* EarlyQuestion = "未到作业时间，提前学习可点击继续，本次学习将不计入作业成绩";
// The check of reply 1130: unparsable times read as 2000-01-01 00:00:00.
TOpenDecision DecideOpen(const QJsonObject& Assignment, const QString& NowTime);

// The assignment object of a card's or entry's JSON text, its line breaks made real
// first (the six characters \\r\\n, then the four \r\n).
QJsonObject AssignmentOf(const QString& JsonContent);

} // namespace HomeTexts
