#pragma once
// What the drop-down list of the teacher pages holds and which item is chosen, without
// its widgets (ComboUnit.h draws it).

#include <QString>
#include <QStringList>

class TComboModel
{
public:
    // Adds an item at the end; the choice and the shown text stay as they are.
    void AddItem(const QString& Text) { FItems << Text; }
    // Drops every item; the choice and the shown text stay (callers that refill the
    // list choose again themselves).
    void Clear() { FItems.clear(); }
    // Chooses an item and tells whether the choice event is to be called:
    //   -1, or an index past the last item: no choice, the text emptied, no event;
    //   below -1: the index kept, nothing more;
    //   a valid index (also the one already chosen): its text shown, the event called.
    bool SetItemIndex(int Index);

    int ItemIndex() const { return FItemIndex; }
    QString Text() const { return FText; }
    int Count() const { return int(FItems.size()); }
    QString Item(int Index) const { return FItems.value(Index); }

private:
    QStringList FItems;
    int FItemIndex = -1;
    QString FText;
};
