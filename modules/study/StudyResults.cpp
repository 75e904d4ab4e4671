/*
 * Turns study results into files on disk, a score and a display text. The two savers build a typed
 * record from the request object, pass it to the overload that writes it, and log the reason when
 * that fails. The score reader and the phoneme display keep no state between calls. The display
 * overload that takes a program path first reads its symbols from the settings file, then calls
 * the overload that takes a list.
 */
#include "StudyResults.h"

#include "IniFile.h"
#include "JsonValues.h"
#include "StudyResendFiles.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

bool SaveSingleWordResultFile(const QJsonObject& Request, const QString& FileName)
{
    QString error;
    if (SaveSingleWordResultFile(TSingleWordScore::FromRequest(Request), FileName, &error))
        return true;
    procSaveLog(QStringLiteral("error:Study SaveSingleWordResultFile fail:") + error);
    return false;
}

bool SaveMatchFile(const QJsonObject& Request, const QString& FileName)
{
    QString error;
    if (SaveMatchFile(TStudyVoiceShare::FromRequest(Request), FileName, &error))
        return true;
    procSaveLog(QStringLiteral("error:Study SaveMatchFile fail:") + error);
    return false;
}

double GetSingleWordScore(const QString& Result)
{
    const QJsonDocument doc = QJsonDocument::fromJson(Result.toUtf8());
    if (!doc.isObject())
        return 0;
    const QJsonValue result = doc.object().value(QStringLiteral("result"));
    // The bridge-backed engine gives "result" as the JSON text of the object.
    const QJsonObject inner =
        result.isString() ? QJsonDocument::fromJson(result.toString().toUtf8()).object() : result.toObject();
    return JsonDouble(inner, QStringLiteral("overall"));
}

QStringList GetPhonemeArrayFromConfig(const QString& MainPath)
{
    const TIniFile ini(MainPath + QStringLiteral("config/Phonetic.ini"));
    QStringList symbols;
    for (const QString& entry : ini.Keys()) {
        // Keys arrive as section/name: "phonemes/ab" has its slash at 8, so the section is
        // "phonemes" and the symbol "ab". A key without a section has no slash and is left out.
        const int slash = entry.indexOf(QLatin1Char('/'));
        if (slash > 0 && entry.left(slash).compare(QLatin1String("phonemes"), Qt::CaseInsensitive) == 0)
            symbols << entry.mid(slash + 1);
    }
    return symbols;
}

QString PhonemeEvaluateJson(const QString& Word, const QString& Transcription, const QStringList& Symbols)
{
    QStringList alternatives;
    // An empty symbol would match at every position and add empty entries, so it gets no
    // alternative. The first alternative that matches wins: with "a" listed before "ab", the text
    // "ab" yields just "a", so a longer symbol has to stand earlier in the list.
    for (const QString& symbol : Symbols)
        if (!symbol.isEmpty())
            alternatives << QLatin1Char('(') + QRegularExpression::escape(symbol) + QLatin1Char(')');
    QStringList found;
    // Joining no alternatives would give an empty pattern, which matches everywhere.
    if (!alternatives.isEmpty()) {
        const QRegularExpression pattern(alternatives.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
        for (auto it = pattern.globalMatch(Transcription); it.hasNext();)
            found << it.next().captured(0);
    }
    const QString word = Word.trimmed();
    const QJsonObject marker{
        {QStringLiteral("Type"), QStringLiteral("phone")},
        {QStringLiteral("Position"), QJsonObject{{QStringLiteral("Start"), 0}, {QStringLiteral("Length"), word.size()}}},
        {QStringLiteral("Value"), QJsonArray{found.join(QChar(0x00B7))}},
    };
    const QJsonObject display{
        {QStringLiteral("Version"), 1},
        {QStringLiteral("DisplayText"), word},
        {QStringLiteral("Markers"), QJsonArray{marker}},
    };
    return QString::fromUtf8(QJsonDocument(display).toJson(QJsonDocument::Compact));
}

QString PhonemeEvaluateJson(const QString& MainPath, const QString& Word, const QString& Transcription)
{
    return PhonemeEvaluateJson(Word, Transcription, GetPhonemeArrayFromConfig(MainPath));
}
