#pragma once
// Item handle -> the functions that show it. A page binds its items once; an item update is
// then one lookup, and ShowAll brings every control back in line with its item.
#include <QHash>

#include <functional>
#include <vector>

class TPXDataItem;

class TItemBindings {
public:
    using TShow = std::function<void(TPXDataItem& Item)>;
    void Bind(TPXDataItem* Item, TShow Show);
    // False when nothing shows the item.
    bool Dispatch(TPXDataItem& Item) const;
    void ShowAll() const;
    bool IsBound(const TPXDataItem* Item) const { return FShows.contains(Item); }

private:
    QHash<const TPXDataItem*, std::vector<TShow>> FShows;
    std::vector<TPXDataItem*> FOrder; // first binding order, so ShowAll is repeatable
};
