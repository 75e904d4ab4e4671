#pragma once
// The exam module's records: the spoken paper tree (one TeduExamPaper with a container
// per paper item and the typed parts inside), the listening parts, the entries of the
// exam lists, and the score records that the runners fill and the answer content writes.
//
// Every property Name is kept in FName and read with GetName; plain values have SetName.
// Lists marked "owned" hold their elements: freeing the owner frees them, and nothing
// else ever frees them. The score records' references into the paper (eduQuestion,
// eduExamPart4, eduExamPart5) are not owned: the paper must outlive their use, and
// freeing either tree leaves the other whole. Owners cannot be copied.
//
// Scores are points of the paper ("origiscore" the full marks of an item, "trueScore"
// the points earned); 0-100 engine scores appear only where said. Ids are 64-bit.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// ---- property helpers ---------------------------------------------------------------

#define EXAM_VALUE(Type, Name)                                                             \
public:                                                                                    \
    const Type& Get##Name() const { return F##Name; }                                      \
    void Set##Name(const Type& Value) { F##Name = Value; }                                 \
                                                                                           \
private:                                                                                   \
    Type F##Name{};

#define EXAM_OWNED(Type, Name)                                                             \
public:                                                                                    \
    TOwnedList<Type>& Get##Name() { return F##Name; }                                      \
    const TOwnedList<Type>& Get##Name() const { return F##Name; }                          \
                                                                                           \
private:                                                                                   \
    TOwnedList<Type> F##Name;

#define EXAM_REFERENCE(Type, Name)                                                         \
public:                                                                                    \
    Type* Get##Name() const { return F##Name; }                                            \
    void Set##Name(Type* Value) { F##Name = Value; }                                       \
                                                                                           \
private:                                                                                   \
    Type* F##Name = nullptr;

#define EXAM_JSON_LIST(Name)                                                               \
public:                                                                                    \
    QList<QJsonObject>& Get##Name() { return F##Name; }                                    \
    const QList<QJsonObject>& Get##Name() const { return F##Name; }                        \
                                                                                           \
private:                                                                                   \
    QList<QJsonObject> F##Name;

// A list that owns its elements; iterating it gives the elements' pointers.
template <class T>
class TOwnedList
{
public:
    using TItems = std::vector<std::unique_ptr<T>>;

    class TIterator
    {
    public:
        explicit TIterator(typename TItems::const_iterator It) : FIt(It) {}
        T* operator*() const { return FIt->get(); }
        TIterator& operator++()
        {
            ++FIt;
            return *this;
        }
        bool operator!=(const TIterator& Other) const { return FIt != Other.FIt; }

    private:
        typename TItems::const_iterator FIt;
    };

    TOwnedList() = default;
    TOwnedList(TOwnedList&&) noexcept = default;
    TOwnedList& operator=(TOwnedList&&) noexcept = default;

    // Takes Item; returns it.
    T* Add(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return FItems.back().get();
    }
    // Appends a new element.
    T* Add() { return Add(std::make_unique<T>()); }
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    T* operator[](int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    T* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    void Clear() { FItems.clear(); }
    TIterator begin() const { return TIterator(FItems.begin()); }
    TIterator end() const { return TIterator(FItems.end()); }

private:
    TItems FItems;
};

// ---- enumerations -------------------------------------------------------------------

// The kind of the selected exam; S = mock, O = official (the official kinds are the even
// values 2, 4, 6 and 8).
enum TExamType : quint8 {
    etNone,
    etSListen,
    etOListen,
    etSSpoken,
    etOSpoken,
    etSSpokenListen,
    etOSpokenListen,
    etSSyncTraining,
    etOSyncTraining
};
enum TExamPanel : quint8 { epHome, epExam, epScore };
enum TExamingPanel : quint8 { eipWelcome, eipPart1, eipPart2, eipPart3, eipPart4, eipPart5, eipListen };
// What the pending download-address request (13) is for.
enum TDownLoadType : quint8 { DTNewSpoken, DTListen, DTListenPicture };
// The four kinds of the exam lists; the value is the lists' "isOral".
enum TExamClassify : quint8 { ecSpokenListen, ecSpoken, ecListen, ecSyncTraining };

// ---- keyword and answer texts -------------------------------------------------------

// One accepted answer, or one alternative of a keyword group.
class TedurightContent
{
    EXAM_VALUE(QString, rightContent)
};

// One keyword group: alternatives that count as the same keyword.
class TedukeyWord
{
    EXAM_OWNED(TedurightContent, keyValue)

public:
    // Adds the alternatives of a piece such as "|a | b||c" (a, b and c).
    void DecodeKeyValue(const QString& Text);
    // The alternatives joined by "|".
    QString GetString() const;
};

// ---- spoken parts -------------------------------------------------------------------

// An answer option.
class TeduAnswer
{
    EXAM_VALUE(QString, content)
    EXAM_VALUE(QString, isRight)
    EXAM_VALUE(QString, orderId) // the option's label
};

// A question of parts 2, 3, 5 and 10005.
class TeduQuestion
{
    EXAM_VALUE(QString, content)
    EXAM_OWNED(TeduAnswer, eduAnswers)
    EXAM_VALUE(int, oid) // number within the part; recordings are named guid + "_" + oid
    EXAM_VALUE(QString, orderId) // the label shown
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, voice)
    EXAM_OWNED(TedukeyWord, keyWord)
    EXAM_OWNED(TedurightContent, rightAnswer)
    EXAM_VALUE(QString, answerJsonString) // the answer options as JSON text

public:
    void DecodeKeyWord(const QString& Text);
    void DecodeRightAnswer(const QString& Text);
    // The accepted answers joined by "|".
    QString GetAnswerStr() const;
    // Every keyword group's alternatives, all joined by "|".
    QString GetKeywordStr() const;
    // The keyword grammar document the cloud evaluator scores the answer against.
    QString GetJSGF() const;
};

// Read a passage aloud (partType 1).
class TeduExamPart1
{
    EXAM_VALUE(QString, description)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(QString, text) // the passage
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(int, RunSequence)
};

// Spoken choice questions (partType 2).
class TeduExamPart2
{
    EXAM_VALUE(QString, description)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_OWNED(TeduQuestion, eduQuestions)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, questions) // the question array as JSON text
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(QString, text)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(int, isMulti)
};

// Spoken answers to questions (partType 3).
class TeduExamPart3
{
    EXAM_VALUE(QString, description)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, questions)
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(QString, text)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, voice)
    EXAM_OWNED(TeduQuestion, eduQuestions)
    // The paper's "yun" is 1: the engine scores the part; otherwise a teacher marks it.
    EXAM_VALUE(bool, HumanTypeMachineScore)
    EXAM_OWNED(TedurightContent, rightAnswer)
    EXAM_OWNED(TedukeyWord, keyWord)
    EXAM_VALUE(int, RunSequence)

public:
    void DecodeKeyWord(const QString& Text);
    void DecodeRightAnswer(const QString& Text);
};

// Oral composition (partType 4).
class TeduExamPart4
{
    EXAM_VALUE(QString, description)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(QString, text)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(bool, HumanTypeMachineScore)
    EXAM_OWNED(TedurightContent, rightAnswer)
    EXAM_OWNED(TedukeyWord, keyWord)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, standard) // the model answer

public:
    void DecodeKeyWord(const QString& Text);
    // The combined answer lines of the keyword groups, joined by "|".
    QString GetAnswerStr() const;
    // The retelling reference document of the cloud evaluator; empty when it cannot be built.
    QString GetOralComposition() const;
};

// Listen and retell in two stages (partType 5); also the typed answers of partType 10005.
class TeduExamPart5
{
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, description)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(QString, text)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, seconddesc)
    EXAM_VALUE(double, repostscore) // full marks of the retelling
    EXAM_OWNED(TeduQuestion, eduQuestions)
    EXAM_VALUE(QString, questions)
    EXAM_VALUE(int, secondReadyTimes)
    EXAM_VALUE(int, repostTimes)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(int, firstCount)
    EXAM_VALUE(int, secondCount)
    EXAM_VALUE(QString, firstNirraVoice)
    EXAM_VALUE(QString, secondNirraVoice)
    EXAM_OWNED(TedukeyWord, keyWord)
    EXAM_OWNED(TedurightContent, rightAnswer)
    EXAM_VALUE(QString, firstdesc)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, PaperFile) // the paper's "paperFile" (partType 10005)
    EXAM_VALUE(QString, standard)

public:
    void DecodeKeyWord(const QString& Text);
    QString GetAnswerStr() const;
    QString GetOralComposition() const;
    // The options of every question for display: "1.apple|apples、2.red".
    QString GetAllStandardString() const;
};

// ---- objective parts ----------------------------------------------------------------

// An item of a matching or ordering question.
class TeduExamItem
{
    EXAM_VALUE(QString, orderId)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, oid)
    EXAM_VALUE(QString, content)
    EXAM_VALUE(QString, current)
    EXAM_VALUE(QString, standard)
    EXAM_VALUE(double, score) // the part's eachorigiscore
};

// A pair whose meaning the list holding it gives.
class TeduPoint
{
    EXAM_VALUE(QString, startPoint)
    EXAM_VALUE(QString, endPoint)
};

// Matching: lines between a left and a right column (partType 10002).
class TeduExamConnectionLine
{
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(QString, description)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(QString, text)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_OWNED(TeduExamItem, leftItem)
    EXAM_OWNED(TeduExamItem, rightItem)
    EXAM_VALUE(QString, examPaperFileName) // the paper's "paperFile", for item pictures
    EXAM_OWNED(TeduPoint, rightAnswer) // startPoint = left item oid, endPoint = right item oid

public:
    // The orderId of the first left item with that oid, else of the first right item
    // with it, else empty.
    QString GetOrderIdByOid(const QString& Oid) const;
    // Fill the columns and the pairs from the part's JSON object ("origiitem",
    // "rightAnswer", given as an array or as its JSON text).
    void SetLeftRightItem(const QJsonObject& Part);
    void SetrightAnswer(const QJsonObject& Part);
    // Judges a matching answer (GetConnectedResult, ExamJudges.h; only its "left" is
    // read); an empty object gives the no-answer result.
    QJsonObject GetJudgeResult(const QJsonObject& Answer) const;
};

// Ordering (partType 10003).
class TeduExamSort
{
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(int, sorttype) // 1 pictures, otherwise texts
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(QString, description)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(QString, text)
    EXAM_VALUE(int, RunSequence)
    // In the right order: startPoint = oid of the item at that position, endPoint = its orderId.
    EXAM_OWNED(TeduPoint, rightAnswer)
    EXAM_OWNED(TeduExamItem, sortExamItems)
    EXAM_VALUE(QString, examPaperFileName)

public:
    void SetSortExamItems(const QJsonObject& Part);
    void SetRightAnswer(const QJsonObject& Part);
    // Judges an ordering answer (GetSortedResult, ExamJudges.h; its "userAnswerOid"); an
    // empty object gives the no-answer result.
    QJsonObject GetSortedJudgeResult(const QJsonObject& Answer) const;
};

// Fill in blanks (partType 10004).
class TeduExamFillBlank
{
    EXAM_VALUE(QString, content) // the text with its blanks
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, description)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(QString, guid)
    EXAM_OWNED(TeduPoint, rightAnswer) // startPoint = blank number as text, endPoint = its label
    EXAM_OWNED(TeduPoint, origiitem) // startPoint = option text, endPoint = its label
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, examPaperFileName)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(int, isMulti) // non-zero: each line of blanks is judged as one answer set
    EXAM_VALUE(int, finishTimes)

public:
    void Setorigiitem(const QJsonObject& Part);
    // Reads the pairs, then orders them by blank number (RightAnswerSort).
    void SetrightAnswer(const QJsonObject& Part);
    void RightAnswerSort();
    // The standard answers with empty user answers and zero scores ("displayDetail").
    QJsonObject GetNoAnswerResult_Single() const;
    QJsonObject GetNoAnswerResult_Multi() const;
};

class TeduAnswerReadUnderstand
{
    EXAM_VALUE(QString, content)
    EXAM_VALUE(QString, isRight)
    EXAM_VALUE(QString, orderId)
    EXAM_VALUE(QString, picture)
};

class TeduQuestionReadUnderstand
{
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(int, oid)
    EXAM_VALUE(QString, voice)
    EXAM_OWNED(TeduAnswerReadUnderstand, eduAnswers)
    EXAM_VALUE(QString, content)
    EXAM_VALUE(QString, orderId)
    EXAM_VALUE(bool, MultiSelect)
    EXAM_VALUE(QString, paperFile)
};

// Reading comprehension (partType 20001).
class TeduExamReadUnderstand
{
    EXAM_VALUE(QString, description)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_OWNED(TeduQuestionReadUnderstand, eduQuestions)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, questions)
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(QString, text)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(int, isMulti)
    EXAM_VALUE(QString, content) // the reading text

public:
    // The standard answers with empty answers and zero scores ("Question").
    QJsonObject GetNoAnswerResult() const;
};

// ---- listening parts (partType 10001, and the listening paper of reply 2148) ----------

class TeduListenAnswer
{
    EXAM_VALUE(QString, content)
    EXAM_VALUE(QString, isRight) // the right option's value upper-cased is "TRUE"
    EXAM_VALUE(int, orderNo)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, serialNo) // the option letter, possibly followed by a dot
};

class TeduListenQuestion
{
    EXAM_VALUE(int, answerCount)
    EXAM_VALUE(QString, content)
    EXAM_VALUE(int, orderNo)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(QString, serialNo)
    EXAM_OWNED(TeduListenAnswer, Answers)
};

class TeduListenSubPart
{
    EXAM_VALUE(QString, content)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(int, quesCount)
    EXAM_VALUE(QString, serialNo)
    EXAM_VALUE(QString, voice)
    EXAM_OWNED(TeduListenQuestion, Questions)
};

class TeduListenPart
{
    EXAM_VALUE(QString, content)
    EXAM_VALUE(double, eachScore) // points per question
    EXAM_VALUE(int, orderNo)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(int, readNum)
    EXAM_VALUE(QString, serialNo)
    EXAM_VALUE(int, subPartCount)
    EXAM_VALUE(QString, voice)
    EXAM_OWNED(TeduListenSubPart, SubParts)
    EXAM_VALUE(int, Parttype)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, Level1Title)
    EXAM_VALUE(QString, Level1SubTitle)
    EXAM_VALUE(int, ReadTimes)
    EXAM_VALUE(int, FinishTimes)
    EXAM_VALUE(QString, title)
};

// ---- the paper ----------------------------------------------------------------------

// One paper item: a group (partType 0) of parts, or one part.
class TeduExamPart1s
{
    EXAM_VALUE(QString, description)
    EXAM_VALUE(int, finishTimes)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, picture)
    EXAM_VALUE(int, readTimes)
    EXAM_VALUE(int, RunSequence) // the item's position in the paper's "content"
    EXAM_VALUE(QString, text)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(QString, prompt)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(QString, descvoice)
    EXAM_VALUE(double, eachorigiscore)
    EXAM_VALUE(QString, questions)
    EXAM_OWNED(TeduExamPart1, eduExamPart1)
    EXAM_OWNED(TeduExamPart2, eduExamPart2)
    EXAM_OWNED(TeduExamPart3, eduExamPart3)
    EXAM_OWNED(TeduExamPart4, eduExamPart4)
    EXAM_OWNED(TeduExamPart5, eduExamPart5)
    EXAM_OWNED(TeduListenPart, eduExamListen)
    EXAM_OWNED(TeduExamConnectionLine, eduConnectionLine)
    EXAM_OWNED(TeduExamSort, eduExamSort)
    EXAM_OWNED(TeduExamFillBlank, eduExamFillBlank)
    EXAM_OWNED(TeduExamReadUnderstand, eduReadUnderstand)
    EXAM_OWNED(TeduExamPart5, eduExamPart6) // partType 10005
    EXAM_VALUE(QString, content)

public:
    // The number of parts of every type the item holds.
    int PartCount() const;
};

// A spoken, mixed or objective paper (reply 2080).
class TeduExamPaper
{
    EXAM_VALUE(qint64, areaId)
    EXAM_VALUE(QString, authorType)
    EXAM_VALUE(QString, examLevel)
    EXAM_VALUE(qint64, examPaperId)
    EXAM_VALUE(QString, ExamType)
    EXAM_VALUE(int, isRecommend)
    EXAM_VALUE(QString, JsonString) // the reply text as received
    EXAM_VALUE(QString, md5Code) // MD5 of the paper package, upper-case hex
    EXAM_VALUE(QString, paperFile) // storage key of the paper package
    EXAM_VALUE(double, part1OrigiScore) // part1* and part2*: the older two-part layout
    EXAM_VALUE(QString, part1Text)
    EXAM_VALUE(QString, part1Voice)
    EXAM_VALUE(double, part2EachOrigiScore)
    EXAM_VALUE(QString, part2Question)
    EXAM_VALUE(QString, part2Text)
    EXAM_VALUE(QString, part2Voice)
    EXAM_VALUE(int, status)
    EXAM_VALUE(qint64, teacherId)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(double, totalScore) // full marks of the paper
    EXAM_OWNED(TeduExamPart1s, ExamPart1s)
    EXAM_VALUE(bool, isRepeatData) // two parts of types 1-4 share a guid
    EXAM_VALUE(int, TotalCountPart) // parts numbered so far (the next RunSequence)

public:
    // True when some container holds a part: a paper that can be run.
    bool HasItems() const;
};

// ---- exam list entries --------------------------------------------------------------

// One exam of the exam lists (reply 1186).
class TeduExam
{
    EXAM_VALUE(QString, created)
    EXAM_VALUE(QString, description)
    EXAM_VALUE(QString, endTime)
    EXAM_VALUE(qint64, examId)
    EXAM_VALUE(int, examPaperCount)
    // The whole list element as compact ASCII JSON text: "examId", "examType" and the
    // "examPapers" array of {"paperId"} that GetPaperID draws from.
    EXAM_VALUE(QString, examPapers)
    EXAM_VALUE(QString, examType) // "S" mock, "O" official
    EXAM_VALUE(qint64, hearPaperId)
    EXAM_VALUE(QString, ExamModel)
    EXAM_VALUE(int, isNetExam)
    EXAM_VALUE(int, isRecommend)
    EXAM_VALUE(QString, startTime)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(int, objectType)
    EXAM_VALUE(qint64, objectId)
    EXAM_VALUE(int, isOral) // -1: a listening exam with a listening paper

public:
    // Picks an index in 0 .. Count - 1.
    using TPick = std::function<int(int Count)>;

    // The paper to run: the one drawn before, else one of examPapers' papers drawn
    // uniformly (by Pick when given) and kept. Also sets examId and examType from
    // examPapers. 0, logged as "error:getPaperId", when there is nothing to draw from.
    qint64 GetPaperID(const TPick& Pick = {});
    // The paper drawn for this exam without drawing one: 0 until GetPaperID drew.
    qint64 DrawnPaperID() const { return FPaperID; }
    void SetPaperID(qint64 Value) { FPaperID = Value; }

private:
    qint64 FPaperID = 0;
};

// ---- score records ------------------------------------------------------------------

// A part-1 item.
class TeduExamScore_Part1
{
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, result) // the engine result JSON; unanswered: the passage with line breaks
    EXAM_VALUE(double, score) // the engine's 0-100 score rounded to halves
    EXAM_VALUE(QString, title)
    EXAM_VALUE(double, trueScore)
    EXAM_VALUE(QString, voice) // guid + ".mp3"; empty without a recording
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, subtitle)
    EXAM_VALUE(QString, RecordVoiceFile) // kept only while the engine result is missing
    EXAM_VALUE(QString, EngineJudgeContent) // likewise: the reference judged against
};

// A question of parts 2, 3, 5 and 10005.
class TeduExamScore_Question
{
    EXAM_VALUE(QString, Current) // the student's answer as judged
    EXAM_VALUE(int, oid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(QString, QuestionContent)
    EXAM_VALUE(QString, Standard) // the right answer
    EXAM_VALUE(double, trueScore)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(QString, orderId)
    EXAM_VALUE(QString, RecordVoiceFile)
    EXAM_VALUE(QString, EngineJudgeContent)
    EXAM_REFERENCE(TeduQuestion, eduQuestion) // into the paper; not owned
    EXAM_VALUE(QString, KeywordString)
    EXAM_VALUE(QString, AnswerString)
};

class TeduExamScore_Part2
{
    EXAM_VALUE(double, eachorigiscore)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(bool, isReadSentence) // the question has exactly one answer option
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(double, trueScore)
    EXAM_OWNED(TeduExamScore_Question, ExamScore_Questions)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, subtitle)
};

class TeduExamScore_Part3
{
    EXAM_VALUE(double, eachorigiscore)
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(double, trueScore)
    EXAM_OWNED(TeduExamScore_Question, ExamScore_Questions)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, subtitle)
    EXAM_VALUE(bool, HumanTypeMachineScore)
};

class TeduExamScore_Part4
{
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(double, trueScore)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, subtitle)
    EXAM_VALUE(QString, standard)
    EXAM_VALUE(QString, RecordVoiceFile)
    EXAM_VALUE(QString, EngineJudgeContent)
    EXAM_REFERENCE(TeduExamPart4, eduExamPart4) // into the paper; not owned
    EXAM_VALUE(QString, answerString)
};

// Parts 5 and 10005. Its question list is the one it was made with (no setter).
class TeduExamScore_Part5
{
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(double, origiscore)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(double, trueScore)
    EXAM_OWNED(TeduExamScore_Question, ExamScore_Questions)
    EXAM_VALUE(QString, voice)
    EXAM_VALUE(double, FirstEachorigiscore)
    EXAM_VALUE(double, FirstTotalorigiscore) // the typed answers
    EXAM_VALUE(double, FirstTotalTruescore)
    EXAM_VALUE(double, SecondTotalorigiscore) // the retelling
    EXAM_VALUE(double, SecondTotalTruescore)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, subtitle)
    EXAM_VALUE(QString, ParentGuid)
    EXAM_VALUE(QString, standard)
    EXAM_REFERENCE(TeduExamPart5, eduExamPart5) // into the paper; not owned
    EXAM_VALUE(QString, RecordVoiceFile)
    EXAM_VALUE(QString, EngineJudgeContent)
    EXAM_VALUE(QString, answerString)
};

// A listening part of a current-format paper.
class TeduExamScoreListen_Select
{
    EXAM_VALUE(double, origiScore)
    EXAM_VALUE(double, score) // percentage
    EXAM_VALUE(QString, answerDetail) // JSON text of {"answerDetail": [per question]}
    EXAM_VALUE(QString, guid)
    EXAM_VALUE(int, partType)
    EXAM_VALUE(double, trueScore)
    EXAM_VALUE(QString, title)
    EXAM_VALUE(int, RunSequence)
    EXAM_VALUE(QString, subtitle)
    EXAM_VALUE(QString, serialNo)
};

// The score record of one exam run.
class TeduExamScore
{
    EXAM_VALUE(qint64, ExamId)
    EXAM_VALUE(qint64, examPaperId)
    EXAM_VALUE(QString, ExamPaperInfo) // the paper JSON text
    EXAM_VALUE(QString, ExamResultPackName) // the answer package's file name
    EXAM_VALUE(QString, examType)
    EXAM_VALUE(double, part1OrigiScore) // part1* .. Part2TotalScore: the older layout
    EXAM_VALUE(QString, Part1Score)
    EXAM_VALUE(double, part2EachOrigiScore)
    EXAM_VALUE(QString, Part2Score)
    EXAM_VALUE(double, Part2TotalScore)
    EXAM_VALUE(double, Part1OrigiTotalScore)
    EXAM_VALUE(double, Part1TrueTotalScore)
    EXAM_VALUE(double, Part2OrigiTotalScore)
    EXAM_VALUE(double, Part2TrueTotalScore)
    EXAM_VALUE(double, Part3OrigiTotalScore)
    EXAM_VALUE(double, Part3TrueTotalScore)
    EXAM_VALUE(double, Part4OrigiTotalScore)
    EXAM_VALUE(double, Part4TrueTotalScore)
    EXAM_VALUE(double, TotolOrigiScore) // full marks of the paper
    EXAM_OWNED(TeduExamScore_Part2, ExamScore_Part2s)
    EXAM_OWNED(TeduExamScore_Part3, ExamScore_Part3s)
    EXAM_OWNED(TeduExamScore_Part1, ExamScore_Part1s)
    EXAM_OWNED(TeduExamScore_Part4, ExamScore_Part4s)
    EXAM_VALUE(bool, isExistRepeatData)
    EXAM_OWNED(TeduExamScore_Part5, ExamScore_Part5s)
    EXAM_VALUE(double, Part5OrigiTotalScore_First)
    EXAM_VALUE(double, Part5TrueTotalScore_First)
    EXAM_VALUE(double, Part5OrigiTotalScore_Second)
    EXAM_VALUE(double, Part5TrueTotalScore_Second)
    EXAM_OWNED(TeduExamScoreListen_Select, ExamScoreListen_Select)
    EXAM_VALUE(double, PartListenSelectOrigiTotalScore)
    EXAM_VALUE(double, PartListenSelectTrueTotalScore)
    EXAM_OWNED(TeduExamScoreListen_Select, ExamNoAnswerScoreListen_Select) // not written
    EXAM_VALUE(double, PartConnectionLineTrueTotalScore)
    EXAM_VALUE(double, PartConnectionLineOrigiTotalScore)
    EXAM_JSON_LIST(ExamScore_ConnectionLines)
    EXAM_VALUE(double, PartSortOrigiTotalScore)
    EXAM_VALUE(double, PartSortTrueTotalScore)
    EXAM_JSON_LIST(ExamScore_Sorts)
    EXAM_VALUE(double, PartFillBlankOrigiTotalScore)
    EXAM_VALUE(double, PartFillBlankTrueTotalScore)
    EXAM_JSON_LIST(ExamScore_FillBlanks)
    EXAM_VALUE(double, PartReadUnderstandTrueTotalScore)
    EXAM_VALUE(double, PartReadUnderstandOrigiTotalScore)
    EXAM_JSON_LIST(ExamScore_ReadUnderstand)
    EXAM_OWNED(TeduExamScore_Part5, ExamScore_Part6s) // partType 10005
    EXAM_VALUE(double, Part6OrigiTotalScore)
    EXAM_VALUE(double, Part6TrueTotalScore)

public:
    // The answer content: one JSON array of every record, grouped by list in a fixed
    // order, pure ASCII (the "content" of request 85 and a line of the .spn file).
    // The record is not changed: every call gives the same text.
    QString AsString() const;
};

#undef EXAM_VALUE
#undef EXAM_OWNED
#undef EXAM_REFERENCE
#undef EXAM_JSON_LIST
