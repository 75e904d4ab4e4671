// Keyword grammars for open answers: the paper texts, the engine documents (golden,
// byte for byte), the engine results read back, the sentence marks of AddEnter, and the
// JSON writer they are written with.

#include "ExamTestKit.h"

#include "ExamGrammar.h"
#include "ExamJsonText.h"

namespace {

using TGrammarTest = TExamCoreTest;

// Flattens the owned group objects into plain string lists, so one comparison covers the whole
// structure. A group without alternatives stays in the result as an empty list, which lets the
// cases tell "no group" from "an empty group".
QList<QStringList> Groups(const TOwnedList<TedukeyWord>& Groups)
{
    QList<QStringList> out;
    for (const TedukeyWord* g : Groups) {
        QStringList alternatives;
        for (const TedurightContent* a : g->GetkeyValue())
            alternatives << a->GetrightContent();
        out << alternatives;
    }
    return out;
}

// Decodes both paper texts into one question. GetJSGF draws on both: the accepted answers fill the
// main rule, the keyword groups the keypoint rules and the weights.
TeduQuestion Question(const QString& RightAnswer, const QString& KeyWord)
{
    TeduQuestion q;
    q.DecodeRightAnswer(RightAnswer);
    q.DecodeKeyWord(KeyWord);
    return q;
}

} // namespace

TEST_F(TGrammarTest, KeywordGroupsAndAnswersFromThePaperTexts)
{
    struct TCase
    {
        const char* Text;
        // The member shares its name with the helper above. Inside the test body a plain call of
        // Groups still finds the helper, as the member is reached only through t.
        QList<QStringList> Groups;
    };
    // "^^^" closes a group and "|" separates alternatives. Alternatives are trimmed and empty ones
    // dropped, but the group itself stays: "^^^^^^" closes two empty groups, while a text without
    // any mark closes none.
    const TCase cases[] = {
        {"apple|apples^^^red^^^", {{"apple", "apples"}, {"red"}}},
        {"apple|apples^^^red", {{"apple", "apples"}}}, // text after the last "^^^" is ignored
        {"^^^^^^", {{}, {}}},
        {"", {}},
        {"no end mark", {}},
        {"a||b^^^", {{"a", "b"}}},
        {"   ^^^", {{}}},
        {"|a | b||c|^^^", {{"a", "b", "c"}}},
        {" \t苹果 | 橙子 ^^^", {{"苹果", "橙子"}}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Text);
        // A new part for each case, so no group can carry over from the case before.
        TeduExamPart3 part;
        part.DecodeKeyWord(QString::fromUtf8(t.Text));
        EXPECT_EQ(Groups(part.GetkeyWord()), t.Groups);
    }
    // accepted answers are kept as they stand, blanks included
    TeduExamPart3 part;
    // Two marks give two answers, and "left over" has no mark of its own. Unlike a keyword, the
    // first answer keeps the blanks at both its ends.
    part.DecodeRightAnswer(QStringLiteral(" an apple ^^^apple^^^left over"));
    ASSERT_EQ(part.GetrightAnswer().Count(), 2);
    EXPECT_EQ(part.GetrightAnswer()[0]->GetrightContent(), QStringLiteral(" an apple "));

    const TeduQuestion q = Question(QStringLiteral("an apple^^^apple^^^"), QStringLiteral("a|b^^^c^^^"));
    EXPECT_EQ(q.GetAnswerStr(), QStringLiteral("an apple|apple"));
    // The keyword string runs through all groups with the same "|", so the border between "a|b"
    // and "c" can't be recovered from it. GetString keeps to one group.
    EXPECT_EQ(q.GetKeywordStr(), QStringLiteral("a|b|c"));
    EXPECT_EQ(q.GetkeyWord()[0]->GetString(), QStringLiteral("a|b"));
}

TEST_F(TGrammarTest, TheKeywordGrammarIsGolden)
{
    const TeduQuestion q = Question(QStringLiteral("an apple^^^apple^^^"), QStringLiteral("apple|apples^^^red^^^"));
    // In these raw strings \n and \" are two characters each, the JSON escapes themselves. The
    // order of the members and the way each character is escaped are part of the expected text.
    // Groups are numbered from 0, and a word weighs 0.5 whether its group holds two words or one.
    const QString golden = QStringLiteral(
        R"({"DisplayText":"Jsgf Grammar Tool Generated",)"
        R"("Grammar":"#JSGF V1.0 utf-8 cn;\ngrammar main;\npublic <main> = \"<s>\"(an apple|apple)\"</s>\";\n<keypoint0> = (apple|apples);\n<keypoint1> = (red);\n",)"
        R"("GrammarWeight":"{\"weight_struct\":[[{\"key\":\"apple\",\"weight\":0.5},{\"key\":\"apples\",\"weight\":0.5}],[{\"key\":\"red\",\"weight\":0.5}]]}",)"
        R"("Version":"1"})");
    EXPECT_EQ(q.GetJSGF(), golden);

    // what a reader sees: one rule a line, and the weights as JSON text
    const QJsonObject doc = ParseObject(q.GetJSGF());
    // The main rule contains )" and would end a plain raw string early, hence the delimiter g. The
    // last, empty element comes from the line break that closes the final rule.
    EXPECT_EQ(doc.value("Grammar").toString().split(QLatin1Char('\n')),
              (QStringList{"#JSGF V1.0 utf-8 cn;", "grammar main;", R"g(public <main> = "<s>"(an apple|apple)"</s>";)g",
                           "<keypoint0> = (apple|apples);", "<keypoint1> = (red);", ""}));
    // "GrammarWeight" is a string holding JSON, so it takes a second parse. It has one inner array
    // for each keyword group.
    EXPECT_EQ(ParseObject(doc.value("GrammarWeight").toString()).value("weight_struct").toArray().size(), 2);
}

TEST_F(TGrammarTest, ABackslashTypedIntoAnAnswerSurvivesEveryLevel)
{
    const TeduQuestion q = Question(QStringLiteral("a\\b^^^苹果^^^"), QStringLiteral("x\\y|橙^^^"));
    const QString golden = QStringLiteral(
        R"({"DisplayText":"Jsgf Grammar Tool Generated",)"
        R"("Grammar":"#JSGF V1.0 utf-8 cn;\ngrammar main;\npublic <main> = \"<s>\"(a\u005cb|苹果)\"</s>\";\n<keypoint0> = (x\u005cy|橙);\n",)"
        R"("GrammarWeight":"{\"weight_struct\":[[{\"key\":\"x\u005cu005cy\",\"weight\":0.5},{\"key\":\"橙\",\"weight\":0.5}]]}",)"
        R"("Version":"1"})");
    EXPECT_EQ(q.GetJSGF(), golden);
    EXPECT_FALSE(q.GetJSGF().contains(QStringLiteral("\\\\"))); // no backslash runs for the host to rewrite
    const QJsonObject doc = ParseObject(q.GetJSGF());
    EXPECT_TRUE(doc.value("Grammar").toString().contains(QStringLiteral("(a\\b|苹果)")));
    const QJsonArray weights = ParseObject(doc.value("GrammarWeight").toString()).value("weight_struct").toArray();
    EXPECT_EQ(weights.at(0).toArray().at(0).toObject().value("key").toString(), QStringLiteral("x\\y"));
}

TEST_F(TGrammarTest, AGrammarWithoutKeywordsKeepsItsMainRule)
{
    // Without keyword groups there are no keypoint rules, yet "weight_struct" is still present, as
    // an empty array.
    const QJsonObject doc = ParseObject(Question(QStringLiteral("yes^^^"), QString()).GetJSGF());
    EXPECT_EQ(doc.value("Grammar").toString(),
              QStringLiteral("#JSGF V1.0 utf-8 cn;\ngrammar main;\npublic <main> = \"<s>\"(yes)\"</s>\";\n"));
    EXPECT_EQ(doc.value("GrammarWeight").toString(), QStringLiteral(R"({"weight_struct":[]})"));
}

TEST_F(TGrammarTest, CombinedAnswerLinesAndTheRetellingReferenceAreGolden)
{
    TeduExamPart4 talk;
    talk.DecodeKeyWord(QStringLiteral("I|We^^^like|love|enjoy^^^"));
    // The longest group sets the number of lines, here three. Line i takes the alternative at i
    // from each group, and the shorter group starts over, so the third line has "I" again. A blank
    // follows each word, also the last one.
    EXPECT_EQ(talk.GetAnswerStr(), QStringLiteral("I like |We love |I enjoy "));
    // The reference holds the same lines, with their closing blanks. "Version" is a number here
    // but a string in the keyword grammar.
    EXPECT_EQ(talk.GetOralComposition(),
              QStringLiteral(R"({"DisplayText":"OralComposition Grammar Tool Generated","EvalType":"en.exam.retell",)"
                             R"("Grammar":"","GrammarWeight":"","Language":"en","Reference":{"ID":"","answers":[)"
                             R"({"text":"I like ","type":1},{"text":"We love ","type":1},{"text":"I enjoy ","type":1}]},"Version":1})"));

    // no groups: no lines, an empty "answers"
    TeduExamPart5 none;
    EXPECT_EQ(none.GetAnswerStr(), QString());
    EXPECT_EQ(ParseObject(none.GetOralComposition()).value("Reference").toObject().value("answers").toArray().size(), 0);

    // a group without alternatives (a stray "^^^") is skipped by both builders alike
    TeduExamPart5 stray;
    // Three groups, the middle one empty. The lines show no doubled blank where it stood.
    stray.DecodeKeyWord(QStringLiteral("I|We^^^^^^like^^^"));
    EXPECT_EQ(stray.GetAnswerStr(), QStringLiteral("I like |We like "));
    const QJsonArray answers = ParseObject(stray.GetOralComposition()).value("Reference").toObject().value("answers").toArray();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.at(1).toObject().value("text").toString(), QStringLiteral("We like "));
}

TEST_F(TGrammarTest, AllStandardStringsJoinEveryQuestionsOptions)
{
    TeduExamPart5 typed;
    EXPECT_EQ(typed.GetAllStandardString(), QString());
    // None of these options is marked as right, and they are listed all the same. Questions are
    // numbered from 1.
    for (const QStringList& options : {QStringList{"apple", "apples"}, QStringList{"red"}}) {
        TeduQuestion* q = typed.GeteduQuestions().Add();
        for (const QString& o : options)
            q->GeteduAnswers().Add()->Setcontent(o);
    }
    EXPECT_EQ(typed.GetAllStandardString(), QStringLiteral("1.apple|apples、2.red"));
}

TEST_F(TGrammarTest, EngineResultsReadBack)
{
    struct TScoreCase
    {
        const char* Result;
        double Score;
    };
    // The score of the first line counts, as a number or as numeric text. Results without a line,
    // and texts that are no JSON, read as 0.
    const TScoreCase scores[] = {
        {R"({"lines":[{"score":72.5},{"score":10}]})", 72.5},
        {R"({"lines":[{"score":"64"}]})", 64},
        {R"({"lines":[]})", 0},
        {R"({"result":{}})", 0},
        {"", 0},
        {"not json", 0},
    };
    for (const TScoreCase& t : scores) {
        SCOPED_TRACE(t.Result);
        EXPECT_EQ(DecodeJSGFScore(QString::fromUtf8(t.Result)), t.Score);
    }

    struct TChoiceCase
    {
        const char* Result;
        const char* Answer;
    };
    // The recognised text is accepted from a confidence of 30 on: 29 gives an empty answer, and so
    // does a result without "conf".
    const TChoiceCase choices[] = {
        {R"({"result":{"conf":29,"rec":"apple"}})", ""},
        {R"({"result":{"conf":30,"rec":"apple"}})", "apple"},
        {R"({"result":"{\"conf\":85,\"rec\":\"pear\"}"})", "pear"}, // "result" as JSON text
        {R"({"result":{"rec":"apple"}})", ""},
        {"", ""},
    };
    for (const TChoiceCase& t : choices) {
        SCOPED_TRACE(t.Result);
        EXPECT_EQ(DecodePart2Score(QString::fromUtf8(t.Result)), QString::fromUtf8(t.Answer));
    }
    // Must stay ahead of the unreadable results, which are expected to put this text into the log.
    // Here it shows that low confidence and an empty result aren't reported as errors.
    EXPECT_FALSE(Log().contains(QStringLiteral("error:DecodePart2Score")));
    for (const char* unreadable : {"not json", R"({"result":5})", R"({"conf":90})"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_EQ(DecodePart2Score(QString::fromUtf8(unreadable)), QString());
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("error:DecodePart2Score")));
}

TEST_F(TGrammarTest, AddEnterMarksSentenceEnds)
{
    struct TCase
    {
        QString Text;
        QString Marked;
    };
    // The mark is a backslash and an n, not a line break. Three dots in a row get one mark, a
    // fourth dot its own. A dot inside a number is marked too. An escaped \r\n typed as text
    // becomes a blank, whereas real line break characters vanish.
    const TCase cases[] = {
        {QStringLiteral("Wait... Why? OK."), QStringLiteral("Wait...\\n Why?\\n OK.\\n")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("It costs 3.5 yuan!"), QStringLiteral("It costs 3.\\n5 yuan!\\n")},
        {QStringLiteral("A\\r\\nB;C"), QStringLiteral("A B;\\nC")},
        {QStringLiteral("A\r\nB"), QStringLiteral("AB")},
        {QStringLiteral(" keep...."), QStringLiteral(" keep...\\n.\\n")},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Text.toStdString());
        EXPECT_EQ(AddEnter(t.Text), t.Marked);
    }
}

TEST_F(TGrammarTest, TheWriterEscapesOutsidePrintableAsciiAndKeepsNumbersExact)
{
    const QJsonObject o{{"t", QStringLiteral("中\"\\\x01\x7f\t😀")},
                        {"big", Q_INT64_C(9007199254740993)},
                        {"half", 83.75},
                        {"neg", -2},
                        {"list", QJsonArray{true, QJsonValue(), 1.5}}};
    const QString ascii = ExamJsonText(o);
    EXPECT_EQ(ascii, QStringLiteral(R"({"big":9007199254740993,"half":83.75,"list":[true,null,1.5],"neg":-2,)"
                                    R"("t":"\u4e2d\"\u005c\u0001\u007f\t\ud83d\ude00"})"));
    EXPECT_TRUE(IsPrintableAscii(ascii));
    EXPECT_EQ(ParseObject(ascii), o);
    // the Unicode form keeps Chinese and the emoji, and still escapes the backslash
    const QString unicode = ExamJsonText(o, TJsonCharset::Unicode);
    // The character 0x7f stays as it is in this form, although the ASCII form escapes it. 0x01 is
    // escaped in both.
    EXPECT_TRUE(unicode.contains(QStringLiteral("\"t\":\"中\\\"\\u005c\\u0001\x7f\\t😀\"")));
    EXPECT_EQ(ParseObject(unicode), o);
}
