#pragma once
// The answer state of the objective question widgets, without widgets: the links of a
// matching question, the slots of an ordering question, the blanks of a single fill
// blank, the answer sets of a multi fill blank's lines, and the options of a choice
// question. The widgets draw what these hold and forward their clicks here; the judging
// and the standard texts are ExamJudges.h's, fed from what these hold.
//
// Time enters only as the click's tick in milliseconds (the widgets pass a monotonic
// clock, tests their own numbers), so the one-second guard against a double click is
// tested without waiting. Main thread only.

#include <QList>
#include <QString>
#include <QStringList>

// ---- matching ------------------------------------------------------------------------------

// How a matching card looks: no frame colour, the blue of a card picked, the dark blue of
// a linked card.
enum class TLinkLook { Unselected, Selected, Connected };

class TConnectionModel
{
public:
    struct TItem
    {
        bool Selected = false;
        bool Connected = false;
        TLinkLook Look = TLinkLook::Unselected;
        // The item of the other column it is linked to, -1 when none.
        int Partner = -1;
    };

    void Reset(int LeftCount, int RightCount);

    // A click on a card of either column. A click picks a card (or lets it go); a card of
    // each column picked links the two, and a link is one-to-one: the cards either of them
    // was linked to before are let go. A linked card clicked again shows in turn as picked
    // (ready to be linked anew) and as linked.
    void Click(bool Left, int Index);

    const TItem& Item(bool Left, int Index) const { return (Left ? FLeft : FRight)[Index]; }
    int Count(bool Left) const { return int((Left ? FLeft : FRight).size()); }
    // The right item linked to each left item, -1 when none (the judge's LeftLinks).
    QList<int> LeftLinks() const;
    int LastLeft() const { return FLastLeft; }
    int LastRight() const { return FLastRight; }

private:
    void SetSelected(TItem& Item, bool Value);
    void SetConnected(TItem& Item, bool Value);
    void Link(int Left, int Right);

    QList<TItem> FLeft, FRight;
    int FLastLeft = -1;
    int FLastRight = -1;
};

// ---- ordering ------------------------------------------------------------------------------

class TSortModel
{
public:
    // Clicks closer together than this count once: a double click places an item once.
    static constexpr qint64 DebounceMs = 1000;

    // One slot per item (the items' labels as the paper gives them); slot 0 is current.
    void Reset(const QStringList& OrderIds);

    // A click on a slot makes it current.
    void ClickSlot(int Slot);
    // A click on an item at NowMs puts it into the current slot: the slot it held before
    // is emptied (an item stands in one slot only), the item it replaces is let go, and
    // the next empty slot after it becomes current (-1 when every slot is filled, and item
    // clicks do nothing until a slot is clicked). False when the click did nothing.
    bool ClickItem(int Item, qint64 NowMs);

    int Count() const { return int(FSlots.size()); }
    int Current() const { return FCurrent; }
    // The item in each slot, -1 for an empty one (the judge's SlotItems).
    const QList<int>& SlotItems() const { return FSlots; }
    // What a slot shows: its item's label without one trailing ".".
    QString Shown(int Slot) const;
    bool Filled(int Slot) const { return FSlots.value(Slot, -1) >= 0; }
    // Whether an item stands in a slot (its card shows as linked).
    bool Placed(int Item) const { return FSlots.contains(Item); }

    // A label without one trailing ".".
    static QString WithoutTrailingDot(const QString& Text);

private:
    QStringList FOrderIds;
    QList<int> FSlots;
    int FCurrent = 0;
    qint64 FLastClick = 0;
    bool FClicked = false;
};

// ---- single fill blank ---------------------------------------------------------------------

class TSingleBlankModel
{
public:
    static constexpr qint64 DebounceMs = 1000;

    // The number of blanks of each sentence line; the blanks are numbered on across lines.
    // The first blank of the first line that has blanks is selected.
    void Reset(const QList<int>& BlanksPerLine);

    // The running number of blank Slot of line Line (-1 when there is none).
    int Running(int Line, int Slot) const;
    int Total() const { return int(FAnswers.size()); }

    // A click on a blank selects it.
    void Select(int Line, int Slot);
    // A click on an option (its label) at NowMs fills the selected blank, then the next
    // empty blank after it (wrapping) is selected, or none when all are filled. The same
    // option may fill several blanks. False when the click did nothing.
    bool ClickOption(const QString& Label, qint64 NowMs);

    int SelectedLine() const { return FLine; }
    int SelectedSlot() const { return FSlot; }
    int SelectedRunning() const { return Running(FLine, FSlot); }
    // The label given to each blank, unchanged (the judge's SlotAnswers), and what a blank
    // shows: the label without one trailing ".".
    const QStringList& Answers() const { return FAnswers; }
    QString Shown(int Running) const;

private:
    void SelectRunning(int Running);

    QList<int> FFirst;  // running number of each line's first blank
    QList<int> FCounts; // blanks per line
    QStringList FAnswers;
    int FLine = -1;
    int FSlot = -1;
    qint64 FLastClick = 0;
    bool FClicked = false;
};

// ---- multi fill blank ----------------------------------------------------------------------

class TMultiLineModel
{
public:
    // Lines, each with room for Capacity[k] answers. Line 0 is selected (-1 without lines).
    void Reset(const QList<int>& Capacity);

    // A click on a line's answer box selects it.
    void SelectLine(int Line);
    int SelectedLine() const { return FSelected; }
    // A click on an option adds its label to the selected line: once only, while there is
    // room; the line's answers stay ordered by their text without dots (ordinal). False
    // when nothing was added.
    bool ClickOption(const QString& Label);
    // A slot's clear mark empties it; the answers after it move up.
    void Clear(int Line, int Slot);

    int Count() const { return int(FLines.size()); }
    // The labels on a line, in the order shown (the judge's LineAnswers entry).
    const QStringList& Answers(int Line) const { return FLines[Line]; }
    QList<QStringList> LineAnswers() const { return FLines; }
    // The labels joined by "," (GetFillResult).
    QString FillResult(int Line) const { return FLines.value(Line).join(QLatin1Char(',')); }
    // What a slot shows: its label with every "." removed.
    static QString Shown(const QString& Label);

private:
    QList<QStringList> FLines;
    QList<int> FCapacity;
    int FSelected = -1;
};

// ---- choices -------------------------------------------------------------------------------

class TChoiceModel
{
public:
    // Options of a question; Multi: several may be chosen, else they act as radio buttons
    // that can also be unchecked.
    void Reset(int Count, bool Multi);
    // A click on an option toggles it; in a single choice every other option is let go.
    void Toggle(int Option);
    bool Selected(int Option) const { return FSelected.value(Option, false); }
    // The labels of the chosen options, in option order.
    QStringList SelectedLabels(const QStringList& Labels) const;
    bool Multi() const { return FMulti; }

private:
    QList<bool> FSelected;
    bool FMulti = false;
};
