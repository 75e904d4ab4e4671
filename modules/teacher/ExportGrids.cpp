/*
 * Turns result lists and server replies into cell grids, and holds small text and paging rules for
 * the statistics, notice and material pages. Each grid builder cleans the sheet name, writes a
 * heading row where there is one, then captions, then one row per record through a running row
 * counter. Numeric values go through SetNumber, which stores the double beside its text, while
 * words that stand for a missing value stay plain text. The functions keep no state between calls.
 */
#include "ExportGrids.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ExportGrids
{
// Order matters: the cut comes before the apostrophes are stripped, because cutting at 31 can
// leave an apostrophe as the new last character.
QString SheetName(const QString& ClassName)
{
    QString Name = ClassName;
    for (QChar& C : Name)
        if (QStringLiteral("[]:*?/\\").contains(C))
            C = QLatin1Char('_');
    // The cut keeps a surrogate pair whole: a sheet name is counted in characters.
    if (Name.size() > 31)
    {
        int Cut = 31;
        if (Name.at(Cut - 1).isHighSurrogate())
            --Cut;
        Name.truncate(Cut);
    }
    while (Name.startsWith(QLatin1Char('\'')))
        Name.remove(0, 1);
    while (Name.endsWith(QLatin1Char('\'')))
        Name.chop(1);
    return Name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : Name;
}

// Grouping is switched off on a copy of the locale, so 1234.5 gets no thousands separator. Fifteen
// digits hide binary rounding: 0.1 + 0.2 comes out as 0.3, with the locale's decimal sign.
QString Number(double Value, const QLocale& Locale)
{
    QLocale L = Locale;
    L.setNumberOptions(QLocale::OmitGroupSeparator);
    return L.toString(Value, 'g', 15);
}

TCellGrid HomeworkResults(const QString& ClassName, const QList<THomeworkResultInfo>& Rows, const QLocale& Locale,
                          const QString& Homework)
{
    TCellGrid G;
    G.SheetName = SheetName(ClassName);
    int Row = 0;
    if (!Homework.isEmpty())
    {
        G.Set(Row, 0, QStringLiteral("作业：") + Homework);
        // Seven columns, 0 to 6, matching the captions; the merge must change along with them.
        G.Merges << TCellRange{Row, 0, Row, 6};
        ++Row;
    }
    const bool Words = !Rows.isEmpty() && !Rows.first().FinishWords.isEmpty();
    G.SetRow(Row++, {QStringLiteral("账号"), QStringLiteral("姓名"), QStringLiteral("平均分"), QStringLiteral("最高分"),
                     Words ? QStringLiteral("单词完成量") : QStringLiteral("完成度"), QStringLiteral("学习次数"),
                     QStringLiteral("完成时间")});
    for (const THomeworkResultInfo& R : Rows)
    {
        // The captions follow the first row; each row writes its own kind of progress.
        const QString Progress =
            R.FinishWords.isEmpty() ? QStringLiteral("%1/%2").arg(R.HowMuch).arg(R.TotalLessons) : R.FinishWords;
        // The empty strings hold the places of columns 2, 3 and 5, which SetNumber overwrites just
        // below.
        G.SetRow(Row, {R.UserAccount, R.UserName, QString(), QString(), Progress, QString(),
                       R.LastTime.isEmpty() ? QStringLiteral("未完成") : R.LastTime});
        G.SetNumber(Row, 2, R.AvgScore, Number(R.AvgScore, Locale));
        G.SetNumber(Row, 3, R.MaxScore, Number(R.MaxScore, Locale));
        G.SetNumber(Row, 5, R.Total, QString::number(R.Total));
        ++Row;
    }
    return G;
}

// The listening table has 7 columns and the other kinds 9, so the finishing time sits in column 5
// or 7 and the level in 6 or 8. The fixed indexes below depend on the two caption lists.
TCellGrid ExamResults(const QString& ClassName, TCheckExamType Kind, const QList<TClassExamResultInfo>& Rows,
                      const QLocale& Locale, const QString& Exam)
{
    TCellGrid G;
    G.SheetName = SheetName(ClassName);
    const bool Listen = Kind == cetListen;
    int Row = 0;
    if (!Exam.isEmpty())
    {
        G.Set(Row, 0, QStringLiteral("考试：") + Exam);
        G.Merges << TCellRange{Row, 0, Row, Listen ? 6 : 8};
        ++Row;
    }
    if (Listen)
        G.SetRow(Row++, {QStringLiteral("账号"), QStringLiteral("考试号"), QStringLiteral("姓名"), QStringLiteral("百分制得分"),
                         QStringLiteral("卷面得分"), QStringLiteral("完成时间"), QStringLiteral("等级")});
    else
        G.SetRow(Row++, {QStringLiteral("账号"), QStringLiteral("考试号"), QStringLiteral("姓名"), QStringLiteral("百分制得分"),
                         QStringLiteral("卷面得分"), QStringLiteral("封闭题型"), QStringLiteral("开放题型"),
                         QStringLiteral("完成时间"), QStringLiteral("等级")});
    for (const TClassExamResultInfo& R : Rows)
    {
        // Both signs must be missing: a row with a time or a paper ID is treated as sat and gets
        // its scores.
        const bool Absent = R.CreateTime.isEmpty() && R.ExamPaperID == 0;
        G.SetRow(Row, {R.UserAccount, R.UserCode.isEmpty() ? QStringLiteral("无") : R.UserCode, R.UserName});
        if (Absent)
        {
            // No sheet, no scores: a 0 would count in the column's average.
            G.Set(Row, Listen ? 5 : 7, QStringLiteral("未参加考试"));
            G.Set(Row, Listen ? 6 : 8, QStringLiteral("无"));
            ++Row;
            continue;
        }
        G.SetNumber(Row, 3, R.Score, Number(R.Score, Locale));
        if (Listen)
        {
            // A positive percentage with a paper score of 0 is written as a word: 85 and 0 gives
            // 无, while 0 and 0 gives the number 0.
            if (R.Score > 0 && R.TrueScore == 0)
                G.Set(Row, 4, QStringLiteral("无"));
            else
                G.SetNumber(Row, 4, R.TrueScore, Number(R.TrueScore, Locale));
            G.Set(Row, 5, R.CreateTime);
            G.Set(Row, 6, R.Level);
        }
        else
        {
            G.SetNumber(Row, 4, R.TrueScore, Number(R.TrueScore, Locale));
            G.SetNumber(Row, 5, R.MachineScore, Number(R.MachineScore, Locale));
            // -1 and -2 are status codes, not scores; written as text they stay out of the sheet's
            // sums.
            if (R.HumanScore == -1)
                G.Set(Row, 6, QStringLiteral("未阅卷"));
            else if (R.HumanScore == -2)
                G.Set(Row, 6, QStringLiteral("无需人评"));
            else
                G.SetNumber(Row, 6, R.HumanScore, Number(R.HumanScore, Locale));
            G.Set(Row, 7, R.CreateTime);
            G.Set(Row, 8, R.Level);
        }
        ++Row;
    }
    return G;
}

namespace
{
// The dates in the short form of the sheet's own language: a machine set to another
// language wrote "11 Dec 2026" into the Chinese sheet.
QString RangeText(const QDate& Start, const QDate& End)
{
    const QLocale Chinese(QLocale::Chinese, QLocale::China);
    return QStringLiteral("查询时间范围 ") + Chinese.toString(Start, QLocale::ShortFormat) + QStringLiteral("至")
        + Chinese.toString(End, QLocale::ShortFormat);
}
}

TCellGrid StudySummary(const QString& ClassName, const QDate& Start, const QDate& End,
                       const QList<TStudentStudyCountInfo>& Rows, const QLocale& Locale)
{
    TCellGrid G;
    G.SheetName = SheetName(ClassName);
    G.Set(0, 0, RangeText(Start, End));
    G.SetRow(1, {QStringLiteral("账号"), QStringLiteral("姓名"), QStringLiteral("在线时间"), QStringLiteral("平均成绩"),
                 QStringLiteral("学习次数"), QStringLiteral("完成作业次数")});
    int Row = 2;
    for (const TStudentStudyCountInfo& R : Rows)
    {
        // TotalTime is already formatted text, so it goes in with SetRow and does not become a
        // number cell.
        G.SetRow(Row, {R.Account, R.Name, R.TotalTime});
        G.SetNumber(Row, 3, R.AvgScore, Number(R.AvgScore, Locale));
        G.SetNumber(Row, 4, R.TotalLesson, QString::number(R.TotalLesson));
        G.SetNumber(Row, 5, R.FinishCount, QString::number(R.FinishCount));
        ++Row;
    }
    return G;
}

// Records are merged in column A only where the same name follows directly, so the reply's order
// decides the runs. For names A, A, B in rows 2 to 4, the change at row 4 merges rows 2 to 3, and
// the final CloseRun(4) adds nothing.
TCellGrid StudyDetail(const QString& ClassName, const QDate& Start, const QDate& End, const QJsonObject& Reply,
                      const QLocale& Locale)
{
    TCellGrid G;
    G.SheetName = SheetName(ClassName);
    G.Set(0, 0, RangeText(Start, End));
    G.Merges << TCellRange{0, 0, 0, 5};
    G.SetRow(1, {QStringLiteral("姓名"), QStringLiteral("课本名称"), QStringLiteral("单元名称"), QStringLiteral("课程名称"),
                 QStringLiteral("总学习次数"), QStringLiteral("平均分"), QStringLiteral("最高分")});
    int Row = 2;
    int RunStart = 2;
    QString RunName;
    // Captures by reference and reads RunStart as it is at the call, so it must run before
    // RunStart moves on.
    auto CloseRun = [&](int EndRow) {
        // A single cell is no merge.
        if (EndRow > RunStart)
            G.Merges << TCellRange{RunStart, 0, EndRow, 0};
    };
    for (const QJsonValue& V : Reply.value(QStringLiteral("items")).toArray())
    {
        const QJsonObject O = V.toObject();
        const QString Name = O.value(QStringLiteral("truename")).toString();
        if (Row > 2 && Name != RunName)
        {
            CloseRun(Row - 1);
            RunStart = Row;
        }
        RunName = Name;
        // A missing lessonid also reads as 0 and makes the row a word record. Going through
        // QVariant accepts the ID as a JSON number or as a numeric string.
        const bool Word = O.value(QStringLiteral("lessonid")).toVariant().toLongLong() == 0;
        G.SetRow(Row, {Name, O.value(QStringLiteral("bookname")).toString(), O.value(QStringLiteral("unitname")).toString(),
                       Word ? QStringLiteral("单词") : O.value(QStringLiteral("lessonname")).toString()});
        const qint64 Count = O.value(QStringLiteral("howmuch")).toVariant().toLongLong();
        const double Avg = O.value(QStringLiteral("avgscore")).toDouble();
        const double Max = O.value(QStringLiteral("maxscore")).toDouble();
        G.SetNumber(Row, 4, double(Count), QString::number(Count));
        G.SetNumber(Row, 5, Avg, Number(Avg, Locale));
        G.SetNumber(Row, 6, Max, Number(Max, Locale));
        ++Row;
    }
    // No later name ends the last run, so it is closed after the loop.
    if (Row > 2)
        CloseRun(Row - 1);
    return G;
}
} // namespace ExportGrids

namespace StudyStatistics
{
// Negative input counts as 0, and hours are not carried into days: 90061 seconds give 25h1m1s.
QString TimeString(qint64 Seconds)
{
    Seconds = std::max<qint64>(0, Seconds);
    return QStringLiteral("%1h%2m%3s").arg(Seconds / 3600).arg(Seconds % 3600 / 60).arg(Seconds % 60);
}

// Missing fields become empty text or 0, except that a missing time reads 0h0m0s; a reply without
// items gives an empty list.
QList<TStudentStudyCountInfo> ReadStudyCount(const QJsonObject& Reply)
{
    QList<TStudentStudyCountInfo> Out;
    for (const QJsonValue& V : Reply.value(QStringLiteral("items")).toArray())
    {
        const QJsonObject O = V.toObject();
        TStudentStudyCountInfo R;
        R.Account = O.value(QStringLiteral("recognizeCode")).toString();
        R.Name = O.value(QStringLiteral("trueName")).toString();
        R.TotalTime = TimeString(O.value(QStringLiteral("totalTime")).toVariant().toLongLong());
        R.AvgScore = O.value(QStringLiteral("avgScore")).toVariant().toDouble();
        R.TotalLesson = O.value(QStringLiteral("totalLesson")).toVariant().toInt();
        R.FinishCount = O.value(QStringLiteral("totalAssign")).toVariant().toInt();
        Out << R;
    }
    return Out;
}

// addMonths stops at the month's last day: from 31 January the limit is 28 or 29 February. An End
// before Start is returned unchanged.
QDate DetailEnd(const QDate& Start, const QDate& End)
{
    return std::min(End, Start.addMonths(1));
}

// The page count rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3. PerPage must be above 0,
// and Page is printed as given.
QString PageLabel(int Page, int Count, int PerPage)
{
    if (Count <= 0)
        return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(Page).arg((Count + PerPage - 1) / PerPage);
}
} // namespace StudyStatistics

namespace NoticeRules
{
QString Outgoing(const QString& Text)
{
    QString T = Text;
    // Pairs go first; replacing the single line feed first would leave the carriage return of each
    // pair behind.
    T.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    T.replace(QLatin1Char('\n'), QStringLiteral("\\r\\n"));
    T = T.trimmed();
    T.replace(QLatin1Char('"'), QLatin1Char('\''));
    return T;
}

QString Shown(const QString& Stored)
{
    QString T = Stored;
    T.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    return T;
}

// At the top of the main loop i never stands on a blank, so an empty item can only mean a comma,
// which is then consumed and keeps the loop moving. For "a,,b" the passes count a, the empty item
// and b.
int WordCount(const QString& Text)
{
    // Delimited-text reading: separators are commas and any character up to the blank;
    // runs of blanks are one separator, a comma ends an item even when empty.
    int Count = 0;
    int i = 0;
    const int N = int(Text.size());
    auto IsBlank = [](QChar C) { return C.unicode() <= 32; };
    while (i < N && IsBlank(Text.at(i)))
        ++i;
    if (i >= N)
        return 0;
    while (i < N)
    {
        // One item: a quoted run, or the characters up to a comma or a blank.
        if (Text.at(i) == QLatin1Char('"'))
        {
            // Commas and blanks inside the quotes do not split, a doubled quote stays part of the
            // item, and an unclosed quote runs to the end of the text.
            ++i;
            while (i < N)
            {
                if (Text.at(i) == QLatin1Char('"'))
                {
                    if (i + 1 < N && Text.at(i + 1) == QLatin1Char('"'))
                    {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        }
        else
        {
            while (i < N && Text.at(i) != QLatin1Char(',') && !IsBlank(Text.at(i)))
                ++i;
        }
        ++Count;
        // The separator: blanks, then a comma and the blanks after it. A comma that ends
        // the text leaves one empty item.
        while (i < N && IsBlank(Text.at(i)))
            ++i;
        if (i < N && Text.at(i) == QLatin1Char(','))
        {
            if (i + 1 == N)
                ++Count;
            ++i;
            while (i < N && IsBlank(Text.at(i)))
                ++i;
        }
    }
    return Count;
}

// Size is checked first and the limit is inclusive: exactly 5242880 bytes pass.
QString CheckVoiceFile(qint64 Size, const QString& FileName)
{
    if (Size > MaxVoiceBytes)
        return QStringLiteral("上传的音频文件不能大于5MB");
    for (const QChar C : FileName)
        if (C.unicode() > 128)
            return QStringLiteral("上传的文件名只能使用英文");
    return {};
}

// Too many words hide the list of missing parts; exactly 150 words are accepted. With only title
// and file missing, the note reads 发布前还需：题目、MP3文件.
QString MaterialNote(const TMaterialInputs& In)
{
    if (In.Words > MaxMaterialWords)
        return QStringLiteral("文字内容超过了%1个单词").arg(MaxMaterialWords);
    QStringList Missing;
    if (!In.Title)
        Missing << QStringLiteral("题目");
    if (!In.Text)
        Missing << QStringLiteral("文字内容");
    if (!In.Classes)
        Missing << QStringLiteral("发布对象");
    if (!In.File)
        Missing << QStringLiteral("MP3文件");
    return Missing.isEmpty() ? QString() : QStringLiteral("发布前还需：") + Missing.join(QStringLiteral("、"));
}

QString UploadKey(qint64 Uid, const QByteArray& Md5Hex, const QString& FileName)
{
    // The last dot counts: a.b.mp3 keeps .mp3, and a name without a dot gets no extension.
    const int Dot = int(FileName.lastIndexOf(QLatin1Char('.')));
    const QString Ext = Dot >= 0 ? FileName.mid(Dot) : QString();
    // The two texts are filled in by one arg call, so a percent sign and digit in the extension
    // are not taken for a placeholder.
    return QStringLiteral("material/%1/%2%3").arg(Uid).arg(QString::fromLatin1(Md5Hex.toUpper()), Ext);
}

// With 10 loaded, page 3 shows 10 - 8 = 2 cards; page 4 would give -2 and is clamped to 0.
int CardsOnPage(int Page, int Loaded)
{
    return std::clamp(Loaded - AnnouncesPerPage * (Page - 1), 0, AnnouncesPerPage);
}

// Rounds up, so 9 announcements make 12 / 4 = 3 pages; a negative total counts as 0 and gives no
// pages.
int AnnouncePages(int Total)
{
    return (std::max(0, Total) + AnnouncesPerPage - 1) / AnnouncesPerPage;
}
} // namespace NoticeRules
