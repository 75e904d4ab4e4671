/*
 * Turns two kinds of pending request into line files and back, and into the JSON text that is
 * sent. A request object becomes a record through FromRequest, a Save function writes the record
 * one value per line, a Read function restores it, and AsString builds the request text again. The
 * lines carry no names, so the order in each Save function, the order in its Read function and the
 * line count form one contract and must change together.
 */
#include "StudyResendFiles.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "LineFile.h"
#include "LineReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

// Equals the number of strings SaveSingleWordResultFile writes: eight numbers and the content. A
// new value needs a new count here, and files written with the old count no longer match it.
constexpr int SingleWordLineCount = 9;
// The uid, the achivementId and the uuid, as SaveMatchFile writes them.
constexpr int MatchLineCount = 3;

} // namespace

// ---- .sws ---------------------------------------------------------------------------

TSingleWordScore TSingleWordScore::FromRequest(const QJsonObject& Request)
{
    // The request's own apiCode is not kept: the record type implies it, and AsString writes it
    // again as a constant.
    TSingleWordScore s;
    s.uid = JsonInt64(Request, QStringLiteral("uid"));
    s.wordAchiveId = JsonInt64(Request, QStringLiteral("wordAchiveId"));
    s.pointCaseType = JsonInt(Request, QStringLiteral("pointCaseType"));
    s.wordsId = JsonInt64(Request, QStringLiteral("wordsId"));
    s.score = JsonDouble(Request, QStringLiteral("score"));
    s.accuracy = JsonInt(Request, QStringLiteral("accuracy"));
    s.fluent = JsonInt(Request, QStringLiteral("fluent"));
    s.integrity = JsonInt(Request, QStringLiteral("integrity"));
    s.content = ContentText(Request.value(QStringLiteral("content")));
    return s;
}

// The content goes in through AddString, so JSON text such as {"a":1} becomes a quoted string
// value and not a nested object.
QString TSingleWordScore::AsString() const
{
    return TJsonText()
        .AddInt(QStringLiteral("apiCode"), 75)
        .AddInt(QStringLiteral("uid"), uid)
        .AddInt(QStringLiteral("wordAchiveId"), wordAchiveId)
        .AddInt(QStringLiteral("pointCaseType"), pointCaseType)
        .AddInt(QStringLiteral("wordsId"), wordsId)
        .AddDouble(QStringLiteral("score"), score)
        .AddInt(QStringLiteral("accuracy"), accuracy)
        .AddInt(QStringLiteral("fluent"), fluent)
        .AddInt(QStringLiteral("integrity"), integrity)
        .AddString(QStringLiteral("content"), content)
        .Text();
}

bool SaveSingleWordResultFile(const TSingleWordScore& Score, const QString& FileName, QString* Error)
{
    // The position in this list is the format: ReadSingleWordFile takes the values back in the
    // same order. Swapping two integers here would still give a readable file, but with the values
    // in the wrong members.
    const QStringList lines{
        QString::number(Score.uid),
        QString::number(Score.wordAchiveId),
        QString::number(Score.pointCaseType),
        QString::number(Score.wordsId),
        GeneralNumberText(Score.score),
        QString::number(Score.accuracy),
        QString::number(Score.fluent),
        QString::number(Score.integrity),
        // The result JSON is one line already; its compact form keeps it so whatever
        // blanks an engine wrote.
        OneLineJson(Score.content),
    };
    return SaveLineFile(FileName, lines, Error);
}

bool ReadSingleWordFile(const QString& FileName, TSingleWordScore* Score, QString* Error)
{
    // The lambda sets the members in the order of the saved lines. The content comes last and is
    // taken as plain text, so its JSON is not parsed here.
    return ReadLineRecord(FileName, SingleWordLineCount, Score, Error, [](TLineReader& in, TSingleWordScore& s) {
        s.uid = in.Int64("uid");
        s.wordAchiveId = in.Int64("wordAchiveId");
        s.pointCaseType = in.Int("pointCaseType");
        s.wordsId = in.Int64("wordsId");
        s.score = in.Double("score");
        s.accuracy = in.Int("accuracy");
        s.fluent = in.Int("fluent");
        s.integrity = in.Int("integrity");
        s.content = in.Text();
    });
}

// The name is looked up but not reserved, so the caller has to save the file before asking for
// another name within the same second.
QString NewSingleWordFileName(const QString& Folder, const QDateTime& When)
{
    QString folder = Folder;
    // A separator is added only when the folder text lacks one, and either slash counts. An empty
    // folder stays empty, which gives a bare file name rather than one at the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    const QString stem = folder + When.toString(QStringLiteral("yyMMddHHmmss"));
    QString name = stem + QStringLiteral(".sws");
    // Counting starts at 2 because the plain name is the first. With 240506070809.sws and
    // 240506070809-2.sws present, the loop stops at 240506070809-3.sws.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".sws");
    return name;
}

// ---- .stymth ------------------------------------------------------------------------

TStudyVoiceShare TStudyVoiceShare::FromRequest(const QJsonObject& Request)
{
    TStudyVoiceShare s;
    s.uid = JsonInt64(Request, QStringLiteral("uid"));
    s.achivementId = JsonInt64(Request, QStringLiteral("achivementId"));
    s.uuid = JsonString(Request, QStringLiteral("uuid"));
    return s;
}

QString TStudyVoiceShare::AsString() const
{
    return TJsonText()
        .AddInt(QStringLiteral("apiCode"), 1083)
        .AddInt(QStringLiteral("uid"), uid)
        .AddInt(QStringLiteral("achivementId"), achivementId)
        .AddString(QStringLiteral("uuid"), uuid)
        .Text();
}

bool SaveMatchFile(const TStudyVoiceShare& Share, const QString& FileName, QString* Error)
{
    // The folder is made first because the save that follows needs it; a failure here returns
    // before anything is written.
    if (!MakeFolderOf(FileName, Error))
        return false;
    // OneLineText keeps the uuid on a single line; a line break inside it would make the file
    // longer than MatchLineCount.
    const QStringList lines{QString::number(Share.uid), QString::number(Share.achivementId), OneLineText(Share.uuid)};
    // The format has never had a byte-order mark; its lines are ASCII in practice.
    return SaveLineFile(FileName, lines, Error, false);
}

bool ReadMatchFile(const QString& FileName, TStudyVoiceShare* Share, QString* Error)
{
    // Same order as the list in SaveMatchFile: both ids, then the uuid as text.
    return ReadLineRecord(FileName, MatchLineCount, Share, Error, [](TLineReader& in, TStudyVoiceShare& s) {
        s.uid = in.Int64("uid");
        s.achivementId = in.Int64("achivementId");
        s.uuid = in.Text();
    });
}
