/*
 * Turns a listening paper into what a page shows and plays, using data in and values out, with no
 * widget calls. Tag builders write a control's position as comma-separated indices; a click
 * handler reads them back through Indices and passes them to Pick, which checks them against the
 * paper before storing anything. Stored picks are then read by part record, either directly, as a
 * letter, or through the Reader callback. Separate functions place a question's options, mark it
 * from its pick and add up answer time. ListenPageWalk orders the items for playing and keeps its
 * state in local variables, so each call starts afresh.
 */
#include "ExamListen.h"

#include "ExamJudges.h"
#include "ExamRunOrder.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

// ---- tags ------------------------------------------------------------------------------------

namespace ExamListenTag {

QString Group(int Part, int SubPart, int Question)
{
    return QStringLiteral("%1,%2,%3").arg(Part).arg(SubPart).arg(Question);
}

QString Answer(int Part, int SubPart, int Question, int Option)
{
    return QStringLiteral("%1,%2,%3,%4,").arg(Part).arg(SubPart).arg(Question).arg(Option);
}

QString Hint(int Part, int SubPart, int Question, int Right)
{
    // The same form as an option's tag, with the right option in the fourth field, so a hint and
    // that option's radio carry equal text.
    return Answer(Part, SubPart, Question, Right);
}

QString SubPart(int Part, int SubPart)
{
    return QStringLiteral("%1,%2,").arg(Part).arg(SubPart);
}

QString Question(int Part, int SubPart, int Question)
{
    return QStringLiteral("%1,%2,%3,").arg(Part).arg(SubPart).arg(Question);
}

QList<int> Indices(const QString& Tag)
{
    QList<int> out;
    // Fields are numbered from 1 here, and the list ends at the first one that cannot be read.
    // Callers therefore check the size before indexing.
    for (int n = 1;; ++n) {
        bool ok = false;
        const int v = GetArrayIndex(Tag, n, &ok);
        if (!ok)
            break;
        // One negative field discards the whole list, so callers have only upper bounds left to
        // check.
        if (v < 0)
            return {};
        out << v;
    }
    return out;
}

} // namespace ExamListenTag

// ---- picks -----------------------------------------------------------------------------------

namespace {

// The single bounds check for sub-part and question indices; null covers an index off either end
// of either list.
const TeduListenQuestion* QuestionOf(const TeduListenPart& Part, int SubPart, int Question)
{
    if (SubPart < 0 || SubPart >= Part.GetSubParts().Count())
        return nullptr;
    const auto& questions = Part.GetSubParts()[SubPart]->GetQuestions();
    if (Question < 0 || Question >= questions.Count())
        return nullptr;
    return questions[Question];
}

} // namespace

bool TListenPicks::Pick(const TeduListenPart& Part, int SubPart, int Question, int Option)
{
    const TeduListenQuestion* q = QuestionOf(Part, SubPart, Question);
    if (!q || Option < 0 || Option >= q->GetAnswers().Count())
        return false;
    // The key holds the part's address, so the picks are valid only while the paper's records stay
    // where they are; clear them before the paper is freed or replaced. A second pick for the same
    // question replaces the first.
    FPicks.insert(TKey(&Part, SubPart, Question), Option);
    return true;
}

int TListenPicks::Picked(const TeduListenPart& Part, int SubPart, int Question) const
{
    // No bounds check is needed: a position that does not exist was never stored, so it gives -1
    // like an unanswered question.
    return FPicks.value(TKey(&Part, SubPart, Question), -1);
}

QString TListenPicks::Letter(const TeduListenPart& Part, int SubPart, int Question) const
{
    const int a = Picked(Part, SubPart, Question);
    const TeduListenQuestion* q = QuestionOf(Part, SubPart, Question);
    if (!q || a < 0 || a >= q->GetAnswers().Count())
        return {};
    return q->GetAnswers()[a]->GetserialNo().left(1);
}

TPickedOption TListenPicks::Reader() const
{
    // The callback captures this object, not a copy of the picks: it sees later picks and clears,
    // and must not be called after the object is gone.
    return [this](const TeduListenPart& Part, int SubPart, int Question) { return Picked(Part, SubPart, Question); };
}

const TeduListenPart* TListenPicks::AnswerRadioClick(const QString& Tag, const TOwnedList<TeduListenPart>& Parts)
{
    const QList<int> i = ExamListenTag::Indices(Tag);
    // Only the part index and the field count are checked here; Pick checks the other three
    // indices.
    if (i.size() < 4 || i[0] >= Parts.Count())
        return nullptr;
    const TeduListenPart* part = Parts[i[0]];
    return Pick(*part, i[1], i[2], i[3]) ? part : nullptr;
}

const TeduListenPart* TListenPicks::AnswerRadioClick_AllDisplay(const QString& Tag, const QString& PartGuid,
                                                                const TeduExamPaper& Paper)
{
    // The first index of the tag is not used for the lookup, because the guid decides the part;
    // the tag must still have all four fields.
    const QList<int> i = ExamListenTag::Indices(Tag);
    const TeduListenPart* part = FindListenPart(Paper, PartGuid);
    if (i.size() < 4 || !part)
        return nullptr;
    return Pick(*part, i[1], i[2], i[3]) ? part : nullptr;
}

const TeduListenPart* FindListenPart(const TeduExamPaper& Paper, const QString& Guid)
{
    // Without this, an empty guid would match the first part that has none.
    if (Guid.isEmpty())
        return nullptr;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduListenPart* part : container->GeteduExamListen())
            if (part->Getguid() == Guid)
                return part;
    return nullptr;
}

// ---- options ---------------------------------------------------------------------------------

TListenOptionLayout LayoutListenOptions(const QList<TListenOption>& Options, int PanelWidth)
{
    using namespace ExamListenGeometry;
    TListenOptionLayout out;
    // Settled before placing anything, since one picture anywhere changes the box and the line
    // step of every option.
    const bool anyPicture = std::any_of(Options.begin(), Options.end(), [](const TListenOption& o) { return o.HasPicture; });
    for (int a = 0; a < Options.size(); ++a) {
        const TListenOption& o = Options[a];
        TListenOptionPlace place;
        QPoint at(0, 0);
        if (a > 0) {
            const TListenOptionPlace& prev = out.Places.last();
            const int prevRight = prev.Radio.x() + prev.Radio.width();
            // With a panel of 300 and three texts of 80, the first radio ends at 80 + 26 = 106.
            // The second needs 80 + 106 + 22 + 50 = 258, fits, and runs from 156 to 262. The third
            // would need 414, so it starts a new line at y = 19 + 5 = 24.
            if (o.TextWidth + prevRight + FitReserve + OptionGap <= PanelWidth)
                at = QPoint(prevRight + OptionGap, prev.Radio.y());
            else if (anyPicture)
                // Below the boxes of the line before, not into them.
                at = QPoint(0, prev.Picture.y() + prev.Picture.height() + PictureGap);
            else
                at = QPoint(0, prev.Radio.y() + prev.Radio.height() + LineGap);
        }
        QSize box(0, 0);
        if (o.HasPicture)
            box = o.Picture;
        else if (anyPicture)
            box = QSize(BlankBox, BlankBox);
        const int width = std::max(o.TextWidth + RadioExtra, box.width());
        place.Radio = QRect(at, QSize(width, RadioHeight));
        place.Picture = QRect(QPoint(at.x(), at.y() + RadioHeight + PictureGap), box);
        out.Places << place;
        // The gap under the radio counts even when the box is 0 x 0: a single line without
        // pictures is 19 + 10 = 29 high.
        out.Height = std::max(out.Height, place.Picture.y() + place.Picture.height());
    }
    return out;
}

// ---- marking ---------------------------------------------------------------------------------

TListenMark MarkListenQuestion(const TeduListenQuestion& Question, int Picked)
{
    TListenMark m;
    m.RightOption = GetRightAnswerIndex(Question);
    // A pick outside the answers, -1 included, counts as unanswered: the sign is × but no option
    // is shown as wrongly picked.
    const bool picked = Picked >= 0 && Picked < Question.GetAnswers().Count();
    m.Right = picked && m.RightOption >= 0 && Picked == m.RightOption;
    m.Sign = m.Right ? QStringLiteral("√") : QStringLiteral("×");
    if (picked && !m.Right)
        m.WrongPicked = Picked;
    return m;
}

// ---- answer times ----------------------------------------------------------------------------

int CeilSeconds(double Seconds)
{
    // Written as a negation so that NaN also gives 0, as a plain "<= 0" test would let it through.
    if (!(Seconds > 0))
        return 0;
    // A length measured as 30.0000001 is 30 seconds, not 31.
    return int(std::ceil(std::round(Seconds * 1000.0) / 1000.0));
}

int OldListenAnswerSeconds(const QList<double>& PartSeconds)
{
    // Each part is rounded up on its own before adding: 12.2 and 30.0 give 60 + 13 + 30 = 103. An
    // empty list gives the reserve alone.
    int sum = ListenAnswerReserve;
    for (double s : PartSeconds)
        sum += CeilSeconds(s);
    return sum;
}

// ---- the walk --------------------------------------------------------------------------------

namespace {

// The types the one page runs, in the order it visits a container's lists.
constexpr int PageTypes[] = {ExamPartType::Listen, ExamPartType::Matching, ExamPartType::Ordering,
                             ExamPartType::FillBlank, ExamPartType::Typed};

bool PageType(int PartType)
{
    return std::find(std::begin(PageTypes), std::end(PageTypes), PartType) != std::end(PageTypes);
}

} // namespace

QList<TListenPageStep> ListenPageWalk(const TeduExamPaper& Paper, QStringList* PassedOver)
{
    QList<TListenPageStep> steps;
    const auto& containers = Paper.GetExamPart1s();
    // What the page does not run is named once, in paper order.
    for (int c = 0; c < containers.Count(); ++c)
        for (int type : ExamPartType::ListOrder) {
            if (PageType(type))
                continue;
            for (int i = 0; i < ItemCount(*containers[c], type); ++i)
                if (PassedOver)
                    *PassedOver << QStringLiteral("info:exam one page passes over part type %1 at %2 (container %3)")
                                       .arg(type)
                                       .arg(ItemRunSequence(*containers[c], type, i))
                                       .arg(c);
        }

    // Holds container/type/item for everything already in the steps; a listening list is entered
    // once, as item -1. This is what keeps an item from being taken again when the position moves
    // back.
    QSet<QString> taken;
    const auto key = [](int c, int type, int item) { return QStringLiteral("%1/%2/%3").arg(c).arg(type).arg(item); };
    const auto position = [&](int c, int type, int item) {
        const TeduExamPart1s& container = *containers[c];
        // A listening list stands where its first part stands. The -1 for an empty list is no real
        // position, so callers test for emptiness first.
        if (type == ExamPartType::Listen)
            return container.GeteduExamListen().IsEmpty() ? -1 : container.GeteduExamListen()[0]->GetRunSequence();
        return ItemRunSequence(container, type, item);
    };

    int r = 0;
    for (;;) {
        bool any = false;
        for (int c = 0; c < containers.Count(); ++c) {
            // Reset for each container in each pass, so a container reached again in a later pass
            // starts a new visit, with its header shown again.
            bool visited = false;
            for (int type : PageTypes) {
                bool typeStarted = false;
                const auto take = [&](int item) {
                    TListenPageStep s;
                    s.Container = c;
                    s.PartType = type;
                    s.Item = item;
                    s.RunSequence = position(c, type, item);
                    s.VisitStart = !visited;
                    s.TypeStart = !typeStarted;
                    visited = typeStarted = any = true;
                    taken.insert(key(c, type, item));
                    steps << s;
                };
                if (type == ExamPartType::Listen) {
                    const int count = containers[c]->GeteduExamListen().Count();
                    if (count > 0 && !taken.contains(key(c, type, -1)) && position(c, type, -1) == r) {
                        take(-1);
                        // The list uses up one position per part, whatever numbers its later parts
                        // carry: a list of two taken at 0 leaves r at 2, where a matching item of
                        // the same container can follow at once.
                        r += count;
                    }
                    continue;
                }
                // Several items of one type: each in turn while the next stands at r.
                for (bool found = true; found;) {
                    found = false;
                    // The search restarts at the first item after each take, so list order does
                    // not matter: with items at 5 and 4 and r at 4, the second is taken first,
                    // then the first.
                    for (int i = 0; i < ItemCount(*containers[c], type); ++i) {
                        if (!taken.contains(key(c, type, i)) && position(c, type, i) == r) {
                            take(i);
                            ++r;
                            found = true;
                            break;
                        }
                    }
                }
            }
        }
        // Another pass is needed even after a take, because the next position may belong to a
        // container earlier in the list.
        if (any)
            continue;
        // Nothing stands at r: on to the lowest position something not yet taken holds
        // (the next pass takes it), or the walk is over. Every such move is followed by a
        // pass that takes something, so the walk ends with everything taken once.
        int next = std::numeric_limits<int>::max();
        for (int c = 0; c < containers.Count(); ++c)
            for (int type : PageTypes) {
                const int n = type == ExamPartType::Listen ? (containers[c]->GeteduExamListen().IsEmpty() ? 0 : 1)
                                                           : ItemCount(*containers[c], type);
                for (int i = 0; i < n; ++i) {
                    const int item = type == ExamPartType::Listen ? -1 : i;
                    if (!taken.contains(key(c, type, item)))
                        next = std::min(next, position(c, type, item));
                }
            }
        if (next == std::numeric_limits<int>::max())
            break;
        // This may move backwards. If two items both hold 3, taking the first moves r to 4; once
        // nothing stands there and 3 is the lowest left, r returns to 3 for the second.
        r = next;
    }
    return steps;
}
