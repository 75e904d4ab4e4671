/*
 * Holds the answers of five kinds of question as plain lists and turns clicks into changes of
 * them. Each Reset sizes a model and drops its earlier answers; a click whose index lies outside
 * that size changes nothing. Matching collects one picked card per column and then links the two.
 * Ordering and the single blanks fill the current place and move on to the next empty one, with
 * the caller's tick guarding against double clicks. The multi blanks and the choices have no such
 * guard, so each click counts.
 */
#include "ExamWidgetModels.h"

#include <algorithm>

// ---- matching ------------------------------------------------------------------------------

void TConnectionModel::Reset(int LeftCount, int RightCount)
{
    FLeft = QList<TItem>(std::max(0, LeftCount));
    FRight = QList<TItem>(std::max(0, RightCount));
    FLastLeft = FLastRight = -1;
}

// For an unlinked card the flag and the look simply follow Value. For a linked one the look
// alternates instead, and Selected stays true when Value is false, which is what lets Click
// remember the card for a new link.
void TConnectionModel::SetSelected(TItem& Item, bool Value)
{
    if (!Item.Connected) {
        Item.Selected = Value;
        Item.Look = Value ? TLinkLook::Selected : TLinkLook::Unselected;
        return;
    }
    if (Value) {
        // A linked card asked to be picked keeps showing its link.
        Item.Look = TLinkLook::Connected;
        Item.Selected = false;
        return;
    }
    // A linked card let go turns between its picked and its linked look, and stays the
    // card last picked: the next card of the other column relinks it.
    Item.Look = Item.Look == TLinkLook::Connected ? TLinkLook::Selected : TLinkLook::Connected;
    Item.Selected = true;
}

void TConnectionModel::SetConnected(TItem& Item, bool Value)
{
    // Has to be set before SetSelected is called below: with the card already unlinked, that call
    // takes its plain branch and clears both the pick and the look.
    Item.Connected = Value;
    if (Value)
        Item.Look = TLinkLook::Connected;
    else
        SetSelected(Item, false);
}

// Clicking left 0 and then right 2 sets FLastLeft to 0 and FLastRight to 2, which calls Link(0,
// 2); LeftLinks then gives 2 for left 0.
void TConnectionModel::Click(bool Left, int Index)
{
    QList<TItem>& column = Left ? FLeft : FRight;
    if (Index < 0 || Index >= column.size())
        return;
    TItem& item = column[Index];
    SetSelected(item, !item.Selected);
    if (item.Selected) {
        (Left ? FLastLeft : FLastRight) = Index;
        for (int i = 0; i < column.size(); ++i) {
            if (i == Index)
                continue;
            // Another linked card of the column may still show its picked look from an earlier
            // click; this returns it to the linked look without touching its partner.
            if (column[i].Connected)
                SetConnected(column[i], true);
            else
                SetSelected(column[i], false);
        }
    } else {
        // Nothing of this column picked: no link can be made with it.
        (Left ? FLastLeft : FLastRight) = -1;
    }
    if (FLastLeft >= 0 && FLastRight >= 0)
        Link(FLastLeft, FLastRight);
}

// Both indexes must be valid. The new partners are written first, and the loops then find the
// former ones by their outdated Partner: with left 0 linked to right 2, Link(1, 2) finds left 0
// still pointing at 2 and frees it.
void TConnectionModel::Link(int Left, int Right)
{
    FLeft[Left].Partner = Right;
    FRight[Right].Partner = Left;
    // One-to-one: whatever either card was linked to is let go.
    for (int i = 0; i < FLeft.size(); ++i)
        if (i != Left && FLeft[i].Partner == Right) {
            SetConnected(FLeft[i], false);
            SetSelected(FLeft[i], false);
            FLeft[i].Partner = -1;
        }
    for (int j = 0; j < FRight.size(); ++j)
        if (j != Right && FRight[j].Partner == Left) {
            SetConnected(FRight[j], false);
            SetSelected(FRight[j], false);
            FRight[j].Partner = -1;
        }
    SetConnected(FLeft[Left], true);
    SetConnected(FRight[Right], true);
    // Both picks are used up, so the next link needs a fresh click in each column.
    FLastLeft = FLastRight = -1;
}

QList<int> TConnectionModel::LeftLinks() const
{
    QList<int> links;
    for (const TItem& item : FLeft)
        links << item.Partner;
    return links;
}

// ---- ordering ------------------------------------------------------------------------------

QString TSortModel::WithoutTrailingDot(const QString& Text)
{
    return Text.endsWith(QLatin1Char('.')) ? Text.chopped(1) : Text;
}

void TSortModel::Reset(const QStringList& OrderIds)
{
    FOrderIds = OrderIds;
    FSlots = QList<int>(OrderIds.size(), -1);
    FCurrent = OrderIds.isEmpty() ? -1 : 0;
    FClicked = false;
}

// An empty slot and a slot number out of range both give an empty text.
QString TSortModel::Shown(int Slot) const
{
    const int item = FSlots.value(Slot, -1);
    return item >= 0 ? WithoutTrailingDot(FOrderIds.value(item)) : QString();
}

void TSortModel::ClickSlot(int Slot)
{
    if (Slot >= 0 && Slot < FSlots.size())
        FCurrent = Slot;
}

// With three items, slots 0, 1, -1 and slot 2 current, clicking item 0 gives -1, 1, 0: the item
// leaves slot 0, and slot 0 becomes current as the next empty one.
bool TSortModel::ClickItem(int Item, qint64 NowMs)
{
    if (Item < 0 || Item >= FOrderIds.size())
        return false;
    // After a click at 5000 one at 5900 is refused and one at 6000 counts. A refused click does
    // not move FLastClick, so fast clicking cannot extend the guard.
    if (FClicked && NowMs - FLastClick < DebounceMs)
        return false;
    // Noted before the slot is checked, so a click without a current slot starts the guard too.
    FClicked = true;
    FLastClick = NowMs;
    if (FCurrent < 0)
        return false;
    const int old = FSlots[FCurrent];
    FSlots[FCurrent] = Item;
    if (old != Item)
        for (int k = 0; k < FSlots.size(); ++k)
            if (k != FCurrent && FSlots[k] == Item)
                FSlots[k] = -1;
    // The next slot that shows nothing, wrapping; none when all are filled.
    const int n = int(FSlots.size());
    int next = FCurrent;
    // At most n - 1 steps, which visits each other slot once and never returns to the one just
    // filled.
    for (int step = 0; step < n - 1; ++step) {
        next = (next + 1) % n;
        if (Shown(next).isEmpty()) {
            FCurrent = next;
            return true;
        }
    }
    FCurrent = -1;
    return true;
}

// ---- single fill blank ---------------------------------------------------------------------

void TSingleBlankModel::Reset(const QList<int>& BlanksPerLine)
{
    FFirst.clear();
    FCounts.clear();
    int total = 0;
    for (const int n : BlanksPerLine) {
        FFirst << total;
        FCounts << std::max(0, n);
        total += std::max(0, n);
    }
    FAnswers = QStringList(total, QString());
    FLine = FSlot = -1;
    FClicked = false;
    for (int k = 0; k < FCounts.size(); ++k)
        if (FCounts[k] > 0) {
            Select(k, 0);
            break;
        }
}

// The -1 also covers the state with nothing selected, where FLine and FSlot are both -1.
int TSingleBlankModel::Running(int Line, int Slot) const
{
    if (Line < 0 || Line >= FCounts.size() || Slot < 0 || Slot >= FCounts[Line])
        return -1;
    return FFirst[Line] + Slot;
}

void TSingleBlankModel::Select(int Line, int Slot)
{
    if (Running(Line, Slot) < 0)
        return;
    FLine = Line;
    FSlot = Slot;
}

void TSingleBlankModel::SelectRunning(int Running)
{
    for (int k = 0; k < FCounts.size(); ++k)
        if (Running >= FFirst[k] && Running < FFirst[k] + FCounts[k]) {
            FLine = k;
            FSlot = Running - FFirst[k];
            return;
        }
    FLine = FSlot = -1;
}

QString TSingleBlankModel::Shown(int Running) const
{
    return TSortModel::WithoutTrailingDot(FAnswers.value(Running));
}

// The label replaces whatever the blank held, and other blanks with the same label keep it. With
// answers A, empty, C and blank 1 selected, B fills the last gap and nothing stays selected, so
// further options do nothing until a blank is clicked.
bool TSingleBlankModel::ClickOption(const QString& Label, qint64 NowMs)
{
    if (FClicked && NowMs - FLastClick < DebounceMs)
        return false;
    FClicked = true;
    FLastClick = NowMs;
    const int running = SelectedRunning();
    if (running < 0)
        return false;
    FAnswers[running] = Label;
    const int n = Total();
    int next = running;
    for (int step = 0; step < n - 1; ++step) {
        next = (next + 1) % n;
        if (Shown(next).isEmpty()) {
            SelectRunning(next);
            return true;
        }
    }
    FLine = FSlot = -1;
    return true;
}

// ---- multi fill blank ----------------------------------------------------------------------

QString TMultiLineModel::Shown(const QString& Label)
{
    QString shown = Label;
    shown.remove(QLatin1Char('.'));
    return shown;
}

void TMultiLineModel::Reset(const QList<int>& Capacity)
{
    FCapacity = Capacity;
    FLines = QList<QStringList>(Capacity.size());
    FSelected = Capacity.isEmpty() ? -1 : 0;
}

void TMultiLineModel::SelectLine(int Line)
{
    if (Line >= 0 && Line < FLines.size())
        FSelected = Line;
}

bool TMultiLineModel::ClickOption(const QString& Label)
{
    if (FSelected < 0)
        return false;
    QStringList& line = FLines[FSelected];
    // Duplicates are compared by the full label, dots included. A full line refuses the new label
    // rather than dropping an old one.
    if (line.contains(Label) || line.size() >= FCapacity.value(FSelected))
        return false;
    line << Label;
    // Adding C. and then A. leaves A. before C.; labels that show the same text keep the order in
    // which they were added.
    std::stable_sort(line.begin(), line.end(),
                     [](const QString& A, const QString& B) { return Shown(A) < Shown(B); });
    return true;
}

void TMultiLineModel::Clear(int Line, int Slot)
{
    if (Line >= 0 && Line < FLines.size() && Slot >= 0 && Slot < FLines[Line].size())
        FLines[Line].removeAt(Slot);
}

// ---- choices -------------------------------------------------------------------------------

void TChoiceModel::Reset(int Count, bool Multi)
{
    FSelected = QList<bool>(std::max(0, Count), false);
    FMulti = Multi;
}

void TChoiceModel::Toggle(int Option)
{
    if (Option < 0 || Option >= FSelected.size())
        return;
    // In a single choice the option is flipped first and the others are then cleared, so clicking
    // the chosen option again leaves none chosen.
    FSelected[Option] = !FSelected[Option];
    if (!FMulti)
        for (int i = 0; i < FSelected.size(); ++i)
            if (i != Option)
                FSelected[i] = false;
}

// Labels are matched by position; a chosen option beyond the end of Labels adds an empty text.
QStringList TChoiceModel::SelectedLabels(const QStringList& Labels) const
{
    QStringList chosen;
    for (int i = 0; i < FSelected.size(); ++i)
        if (FSelected[i])
            chosen << Labels.value(i);
    return chosen;
}
