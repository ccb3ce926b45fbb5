/*
 * Keeps, for each item, its show functions in binding order and the items in the order of their
 * first binding. Dispatch runs one item's functions and ShowAll runs every bound item's.
 */
#include "ItemBindings.h"

void TItemBindings::Bind(TPXDataItem* Item, TShow Show) {
    if (!Item)
        return;
    auto& shows = FShows[Item];
    if (shows.empty())
        FOrder.push_back(Item);
    shows.push_back(std::move(Show));
}

bool TItemBindings::Dispatch(TPXDataItem& Item) const {
    const auto it = FShows.constFind(&Item);
    if (it == FShows.cend())
        return false;
    for (const TShow& show : *it)
        show(Item);
    return true;
}

void TItemBindings::ShowAll() const {
    for (TPXDataItem* item : FOrder)
        Dispatch(*item);
}
