// XML form of data items and lists.
#include "ItemTestSupport.h"
#include "Xml.h"
#include "model/DataItemList.h"

#include <vector>

namespace {

// Collects child names in document order, so tests can check both presence and order.
std::vector<std::string> ChildNames(const TXmlNode& ANode) {
    std::vector<std::string> names;
    for (const auto& child : ANode.Children())
        names.push_back(child->Name());
    return names;
}

} // namespace

TEST(DataItemXml, SaveWritesOnlyWhatDiffersInOrder) {
    TRegionalScope regional('.');
    TDataItem item;
    item.SetTitle("Power <L1>");
    item.SetSymbol("p1");
    item.SetCompileUnit("main.c");
    item.SetUsage(iuParam);
    item.SetDataType(idtU32);
    item.SetCount(2);
    item.SetAddressValue(0x1234);
    item.SetAddressOffset(-2);
    item.SetMultiplier(0.5);
    item.SetOffset(1.25);
    item.SetDigits(2);
    item.SetMaximum(TValue::Int(1000));
    item.SetScale(10);
    item.SetUnits("W");
    item.SetVisible(false);
    item.SetValuesAsInt(1, 8);
    TXml document;
    TXmlNode& node = *document.Nodes().Add("item");
    // Passing true includes the item ID. Fields left at their defaults are omitted, and the rest
    // follow a fixed order.
    item.Save(node, true);
    EXPECT_EQ(ChildNames(node),
              (std::vector<std::string>{"item_id", "name", "var_name", "compile_unit", "usage", "array_count",
                                        "data_type", "format", "address", "address_offset", "multiplier",
                                        "offset", "digits", "max", "scale", "units", "visible", "values"}));
    EXPECT_EQ(node.ChildAsString("name", ""), "Power <L1>");
    // The raw node text holds the escaped form of the title.
    EXPECT_EQ(node.FindChild("name")->AsString(), "Power &lt;L1&gt;");
    EXPECT_EQ(node.ChildAsString("usage", ""), "parameter");
    EXPECT_EQ(node.ChildAsString("data_type", ""), "4-byte-unsigned");
    EXPECT_EQ(node.ChildAsString("address", ""), "0x00001234");
    EXPECT_EQ(node.ChildAsString("multiplier", ""), "0.5");
    // Limits are saved in scaled units: 1000 × 0.5 + 1.25 = 501.25.
    EXPECT_EQ(node.ChildAsString("max", ""), "501.25");
    EXPECT_EQ(node.ChildAsString("visible", ""), "0");
    // Element 0 is raw 0 → 1.25; element 1 is raw 8 → 8 × 0.5 + 1.25 = 5.25.
    EXPECT_EQ(node.ChildAsString("values", ""), "1.25;5.25");
}

TEST(DataItemXml, CaptionsAndSmallLimitsWriteLittle) {
    TDataItem caption;
    caption.SetUsage(iuCaption);
    caption.SetTitle("Inputs");
    caption.SetUnits("ignored");
    TXml document;
    TXmlNode& node = *document.Nodes().Add("item");
    // A caption saves only its name and usage; units are dropped. Without the ID flag no item_id
    // is written.
    caption.Save(node, false);
    EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"name", "usage"}));

    TDataItem small;
    small.SetDataType(idtF32);
    small.SetMinimum(TValue::Float(-0.4));
    TXmlNode& other = *document.Nodes().Add("item");
    small.Save(other, false);
    // A float minimum of -0.4 produces no min child.
    EXPECT_EQ(other.FindChild("min"), nullptr);
}

TEST(DataItemXml, AsciiValuesTravelAsHexDuringExchange) {
    TDataItem item;
    item.SetUsage(iuParam); // a value would widen its observed maximum
    item.SetDataType(idtU32);
    item.SetFormat(ifAscii);
    item.SetValueAsText("ABC");
    TXml document;
    TXmlNode& node = *document.Nodes().Add("item");
    item.Save(node, false);
    // "ABC" packs into the U32 with the first character in the low byte and is saved as hex.
    EXPECT_EQ(node.ChildAsString("values", ""), "0x00434241");
    EXPECT_EQ(node.ChildAsString("max", "none"), "none");
    TDataItem loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.ValueAsInt(), 0x434241);
    // Reading back as text gives all four bytes, including the zero one.
    EXPECT_EQ(loaded.ValueAsText(), std::string("ABC\0", 4));
}

TEST(DataItemXml, SerializeRoundTrip) {
    TRegionalScope regional(',');
    TDataItem item;
    item.SetTitle("Mode \"a\"; b");
    item.SetDataType(idtEnumeration);
    TValueAliases aliases;
    aliases.AddAlias(0, "off");
    aliases.AddAlias(7, "on & ready");
    item.SetValueAliases(aliases);
    item.SetValueAsInt(7);
    item.SetMultiplier(0.001);
    item.SetAddressAsText("0x10");
    const std::string text = item.Serialize();
    // Alias texts are XML-escaped inside keyed alias children.
    EXPECT_NE(text.find("<value_alias1 key=\"7\">on &amp; ready</value_alias1>"), std::string::npos) << text;

    TDataItem copy;
    copy.DeSerialize(text);
    EXPECT_EQ(copy.ID(), item.ID());
    EXPECT_EQ(copy.Title(), item.Title());
    EXPECT_EQ(copy.DataType(), idtEnumeration);
    EXPECT_TRUE(copy.ValueAliases().EqualProperties(aliases));
    EXPECT_DOUBLE_EQ(copy.Multiplier(), 0.001);
    EXPECT_EQ(copy.ValueAsText(), "on & ready");
    // A second serialize reproduces the text exactly.
    EXPECT_EQ(copy.Serialize(), text);

    // Content that is not an item changes nothing; an item resets what it does not name.
    copy.DeSerialize("<other/>");
    EXPECT_EQ(copy.Title(), item.Title());
    // A bare item resets the type to I16 but keeps the ID, since no ID child is given.
    copy.DeSerialize("<item><name>bare</name></item>");
    EXPECT_EQ(copy.Title(), "bare");
    EXPECT_EQ(copy.DataType(), idtI16);
    EXPECT_EQ(copy.ID(), item.ID());
}

// A load validates and widens even when it changes nothing, so a save after one load is
// the save after two; scale factors reload exactly.
TEST(DataItemXml, LoadIsStableAfterTheFirstRound) {
    TRegionalScope regional('.');
    for (const char* text : {"<item><usage>value</usage><min>-5</min></item>",
                             "<item><symbol_exists>1</symbol_exists><usage>value</usage></item>",
                             "<item><usage>value</usage><multiplier>0.1</multiplier><offset>0.3</offset>"
                             "<scale>0.7</scale></item>"}) {
        TDataItem once;
        once.DeSerialize(text);
        TDataItem twice;
        twice.DeSerialize(once.Serialize());
        EXPECT_EQ(twice.Serialize(), once.Serialize()) << text;
    }
    TDataItem item;
    // The factors are hard to print exactly; the round trip must restore the same doubles, both
    // through XML and through the multiplier text.
    for (double factor : {0.1, 1.0 / 3.0, 1e-7, 123456.789012345678, 2.0 / 3.0 - 0.0000001}) {
        item.SetMultiplier(factor);
        item.SetOffset(0.1 + 0.2 - factor);
        item.SetScale(factor * 3);
        TDataItem copy;
        copy.DeSerialize(item.Serialize());
        EXPECT_EQ(copy.Multiplier(), item.Multiplier());
        EXPECT_EQ(copy.Offset(), item.Offset());
        EXPECT_EQ(copy.Scale(), item.Scale());
        copy.SetMultiplierAsText(item.MultiplierAsText());
        EXPECT_EQ(copy.Multiplier(), item.Multiplier());
    }
}

TEST(DataItemXml, LoadReadsValueChildrenAndAliasDefaults) {
    TXml document;
    document.SetText(
        "<item><data_type>2-byte-unsigned</data_type><array_count>3</array_count>"
        "<values><value0>5</value0><value2>9</value2></values>"
        "<value_aliases><value_alias0>zero</value_alias0><value_alias1 key=\"$10\">sixteen</value_alias1>"
        "<value_alias3>never</value_alias3></value_aliases></item>");
    TDataItem item;
    int updates = 0;
    item.SetOnUpdate([&](TDataItem*, bool, bool, bool, bool) { ++updates; });
    // The whole load raises one update.
    item.Load(*document.Root());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(item.DataType(), idtU16);
    // Value children are placed by index; value1 is missing, so it stays 0.
    EXPECT_EQ(item.AllValuesAsText(), "5;0;9");
    // The aliases for keys 0 ("$10" read as 16) are kept, and value_alias3 is not.
    ASSERT_EQ(item.ValueAliases().Count(), 2);
    EXPECT_EQ(item.ValueAliases()[0]->Key(), 0);
    EXPECT_EQ(item.ValueAliases()[1]->Key(), 16);
}

TEST(DataItemXml, ListSaveSelectsARangeAndLoadReplacesItems) {
    TDataItemList list;
    for (int i = 0; i < 10; ++i) {
        auto item = std::make_unique<TDataItem>();
        item->SetTitle("t" + std::to_string(i));
        list.Add(std::move(item));
    }
    struct {
        int32_t At, Count;
        std::vector<std::string> Titles;
    } const cases[] = {
        {8, 10, {"t8", "t9"}},
        {-5, 2, {"t0", "t1"}},
        {20, -1, {"t9"}},
        {3, 0, {}},
    };
    for (const auto& c : cases) {
        TXml document;
        TXmlNode& node = *document.Nodes().Add("items");
        list.Save(node, c.At, c.Count, false);
        std::vector<std::string> titles;
        for (const auto& child : node.Children())
            titles.push_back(child->ChildAsString("name", ""));
        EXPECT_EQ(titles, c.Titles) << c.At << " " << c.Count;
    }
    TXml document;
    TXmlNode& node = *document.Nodes().Add("items");
    list.Save(node, 0, 2, true);
    // The loader skips children that are not items.
    node.Children().Add("not_an_item");
    TDataItemList other;
    other.Add(std::make_unique<TDataItem>());
    // Load replaces the existing item, keeps the saved IDs and makes the list the parent.
    other.Load(node);
    ASSERT_EQ(other.Count(), 2);
    EXPECT_EQ(other.Items(1)->Title(), "t1");
    EXPECT_EQ(other.Items(1)->ID(), list.Items(1)->ID());
    EXPECT_EQ(other.Items(1)->Parent(), &other);
    // Passing true with index 1 inserts the items at position 1 with fresh IDs instead of
    // replacing, so the count becomes 4.
    other.LoadItems(node, true, 1);
    ASSERT_EQ(other.Count(), 4);
    EXPECT_EQ(other.Items(2)->Title(), "t1");
    EXPECT_NE(other.Items(2)->ID(), list.Items(1)->ID());
}

TEST(DataItemXml, CsvSettingsRoundTrip) {
    TCSVSettings settings;
    settings.FDelimiter = ',';
    settings.FTimeColumn = false;
    settings.FTimeFormat = TTimeFormat::tfDateTimeMS;
    settings.FTimeStartMode = TTimeStartMode::tsRelative;
    settings.FTimeIncrement = 0.5;
    // Reversed indices with alternating enabled flags, so any position mix-up shows.
    for (int i = 0; i < CSVLineConfigCount; ++i)
        settings.FLineConfigs[static_cast<size_t>(i)] = {CSVLineConfigCount - 1 - i, i % 2 == 0};
    TXml document;
    TXmlNode& root = *document.Nodes().Add("root");
    settings.Save(root);
    TCSVSettings loaded;
    loaded.Load(root);
    EXPECT_EQ(loaded.FDelimiter, ',');
    EXPECT_FALSE(loaded.FTimeColumn);
    EXPECT_EQ(loaded.FTimeFormat, TTimeFormat::tfDateTimeMS);
    EXPECT_EQ(loaded.FTimeStartMode, TTimeStartMode::tsRelative);
    EXPECT_DOUBLE_EQ(loaded.FTimeIncrement, 0.5);
    // The start time, never set, must survive the round trip unchanged.
    EXPECT_DOUBLE_EQ(loaded.FTimeStart, settings.FTimeStart);
    for (int i = 0; i < CSVLineConfigCount; ++i) {
        EXPECT_EQ(loaded.FLineConfigs[static_cast<size_t>(i)].Index, CSVLineConfigCount - 1 - i);
        EXPECT_EQ(loaded.FLineConfigs[static_cast<size_t>(i)].Enabled, i % 2 == 0);
    }
}
