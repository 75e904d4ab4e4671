#pragma once
// Marking of open answers without widgets: the records of marking, the scoring tree as a
// model of its own (the panel's tree widget mirrors it), the reading of a paper reply
// and of a sheet reply into them, what a click on an item shows, the mark typed into the
// box, the mark written into the answer content, and the sums of request 85.
//
// Paper and answer contents are the exam module's formats (ExamCore); their lists may be
// JSON arrays or the text of one, and are read alike. Answer keys join a tree item to the
// student's answer:
//   a part: its "guid"; a question of a part: guid + "-" + its "oid"; an objective item
//   of a part without "Question": guid + "-" + its "orderNo"; a retelling: guid + "-99".
// The item of a paper is recognised by its GUID "root".

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One scoring tree item: a paper, a part, a question.
struct TQuestion
{
    QString text;   // the content shown in the middle
    QString text2;  // a type-5 part's retelling task, or a 10002/10003/10004 part's items (JSON text)
    int QType = 0;  // the part type the item belongs to (0 a group or a paper)
    double QScore = 0;       // the item's full marks
    double SecondQScore = 0; // a type-5 part's retelling's full marks
    QString QAnswer;         // the reference answer as shown, one reference a line (PaperReference.h)
    int QID = -1;            // -1 a part, a question's "oid" ("orderNo" in subparts), 99 the retelling
    QString GUID;            // the part's "guid"; "root" for a paper
    QString Voice;           // the question audio's entry in the paper package
    QString Picture;         // the picture's entry in the paper package
    int PaperIndex = 0;      // the paper's (and its sheet's) position in the lists
};

// One answer of the student.
struct TAnswer
{
    QString AText;     // the written answer
    QString voiceURL;  // the recording's entry in the answer package
    double score = 0;  // never below 0
    double SecondScore = 0;
    bool Scored = false; // the answer carries a final score
};

// The item being marked.
struct TSelectedQnA
{
    QString GUID;  // the item's answer key
    double MaxScore = 0;
    double Score = 0;
    int QType = 0;
};

// One paper of the paper reply.
struct TPaperMaterial
{
    QString SvrURL;    // the package's storage key ("paperFile")
    QString LocalFile; // its cache file: tmp/ + the key's file name (empty when the name is refused)
    QString MD5;       // "md5Code"
    int IsOral = 0;    // 3: a synchronous-training paper, which may have no package
};

// One sheet of the sheet reply. Ids are 64-bit like every id of the server.
struct TPaperInfos
{
    qint64 userID = 0;
    qint64 examID = 0;
    qint64 examAnswerID = 0;
    qint64 examPaperID = 0;
    QString examType;
    double originScore = 0; // the paper's full marks
    double machineScore = 0;
    QString paperFile;      // the answer package's storage key
    QString md5Code;
    QString LocalFile;
};

// The key of an item's answer.
QString AnswerKey(const TQuestion& Q);
bool IsRootItem(const TQuestion& Q);

// The scoring tree: items with a text and a TQuestion, children in order.
class TScoringTree
{
public:
    // A new item under Parent (-1: a top item); its number.
    int Add(int Parent, const QString& Text, const TQuestion& Question);
    int Count() const { return int(FNodes.size()); }
    QString Text(int Node) const { return FNodes.value(Node).Text; }
    void SetText(int Node, const QString& Text);
    const TQuestion& Question(int Node) const { return FNodes.at(Node).Question; }
    int Parent(int Node) const { return FNodes.value(Node).Parent; }
    QList<int> Children(int Node) const { return FNodes.value(Node).Children; }
    QList<int> Roots() const { return FRoots; }
    // Every item as the expanded tree shows it, top to bottom.
    QList<int> DisplayOrder() const;
    void Clear();

private:
    struct TNode
    {
        QString Text;
        TQuestion Question;
        int Parent = -1;
        QList<int> Children;
    };
    void Walk(int Node, QList<int>& Out) const;
    QList<TNode> FNodes;
    QList<int> FRoots;
};

// A file name under the cache folder for a storage key: Folder + the key's last segment;
// empty when that name is refused (empty, ".", "..", a control character, too long).
QString CacheFile(const QString& Folder, const QString& Key);

// ---- the paper reply (2080 or 2290) ----
struct TPaperParse
{
    QList<TPaperMaterial> Materials; // one per paper
    QStringList OriginScores;        // one per paper that has parts
    QStringList Messages;            // what the teacher is told
};
// Adds every paper of the reply to Tree; packages are cached in CacheFolder.
TPaperParse ParsePaper(const QJsonObject& Reply, TScoringTree& Tree, const QString& CacheFolder);

// ---- the sheet reply (2086 single) ----
struct TAnswerParse
{
    QList<TPaperInfos> Infos;
    QStringList StudentAnswer;       // each sheet's answer content, as JSON text
    QHash<QString, TAnswer> Answers; // by answer key
};
TAnswerParse ParseAnswer(const QJsonObject& Reply, const QStringList& OriginScores, const QString& CacheFolder);
// Appends " 得分：" and its score to every item whose key has an answer.
void LabelAnsweredItems(TScoringTree& Tree, const QHash<QString, TAnswer>& Answers);

// ---- a click on an item ----
// The reference answer as the panel shows it ("没有参考答案。" when there is none).
QString ReferenceAnswer(const TQuestion& Q);

// Where an item's picture goes.
enum class TPicturePlace { None, Part, Question };

// What a click on an item shows (the files are the panel's business).
struct TQuestionView
{
    QString Content;      // the middle memo (before a picture or item frames push it down)
    QString Reference;    // the reference memo
    QString AnswerText;   // the student's written answer ("考生答案：" ...), empty for none
    QString OriginScore;  // "本题分数：" value
    TPicturePlace Picture = TPicturePlace::None;
    bool Lines = false;   // a matching, ordering or fill-blank part: its items as frames
    bool Open = false;    // a type-3 question or a type-4 part
    bool HasAnswer = false;
    bool ScoringShown = false; // the mark box and "确定"
    QString ScoringText;
    QString AnswerVoice;  // the recording to extract, when it has one
    TSelectedQnA Selected;     // QType always; the rest when it has an answer
};
TQuestionView ViewQuestion(const TQuestion& Q, const TAnswer* Answer);

// One item frame of a matching, ordering or fill-blank part.
struct TPaperLine
{
    QString Name;    // "qline" + i
    QString Text;    // its "orderId", a blank, its "content"
    QString Picture; // its picture's entry, if any
    int X = 0, Y = 0;
    int Width = 0, Height = 0;
};
// The frames of Items (the part's "origiitem" as JSON text) for part type QType, with the
// frame's size; an odd frame of a matching part goes right of its partner.
QList<TPaperLine> PaperLines(const QString& Items, int QType, int ItemWidth, int ItemHeight);

// ---- typing a mark ----
// A number above the maximum is refused: it is never taken as another mark, the box keeps
// what was typed for the teacher to mend.
struct TTypedMark
{
    bool Taken = false;    // the box holds a number the item takes
    bool Refused = false;  // the box holds a number above the maximum
    QString Message;       // "本题最多打 " max " 分" when refused
    double Mark = 0;       // any fraction counts as a half: 2.3 gives 2.5
};
TTypedMark TypeMark(const QString& BoxText, double MaxScore);

// ---- writing a mark ----
// Writes Score as the "trueScore" of the answer with Key in every sheet content of
// StudentAnswer (a type-3 question also moves its part's total, never below 0); every
// other member and the form of each list (array or text) stay. True when one matched.
bool ScoringAnswer(QStringList& StudentAnswer, const QString& Key, double Score);
// An item's text after a mark: "Q1 得分：0" becomes "Q1 得分 √ 2.5分", a second mark
// replaces only the number.
QString MarkedTitle(const QString& Title, double Score);
// The "trueScore" of the part with Guid (also inside a group) in one sheet's content;
// nullopt when the content has no such part.
std::optional<double> PartTotal(const QString& Content, const QString& Guid);
// A part item's text with its total: "二、回答问题 得分：0" becomes "二、回答问题 得分：7.5".
QString SubtotalTitle(const QString& Title, double Score);
// Whether every item that takes a mark (a type-3 question or a type-4 part with an
// answer) has been given its final one.
bool FullyMarked(const TScoringTree& Tree, const QHash<QString, TAnswer>& Answers);
// The key of an item that takes a mark, empty for any other item.
QString MarkableKey(const TQuestion& Q);

// ---- submitting ----
// The sum of the marks of the open items (type-3 questions and type-4 parts) that have
// an answer, each answer once.
double HumanScoreOf(const TScoringTree& Tree, const QHash<QString, TAnswer>& Answers);
struct TSheetScores
{
    double Human = 0;
    double True = 0;  // machine + human
    double Score = 0; // out of 100, to halves; 0 when the paper has no full marks
};
TSheetScores SheetScores(const TPaperInfos& Sheet, double Human);
