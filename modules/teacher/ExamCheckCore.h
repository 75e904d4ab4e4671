#pragma once
// The exam check pages without widgets: the exam record of the history (TExamInfo) and
// its tolerant decoder, the texts and stop rule of an exam's timeline label, the records
// of the results table (TClassExamResultInfo) with the texts of a row, and the paging of
// the table. The label pass runs on a list worker: it reads its arguments only.

#include "TeacherRecords.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

// The kind of exam a check page shows (the four menu entries).
enum TCheckExamType : quint8 { cetSpeak = 0, cetListen = 1, cetSpeakListen = 2, cetTongBu = 3 };
// The "isOral" of the history request: spoken 1, listening 2, both 0, sync training 3.
int HistoryIsOral(TCheckExamType Type);
// The results table's level heading of the kind (the listening kind has its own header).
QString LevelHeading(TCheckExamType Type);

// One exam given to a class, as the history lists it.
struct TExamInfo
{
    QString created;     // "yyyy-MM-dd HH:mm:ss"
    QString description; // line breaks as the four characters \r\n
    QString endTime;     // may be empty
    qint64 examId = 0;
    QString examPapers;  // the papers as the server lists them (JSON text)
    int examPaperCount = 0;
    QString examType;    // "S" a mock exam; anything else is official
    qint64 hearPaperId = 0; // only from the listening histories
    int isNetExam = 0;
    int isOral = 0;
    int isRecommend = 0;
    QString PapersName;  // JSON array (text) of {"title"}
    qint64 teacherId = 0;
    QString startTime;   // may be empty
    QString title;
};
TExamInfo ReadExamInfo(const QJsonObject& Item);
// The exams of a history reply's "items", in reply order.
QList<TExamInfo> ReadExamInfos(const QJsonObject& Reply);

// The day an exam was created (its timeline date); none when "created" does not read.
std::optional<TMyDate> CreatedDate(const QString& Created);
// "模拟考试" for a mock exam ("S"), "正式考试" otherwise.
QString ExamTypeText(const TExamInfo& Exam);
// The label's text: title, creation, window, papers and requirements, a line each (CR
// LF at the end of every line); one blank when that is blank.
QString ExamLabelContent(const TExamInfo& Exam);
// The stop button shows while the exam has an end that is still to come.
bool ExamStopShown(const TExamInfo& Exam, const QDateTime& Now);

// What one timeline label shows and holds, worked out off the main thread.
struct TExamLabelData
{
    TMyDate Date;
    QString Name;     // "exampaperinfo" + its index in the history
    QString TypeText;
    QString Info;     // the title with its line breaks
    qint64 Id = 0;
    int IsOral = 0;
    QString StartTime, EndTime;
    QString Content;
    bool StopShown = false;
};
struct TExamLabels
{
    QList<TMyDate> TimeList;       // the days, in the order first met
    QList<TExamLabelData> Labels;  // in history order
};
// The labels of a history. Stop (may be null) ends the pass early when it turns true.
TExamLabels CreateExamTimeLabel(const QList<TExamInfo>& Exams, const QDateTime& Now,
                                const std::atomic<bool>* Stop = nullptr);

// One row of the results table.
struct TClassExamResultInfo
{
    qint64 UserID = 0;
    QString UserCode;    // the student's code, true name and account from the class's members
    QString UserName;
    QString UserAccount;
    double Score = 0;        // out of 100
    double TrueScore = 0;    // the paper's points
    double MachineScore = 0;
    double HumanScore = 0;   // -1 not marked yet, -2 nothing to mark
    qint64 ExamPaperID = 0;
    qint64 ExamAnswerID = 0;
    QString CreateTime;
    QString Level;
};
// The rows of a results reply's "items", names looked up in Members (may be null).
QList<TClassExamResultInfo> ReadClassExamResults(const QJsonObject& Reply, const QList<TStudentInfo>* Members);
// A row with no time and no paper stands for a student who did not sit the exam.
bool SatExam(const TClassExamResultInfo& Row);

// The texts of one row of the table.
struct TExamResultRowText
{
    QString No, UserCode, UserName, Score, TrueScore, MachineScore, HumanScore, Time, Level;
    bool CanScoring = true; // "阅卷" enabled (the listening kind hides it besides)
};
TExamResultRowText ExamResultRow(const TClassExamResultInfo& Row, int Number);

// One page of the table: the first record, how many, the arrows and the page label.
struct TResultPage
{
    int First = 0;
    int Count = 0;
    bool Next = false;
    bool Pre = false;
    QString Label;
};
inline constexpr int ResultRowsPerPage = 20;
TResultPage ResultPageOf(int Records, int Page, int PerPage = ResultRowsPerPage);

// The exam's name: the label's info line without a stop note.
QString ExamNameOf(const QString& Info);
// The table's title: the exam's name, "-----", the window.
QString ExamResultTitle(const QString& Info, const QString& StartTime, const QString& EndTime);
