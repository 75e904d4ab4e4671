// The homework comment window, headless: the reply's comments in their lists and order,
// the member marks, the texts as sent and shown, the save requests and the upload key, the
// merge of the save reply, the list's items and places, the member search, the recording
// states, the meter's bands and the length rounding.

#include "ReviewCore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{
// Feeds hand-built replies and comment lists to the functions behind ReviewCore.h and compares the
// results with literal values, with no window, server or sound device involved. Item makes a
// comment as a reply carries it and Comment makes the same thing already read; Ids reduces a list
// to its ids, so one comparison checks both membership and order. Parse turns a request's text
// back into an object, so the order of its keys does not matter. The tests share no state, but the
// merge and recording tests are sequences in which each step starts from what the one before it
// left.
QJsonObject Parse(const QString& Text)
{
    // Text that is not a JSON object comes back as an empty object, on which a check for an absent
    // key would pass; the value checks beside those are what expose it.
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// ToObject is 2 for a class comment and 1 for a student's, and Object is then the class or student
// id. The defaults describe a comment without voice: an empty key and length -1.
QJsonObject Item(int ToObject, qint64 Object, qint64 Id, const QString& Created, const QString& Text,
                 const QString& Voice = {}, int Len = -1)
{
    return QJsonObject{{"toObject", ToObject}, {"objectId", Object}, {"assignCommId", Id}, {"created", Created},
                       {"description", Text},  {"voice", Voice},     {"voiceLen", Len}};
}

TClassReviewInfo Comment(qint64 Id, const QString& Created, const QString& Text, const QString& Voice = {}, int Len = -1)
{
    TClassReviewInfo R;
    R.ReviewID = Id;
    R.ReviewCreated = ReadReviewCreated(Created);
    R.ReviewText = Text;
    R.ReviewVoice = Voice;
    R.ReviewVoiceLength = Len;
    return R;
}

QList<qint64> Ids(const QList<TClassReviewInfo>& List)
{
    QList<qint64> Out;
    for (const TClassReviewInfo& R : List)
        Out << R.ReviewID;
    return Out;
}

TEST(ReviewCore, ReplySplitsIntoClassAndStudentsEarliestFirst)
{
    // The entries are shuffled on purpose. Comments 3 and 4 have the same time, so their order in
    // the result shows whether the sort keeps the order of arrival.
    const QJsonObject Reply{{"items", QJsonArray{
        Item(2, 2001, 3, "2024-05-03 09:00:00", "third"),
        Item(1, 30001, 10, "2024-05-02 10:00:00", "", "review/20001/Areview.mp3", 4),
        Item(2, 2001, 1, "2024-05-01 08:00:00", "first\\r\\nline two"),
        Item(2, 2001, 2, "", "no time"),
        Item(1, 30002, 11, "2024-05-01 10:00:00", "student two"),
        Item(2, 2001, 4, "2024-05-03 09:00:00", "same time, after"),
    }}};
    QList<TClassReviewInfo> Class, Students;
    // A leftover entry, to show that reading a reply replaces the list instead of adding to it.
    Class << Comment(99, "2024-01-01 00:00:00", "old");
    ReadReviews(Reply, Class, Students);
    EXPECT_EQ(Ids(Class), (QList<qint64>{2, 1, 3, 4})) << "the old list is replaced; no time comes first";
    EXPECT_EQ(Ids(Students), (QList<qint64>{11, 10}));
    // The reply holds the break as four characters, backslash r backslash n, and reading makes one
    // newline of them.
    EXPECT_EQ(Class[1].ReviewText, "first\nline two");
    EXPECT_FALSE(Class[0].ReviewCreated.isValid());
    EXPECT_EQ(Students[1].ReviewVoiceLength, 4);

    // The marks are keyed by student id. 30001 has a voice with an empty text, so only Voice is
    // set.
    const auto Marks = StudentReviewMarks(Students);
    EXPECT_TRUE(Marks.value(30001).Voice);
    EXPECT_FALSE(Marks.value(30001).Text);
    EXPECT_TRUE(Marks.value(30002).Text);
    EXPECT_FALSE(Marks.value(30002).Voice);
    EXPECT_FALSE(Marks.contains(30003));
}

TEST(ReviewCore, TextsAsSentAndShown)
{
    // The ends are trimmed first, so the last line break leaves no escape behind; the inner one
    // becomes four characters and the double quotes become single.
    EXPECT_EQ(ReviewDescription("  He said \"good\"\r\nwell done\n  "), "He said 'good'\\r\\nwell done");
    EXPECT_EQ(ReviewDescription("   \n  "), "");
    EXPECT_EQ(ReviewShownText("a\\r\\nb"), "a\nb");
    EXPECT_EQ(ReviewLengthText(12), "12\"");
    EXPECT_EQ(ReviewLengthText(-1), "");
    EXPECT_EQ(ReviewDayText(QDate(2024, 3, 5)), "2024年3月5日");
    // The id is 2^32 + 1: cut to 32 bits it would give review1.mp3, the name belonging to comment
    // 1.
    EXPECT_EQ(ReviewCacheName(Q_INT64_C(4294967297)), "review4294967297.mp3");
    EXPECT_EQ(ReviewUploadKey(20001, "0a1b"), "review/20001/0A1Breview.mp3");
}

TEST(ReviewCore, SaveRequests)
{
    const TReviewTarget Student{ReviewToStudent, 30001};
    const TReviewTarget Class{ReviewToClass, 2001};
    QJsonObject R = Parse(QueryReviewsRequest(20001, 701, 2001));
    EXPECT_EQ(R.value("apiCode").toInt(), 2279);
    EXPECT_EQ(R.value("queryType").toString(), "list");
    EXPECT_EQ(R.value("assignmentId").toInteger(), 701);
    EXPECT_EQ(R.value("classesId").toInteger(), 2001);

    R = Parse(NewTextReviewRequest(20001, 701, Class, "a\\r\\nb"));
    EXPECT_EQ(R.value("apiCode").toInt(), 279);
    EXPECT_EQ(R.value("toObject").toInt(), 2);
    EXPECT_EQ(R.value("objectId").toInteger(), 2001);
    // Id 0 asks for a new comment; the revocations below carry the id of an existing one.
    EXPECT_EQ(R.value("assignCommId").toInteger(), 0);
    EXPECT_EQ(R.value("teacherId").toInteger(), 20001);
    EXPECT_EQ(R.value("description").toString(), "a\\r\\nb") << "the escape travels as four characters";
    EXPECT_EQ(R.value("voice").toString(), "");
    EXPECT_EQ(R.value("voiceLen").toInt(), -1);

    // A 12-second personal comment.
    R = Parse(NewVoiceReviewRequest(20001, 701, Student, "review/20001/Kreview.mp3", 12));
    EXPECT_EQ(R.value("toObject").toInt(), 1);
    EXPECT_EQ(R.value("objectId").toInteger(), 30001);
    EXPECT_EQ(R.value("description").toString(), "");
    EXPECT_EQ(R.value("voice").toString(), "review/20001/Kreview.mp3");
    EXPECT_EQ(R.value("voiceLen").toInt(), 12);

    R = Parse(RevokeTextReviewRequest(20001, 701, Class, 45001));
    EXPECT_EQ(R.value("assignCommId").toInteger(), 45001);
    // Tested with contains because a missing key also reads as an empty string, and here an empty
    // part means revoke it.
    EXPECT_TRUE(R.contains("description"));
    EXPECT_FALSE(R.contains("voice")) << "an absent part is kept";
    R = Parse(RevokeVoiceReviewRequest(20001, 701, Class, 45001));
    EXPECT_FALSE(R.contains("description"));
    EXPECT_EQ(R.value("voice").toString(), "");
    // This proves the key was sent, since a missing one would read as 0.
    EXPECT_EQ(R.value("voiceLen").toInt(), -1);
}

TEST(ReviewCore, SaveReplyMergesWhatWasAsked)
{
    // The time is passed in, so the appended comment's time can be compared exactly.
    const QDateTime Now = ReadReviewCreated("2024-05-04 12:00:00");
    QList<TClassReviewInfo> List{Comment(1, "2024-05-01 08:00:00", "text", "review/20001/Vreview.mp3", 3),
                                 Comment(2, "2024-05-02 08:00:00", "other")};

    // A new comment is appended with the reply's id and the time now.
    TClassReviewInfo Recent = Comment(-1, "", "new text");
    // Id -1 marks the comment as not yet saved; 77 is the id the reply gave it.
    TReviewUpdate U = UpdateReview(List, Recent, 77, Now);
    EXPECT_FALSE(U.Revoked);
    EXPECT_TRUE(U.HadText);
    ASSERT_EQ(Ids(List), (QList<qint64>{1, 2, 77}));
    EXPECT_EQ(List.last().ReviewCreated, Now);

    // Revoking the text of a comment with a voice keeps the voice shown.
    Recent = Comment(1, "", "", ReviewNoDelete);
    // ReviewNoDelete marks the part to leave alone, while the empty part is the one being revoked.
    U = UpdateReview(List, Recent, 1, Now);
    EXPECT_TRUE(U.Revoked);
    EXPECT_FALSE(U.VoiceGone);
    ASSERT_EQ(Ids(List), (QList<qint64>{1, 2, 77}));
    EXPECT_EQ(List[0].ReviewText, "");
    EXPECT_EQ(List[0].ReviewVoice, "review/20001/Vreview.mp3");

    // Revoking the voice then removes the comment, and its cache goes.
    Recent = Comment(1, "", ReviewNoDelete, "");
    // The text went in the step before, so without its voice comment 1 has nothing left to show.
    U = UpdateReview(List, Recent, 1, Now);
    EXPECT_TRUE(U.VoiceGone);
    EXPECT_EQ(Ids(List), (QList<qint64>{2, 77}));

    // A comment no longer listed changes nothing.
    Recent = Comment(5, "", "", ReviewNoDelete);
    U = UpdateReview(List, Recent, 5, Now);
    // Revoked tells what was asked, not whether the list changed.
    EXPECT_TRUE(U.Revoked);
    EXPECT_EQ(Ids(List), (QList<qint64>{2, 77}));
}

TEST(ReviewCore, ListItemsAndPlaces)
{
    // Three days, a comment with both parts, an empty one skipped.
    const QList<TClassReviewInfo> List{Comment(1, "2024-05-01 08:00:00", "a"),
                                       Comment(2, "2024-05-01 09:00:00", "b", "review/k2", 12),
                                       Comment(3, "2024-05-02 09:00:00", "  ", ""),
                                       Comment(4, "2024-05-03 09:00:00", "", "review/k4", 4),
                                       Comment(5, "2024-05-04 09:00:00", "c")};
    // Fixed heights make the places below predictable: a day label is followed by a gap of 5 and a
    // bubble by 10. The first text is at 0 + 20 + 5 = 25, the next at 25 + 40 + 10 = 75.
    const auto Height = [](const TReviewItem& I) { return I.Kind == rikDay ? 20 : I.Kind == rikText ? 40 : 30; };
    const QList<TReviewItem> Items = BuildReviewItems(List, true, Height);
    struct TRow
    {
        TReviewItemKind Kind;
        // Each kind has its own counter, and the skipped comment 3 uses no number and gets no
        // label for 2 May.
        const char* Name;
        int X, Y;
        const char* Text;
        // Five pixels a second: 12 seconds give 60, 4 give 20.
        int Growth;
    } Want[] = {
        {rikDay, "reviewtime0", 0, 0, "2024年5月1日", 0},
        {rikText, "reviewtext0", 10, 25, "a", 0},
        {rikText, "reviewtext1", 10, 75, "b", 0},
        {rikVoice, "reviewvoice0", 10, 125, "", 60},
        {rikDay, "reviewtime1", 0, 165, "2024年5月3日", 0},
        {rikVoice, "reviewvoice1", 10, 190, "", 20},
        {rikDay, "reviewtime2", 0, 230, "2024年5月4日", 0},
        {rikText, "reviewtext2", 10, 255, "c", 0},
        {rikDay, "reviewtime3", 0, 305, "", 0},
    };
    // Must stop the test here, as the loop indexes Items by the rows of Want.
    ASSERT_EQ(Items.size(), std::size(Want));
    for (size_t i = 0; i < std::size(Want); ++i)
    {
        SCOPED_TRACE(Want[i].Name);
        EXPECT_EQ(Items[i].Kind, Want[i].Kind);
        EXPECT_EQ(Items[i].Name, Want[i].Name);
        EXPECT_EQ(Items[i].X, Want[i].X);
        EXPECT_EQ(Items[i].Y, Want[i].Y);
        EXPECT_EQ(Items[i].Text, QString::fromUtf8(Want[i].Text));
        EXPECT_EQ(Items[i].WidthGrowth, Want[i].Growth);
    }
    EXPECT_EQ(Items[3].CommentID, 2);
    EXPECT_EQ(Items[3].VoiceLength, 12);
    // The student list keeps the bubble's width.
    EXPECT_EQ(BuildReviewItems(List, false, Height)[3].WidthGrowth, 0);
    // Nothing to show: the closing label alone.
    EXPECT_EQ(BuildReviewItems({}, true, Height).size(), 1);
}

TEST(ReviewCore, MemberSearch)
{
    const QStringList Names{"张三", "Li Lei", "李四", "lily"};
    // The results are positions in Names, not names; a blank search finds everyone.
    EXPECT_EQ(SearchReviewMembers(Names, "  "), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(SearchReviewMembers(Names, "LI"), (QList<int>{1, 3}));
    EXPECT_EQ(SearchReviewMembers(Names, "李"), (QList<int>{2}));
    EXPECT_TRUE(SearchReviewMembers(Names, "王").isEmpty());
}

TEST(ReviewCore, RecordingStatesMeterAndLength)
{
    TReviewRecording R;
    EXPECT_FALSE(R.Tick()) << "no tick while idle";
    R.Start();
    // Tick returns true just on the tick that throws the recording away, so 59 of them must return
    // false.
    for (int i = 1; i <= 59; ++i)
        ASSERT_FALSE(R.Tick()) << i;
    EXPECT_EQ(R.Progress(), 59) << "a 59-second recording can still be sent";
    EXPECT_TRUE(R.Tick()) << "the 60th tick discards it";
    EXPECT_EQ(R.State(), TReviewRecording::rsCancelled);
    EXPECT_EQ(R.Progress(), 0);
    EXPECT_FALSE(R.Cancel()) << "nothing left to cancel";

    R.Start();
    R.Tick();
    EXPECT_TRUE(R.Confirm());
    EXPECT_EQ(R.State(), TReviewRecording::rsConfirmed);
    // A second Confirm is refused, so a caller acting on true acts once per recording.
    EXPECT_FALSE(R.Confirm());

    // Both edges of each band, since a wrong comparison would show there first.
    const std::pair<int, int> Bands[] = {{0, 0}, {4, 0}, {5, 1}, {25, 1}, {26, 2}, {50, 2},
                                         {51, 3}, {75, 3}, {76, 4}, {100, 4}};
    for (const auto& [Level, Step] : Bands)
        EXPECT_EQ(ReviewVolumeStep(Level), Step) << Level;
    // Halves go to the even number, so 3.5 and 4.5 both give 4 and 2.5 gives 2; a negative length
    // gives 0.
    const std::pair<double, int> Lengths[] = {{3.4, 3}, {3.5, 4}, {4.5, 4}, {2.5, 2}, {12.49, 12}, {0.2, 0}, {-1, 0}};
    for (const auto& [Seconds, Whole] : Lengths)
        EXPECT_EQ(ReviewVoiceSeconds(Seconds), Whole) << Seconds;
}
} // namespace
