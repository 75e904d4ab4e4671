#pragma once
// The homework comment window without widgets: the comment record and its two lists (the
// class's, the students'), reply 2280 read into them, reply 280 merged from what was
// asked, the items the list shows and where, the member search, the recording's states,
// the level meter's bands, the recording length, the save requests and the upload key.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ReviewCode {
inline constexpr int SaveReview = 279;
inline constexpr int QueryReviews = 2279;
inline constexpr int SaveReviewReply = 280;
inline constexpr int ReviewsReply = 2280;
// The upload address of a voice comment and its reply.
inline constexpr int QueryUploadToken = 11;
inline constexpr int UploadTokenReply = 12;
} // namespace ReviewCode

// What the coming upload address (reply 12) is for.
enum TUploadType { PersonalMaterial = 0, PersonalNote = 1, ClassNote = 2 };
// What the coming download address (reply 14) is for.
enum TDownloadType { NotReview = 0, Personal = 1, AllClass = 2 };

// The addressee kinds of a comment ("toObject").
inline constexpr int ReviewToStudent = 1;
inline constexpr int ReviewToClass = 2;

// What a revocation keeps: the part not revoked carries this text in RecentCommentInfo.
inline const QString ReviewNoDelete = QStringLiteral("no delete");

// One comment.
struct TClassReviewInfo
{
    QString ReviewText;       // real line breaks; empty when none
    QString ReviewVoice;      // the voice's object key; empty when none
    QDateTime ReviewCreated;  // invalid (time 0) when the server sent none
    int ReviewVoiceLength = -1;
    qint64 ReviewID = -1;     // -1: a comment not yet confirmed
    qint64 ObjectID = 0;      // the class or the student
};

// "created" as "yyyy-MM-dd HH:mm:ss"; invalid when empty or unreadable.
QDateTime ReadReviewCreated(const QString& Text);
// Earliest first; a comment without a time comes first; equal times keep their order.
void SortReviews(QList<TClassReviewInfo>& List);

// Reply 2280: "toObject" 2 into Class, everything else into Students, both sorted.
void ReadReviews(const QJsonObject& Reply, QList<TClassReviewInfo>& Class, QList<TClassReviewInfo>& Students);

// What a member row marks: a voice comment, a text comment to that student.
struct TReviewMarks
{
    bool Voice = false;
    bool Text = false;
};
QHash<qint64, TReviewMarks> StudentReviewMarks(const QList<TClassReviewInfo>& Students);

// The memo as sent: line breaks as the four characters \r\n, trimmed, double quotes as
// apostrophes.
QString ReviewDescription(const QString& Memo);
// The text shown: the four characters \r\n as line breaks.
QString ReviewShownText(const QString& Description);

// ---- requests ----
QString QueryReviewsRequest(qint64 Uid, qint64 AssignmentId, qint64 ClassId);
struct TReviewTarget
{
    int ToObject = ReviewToClass;
    qint64 ObjectId = 0;
};
// A new text comment (Description already as sent).
QString NewTextReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, const QString& Description);
QString NewVoiceReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, const QString& VoiceKey,
                              int VoiceLength);
QString RevokeTextReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, qint64 CommentId);
QString RevokeVoiceReviewRequest(qint64 Uid, qint64 AssignmentId, const TReviewTarget& Target, qint64 CommentId);
// The upload key of a voice comment: "review/<uid>/<MD5, upper case>review.mp3".
QString ReviewUploadKey(qint64 Uid, const QString& Md5);
// The local cache of a downloaded voice comment: "review<id>.mp3", the id read as a
// number, so no name from a reply reaches the path.
QString ReviewCacheName(qint64 CommentId);

// ---- reply 280 ----
struct TReviewUpdate
{
    bool Revoked = false;   // a revocation (else a new comment)
    bool HadText = false;   // a new comment with text: the memo is cleared
    bool VoiceGone = false; // a revoked voice: its cache goes
    qint64 CommentId = -1;
};
// Merges what Recent asked (ReviewID -1: new; else that comment's parts revoked, the
// kept one marked ReviewNoDelete) into List. A new comment gets ReplyId and Now and is
// appended; a revocation empties the revoked part and removes the comment once nothing is
// left, and a comment no longer in the list changes nothing.
TReviewUpdate UpdateReview(QList<TClassReviewInfo>& List, TClassReviewInfo& Recent, qint64 ReplyId,
                           const QDateTime& Now);

// ---- the comment list ----
enum TReviewItemKind { rikDay, rikText, rikVoice };
struct TReviewItem
{
    TReviewItemKind Kind = rikDay;
    QString Name; // "reviewtime" + n, "reviewtext" + n, "reviewvoice" + n
    int X = 0, Y = 0;
    QString Text; // the day, or the comment's text
    qint64 CommentID = -1;
    QString Voice;
    int VoiceLength = -1;
    int WidthGrowth = 0; // the class list widens a voice bubble 5 px a second
};
// The height of an item as drawn (a text item grows with its text).
using TReviewItemHeight = std::function<int(const TReviewItem&)>;
// The items of List in order: a day label whenever the day changes, a text and a voice
// item per comment as present, a closing label with no date. Empty comments are skipped.
QList<TReviewItem> BuildReviewItems(const QList<TClassReviewInfo>& List, bool ClassList,
                                    const TReviewItemHeight& HeightOf);
// "2024年3月5日".
QString ReviewDayText(const QDate& Day);
// "12\"", or empty for a negative length.
QString ReviewLengthText(int Seconds);

// ---- the member search ----
// The indexes of the names containing Text, ignoring case; every index for a blank Text.
QList<int> SearchReviewMembers(const QStringList& Names, const QString& Text);

// ---- recording ----
// The meter's step for a level 0..100: 0 none, 1 a quarter, 2 half, 3 three quarters, 4 full.
int ReviewVolumeStep(int Level);
// Seconds rounded to the nearest whole second, a half to the even neighbour.
int ReviewVoiceSeconds(double Seconds);

// The recording area: idle until the microphone; each second's tick moves the progress,
// and the 60th discards the recording.
class TReviewRecording
{
public:
    enum TState { rsIdle, rsRecording, rsCancelled, rsConfirmed };
    static constexpr int MaxTicks = 60;
    TState State() const { return FState; }
    int Progress() const { return FProgress; }
    bool Recording() const { return FState == rsRecording; }
    void Start();
    // True when this tick discards the recording (the progress passed 59).
    bool Tick();
    // "取消", the limit, or the window closing: false when nothing was recording.
    bool Cancel();
    // "发送": false when nothing was recording.
    bool Confirm();

private:
    TState FState = rsIdle;
    int FProgress = 0;
};
