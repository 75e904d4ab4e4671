/*
 * Applies a new choice to the list's index and text, and reports whether to notify.
 */
#include "ComboModel.h"

bool TComboModel::SetItemIndex(int Index)
{
    FItemIndex = Index;
    if (Index < -1)
        return false;
    if (Index == -1 || Index >= FItems.size()) {
        FItemIndex = -1;
        FText.clear();
        return false;
    }
    FText = FItems.at(Index);
    return true;
}
