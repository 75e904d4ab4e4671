/*
 * Leads the user from the own books to units and lessons, keeping each fetched list by id so that
 * it can be shown again without a request. A click either shows a held list or goes through Ask,
 * which disables the list and notes the request in FAsked; row clicks are dropped while that is
 * set. ComboReply stores the rows, asks for the next unit's lessons until the book is complete,
 * and then ChainEnded gives the list back to the user. Ticks belong to the list on view, since
 * ShowList clears them.
 */
#include "AssistChooser.h"

#include "AssistProtocol.h"
#include "JsonValues.h"

#include <algorithm>

namespace {
// ShownRows returns a reference, so its empty answer has to outlive the call.
const QList<TBookInfo> NoRows;

// An id that no row has, such as -1, gives an empty name; SelectionLines then leaves the book's
// line out.
QString NameOf(const QList<TBookInfo>& Rows, qint64 Id)
{
    for (const TBookInfo& R : Rows)
        if (R.ID == Id)
            return R.Name;
    return {};
}
} // namespace

TAssistChooser::TAssistChooser(TChooserPorts Ports) : FPorts(std::move(Ports)) {}

void TAssistChooser::Ask(const QString& Combo, qint64 Parameter)
{
    // Set before Send, so that a reply arriving during the call is still recognised.
    FAsked = Combo;
    FPorts.ListEnabled(false);
    FPorts.Send(AssistMessages::QueryComboItems(FUid, Combo, Parameter));
}

void TAssistChooser::Open()
{
    // Only the selection starts afresh; units and lessons fetched earlier stay held.
    FBookSelected = -1;
    FUnitSelected = -1;
    if (FBooksHeld) {
        ShowOwnBooks();
        return;
    }
    // The panel shows (empty) while the books are asked for.
    ShowList(TChooserList::Books, NoRows);
    FPorts.ConfirmVisible(false);
    FPorts.PreviousVisible(false);
    Ask(AssistCombo::OwnLesson, FUid);
}

void TAssistChooser::ShowList(TChooserList List, const QList<TBookInfo>& Rows)
{
    FShown = List;
    FTicked.clear();
    FPorts.ShowRows(List, Rows);
}

// The reference points into FOwnBooks or one of the hashes, so do not keep it across a change to
// them.
const QList<TBookInfo>& TAssistChooser::ShownRows() const
{
    switch (FShown) {
    case TChooserList::Books:
        return FOwnBooks;
    case TChooserList::Units: {
        auto It = FBookUnits.constFind(FBookSelected);
        return It == FBookUnits.constEnd() ? NoRows : *It;
    }
    case TChooserList::Lessons: {
        auto It = FUnitLessons.constFind(FUnitSelected);
        return It == FUnitLessons.constEnd() ? NoRows : *It;
    }
    default:
        return NoRows;
    }
}

void TAssistChooser::ShowOwnBooks()
{
    FPorts.PreviousVisible(false);
    FPorts.ConfirmVisible(false);
    ShowList(TChooserList::Books, FOwnBooks);
    FPorts.ListEnabled(true);
}

void TAssistChooser::ShowBookUnits()
{
    ShowList(TChooserList::Units, FBookUnits.value(FBookSelected));
    FPorts.ConfirmVisible(false);
    FPorts.ListEnabled(true);
    FPorts.PreviousVisible(true);
}

// The button back is not touched: it is still visible from ShowBookUnits, the list this one is
// opened from.
void TAssistChooser::ShowUnitLessons()
{
    ShowList(TChooserList::Lessons, FUnitLessons.value(FUnitSelected));
    FPorts.ConfirmVisible(false);
    FPorts.ListEnabled(true);
}

void TAssistChooser::SetTicked(const QList<qint64>& Ticked)
{
    // Every shown row is told its state, so a row missing from Ticked loses an earlier tick.
    for (const TBookInfo& R : ShownRows())
        FPorts.Tick(R.ID, Ticked.contains(R.ID));
    FTicked = Ticked;
}

void TAssistChooser::Flip(qint64 Id)
{
    // Works on a copy: with 3 and 5 ticked, flipping 3 leaves 5, and flipping 7 then gives 5 and
    // 7.
    QList<qint64> Ticked = FTicked;
    if (Ticked.contains(Id))
        Ticked.removeAll(Id);
    else
        Ticked << Id;
    SetTicked(Ticked);
}

void TAssistChooser::BookClicked(qint64 Id)
{
    if (!FAsked.isEmpty() || FShown != TChooserList::Books)
        return;
    // Replaces the whole set, so only one book is ticked at a time.
    SetTicked({Id});
    FPorts.ListEnabled(false);
    FBookSelected = Id;
    // Must be -1 before Ask, or ComboReply would file the book's units as a unit's lessons.
    FUnitSelected = -1;
    if (!FBookUnits.contains(Id)) {
        Ask(AssistCombo::Lesson, Id);
        return;
    }
    if (FBy == TQueryBy::Book) {
        FPorts.ConfirmVisible(true);
        FPorts.ListEnabled(true);
    } else {
        ShowBookUnits();
    }
}

void TAssistChooser::UnitClicked(qint64 Id)
{
    if (!FAsked.isEmpty() || FShown != TChooserList::Units)
        return;
    Flip(Id);
    if (FBy == TQueryBy::Unit) {
        // Several units may be ticked; there is nothing to confirm with none.
        FPorts.ConfirmVisible(!FTicked.isEmpty());
        return;
    }
    FPorts.ListEnabled(false);
    FUnitSelected = Id;
    ShowUnitLessons();
}

void TAssistChooser::LessonClicked(qint64 Id)
{
    if (!FAsked.isEmpty() || FShown != TChooserList::Lessons)
        return;
    Flip(Id);
    FPorts.ConfirmVisible(!FTicked.isEmpty());
}

void TAssistChooser::Previous()
{
    // From the lessons both ids are set, so one step back shows the units and clears the unit. The
    // next step finds -1 there and goes on to the books.
    if (FBookSelected > -1 && FUnitSelected > -1) {
        FPorts.ConfirmVisible(false);
        FUnitSelected = -1;
        ShowBookUnits();
    } else {
        ShowOwnBooks();
    }
}

void TAssistChooser::Closed()
{
    FShown = TChooserList::None;
    FTicked.clear();
    // A reply still on its way finds nothing to fill.
    FAsked.clear();
}

void TAssistChooser::ChainEnded()
{
    // The last unit asked for is not the user's choice; left set, it would appear in
    // SelectionLines and make Previous show the units again.
    FUnitSelected = -1;
    if (FBy == TQueryBy::Book) {
        FPorts.ConfirmVisible(true);
        FPorts.ListEnabled(true);
    } else {
        ShowBookUnits();
    }
}

bool TAssistChooser::ComboReply(const QJsonObject& Reply)
{
    const QString Combo = JsonString(Reply, AssistKey::ComboName);
    if (FAsked.isEmpty() || Combo != FAsked) {
        FPorts.Log(QStringLiteral("info:TAssistFrame 1052 not asked for: ") + Combo);
        FAsked.clear();
        FPorts.ListEnabled(true);
        return false;
    }
    FAsked.clear();
    const QList<TBookInfo> Items = BookInfosOf(Reply);
    if (Combo == AssistCombo::OwnLesson) {
        for (const TBookInfo& B : Items) {
            // A book sent twice, or already held, is kept once with its first data.
            const bool Held = std::any_of(FOwnBooks.cbegin(), FOwnBooks.cend(), [&](const TBookInfo& O) { return O.ID == B.ID; });
            if (!Held)
                FOwnBooks << B;
        }
        FBooksHeld = true;
        ShowOwnBooks();
        return true;
    }
    // "Lesson": the book's units while no unit is selected, else that unit's lessons.
    if (FUnitSelected == -1) {
        FBookUnits.insert(FBookSelected, Items);
        // The empty list is held as well, so a book without units is not asked for again.
        if (Items.isEmpty()) {
            ChainEnded();
            return true;
        }
        FCurUnit = 0;
        FUnitSelected = Items.first().ID;
        Ask(AssistCombo::Lesson, FUnitSelected);
        return true;
    }
    FUnitLessons.insert(FUnitSelected, Items);
    const QList<TBookInfo> Units = FBookUnits.value(FBookSelected);
    // With three units the replies bring the counter to 1, 2 and 3; at 3 no unit is left and the
    // chain ends.
    ++FCurUnit;
    if (FCurUnit < Units.size()) {
        FUnitSelected = Units.at(FCurUnit).ID;
        Ask(AssistCombo::Lesson, FUnitSelected);
        return true;
    }
    ChainEnded();
    return true;
}

void TAssistChooser::ComboRefused()
{
    FAsked.clear();
}

QStringList TAssistChooser::SelectionLines() const
{
    QStringList Lines;
    const QString Book = NameOf(FOwnBooks, FBookSelected);
    if (!Book.isEmpty())
        Lines << Book;
    if (FBy == TQueryBy::Book)
        return Lines;
    if (FUnitSelected > -1)
        Lines << NameOf(FBookUnits.value(FBookSelected), FUnitSelected);
    // Lines follow the order of the rows, not the order of the clicks.
    for (const TBookInfo& R : ShownRows())
        if (FTicked.contains(R.ID))
            Lines << R.Name;
    return Lines;
}

QList<qint64> TAssistChooser::SearchIds() const
{
    // Book mode needs only the selected id. The other modes read the shown list and its ticks, so
    // ask for the ids before Closed clears both.
    if (FBy == TQueryBy::Book)
        return FBookSelected > -1 ? QList<qint64>{FBookSelected} : QList<qint64>();
    QList<qint64> Ids;
    for (const TBookInfo& R : ShownRows())
        if (FTicked.contains(R.ID))
            Ids << R.ID;
    return Ids;
}
