/*
 * Gives JSON field names one compile-time constant apiece, with the identifier spelled exactly as
 * the field is. The paper decoder passes them to its value readers and puts some of them into its
 * error texts. QJsonObject looks keys up case-sensitively, so the pairs here that differ only in a
 * capital letter are separate fields and must not be merged or tidied. The constants are inline,
 * so the sources that include this header share one object for each name, and a QLatin1String only
 * views its literal, so nothing is allocated at start-up.
 */
#pragma once
// The JSON keys of the exam module, spelled once: papers (replies 2080 and 2148), exam
// lists (1186), requests and replies, engine documents and the answer content of 85.
// The envelope's own keys ("apiCode", "uid", "errorCode", "errorText", "items") are
// base's ServerKey.

#include <QLatin1String>

namespace ExamKey {

// ---- paper header -------------------------------------------------------------------
inline constexpr QLatin1String authorType("authorType");
inline constexpr QLatin1String examLevel("examLevel");
inline constexpr QLatin1String examPaperId("examPaperId");
inline constexpr QLatin1String isRecommend("isRecommend");
// Capital S here, while the parts further down use "origiscore"; a reader that takes the wrong one
// simply finds no value.
inline constexpr QLatin1String part1OrigiScore("part1OrigiScore");
// The paper decoder picks the layout by this field: when its text is not empty, the item counts as
// the older two-part paper and its "content" is not read.
inline constexpr QLatin1String part1Text("part1Text");
inline constexpr QLatin1String part1Voice("part1Voice");
// Points for one question of the older layout; the decoder multiplies it by the number of entries
// in "part2Question" to get the paper's total.
inline constexpr QLatin1String part2EachOrigiScore("part2EachOrigiScore");
inline constexpr QLatin1String part2Question("part2Question");
inline constexpr QLatin1String part2Text("part2Text");
inline constexpr QLatin1String part2Voice("part2Voice");
inline constexpr QLatin1String status("status");
inline constexpr QLatin1String teacherId("teacherId");
inline constexpr QLatin1String title("title");
// The decoder must store this before it reads the parts, because several part types take a copy of
// it from the paper.
inline constexpr QLatin1String paperFile("paperFile");
inline constexpr QLatin1String areaId("areaId");
inline constexpr QLatin1String md5Code("md5Code");
inline constexpr QLatin1String totalScore("totalScore");
// One name with several shapes: the list of items in a paper, the list of children in a group, an
// object in a listening reply, and plain text in questions and answers. Check which level is being
// read before choosing a reader.
inline constexpr QLatin1String content("content");

// ---- parts, questions, answers ------------------------------------------------------
inline constexpr QLatin1String description("description");
inline constexpr QLatin1String finishTimes("finishTimes");
// A part's own score, in lower case throughout; "origiScore" below is a different field.
inline constexpr QLatin1String origiscore("origiscore");
// Selects the record the decoder builds; in a paper's "content", the value 0 marks a group whose
// children carry their own types.
inline constexpr QLatin1String partType("partType");
inline constexpr QLatin1String picture("picture");
inline constexpr QLatin1String readTimes("readTimes");
inline constexpr QLatin1String text("text");
inline constexpr QLatin1String voice("voice");
inline constexpr QLatin1String guid("guid");
inline constexpr QLatin1String prompt("prompt");
inline constexpr QLatin1String descvoice("descvoice");
// Differs from "eachorigiScore" further down only by its capital S, so copy the constant with
// care.
inline constexpr QLatin1String eachorigiscore("eachorigiscore");
inline constexpr QLatin1String questions("questions");
inline constexpr QLatin1String oid("oid");
inline constexpr QLatin1String orderId("orderId");
inline constexpr QLatin1String answers("answers");
inline constexpr QLatin1String isRight("isRight");
// Its meaning depends on the part type: for types 4, 5 and 10005 the decoder hands it to the
// keyword reader, for type 3 it is the right answer, with the keywords under "keyWord".
inline constexpr QLatin1String rightAnswer("rightAnswer");
inline constexpr QLatin1String keyWord("keyWord");
// The decoder compares this with 1 to set the machine score flag of part types 3 and 4; other
// numbers leave the flag false.
inline constexpr QLatin1String yun("yun");
// Lower case in the paper; the answer content has a "Standard" of its own.
inline constexpr QLatin1String standard("standard");
inline constexpr QLatin1String seconddesc("seconddesc");
inline constexpr QLatin1String repostscore("repostscore");
inline constexpr QLatin1String secondReadyTimes("secondReadyTimes");
inline constexpr QLatin1String repostTimes("repostTimes");
inline constexpr QLatin1String firstCount("firstCount");
inline constexpr QLatin1String secondCount("secondCount");
inline constexpr QLatin1String firstNirraVoice("firstNirraVoice");
inline constexpr QLatin1String secondNirraVoice("secondNirraVoice");
inline constexpr QLatin1String firstdesc("firstdesc");
// For a reading part the value 1 turns on multiple selection for its questions.
inline constexpr QLatin1String isMulti("isMulti");
inline constexpr QLatin1String sorttype("sorttype");
inline constexpr QLatin1String origiitem("origiitem");
inline constexpr QLatin1String start("start");
inline constexpr QLatin1String end("end");

// ---- listening parts ----------------------------------------------------------------
inline constexpr QLatin1String eachScore("eachScore");
inline constexpr QLatin1String orderNo("orderNo");
inline constexpr QLatin1String readNum("readNum");
// In a listening answer an empty value means that the entry is no option but carries the
// question's picture.
inline constexpr QLatin1String serialNo("serialNo");
inline constexpr QLatin1String subPartCount("subPartCount");
inline constexpr QLatin1String subparts("subparts");
inline constexpr QLatin1String quesCount("quesCount");
inline constexpr QLatin1String answerCount("answerCount");
inline constexpr QLatin1String subTitle("subTitle");
inline constexpr QLatin1String parts("parts");

// ---- exam lists ---------------------------------------------------------------------
inline constexpr QLatin1String officials("officials");
inline constexpr QLatin1String simulateds("simulateds");
inline constexpr QLatin1String created("created");
inline constexpr QLatin1String endTime("endTime");
inline constexpr QLatin1String examId("examId");
inline constexpr QLatin1String examPaperCount("examPaperCount");
inline constexpr QLatin1String examType("examType");
inline constexpr QLatin1String startTime("startTime");
inline constexpr QLatin1String isNetExam("isNetExam");
inline constexpr QLatin1String hearPaperId("hearPaperId");
inline constexpr QLatin1String isOral("isOral");
inline constexpr QLatin1String examPapers("examPapers");
inline constexpr QLatin1String paperId("paperId");

// ---- requests and replies -----------------------------------------------------------
inline constexpr QLatin1String studentId("studentId");
inline constexpr QLatin1String objectType("objectType");
inline constexpr QLatin1String objectId("objectId");
inline constexpr QLatin1String userId("userId");
inline constexpr QLatin1String queryType("queryType");
inline constexpr QLatin1String key("key");
inline constexpr QLatin1String isMax("isMax");
inline constexpr QLatin1String pageSize("pageSize");
inline constexpr QLatin1String pageNum("pageNum");
inline constexpr QLatin1String examAnswerId("examAnswerId");
inline constexpr QLatin1String score("score");
inline constexpr QLatin1String trueScore("trueScore");
// Not the "origiscore" of a part, which has a small s.
inline constexpr QLatin1String origiScore("origiScore");
inline constexpr QLatin1String answerDetail("answerDetail");
inline constexpr QLatin1String url("url");
inline constexpr QLatin1String uploadurl("uploadurl");
inline constexpr QLatin1String fields("fields");
inline constexpr QLatin1String examAnswerCount("examAnswerCount");

// ---- engine documents and results ---------------------------------------------------
inline constexpr QLatin1String Version("Version");
inline constexpr QLatin1String DisplayText("DisplayText");
inline constexpr QLatin1String GrammarWeight("GrammarWeight");
inline constexpr QLatin1String Grammar("Grammar");
inline constexpr QLatin1String weight_struct("weight_struct");
inline constexpr QLatin1String weight("weight");
inline constexpr QLatin1String EvalType("EvalType");
inline constexpr QLatin1String Language("Language");
inline constexpr QLatin1String Reference("Reference");
inline constexpr QLatin1String ID("ID");
inline constexpr QLatin1String type("type");
inline constexpr QLatin1String lines("lines");
inline constexpr QLatin1String result("result");
inline constexpr QLatin1String conf("conf");
inline constexpr QLatin1String rec("rec");
inline constexpr QLatin1String overall("overall");
// Lower case, unlike the "Details" at the end of the answer content keys.
inline constexpr QLatin1String details("details");

// ---- answer content and judged objects ----------------------------------------------
inline constexpr QLatin1String Current("Current");
inline constexpr QLatin1String Standard("Standard");
inline constexpr QLatin1String Question("Question");
inline constexpr QLatin1String repeatData("repeatData");
inline constexpr QLatin1String engineJudgeContent("engineJudgeContent");
inline constexpr QLatin1String answerString("answerString");
inline constexpr QLatin1String keywordString("keywordString");
inline constexpr QLatin1String secondScore("secondScore");
// The answer content's spelling, with a capital S; the paper's parts use "eachorigiscore".
inline constexpr QLatin1String eachorigiScore("eachorigiScore");
inline constexpr QLatin1String RunSequence("RunSequence");
inline constexpr QLatin1String Level1Title("Level1Title");
inline constexpr QLatin1String Level2Title("Level2Title");
inline constexpr QLatin1String Level1guid("Level1guid");
inline constexpr QLatin1String Level2guid("Level2guid");
inline constexpr QLatin1String displayDetail("displayDetail");
inline constexpr QLatin1String userAnswer("userAnswer");
inline constexpr QLatin1String userAnswerOid("userAnswerOid");
inline constexpr QLatin1String rightAnswerOid("rightAnswerOid");
// Like right and end, this name also exists in namespace std, so keep the ExamKey:: prefix; with
// using directives for both namespaces the bare name would be ambiguous.
inline constexpr QLatin1String left("left");
inline constexpr QLatin1String right("right");
inline constexpr QLatin1String ItemString("ItemString");
inline constexpr QLatin1String ItemStringOid("ItemStringOid");
inline constexpr QLatin1String lineItems("lineItems");
inline constexpr QLatin1String index("index");
inline constexpr QLatin1String orderIds("orderIds");
inline constexpr QLatin1String Details("Details");

} // namespace ExamKey
