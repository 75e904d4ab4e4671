/*
 * Turns server replies into the exam module's records: a spoken paper with its containers and
 * parts, the parts of a listening paper, and lists of exams. The public functions parse the reply,
 * walk its arrays and fill the records through small readers; the spoken paper goes through
 * TSpokenDecoder, which carries the repeated guid check and the running part count across the
 * whole reply. A malformed structure raises TDecodeError from any depth, and the function that
 * started the work catches it, logs it and reports it in the result's Error. Lists are treated
 * either as required, where a wrong shape ends decoding, or as optional, where it counts as empty.
 */
#include "ExamPaperDecoder.h"

#include "ExamJsonText.h"
#include "ExamKeys.h"

#include "JsonValues.h"
#include "ServerRequest.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// A fault of the reply: decoding stops and nothing decoded is kept.
struct TDecodeError
{
    // Ends up unchanged in the result's Error and in the log, so it should say which element was
    // wrong.
    QString Text;
};

// Being noreturn, it lets callers go on without a return of their own after a failed check. Call
// it only beneath one of the try blocks in this source: the thrown type is local to it, so callers
// elsewhere cannot catch it by name.
[[noreturn]] void Fail(const QString& Text)
{
    throw TDecodeError{Text};
}

// The part types the paper decoder builds.
enum : int {
    // The numbers are the values of "partType" in the reply, so they cannot be renumbered. Types 1
    // to 4 must also stay the lowest, because CheckGuid picks the parts it compares for repeats
    // with Type <= ptComposition.
    ptReadAloud = 1,
    ptChoice = 2,
    ptAnswer = 3,
    ptComposition = 4,
    ptRetell = 5,
    ptListen = 10001,
    ptMatching = 10002,
    ptOrdering = 10003,
    ptFillBlank = 10004,
    ptTyped = 10005,
    ptReading = 20001
};

// The gate in front of TSpokenDecoder::Part; keep its list in step with the switch there. A type
// missing here never reaches its case, and a type listed only here would be counted as a part
// although nothing was built for it. The group value 0 is left out, so a group inside a group is
// skipped.
bool IsKnownPartType(int Type)
{
    switch (Type) {
    case ptReadAloud: case ptChoice: case ptAnswer: case ptComposition: case ptRetell: case ptListen:
    case ptMatching: case ptOrdering: case ptFillBlank: case ptTyped: case ptReading:
        return true;
    default:
        return false;
    }
}

// Index counts from 0 in the error text as well: "question 2 is no object" means the third
// element. An index past the end also fails, since at() then gives an undefined value.
QJsonObject ObjectAt(const QJsonArray& Array, qsizetype Index, const char* What)
{
    const QJsonValue v = Array.at(Index);
    if (!v.isObject())
        Fail(QStringLiteral("%1 %2 is no object").arg(QLatin1String(What)).arg(Index));
    return v.toObject();
}

// A list value the format requires: an array, or a text holding one ("[]" is fine).
QJsonArray RequiredArray(const QJsonObject& Object, QLatin1String Key, const char* Owner)
{
    QJsonArray array;
    // Object.value gives an undefined value for an absent key, so a missing list and one of the
    // wrong kind end in the same error.
    if (!ReadJsonArray(Object.value(Key), &array))
        Fail(QStringLiteral("\"%1\" of %2 is missing or no array").arg(Key).arg(QLatin1String(Owner)));
    return array;
}

// A list of a listening part: read only when it is an array (a text gives no elements).
QJsonArray ListOf(const QJsonObject& Object, QLatin1String Key)
{
    // Unlike RequiredArray this never fails: a missing list simply gives no elements. Only the
    // elements of a real array are held to being objects, by the callers' ObjectAt.
    const QJsonValue v = Object.value(Key);
    return v.isArray() ? v.toArray() : QJsonArray();
}

// Splits one "answers" list into options and a picture. Entries A, B and one without a letter give
// two options, and the third entry's picture goes to the question.
void ReadListenAnswers(const QJsonObject& Question, TeduListenQuestion* Target)
{
    const QJsonArray answers = ListOf(Question, ExamKey::answers);
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QJsonObject a = ObjectAt(answers, i, "listening answer");
        // An element without a letter is no option: it carries the question's picture.
        if (JsonString(a, ExamKey::serialNo).isEmpty()) {
            // Replaces the picture read from the question itself; when several entries have no
            // letter, the last one wins.
            Target->Setpicture(JsonString(a, ExamKey::picture));
            continue;
        }
        TeduListenAnswer* answer = Target->GetAnswers().Add();
        answer->Setcontent(JsonString(a, ExamKey::content));
        answer->SetisRight(JsonString(a, ExamKey::isRight));
        answer->SetorderNo(JsonInt(a, ExamKey::orderNo));
        answer->SetserialNo(JsonString(a, ExamKey::serialNo));
        answer->Setpicture(JsonString(a, ExamKey::picture));
    }
}

// Shared by listening parts inside a spoken paper and by those of a listening reply, so a change
// here affects both. Counts such as quesCount are stored as the server sent them and are not
// compared with the number of elements read.
void ReadListenSubParts(const QJsonObject& Part, TeduListenPart* Target)
{
    const QJsonArray subParts = ListOf(Part, ExamKey::subparts);
    for (qsizetype s = 0; s < subParts.size(); ++s) {
        const QJsonObject sp = ObjectAt(subParts, s, "listening sub-part");
        TeduListenSubPart* subPart = Target->GetSubParts().Add();
        subPart->Setcontent(JsonString(sp, ExamKey::content));
        subPart->Setpicture(JsonString(sp, ExamKey::picture));
        subPart->SetquesCount(JsonInt(sp, ExamKey::quesCount));
        subPart->SetserialNo(JsonString(sp, ExamKey::serialNo));
        subPart->Setvoice(JsonString(sp, ExamKey::voice));
        const QJsonArray questions = ListOf(sp, ExamKey::questions);
        for (qsizetype q = 0; q < questions.size(); ++q) {
            const QJsonObject jq = ObjectAt(questions, q, "listening question");
            TeduListenQuestion* question = subPart->GetQuestions().Add();
            question->SetanswerCount(JsonInt(jq, ExamKey::answerCount));
            question->Setcontent(JsonString(jq, ExamKey::content));
            question->SetorderNo(JsonInt(jq, ExamKey::orderNo));
            question->Setpicture(JsonString(jq, ExamKey::picture));
            question->SetserialNo(JsonString(jq, ExamKey::serialNo));
            // Has to come after Setpicture above, because an answer entry without a letter may
            // replace that picture.
            ReadListenAnswers(jq, question);
        }
    }
}

// The keys every part type shares, on whichever record has them.
template <class T>
void ReadCommon(const QJsonObject& J, T* Part)
{
    // T needs no common base class, only these twelve setters; a record that lacks one fails to
    // compile. The guid is set here, so CheckGuid can only run after this call.
    Part->Setdescription(JsonString(J, ExamKey::description));
    Part->SetfinishTimes(JsonInt(J, ExamKey::finishTimes));
    Part->Setorigiscore(JsonDouble(J, ExamKey::origiscore));
    Part->SetpartType(JsonInt(J, ExamKey::partType));
    Part->Setpicture(JsonString(J, ExamKey::picture));
    Part->SetreadTimes(JsonInt(J, ExamKey::readTimes));
    Part->Settext(JsonString(J, ExamKey::text));
    Part->Settitle(JsonString(J, ExamKey::title));
    Part->Setvoice(JsonString(J, ExamKey::voice));
    Part->Setguid(JsonString(J, ExamKey::guid));
    Part->Setprompt(JsonString(J, ExamKey::prompt));
    Part->Setdescvoice(JsonString(J, ExamKey::descvoice));
}

// Builds one paper from one reply. Use a fresh object for each reply: the guids seen so far are
// kept between items, so a repeat is noticed even when the two parts stand in different groups or
// items.
class TSpokenDecoder
{
public:
    // The paper is only borrowed; the caller keeps it alive while items are decoded and decides
    // afterwards whether to keep it.
    explicit TSpokenDecoder(TeduExamPaper* Paper) : FPaper(Paper) {}

    // Runs once for each element of "items", all into the same paper: header values of a later
    // item replace those of an earlier one, while containers add up. IsOld is only ever switched
    // on here, so one item in the older layout marks the whole result.
    void Item(const QJsonObject& J, bool* IsOld)
    {
        // Stores the reply as it arrived, before the line break replacement, so SetReply has to be
        // called first.
        FPaper->SetJsonString(FReply);
        // Must come first: the older layout's total below needs the score per question that this
        // reads.
        ReadHeader(J);
        if (!JsonString(J, ExamKey::part1Text).isEmpty()) {
            // The older two-part layout: only its header is kept (it is never run).
            *IsOld = true;
            QJsonArray questions;
            const QJsonValue v = J.value(ExamKey::part2Question);
            // A missing or null question list counts as zero questions; only a value that is
            // present and no array is an error.
            if (!v.isUndefined() && !v.isNull() && !ReadJsonArray(v, &questions))
                Fail(QStringLiteral("\"part2Question\" is no array"));
            FPaper->Setpart2Question(QString());
            // The questions are counted, not kept: 5 entries at 4 points each give a total of 20.
            FPaper->SettotalScore(static_cast<double>(questions.size()) * FPaper->Getpart2EachOrigiScore());
            return;
        }
        // Set before the content loop, because Part copies the paper file into typed, matching,
        // ordering, fill blank and reading parts while it builds them.
        FPaper->SetpaperFile(JsonString(J, ExamKey::paperFile));
        FPaper->SetareaId(JsonInt64(J, ExamKey::areaId));
        FPaper->Setmd5Code(JsonString(J, ExamKey::md5Code));
        FPaper->SettotalScore(JsonDouble(J, ExamKey::totalScore));
        const QJsonArray content = RequiredArray(J, ExamKey::content, "the paper");
        for (qsizetype i = 0; i < content.size(); ++i) {
            const QJsonObject element = ObjectAt(content, i, "paper item");
            // The index i travels along as the container's position, so containers keep the
            // numbering of "content" even when an entry between them adds no counted part.
            if (JsonInt(element, ExamKey::partType) == 0)
                Group(element, static_cast<int>(i));
            else
                Single(element, static_cast<int>(i));
        }
    }

    void SetReply(const QString& Reply) { FReply = Reply; }

private:
    void ReadHeader(const QJsonObject& J)
    {
        FPaper->SetauthorType(JsonString(J, ExamKey::authorType));
        FPaper->SetexamLevel(JsonString(J, ExamKey::examLevel));
        FPaper->SetexamPaperId(JsonInt64(J, ExamKey::examPaperId));
        FPaper->SetisRecommend(JsonInt(J, ExamKey::isRecommend));
        FPaper->Setpart1OrigiScore(JsonDouble(J, ExamKey::part1OrigiScore));
        FPaper->Setpart1Text(JsonString(J, ExamKey::part1Text));
        FPaper->Setpart1Voice(JsonString(J, ExamKey::part1Voice));
        FPaper->Setpart2EachOrigiScore(JsonDouble(J, ExamKey::part2EachOrigiScore));
        FPaper->Setpart2Text(JsonString(J, ExamKey::part2Text));
        FPaper->Setpart2Voice(JsonString(J, ExamKey::part2Voice));
        FPaper->Setstatus(JsonInt(J, ExamKey::status));
        FPaper->SetteacherId(JsonInt64(J, ExamKey::teacherId));
        FPaper->Settitle(JsonString(J, ExamKey::title));
    }

    // Puts all children of a group into one container. A child of unknown type is skipped without
    // an error, so the rest of the paper can still be used. The container's values are written
    // inside the loop, once for every known child and with the same result each time; if no child
    // is known, the container remains in the list without them.
    void Group(const QJsonObject& J, int Position)
    {
        const QJsonArray children = RequiredArray(J, ExamKey::content, "a group");
        if (children.isEmpty())
            return; // no container, nothing counted
        TeduExamPart1s* container = FPaper->GetExamPart1s().Add();
        for (qsizetype c = 0; c < children.size(); ++c) {
            const QJsonObject child = ObjectAt(children, c, "group part");
            const int type = JsonInt(child, ExamKey::partType);
            if (!IsKnownPartType(type))
                continue;
            // Runs before the count goes up below, because Part takes the current count as the
            // part's own sequence number.
            Part(child, type, container, true);
            // The group's own values go to its container.
            container->Setdescription(JsonString(J, ExamKey::description));
            container->SetfinishTimes(JsonInt(J, ExamKey::finishTimes));
            container->Setorigiscore(JsonDouble(J, ExamKey::origiscore));
            container->SetpartType(JsonInt(J, ExamKey::partType));
            container->Setpicture(JsonString(J, ExamKey::picture));
            container->SetreadTimes(JsonInt(J, ExamKey::readTimes));
            container->Settext(JsonString(J, ExamKey::text));
            container->Settitle(JsonString(J, ExamKey::title));
            container->Setvoice(JsonString(J, ExamKey::voice));
            container->Setguid(JsonString(J, ExamKey::guid));
            container->Setprompt(JsonString(J, ExamKey::prompt));
            container->Setdescvoice(JsonString(J, ExamKey::descvoice));
            // A listening child makes the container keep the group's whole child list as text too,
            // beside the decoded parts.
            if (type == ptListen)
                container->Setcontent(JsonValueText(J.value(ExamKey::content)));
            // Two numberings meet here. With a single part at index 0 and a group of three at
            // index 1, the containers get 0 and 1, while the parts get 0, 1, 2 and 3.
            container->SetRunSequence(Position);
            FPaper->SetTotalCountPart(FPaper->GetTotalCountPart() + 1);
        }
    }

    // Wraps a part that stands alone in a container of its own, so readers of the paper meet the
    // same two levels as with a group. Title, score and the other values stay on the part and are
    // not copied to the container.
    void Single(const QJsonObject& J, int Position)
    {
        TeduExamPart1s* container = FPaper->GetExamPart1s().Add();
        const int type = JsonInt(J, ExamKey::partType);
        if (!IsKnownPartType(type))
            return; // an empty container, not counted
        Part(J, type, container, false);
        container->SetRunSequence(Position);
        FPaper->SetTotalCountPart(FPaper->GetTotalCountPart() + 1);
    }

    // Checks the guid of a part of types 1-5 and notes repeats among types 1-4.
    void CheckGuid(const QString& Guid, int Type)
    {
        // The offending guid is cut to 120 characters for the message, since it may have been
        // refused for its length.
        if (!IsSafeGuid(Guid))
            Fail(QStringLiteral("the guid of a part of type %1 cannot name a file: %2").arg(Type).arg(Guid.left(120)));
        // A repeat does not stop decoding, it only sets a flag on the paper. The lookup has to
        // precede the insert, or every guid would match itself. Type 5 passes the character check
        // above but takes no part in this comparison.
        if (Type <= ptComposition) {
            if (FGuids.contains(Guid))
                FPaper->SetisRepeatData(true);
            FGuids.insert(Guid);
        }
    }

    // Each case fills a record held by a unique_ptr and moves it into the container's list as its
    // last step. A failure halfway therefore frees the record and leaves no half-read part in the
    // list, and p must not be used after the move, which is why the guid is checked before it.
    void Part(const QJsonObject& J, int Type, TeduExamPart1s* Container, bool InGroup)
    {
        // The number of parts counted so far, so the first part of a paper gets 0; the callers
        // raise the count only after this method returns.
        const int run = FPaper->GetTotalCountPart();
        switch (Type) {
        case ptReadAloud: {
            auto p = std::make_unique<TeduExamPart1>();
            ReadCommon(J, p.get());
            p->SetRunSequence(run);
            CheckGuid(p->Getguid(), Type);
            Container->GeteduExamPart1().Add(std::move(p));
            break;
        }
        case ptChoice: {
            auto p = std::make_unique<TeduExamPart2>();
            ReadCommon(J, p.get());
            p->Seteachorigiscore(JsonDouble(J, ExamKey::eachorigiscore));
            // The list is kept twice: as text here and as decoded questions by the next call,
            // which fails if it is missing or no array.
            p->Setquestions(JsonValueText(J.value(ExamKey::questions)));
            Questions(J, Type, p->GeteduQuestions());
            p->SetRunSequence(run);
            CheckGuid(p->Getguid(), Type);
            Container->GeteduExamPart2().Add(std::move(p));
            break;
        }
        case ptAnswer: {
            auto p = std::make_unique<TeduExamPart3>();
            ReadCommon(J, p.get());
            p->Seteachorigiscore(JsonDouble(J, ExamKey::eachorigiscore));
            p->Setquestions(JsonValueText(J.value(ExamKey::questions)));
            Questions(J, Type, p->GeteduQuestions());
            p->SetHumanTypeMachineScore(JsonInt(J, ExamKey::yun) == 1);
            // These are the values of the whole part; each question's own right answer and
            // keywords were decoded in Questions just before.
            p->DecodeRightAnswer(JsonString(J, ExamKey::rightAnswer));
            p->DecodeKeyWord(JsonString(J, ExamKey::keyWord));
            p->SetRunSequence(run);
            CheckGuid(p->Getguid(), Type);
            Container->GeteduExamPart3().Add(std::move(p));
            break;
        }
        case ptComposition: {
            auto p = std::make_unique<TeduExamPart4>();
            ReadCommon(J, p.get());
            p->Setstandard(JsonString(J, ExamKey::standard));
            p->SetHumanTypeMachineScore(JsonInt(J, ExamKey::yun) == 1);
            // The part's "rightAnswer" holds its keyword groups.
            p->DecodeKeyWord(JsonString(J, ExamKey::rightAnswer));
            p->SetRunSequence(run);
            CheckGuid(p->Getguid(), Type);
            Container->GeteduExamPart4().Add(std::move(p));
            break;
        }
        // Both types share the TeduExamPart5 record and nearly all its fields, but end in
        // different lists: type 5 in GeteduExamPart5, type 10005 in GeteduExamPart6. Code that
        // handles retelling does not meet typed parts by walking the first list.
        case ptRetell:
        case ptTyped: {
            auto p = std::make_unique<TeduExamPart5>();
            ReadCommon(J, p.get());
            p->Setseconddesc(JsonString(J, ExamKey::seconddesc));
            p->Seteachorigiscore(JsonDouble(J, ExamKey::eachorigiscore));
            p->Setquestions(JsonValueText(J.value(ExamKey::questions)));
            Questions(J, Type, p->GeteduQuestions());
            p->Setrepostscore(JsonDouble(J, ExamKey::repostscore));
            p->SetsecondReadyTimes(JsonInt(J, ExamKey::secondReadyTimes));
            p->SetrepostTimes(JsonInt(J, ExamKey::repostTimes));
            p->SetfirstCount(JsonInt(J, ExamKey::firstCount));
            p->SetsecondCount(JsonInt(J, ExamKey::secondCount));
            p->SetfirstNirraVoice(JsonString(J, ExamKey::firstNirraVoice));
            p->SetsecondNirraVoice(JsonString(J, ExamKey::secondNirraVoice));
            // As with compositions, the "rightAnswer" field is read as keywords here, not as an
            // answer.
            p->DecodeKeyWord(JsonString(J, ExamKey::rightAnswer));
            p->Setfirstdesc(JsonString(J, ExamKey::firstdesc));
            p->SetRunSequence(run);
            if (Type == ptRetell) {
                p->Setstandard(JsonString(J, ExamKey::standard));
                CheckGuid(p->Getguid(), Type);
                Container->GeteduExamPart5().Add(std::move(p));
            } else {
                // The questions were read above, so the test sees the final list; a typed part
                // without questions gets no paper file.
                if (!p->GeteduQuestions().IsEmpty())
                    p->SetPaperFile(FPaper->GetpaperFile());
                Container->GeteduExamPart6().Add(std::move(p));
            }
            break;
        }
        // Filled by hand because this record spells some setters differently, such as SetParttype
        // and SetFinishTimes, and so does not fit ReadCommon.
        case ptListen: {
            auto p = std::make_unique<TeduListenPart>();
            p->Setcontent(JsonString(J, ExamKey::content));
            // Inside a group the title is left unset on the part; the container carries the
            // group's title instead.
            if (!InGroup)
                p->Settitle(JsonString(J, ExamKey::title));
            p->SeteachScore(JsonDouble(J, ExamKey::eachScore));
            p->SetorderNo(JsonInt(J, ExamKey::orderNo));
            p->Setpicture(JsonString(J, ExamKey::picture));
            p->SetreadNum(JsonInt(J, ExamKey::readNum));
            p->SetserialNo(JsonString(J, ExamKey::serialNo));
            p->SetsubPartCount(JsonInt(J, ExamKey::subPartCount));
            p->Setvoice(JsonString(J, ExamKey::voice));
            p->SetParttype(JsonInt(J, ExamKey::partType));
            p->Setguid(JsonString(J, ExamKey::guid));
            p->SetFinishTimes(JsonInt(J, ExamKey::finishTimes));
            p->SetReadTimes(JsonInt(J, ExamKey::readTimes));
            ReadListenSubParts(J, p.get());
            p->SetRunSequence(run);
            Container->GeteduExamListen().Add(std::move(p));
            break;
        }
        // The whole JSON object goes to the record, whose own methods pick out the items and the
        // right answer. Ordering and fill blank parts work the same way, so a change in the format
        // of those fields belongs in the records.
        case ptMatching: {
            auto p = std::make_unique<TeduExamConnectionLine>();
            ReadCommon(J, p.get());
            p->Seteachorigiscore(JsonDouble(J, ExamKey::eachorigiscore));
            p->SetrightAnswer(J);
            p->SetLeftRightItem(J);
            p->SetexamPaperFileName(FPaper->GetpaperFile());
            p->SetRunSequence(run);
            Container->GeteduConnectionLine().Add(std::move(p));
            break;
        }
        case ptOrdering: {
            auto p = std::make_unique<TeduExamSort>();
            ReadCommon(J, p.get());
            p->Seteachorigiscore(JsonDouble(J, ExamKey::eachorigiscore));
            p->Setsorttype(JsonInt(J, ExamKey::sorttype));
            p->SetSortExamItems(J);
            p->SetRightAnswer(J);
            p->SetexamPaperFileName(FPaper->GetpaperFile());
            p->SetRunSequence(run);
            Container->GeteduExamSort().Add(std::move(p));
            break;
        }
        case ptFillBlank: {
            // Only some of the common keys: a fill blank has no picture, text or read times.
            auto p = std::make_unique<TeduExamFillBlank>();
            p->Setdescription(JsonString(J, ExamKey::description));
            p->Setorigiscore(JsonDouble(J, ExamKey::origiscore));
            p->SetpartType(JsonInt(J, ExamKey::partType));
            p->Settitle(JsonString(J, ExamKey::title));
            p->Setvoice(JsonString(J, ExamKey::voice));
            p->Setguid(JsonString(J, ExamKey::guid));
            p->Setprompt(JsonString(J, ExamKey::prompt));
            p->Setdescvoice(JsonString(J, ExamKey::descvoice));
            p->SetfinishTimes(JsonInt(J, ExamKey::finishTimes));
            p->Setcontent(JsonString(J, ExamKey::content));
            p->SetisMulti(JsonInt(J, ExamKey::isMulti));
            p->Seteachorigiscore(JsonDouble(J, ExamKey::eachorigiscore));
            p->Setorigiitem(J);
            p->SetrightAnswer(J);
            p->SetexamPaperFileName(FPaper->GetpaperFile());
            p->SetRunSequence(run);
            Container->GeteduExamFillBlank().Add(std::move(p));
            break;
        }
        // Has its own question and answer records, with a picture on each answer, so it repeats
        // the walk of Questions instead of calling it.
        case ptReading: {
            auto p = std::make_unique<TeduExamReadUnderstand>();
            ReadCommon(J, p.get());
            p->Seteachorigiscore(JsonDouble(J, ExamKey::eachorigiscore));
            p->Setquestions(JsonValueText(J.value(ExamKey::questions)));
            // Needed before the question loop, which copies it into each question as the multiple
            // selection flag.
            p->SetisMulti(JsonInt(J, ExamKey::isMulti));
            p->Setcontent(JsonString(J, ExamKey::content));
            const QJsonArray questions = RequiredArray(J, ExamKey::questions, "a reading part");
            for (qsizetype i = 0; i < questions.size(); ++i) {
                const QJsonObject jq = ObjectAt(questions, i, "question");
                TeduQuestionReadUnderstand* q = p->GeteduQuestions().Add();
                q->Setcontent(JsonString(jq, ExamKey::content));
                q->Setoid(JsonInt(jq, ExamKey::oid));
                q->SetorderId(JsonString(jq, ExamKey::orderId));
                q->Setvoice(JsonString(jq, ExamKey::voice));
                q->Setpicture(JsonString(jq, ExamKey::picture));
                q->SetMultiSelect(p->GetisMulti() == 1);
                q->SetpaperFile(FPaper->GetpaperFile());
                const QJsonArray answers = RequiredArray(jq, ExamKey::answers, "a question");
                for (qsizetype a = 0; a < answers.size(); ++a) {
                    const QJsonObject ja = ObjectAt(answers, a, "answer");
                    TeduAnswerReadUnderstand* answer = q->GeteduAnswers().Add();
                    answer->Setcontent(JsonString(ja, ExamKey::content));
                    answer->SetisRight(JsonString(ja, ExamKey::isRight));
                    answer->SetorderId(JsonString(ja, ExamKey::orderId));
                    answer->Setpicture(JsonString(ja, ExamKey::picture));
                }
            }
            p->SetRunSequence(run);
            Container->GeteduReadUnderstand().Add(std::move(p));
            break;
        }
        default:
            break;
        }
    }

    // The questions of parts 2, 3, 5 and 10005.
    void Questions(const QJsonObject& J, int Type, TOwnedList<TeduQuestion>& Target)
    {
        // An empty list is accepted and gives a part without questions, while a missing one ends
        // decoding. The same holds for the "answers" of each question below, even for types where
        // the student speaks instead of choosing.
        const QJsonArray questions = RequiredArray(J, ExamKey::questions, "a part");
        for (qsizetype i = 0; i < questions.size(); ++i) {
            const QJsonObject jq = ObjectAt(questions, i, "question");
            TeduQuestion* q = Target.Add();
            q->Setcontent(JsonString(jq, ExamKey::content));
            q->Setoid(JsonInt(jq, ExamKey::oid));
            q->SetorderId(JsonString(jq, ExamKey::orderId));
            q->Setvoice(JsonString(jq, ExamKey::voice));
            q->Setpicture(JsonString(jq, ExamKey::picture));
            const QJsonArray answers = RequiredArray(jq, ExamKey::answers, "a question");
            // The answers are also kept as the text of the JSON value, next to the decoded
            // records.
            q->SetanswerJsonString(JsonValueText(jq.value(ExamKey::answers)));
            for (qsizetype a = 0; a < answers.size(); ++a) {
                const QJsonObject ja = ObjectAt(answers, a, "answer");
                TeduAnswer* answer = q->GeteduAnswers().Add();
                answer->Setcontent(JsonString(ja, ExamKey::content));
                answer->SetisRight(JsonString(ja, ExamKey::isRight));
                answer->SetorderId(JsonString(ja, ExamKey::orderId));
            }
            // Only type 3 has a right answer and keywords for single questions; types 5 and 10005
            // read keywords for the whole part.
            if (Type == ptAnswer) {
                q->DecodeRightAnswer(JsonString(jq, ExamKey::rightAnswer));
                q->DecodeKeyWord(JsonString(jq, ExamKey::keyWord));
            }
        }
    }

    // Not owned, and also the home of the running part count that numbers the parts.
    TeduExamPaper* FPaper;
    QString FReply;
    // Guids of the types 1 to 4 read so far, over all items of the reply.
    QSet<QString> FGuids;
};

// The reply as an object; its "items" as an array (missing: none).
QJsonArray ReplyItems(const QString& Text)
{
    QJsonObject reply;
    if (!ParseJsonObject(Text, &reply))
        Fail(QStringLiteral("the reply is no JSON object"));
    const QJsonValue items = reply.value(ServerKey::Items);
    // No items is a valid reply, not an error: the caller then succeeds with an empty paper or an
    // empty list of parts.
    if (items.isUndefined() || items.isNull())
        return QJsonArray();
    QJsonArray array;
    if (!ReadJsonArray(items, &array))
        Fail(QStringLiteral("\"items\" is no array"));
    return array;
}

// Common work of the two exam list functions: Key chooses the list in the reply, and LogName marks
// whose error a log line is.
TExamListResult DecodeExamList(const QString& Reply, QLatin1String Key, const QString& LogName)
{
    TExamListResult result;
    try {
        QJsonObject reply;
        if (!ParseJsonObject(Reply, &reply))
            Fail(QStringLiteral("the reply is no JSON object"));
        const QJsonValue value = reply.value(Key);
        // Returns before the array check, so a list that is absent or blank means no exams and
        // leaves Error empty.
        if (JsonValueText(value).isEmpty())
            return result;
        QJsonArray entries;
        if (!ReadJsonArray(value, &entries))
            Fail(QStringLiteral("\"%1\" is no array").arg(Key));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonObject e = ObjectAt(entries, i, "entry");
            TeduExam* exam = result.Entries.Add();
            // Keeps the JSON text of the whole entry, not just the value of its "examPapers"
            // field.
            exam->SetexamPapers(ExamJsonText(e));
            exam->Setcreated(JsonString(e, ExamKey::created));
            exam->Setdescription(JsonString(e, ExamKey::description));
            exam->SetendTime(JsonString(e, ExamKey::endTime));
            exam->SetexamId(JsonInt64(e, ExamKey::examId));
            exam->SetexamPaperCount(JsonInt(e, ExamKey::examPaperCount));
            exam->SetexamType(JsonString(e, ExamKey::examType));
            exam->SetisRecommend(JsonInt(e, ExamKey::isRecommend));
            exam->SetstartTime(JsonString(e, ExamKey::startTime));
            exam->Settitle(JsonString(e, ExamKey::title));
            exam->SetisNetExam(JsonInt(e, ExamKey::isNetExam));
            exam->SethearPaperId(JsonInt64(e, ExamKey::hearPaperId));
            exam->SetisOral(JsonInt(e, ExamKey::isOral));
        }
    } catch (const TDecodeError& e) {
        result.Error = e.Text;
        // Only the first 2000 characters of the reply are logged, which keeps one bad reply from
        // flooding the log.
        procSaveLog(QStringLiteral("error:") + LogName + e.Text + QStringLiteral(";sjson") + Reply.left(2000));
    }
    return result;
}

} // namespace

// Decides whether a guid may become part of a file name. It refuses more than 100 characters, the
// directory names "." and "..", both kinds of slash and control characters. So "a..b" passes,
// because the dots do nothing without a separator, while "a/b" is refused; a guid of exactly 100
// characters still passes.
bool IsSafeGuid(const QString& Guid)
{
    if (Guid.size() > 100 || Guid == QLatin1String(".") || Guid == QLatin1String(".."))
        return false;
    for (const QChar c : Guid)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// The paper stays in a local owner until every item was read. On failure the result's Paper is
// therefore never set and the partly filled paper is freed on return, so callers get either a
// complete paper or an Error.
TSpokenPaperResult DecodeSpokenExamPaper(const QString& Reply)
{
    TSpokenPaperResult result;
    auto paper = std::make_unique<TeduExamPaper>();
    TSpokenDecoder decoder(paper.get());
    decoder.SetReply(Reply);
    try {
        // The server writes line breaks inside texts as the six characters \\r\\n.
        QString text = Reply;
        // Works on the text before parsing. Left alone, JSON unescaping would turn each pair of
        // backslashes into one, and the student would see a backslash and a letter instead of a
        // new line.
        text.replace(QStringLiteral("\\\\r\\\\n"), QStringLiteral("\r\n"));
        const QJsonArray items = ReplyItems(text);
        for (qsizetype i = 0; i < items.size(); ++i)
            decoder.Item(ObjectAt(items, i, "item"), &result.isOldExamPaper);
    } catch (const TDecodeError& e) {
        result.Error = e.Text;
        // An earlier item may have set this before a later one failed, and a failed result should
        // not look like an old paper.
        result.isOldExamPaper = false;
        procSaveLog(QStringLiteral("error:DecodeExamPaper:") + e.Text);
        return result;
    }
    result.Paper = std::move(paper);
    return result;
}

// Reads the listening paper reply, where each item has its own "content" object with a list of
// parts. Unlike a listening part inside a spoken paper, these parts get no guid, part type or
// times here, but they do get the titles of their item.
TListenContentResult DecodeListenContent(const QString& Reply)
{
    TListenContentResult result;
    try {
        const QJsonArray items = ReplyItems(Reply);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QJsonObject item = ObjectAt(items, i, "item");
            QJsonObject body;
            // Every item must have this object, and one bad item fails the whole reply; a missing
            // "parts" list inside it only means that the item adds nothing.
            if (!ReadJsonObject(item.value(ExamKey::content), &body))
                Fail(QStringLiteral("the \"content\" of item %1 is no JSON object").arg(i));
            const QString title = JsonString(item, ExamKey::title);
            const QString subTitle = JsonString(item, ExamKey::subTitle);
            const QJsonArray parts = ListOf(body, ExamKey::parts);
            for (qsizetype p = 0; p < parts.size(); ++p) {
                const QJsonObject jp = ObjectAt(parts, p, "listening part");
                TeduListenPart* part = result.Parts.Add();
                part->Setcontent(JsonString(jp, ExamKey::content));
                part->SeteachScore(JsonDouble(jp, ExamKey::eachScore));
                part->SetorderNo(JsonInt(jp, ExamKey::orderNo));
                part->Setpicture(JsonString(jp, ExamKey::picture));
                part->SetreadNum(JsonInt(jp, ExamKey::readNum));
                part->SetserialNo(JsonString(jp, ExamKey::serialNo));
                part->SetsubPartCount(JsonInt(jp, ExamKey::subPartCount));
                part->Setvoice(JsonString(jp, ExamKey::voice));
                // The titles belong to the item, so all its parts receive the same two; a reader
                // can tell from them where one item's parts end.
                part->SetLevel1Title(title);
                part->SetLevel1SubTitle(subTitle);
                ReadListenSubParts(jp, part);
            }
        }
    } catch (const TDecodeError& e) {
        // Parts go straight into the result while reading, so those of the items before the fault
        // have to be taken out again.
        result.Parts.Clear();
        result.Error = e.Text;
        procSaveLog(QStringLiteral("error:Msg_HearPaperQueryResponse:") + e.Text);
        return result;
    }
    // Reached only when nothing failed, which lets a caller tell a reply without parts (Ok is
    // true, the list is empty) from a broken one.
    result.Ok = true;
    return result;
}

TExamListResult Decode_Officials(const QString& Reply, const QString& LogName)
{
    return DecodeExamList(Reply, ExamKey::officials, LogName);
}

TExamListResult Decode_Simulateds(const QString& Reply, const QString& LogName)
{
    return DecodeExamList(Reply, ExamKey::simulateds, LogName);
}
