#pragma once
// The personal centre's records, their decoders and its rules without widgets: the
// pronunciation diagnosis (levels, phoneme scores, the symbol table), the honour card
// (the current level, the marker, study time as text), the time line's month panel, the
// score curve's points, and the client-side display pages of the lists.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One class of a teacher (reply 2020).
struct TClassInfo
{
    qint64 AreaID = 0;
    qint64 ClassID = 0;
    qint64 SchoolID = 0;
    QString ClassName;
    QString ClassDescript;
    int ClassLevel = 0;
    int ClassOrder = 0;
    int ClassType = 0; // only classes (1) are offered in the chooser
    int SchoolYear = 0;
};

// One class member (reply 2308).
struct TStudentInfo
{
    QString Avatar;     // storage key of the portrait; empty when the member has none
    QString AvatarFile; // where the portrait is cached; empty when none may be
    QString NickName;
    QString TrueName;
    qint64 StudentID = 0;
    int GoldMedalCount = 0;
    QString LevelName;
    QString UserLevel; // the name of a level badge picture
    QString signature;
};

struct TTimeLineInfo
{
    int ArchivementCount = 0, ExamCount = 0, HearCount = 0, ListenExamCount = 0, TongBuCount = 0, RaceCount = 0;
    int Month = 0, Year = 0;
    qint64 UID = 0;
};

struct TMyHonorInfo
{
    QString Description, Level, LevelName, LevelPic;
    int EMoney = 0, Max = 0, Min = 0, OrderID = 0, Status = 0;
};

struct TDiagnosisScoreInfo
{
    int Accuracy = 0, Fluent = 0, Integrity = 0;
    double Score = 0;
};

struct TDiagnosisVoiceInfo
{
    qint64 UID = 0;
    QString AISpeech; // the phoneme code
    bool IsVowel = false;
    int AreaID = 0;
    double TotalScore = 0;
    int TotalNum = 0;
};

struct TSelfStudyGoodVoiceInfo
{
    qint64 BookID = 0, LessonID = 0, UID = 0, UnitID = 0;
    QString BookName, CreatedTime, LessonName, UnitName, VoiceKey, VoiceFile;
    double Score = 0;
};

struct TSelfContestGoodVoiceInfo
{
    qint64 ContestID = 0, UID = 0;
    QString ContestName, CreatedTime, VoiceKey, VoiceFile;
    double Score = 0;
};

struct TSelfContestRankInfo
{
    qint64 ContestID = 0, UID = 0;
    int Rank = 0;
};

struct TStudyGroupInfo
{
    qint64 GroupID = 0;
    QString GroupName, TrueName;
    int Members = 0;
    int Status = -1; // -1 not joined, 0 request pending, 1 joined
};

namespace CenterRules {

// ---- decoders (missing keys default) ----
TClassInfo ReadClassInfo(const QJsonObject& Item);
// AvatarFile is the program folder's "pics/photos/" + the key's file name; a key whose
// file name is refused leaves it empty (the default portrait shows, nothing is fetched).
TStudentInfo ReadStudentInfo(const QJsonObject& Item);
TTimeLineInfo ReadTimeLineInfo(const QJsonObject& Item);
TMyHonorInfo ReadHonorInfo(const QJsonObject& Item);
TDiagnosisVoiceInfo ReadDiagnosisVoice(const QJsonObject& Item);
// The reply's "score", a JSON text of the averages.
TDiagnosisScoreInfo ReadDiagnosisScore(const QJsonObject& Reply);
TSelfStudyGoodVoiceInfo ReadStudyGoodVoice(const QJsonObject& Item);
TSelfContestGoodVoiceInfo ReadContestGoodVoice(const QJsonObject& Item);
TSelfContestRankInfo ReadContestRank(const QJsonObject& Item);
TStudyGroupInfo ReadStudyGroup(const QJsonObject& Item);
// Where a recording is played from: the program folder's "tmp/" + the key's file name;
// empty when the name is refused.
QString VoiceFileOf(const QString& VoiceKey);
// A signature's "\r\n" (the four characters) as a line break.
QString SignatureText(const QString& Signature);

// ---- diagnosis ----
// The phoneme code to display symbol table (45 entries).
const QHash<QString, QString>& VowelDic();
// The 21 vowel codes (case-sensitive).
bool BeVowel(const QString& Code);
// The symbol of a code: its table entry, or the code itself.
QString SymbolOf(const QString& Code);
// 0 without occurrences, else the average rounded to halves.
double PhonemeScore(const TDiagnosisVoiceInfo& Info);
// A number in its shortest decimal form ("72.5", "65").
QString ShortNumber(double Value);
// The overall level 'A' to 'E' (each test "at least": 85, 75, 65, 55).
QChar DiagnosisLevel(double Score);
struct TLevelLook
{
    QList<int> Stars;   // the stars shown (1 to 5)
    int StarShift = 0;  // how far the shown stars move right
    QString ScoreText;  // "平均分85分及以上" ...
    QString Description;
};
TLevelLook LevelLook(QChar Level);
// The rows of the two columns and the weakness texts.
struct TDiagnosisRow
{
    QString Code;
    QString Name;      // "[" symbol "]"
    QString ScoreText; // number + " 分"
    bool Vowel = false;
    bool Weak = false; // below 65
};
struct TDiagnosisView
{
    QList<TDiagnosisRow> Rows;  // in list order
    QString VowelWeak;          // "[i：]，[æ]" without the last "，"; empty when none
    QString ConsonantWeak;
    int Vowels = 0, Consonants = 0; // rows of each column
    // The advice under "在元音方面，你比较常犯的错误是：" and its consonant twin: the weak
    // phonemes; when none is weak, that there is nothing to mend; when the column has no
    // scored phoneme at all, that there is not enough data yet.
    QString VowelAdvice() const;
    QString ConsonantAdvice() const;
};
TDiagnosisView BuildDiagnosis(const QList<TDiagnosisVoiceInfo>& Infos);
// Results without phonemes give no rows; with no result at all the average is 0 too, and
// no level can be told.
bool DiagnosisHasLevel(double Score, const QList<TDiagnosisVoiceInfo>& Infos);
extern const QString NoPhonemeDataText;   // the advice panel with no scored phoneme
extern const QString NoColumnDataText;    // a column without rows
extern const QString NoLevelText;         // in place of the level's score range
extern const QString NoLevelDescription;  // in place of the level's description

// ---- honour card ----
// The first level with Min <= Points <= Max; -1 when none.
int CurrentLevel(const QList<TMyHonorInfo>& Levels, int Points);
// The marker's x on a bar: its centre at the points' share of the bar. A level without a
// span (Max = Min) puts the centre at the bar's start.
double MarkerX(double BarWidth, int Points, int Min, int Max, double IndicatorWidth);
// Seconds as hours and minutes: 3725 -> "1h2m".
QString GetTimeString(int Seconds);

// ---- time line ----
// The counts of month m: the first entry of that month (the year is not compared), or
// all zeros.
TTimeLineInfo MonthCounts(const QList<TTimeLineInfo>& Infos, int Month);
QString CountText(int Count); // n + " 次"

// ---- display pages ----
struct TDisplayPage
{
    int First = 0;        // index of the first row shown
    int Count = 0;        // rows shown
    bool ShowNext = false;
    bool ShowPre = false;
    QString Label;        // "1/3", "0/0"
};
TDisplayPage DisplayPage(int Total, int Page, int PerPage);

} // namespace CenterRules
