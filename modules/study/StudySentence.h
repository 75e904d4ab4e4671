#pragma once
// The rules of single-sentence practice and what the study pages share about scores,
// without widgets: the maximum recording time of a sentence, the reading of a sentence
// result, the study result (request 41, point case 2) a sentence attempt sends, the
// playback speed of the speed labels, the score colours and medals, a sentence's
// character name, and a lesson's picture in its package.

#include "CustomClass_Vxk.h"
#include "EduPackage.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

// ---- recording ----------------------------------------------------------------------

// The text the engine scores: every "..." of the sentence becomes a blank.
QString SentenceEngineText(const QString& Content);
// Seconds a sentence may be recorded: 0.6 s a word, rounded to the nearest second (an
// exact half to the even one), and 2 s more.
int SentenceMinTime(const QString& Content);

// ---- the result ---------------------------------------------------------------------

// A sentence result as the score panel shows it. "result" may be an object or a JSON
// text, so may its "fluency"; a missing number is 0.
struct TSentenceScore
{
    bool Valid = false; // "result" has an "overall"
    double Overall = 0;
    double Accuracy = 0;
    double Integrity = 0;
    double Fluency = 0;
    QJsonArray Details; // one {"char","score",...} a word
};
TSentenceScore ReadSentenceScore(const QString& Result);

// Results above this are sent; sentence practice counts for nothing else.
inline constexpr double SentenceSendThreshold = 30;
bool SentenceScoreSent(double Score);
// The study result of one sentence attempt: "achiveType" "L", point case 2, the
// sentence as object, the scores of the result, the whole result as content.
TeduPartScore SentenceStudyResult(const QString& Result, qint64 SentenceId, qint64 Uid);

// ---- playback speed -----------------------------------------------------------------

// The tempo change (percent) a speed label shows: "x0.75" -25, "x1.25" 25, anything
// else (a text that is no number after its first character too) 0.
int GetSpeedPlay(const QString& LabelText);
// The next step of the cycle x1.0 -> x1.25 -> x0.75 -> x1.0; *Text gets its label.
int NextSpeedPlay(int Speed, QString* Text);

// ---- scores on the pages ------------------------------------------------------------

// The four bands of a word's or sentence's score: from 85 black, from 70 #FFB512, from 60
// #C832FA, below #FF0202 (ARGB).
quint32 StudyScoreArgb(double Score);
// The medal picture and sound of a scored part: "ScoreBackGold" from 85, "ScoreBackSilver"
// from 75, "ScoreBackCopper" from 65, else "ScoreBackBad".
QString ScoreMedalName(double Score);
// The score sound the sentence page plays: "Audio\excellent.mp3" from 85, "Audio\good.mp3"
// from 70, else "Audio\You can do better.mp3".
QString SentenceScoreSound(double Score);

// ---- characters and pictures --------------------------------------------------------

// The character of a sentence's "usedGif": the text before its first ".", in lower case.
QString GetRoleName(const QString& UsedGif);
// The lesson picture of a package: the first entry named Name + ".png" or Name + ".jpg"
// (exact), read with the package password; empty when Name is empty or nothing matches.
// A package that cannot be read throws std::runtime_error.
QByteArray GetLessonPicture(const QString& Name, const QString& PackFile);

// The lesson at (Unit, Lesson) of the open book, the sentence at (Part, Sentence) of it;
// null when any index is out of range.
const TeduPack_Lesson* StudyLessonAt(const TeduPack_Book* Book, int Unit, int Lesson);
const TeduPack_Sentence* StudySentenceAt(const TeduPack_Book* Book, int Unit, int Lesson, int Part, int Sentence);
