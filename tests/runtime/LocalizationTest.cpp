// The runtime's localizable texts: the saved document, replacing texts from a document,
// refused replacements and replacement while other threads format messages.
#include "settings/Localization.h"

#include "Xml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Save writes one child per key under px_runtime_localization, in Keys() order, each holding its
// default text; the table has 66 keys.
TEST(Localization, SaveListsEveryKeyInTableOrderWithItsDefault) {
    TLocalization table;
    TXml xml;
    xml.SetText(table.Save());
    const TXmlNode* root = xml.Nodes().Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "px_runtime_localization");
    const auto keys = TLocalization::Keys();
    ASSERT_EQ(keys.size(), 66u);
    ASSERT_EQ(root->Children().Count(), 66);
    for (int i = 0; i < 66; ++i) {
        EXPECT_EQ(root->Children()[i]->Name(), keys[static_cast<size_t>(i)]);
        EXPECT_EQ(root->Children()[i]->AsDisplayString(), table.DefaultText(keys[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(keys.front(), "err_di_integrity");
    EXPECT_EQ(keys.back(), "di_message");
    // Quotes and apostrophes are written as they are.
    const std::string text = table.Save();
    EXPECT_NE(text.find("<comerr_no_protocol>Kernel error: No protocol assigned for project's communication "
                        "thread!</comerr_no_protocol>"),
              std::string::npos);
    EXPECT_NE(text.find("<err_import>Error while importing data from file \"%s\"!</err_import>"),
              std::string::npos);
}

TEST(Localization, LoadReplacesTheTextsPresentAndSaveReturnsThem) {
    TLocalization table;
    const std::string defaults = table.Save();
    std::string error;
    // Load matches the root and key names without regard to letter case and decodes entities
    // (&lt;%s&gt; becomes <%s>). An empty element keeps the default, an unknown key is skipped,
    // and Text of an unknown key returns the key itself.
    ASSERT_TRUE(table.Load("<PX_RUNTIME_LOCALIZATION>"
                           "<cominf_reset>Einheit neu gestartet.</cominf_reset>"
                           "<COMERR_DOWNLOAD>Fehler beim Laden von &lt;%s&gt;!</COMERR_DOWNLOAD>"
                           "<comerr_terminated></comerr_terminated>"
                           "<no_such_key>x</no_such_key>"
                           "</PX_RUNTIME_LOCALIZATION>",
                           error))
        << error;
    EXPECT_EQ(table.Text("cominf_reset"), "Einheit neu gestartet.");
    EXPECT_EQ(table.Text("comerr_download"), "Fehler beim Laden von <%s>!");
    EXPECT_EQ(table.Text("comerr_terminated"), "Progress terminated by user");
    EXPECT_EQ(table.Text("no_such_key"), "no_such_key");

    TLocalization other;
    // Save and Load round-trip: a second table loaded from the first saves the same text, and
    // reloading the defaults restores the original document.
    ASSERT_TRUE(other.Load(table.Save(), error));
    EXPECT_EQ(other.Save(), table.Save());
    ASSERT_TRUE(table.Load(defaults, error));
    EXPECT_EQ(table.Save(), defaults);

    // A document with another root name still loads with true, but it applies none of its
    // elements.
    ASSERT_TRUE(table.Load("<other><cominf_reset>x</cominf_reset></other>", error));
    EXPECT_EQ(table.Save(), defaults);
}

TEST(Localization, MalformedDocumentChangesNothing) {
    TLocalization table;
    const std::string before = table.Save();
    std::string error;
    // Text after the root element makes the document malformed. Load returns false with an error,
    // and even the valid cominf_reset element is not applied.
    EXPECT_FALSE(table.Load(
        "<px_runtime_localization><cominf_reset>x</cominf_reset></px_runtime_localization>stray text",
        error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(table.Save(), before);
}

// A format text from a file must not make a message read other arguments than it has.
TEST(Localization, ReplacementWithOtherPlaceholdersIsRefused) {
    // A replacement must keep the default's conversions in kind, count and order. comerr_download
    // has one %s, so "%d", "%s %s" and no conversion are all refused. "%%" is no conversion, and
    // %n is refused even next to two %s.
    const struct {
        const char* Key;
        const char* Text;
        bool Applied;
    } cases[] = {
        {"comerr_download", "Fehler %d", false},                     // other kind
        {"comerr_download", "Fehler %s %s", false},                  // more
        {"comerr_download", "Fehler", false},                        // fewer
        {"comerr_download_decode", "%s / %s", true},                 // same
        {"inf_bpa_mismatch", "%d vs %s", false},                     // kinds swapped
        {"comerr_terminated", "Abgebrochen (100%% sicher)", true},   // escaped percent
        {"comerr_download_decode", "Codec %s, Datei %s: %n", false}, // a dangerous conversion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + ": " + c.Text);
        TLocalization table;
        std::vector<std::string> rejected;
        std::string error;
        ASSERT_TRUE(table.Load(std::string("<px_runtime_localization><") + c.Key + ">" + c.Text + "</" +
                                   c.Key + "></px_runtime_localization>",
                               error, &rejected));
        EXPECT_EQ(table.Text(c.Key) == c.Text, c.Applied);
        EXPECT_EQ(rejected.empty(), c.Applied);
        if (!c.Applied) {
            EXPECT_EQ(table.Text(c.Key), table.DefaultText(c.Key));
        }
    }
}

// Two reader threads read one key while the main thread keeps replacing it. Every read must be a
// whole old or a whole new text, never a mix.
TEST(Localization, ReplacingWhileOtherThreadsReadIsSafe) {
    TLocalization table;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                const std::string text = table.Text("comerr_download");
                EXPECT_TRUE(text.starts_with("Kernel error") || text.starts_with("Neu ")) << text;
                ++reads;
            }
        });
    std::string error;
    // At least 300 loads run, and more until the readers have read 100 times, so reads overlap
    // replacements even if the threads start late. Odd i gives "Neu " plus i % 50 x's plus " %s"
    // (i = 3 gives "Neu xxx %s"); each text keeps exactly one %s, so it is accepted.
    for (int i = 0; i < 300 || reads < 100; ++i) {
        const std::string text = i % 2 ? "Neu " + std::string(static_cast<size_t>(i % 50), 'x') + " %s"
                                       : "Kernel error: Error while downloading file \"%s\"!";
        ASSERT_TRUE(table.Load("<px_runtime_localization><comerr_download>" + text +
                                   "</comerr_download></px_runtime_localization>",
                               error));
    }
    // The readers stop and are joined before the table goes out of scope.
    stop = true;
    for (auto& r : readers)
        r.join();
}

} // namespace
