// The decoders of the exam replies: the spoken paper (2080) with its numbering, groups,
// repeats, escaped breaks, old layout and failures; the listening paper (2148); the
// exam lists (1186); and a random-mutation run of the paper decoder.

#include "ExamTestKit.h"

#include "ExamJsonText.h"
#include "ExamPaperDecoder.h"

#include <QRandomGenerator>

namespace {

using TDecoderTest = TExamCoreTest;

// A reply holding one paper whose "content" is the given JSON array text.
QString PaperWith(const QString& Content, const QString& Header = QString())
{
    // Both pieces go in as raw JSON text: Content may be an array or a quoted string holding one,
    // and a Header has to end with its own comma. The two-argument arg() fills %1 and %2 in one
    // pass, so a "%1" inside the header or content is left as it is.
    return QStringLiteral(R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":7,"paperFile":"examPaper/x.7z",%1"content":%2}]})")
        .arg(Header, Content);
}

// For replies that must decode. It uses EXPECT, not ASSERT, because an ASSERT can only return from
// a void function. The paper is moved out of the result, so the caller owns it; a test that needs
// Error or isOldExamPaper calls DecodeSpokenExamPaper itself.
std::unique_ptr<TeduExamPaper> Decode(const QString& Reply)
{
    TSpokenPaperResult r = DecodeSpokenExamPaper(Reply);
    EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_NE(r.Paper, nullptr);
    return std::move(r.Paper);
}

// Every part of the paper with its running number, in container order.
QList<int> RunSequences(const TeduExamPaper& Paper)
{
    // Inside one container the order is that of the loops below, list by list, and not the place a
    // part had in its group. The tests compare the result with 0, 1, 2..., so a new list of parts
    // in the container class needs its loop here too, or its numbers would show up as gaps.
    QList<int> runs;
    for (const TeduExamPart1s* c : Paper.GetExamPart1s()) {
        for (const auto* p : c->GeteduExamPart1()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamPart2()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamPart3()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamPart4()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamPart5()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamListen()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduConnectionLine()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamSort()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamFillBlank()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduReadUnderstand()) runs << p->GetRunSequence();
        for (const auto* p : c->GeteduExamPart6()) runs << p->GetRunSequence();
    }
    return runs;
}

} // namespace

// Walks one large paper container by container and checks for each kind of part the values that
// are moved, inherited or converted on the way, not just copied from a key of the same name.
TEST_F(TDecoderTest, TheRichPaperReachesEveryListOfTheTree)
{
    const auto paper = Decode(RichPaperReply());
    // The ids need 64 bits: 4294967311 is 2^32 + 15 and would read 15 if it passed through a
    // 32-bit integer, and the area id, exactly 2^32, would read 0.
    EXPECT_EQ(paper->GetexamPaperId(), Q_INT64_C(4294967311));
    EXPECT_EQ(paper->GetareaId(), Q_INT64_C(4294967296));
    EXPECT_EQ(paper->GetteacherId(), Q_INT64_C(9000000001));
    EXPECT_EQ(paper->Gettitle(), QStringLiteral("八年级口语模拟一"));
    EXPECT_EQ(paper->GettotalScore(), 100);
    // The paper keeps the text of the whole reply, not just that of its own element in "items".
    EXPECT_EQ(paper->GetJsonString(), RichPaperReply());
    EXPECT_EQ(paper->GetTotalCountPart(), 12);
    EXPECT_EQ(RunSequences(*paper), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(paper->GetisRepeatData());
    ASSERT_EQ(paper->GetExamPart1s().Count(), 12);
    const auto& c = paper->GetExamPart1s();

    // the group's values went to its container, the single part's container stays empty
    EXPECT_EQ(c[0]->Gettitle(), QStringLiteral("一、朗读"));
    EXPECT_EQ(c[0]->Getguid(), QStringLiteral("grp-read"));
    EXPECT_EQ(c[0]->GeteduExamPart1()[0]->Gettitle(), QStringLiteral("短文朗读"));
    EXPECT_TRUE(c[1]->Gettitle().isEmpty());

    const TeduExamPart2* choice = c[1]->GeteduExamPart2()[0];
    ASSERT_EQ(choice->GeteduQuestions().Count(), 2);
    EXPECT_EQ(choice->GeteduQuestions()[0]->GeteduAnswers()[0]->GetisRight(), QStringLiteral("True"));
    // The options of a question are kept twice, as decoded objects and as JSON text; the same
    // holds for the questions of the part on the next line. Both forms have to stay in step.
    EXPECT_EQ(ParseArray(choice->GeteduQuestions()[1]->GetanswerJsonString()).size(), 2);
    EXPECT_EQ(ParseArray(choice->Getquestions()).size(), 2);

    const TeduExamPart3* answer = c[2]->GeteduExamPart3()[0];
    EXPECT_TRUE(answer->GetHumanTypeMachineScore());
    // Right answers exist on two levels here: the part has a list of its own, and its question has
    // another with a different count.
    EXPECT_EQ(answer->GetrightAnswer().Count(), 1);
    EXPECT_EQ(answer->GeteduQuestions()[0]->GetrightAnswer().Count(), 2);
    EXPECT_EQ(answer->GeteduQuestions()[0]->GetkeyWord().Count(), 2);

    const TeduExamPart4* talk = c[3]->GeteduExamPart4()[0];
    EXPECT_FALSE(talk->GetHumanTypeMachineScore());
    EXPECT_EQ(talk->GetkeyWord().Count(), 2); // "rightAnswer" holds the keyword groups
    EXPECT_EQ(talk->GetrightAnswer().Count(), 0);

    const TeduExamPart5* retell = c[4]->GeteduExamPart5()[0];
    EXPECT_EQ(retell->GeteduQuestions().Count(), 2); // "questions" given as text
    EXPECT_EQ(retell->Getrepostscore(), 10);
    EXPECT_EQ(retell->Getstandard(), QStringLiteral("Tom likes apples."));
    // This part and the typed one further down share the class TeduExamPart5, but only the one in
    // the GeteduExamPart6 list carries the path of the paper's archive.
    EXPECT_TRUE(retell->GetPaperFile().isEmpty());

    // the listening group given as text: its container also takes that text
    const TeduListenPart* listen = c[5]->GeteduExamListen()[0];
    EXPECT_TRUE(listen->Gettitle().isEmpty()); // a listening part inside a group keeps no title
    // A fractional score has to survive; 1.5 is exact in binary, so comparing with EXPECT_EQ is
    // sound.
    EXPECT_EQ(listen->GeteachScore(), 1.5);
    EXPECT_EQ(listen->GetParttype(), 10001);
    EXPECT_EQ(ParseArray(c[5]->Getcontent()).size(), 1);
    const TeduListenQuestion* q1 = listen->GetSubParts()[0]->GetQuestions()[0];
    EXPECT_EQ(q1->GetAnswers().Count(), 2); // the element without a letter is no option...
    EXPECT_EQ(q1->Getpicture(), QStringLiteral("q1.png")); // ...but the question's picture

    const TeduExamConnectionLine* matching = c[6]->GeteduConnectionLine()[0];
    EXPECT_EQ(matching->GetleftItem().Count(), 3);
    EXPECT_EQ(matching->GetexamPaperFileName(), QStringLiteral("examPaper/2001/p1.7z"));
    const TeduExamSort* sort = c[7]->GeteduExamSort()[0];
    EXPECT_EQ(sort->GetsortExamItems().Count(), 3); // "origiitem" given as text
    EXPECT_EQ(sort->GetrightAnswer()[2]->GetstartPoint(), QStringLiteral("33"));
    const TeduExamFillBlank* single = c[8]->GeteduExamFillBlank()[0];
    EXPECT_EQ(single->GetrightAnswer()[0]->GetstartPoint(), QStringLiteral("1")); // sorted by blank
    EXPECT_EQ(single->GetrightAnswer()[0]->GetendPoint(), QStringLiteral("A"));
    // The GeteduExamPart6 list holds TeduExamPart5 objects; the list a part sits in tells the two
    // kinds apart, not its class.
    const TeduExamPart5* typed = c[10]->GeteduExamPart6()[0];
    EXPECT_EQ(typed->GetPaperFile(), QStringLiteral("examPaper/2001/p1.7z"));
    const TeduExamReadUnderstand* reading = c[11]->GeteduReadUnderstand()[0];
    EXPECT_EQ(reading->GeteduQuestions()[1]->GeteduAnswers().Count(), 2);
    // In a reading part the archive path is found on the question itself, and it is the same path
    // that the matching part reports.
    EXPECT_EQ(reading->GeteduQuestions()[0]->GetpaperFile(), QStringLiteral("examPaper/2001/p1.7z"));
    EXPECT_FALSE(reading->GeteduQuestions()[0]->GetMultiSelect());
    EXPECT_TRUE(paper->HasItems());
}

// "content" may come as a JSON array or as a string whose value is the text of that array.
// ExamJsonQuoted turns the first form into the second, so both papers are made from the same
// characters.
TEST_F(TDecoderTest, ContentAsTextDecodesLikeContentAsArray)
{
    const QString content =
        QStringLiteral(R"([{"partType":1,"guid":"a","text":"One."},{"partType":2,"guid":"b","questions":[{"oid":1,"answers":[]}]}])");
    const auto fromArray = Decode(PaperWith(content));
    const auto fromText = Decode(PaperWith(ExamJsonQuoted(content)));
    EXPECT_EQ(RunSequences(*fromArray), RunSequences(*fromText));
    // Equal number lists would also come from two empty papers, so the text form is checked for
    // its real parts, down to the question.
    EXPECT_EQ(fromText->GetExamPart1s().Count(), 2);
    EXPECT_EQ(fromText->GetExamPart1s()[1]->GeteduExamPart2()[0]->GeteduQuestions().Count(), 1);
}

// Two numberings run side by side. A container takes its position in the top-level "content"
// array, while a part takes the next number of a count that runs through the whole paper and moves
// only for parts that are really made.
TEST_F(TDecoderTest, NumberingOfGroupsUnknownTypesAndEmptyGroups)
{
    struct TCase
    {
        const char* Name;
        const char* Content;
        // These may have gaps: when an empty group stands at position 0, the only container left
        // has number 1 although its index in the list is 0.
        QList<int> ContainerRuns; // container RunSequence, in order
        // Unlike the container numbers, these run from 0 without gaps, so there are always as many
        // of them as Total says.
        QList<int> PartRuns;
        int Total;
    };
    // In the first case the group at position 0 holds parts 0 and 1, and the single part at
    // position 1 becomes part 2. In the second, type 7 uses up container 0 but no part number, so
    // the known part after it is part 0 in container 1.
    const TCase cases[] = {
        {"a group of two, then a single part",
         R"([{"partType":0,"content":[{"partType":1,"guid":"a"},{"partType":1,"guid":"b"}]},{"partType":2,"guid":"c","questions":[]}])",
         {0, 1}, {0, 1, 2}, 3},
        {"an unknown type gives an empty, uncounted container",
         R"([{"partType":7},{"partType":1,"guid":"a"}])", {0, 1}, {0}, 1},
        {"an empty group gives no container; the next keeps its own position",
         R"([{"partType":0,"content":"[]"},{"partType":1,"guid":"a"}])", {1}, {0}, 1},
        {"an unknown child of a group is skipped",
         R"([{"partType":0,"content":[{"partType":99},{"partType":1,"guid":"a"}]}])", {0}, {0}, 1},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        const auto paper = Decode(PaperWith(QString::fromUtf8(t.Content)));
        QList<int> containers;
        for (const TeduExamPart1s* c : paper->GetExamPart1s())
            containers << c->GetRunSequence();
        EXPECT_EQ(containers, t.ContainerRuns);
        EXPECT_EQ(RunSequences(*paper), t.PartRuns);
        EXPECT_EQ(paper->GetTotalCountPart(), t.Total);
    }
}

// A repeated guid only sets a mark: the paper still decodes without an error, which Decode checks
// for every case here.
TEST_F(TDecoderTest, RepeatedGuidsOfTypesOneToFourMarkThePaperWhereverTheyAre)
{
    struct TCase
    {
        const char* Content;
        bool Repeat;
    };
    // The guids of types 1 to 4 are compared as one set across types and group borders: in the
    // second case a type 3 part inside a group and a type 4 part outside it share "g" and count as
    // a repeat. In the last case three parts carry "g", but only the type 1 part enters the
    // comparison, so there is no repeat.
    const TCase cases[] = {
        // the repeat is not the last part: the paper is still marked
        {R"([{"partType":1,"guid":"g"},{"partType":1,"guid":"g"},{"partType":2,"guid":"new","questions":[]}])", true},
        {R"([{"partType":0,"content":[{"partType":3,"guid":"g","questions":[]}]},{"partType":4,"guid":"g"}])", true},
        {R"([{"partType":1,"guid":"a"},{"partType":2,"guid":"b","questions":[]}])", false},
        // parts of the other types do not count
        {R"([{"partType":5,"guid":"g","questions":[]},{"partType":1,"guid":"g"},{"partType":10002,"guid":"g"}])", false},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Content);
        EXPECT_EQ(Decode(PaperWith(QString::fromUtf8(t.Content)))->GetisRepeatData(), t.Repeat);
    }
}

// Keeps apart three forms of a line break: real CR LF characters, the escaped form in the stored
// JSON, and backslash letters that stay as text after decoding.
TEST_F(TDecoderTest, EscapedLineBreaksBecomeCrLfAndTheJsonStringKeepsThem)
{
    const auto paper = Decode(RichPaperReply());
    const TeduExamPart1* read = paper->GetExamPart1s()[0]->GeteduExamPart1()[0];
    // The expected literal holds a real carriage return and line feed, two characters, between the
    // sentences.
    EXPECT_EQ(read->Gettext(), QStringLiteral("Hello there.\r\nHow are you? Fine..."));
    EXPECT_TRUE(paper->GetJsonString().contains(QStringLiteral("Hello there.\\\\r\\\\nHow")));
    // the four-character form is left for the runners
    const auto four = Decode(PaperWith(QStringLiteral(R"([{"partType":1,"guid":"a","text":"A.\u005cr\u005cnB."}])")));
    EXPECT_EQ(four->GetExamPart1s()[0]->GeteduExamPart1()[0]->Gettext(), QStringLiteral("A.\\r\\nB."));
}

// The old layout has its questions in "part2Question", a JSON array given as text. Its "content"
// here is no JSON and would make a paper of the new layout fail, so the success of this decode
// shows that the key is left alone.
TEST_F(TDecoderTest, TheOldLayoutKeepsItsHeaderAndCountsOnlyItsQuestions)
{
    const TSpokenPaperResult r = DecodeSpokenExamPaper(QStringLiteral(
        R"({"items":[{"part1Text":"Read this.","part1OrigiScore":40,"part2EachOrigiScore":2,"part2Question":"[{},{},{}]","title":"旧卷","content":"not read"}]})"));
    ASSERT_NE(r.Paper, nullptr);
    EXPECT_TRUE(r.isOldExamPaper);
    // Three questions at 2 points each give 6; the 40 points of part 1 are not added.
    EXPECT_EQ(r.Paper->GettotalScore(), 6);
    EXPECT_EQ(r.Paper->Getpart1Text(), QStringLiteral("Read this."));
    // The question text is used for the count but not kept in the paper.
    EXPECT_TRUE(r.Paper->Getpart2Question().isEmpty());
    EXPECT_FALSE(r.Paper->HasItems());
}

// An empty "items" is not a failure: the result has a paper, and only HasItems() tells that there
// is nothing to run. A caller that tests Paper for null alone would take it for a usable one.
TEST_F(TDecoderTest, NoItemsGiveAnEmptyPaperThatCannotBeRun)
{
    const TSpokenPaperResult r = DecodeSpokenExamPaper(QStringLiteral(R"({"apiCode":2080,"errorCode":0,"items":[]})"));
    ASSERT_NE(r.Paper, nullptr);
    EXPECT_FALSE(r.isOldExamPaper);
    EXPECT_FALSE(r.Paper->HasItems());
}

// One bad part costs the whole paper. Several cases put a good part before the bad one, so a
// decoder that returned what it had read so far would fail here.
TEST_F(TDecoderTest, APaperThatFailsIsDiscardedWholeAndLogged)
{
    struct TCase
    {
        const char* Name;
        // A whole reply, not just the content, because the first two cases break the layer around
        // it.
        QString Reply;
    };
    // One character over the longest guid that is accepted; the 100-character guid at the end of
    // this test is the other side of the limit.
    const QString longGuid(101, QLatin1Char('g'));
    // The guids refused here belong to types 1 to 5 and could step out of a folder or spoil a file
    // name: dots alone, either slash, a control character. The check reaches parts inside groups
    // as well.
    const TCase cases[] = {
        {"no JSON", QStringLiteral("{\"items\":[{")},
        {"no content", QStringLiteral(R"({"items":[{"title":"x"}]})")},
        {"content not parsable", PaperWith(QStringLiteral("\"[{\"")) },
        {"a group without content", PaperWith(QStringLiteral(R"([{"partType":1,"guid":"a"},{"partType":0}])"))},
        {"a part 2 without questions", PaperWith(QStringLiteral(R"([{"partType":1,"guid":"a"},{"partType":2,"guid":"b"}])"))},
        {"a question without answers",
         PaperWith(QStringLiteral(R"([{"partType":1,"guid":"a"},{"partType":5,"guid":"b","questions":[{"oid":1}]}])"))},
        {"a reading question without answers",
         PaperWith(QStringLiteral(R"([{"partType":20001,"guid":"b","questions":[{"oid":1}]}])"))},
        {"guid ..", PaperWith(QStringLiteral(R"([{"partType":1,"guid":".."}])"))},
        {"guid .", PaperWith(QStringLiteral(R"([{"partType":2,"guid":".","questions":[]}])"))},
        {"guid with a slash", PaperWith(QStringLiteral(R"([{"partType":3,"guid":"../../x","questions":[]}])"))},
        {"guid with a backslash", PaperWith(QStringLiteral(R"([{"partType":4,"guid":"a\\b"}])"))},
        {"guid with a control character", PaperWith(QStringLiteral(R"([{"partType":5,"guid":"a\u0001b","questions":[]}])"))},
        {"guid too long", PaperWith(QStringLiteral(R"([{"partType":1,"guid":"%1"}])").arg(longGuid))},
        {"unsafe guid inside a group", PaperWith(QStringLiteral(R"([{"partType":0,"content":[{"partType":1,"guid":"a/b"}]}])"))},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        const TSpokenPaperResult r = DecodeSpokenExamPaper(t.Reply);
        EXPECT_EQ(r.Paper, nullptr);
        EXPECT_FALSE(r.Error.isEmpty());
        EXPECT_FALSE(r.isOldExamPaper);
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("error:DecodeExamPaper:")));
    // the guids of the other types name no files; a long Chinese guid of 100 is fine
    const QString fine(100, QChar(0x4e2d));
    // The limit counts characters, not bytes: 100 of these Chinese characters take 300 bytes in
    // UTF-8 and still pass. The second part shows that a type 10002 guid may even hold "../".
    EXPECT_NE(DecodeSpokenExamPaper(PaperWith(QStringLiteral(R"([{"partType":1,"guid":"%1"},{"partType":10002,"guid":"../x"}])").arg(fine))).Paper,
              nullptr);
}

// The listening body arrives as quoted JSON inside an entry, and the titles stand outside it, so
// the decoder has to carry them from the entry into the parts.
TEST_F(TDecoderTest, ListeningPaperTakesItsTitlesFromTheEntry)
{
    const QString body = QStringLiteral(
        R"({"parts":[{"serialNo":"一、","content":"听对话","eachScore":2,"orderNo":1,"voice":"hear/1.mp3","picture":"hear/p.png","subparts":[)"
        R"({"serialNo":"A","content":"第一段","quesCount":2,"questions":[{"serialNo":"1.","orderNo":1,"content":"Where?","answerCount":2,"answers":[)"
        R"({"serialNo":"A.","content":"Home","isRight":"TRUE","orderNo":1},{"serialNo":"","picture":"hear/q.png"}]}]}]},{"serialNo":"二、","content":"无小题"}]})");
    const QString reply = QStringLiteral(R"({"apiCode":2148,"errorCode":0,"items":[{"title":"期中听力","subTitle":"A卷","content":%1}]})")
                              .arg(ExamJsonQuoted(body));
    const TListenContentResult r = DecodeListenContent(reply);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    ASSERT_EQ(r.Parts.Count(), 2);
    const TeduListenPart* p = r.Parts[0];
    EXPECT_EQ(p->GetLevel1Title(), QStringLiteral("期中听力"));
    EXPECT_EQ(p->GetLevel1SubTitle(), QStringLiteral("A卷"));
    // Every part of the entry gets the title, not just the first, so a part can be shown without
    // its entry.
    EXPECT_EQ(r.Parts[1]->GetLevel1Title(), QStringLiteral("期中听力"));
    EXPECT_EQ(p->GeteachScore(), 2);
    const TeduListenQuestion* q = p->GetSubParts()[0]->GetQuestions()[0];
    // "answerCount" says 2, yet one option results: the element with an empty "serialNo" is no
    // option and only gives its picture to the question. The length of the list counts, not the
    // number in the reply.
    EXPECT_EQ(q->GetAnswers().Count(), 1);
    EXPECT_EQ(q->Getpicture(), QStringLiteral("hear/q.png"));
    // A part without "subparts" is valid and gives an empty list.
    EXPECT_EQ(r.Parts[1]->GetSubParts().Count(), 0);

    // a body that is no JSON drops the whole reply
    const TListenContentResult bad = DecodeListenContent(
        QStringLiteral(R"({"items":[{"title":"a","content":%1},{"title":"b","content":"{"}]})").arg(ExamJsonQuoted(body)));
    // The first entry is good and would give two parts, but they are dropped along with the bad
    // second one. The exam lists behave differently and keep what came before a failure.
    EXPECT_FALSE(bad.Ok);
    EXPECT_EQ(bad.Parts.Count(), 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("error:Msg_HearPaperQueryResponse:")));
}

// Both exam lists come in one reply under separate keys, and each decoder reads its own key. An
// entry also keeps its source JSON, from which a paper is drawn later.
TEST_F(TDecoderTest, ExamListEntriesKeepTheWholeElementAsAsciiJson)
{
    const QString reply = QStringLiteral(
        R"({"apiCode":1186,"errorCode":0,"simulateds":[)"
        R"({"examId":4294967297,"title":"模拟考试一","examType":"S","isOral":-1,"hearPaperId":12,"examPaperCount":2,"examPapers":[{"paperId":6},{"paperId":5000000000}]},)"
        R"({"title":"无编号"}],"officials":[]})");
    const TExamListResult mock = Decode_Simulateds(reply);
    EXPECT_TRUE(mock.Error.isEmpty());
    ASSERT_EQ(mock.Entries.Count(), 2);
    // Not const, because drawing a paper changes the entry.
    TeduExam* first = mock.Entries[0];
    EXPECT_EQ(first->GetexamId(), Q_INT64_C(4294967297));
    EXPECT_EQ(first->GetisOral(), -1);
    EXPECT_EQ(first->GethearPaperId(), 12);
    EXPECT_EQ(first->DrawnPaperID(), 0); // not drawn yet
    // Despite its name the value is the whole element of the list, with characters outside ASCII
    // escaped; the next check gets the Chinese title back by parsing it.
    EXPECT_TRUE(IsPrintableAscii(first->GetexamPapers()));
    EXPECT_EQ(ParseObject(first->GetexamPapers()).value("title").toString(), QStringLiteral("模拟考试一"));
    // GetPaperID finds "examPapers" inside it (a fixed source picks the second paper)
    EXPECT_EQ(first->GetPaperID([](int Count) { return Count - 1; }), Q_INT64_C(5000000000));
    // The first draw sticks. The source above was given Count = 2 and returned index 1, so paper
    // 5000000000 was chosen; this call passes no source and must still return it, not draw again.
    EXPECT_EQ(first->GetPaperID(), Q_INT64_C(5000000000));
    // an entry without "isOral" or "examId" reads 0, and without papers draws nothing
    TeduExam* second = mock.Entries[1];
    EXPECT_EQ(second->GetisOral(), 0);
    EXPECT_EQ(second->GetexamId(), 0);
    EXPECT_EQ(second->GetPaperID(), 0);
    // the official column of the same reply is empty, and a reply without the key too
    EXPECT_EQ(Decode_Officials(reply).Entries.Count(), 0);
    EXPECT_EQ(Decode_Officials(QStringLiteral(R"({"apiCode":1186})")).Entries.Count(), 0);
}

// A list that fails halfway gives both an error and entries, so a caller must not take a non-empty
// list as a sign of success.
TEST_F(TDecoderTest, AFailingListKeepsTheEntriesBeforeAndLogsAShortenedReply)
{
    const QString padding(3000, QLatin1Char('x'));
    // The number 17 is no object and stops the decoding: exam 1 before it is kept, exam 3 after it
    // is never reached. The padding only makes the reply longer than the log's limit.
    const QString reply = QStringLiteral(R"({"officials":[{"examId":1,"title":"a"},17,{"examId":3}],"pad":"%1"})").arg(padding);
    // The second argument is the name under which the failure is logged, so callers sharing this
    // decoder can be told apart.
    const TExamListResult r = Decode_Officials(reply, QStringLiteral("Decode_OfficialsListen"));
    EXPECT_FALSE(r.Error.isEmpty());
    ASSERT_EQ(r.Entries.Count(), 1);
    EXPECT_EQ(r.Entries[0]->GetexamId(), 1);
    const QString log = Log();
    const qsizetype at = log.indexOf(QStringLiteral("error:Decode_OfficialsListen"));
    ASSERT_GE(at, 0);
    const qsizetype json = log.indexOf(QStringLiteral(";sjson"), at);
    ASSERT_GT(json, at);
    // 6 is the length of ";sjson". The reply has no line break, so the rest of that log line is
    // all that was logged of it.
    const QString logged = log.mid(json + 6).section(QLatin1Char('\n'), 0, 0).trimmed();
    // The log keeps the first 2000 characters; the cut falls inside the padding.
    EXPECT_EQ(logged, reply.left(2000));
    EXPECT_EQ(Decode_Officials(QStringLiteral("no json")).Entries.Count(), 0);
}

// Damages a good reply at random and checks one rule for whatever comes out: either an error and
// no paper, or a paper whose parts are all counted and numbered.
TEST_F(TDecoderTest, RandomMutationsNeverCrashAndNeverGiveHalfAPaper)
{
    const QString original = RichPaperReply();
    QRandomGenerator random(20240611); // fixed: the run is the same every time
    // Mostly JSON punctuation and digits, so that edits tend to hit the structure, the types and
    // the numbers; the Chinese character brings in text outside ASCII.
    const QString alphabet = QStringLiteral("{}[]\",:0123456789abc\\ ^|中");
    int decoded = 0;
    for (int round = 0; round < 1500; ++round) {
        // Each round starts again from the good reply, so damage does not add up and papers that
        // still decode remain likely.
        QString text = original;
        const int edits = 1 + static_cast<int>(random.bounded(4));
        // One to four edits. A truncation at 0 empties the text, and then no valid position is
        // left for the next edit, hence the second condition.
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const int at = static_cast<int>(random.bounded(static_cast<int>(text.size())));
            switch (random.bounded(4)) {
            // Removes 1 to 8 characters; QString::remove stops at the end of the text, so a
            // position close to it needs no check.
            case 0: text.remove(at, 1 + static_cast<int>(random.bounded(8))); break;
            case 1: text.insert(at, alphabet.at(static_cast<int>(random.bounded(static_cast<int>(alphabet.size()))))); break;
            case 2: text.truncate(at); break;
            default: text[at] = alphabet.at(static_cast<int>(random.bounded(static_cast<int>(alphabet.size())))); break;
            }
        }
        const TSpokenPaperResult r = DecodeSpokenExamPaper(text);
        // A paper and an error exclude each other, and one of them must be there. The failing text
        // is printed because it is enough to repeat the case alone.
        ASSERT_EQ(r.Paper == nullptr, !r.Error.isEmpty()) << text.toStdString();
        if (!r.Paper)
            continue;
        ++decoded;
        // a decoded paper is whole: its parts are numbered 0 .. count - 1 without gaps
        const QList<int> runs = RunSequences(*r.Paper);
        // Compared first, since a paper with missing parts could still be numbered from 0 without
        // a gap.
        ASSERT_EQ(runs.size(), r.Paper->GetTotalCountPart());
        for (int i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs.at(i), i);
    }
    EXPECT_GT(decoded, 0); // the run exercised both outcomes
}
