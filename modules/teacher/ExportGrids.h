#pragma once
// The sheets the teacher's pages export, built as plain cell grids so that every sheet
// can be checked as data before a file is written: the homework results (and the
// homework scores, which have the same layout), the exam results, and the study
// statistics as a summary or per lesson. Scores and counts are number cells (a sheet
// sums and sorts them); every cell also keeps the text the teacher sees.
// Also the statistics page's rules: the time text, the month the detail may span, and
// the announcement and material pages' checks.

#include "ExamCheckCore.h"
#include "HomeworkCore.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

struct TCellRange
{
    int FirstRow = 0, FirstColumn = 0, LastRow = 0, LastColumn = 0;
    bool operator==(const TCellRange& O) const
    {
        return FirstRow == O.FirstRow && FirstColumn == O.FirstColumn && LastRow == O.LastRow && LastColumn == O.LastColumn;
    }
};

// One worksheet: its name, text cells by (row, column) from 0, which of them are
// numbers, merged ranges.
struct TCellGrid
{
    QString SheetName;
    std::map<std::pair<int, int>, QString> Cells;
    std::map<std::pair<int, int>, double> Numbers;
    QList<TCellRange> Merges;

    void Set(int Row, int Column, const QString& Text) { Cells[{Row, Column}] = Text; }
    void SetRow(int Row, const QStringList& Texts)
    {
        for (int c = 0; c < Texts.size(); ++c)
            Set(Row, c, Texts.at(c));
    }
    // A number cell, shown as Text.
    void SetNumber(int Row, int Column, double Value, const QString& Text)
    {
        Cells[{Row, Column}] = Text;
        Numbers[{Row, Column}] = Value;
    }
    bool IsNumber(int Row, int Column) const { return Numbers.count({Row, Column}) > 0; }
    QString At(int Row, int Column) const
    {
        const auto It = Cells.find({Row, Column});
        return It == Cells.end() ? QString() : It->second;
    }
    int RowCount() const { return Cells.empty() ? 0 : Cells.rbegin()->first.first + 1; }
};

// One row of the study statistics (reply 1058).
struct TStudentStudyCountInfo
{
    QString Account;
    QString Name;
    QString TotalTime;   // "1h2m5s"
    double AvgScore = 0;
    int TotalLesson = 0;
    int FinishCount = 0;
};

namespace ExportGrids
{
// A worksheet name the spreadsheet format accepts: at most 31 characters, none of
// []:*?/\ (each becomes "_"), no apostrophe at either end, "Sheet1" when nothing is left.
QString SheetName(const QString& ClassName);
// A real number in general form: up to 15 significant digits, no trailing zeros, the
// locale's decimal separator (85.5, 90).
QString Number(double Value, const QLocale& Locale = QLocale::system());

// The homework results panel and the homework score page: captions from the first row.
// With a Homework name (the results of one homework) row 0 names it and the table
// starts at row 1. A row without a finishing time says "未完成".
TCellGrid HomeworkResults(const QString& ClassName, const QList<THomeworkResultInfo>& Rows,
                          const QLocale& Locale = QLocale::system(), const QString& Homework = QString());
// The exam results panel, by the kind of exam checked. With an Exam name row 0 names it
// and the table starts at row 1. A student who did not sit the exam has empty score
// cells (a column's average counts only the sheets) and "未参加考试", "无".
TCellGrid ExamResults(const QString& ClassName, TCheckExamType Kind, const QList<TClassExamResultInfo>& Rows,
                      const QLocale& Locale = QLocale::system(), const QString& Exam = QString());
// The statistics summary: the range in row 0, captions, one row per record.
TCellGrid StudySummary(const QString& ClassName, const QDate& Start, const QDate& End,
                       const QList<TStudentStudyCountInfo>& Rows, const QLocale& Locale = QLocale::system());
// The statistics per lesson from reply 1158 ("items"); End is the end the request asked
// (DetailEnd), the range row is merged over A to F and each run of one name in column A.
TCellGrid StudyDetail(const QString& ClassName, const QDate& Start, const QDate& End, const QJsonObject& Reply,
                      const QLocale& Locale = QLocale::system());
} // namespace ExportGrids

namespace StudyStatistics
{
// 3725 seconds: "1h2m5s".
QString TimeString(qint64 Seconds);
// The rows of reply 1058's "items".
QList<TStudentStudyCountInfo> ReadStudyCount(const QJsonObject& Reply);
// The end the detail may ask: the earlier of End and Start + 1 month.
QDate DetailEnd(const QDate& Start, const QDate& End);
inline constexpr int RowsPerPage = 20;
// Pages of Count rows ("1/3"; "0/0" without rows).
QString PageLabel(int Page, int Count, int PerPage);
} // namespace StudyStatistics

namespace NoticeRules
{
inline constexpr int AnnouncesPerPage = 4;
inline constexpr int AnnounceServerPage = 30;
inline constexpr int MaxMaterialWords = 150;
inline constexpr qint64 MaxVoiceBytes = 5 * 1024 * 1024;
// What the pages send: line breaks as the four characters \r\n, trimmed, double quotes
// as single ones.
QString Outgoing(const QString& Text);
// A stored text shown again with real line breaks.
QString Shown(const QString& Stored);
// The words of a material text read as comma-delimited text: items end at commas and at
// runs of characters up to the blank, a double-quoted run is one item, and an empty item
// between two commas counts ("a,,b" is three).
int WordCount(const QString& Text);
// The file checks of the MP3 choice: empty when accepted, else the message.
QString CheckVoiceFile(qint64 Size, const QString& FileName);
// What the material form holds, as far as "发布" asks.
struct TMaterialInputs
{
    bool Title = false;   // a title that is not blank
    bool Text = false;    // a text that is not blank
    bool Classes = false; // a class ticked
    bool File = false;    // an MP3 chosen
    int Words = 0;
};
// Why "发布" is off, for the note beside it: empty when the material may go.
QString MaterialNote(const TMaterialInputs& In);
// The object key of a material's recording: material/<uid>/<upper-case MD5><.ext>.
QString UploadKey(qint64 Uid, const QByteArray& Md5Hex, const QString& FileName);
// How many cards page Page (from 1) shows of Loaded records, and the page count.
int CardsOnPage(int Page, int Loaded);
int AnnouncePages(int Loaded);
} // namespace NoticeRules
