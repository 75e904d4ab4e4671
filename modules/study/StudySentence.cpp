/*
 * Holds the rules for scoring and playing one sentence, as free functions that keep no state
 * between calls. A result text goes through ReadSentenceScore, whose numbers SentenceStudyResult
 * packs for sending; other functions sort a score into colour, medal and sound bands. The rest
 * handles speed labels, character names, pictures out of a lesson package and bounds-checked
 * access to an open book.
 */
#include "StudySentence.h"

#include "EvalResult.h"
#include "ProgramSettings.h"
#include "SevenZip.h"
#include "tools.h"

#include <QJsonDocument>

#include <cmath>
#include <stdexcept>

QString SentenceEngineText(const QString& Content)
{
    QString text = Content;
    text.replace(QStringLiteral("..."), QStringLiteral(" "));
    return text;
}

int SentenceMinTime(const QString& Content)
{
    const int words = GetWordCount(SentenceEngineText(Content));
    // Ten words give 6 + 2 = 8 seconds; seven give 4.2, so 4 + 2 = 6.
    return static_cast<int>(std::nearbyint(words * 0.6)) + 2;
}

TSentenceScore ReadSentenceScore(const QString& Result)
{
    TSentenceScore score;
    const TEvalResult r = ReadEvalResult(Result);
    // Without an overall score the other values are dropped too and stay 0, while an overall alone
    // is enough for a valid result.
    if (!r.HasResult || !r.Overall)
        return score;
    score.Valid = true;
    score.Overall = *r.Overall;
    score.Accuracy = r.Accuracy.value_or(0);
    score.Integrity = r.Integrity.value_or(0);
    score.Fluency = r.Fluency.value_or(0);
    score.Details = r.Details;
    return score;
}

bool SentenceScoreSent(double Score)
{
    // Strictly above: a score of exactly 30 is not sent.
    return Score > SentenceSendThreshold;
}

TeduPartScore SentenceStudyResult(const QString& Result, qint64 SentenceId, qint64 Uid)
{
    // Valid is not looked at: a result without an overall gives scores of 0 here and is still kept
    // whole as content. The threshold of SentenceScoreSent is not applied either.
    const TSentenceScore s = ReadSentenceScore(Result);
    TeduPartScore r;
    r.Setuuid(QString());
    r.SetachivementId(0);
    r.SetachiveType(QStringLiteral("L"));
    r.SetpointCaseType(2);
    r.Setscore(s.Overall);
    // lround takes halves away from zero, so 82.5 becomes 83; the overall score above is passed on
    // unrounded.
    r.Setaccuracy(static_cast<int>(std::lround(s.Accuracy)));
    r.Setintegrity(static_cast<int>(std::lround(s.Integrity)));
    r.Setfluent(static_cast<int>(std::lround(s.Fluency)));
    r.Setcontent(Result);
    r.SetobjectId(SentenceId);
    r.Setuid(Uid);
    return r;
}

int GetSpeedPlay(const QString& LabelText)
{
    bool ok = false;
    // The first character is skipped unread, whatever it is. 0.75 and 1.25 are exact in binary, so
    // comparing with == works below.
    double value = LabelText.mid(1).toDouble(&ok);
    if (!ok)
        value = 1.0;
    if (value == 0.75)
        return -25;
    if (value == 1.25)
        return 25;
    return 0;
}

int NextSpeedPlay(int Speed, QString* Text)
{
    // These start values are the step after 25; a speed outside the cycle lands here as well.
    int next = -25;
    QString text = QStringLiteral("x0.75");
    if (Speed == -25) {
        next = 0;
        text = QStringLiteral("x1.0");
    } else if (Speed == 0) {
        next = 25;
        text = QStringLiteral("x1.25");
    }
    if (Text)
        *Text = text;
    return next;
}

quint32 StudyScoreArgb(double Score)
{
    if (Score >= 85)
        return 0xFF000000u;
    if (Score >= 70)
        return 0xFFFFB512u;
    if (Score >= 60)
        return 0xFFC832FAu;
    return 0xFFFF0202u;
}

// The bands differ from those of colour and sound: 72 is copper here, but #FFB512 in
// StudyScoreArgb and good.mp3 in SentenceScoreSound.
QString ScoreMedalName(double Score)
{
    if (Score >= 85)
        return QStringLiteral("ScoreBackGold");
    if (Score >= 75)
        return QStringLiteral("ScoreBackSilver");
    if (Score >= 65)
        return QStringLiteral("ScoreBackCopper");
    return QStringLiteral("ScoreBackBad");
}

QString SentenceScoreSound(double Score)
{
    if (Score >= 85)
        return QStringLiteral("Audio\\excellent.mp3");
    if (Score >= 70)
        return QStringLiteral("Audio\\good.mp3");
    return QStringLiteral("Audio\\You can do better.mp3");
}

QString GetRoleName(const QString& UsedGif)
{
    // Cuts at the first dot, so "Tom.1.gif" gives "tom"; a name without a dot is used whole.
    const int dot = UsedGif.indexOf(QLatin1Char('.'));
    return (dot < 0 ? UsedGif : UsedGif.left(dot)).toLower();
}

QByteArray GetLessonPicture(const QString& Name, const QString& PackFile)
{
    if (Name.isEmpty())
        return {};
    QString error;
    const std::shared_ptr<const SevenZip::TListing> listing =
        SevenZip::List(PackFile, TProgramSettings::Load().PackagePassword(), &error);
    if (!listing)
        throw std::runtime_error(error.toStdString());
    // Both sides of the comparison go through SeparatorNeutral, so a different path separator
    // alone can't prevent a match.
    const QString png = SevenZip::SeparatorNeutral(Name + QStringLiteral(".png"));
    const QString jpg = SevenZip::SeparatorNeutral(Name + QStringLiteral(".jpg"));
    for (const SevenZip::TEntry& entry : listing->Entries()) {
        if (entry.IsFolder)
            continue;
        const QString name = SevenZip::SeparatorNeutral(entry.Name);
        if (name != png && name != jpg)
            continue;
        QByteArray data;
        // The entry's own name is passed, not its neutral form, because the match is exact. Only
        // Failed throws; after another status data is returned as it stands.
        const SevenZip::TStatus status = SevenZip::ReadEntry(PackFile, TProgramSettings::Load().PackagePassword(),
                                                             entry.Name, SevenZip::TNameMatch::Exact, &data, &error);
        if (status == SevenZip::TStatus::Failed)
            throw std::runtime_error(error.toStdString());
        return data;
    }
    return {};
}

const TeduPack_Lesson* StudyLessonAt(const TeduPack_Book* Book, int Unit, int Lesson)
{
    if (!Book || Unit < 0 || Unit >= static_cast<int>(Book->Pack_Units().size()))
        return nullptr;
    const auto& lessons = Book->Pack_Units()[Unit]->Pack_Lessons();
    if (Lesson < 0 || Lesson >= static_cast<int>(lessons.size()))
        return nullptr;
    // The book keeps ownership, so the pointer must not be used after the book is gone.
    return lessons[Lesson].get();
}

const TeduPack_Sentence* StudySentenceAt(const TeduPack_Book* Book, int Unit, int Lesson, int Part, int Sentence)
{
    const TeduPack_Lesson* lesson = StudyLessonAt(Book, Unit, Lesson);
    // A null book or a bad unit or lesson index has already come back as null from StudyLessonAt.
    if (!lesson || Part < 0 || Part >= static_cast<int>(lesson->Pack_LessonParts().size()))
        return nullptr;
    const auto& sentences = lesson->Pack_LessonParts()[Part]->Pack_Sentences();
    if (Sentence < 0 || Sentence >= static_cast<int>(sentences.size()))
        return nullptr;
    return sentences[Sentence].get();
}
