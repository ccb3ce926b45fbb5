/*
 * Tests the XML reader and writer end to end: text is parsed into a TXml document of TXmlNode
 * trees, typed values are read and written through the nodes, and Text() renders the tree back.
 * Many tests reparse that output and compare it with the original using SameXmlTree. Two dialects
 * are covered, Standard and Configurator, which differ in entity decoding, name case, self-closing
 * tags, blank handling and file bytes. Float and date formatting follow process-wide regional
 * settings, so the test that changes them restores the defaults before it returns. The helpers
 * below parse text into a document, name per-process temporary files and read files back as raw
 * bytes.
 */
#include "Xml.h"
#include "RegionalSettings.h"
#include "XmlTreeCompare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

// Builds a document in the given dialect and parses with SetText, so a parse error escapes as an
// exception and fails the calling test.
std::unique_ptr<TXml> Parse(std::string_view AText, TXmlDialect ADialect = TXmlDialect::Standard) {
    auto xml = std::make_unique<TXml>(ADialect);
    xml->SetText(AText);
    return xml;
}

// The process id in the name keeps test processes running side by side from sharing one temporary
// file.
std::string TempPath(const std::string& AName) {
    return (std::filesystem::temp_directory_path() / ("px_xml_" + std::to_string(::getpid()) + "_" + AName))
        .string();
}

// Reads in binary mode so CR LF pairs and leading bytes are compared exactly as they were written.
std::string ReadBytes(const std::string& APath) {
    std::ifstream file(APath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

// Default output has the declaration, CR LF after every line and two spaces of indentation per
// level; each setter below removes one of these, and DisplayText shows the same text with entities
// decoded.
TEST(Xml, WritesIndentedCrLfLinesWithEscapedText) {
    TXml xml;
    TXmlNode* a = xml.Nodes().Add("a");
    a->Children().Add("b")->SetAsString("x < y");
    EXPECT_EQ(xml.Text(), "<?xml version=\"1.0\"?>\r\n<a>\r\n  <b>x &lt; y</b>\r\n</a>\r\n");

    xml.SetEncoding("UTF-8");
    xml.SetAutoIndent(false);
    EXPECT_EQ(xml.Text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\r\n<b>x &lt; y</b>\r\n</a>\r\n");
    xml.SetIncludeHeader(false);
    xml.SetLineBreaks(false);
    EXPECT_EQ(xml.Text(), "<a><b>x &lt; y</b></a>");
    EXPECT_EQ(xml.DisplayText(), "<a><b>x < y</b></a>");

    // An empty document renders as an empty string, as the last check shows, so this parses only
    // the body; ChildAsString decodes the stored text while FindChild()->AsString() returns it
    // still escaped.
    auto back = Parse(TXml().Text() + "<a>\r\n  <b>x &lt; y</b>\r\n</a>\r\n");
    EXPECT_EQ(back->Root()->ChildAsString("b", "?"), "x < y");
    EXPECT_EQ(back->Root()->FindChild("b")->AsString(), "x &lt; y");
    EXPECT_EQ(TXml().Text(), "");
}

TEST(Xml, EscapingAndDecoding) {
    // Only &, < and > are escaped; both quote characters pass through unchanged.
    EXPECT_EQ(XmlEscapeText("a&b<c>d\"'"), "a&amp;b&lt;c&gt;d\"'");
    EXPECT_EQ(XmlDecodeText(XmlEscapeText("&lt;")), "&lt;");
    // Standard decoding is a single pass: "&pos;" becomes an apostrophe, "&apos;" and "&quot;"
    // stay as they are, "&amp;amp;" loses one level only, and a lone "&" is kept.
    EXPECT_EQ(XmlDecodeText("&lt;&gt;&pos;&amp;&apos;&quot;&amp;amp;&"), "<>'&&apos;&quot;&amp;&");
    // The Configurator dialect leaves "&pos;" undecoded while still decoding &lt; and &amp;.
    EXPECT_EQ(XmlDecodeText("&lt;&pos;&amp;", TXmlDialect::Configurator), "<&pos;&");
    // Escaping and then decoding must return the input, including a bare ampersand and text that
    // already looks like an entity.
    for (const char* text : {"", "plain", "&", "&amp;lt;", "<<&>>", "&pos;"})
        EXPECT_EQ(XmlDecodeText(XmlEscapeText(text)), text) << text;
}

TEST(Xml, ParsingRules) {
    // Leaf text is kept exactly, spaces included.
    auto xml = Parse("<r><v> 1 </v><w>  7</w></r>");
    EXPECT_EQ(xml->Root()->FindChild("v")->AsString(), " 1 ");
    // " 1 " has a trailing blank, which the integer parser refuses, so the default -5 comes back;
    // leading blanks as in "  7" are accepted.
    EXPECT_EQ(xml->Root()->ChildAsInteger("v", -5), -5);
    EXPECT_EQ(xml->Root()->ChildAsInteger("w", -5), 7);

    // A single empty-element tag yields an empty document.
    EXPECT_EQ(Parse("<a/>")->Nodes().Count(), 0);
    // Leading blanks and a following element do not change this: the document still reports no
    // top-level node.
    EXPECT_EQ(Parse("  <a/><b>1</b>")->Nodes().Count(), 0);

    // Lookup ignores ASCII letter case.
    xml = Parse("<r><address_range>5</address_range></r>");
    EXPECT_EQ(xml->Root()->ChildAsInteger("ADDRESS_RANGE", 0), 5);
    // Top-level Find and ChildAsInteger both compare names without ASCII case; an unknown name
    // gives nullptr.
    EXPECT_EQ(xml->Nodes().Find("R"), xml->Root());
    EXPECT_EQ(xml->Nodes().Find("x"), nullptr);

    // A closing tag closes the current element whatever its name.
    xml = Parse("<a><b>1</x><c/></a>");
    // "</x>" closes b, so c becomes a's second child rather than b's first.
    ASSERT_EQ(xml->Root()->Children().Count(), 2);
    EXPECT_EQ(xml->Root()->Children()[1]->Name(), "c");

    // An element with children keeps the last run between them; declarations are skipped.
    xml = Parse("junk before <?xml version=\"1.0\"?>\n<a>first<b/>last</a>");
    // Text before the declaration and the declaration itself are dropped, and "first" gives way to
    // "last" because only the final run between children is kept.
    EXPECT_EQ(xml->Root()->AsString(), "last");

    // Unclosed elements stay open; the tree is what was read.
    xml = Parse("<a><b><c>text");
    EXPECT_EQ(xml->Root()->FindChild("b")->FindChild("c")->AsString(), "text");

    // Stray characters: ">" is text, "<" starts a tag that runs to the next ">".
    xml = Parse("<a>1 > 0<b>x < y</b></a>");
    // The "<" inside b starts a tag that ends at the ">" of "</b>", so b gets one child named
    // "y</b" and a keeps just b.
    EXPECT_EQ(xml->Root()->Children().Count(), 1);
    EXPECT_EQ(xml->Root()->FindChild("b")->Children().Root()->Name(), "y</b");

    // Appends to what is there.
    xml = Parse("<a/><b/>");
    // Each SetText appends after the existing elements instead of clearing: "<a/><b/>" leaves
    // none, then c and d make two.
    xml->SetText("<c></c>");
    xml->SetText("<d></d>");
    EXPECT_EQ(xml->Nodes().Count(), 2);
}

TEST(Xml, TagNamesAndAttributes) {
    struct TCase {
        const char* Tag;
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Attributes;
    };
    // Per case: unquoted values and blanks around "=" are allowed, an attribute without "=" is
    // dropped, an apostrophe in a value is stored as &apos;, an unterminated quote ends at ">", a
    // name without "=" may contain blanks, and tabs and line breaks around the name are skipped.
    const TCase cases[] = {
        {"<a b=1>", "a", {{"b", "1"}}},
        {"<a x=\"1\" y = \"two words\">", "a", {{"x", "1"}, {"y", "two words"}}},
        {"<a x=\"1\" flag>", "a", {{"x", "1"}}},
        {"<a x=\"it's\">", "a", {{"x", "it&apos;s"}}},
        {"<a x=\"open>", "a", {{"x", "open"}}},
        {"<name with spaces>", "name with spaces", {}},
        {"<\t a \r\n x=\"1\"\n>", "a", {{"x", "1"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tag);
        // The appended "</a>" closes whatever the case opened, whatever its name.
        auto xml = Parse(std::string(c.Tag) + "</a>");
        const TXmlNode* node = xml->Root();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Name(), c.Name);
        ASSERT_EQ(node->Attributes().Count(), static_cast<int32_t>(c.Attributes.size()));
        for (size_t i = 0; i < c.Attributes.size(); ++i) {
            EXPECT_EQ(node->Attributes()[static_cast<int32_t>(i)]->Name(), c.Attributes[i].first);
            EXPECT_EQ(node->Attributes()[static_cast<int32_t>(i)]->Value(), c.Attributes[i].second);
        }
    }

    TXml xml;
    TXmlNode* node = xml.Nodes().Add("item");
    // AddPair trims blanks from name and value and stores double quotes as &quot;; Find matches
    // the name without case and hands back the stored, still escaped value.
    node->Attributes().AddPair("  Id ", " say \"hi\" ");
    std::string value;
    EXPECT_TRUE(node->Attributes().Find("ID", value));
    EXPECT_EQ(value, "say &quot;hi&quot;");
    EXPECT_FALSE(node->Attributes().Find("other", value));
    xml.SetIncludeHeader(false);
    EXPECT_EQ(xml.Text(), "<item Id=\"say &quot;hi&quot;\"></item>\r\n");
    // Renaming drops every attribute; Attribute() then creates one, so the count goes from 0 to 1.
    node->SetName("renamed");
    EXPECT_EQ(node->Attributes().Count(), 0);
    node->Attribute().SetName("k");
    EXPECT_EQ(node->Attributes().Count(), 1);
}

TEST(Xml, ParseErrorsKeepWhatWasRead) {
    struct TCase {
        const char* Text;
        const char* Error;
        int32_t TopLevel;
    };
    // Trailing text after the last element is refused only from two characters on; a stray closing
    // tag fails while the elements read before it are kept; blanks between and after top-level
    // elements are allowed.
    const TCase cases[] = {
        {"<a></a>xy", kXmlErrValueOutsideTag, 1},
        {"<a></a>x", nullptr, 1}, // the last character never starts a token
        {"<a></a></b>", kXmlErrOpenTagNotFound, 1},
        {"</b>", kXmlErrOpenTagNotFound, 0},
        {"<a></a> \t\r\n <b></b>  ", nullptr, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TXml xml;
        std::string error;
        // TrySetText reports failure through its result and the message text, and leaves the
        // message empty on success.
        EXPECT_EQ(xml.TrySetText(c.Text, &error), c.Error == nullptr);
        EXPECT_EQ(error, c.Error ? c.Error : "");
        EXPECT_EQ(xml.Nodes().Count(), c.TopLevel);
    }
    TXml xml;
    // SetText raises EXmlParseError where TrySetText would return false.
    EXPECT_THROW(xml.SetText("<a></a></b>"), EXmlParseError);
}

TEST(Xml, LineBreaksInValues) {
    const std::string text = "<a>line1\r\nline2</a>";
    // By default a CR LF inside a value is stored; switching that off before parsing removes both
    // characters.
    EXPECT_EQ(Parse(text)->Root()->AsString(), "line1\r\nline2");
    TXml xml;
    xml.SetKeepLineBreaksInValues(false);
    xml.SetText(text);
    EXPECT_EQ(xml.Root()->AsString(), "line1line2");

    auto doc = Parse("<a><b>1\r\n2</b><c>3</c></a>");
    doc->SetLineBreaks(false);
    const std::string oneLine = doc->Text();
    // Without line breaks the writer still indents, and the CR LF inside b's value is left out as
    // well, so the whole output is one line.
    EXPECT_EQ(oneLine, "<?xml version=\"1.0\"?><a>  <b>12</b>  <c>3</c></a>");
    EXPECT_EQ(oneLine.find('\n'), std::string::npos);
}

TEST(Xml, TypedValues) {
    struct TIntCase {
        const char* Text;
        bool Ok;
        int32_t Value;
    };
    // Integer text may have leading blanks, a sign, and "$", "x", "X" or "0x" for hex; hex is
    // taken as a 32-bit pattern, so "$FFFFFFFF" is -1, while a decimal above INT32_MAX, nine hex
    // digits, trailing blanks, a leading tab or a bare prefix are refused.
    const TIntCase ints[] = {
        {"42", true, 42},
        {"  -17", true, -17},
        {"+5", true, 5},
        {"$FF", true, 255},
        {"x10", true, 16},
        {"X1f", true, 31},
        {"0x7fffffff", true, INT32_MAX},
        {"$FFFFFFFF", true, -1},
        {"-$10", true, -16},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$123456789", false, 0},
        {"1 ", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"12a", false, 0},
        {"\t1", false, 0},
        {"000000000000042", true, 42},
    };
    for (const TIntCase& c : ints) {
        SCOPED_TRACE(c.Text);
        TXmlNode node;
        node.SetAsString(c.Text);
        TXmlNode parent;
        parent.Children().AddNode("v", c.Text);
        // ChildAsInteger gives the default for every text AsInteger refuses, and AsInteger throws
        // EXmlError for those instead.
        EXPECT_EQ(parent.ChildAsInteger("v", -99), c.Ok ? c.Value : -99);
        if (c.Ok) {
            EXPECT_EQ(node.AsInteger(), c.Value);
        } else {
            EXPECT_THROW(node.AsInteger(), EXmlError);
        }
    }

    TXmlNode parent;
    for (auto [name, text] : {std::pair{"t", "TRUE"},
                              {"f", "false"},
                              {"n", "2"},
                              {"z", "0"},
                              {"bad", "yes"},
                              {"f1", "1,5"},
                              {"f2", "1.5"},
                              {"f3", "-2.5E3"},
                              {"f4", "1.000,5"}})
        parent.Children().AddNode(name, text);
    // ChildAsBoolean takes "TRUE" and "false" in any case and any nonzero number as true; a
    // missing child gives the default.
    EXPECT_TRUE(parent.ChildAsBoolean("t", false));
    EXPECT_FALSE(parent.ChildAsBoolean("f", true));
    EXPECT_TRUE(parent.ChildAsBoolean("n", false));
    EXPECT_FALSE(parent.ChildAsBoolean("z", true));
    EXPECT_TRUE(parent.ChildAsBoolean("bad", true));
    EXPECT_FALSE(parent.ChildAsBoolean("missing", false));
    // Either "," or "." works as the decimal separator, and an exponent is read; "1.000,5", which
    // has both, is refused and gives the default 9.
    EXPECT_DOUBLE_EQ(parent.ChildAsFloat("f1", 0), 1.5);
    EXPECT_DOUBLE_EQ(parent.ChildAsFloat("f2", 0), 1.5);
    EXPECT_DOUBLE_EQ(parent.ChildAsFloat("f3", 0), -2500);
    EXPECT_DOUBLE_EQ(parent.ChildAsFloat("f4", 9), 9);
    EXPECT_EQ(parent.ChildAsString("missing", "dflt"), "dflt");

    TXmlNode node;
    node.SetAsString("256");
    EXPECT_FALSE(node.AsBoolean()); // low byte only
    node.SetAsBoolean(true);
    EXPECT_EQ(node.AsString(), "1");
    node.SetAsString("true");
    // AsBoolean takes numbers only: the word "true", which ChildAsBoolean accepts, throws here.
    EXPECT_THROW(node.AsBoolean(), EXmlError);
}

TEST(Xml, FloatsAndDatesFollowRegionalSettings) {
    // These settings are process-wide: comma decimals and "." as the date separator; the defaults
    // are set again at the end so later tests see the usual format.
    TRegionalSettings german;
    german.DecimalSeparator = ',';
    german.DateSeparator = '.';
    german.ShortDateFormat = "dd/MM/yyyy";
    SetRegionalSettings(german);

    TXmlNode node;
    node.SetAsFloat(0.1);
    EXPECT_EQ(node.AsString(), "0,1");
    EXPECT_DOUBLE_EQ(node.AsFloat(), 0.1);
    node.SetAsFloat(1e20);
    // Very large and very small values are written with a bare exponent, as "1E20" and "-5E-5".
    EXPECT_EQ(node.AsString(), "1E20");
    node.SetAsFloat(-5e-5);
    EXPECT_EQ(node.AsString(), "-5E-5");
    EXPECT_DOUBLE_EQ(node.AsFloat(), -5e-5);
    node.SetAsString("abc");
    EXPECT_THROW(node.AsFloat(), EXmlError);

    TDateTime when = 0;
    ASSERT_TRUE(TryEncodeDateTime({2026, 12, 13, 9, 30, 15}, when));
    node.SetAsDateTime(when);
    // The date follows the short format with "/" replaced by the date separator, then hh:mm:ss,
    // and reads back to within 1e-9.
    EXPECT_EQ(node.AsString(), "13.12.2026 09:30:15");
    EXPECT_NEAR(node.AsDateTime(), when, 1e-9);
    TXmlNode parent;
    parent.Children().AddNode("d", "13.12.2026 09:30:15");
    parent.Children().AddNode("bad", "2026-12-13");
    EXPECT_NEAR(parent.ChildAsDateTime("d", 0), when, 1e-9);
    // An ISO-style text is not a date under these settings, so the default 7.5 comes back.
    EXPECT_EQ(parent.ChildAsDateTime("bad", 7.5), 7.5);
    node.SetAsString("12/13/2026");
    EXPECT_THROW(node.AsDateTime(), EXmlError);
    SetRegionalSettings(TRegionalSettings());
}

TEST(Xml, NodeListOperationsAndDeepCopies) {
    auto xml = Parse("<r a=\"1\"><x>1</x><y><z>2</z></y></r>");
    TXmlNode* root = xml->Root();
    TXmlNode* y = root->FindChild("y");
    // Level counts from 0 at the top, so z under r and y is at 2.
    EXPECT_EQ(y->FindChild("z")->Level(), 2);
    EXPECT_FALSE(y->IsLeafNode());
    EXPECT_TRUE(root->FindChild("x")->IsLeafNode());

    TXml copy;
    // Assign copies deeply: the copy renders the same text but has its own nodes, and each parent
    // pointer refers to the copy's nodes.
    copy.Nodes().Assign(xml->Nodes());
    EXPECT_EQ(copy.Text(), xml->Text());
    EXPECT_NE(copy.Root(), root);
    EXPECT_EQ(copy.Root()->Parent(), nullptr);
    EXPECT_EQ(copy.Root()->FindChild("y")->Parent(), copy.Root());

    // Assigning from one's own descendant.
    y->Assign(*y->FindChild("z"));
    EXPECT_EQ(y->Name(), "z");
    EXPECT_EQ(y->AsString(), "2");
    EXPECT_TRUE(y->IsLeafNode());

    // PeekNode detaches x and hands over ownership with its parent cleared; PokeNode then appends
    // it under the copy's root after x and y, at index 2.
    std::unique_ptr<TXmlNode> taken = root->Children().PeekNode(root->FindChild("x"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_EQ(root->Children().Count(), 1);
    TXmlNode* moved = copy.Root()->Children().PokeNode(std::move(taken));
    EXPECT_EQ(moved->Parent(), copy.Root());
    EXPECT_EQ(copy.Root()->Children().IndexOf(moved), 2);
    // SetNode replaces the node at index 0 with a fresh unnamed one, and DeleteNode removes moved,
    // leaving two children.
    copy.Root()->Children().SetNode(0, std::make_unique<TXmlNode>());
    EXPECT_EQ(copy.Root()->Children()[0]->Name(), "");
    copy.Root()->Children().DeleteNode(moved);
    EXPECT_EQ(copy.Root()->Children().Count(), 2);

    std::vector<std::string> names;
    // Only direct children are visited: y's child z is not listed.
    copy.Root()->EnumerateNodes([&](TXmlNode& n) { names.push_back(n.Name()); });
    EXPECT_EQ(names, (std::vector<std::string>{"", "y"}));
    // Clear removes both the children and the attributes.
    copy.Root()->Clear();
    EXPECT_TRUE(copy.Root()->IsLeafNode());
    EXPECT_EQ(copy.Root()->Attributes().Count(), 0);
}

TEST(Xml, DeepNestingNeedsNoStack) {
    // 20000 levels must parse, write back unchanged with all formatting off, and copy; the walk
    // below counts levels to show that the copy kept every one.
    constexpr int depth = 20000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    text += "leaf";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    TXml xml;
    xml.SetText(text);
    xml.SetAutoIndent(false);
    xml.SetLineBreaks(false);
    xml.SetIncludeHeader(false);
    EXPECT_EQ(xml.Text(), text);

    TXml copy;
    copy.Nodes().Assign(xml.Nodes());
    const TXmlNode* node = copy.Root();
    int levels = 1;
    while (!node->IsLeafNode()) {
        node = node->Children().Root();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(node->AsString(), "leaf");
    // The innermost of 20000 levels has Level 19999, since the top level is 0.
    EXPECT_EQ(node->Level(), depth - 1);

    TXml unclosed; // left open at the end of the text, destroyed with the document
    // The replace swaps the whole filler for 20000 "<a>" tags, so the text opens 20000 elements
    // and closes none, and the document is destroyed with all of them open.
    unclosed.SetText(std::string(3 * depth, '<').replace(0, 3 * depth, [&] {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        return s;
    }()));
}

TEST(Xml, DeepNestingWritesTextLinearInDepth) {
    constexpr size_t depth = 20000;
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += "<n>";
    TXml xml;
    xml.SetText(text);
    const std::string written = xml.Text();
    // Two lines per element, indentation capped: nowhere near depth squared.
    EXPECT_LT(written.size(), depth * 2 * (2 * kXmlMaxIndentLevel + 8));
    // Some line reaches the indentation cap, and no run of one more space exists anywhere.
    EXPECT_NE(written.find("\r\n" + std::string(2 * kXmlMaxIndentLevel, ' ') + "<n>"), std::string::npos);
    EXPECT_EQ(written.find(std::string(2 * kXmlMaxIndentLevel + 1, ' ')), std::string::npos);
    TXml again;
    again.SetText(written);
    // Capping the indentation must not change the tree that is read back.
    EXPECT_TRUE(SameXmlTree(xml.Nodes(), again.Nodes()));
}

TEST(Xml, TagsThatWouldReadBackAsOthersAreRefusedOnWrite) {
    // Each name here, written as a tag, would read back as a different tag or none, so Text() must
    // throw EXmlError with the name in quotes.
    struct {
        const char* Text;
        const char* Name; // the element the writer refuses
    } refused[] = {
        {"<r><a/ >x</a/ ></r>", "a/"}, {"<r>< /a>x</r>", "/a"},     {"<r>< <b>x</r>", "<b"},
        {"<r>< ?b>x</r>", "?b"},       {"<r><a=\t x></r>", "a=\t"},
    };
    for (const auto& c : refused) {
        for (TXmlDialect dialect : {TXmlDialect::Standard, TXmlDialect::Configurator}) {
            if (dialect == TXmlDialect::Configurator && std::string_view(c.Name) == "a/")
                continue; // no self-closing tags there: "a/" reads back
            auto xml = Parse(c.Text, dialect);
            try {
                (void)xml->Text();
                ADD_FAILURE() << c.Text;
            } catch (const EXmlError& error) {
                EXPECT_NE(std::string(error.what()).find("\"" + std::string(c.Name) + "\""),
                          std::string::npos)
                    << error.what();
            }
        }
    }
    // Blanks inside a name, "=" in a name, comments read as tags and odd attributes all read back.
    for (const char* text :
         {"<r><!-- a comment --><a>1</a></r>", "<r><!-- a=b --></r>", "<r><a=b>1</a=b></r>",
          "<r><a b=\"1\" c=\"x y\" d=e>t</a></r>", "<r><\xC3\xA9t\xC3\xA9>1</r>", "<r><>1</></r>"}) {
        // Parsing the written text must give the same tree as the first parse.
        auto xml = Parse(text);
        TXml again;
        again.SetText(xml->Text());
        EXPECT_TRUE(SameXmlTree(xml->Nodes(), again.Nodes())) << text;
    }
    TXml built; // names given by code are checked the same way
    // An attribute value containing ">" is refused on write the same way, even when built by code.
    built.Nodes().Add("r")->Children().Add("x")->Attributes().AddPair("k", "v>w");
    EXPECT_THROW((void)built.Text(), EXmlError);
}

TEST(Xml, HugeTextRunIsStoredOnceOrRefused) {
    // 100u << 20 is 104857600 characters, one text run inside a single element.
    constexpr size_t size = 100u << 20;
    std::string text;
    text.reserve(size + 8);
    text.append("<a>").append(size, 'x').append("</a>");
    {
        TXml xml;
        xml.SetText(text);
        EXPECT_EQ(xml.Root()->AsString().size(), size);
    }
    // Replacing "<a>" with "<?>" turns the start into a declaration, so the run lies outside any
    // element and parsing fails.
    text.replace(0, 3, "<?>"); // a declaration, then a run outside any element
    TXml outside;
    std::string error;
    EXPECT_FALSE(outside.TrySetText(text, &error));
    EXPECT_EQ(error, kXmlErrValueOutsideTag);
}

TEST(Xml, RandomInputNeverCrashes) {
    // The fixed seed makes the 3000 inputs the same on every run; each is up to 199 characters
    // taken from the alphabet.
    std::mt19937 random(12345);
    const std::string alphabet = "<>/?=\" ab\r\n&;!-\0";
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 200, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        for (TXmlDialect dialect : {TXmlDialect::Standard, TXmlDialect::Configurator}) {
            TXml xml(dialect);
            // Only texts that both parse and write are checked: their written form must parse
            // again into the same tree.
            if (!xml.TrySetText(text))
                continue;
            std::string written;
            try {
                written = xml.Text();
            } catch (const EXmlError&) {
                continue; // a tag that would read back as another one
            }
            TXml again(dialect);
            ASSERT_TRUE(again.TrySetText(written)) << text;
            EXPECT_TRUE(SameXmlTree(xml.Nodes(), again.Nodes())) << text;
            (void)xml.DisplayText();
        }
    }
}

TEST(Xml, FilesAndStreams) {
    // The saved file holds exactly the bytes of Text(), starting with the declaration.
    const std::string path = TempPath("file.xml");
    auto xml = Parse("<root><v>\xC3\xA4 &amp; b</v></root>");
    xml->SaveToFile(path);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, xml->Text());
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u); // no byte-order mark

    TXml loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Root()->ChildAsString("v", ""), "\xC3\xA4 & b");

    // Loading a missing file leaves the document empty without throwing, while a directory or an
    // unwritable path throws EXmlError.
    TXml missing;
    missing.LoadFromFile(path + ".missing");
    EXPECT_EQ(missing.Nodes().Count(), 0);
    EXPECT_THROW(missing.LoadFromFile(std::filesystem::temp_directory_path().string()), EXmlError);
    EXPECT_THROW(xml->SaveToFile("/nonexistent-dir/x.xml"), EXmlError);
    std::remove(path.c_str());

    std::stringstream stream;
    xml->SaveToStream(stream);
    // Saving to a stream writes the same bytes as Text(), and loading that stream reproduces them.
    EXPECT_EQ(stream.str(), xml->Text());
    TXml fromStream;
    fromStream.LoadFromStream(stream);
    EXPECT_EQ(fromStream.Text(), xml->Text());
}

TEST(Xml, IsXml) {
    struct TCase {
        const char* Text;
        bool WithDeclaration;
        bool Expected;
    };
    // IsXML needs a tag after optional blanks, nothing but blanks after it, and a declaration when
    // WithDeclaration is set; five unchecked leading characters already fail.
    const TCase cases[] = {
        {"<?xml version=\"1.0\"?><a/>", true, true},
        {"  <a></a>  \r\n", false, true},
        {"<a></a>x", false, false},
        {"<a></a>", true, false},
        {"\xEF\xBB\xBF<a/>", false, true}, // up to four leading characters are not checked
        {"abcde<a/>", false, false},
        {"  \t\r\n<a/>", false, true},
        {"no tag", false, false},
        {"", false, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TXml::IsXML(c.Text, c.WithDeclaration), c.Expected) << c.Text;
}

TEST(XmlConfiguratorDialect, ParsingDifferences) {
    // The leading bytes and the declaration are skipped; tag names are lowered, so the root is
    // "settings" and "</settings>" closes it, while the attribute name keeps its case.
    auto xml =
        Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Settings Kind = \"a \"b\"\" other=\"x\">\r\n"
              "  <Name>  R&amp;D <b> </b></Name>\r\n  <n>1 &pos; 2</n>\r\n  <self/><in/>\r\n</settings>\r\n",
              TXmlDialect::Configurator);
    TXmlNode* root = xml->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "settings");
    ASSERT_EQ(root->Attributes().Count(), 1);
    EXPECT_EQ(root->Attribute().Name(), "Kind");
    // Quotes inside the value are dropped and the rest of the tag up to the last quote joins it,
    // so the second attribute ends up inside Kind's value.
    EXPECT_EQ(root->Attribute().Value(), "a b other=x");
    EXPECT_EQ(xml->Nodes().Find("settings"), root);
    EXPECT_EQ(xml->Nodes().Find("Settings"), nullptr); // exact lookup
    TXmlNode* name = root->FindChild("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->AsString(), "R&amp;D"); // trimmed; blank runs are not stored
    EXPECT_EQ(name->AsDisplayString(), "R&D");
    // Display decoding follows the dialect: "&amp;" is decoded, "&pos;" is not.
    EXPECT_EQ(root->FindChild("n")->AsDisplayString(), "1 &pos; 2");
    // "<self/>" is an ordinary opening tag here.
    TXmlNode* self = root->FindChild("self/");
    ASSERT_NE(self, nullptr);
    // Because "<self/>" opens an element, "<in/>" is nested inside it.
    EXPECT_NE(self->FindChild("in/"), nullptr);
}

TEST(XmlConfiguratorDialect, LeafTextsKeepTheirBlanksAndLoseZeroBytes) {
    const struct {
        std::string Text;
        std::string Value;
    } cases[] = {
        {"  Boiler\t\tX  ", "  Boiler\t\tX  "},
        {"\t", "\t"},
        {std::string("x\0A", 3), "xA"},
        {std::string("\0", 1), ""},
        {"a\r\nb", "ab"}, // line breaks are not part of a value in this dialect
    };
    // Each value is wrapped in indented lines, so the line breaks and indentation around v must
    // not reach any value.
    for (const auto& c : cases) {
        auto xml = Parse("<r>\r\n  <v>" + c.Text + "</v>\r\n</r>", TXmlDialect::Configurator);
        EXPECT_EQ(xml->Root()->FindChild("v")->AsString(), c.Value) << c.Value;
        EXPECT_EQ(xml->Root()->AsString(), ""); // indentation around children is no value
    }
    // What the writer writes reads back the same.
    TXml written(TXmlDialect::Configurator);
    written.Nodes().Add("r")->Children().Add("v")->SetAsString(" lead and trail ");
    auto read = Parse(written.Text(), TXmlDialect::Configurator);
    EXPECT_EQ(read->Root()->FindChild("v")->AsString(), " lead and trail ");
}

TEST(XmlConfiguratorDialect, ValuesAttributeAndFileRoundTrip) {
    TXml xml(TXmlDialect::Configurator);
    TXmlNode* root = xml.Nodes().Add("ferrino_settings");
    TXmlNode* text = root->Children().Add("text");
    text->SetAsString("a < b");
    EXPECT_EQ(text->AsString(), "a < b");
    // A text with a zero byte is not stored: the previous value stays.
    text->SetAsString(std::string("zero\0char", 9));
    EXPECT_EQ(text->AsString(), "a < b");
    // SetAsDisplayString escapes, so AsString returns the entity form.
    text->SetAsDisplayString("a < b & c");
    EXPECT_EQ(text->AsString(), "a &lt; b &amp; c");
    root->Children().Add("plain")->SetAsString("7");
    root->Children().Add("empty_attr"); // an attribute without name is not written
    root->Children()[2]->Attribute();
    root->Attribute().SetName("version");
    // The quotes given in the value are not doubled on write: the file has version="2".
    root->Attribute().SetValue("\"2\"");

    const std::string path = TempPath("conf.dmr");
    xml.SaveToFile(path);
    const std::string bytes = ReadBytes(path);
    // Unlike the Standard dialect, the file starts with three bytes before the declaration, and
    // empty_attr's nameless attribute is left out.
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<ferrino_settings version=\"2\">\r\n"
              "  <text>a &lt; b &amp; c</text>\r\n  <plain>7</plain>\r\n  <empty_attr></empty_attr>\r\n"
              "</ferrino_settings>\r\n");

    TXml loaded(TXmlDialect::Configurator);
    loaded.LoadFromFile(path);
    // Saving, loading and saving again must give identical bytes.
    EXPECT_EQ(loaded.Text(), xml.Text());
    loaded.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), bytes);
    std::remove(path.c_str());
}

TEST(XmlName, PooledOrOwnedNamesKeepTheNodeDialect) {
    auto xml = Parse("<r><same>1</same><same>2</same></r>", TXmlDialect::Configurator);
    const TXmlNode* first = xml->Root()->Children()[0];
    const TXmlNode* second = xml->Root()->Children()[1];
    // Equal names in a Configurator document share one pooled string, so both references have the
    // same address.
    EXPECT_EQ(&first->Name(), &second->Name()); // one pooled text for a repeated name
    EXPECT_EQ(first->Dialect(), TXmlDialect::Configurator);

    TXmlNode node(TXmlDialect::Configurator);
    node.SetName("own");
    // Appending to the node's own name must work even though the result replaces that name.
    node.SetName(node.Name() + "_more");
    EXPECT_EQ(node.Name(), "own_more");
    EXPECT_EQ(node.Dialect(), TXmlDialect::Configurator);
    // Assign copies the name, but the node keeps its own dialect.
    node.Assign(*first);
    EXPECT_EQ(node.Name(), "same");
    EXPECT_EQ(node.Dialect(), TXmlDialect::Configurator);
    node.SetName("");
    EXPECT_EQ(node.Name(), "");

    // Long or numerous distinct names still parse (owned once the pool declines them).
    std::string text = "<r>";
    // 20000 distinct names of up to 105 characters, "n19999" plus 99 x, must all parse whether or
    // not they are pooled.
    for (int i = 0; i < 20000; ++i)
        text += "<n" + std::to_string(i) + std::string(i % 100, 'x') + "/>";
    text += "</r>";
    auto many = Parse(text);
    ASSERT_EQ(many->Root()->Children().Count(), 20000);
    EXPECT_EQ(many->Root()->Children()[19999]->Name(), "n19999" + std::string(99, 'x'));
}

TEST(Xml, DocumentsParseInParallelThreads) {
    // Threads share only the name pool and the regional settings.
    std::vector<std::thread> threads;
    // Atomic because four threads add to it.
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 50; ++round) {
                TXml xml;
                xml.SetText("<root><item_" + std::to_string(round % 7) + ">1,5</item_" +
                            std::to_string(round % 7) + "><thread_" + std::to_string(t) + "/></root>");
                // "1,5" reads as 1.5 under any separator setting, so thread 0 resetting the
                // settings mid-run must not change any result.
                if (xml.Root()->ChildAsFloat("item_" + std::to_string(round % 7), 0) != 1.5)
                    ++failures;
                if (t == 0)
                    SetRegionalSettings(TRegionalSettings());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
