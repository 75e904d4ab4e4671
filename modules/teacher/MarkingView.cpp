// What a click on a scoring tree item shows: the content, the reference answer, the
// student's answer, the full marks, the mark box, and the item frames of a matching,
// ordering or fill-blank part.

#include "MarkingCore.h"

#include "ExamJsonText.h"
#include "JsonValues.h"
#include "TeacherText.h"

#include <QJsonArray>

#include <algorithm>
#include <map>

namespace {

const QString Crlf = QStringLiteral("\r\n");
const QString NoReference = QStringLiteral("没有参考答案。");
const QString NoRecording = QStringLiteral("没有考生回答音频，不能评分。");
const QString ClosedNote = QStringLiteral("本题是封闭题型，无需教师评分。");

QString Str(const QJsonObject& O, const char* Key)
{
    return JsonValueText(O.value(QLatin1String(Key)));
}

} // namespace

QString ReferenceAnswer(const TQuestion& Q)
{
    // An answer of blanks only counts as none; otherwise the text is returned untrimmed.
    return Q.QAnswer.trimmed().isEmpty() ? NoReference : Q.QAnswer;
}

// Works in two stages: first what the item shows by itself, then what the student's answer adds. A
// null Answer ends it after the first, with Selected's GUID and MaxScore left at their defaults.
TQuestionView ViewQuestion(const TQuestion& Q, const TAnswer* Answer)
{
    TQuestionView V;
    V.Selected.QType = Q.QType;
    V.Content = LocalTextCrlf(Q.text);
    V.Reference = ReferenceAnswer(Q);
    V.OriginScore = IsRootItem(Q) ? QString() : ShortestNumber(Q.QScore) + QStringLiteral("分");

    bool Closed = false;
    // Sets whether the type is closed, whether it is open for a teacher's mark, and whose picture
    // is shown. An item with QID -1 stands for its part, so it gets the part's picture.
    switch (Q.QType) {
    case 1:
        Closed = true;
        V.Picture = TPicturePlace::Part;
        break;
    case 2:
    case 5:
    case 10005:
        Closed = true;
        V.Picture = Q.QID == -1 ? TPicturePlace::Part : TPicturePlace::Question;
        break;
    case 3:
        V.Open = Q.QID != -1;
        V.Picture = Q.QID == -1 ? TPicturePlace::Part : TPicturePlace::Question;
        break;
    case 4:
        V.Open = true;
        V.Picture = TPicturePlace::Part;
        break;
    case 10001:
    case 20001:
        Closed = true;
        break;
    case 10002:
    case 10003:
    case 10004:
        Closed = true;
        V.Lines = true;
        break;
    default:
        break;
    }
    // Comes after the switch because the switch picks a place by type alone, without looking
    // whether there is a picture.
    if (Q.Picture.isEmpty())
        V.Picture = TPicturePlace::None;
    if (Closed)
        V.Content += Crlf + Crlf + ClosedNote;

    const QString Key = AnswerKey(Q);
    if (!Answer) {
        // For type 3 the note takes the place of the reference answer; for type 4 it stands above
        // it.
        if (Q.QType == 3)
            V.Reference = NoRecording;
        else if (Q.QType == 4)
            V.Reference = NoRecording + Crlf + Crlf + Crlf + V.Reference;
        return V;
    }
    V.HasAnswer = true;
    // The same test by which MarkableKey gives a key, so the mark box appears just for items whose
    // mark is counted.
    V.ScoringShown = Q.QType == 4 || (Q.QType == 3 && Q.QID != -1);
    switch (Q.QType) {
    case 5:
    case 10001:
    case 10002:
    case 10004:
    case 20001:
        V.AnswerText = QStringLiteral("考生答案：") + Answer->AText;
        break;
    case 10005:
        if (Q.QID != -1)
            V.AnswerText = QStringLiteral("考生答案：") + Answer->AText;
        break;
    case 10003:
        // The replacement works in place, so it is done on a copy and the stored answer keeps its
        // "##". "A##B" is shown as "A未填B".
        V.AnswerText = QStringLiteral("考生答案：") + QString(Answer->AText).replace(QStringLiteral("##"), QStringLiteral("未填"));
        break;
    default:
        break;
    }
    if (V.ScoringShown)
        V.ScoringText = ShortestNumber(Answer->score);
    // The key and the full marks go along with the view, to tell which answer a mark belongs to
    // and how high it may be.
    V.Selected.GUID = Key;
    V.Selected.MaxScore = Q.QScore;
    if (Key.endsWith(QLatin1String("-99"))) {
        // The retelling is marked out of its own full marks, shown as a plain number.
        V.Selected.MaxScore = Q.SecondQScore;
        V.OriginScore = ShortestNumber(Q.SecondQScore);
    }
    V.AnswerVoice = Answer->voiceURL;
    return V;
}

// Lays the items out from their index alone, so the order in the JSON is the order on the page. An
// empty array gives no lines.
QList<TPaperLine> PaperLines(const QString& Items, int QType, int ItemWidth, int ItemHeight)
{
    QJsonArray A;
    ParseJsonArray(Items, &A);
    QList<TPaperLine> Lines;
    for (int i = 0; i < A.size(); ++i) {
        const QJsonObject O = A[i].toObject();
        TPaperLine L;
        L.Name = QStringLiteral("qline") + QString::number(i);
        L.Text = Str(O, "orderId") + QLatin1Char(' ') + Str(O, "content");
        L.Picture = Str(O, "picture");
        L.Width = ItemWidth;
        L.Height = ItemHeight;
        // With items 200 wide and 30 high, item 0 is at (40, 0), item 1 at (270, 0), from 40 + 200
        // + 30, and item 2 at (40, 30).
        if (QType == 10002) {
            // Two columns: an odd item to the right of its partner.
            if (i % 2 == 0) {
                L.X = 40;
                L.Y = (i / 2) * ItemHeight;
            } else {
                // An odd index is at least 1, so the partner is already in the list.
                const TPaperLine& Partner = Lines.at(i - 1);
                L.X = Partner.X + Partner.Width + 30;
                L.Y = Partner.Y;
            }
        } else if (QType == 10003) {
            // One column with a fixed width: ItemWidth is not used, but the rows still step by
            // ItemHeight.
            L.Width = 300;
            L.X = 0;
            L.Y = i * ItemHeight;
        } else {
            // Neither size passed in is used here. Rows are 20 high and start 20 down, so item 2
            // is at 2 * 20 + 20 = 60.
            L.Width = 300;
            L.Height = 20;
            L.X = 20;
            L.Y = i * L.Height + 20;
        }
        Lines.append(L);
    }
    return Lines;
}
