// A typed mark, the mark written into the answer content and the tree, and the sums of
// the marks that request 85 sends.

#include "MarkingCore.h"

#include "ExamJsonText.h"
#include "ExamResults.h"
#include "TeacherText.h"

#include <QJsonArray>
#include <QLocale>
#include <QSet>

namespace {

const QLatin1String KeyTrueScore("trueScore");
const QLatin1String KeyQuestion("Question");
const QLatin1String KeyContent("content");

// A list of the content as it was read, and how to write it back in the same form.
struct TList
{
    QJsonArray Items;
    bool AsText = false;
    bool Present = false;
};

// Remembers whether the value was a string or a real array, so that WriteList can put the changed
// list back in the form it came in.
TList ReadList(const QJsonObject& O, QLatin1String Key)
{
    TList L;
    const QJsonValue V = O.value(Key);
    L.AsText = V.isString();
    L.Present = ReadJsonArray(V, &L.Items);
    return L;
}

void WriteList(QJsonObject& O, QLatin1String Key, const TList& L)
{
    // A list that could not be read is not written, so whatever stood under the key stays there.
    if (!L.Present)
        return;
    if (L.AsText)
        O.insert(Key, ExamJsonText(L.Items));
    else
        O.insert(Key, L.Items);
}

QString Oid(const QJsonObject& Q)
{
    return JsonValueText(Q.value(QLatin1String("oid")));
}

// The questions of a part of type 3 (Moves: the part's total moves with the mark,
// never below 0) or 5 (the part's own total stays).
bool MarkQuestions(QJsonObject& Part, const QString& Key, double Score, bool Moves)
{
    // The part is changed in place. With no matching question it is left as it was, and the result
    // is false, so the caller writes nothing.
    const QString Guid = JsonValueText(Part.value(QLatin1String("guid")));
    TList Questions = ReadList(Part, KeyQuestion);
    bool Matched = false;
    for (int i = 0; i < Questions.Items.size(); ++i) {
        QJsonObject Q = Questions.Items[i].toObject();
        // The key has the form MarkableKey gives a type-3 question: guid "G" and oid 7 match
        // "G-7". The loop goes on after a match, so a repeated oid is marked too.
        if (Guid + QLatin1Char('-') + Oid(Q) != Key)
            continue;
        // The old mark must be read before it is overwritten. With an old mark of 2, a new one of
        // 3 and a part total of 10, the total becomes 11; giving the same mark again adds 0. A
        // missing mark counts as 0.
        const double Delta = Score - Q.value(KeyTrueScore).toDouble();
        Q.insert(KeyTrueScore, Score);
        // Q is a copy of the array's element, so the change has to be put back.
        Questions.Items.replace(i, Q);
        Matched = true;
        if (Moves) {
            const double Total = Part.value(KeyTrueScore).toDouble() + Delta;
            Part.insert(KeyTrueScore, Total < 0 ? 0.0 : Total);
        }
    }
    if (Matched)
        WriteList(Part, KeyQuestion, Questions);
    return Matched;
}

// The key here is the bare guid, without a question number. The mark replaces the part's total
// instead of moving it by a difference.
bool MarkWholePart(QJsonObject& Part, const QString& Key, double Score)
{
    if (JsonValueText(Part.value(QLatin1String("guid"))) != Key)
        return false;
    Part.insert(KeyTrueScore, Score);
    return true;
}

int TypeOf(const QJsonObject& Part)
{
    // Going through QVariant accepts both the number 3 and the text "3". A missing or unreadable
    // type gives 0, which ScoringAnswer treats as a part holding sub parts.
    return Part.value(QLatin1String("partType")).toVariant().toInt();
}

} // namespace

// The mark is checked twice: first the number as typed, then the mark after it is brought to a
// half. Text that is no number returns the default result, with no message.
TTypedMark TypeMark(const QString& BoxText, double MaxScore)
{
    TTypedMark M;
    const QLocale C = QLocale::c();
    bool Ok = false;
    QString Text = BoxText.trimmed();
    // "2." is the number being typed: 2.
    if (Text.endsWith(QLatin1Char('.')))
        Text += QLatin1Char('0');
    // The C locale reads a point as the decimal sign whatever the system's language is.
    const double Value = C.toDouble(Text, &Ok);
    if (!Ok)
        return M;
    if (Value > MaxScore) {
        M.Refused = true;
        M.Message = QStringLiteral("本题最多打 ") + ShortestNumber(MaxScore) + QStringLiteral(" 分");
        return M;
    }
    M.Taken = true;
    // Marks go in halves: with a point, whatever follows it counts as a half.
    const QString Now = BoxText.trimmed();
    // "3.2" is cut at the point to "3" and becomes 3.5; ".7" becomes 0.5. Text without a point is
    // taken as it is.
    const int Point = int(Now.indexOf(QLatin1Char('.')));
    if (Point < 0)
        M.Mark = C.toDouble(Now);
    else
        M.Mark = C.toDouble(Now.left(Point) + QStringLiteral(".5"));
    // "4.5" with a maximum of 4 is above it as a half too.
    if (M.Mark > MaxScore) {
        // Taken was set before the halving, so it is withdrawn here. Mark still holds the refused
        // value.
        M.Taken = false;
        M.Refused = true;
        M.Message = QStringLiteral("本题最多打 ") + ShortestNumber(MaxScore) + QStringLiteral(" 分");
    }
    return M;
}

// Each line is a JSON array of parts, changed in place. A question's key finds parts of type 3 or
// 5, a bare guid those of type 4. The result says whether the key was found in any line, even when
// the mark is the same as before.
bool ScoringAnswer(QStringList& StudentAnswer, const QString& Key, double Score)
{
    bool Any = false;
    for (QString& Line : StudentAnswer) {
        QJsonArray Parts;
        // A line that is not a JSON array is skipped and kept as it is.
        if (!ParseJsonArray(Line, &Parts))
            continue;
        bool Changed = false;
        for (int i = 0; i < Parts.size(); ++i) {
            QJsonObject Part = Parts[i].toObject();
            bool Matched = false;
            switch (TypeOf(Part)) {
            case 5: Matched = MarkQuestions(Part, Key, Score, false); break;
            case 3: Matched = MarkQuestions(Part, Key, Score, true); break;
            case 4: Matched = MarkWholePart(Part, Key, Score); break;
            case 0: {
                // A type-0 part keeps its sub parts under "content". Only one level is opened, and
                // a hit changes the sub part's total, not that of the part around it.
                TList Subs = ReadList(Part, KeyContent);
                bool SubChanged = false;
                for (int j = 0; j < Subs.Items.size(); ++j) {
                    QJsonObject Sub = Subs.Items[j].toObject();
                    bool Hit = false;
                    const int SubType = TypeOf(Sub);
                    if (SubType == 3)
                        Hit = MarkQuestions(Sub, Key, Score, true);
                    else if (SubType == 4)
                        Hit = MarkWholePart(Sub, Key, Score);
                    if (SubType == 5)
                        Hit = MarkQuestions(Sub, Key, Score, false) || Hit;
                    // The JSON values are copies, so a change travels outwards step by step: sub
                    // part into list, list into part, part into the line's array, array into the
                    // line. A missed step would lose the mark.
                    if (Hit) {
                        Subs.Items.replace(j, Sub);
                        SubChanged = true;
                    }
                }
                if (SubChanged)
                    WriteList(Part, KeyContent, Subs);
                Matched = SubChanged;
                break;
            }
            default: break;
            }
            if (Matched) {
                Parts.replace(i, Part);
                Changed = true;
            }
        }
        // A line is written again only when a mark changed it: the rest stays byte for byte.
        if (Changed) {
            Line = ExamJsonText(Parts);
            Any = true;
        }
    }
    return Any;
}

// Marking again replaces the old mark instead of adding a second: "Q1 √ 3分" with 4.5 gives "Q1 √
// 4.5分". A title without the tick gets it appended, and an old "得分：" subtotal loses its colon and
// number first.
QString MarkedTitle(const QString& Title, double Score)
{
    const QString Mark = ShortestNumber(Score) + QStringLiteral("分");
    QString T = Title;
    const int Tick = int(T.indexOf(QStringLiteral("√")));
    if (Tick < 0) {
        const int Scored = int(T.indexOf(QStringLiteral("得分：")));
        if (Scored >= 0)
            T = T.left(Scored + 2); // up to the "分" of "得分"
        return T + QStringLiteral(" √ ") + Mark;
    }
    // Keeps the tick and the one character after it, the space that the first marking put there.
    return T.left(Tick + 2) + Mark;
}

// No value means that the content is unreadable or the guid is absent. A part that is found but
// has no mark gives 0, so the two cases stay apart. A part is tested before its own sub parts, and
// the first match wins.
std::optional<double> PartTotal(const QString& Content, const QString& Guid)
{
    QJsonArray Parts;
    if (!ParseJsonArray(Content, &Parts))
        return std::nullopt;
    for (const QJsonValue& V : std::as_const(Parts)) {
        const QJsonObject Part = V.toObject();
        if (JsonValueText(Part.value(QLatin1String("guid"))) == Guid)
            return Part.value(KeyTrueScore).toDouble();
        // The loop binds to a member of the temporary list, which keeps the whole temporary alive
        // until the loop ends.
        if (TypeOf(Part) == 0)
            for (const QJsonValue& S : ReadList(Part, KeyContent).Items)
                if (JsonValueText(S.toObject().value(QLatin1String("guid"))) == Guid)
                    return S.toObject().value(KeyTrueScore).toDouble();
    }
    return std::nullopt;
}

// Whatever follows the label is replaced: "A 得分：3" with 5 gives "A 得分：5". A title without the
// label gets it after a space.
QString SubtotalTitle(const QString& Title, double Score)
{
    const QString Label = QStringLiteral("得分：");
    const int At = int(Title.indexOf(Label));
    const QString Head = At < 0 ? Title + QLatin1Char(' ') + Label : Title.left(At + Label.size());
    return Head + ShortestNumber(Score);
}

// An empty key means that the item takes no teacher's mark, as with a type-3 item whose QID is -1.
// Where a key is given, it equals AnswerKey's for the same item.
QString MarkableKey(const TQuestion& Q)
{
    if (Q.QType == 3 && Q.QID != -1)
        return Q.GUID + QLatin1Char('-') + QString::number(Q.QID);
    if (Q.QType == 4)
        return Q.GUID;
    return QString();
}

// Items without a key or without an answer do not hold the sheet back, so a tree with no answers
// to mark counts as fully marked.
bool FullyMarked(const TScoringTree& Tree, const QHash<QString, TAnswer>& Answers)
{
    for (const int Node : Tree.DisplayOrder()) {
        const QString Key = MarkableKey(Tree.Question(Node));
        const auto It = Key.isEmpty() ? Answers.constEnd() : Answers.constFind(Key);
        if (It != Answers.constEnd() && !It->Scored)
            return false;
    }
    return true;
}

// A type-4 part with three items and a mark of 5 adds 5, not 15. Items without an answer add
// nothing, and an answer's score is added whatever its Scored flag says.
double HumanScoreOf(const TScoringTree& Tree, const QHash<QString, TAnswer>& Answers)
{
    double Sum = 0;
    QSet<QString> Counted;
    for (const int Node : Tree.DisplayOrder()) {
        const QString Key = MarkableKey(Tree.Question(Node));
        if (Key.isEmpty())
            continue;
        // Every item of a type-4 part has the part's key: its mark counts once.
        if (Counted.contains(Key))
            continue;
        const auto It = Answers.constFind(Key);
        if (It == Answers.constEnd())
            continue;
        Counted.insert(Key);
        Sum += It->score;
    }
    return Sum;
}

// With a machine score of 40, a human score of 15 and full marks of 80, True is 55 and Score is
// PercentScore(55, 80).
TSheetScores SheetScores(const TPaperInfos& Sheet, double Human)
{
    TSheetScores S;
    S.Human = Human;
    S.True = Sheet.machineScore + Human;
    S.Score = PercentScore(S.True, Sheet.originScore);
    return S;
}
