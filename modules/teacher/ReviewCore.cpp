/*
 * Turns server replies into sorted comment lists, builds the request texts that query, add or
 * revoke comments, and lays a list out as positioned items. The free functions keep no state:
 * ReadReviews fills the lists, UpdateReview applies a confirmed save to one of them, and
 * BuildReviewItems turns such a list into what is drawn. Line breaks travel escaped;
 * ReviewDescription makes that form and ReviewShownText undoes it on reading. TReviewRecording is
 * a separate small state machine in which only a running recording can be cancelled or confirmed.
 */
#include "ReviewCore.h"

#include "JsonValues.h"
#include "ServerRequest.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace
{
const QString EscapedBreak = QStringLiteral("\\r\\n");

QString K(const char* Name)
{
    return QString::fromLatin1(Name);
}

// Common start of the four save requests. A new comment passes CommentId 0, a revocation the id of
// an existing comment. A revocation then adds only the fields of the part it empties, so revoking
// a text names no voice field and the reverse.
TJsonText SaveBase(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, qint64 CommentId)
{
    TJsonText T = ServerRequest(ReviewCode::SaveReview, Uid);
    T.AddInt(K("toObject"), Target.ToObject)
        .AddInt(K("objectId"), Target.ObjectId)
        .AddInt(K("assignCommId"), CommentId)
        .AddInt(K("teacherId"), Uid)
        .AddInt(K("assignmentId"), AssignmentId);
    return T;
}

// The voice bubble widens by this much per second in the class list.
constexpr int VoiceWidthPerSecond = 5;
constexpr int DayGap = 5, ItemGap = 10, ItemX = 10;
} // namespace

QDateTime ReadReviewCreated(const QString& Text)
{
    return QDateTime::fromString(Text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void SortReviews(QList<TClassReviewInfo>& List)
{
    // An invalid time stands for 0, before every real one.
    std::stable_sort(List.begin(), List.end(), [](const TClassReviewInfo& A, const TClassReviewInfo& B) {
        // Two invalid times compare false both ways and an invalid one is less than any valid one,
        // which gives the strict weak ordering std::stable_sort requires.
        if (!A.ReviewCreated.isValid() || !B.ReviewCreated.isValid())
            return !A.ReviewCreated.isValid() && B.ReviewCreated.isValid();
        return A.ReviewCreated < B.ReviewCreated;
    });
}

void ReadReviews(const QJsonObject& Reply, QList<TClassReviewInfo>& Class, QList<TClassReviewInfo>& Students)
{
    Class.clear();
    Students.clear();
    for (const QJsonValue& V : Reply.value(QLatin1String("items")).toArray())
    {
        const QJsonObject O = V.toObject();
        TClassReviewInfo R;
        R.ReviewText = ReviewShownText(JsonString(O, K("description")));
        R.ReviewVoice = JsonString(O, K("voice"));
        R.ReviewVoiceLength = JsonInt(O, K("voiceLen"), -1);
        R.ReviewID = JsonInt64(O, K("assignCommId"), -1);
        R.ReviewCreated = ReadReviewCreated(JsonString(O, K("created")));
        R.ObjectID = JsonInt64(O, K("objectId"));
        (JsonInt(O, K("toObject")) == ReviewToClass ? Class : Students).append(R);
    }
    SortReviews(Class);
    SortReviews(Students);
}

QHash<qint64, TReviewMarks> StudentReviewMarks(const QList<TClassReviewInfo>& Students)
{
    QHash<qint64, TReviewMarks> Marks;
    for (const TClassReviewInfo& R : Students)
    {
        // The first comment to a student inserts an entry with both marks false; later ones can
        // only set marks, not clear them. A student without comments has no entry.
        TReviewMarks& M = Marks[R.ObjectID];
        M.Voice = M.Voice || !R.ReviewVoice.isEmpty();
        M.Text = M.Text || !R.ReviewText.trimmed().isEmpty();
    }
    return Marks;
}

QString ReviewDescription(const QString& Memo)
{
    // Trimmed before the escape, or a line break typed last would travel as text.
    QString Text = Memo.trimmed();
    // The pair has to go first: replacing \r and \n singly would turn one Windows line break into
    // two escapes. The escape itself holds no real control characters, so the next two passes
    // leave it alone.
    Text.replace(QStringLiteral("\r\n"), EscapedBreak);
    Text.replace(QLatin1Char('\r'), EscapedBreak);
    Text.replace(QLatin1Char('\n'), EscapedBreak);
    Text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return Text;
}

// Only the line breaks are restored; apostrophes that ReviewDescription made from double quotes
// stay apostrophes.
QString ReviewShownText(const QString& Description)
{
    QString Text = Description;
    return Text.replace(EscapedBreak, QStringLiteral("\n"));
}

QString QueryReviewsRequest(qint64 Uid, qint64 AssignmentId, qint64 ClassId)
{
    return ServerRequest(ReviewCode::QueryReviews, Uid)
        .AddString(K("queryType"), QStringLiteral("list"))
        .AddInt(K("assignmentId"), AssignmentId)
        .AddInt(K("classesId"), ClassId)
        .Text();
}

// A new comment names both parts: the one it lacks goes out empty, here with a voice length of -1.
QString NewTextReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, const QString& Description)
{
    return SaveBase(Uid, AssignmentId, Target, 0)
        .AddString(K("description"), Description)
        .AddString(K("voice"), QString())
        .AddInt(K("voiceLen"), -1)
        .Text();
}

QString NewVoiceReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, const QString& VoiceKey,
                              int VoiceLength)
{
    return SaveBase(Uid, AssignmentId, Target, 0)
        .AddString(K("description"), QString())
        .AddString(K("voice"), VoiceKey)
        .AddInt(K("voiceLen"), VoiceLength)
        .Text();
}

QString RevokeTextReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, qint64 CommentId)
{
    return SaveBase(Uid, AssignmentId, Target, CommentId).AddString(K("description"), QString()).Text();
}

QString RevokeVoiceReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, qint64 CommentId)
{
    return SaveBase(Uid, AssignmentId, Target, CommentId)
        .AddString(K("voice"), QString())
        .AddInt(K("voiceLen"), -1)
        .Text();
}

// Uid 7 and a digest beginning ab12 give a key beginning review/7/AB12.
QString ReviewUploadKey(qint64 Uid, const QString& Md5)
{
    return QStringLiteral("review/%1/%2review.mp3").arg(Uid).arg(Md5.toUpper());
}

QString ReviewCacheName(qint64 CommentId)
{
    return QStringLiteral("review%1.mp3").arg(CommentId);
}

// Recent is changed as well as read: a new comment gets its id and time here, so passing the same
// record again would be taken as a revocation. ReplyId and Now are used only for a new comment.
TReviewUpdate UpdateReview(QList<TClassReviewInfo>& List, TClassReviewInfo& Recent, qint64 ReplyId,
                           const QDateTime& Now)
{
    TReviewUpdate U;
    if (Recent.ReviewID == -1)
    {
        Recent.ReviewID = ReplyId;
        Recent.ReviewCreated = Now;
        U.HadText = !Recent.ReviewText.isEmpty();
        U.CommentId = ReplyId;
        List.append(Recent);
        return U;
    }
    U.Revoked = true;
    U.CommentId = Recent.ReviewID;
    const auto It = std::find_if(List.begin(), List.end(),
                                 [&](const TClassReviewInfo& R) { return R.ReviewID == Recent.ReviewID; });
    // The result still says Revoked and carries the id, but VoiceGone stays false.
    if (It == List.end())
        return U;
    // The part not marked as kept is the one revoked.
    if (Recent.ReviewText != ReviewNoDelete)
        It->ReviewText.clear();
    if (Recent.ReviewVoice != ReviewNoDelete)
    {
        // Has to be read before the clear, after which there would be no voice left to detect.
        U.VoiceGone = !It->ReviewVoice.isEmpty();
        It->ReviewVoice.clear();
        It->ReviewVoiceLength = -1;
    }
    // Text of blanks alone counts as none, the same test BuildReviewItems uses to skip a comment.
    if (It->ReviewText.trimmed().isEmpty() && It->ReviewVoice.isEmpty())
        List.erase(It);
    return U;
}

QString ReviewDayText(const QDate& Day)
{
    return QStringLiteral("%1年%2月%3日").arg(Day.year()).arg(Day.month()).arg(Day.day());
}

QString ReviewLengthText(int Seconds)
{
    return Seconds < 0 ? QString() : QString::number(Seconds) + QLatin1Char('"');
}

QList<TReviewItem> BuildReviewItems(const QList<TClassReviewInfo>& List, bool ClassList,
                                    const TReviewItemHeight& HeightOf)
{
    QList<TReviewItem> Items;
    int Y = 0, Days = 0, Texts = 0, Voices = 0;
    QDate Current;
    bool HaveDay = false;
    // Y is the running top edge: an item takes it, then its height and gap move it on. A day label
    // 20 high followed by a text 30 high puts the items at 0 and 25 and the next one at 65. The
    // height is measured before the item is moved into the list.
    const auto Add = [&](TReviewItem Item, int Gap) {
        Item.Y = Y;
        Y += HeightOf(Item) + Gap;
        Items.append(std::move(Item));
    };
    for (const TClassReviewInfo& R : List)
    {
        const bool HasText = !R.ReviewText.trimmed().isEmpty();
        // Skipped ahead of the day check, so a day holding only empty comments gets no label.
        if (!HasText && R.ReviewVoice.isEmpty())
            continue;
        const QDate Day = R.ReviewCreated.isValid() ? R.ReviewCreated.date() : QDate();
        // Comments without a time share an invalid date and so one label with empty text. HaveDay
        // is needed because Current starts out invalid too and would equal that date, losing the
        // label.
        if (!HaveDay || Day != Current)
        {
            HaveDay = true;
            Current = Day;
            TReviewItem D;
            D.Kind = rikDay;
            D.Name = QStringLiteral("reviewtime%1").arg(Days++);
            D.Text = Day.isValid() ? ReviewDayText(Day) : QString();
            Add(D, DayGap);
        }
        if (HasText)
        {
            TReviewItem T;
            T.Kind = rikText;
            T.Name = QStringLiteral("reviewtext%1").arg(Texts++);
            T.X = ItemX;
            T.Text = R.ReviewText;
            T.CommentID = R.ReviewID;
            Add(T, ItemGap);
        }
        if (!R.ReviewVoice.isEmpty())
        {
            TReviewItem V;
            V.Kind = rikVoice;
            V.Name = QStringLiteral("reviewvoice%1").arg(Voices++);
            V.X = ItemX;
            V.CommentID = R.ReviewID;
            V.Voice = R.ReviewVoice;
            V.VoiceLength = R.ReviewVoiceLength;
            // A 12-second voice in the class list grows by 5 * 12 = 60. The lower bound keeps an
            // unknown length of -1 from making the bubble narrower.
            V.WidthGrowth = ClassList ? VoiceWidthPerSecond * std::max(0, R.ReviewVoiceLength) : 0;
            Add(V, ItemGap);
        }
    }
    // Added even for an empty list, which yields this single item, named reviewtime0. Its number
    // follows the last day label's.
    TReviewItem Closing;
    Closing.Kind = rikDay;
    Closing.Name = QStringLiteral("reviewtime%1").arg(Days);
    Add(Closing, DayGap);
    return Items;
}

// The results are positions in Names as passed, in ascending order, so they hold only while the
// caller keeps that order. A match may lie anywhere in the name.
QList<int> SearchReviewMembers(const QStringList& Names, const QString& Text)
{
    const QString Wanted = Text.trimmed();
    QList<int> Found;
    for (int i = 0; i < Names.size(); ++i)
        if (Wanted.isEmpty() || Names[i].contains(Wanted, Qt::CaseInsensitive))
            Found.append(i);
    return Found;
}

// Each band includes its upper limit: 4 gives 0, 5 and 25 give 1, 26 gives 2, and 76 gives 4.
// Levels outside 0 to 100 fall into the end bands.
int ReviewVolumeStep(int Level)
{
    if (Level <= 4)
        return 0;
    if (Level <= 25)
        return 1;
    if (Level <= 50)
        return 2;
    if (Level <= 75)
        return 3;
    return 4;
}

// 2.5 gives 2 and 3.5 gives 4. Zero, negative and NaN lengths all fail the comparison and give 0.
int ReviewVoiceSeconds(double Seconds)
{
    // The default rounding mode sends a half to the even neighbour.
    return Seconds > 0 ? int(std::nearbyint(Seconds)) : 0;
}

// Works from any state, so a new recording can follow a cancelled or confirmed one without a
// separate reset.
void TReviewRecording::Start()
{
    FState = rsRecording;
    FProgress = 0;
}

bool TReviewRecording::Tick()
{
    if (FState != rsRecording)
        return false;
    ++FProgress;
    // Ticks 1 to 59 return here. The 60th makes the progress 60, which is above 59, so Cancel sets
    // it back to 0; later ticks then stop at the state check above.
    if (FProgress <= MaxTicks - 1)
        return false;
    Cancel();
    return true;
}

// Only a running recording changes state: after Confirm this returns false and rsConfirmed stays.
// The progress is cleared either way.
bool TReviewRecording::Cancel()
{
    const bool Was = FState == rsRecording;
    FState = Was ? rsCancelled : FState;
    FProgress = 0;
    return Was;
}

// A second call returns false because the state has already left rsRecording, so a caller that
// tests the result acts on a recording once.
bool TReviewRecording::Confirm()
{
    const bool Was = FState == rsRecording;
    FState = Was ? rsConfirmed : FState;
    FProgress = 0;
    return Was;
}
