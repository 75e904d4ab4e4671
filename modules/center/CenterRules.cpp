#include "CenterRules.h"

#include "AppPath.h"
#include "CenterProtocol.h"
#include "CommonFunction.h"
#include "JsonValues.h"
#include "KeyFileName.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace CenterRules {

namespace K = CenterKey;

namespace {
QString CachedFile(const QString& Folder, const QString& StorageKey)
{
    if (StorageKey.isEmpty())
        return {};
    const QString Name = KeyFileName(StorageKey);
    return Name.isEmpty() ? QString() : TAppPath::ProgramPath(Folder) + Name;
}
} // namespace

TClassInfo ReadClassInfo(const QJsonObject& O)
{
    TClassInfo C;
    C.AreaID = JsonInt64(O, K::AreaId);
    C.ClassID = JsonInt64(O, K::ClassesId);
    C.SchoolID = JsonInt64(O, K::SchoolId);
    C.ClassName = JsonString(O, K::ClassName);
    C.ClassDescript = JsonString(O, K::Description);
    C.ClassLevel = JsonInt(O, K::ClassLevel);
    C.ClassOrder = JsonInt(O, K::ClassOrder);
    C.ClassType = JsonInt(O, K::ClassType);
    C.SchoolYear = JsonInt(O, K::SchoolYear);
    return C;
}

TStudentInfo ReadStudentInfo(const QJsonObject& O)
{
    TStudentInfo S;
    S.Avatar = JsonString(O, K::Avatar);
    S.AvatarFile = CachedFile(QStringLiteral("pics/photos/"), S.Avatar);
    S.NickName = JsonString(O, K::NickName);
    S.TrueName = JsonString(O, K::TrueName);
    S.StudentID = JsonInt64(O, K::StudentId);
    S.GoldMedalCount = JsonInt(O, K::GoldMedalCount);
    S.LevelName = JsonString(O, K::LevelName);
    S.UserLevel = JsonString(O, K::UserLevel);
    S.signature = JsonString(O, K::Signature);
    return S;
}

TTimeLineInfo ReadTimeLineInfo(const QJsonObject& O)
{
    TTimeLineInfo T;
    T.ArchivementCount = JsonInt(O, K::AchivementCount);
    T.ExamCount = JsonInt(O, K::ExamCount);
    T.HearCount = JsonInt(O, K::HearCount);
    T.ListenExamCount = JsonInt(O, K::HearExamCount);
    T.TongBuCount = JsonInt(O, K::SynchroCount);
    T.RaceCount = JsonInt(O, K::RaceCount);
    T.Month = JsonInt(O, K::Month);
    T.Year = JsonInt(O, K::Year);
    T.UID = JsonInt64(O, K::Uid);
    return T;
}

TMyHonorInfo ReadHonorInfo(const QJsonObject& O)
{
    TMyHonorInfo H;
    H.Description = JsonString(O, K::Description);
    H.EMoney = JsonInt(O, K::EMoney);
    H.Level = JsonString(O, K::Level);
    H.LevelName = JsonString(O, K::LevelName);
    H.LevelPic = JsonString(O, K::LevelPic);
    H.Max = JsonInt(O, K::Max);
    H.Min = JsonInt(O, K::Min);
    H.OrderID = JsonInt(O, K::OrderId);
    H.Status = JsonInt(O, K::Status);
    return H;
}

TDiagnosisVoiceInfo ReadDiagnosisVoice(const QJsonObject& O)
{
    TDiagnosisVoiceInfo D;
    D.UID = JsonInt64(O, K::Uid);
    D.AISpeech = JsonString(O, K::AiSpeech);
    D.AreaID = JsonInt(O, K::AreaId);
    D.TotalScore = JsonDouble(O, K::TotalScore);
    D.TotalNum = JsonInt(O, K::TotalNum);
    D.IsVowel = BeVowel(D.AISpeech);
    return D;
}

TDiagnosisScoreInfo ReadDiagnosisScore(const QJsonObject& Reply)
{
    const QJsonValue V = Reply.value(K::Score);
    const QJsonObject O = V.isObject() ? V.toObject() : QJsonDocument::fromJson(V.toString().toUtf8()).object();
    TDiagnosisScoreInfo S;
    S.Score = JsonDouble(O, K::Score);
    S.Accuracy = JsonInt(O, K::Accuracy);
    S.Fluent = JsonInt(O, K::Fluent);
    S.Integrity = JsonInt(O, K::Integrity);
    return S;
}

QString VoiceFileOf(const QString& VoiceKey)
{
    return CachedFile(QStringLiteral("tmp/"), VoiceKey);
}

TSelfStudyGoodVoiceInfo ReadStudyGoodVoice(const QJsonObject& O)
{
    TSelfStudyGoodVoiceInfo V;
    V.BookID = JsonInt64(O, K::BookId);
    V.BookName = JsonString(O, K::BookName);
    V.CreatedTime = JsonString(O, K::Created);
    V.LessonID = JsonInt64(O, K::LessonId);
    V.LessonName = JsonString(O, K::LessonName);
    V.Score = JsonDouble(O, K::Score);
    V.UID = JsonInt64(O, K::Uid);
    V.UnitID = JsonInt64(O, K::UnitId);
    V.UnitName = JsonString(O, K::UnitName);
    V.VoiceKey = JsonString(O, K::Voice);
    V.VoiceFile = VoiceFileOf(V.VoiceKey);
    return V;
}

TSelfContestGoodVoiceInfo ReadContestGoodVoice(const QJsonObject& O)
{
    TSelfContestGoodVoiceInfo V;
    V.ContestID = JsonInt64(O, K::BookId);
    V.ContestName = JsonString(O, K::BookName);
    V.CreatedTime = JsonString(O, K::Created);
    V.Score = JsonDouble(O, K::Score);
    V.UID = JsonInt64(O, K::Uid);
    V.VoiceKey = JsonString(O, K::Voice);
    V.VoiceFile = VoiceFileOf(V.VoiceKey);
    return V;
}

TSelfContestRankInfo ReadContestRank(const QJsonObject& O)
{
    return {JsonInt64(O, K::RaceId), JsonInt64(O, K::Uid), JsonInt(O, K::Rank)};
}

TStudyGroupInfo ReadStudyGroup(const QJsonObject& O)
{
    TStudyGroupInfo G;
    G.GroupID = JsonInt64(O, K::GroupId);
    G.GroupName = JsonString(O, K::GroupName);
    G.TrueName = JsonString(O, K::TrueName);
    G.Members = JsonInt(O, K::Count);
    G.Status = JsonInt(O, K::Status, -1);
    return G;
}

QString SignatureText(const QString& Signature)
{
    QString S = Signature;
    return S.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
}

// ---- diagnosis -------------------------------------------------------------------------

const QHash<QString, QString>& VowelDic()
{
    // Stored exactly as the page shows them: iy ends with the fullwidth colon U+FF1A,
    // ow and ea use the Cyrillic schwa U+04D9, ax, ia and ua the IPA schwa U+0259.
    static const QHash<QString, QString> Dic = [] {
        QHash<QString, QString> D;
        const char16_t* const Pairs[][2] = {
            {u"ey", u"e\u026A"}, {u"ae", u"\u00E6"}, {u"eh", u"e"}, {u"iy", u"i\uFF1A"}, {u"ow", u"\u04D9\u028A"},
            {u"oh", u"\u0252"}, {u"ah", u"\u028C"}, {u"ay", u"a\u026A"}, {u"ea", u"\u025B\u04D9"}, {u"oy", u"\u0254\u026A"},
            {u"ih", u"i"}, {u"ax", u"\u0259"}, {u"uh", u"\u028A"}, {u"er", u"\u025C:"}, {u"axr", u"\u025A"},
            {u"ao", u"\u0254:"}, {u"uw", u"u:"}, {u"aa", u"\u0251:"}, {u"aw", u"a\u028A"}, {u"ia", u"\u026A\u0259"},
            {u"ua", u"\u028A\u0259"},
            {u"b", u"b"}, {u"d", u"d"}, {u"f", u"f"}, {u"g", u"g"}, {u"k", u"k"}, {u"l", u"l"}, {u"m", u"m"},
            {u"n", u"n"}, {u"p", u"p"}, {u"r", u"r"}, {u"s", u"s"}, {u"t", u"t"}, {u"v", u"v"}, {u"w", u"w"},
            {u"z", u"z"}, {u"y", u"j"}, {u"sh", u"\u0283"}, {u"ch", u"t\u0283"}, {u"th", u"\u03B8"},
            {u"ng", u"\u014B"}, {u"hh", u"h"}, {u"dh", u"\u00F0"}, {u"zh", u"\u0292"}, {u"jh", u"d\u0292"}};
        for (const auto& P : Pairs)
            D.insert(QString::fromUtf16(P[0]), QString::fromUtf16(P[1]));
        return D;
    }();
    return Dic;
}

bool BeVowel(const QString& Code)
{
    static const QStringList Vowels{"ih", "ax", "oh", "uh", "ah", "eh", "ae", "iy", "er", "ao", "uw",
                                    "aa", "ey", "ay", "oy", "aw", "ow", "ia", "ea", "ua", "axr"};
    return Vowels.contains(Code, Qt::CaseSensitive);
}

QString SymbolOf(const QString& Code)
{
    return VowelDic().value(Code, Code);
}

double PhonemeScore(const TDiagnosisVoiceInfo& Info)
{
    if (Info.TotalNum < 1)
        return 0;
    return RoundExFloat(Info.TotalScore / Info.TotalNum);
}

QString ShortNumber(double Value)
{
    return QString::number(Value, 'g', 15);
}

QChar DiagnosisLevel(double Score)
{
    if (Score >= 85)
        return QLatin1Char('A');
    if (Score >= 75)
        return QLatin1Char('B');
    if (Score >= 65)
        return QLatin1Char('C');
    if (Score >= 55)
        return QLatin1Char('D');
    return QLatin1Char('E');
}

TLevelLook LevelLook(QChar Level)
{
    switch (Level.toLatin1()) {
    case 'A':
        return {{1, 2, 3, 4, 5}, 0, QStringLiteral("平均分85分及以上"),
                QStringLiteral("您的整体口语能力属于A级水平，发音标准清晰、语调正确自然；能正确使用口语词汇和正确句型，基本上无错误；表达流利，语句连贯，无语流中断现象；能正确使用会话技巧；建议继续保持良好的口语学习习惯，进一步提高自己的口语表达能力。")};
    case 'B':
        return {{1, 2, 3, 4}, 15, QStringLiteral("平均分75 - 84分"),
                QStringLiteral("您的整体口语能力属于B级水平，发音比较标准、语调比较正确；能较正确使用口语词汇和正确句型，错误较少；表达比较流利，语句比较连贯，语流中断现象很少；能较正确使用会话技巧；建议继续保持良好的口语学习习惯，进一步提高自己的口语表达能力。")};
    case 'C':
        return {{2, 3, 4}, 0, QStringLiteral("平均分65 - 74分"),
                QStringLiteral("您的整体口语能力属于C级水平，发音基本标准，语调基本正确；能基本正确地使用口语词汇和正确句型，无重大错误；表达基本流利，语句基本连贯，无频繁地语流中断现象；能基本正确使用会话技巧；建议增加口语学习的时间和频次，以提高自己的口语表达能力。")};
    case 'D':
        return {{1, 2}, 50, QStringLiteral("平均分55 - 64分"),
                QStringLiteral("您的整体口语能力属于D级水平，发音个别标准，语调个别正确；能使用普通的口语词汇和句型，错误较多；表达一般，语句基本连贯，语流中断现象频繁；能部分正确使用会话技巧；建议加强英语口语学习，以提高口语表达能力。")};
    default:
        return {{3}, 0, QStringLiteral("平均分54分及以下"),
                QStringLiteral("您的整体口语能力属于E级水平，发音不标准，语调不正确；不能正确地使用口语词汇和句型，错误较多；表达不流利，语句不连贯，语流中断严重；不能正确使用会话技巧；建议加强口语基础课程的学习，逐步提高英语口语水平。")};
    }
}

TDiagnosisView BuildDiagnosis(const QList<TDiagnosisVoiceInfo>& Infos)
{
    TDiagnosisView View;
    for (const TDiagnosisVoiceInfo& I : Infos) {
        TDiagnosisRow Row;
        Row.Code = I.AISpeech;
        Row.Vowel = I.IsVowel;
        const double Score = PhonemeScore(I);
        const QString Symbol = QLatin1Char('[') + SymbolOf(I.AISpeech) + QLatin1Char(']');
        Row.Name = Symbol;
        Row.ScoreText = ShortNumber(Score) + QStringLiteral(" 分");
        Row.Weak = Score < 65;
        if (Row.Weak)
            (Row.Vowel ? View.VowelWeak : View.ConsonantWeak) += Symbol + QStringLiteral("，");
        ++(Row.Vowel ? View.Vowels : View.Consonants);
        View.Rows.append(Row);
    }
    View.VowelWeak.chop(View.VowelWeak.isEmpty() ? 0 : 1);
    View.ConsonantWeak.chop(View.ConsonantWeak.isEmpty() ? 0 : 1);
    return View;
}

namespace {
QString Advice(const QString& Weak, int Rows)
{
    if (!Weak.isEmpty())
        return Weak;
    return Rows > 0 ? QStringLiteral("暂无明显问题，继续保持。") : QStringLiteral("暂无足够的发音数据。");
}
} // namespace

QString TDiagnosisView::VowelAdvice() const
{
    return Advice(VowelWeak, Vowels);
}

QString TDiagnosisView::ConsonantAdvice() const
{
    return Advice(ConsonantWeak, Consonants);
}

bool DiagnosisHasLevel(double Score, const QList<TDiagnosisVoiceInfo>& Infos)
{
    return Score > 0 || !Infos.isEmpty();
}

const QString NoPhonemeDataText =
    QStringLiteral("暂无足够的发音数据：单词和课文的朗读得到评分后，这里会列出元音和辅音的得分，并给出改善建议。");
const QString NoColumnDataText = QStringLiteral("暂无数据");
const QString NoLevelText = QStringLiteral("暂无成绩");
const QString NoLevelDescription = QStringLiteral("完成学习场或竞赛场的朗读后，这里会按你的平均成绩给出口语等级。");

// ---- honour card -----------------------------------------------------------------------

int CurrentLevel(const QList<TMyHonorInfo>& Levels, int Points)
{
    for (int i = 0; i < Levels.size(); ++i)
        if (Levels[i].Min <= Points && Points <= Levels[i].Max)
            return i;
    return -1;
}

double MarkerX(double BarWidth, int Points, int Min, int Max, double IndicatorWidth)
{
    if (Max <= Min)
        return -IndicatorWidth / 2;
    return BarWidth * (double(Points) - Min) / (double(Max) - Min) - IndicatorWidth / 2;
}

QString GetTimeString(int Seconds)
{
    const int Minutes = Seconds / 60;
    return QString::number(Minutes / 60) + QLatin1Char('h') + QString::number(Minutes % 60) + QLatin1Char('m');
}

// ---- time line -------------------------------------------------------------------------

TTimeLineInfo MonthCounts(const QList<TTimeLineInfo>& Infos, int Month)
{
    for (const TTimeLineInfo& I : Infos)
        if (I.Month == Month)
            return I;
    TTimeLineInfo None;
    None.Month = Month;
    return None;
}

QString CountText(int Count)
{
    return QString::number(Count) + QStringLiteral(" 次");
}

// ---- display pages ---------------------------------------------------------------------

TDisplayPage DisplayPage(int Total, int Page, int PerPage)
{
    TDisplayPage P;
    if (Total <= 0 || PerPage <= 0) {
        P.Label = QStringLiteral("0/0");
        return P;
    }
    const int Pages = (Total + PerPage - 1) / PerPage;
    Page = qBound(1, Page, Pages);
    P.First = (Page - 1) * PerPage;
    const int Left = Total - P.First;
    P.Count = qMin(Left, PerPage);
    P.ShowNext = Left > PerPage;
    P.ShowPre = Page >= 2;
    P.Label = QString::number(Page) + QLatin1Char('/') + QString::number(Pages);
    return P;
}

} // namespace CenterRules
