/*
 * Converts two kinds of pending contest uploads between a request object, a record, a line file
 * and the request's text. FromRequest fills a record that the Save functions write one value per
 * line. The Read functions take the values back by position, and AsString then builds the text to
 * send again. The name functions at the end derive the names of the score, recording and share
 * files and the upload key from the same ids and guid.
 */
#include "ContestResendFiles.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "LineFile.h"
#include "LineReader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

// These counts must equal the number of lines the Save functions write and the values the Read
// functions take; a new field changes all three places.
constexpr int ScoreLineCount = 9;
constexpr int ShareLineCount = 3;

} // namespace

// ---- .cnts ------------------------------------------------------------------------------

TContestScore TContestScore::FromRequest(const QJsonObject& Request)
{
    TContestScore s;
    s.uid = JsonInt64(Request, QStringLiteral("uid"));
    // Goes through ContentText and not JsonString because this value may come as an object or
    // array as well as text.
    s.content = ContentText(Request.value(QStringLiteral("content")));
    s.accuracy = JsonDouble(Request, QStringLiteral("accuracy"));
    s.fluent = JsonDouble(Request, QStringLiteral("fluent"));
    s.integrity = JsonDouble(Request, QStringLiteral("integrity"));
    s.isMax = JsonInt(Request, QStringLiteral("isMax"));
    s.raceId = JsonInt64(Request, QStringLiteral("raceId"));
    s.raceScoreId = JsonInt64(Request, QStringLiteral("raceScoreId"));
    s.score = JsonDouble(Request, QStringLiteral("score"));
    return s;
}

QString TContestScore::AsString() const
{
    // The request number is written here and is not part of the record or of the file.
    return TJsonText()
        .AddInt(QStringLiteral("apiCode"), 47)
        .AddInt(QStringLiteral("uid"), uid)
        .AddString(QStringLiteral("content"), content)
        .AddDouble(QStringLiteral("accuracy"), accuracy)
        .AddDouble(QStringLiteral("fluent"), fluent)
        .AddDouble(QStringLiteral("integrity"), integrity)
        .AddInt(QStringLiteral("isMax"), isMax)
        .AddInt(QStringLiteral("raceId"), raceId)
        .AddInt(QStringLiteral("raceScoreId"), raceScoreId)
        .AddDouble(QStringLiteral("score"), score)
        .Text();
}

bool SaveContestResultFile(const TContestScore& Score, const QString& FileName, QString* Error)
{
    // The folder comes first, as the file is written into it; on failure nothing is written.
    if (!MakeFolderOf(FileName, Error))
        return false;
    // The order is the file format: the lines carry no names, so swapping two numbers here would
    // go unnoticed when the file is read back.
    const QStringList lines{
        QString::number(Score.uid),
        // The engine's result is one line of JSON; its compact form keeps it so.
        OneLineJson(Score.content),
        GeneralNumberText(Score.accuracy),
        GeneralNumberText(Score.fluent),
        GeneralNumberText(Score.integrity),
        QString::number(Score.isMax),
        QString::number(Score.raceId),
        QString::number(Score.raceScoreId),
        GeneralNumberText(Score.score),
    };
    return SaveLineFile(FileName, lines, Error);
}

bool ReadContestResultFile(const QString& FileName, TContestScore* Score, QString* Error)
{
    // Takes the values in the order SaveContestResultFile wrote them. The content is read as one
    // line, which is why it is saved in one-line form.
    return ReadLineRecord(FileName, ScoreLineCount, Score, Error, [](TLineReader& in, TContestScore& s) {
        s.uid = in.Int64("uid");
        s.content = in.Text();
        s.accuracy = in.Double("accuracy");
        s.fluent = in.Double("fluent");
        s.integrity = in.Double("integrity");
        s.isMax = in.Int("isMax");
        s.raceId = in.Int64("raceId");
        s.raceScoreId = in.Int64("raceScoreId");
        s.score = in.Double("score");
    });
}

// ---- .ssd -------------------------------------------------------------------------------

TContestVoiceShare TContestVoiceShare::FromRequest(const QJsonObject& Request)
{
    TContestVoiceShare s;
    s.uid = JsonInt64(Request, QStringLiteral("uid"));
    s.racescoreId = JsonInt64(Request, QStringLiteral("racescoreId"));
    s.uuid = JsonString(Request, QStringLiteral("uuid"));
    return s;
}

QString TContestVoiceShare::AsString() const
{
    return TJsonText()
        .AddInt(QStringLiteral("apiCode"), 1109)
        .AddInt(QStringLiteral("uid"), uid)
        .AddInt(QStringLiteral("racescoreId"), racescoreId)
        .AddString(QStringLiteral("uuid"), uuid)
        .Text();
}

bool SaveContestShareFile(const TContestVoiceShare& Share, const QString& FileName, QString* Error)
{
    if (!MakeFolderOf(FileName, Error))
        return false;
    // A line break inside the uuid would add a line and break the fixed count of three, so it is
    // put on one line.
    const QStringList lines{QString::number(Share.uid), QString::number(Share.racescoreId), OneLineText(Share.uuid)};
    return SaveLineFile(FileName, lines, Error);
}

bool ReadContestShareFile(const QString& FileName, TContestVoiceShare* Share, QString* Error)
{
    return ReadLineRecord(FileName, ShareLineCount, Share, Error, [](TLineReader& in, TContestVoiceShare& s) {
        s.uid = in.Int64("uid");
        s.racescoreId = in.Int64("racescoreId");
        s.uuid = in.Text();
    });
}

// ---- names ------------------------------------------------------------------------------

QString ContestScoreFileName(qint64 Uid, qint64 RaceId, const QString& Guid)
{
    // The guid is filled in last, so a percent sign in it can't be taken for a place mark.
    return QStringLiteral("%1-%2_%3.cnts").arg(Uid).arg(RaceId).arg(Guid);
}

QString ContestRecordingFileName(qint64 Uid, qint64 RaceScoreId, const QString& Guid)
{
    return QStringLiteral("%1-%2_%3.mp3").arg(Uid).arg(RaceScoreId).arg(Guid);
}

QString ContestRecordingFinalName(const QString& RecordingName, qint64 RaceScoreId)
{
    QString name = RecordingName;
    // With id 55, "7-0_ab.mp3" becomes "7-55_ab.mp3". A name that already has its id, such as
    // "7-10_ab.mp3", doesn't contain "-0_" and comes back unchanged.
    name.replace(QStringLiteral("-0_"), QStringLiteral("-%1_").arg(RaceScoreId));
    return name;
}

QString ContestShareFileName(const QString& RecordingName)
{
    QString name = RecordingName;
    // "7-55_ab.MP3" gives "7-55_ab.ssd" as well. A name with another ending keeps it and gets
    // ".ssd" added.
    if (name.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(".ssd");
}

QString ContestVoiceKey(qint64 Uid, const QString& RecordingName)
{
    // The name goes in as given, so pass the bare file name: a path would carry its folders into
    // the key.
    return QStringLiteral("raceVoice/%1/%2").arg(Uid).arg(RecordingName);
}
