/*
 * Converts score records to request text and to line files and back, and fills an assignment
 * record from JSON. The two score classes share one scheme: AsString writes keyed JSON for the
 * server, while the save methods write bare values, one per line, which the read methods take back
 * by position. Reading fills a fresh record through TLineReader and replaces the current one only
 * when the reader reports no failure. The assignment class works one way, from JSON to members:
 * SetContent leads into SetJson, which empties the record before filling it.
 */
#include "CustomClass_Vxk.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "LineFile.h"
#include "LineReader.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace {

// Must equal the number of entries in the list SaveToUTF8File writes and of the reads in
// ReadUTF8File; a new member changes all three together.
constexpr int PartScoreLineCount = 11;
// The same rule for SaveToFile and ReadFromFile: 25 entries written, 25 read.
constexpr int ExamScoreLineCount = 25;

} // namespace

// ---- TeduPartScore ------------------------------------------------------------------

QString TeduPartScore::AsString() const
{
    // The flag decides below between embedding the content as raw JSON and sending null, so text
    // that is not JSON never reaches AddRaw, where it would spoil the whole request.
    bool isJson = false;
    const QString content = JsonCompactText(Fcontent, &isJson);
    TJsonText json;
    json.AddInt(QStringLiteral("apiCode"), 41)
        .AddInt(QStringLiteral("uid"), Fuid)
        .AddString(QStringLiteral("uuid"), Fuuid)
        .AddInt(QStringLiteral("achivementId"), FachivementId)
        .AddString(QStringLiteral("achiveType"), FachiveType)
        .AddInt(QStringLiteral("pointCaseType"), FpointCaseType)
        .AddInt(QStringLiteral("objectId"), FobjectId)
        .AddDouble(QStringLiteral("score"), Fscore)
        .AddInt(QStringLiteral("accuracy"), Faccuracy)
        .AddInt(QStringLiteral("fluent"), Ffluent)
        .AddInt(QStringLiteral("integrity"), Fintegrity);
    // Every reader of request 41 takes null for "no result".
    if (isJson)
        json.AddRaw(QStringLiteral("content"), content);
    else
        json.AddNull(QStringLiteral("content"));
    return json.Text();
}

bool TeduPartScore::SaveToUTF8File(const QString& sFileName, QString* Error) const
{
    // A value is known only by its place here, so each must fill exactly one line: a line break
    // inside the content would shift the seven values after it.
    const QStringList lines{
        QString::number(Faccuracy),
        QString::number(Ffluent),
        QString::number(Fintegrity),
        OneLineJson(Fcontent),
        QString::number(FachivementId),
        OneLineText(FachiveType),
        QString::number(FpointCaseType),
        QString::number(FobjectId),
        GeneralNumberText(Fscore),
        QString::number(Fuid),
        OneLineText(Fuuid),
    };
    return SaveLineFile(sFileName, lines, Error);
}

bool TeduPartScore::ReadUTF8File(const QString& sFileName)
{
    // The lines go to a local list first, so a file that cannot be read leaves the record alone.
    QStringList lines;
    QString error;
    if (!ReadLineFile(sFileName, PartScoreLineCount, lines, &error)) {
        procSaveLog(QStringLiteral("error:TeduPartScore.ReadUTF8File: ") + error);
        return false;
    }
    TLineReader in(lines);
    // Values are gathered in a separate record, because a fault may show up only at a late line,
    // after earlier ones were already taken.
    TeduPartScore read;
    // The file holds no names, so these reads must keep the order of the list in SaveToUTF8File.
    // Swapping two of them would exchange two values without an error if both convert.
    read.Faccuracy = in.Int("accuracy");
    read.Ffluent = in.Int("fluent");
    read.Fintegrity = in.Int("integrity");
    read.Fcontent = in.Text("content");
    read.FachivementId = in.Int64("achivementId");
    read.FachiveType = in.Text("achiveType");
    read.FpointCaseType = in.Int("pointCaseType");
    read.FobjectId = in.Int64("objectId");
    read.Fscore = in.Double("score");
    read.Fuid = in.Int64("uid");
    read.Fuuid = in.Text("uuid");
    // One check after the last read covers them all, as the reader keeps its failure state;
    // nothing has been copied into this record yet.
    if (in.Failed()) {
        procSaveLog(QStringLiteral("error:TeduPartScore.ReadUTF8File: ") + in.Error() + QStringLiteral(": ") +
                    sFileName);
        return false;
    }
    *this = read;
    return true;
}

// ---- TeduReq_ExamScore --------------------------------------------------------------

QString TeduReq_ExamScore::AsString() const
{
    // The user id goes out twice, as "uid" and as "userId", both from the same member.
    TJsonText json;
    json.AddInt(QStringLiteral("uid"), FuserId)
        .AddInt(QStringLiteral("apiCode"), 85)
        .AddInt(QStringLiteral("examAnswerId"), FexamAnswerId)
        .AddInt(QStringLiteral("userId"), FuserId)
        .AddInt(QStringLiteral("examId"), FexamId)
        .AddString(QStringLiteral("examType"), FexamType)
        .AddInt(QStringLiteral("examPaperId"), FexamPaperId)
        .AddDouble(QStringLiteral("origiScore"), ForigiScore)
        .AddDouble(QStringLiteral("score"), Fscore)
        .AddDouble(QStringLiteral("trueScore"), FtrueScore);
    // The paper kind picks one of two key sets; the members of the other set are not sent, even if
    // they hold values.
    if (FisOldExamPaper) {
        json.AddInt(QStringLiteral("accuracy"), Faccuracy)
            .AddInt(QStringLiteral("fluent"), Ffluent)
            .AddInt(QStringLiteral("integrity"), Fintegrity)
            .AddString(QStringLiteral("part1Content"), Fpart1Content)
            .AddDouble(QStringLiteral("part1OrigiScore"), Fpart1OrigiScore)
            .AddDouble(QStringLiteral("part1Score"), Fpart1Score)
            .AddDouble(QStringLiteral("part1TrueScore"), Fpart1TrueScore)
            .AddString(QStringLiteral("part2Content"), Fpart2Content)
            .AddDouble(QStringLiteral("part2OrigiScore"), Fpart2OrigiScore)
            .AddDouble(QStringLiteral("part2Score"), Fpart2Score)
            .AddDouble(QStringLiteral("part2TrueScore"), Fpart2TrueScore);
    } else {
        // Here the content is sent as a JSON string, unlike request 41, which embeds it as a JSON
        // value.
        json.AddDouble(QStringLiteral("machineScore"), FmachineScore)
            .AddDouble(QStringLiteral("humanScore"), FhumanScore)
            .AddString(QStringLiteral("paperFile"), FpaperFile)
            .AddString(QStringLiteral("md5Code"), Fmd5Code)
            .AddString(QStringLiteral("content"), Fcontent);
    }
    return json.Text();
}

bool TeduReq_ExamScore::SaveToFile(const QString& sFileName) const
{
    // Both paper kinds write the same 25 lines, with the members a kind does not use at whatever
    // they hold, so the reader needs no branch. The paper kind itself is the tenth line, as 1 or
    // 0.
    const QStringList lines{
        QString::number(Faccuracy),
        OneLineJson(Fcontent),
        QString::number(FexamAnswerId),
        QString::number(FexamId),
        QString::number(FexamPaperId),
        OneLineText(FexamType),
        QString::number(Ffluent),
        GeneralNumberText(FhumanScore),
        QString::number(Fintegrity),
        FisOldExamPaper ? QStringLiteral("1") : QStringLiteral("0"),
        GeneralNumberText(FmachineScore),
        OneLineText(Fmd5Code),
        GeneralNumberText(ForigiScore),
        OneLineText(FpaperFile),
        OneLineJson(Fpart1Content),
        GeneralNumberText(Fpart1OrigiScore),
        GeneralNumberText(Fpart1Score),
        GeneralNumberText(Fpart1TrueScore),
        OneLineJson(Fpart2Content),
        GeneralNumberText(Fpart2OrigiScore),
        GeneralNumberText(Fpart2Score),
        GeneralNumberText(Fpart2TrueScore),
        GeneralNumberText(Fscore),
        GeneralNumberText(FtrueScore),
        QString::number(FuserId),
    };
    // Unlike the study result's save, this one takes no error argument, so the reason is logged
    // here and the caller learns only that it failed.
    QString error;
    if (!SaveLineFile(sFileName, lines, &error)) {
        procSaveLog(QStringLiteral("error:Exam Score Save fail:") + error);
        return false;
    }
    return true;
}

bool TeduReq_ExamScore::ReadFromFile(const QString& sFileName)
{
    QStringList lines;
    QString error;
    if (!ReadLineFile(sFileName, ExamScoreLineCount, lines, &error)) {
        procSaveLog(QStringLiteral("error:Exam Score Read Fail:") + error);
        return false;
    }
    TLineReader in(lines);
    TeduReq_ExamScore read;
    // Same order as the list in SaveToFile; a member added there needs its read at the same place
    // here.
    read.Faccuracy = in.Int("accuracy");
    read.Fcontent = in.Text("content");
    read.FexamAnswerId = in.Int64("examAnswerId");
    read.FexamId = in.Int64("examId");
    read.FexamPaperId = in.Int64("examPaperId");
    read.FexamType = in.Text("examType");
    read.Ffluent = in.Int("fluent");
    read.FhumanScore = in.Double("humanScore");
    read.Fintegrity = in.Int("integrity");
    read.FisOldExamPaper = in.Flag("isOldExamPaper");
    read.FmachineScore = in.Double("machineScore");
    read.Fmd5Code = in.Text("md5Code");
    read.ForigiScore = in.Double("origiScore");
    read.FpaperFile = in.Text("paperFile");
    read.Fpart1Content = in.Text("part1Content");
    read.Fpart1OrigiScore = in.Double("part1OrigiScore");
    read.Fpart1Score = in.Double("part1Score");
    read.Fpart1TrueScore = in.Double("part1TrueScore");
    read.Fpart2Content = in.Text("part2Content");
    read.Fpart2OrigiScore = in.Double("part2OrigiScore");
    read.Fpart2Score = in.Double("part2Score");
    read.Fpart2TrueScore = in.Double("part2TrueScore");
    read.Fscore = in.Double("score");
    read.FtrueScore = in.Double("trueScore");
    read.FuserId = in.Int64("userId");
    if (in.Failed()) {
        procSaveLog(QStringLiteral("error:Exam Score Read Fail:") + in.Error() + QStringLiteral(": ") + sFileName);
        return false;
    }
    // The name is not among the file's lines, so it is set before the copy; otherwise the copy
    // would leave it empty.
    read.FFileName = sFileName;
    *this = read;
    return true;
}

// ---- TeduLastAssignMent -------------------------------------------------------------

namespace {

// "assignDetails" as an array: an array as it stands, or one sent as JSON text.
QJsonArray DetailArray(const QJsonValue& Value)
{
    if (Value.isArray())
        return Value.toArray();
    // Text such as "[{}]" is parsed into an array of one element. Text that is no array falls
    // through to the empty result, which means no details.
    if (Value.isString()) {
        const QJsonDocument doc = QJsonDocument::fromJson(Value.toString().toUtf8());
        if (doc.isArray())
            return doc.array();
    }
    return QJsonArray();
}

} // namespace

bool TeduLastAssignMent::SetJson(const QString& Text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    // Both tests are needed: "[1]" parses without error but is no object.
    const bool valid = error.error == QJsonParseError::NoError && doc.isObject();
    if (!valid)
        procSaveLog(QStringLiteral("error:TeduLastAssignMent.SetJson: not a JSON object: ") + error.errorString());
    // For anything but an object this is an empty object, so the reads below need no branch and
    // yield their defaults.
    const QJsonObject o = doc.object();

    *this = TeduLastAssignMent();
    // Set after the reset, which clears it along with the old details; without that reset a second
    // call would append to the first call's list. The text is kept even when it is not valid.
    FJson = Text;
    FteacherId = JsonInt64(o, QStringLiteral("teacherId"));
    Fstatus = JsonString(o, QStringLiteral("status"));
    FstartTime = JsonString(o, QStringLiteral("startTime"));
    FendTime = JsonString(o, QStringLiteral("endTime"));
    Fdescription = JsonString(o, QStringLiteral("description"));
    Fcontent = JsonString(o, QStringLiteral("content"));
    FpackageName = JsonString(o, QStringLiteral("packageName"));
    FassignType = JsonString(o, QStringLiteral("assignType"));
    FassignmentId = JsonInt64(o, QStringLiteral("assignmentId"));
    Fareaid = JsonInt64(o, QStringLiteral("areaid"));
    Fcreated = JsonString(o, QStringLiteral("created"));
    FcompleteCount = JsonInt(o, QStringLiteral("completeCount"));
    FlessonCount = JsonInt(o, QStringLiteral("lessonCount"));
    FexamType = JsonString(o, QStringLiteral("examType"));

    const QJsonArray details = DetailArray(o.value(QStringLiteral("assignDetails")));
    for (const QJsonValue& element : details) {
        // An element that is no object becomes an empty one and still adds a detail, with zero ids
        // and empty names.
        const QJsonObject d = element.toObject();
        TeduLastAssignMent_Detail detail;
        // The key has a small d in "assigndetailId", unlike the member's name.
        detail.SetassignDetailId(JsonInt64(d, QStringLiteral("assigndetailId")));
        // Id and type come from the assignment, not from the element, so both must be read before
        // this loop.
        detail.SetassignmentId(FassignmentId);
        detail.SetassignType(FassignType);
        detail.SetlessonId(JsonInt64(d, QStringLiteral("lessonId")));
        detail.SetunitId(JsonInt64(d, QStringLiteral("unitId")));
        detail.SetbookName(JsonString(d, QStringLiteral("bookName")));
        detail.SetunitName(JsonString(d, QStringLiteral("unitName")));
        detail.SetlessonName(JsonString(d, QStringLiteral("lessonName")));
        detail.SetbookId(JsonInt64(d, QStringLiteral("bookId")));
        FDetails.append(detail);
    }
    return valid;
}

bool TeduLastAssignMent::SetContent(const QJsonValue& Content)
{
    // The object is turned back into text so that both forms take the same path and the kept Json
    // is filled either way.
    if (Content.isObject())
        return SetJson(QString::fromUtf8(QJsonDocument(Content.toObject()).toJson(QJsonDocument::Compact)));
    // A value that is neither object nor string gives empty text here, so SetJson logs it, empties
    // the record and returns false.
    return SetJson(Content.toString());
}
