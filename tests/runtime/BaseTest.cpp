/*
 * Tests the base classes: deferred updates on TBaseObject, the owning TBaseObjectList with its
 * notifications, value aliases, undo records and lists, and the multicast event. The counting
 * subclasses override DoUpdate and Notify, so each test can count how often the base code called
 * them. Every case uses fresh objects, so no state carries between tests.
 */
#include "base/Base.h"

#include <gtest/gtest.h>

namespace {

// Counts DoUpdate calls, the hook that a released change ends in.
class TCountingObject : public TBaseObject {
public:
    int Updates = 0;

protected:
    void DoUpdate() override { ++Updates; }
};

TEST(BaseObject, UpdateLockRules) {
    struct TCase {
        const char* Name;
        std::function<void(TCountingObject&)> Steps;
        int Updates;
    };
    // Changed without a lock updates at once. Under a lock, the update waits for the outermost
    // UnlockUpdate(true), and repeated changes give one update. UnlockUpdate(false) drops the
    // update.
    const TCase cases[] = {
        {"unlocked change updates at once", [](TCountingObject& o) { o.Changed(); }, 1},
        {"lock, change, unlock(true)",
         [](TCountingObject& o) {
             o.LockUpdate();
             o.Changed();
             o.Changed();
             o.UnlockUpdate(true);
         },
         1},
        {"change inside nested lock reported at outer release",
         [](TCountingObject& o) {
             o.LockUpdate();
             o.LockUpdate();
             o.Changed();
             o.UnlockUpdate(true);
             EXPECT_EQ(o.Updates, 0);
             o.UnlockUpdate(true);
         },
         1},
        {"nested lock clears a change signalled before it",
         [](TCountingObject& o) {
             o.LockUpdate();
             o.Changed();
             o.LockUpdate();
             o.UnlockUpdate(true);
             o.UnlockUpdate(true);
         },
         0},
        {"unlock(false) drops the update",
         [](TCountingObject& o) {
             o.LockUpdate();
             o.Changed();
             o.UnlockUpdate(false);
         },
         0},
        {"lock without change",
         [](TCountingObject& o) {
             o.LockUpdate();
             o.UnlockUpdate(true);
         },
         0},
        {"unlock of an unlocked object does nothing",
         [](TCountingObject& o) {
             // The lock count does not go below 0, so the following lock, change and unlock still
             // produce exactly one update.
             o.UnlockUpdate(true);
             o.LockUpdate();
             o.Changed();
             o.UnlockUpdate(true);
         },
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCountingObject object;
        c.Steps(object);
        EXPECT_EQ(object.Updates, c.Updates);
        // Whatever the steps, each case must end fully unlocked.
        EXPECT_TRUE(object.UpdateUnlocked());
        EXPECT_EQ(object.UpdateLock(), 0);
    }
}

// IsChanged stays true after the release and is cleared only by the next LockUpdate. That lock and
// unlock pair carries no new change, so Updates stays at 1.
TEST(BaseObject, ChangedFlagStaysSetUntilNextLock) {
    TCountingObject object;
    object.LockUpdate();
    EXPECT_FALSE(object.UpdateUnlocked());
    object.Changed();
    object.UnlockUpdate(true);
    EXPECT_TRUE(object.IsChanged());
    object.LockUpdate();
    EXPECT_FALSE(object.IsChanged());
    object.UnlockUpdate(true);
    EXPECT_EQ(object.Updates, 1);
}

// Each notification is recorded with the item's text and action and also calls Changed, so
// notifications made under a lock fold into one DoUpdate.
class TCountingList : public TBaseObjectList<TValueAlias> {
public:
    int Updates = 0;
    std::vector<std::pair<std::string, TListNotification>> Notes;

protected:
    void DoUpdate() override { ++Updates; }
    void Notify(TValueAlias* AItem, TListNotification AAction) override {
        Notes.emplace_back(AItem->Text(), AAction);
        Changed();
    }
};

// Assign deletes the old items (the first note is lnDeleted for "old") and adds copies rather than
// the source's pointers, all within a single update.
TEST(BaseObjectList, AssignCopiesElementsInOrderUnderOneUpdate) {
    TCountingList source;
    source.Add(std::make_unique<TValueAlias>(1, "one"));
    source.Add(std::make_unique<TValueAlias>(2, "two"));
    TCountingList target;
    target.Add(std::make_unique<TValueAlias>(9, "old"));
    // The counters are reset so that only Assign's effects are measured.
    target.Updates = 0;
    target.Notes.clear();

    target.Assign(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target[0]->Key(), 1);
    EXPECT_EQ(target[1]->Text(), "two");
    EXPECT_NE(target[0], source[0]);
    EXPECT_EQ(target.Updates, 1);
    EXPECT_EQ(target.Notes.front(), std::make_pair(std::string("old"), TListNotification::lnDeleted));
}

// The source's item class decides the type of the copies: the target receives a TTagged although
// the source held a plain TValueAlias, and the text is still copied.
TEST(BaseObjectList, ItemClassCreatesTheCopies) {
    struct TTagged : TValueAlias {};
    TCountingList source;
    source.SetItemClass([] { return std::make_unique<TTagged>(); });
    source.Add(std::make_unique<TValueAlias>(3, "x"));
    TCountingList target;
    target.Assign(source);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_NE(dynamic_cast<TTagged*>(target[0]), nullptr);
    EXPECT_EQ(target[0]->Text(), "x");
}

// Extract hands ownership out without deleting, and a second Extract of the same pointer returns
// null. With b gone the list is a, c, and Move(0, 1) makes it c, a, so Remove reports a's index 1.
// Clear then causes one update and ends with an lnDeleted note.
TEST(BaseObjectList, RemoveExtractMoveAndClear) {
    TCountingList list;
    TValueAlias* a = list.Add(std::make_unique<TValueAlias>(1, "a"));
    TValueAlias* b = list.Add(std::make_unique<TValueAlias>(2, "b"));
    list.Add(std::make_unique<TValueAlias>(3, "c"));

    std::unique_ptr<TValueAlias> extracted = list.Extract(b);
    EXPECT_EQ(extracted.get(), b);
    EXPECT_EQ(list.IndexOf(b), -1);
    EXPECT_EQ(list.Extract(b), nullptr);

    list.Move(0, 1);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list.Remove(a), 1);
    EXPECT_EQ(list.Count(), 1);

    list.Updates = 0;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Updates, 1);
    EXPECT_EQ(list.Notes.back().second, TListNotification::lnDeleted);
}

TEST(ValueAlias, DefaultsSettersAndAssign) {
    TValueAlias alias;
    EXPECT_EQ(alias.Key(), 0);
    EXPECT_EQ(alias.Text(), "");
    TValueAlias source(7, "seven");
    alias.Assign(source);
    EXPECT_EQ(alias.Key(), 7);
    EXPECT_EQ(alias.Text(), "seven");

    TCountingObject other;
    // Assign copies only from another alias; from any other object it changes nothing.
    alias.Assign(other); // not an alias: nothing copied
    EXPECT_EQ(alias.Key(), 7);
}

// FindKey matches text case-sensitively and takes the first match, so "on" gives 1 rather than 2;
// a missing text gives 0. FindText formats an unknown key as "(key)". SearchKeyIndex ignores case
// but needs the whole text, so "of" gives -1.
TEST(ValueAliases, LookupsTakeTheFirstMatchAndNeverFail) {
    TValueAliases aliases;
    aliases.AddAlias(1, "on");
    aliases.AddAlias(0, "off");
    aliases.AddAlias(2, "on");

    EXPECT_EQ(aliases.FindKey("on"), 1);
    EXPECT_EQ(aliases.FindKey("ON"), 0);
    EXPECT_EQ(aliases.FindKey("missing"), 0);
    EXPECT_EQ(aliases.FindText(0), "off");
    EXPECT_EQ(aliases.FindText(5), "(5)");
    EXPECT_EQ(aliases.FindText(-3), "(-3)");
    EXPECT_EQ(aliases.SearchKeyIndex("ON"), 0);
    EXPECT_EQ(aliases.SearchKeyIndex("Off"), 1);
    EXPECT_EQ(aliases.SearchKeyIndex("of"), -1);
}

// EqualProperties compares count, keys and texts, with texts compared case-sensitively; a list
// filled by Assign compares equal.
TEST(ValueAliases, EqualPropertiesComparesKeysAndExactTexts) {
    TValueAliases a, b;
    a.AddAlias(1, "on");
    b.AddAlias(1, "on");
    EXPECT_TRUE(a.EqualProperties(b));
    b[0]->SetText("On");
    EXPECT_FALSE(a.EqualProperties(b));
    b[0]->SetText("on");
    b.AddAlias(0, "off");
    EXPECT_FALSE(a.EqualProperties(b));

    TValueAliases copy;
    copy.Assign(b);
    EXPECT_TRUE(copy.EqualProperties(b));
}

// A fresh record has -1 for all three indexes, utModify as its type, and 0 for the selection.
// CreateWith takes type, content, old content, index, old index and group in that order.
// Assign(nullptr) leaves the record unchanged.
TEST(UndoItem, NewRecordAndCreateWith) {
    TUndoItem fresh;
    EXPECT_EQ(fresh.GroupIndex(), -1);
    EXPECT_EQ(fresh.ItemIndex(), -1);
    EXPECT_EQ(fresh.ItemOldIndex(), -1);
    EXPECT_EQ(fresh.ItemType(), TUndoItemType::utModify);
    EXPECT_EQ(fresh.SelCount(), 0);
    EXPECT_EQ(fresh.SelStart(), 0);

    auto item = TUndoItem::CreateWith(TUndoItemType::utMove, "new", "old", 4, 2, 9);
    EXPECT_EQ(item->ItemType(), TUndoItemType::utMove);
    EXPECT_EQ(item->ItemContent(), "new");
    EXPECT_EQ(item->ItemOldContent(), "old");
    EXPECT_EQ(item->ItemIndex(), 4);
    EXPECT_EQ(item->ItemOldIndex(), 2);
    EXPECT_EQ(item->GroupIndex(), 9);

    fresh.Assign(item.get());
    EXPECT_EQ(fresh.ItemContent(), "new");
    fresh.Assign(nullptr);
    EXPECT_EQ(fresh.GroupIndex(), 9);
}

// Pushes between BeginGroup and EndGroup share group 0, and each later push gets the next number
// (1, then 2), leaving 3 as the next group. PopGroup removes every item of the top group: the pops
// take the group 2 item, then group 1, then the three group-0 items, and a pop on the empty list
// does nothing.
TEST(UndoList, GroupNumbersAndPopGroup) {
    TUndoList list;
    std::vector<std::pair<int32_t, TUndoNotification>> notes;
    list.OnNotify = [&](TUndoList&, TUndoItem& item, TUndoNotification action) {
        notes.emplace_back(item.GroupIndex(), action);
    };
    list.BeginGroup();
    for (int i = 0; i < 3; ++i)
        list.PushItem(TUndoItemType::utAdd, i, -1, "c", "");
    list.EndGroup();
    list.PushItem(TUndoItemType::utRemove, 0, 0, "", "x");
    list.PushItem(TUndoItemType::utModify, 0, 0, "y", "x");

    ASSERT_EQ(list.Count(), 5);
    const int32_t expected[] = {0, 0, 0, 1, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.Items(i)->GroupIndex(), expected[i]);
    EXPECT_EQ(list.GroupIndex(), 3);

    notes.clear();
    list.PopGroup();
    EXPECT_EQ(list.Count(), 4);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(2, TUndoNotification::unRemoved));

    list.PopGroup();
    list.PopGroup();
    EXPECT_EQ(list.Count(), 0);
    list.PopGroup(); // empty: nothing
}

// PushCopy keeps the record's own group 42 and does not advance the list's counter. Extract
// removes the top and hands it over, and on an empty list returns nullptr.
TEST(UndoList, PushCopyKeepsGroupAndExtractHandsOver) {
    TUndoList list;
    auto record = TUndoItem::CreateWith(TUndoItemType::utAdd, "a", "", 1, -1, 42);
    list.PushCopy(*record);
    EXPECT_EQ(list.Peek()->GroupIndex(), 42);
    EXPECT_EQ(list.GroupIndex(), 0);
    std::unique_ptr<TUndoItem> top = list.Extract();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->ItemContent(), "a");
    EXPECT_EQ(list.Extract(), nullptr);
}

// Static handlers take their object as void*, so a handler is the pair of a function and an object
// pointer.
struct TRecorder {
    std::vector<int> Seen;
    static void OnValue(void* self, int value) { static_cast<TRecorder*>(self)->Seen.push_back(value); }
    static void OnTwice(void* self, int value) { static_cast<TRecorder*>(self)->Seen.push_back(value * 2); }
};

// Adding the same function and object twice keeps one entry, so there are 3 handlers, invoked in
// the order they were added: first sees 5 then 10. The second Remove finds nothing, which leaves
// OnTwice at the front.
TEST(MultiCastEvent, HandlersAreIdentifiedByFunctionAndObject) {
    TRecorder first, second;
    TMultiCastEvent<int> event;
    event.Add({&TRecorder::OnValue, &first});
    event.Add({&TRecorder::OnValue, &first});
    event.Add({&TRecorder::OnTwice, &first});
    event.Add({&TRecorder::OnValue, &second});
    EXPECT_EQ(event.Events().size(), 3u);
    event.Invoke(5);
    EXPECT_EQ(first.Seen, (std::vector<int>{5, 10}));
    EXPECT_EQ(second.Seen, (std::vector<int>{5}));

    event.Remove({&TRecorder::OnValue, &first});
    event.Remove({&TRecorder::OnValue, &first});
    ASSERT_EQ(event.Events().size(), 2u);
    EXPECT_EQ(event.Events()[0].Func, &TRecorder::OnTwice);
}

} // namespace
