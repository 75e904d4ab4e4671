// Reading a paper reply into the scoring tree and a sheet reply into the answers.

#include "MarkingCore.h"

#include "ExamJsonText.h"
#include "JsonValues.h"
#include "PaperReference.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherText.h"

#include <QJsonArray>

namespace {

const QString Crlf = QStringLiteral("\r\n");

// A list the paper or the content holds as an array or as the text of one.
QJsonArray ListOf(const QJsonObject& O, const char* Key)
{
    // The outcome of the read is not passed on, so callers cannot tell a missing list from an
    // empty one.
    QJsonArray A;
    ReadJsonArray(O.value(QLatin1String(Key)), &A);
    return A;
}

QString Str(const QJsonObject& O, const char* Key)
{
    return JsonValueText(O.value(QLatin1String(Key)));
}

double Num(const QJsonObject& O, const char* Key)
{
    return JsonDouble(O, QLatin1String(Key));
}

int Int(const QJsonObject& O, const char* Key)
{
    return JsonInt(O, QLatin1String(Key));
}

// ---- the paper ----

class TPaperReader
{
public:
    // Serves one paper: Paper is stamped on every item made. The tree is held by reference and
    // must outlive the reader.
    TPaperReader(TScoringTree& Tree, int Paper) : FTree(Tree), FPaper(Paper) {}

    // A part (step 2) with its children (step 3); a group's parts one level deeper.
    void Part(int Parent, const QJsonObject& P, int Depth)
    {
        const int Type = Int(P, "partType");
        TQuestion Q;
        Q.QType = Type;
        Q.GUID = Str(P, "guid");
        Q.Voice = Str(P, "voice");
        Q.Picture = Str(P, "picture");
        Q.PaperIndex = FPaper;
        Q.QID = -1;
        const bool LastIsContent = Type == 10004 || Type == 20001;
        // The line breaks stay when a field is empty: description "A", no prompt and text "B" give
        // "A", an empty line, "B".
        Q.text = Str(P, "description") + Crlf + Str(P, "prompt") + Crlf + Str(P, LastIsContent ? "content" : "text");
        if (Type == 5)
            Q.text2 = Str(P, "seconddesc");
        else if (Type == 10002 || Type == 10003 || Type == 10004)
            Q.text2 = Str(P, "origiitem");
        if (Type == 5)
            Q.SecondQScore = Num(P, "repostscore");
        Q.QScore = Num(P, "origiscore");
        // The full marks are computed here from the first subpart: a quesCount of 5 at an
        // eachScore of 1.5 gives 7.5. first() on an empty array yields an undefined value, which
        // becomes an empty object, so a part without subparts is tolerated.
        if (Type == 10001) {
            const QJsonObject First = ListOf(P, "subparts").first().toObject();
            Q.QScore = Num(First, "quesCount") * Num(P, "eachScore");
        }
        if (Type != 20001)
            Q.QAnswer = PaperReferenceLines(Type, P, P.value(QLatin1String("origiitem"))).join(Crlf);
        const QString Text = Type == 10001 ? Str(P, "serialNo") + Str(P, "content") : Str(P, "title");
        // Added before any child, because the children need its number as their parent.
        const int Item = FTree.Add(Parent, Text, Q);

        if (Type == 0) {
            // A group's parts; a group inside a group stays one item.
            if (Depth == 0)
                for (const QJsonValue& V : ListOf(P, "content"))
                    Part(Item, V.toObject(), Depth + 1);
            // A group takes no questions of its own; its answers hang on the parts inside it.
            return;
        }
        // A part's children come from "questions" when that list has entries, and from "subparts"
        // otherwise, never from both.
        const QJsonArray Questions = ListOf(P, "questions");
        if (!Questions.isEmpty()) {
            for (const QJsonValue& V : Questions) {
                const QJsonObject O = V.toObject();
                TQuestion C;
                C.text = Str(O, "content");
                C.QType = Type;
                C.QScore = Num(P, "eachorigiscore");
                C.QAnswer = PaperReferenceLines(Type, O).join(Crlf);
                // With the part's guid this forms the answer key: guid "g1" and oid 3 give "g1-3",
                // the key under which ReadPart stores the student's answer.
                C.QID = Int(O, "oid");
                C.GUID = Q.GUID;
                C.Voice = Str(O, "voice");
                C.Picture = Str(O, "picture");
                C.text2 = Q.text2;
                C.SecondQScore = Q.SecondQScore;
                C.PaperIndex = FPaper;
                FTree.Add(Item, Str(O, "orderId"), C);
            }
            // The retelling is an extra child after the questions. Its number 99 matches the "-99"
            // key ReadPart writes for it, so the two must change together. Being inside this
            // branch, it appears only when the part has questions.
            if (Type == 5) {
                TQuestion R;
                R.text = Str(P, "seconddesc");
                R.QType = 5;
                R.QScore = Num(P, "eachorigiscore");
                R.QAnswer = LocalTextCrlf(Str(P, "standard"));
                R.QID = 99;
                R.GUID = Q.GUID;
                R.Voice = Str(P, "secondNirraVoice");
                R.SecondQScore = Num(P, "repostscore");
                R.PaperIndex = FPaper;
                FTree.Add(Item, QStringLiteral("转述部分"), R);
            }
            return;
        }
        // Subparts get no item of their own: the questions of all of them become direct children
        // of the part. Their keys use "orderNo", so that number has to be distinct across the
        // whole part, not just within one subpart.
        for (const QJsonValue& S : ListOf(P, "subparts"))
            for (const QJsonValue& V : ListOf(S.toObject(), "questions")) {
                const QJsonObject O = V.toObject();
                TQuestion C;
                C.text = Str(O, "serialNo") + Str(O, "content");
                C.QType = Type;
                C.QScore = Num(P, "eachScore");
                C.QAnswer = PaperReferenceLines(Type, O).join(Crlf);
                C.QID = Int(O, "orderNo");
                C.GUID = Q.GUID;
                C.Voice = Str(O, "voice");
                C.Picture = Str(O, "picture");
                C.PaperIndex = FPaper;
                // The tree shows the serial number alone; the content goes into the item's text.
                FTree.Add(Item, Str(O, "serialNo"), C);
            }
    }

private:
    TScoringTree& FTree;
    int FPaper;
};

// The paper's full marks: the parts that are not groups, and every part inside a group.
double PaperTotal(const QJsonArray& Parts)
{
    double Total = 0;
    for (const QJsonValue& V : Parts) {
        const QJsonObject P = V.toObject();
        // A group's own "origiscore" is left out in favour of its parts: a part of 20 and a group
        // with parts of 10 and 5 total 35. A group nested in a group counts by its own figure, in
        // step with TPaperReader keeping it as one item.
        if (Int(P, "partType") == 0) {
            for (const QJsonValue& S : ListOf(P, "content"))
                Total += Num(S.toObject(), "origiscore");
        } else {
            Total += Num(P, "origiscore");
        }
    }
    return Total;
}

// ---- the sheet ----

double NotBelowZero(double V)
{
    return V < 0 ? 0 : V;
}

// A fill-blank part's answers: each blank's "oid", "_", its "orderIds" and a blank.
QString FillBlankText(const QJsonObject& Part)
{
    // The blanks are appended to "Current". With that empty, blank 1 answered "A" and blank 2
    // answered "C" give "1_A 2_C ", the last blank included.
    QString Text = Str(Part, "Current");
    const QJsonValue Detail = Part.value(QLatin1String("answerDetail"));
    QJsonArray Blanks;
    if (ReadJsonArray(Detail, &Blanks)) {
        for (const QJsonValue& V : Blanks) {
            const QJsonObject B = V.toObject();
            Text += Str(B, "oid") + QLatin1Char('_') + Str(B, "orderIds") + QLatin1Char(' ');
        }
        return Text;
    }
    // The exam module writes grouped fill-blank answers the same way; an object form
    // (its summary) is read for its "userAnswer".
    QJsonObject Summary;
    if (ReadJsonObject(Detail, &Summary))
        Text += Str(Summary, "userAnswer");
    return Text;
}

// Stores a part's answer under its guid and its questions' answers under guid, "-" and a number,
// the keys the tree items carry. A group stores nothing for itself, and the recursion follows
// groups to any depth.
void ReadPart(const QJsonObject& P, QHash<QString, TAnswer>& Answers)
{
    const int Type = Int(P, "partType");
    const QString Guid = Str(P, "guid");
    if (Type == 0) {
        for (const QJsonValue& V : ListOf(P, "content"))
            ReadPart(V.toObject(), Answers);
        return;
    }
    TAnswer A;
    A.AText = Str(P, "Current");
    // For these two types the answer sits in the detail object, and its "userAnswer" replaces the
    // "Current" read above.
    if (Type == 10002 || Type == 10003) {
        QJsonObject Detail;
        ReadJsonObject(P.value(QLatin1String("answerDetail")), &Detail);
        A.AText = Str(Detail, "userAnswer");
    } else if (Type == 10004) {
        A.AText = FillBlankText(P);
    }
    A.voiceURL = Str(P, "voice");
    A.score = NotBelowZero(Num(P, "trueScore"));
    A.SecondScore = NotBelowZero(Num(P, "secondScore"));
    // Parts of types 1 to 3 count as finally scored from the start, while a type-4 part does not
    // and still waits for the teacher. Below, only type-2 questions start as scored, so those of a
    // type-3 part wait as well.
    A.Scored = Type >= 1 && Type <= 3;
    Answers.insert(Guid, A);

    // The sheet calls this list "Question", the paper calls it "questions".
    const QJsonArray Questions = ListOf(P, "Question");
    if (!Questions.isEmpty()) {
        QString Last;
        for (const QJsonValue& V : Questions) {
            const QJsonObject O = V.toObject();
            TAnswer Q;
            Q.AText = Str(O, "Current");
            Q.voiceURL = Str(O, "voice");
            Q.score = NotBelowZero(Num(O, "trueScore"));
            Q.Scored = Type == 2;
            Last = Q.AText;
            Answers.insert(Guid + QLatin1Char('-') + Str(O, "oid"), Q);
        }
        // The retelling has no entry of its own in the list. It takes the recording and second
        // score of the part and the text of the last question: with texts "a", "b" and "c" it gets
        // "c".
        if (Type == 5) {
            TAnswer R;
            R.voiceURL = A.voiceURL;
            R.score = A.SecondScore;
            R.AText = Last;
            Answers.insert(Guid + QStringLiteral("-99"), R);
        }
        return;
    }
    // The detail of these types has already been read into the part's answer; going on would read
    // a fill-blank part's array a second time as separate questions.
    if (Type == 10002 || Type == 10003 || Type == 10004)
        return;
    QJsonArray Details;
    // These entries answer the questions under "subparts", joined by "orderNo". Their mark comes
    // from "score", not from "trueScore" as above, and they are left unscored.
    if (ReadJsonArray(P.value(QLatin1String("answerDetail")), &Details))
        for (const QJsonValue& V : Details) {
            const QJsonObject O = V.toObject();
            TAnswer D;
            D.AText = Str(O, "userAnswer");
            D.score = NotBelowZero(Num(O, "score"));
            Answers.insert(Guid + QLatin1Char('-') + Str(O, "orderNo"), D);
        }
}

} // namespace

// Adds to Tree without clearing it. PaperIndex counts from 0 within this reply, so papers left
// from an earlier call would share their indexes with the new ones.
TPaperParse ParsePaper(const QJsonObject& Reply, TScoringTree& Tree, const QString& CacheFolder)
{
    TPaperParse Out;
    const QJsonArray Items = Reply.value(ServerKey::Items).toArray();
    for (int p = 0; p < Items.size(); ++p) {
        const QJsonObject Paper = Items[p].toObject();
        TPaperMaterial M;
        M.SvrURL = Str(Paper, "paperFile");
        M.MD5 = Str(Paper, "md5Code");
        M.IsOral = Int(Paper, "isOral");
        // LocalFile is empty both for a paper without a package and for a refused name; SvrURL
        // tells the two apart.
        M.LocalFile = M.SvrURL.isEmpty() ? QString() : CacheFile(CacheFolder, M.SvrURL);
        Out.Materials.append(M);
        TQuestion Root;
        Root.GUID = QStringLiteral("root");
        Root.PaperIndex = p;
        const int Item = Tree.Add(-1, Str(Paper, "title"), Root);
        const QJsonArray Parts = ListOf(Paper, "content");
        // Such a paper keeps its material and its root item but adds no full marks. OriginScores
        // can therefore be shorter than Materials: if the first of two papers is empty, entry 0
        // belongs to the second.
        if (Parts.isEmpty()) {
            Out.Messages << QStringLiteral("此考卷没有需要人工评分的部分。");
            continue;
        }
        TPaperReader Reader(Tree, p);
        for (const QJsonValue& V : Parts)
            Reader.Part(Item, V.toObject(), 0);
        Out.OriginScores << ShortestNumber(PaperTotal(Parts));
    }
    return Out;
}

TAnswerParse ParseAnswer(const QJsonObject& Reply, const QStringList& OriginScores, const QString& CacheFolder)
{
    TAnswerParse Out;
    // Every sheet gets the first full marks in the list, or 0 when the list is empty.
    const double Origin = OriginScores.isEmpty() ? 0 : OriginScores.first().toDouble();
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject S = V.toObject();
        TPaperInfos I;
        I.userID = JsonInt64(S, TeacherKey::UserId);
        I.examID = JsonInt64(S, TeacherKey::ExamId);
        I.examAnswerID = JsonInt64(S, TeacherKey::ExamAnswerId);
        I.examPaperID = JsonInt64(S, TeacherKey::ExamPaperId);
        I.examType = JsonString(S, TeacherKey::ExamType);
        I.machineScore = JsonDouble(S, TeacherKey::MachineScore);
        I.paperFile = JsonString(S, TeacherKey::PaperFile);
        I.md5Code = JsonString(S, TeacherKey::Md5Code);
        I.LocalFile = I.paperFile.isEmpty() ? QString() : CacheFile(CacheFolder, I.paperFile);
        I.originScore = Origin;
        Out.Infos.append(I);
        const QString Content = JsonValueText(S.value(TeacherKey::Content));
        // Kept as text because ScoringAnswer later writes marks into it. It is appended before
        // parsing, so Infos and StudentAnswer stay in step even when the content cannot be parsed.
        Out.StudentAnswer.append(Content);
        QJsonArray Parts;
        ParseJsonArray(Content, &Parts);
        // All sheets fill one hash and the keys carry no sheet number, so an answer with the same
        // key in a later sheet replaces the earlier one.
        for (const QJsonValue& P : Parts)
            ReadPart(P.toObject(), Out.Answers);
    }
    return Out;
}

// Appends to the present text, so a second call on the same tree would add a second score. An
// answered "Q1" with score 0 becomes "Q1 得分：0", the form MarkedTitle starts from; items without an
// answer, such as papers, keep their text.
void LabelAnsweredItems(TScoringTree& Tree, const QHash<QString, TAnswer>& Answers)
{
    for (const int Node : Tree.DisplayOrder()) {
        const auto It = Answers.constFind(AnswerKey(Tree.Question(Node)));
        if (It != Answers.constEnd())
            Tree.SetText(Node, Tree.Text(Node) + QStringLiteral(" 得分：") + ShortestNumber(It->score));
    }
}
