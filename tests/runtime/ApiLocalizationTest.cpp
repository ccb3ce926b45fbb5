/*
 * Tests the message text table, which a project group saves and loads as one XML document. The
 * fixture saves the defaults in SetUp and loads them back in TearDown, because the table outlives
 * any one group. WriteRefusal writes to an item that is not connected and returns the last logged
 * error, so a test can see which text the table holds now. Loading applies entries one by one,
 * refuses an entry whose placeholders differ, and rejects a malformed document whole.
 */
#include "ApiTestLib.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
struct TLocalizationApi : TApiLib {
    PX_BIND(PXProjectGroupCreate);
    PX_BIND(PXProjectGroupDestroy);
    PX_BIND(PXProjectGroupIPXProjectGroupAddProject);
    PX_BIND(PXProjectGroupIPXProjectGroupFinalize);
    PX_BIND(PXProjectGroupIPXProjectGroupLocalizationLoad);
    PX_BIND(PXProjectGroupIPXProjectGroupLocalizationSave);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_BIND(PXProjectIPXProjectAddDataItems);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemSetIPXDataItemTitle);
    PX_BIND(PXDataItemSetIPXDataItemValueToWrite);
};

class ApiLocalization : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Api.PXProjectGroupCreate(&Group), 1);
        ASSERT_EQ(Api.SetPXProjectGroupIPXProjectGroupEventsOnError(
                      Group, reinterpret_cast<IPXProjectGroupEvents>(&Errors), RecordError),
                  1);
        Defaults = Save();
    }
    void TearDown() override {
        // The table lives as long as the library: leave the defaults for the next test.
        EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupLocalizationLoad(Group, Defaults.c_str()), 1);
        EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupFinalize(Group), 1);
        EXPECT_EQ(Api.PXProjectGroupDestroy(Group), 1);
    }
    std::string Save() { return Api.Text(Api.PXProjectGroupIPXProjectGroupLocalizationSave, Group); }
    TPXResult Load(const std::string& AText) {
        return Api.PXProjectGroupIPXProjectGroupLocalizationLoad(Group, AText.c_str());
    }
    // The error logged when a disconnected item is written.
    std::string WriteRefusal() {
        IPXProject project = 0;
        IPXDataItemList list = 0;
        IPXDataItem item = 0;
        EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupAddProject(Group, &project), 1);
        EXPECT_EQ(Api.PXProjectIPXProjectAddDataItems(project, &list), 1);
        EXPECT_EQ(Api.PXDataItemListIPXDataItemListAddItem(list, &item), 1);
        EXPECT_EQ(Api.PXDataItemSetIPXDataItemTitle(item, "Offset"), 1);
        Errors.clear();
        EXPECT_EQ(Api.PXDataItemSetIPXDataItemValueToWrite(item, 1.0), 0);
        return Errors.empty() ? std::string() : Errors.back().second;
    }

    TLocalizationApi Api;
    IPXProjectGroup Group = 0;
    TErrors Errors;
    std::string Defaults;
};

TEST_F(ApiLocalization, SaveDeliversTheWholeTableAsOneDocument) {
    ASSERT_TRUE(
        Defaults.starts_with("<?xml version=\"1.0\"?>\r\n<px_runtime_localization>\r\n  <err_di_integrity>"))
        << Defaults;
    EXPECT_NE(
        Defaults.find("<di_message>%s debug info loader says: %s</di_message>\r\n</px_runtime_localization>"),
        std::string::npos);
}

TEST_F(ApiLocalization, LoadedTextIsUsedByTheNextMessage) {
    EXPECT_EQ(WriteRefusal(),
              "Can't write value of data item \" (Offset)\" now, either you are disconnected or "
              "don't have permissions.");
    // Element names match regardless of case, entities are decoded, and the two %s are filled: the
    // first with nothing here, the second with the item title.
    ASSERT_EQ(
        Load("<PX_RUNTIME_LOCALIZATION><err_data_write>Nicht verbunden: &lt;%s&gt; (%s)</err_data_write>"
             "</PX_RUNTIME_LOCALIZATION>"),
        1);
    EXPECT_EQ(WriteRefusal(), "Nicht verbunden: <> (Offset)");
    EXPECT_NE(Save().find("<err_data_write>Nicht verbunden: &lt;%s&gt; (%s)</err_data_write>"),
              std::string::npos);
}

// The document as a whole is accepted. The entry with %d is refused with one warning naming its
// key and keeps its old text, while the other entry is applied.
TEST_F(ApiLocalization, TextWithOtherPlaceholdersIsRefusedAndReported) {
    ASSERT_EQ(Load("<px_runtime_localization><err_data_write>%d %s %s</err_data_write>"
                   "<comerr_reset>Reset ging schief</comerr_reset></px_runtime_localization>"),
              1);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].first, pxerrWarning);
    EXPECT_NE(Errors[0].second.find("\"err_data_write\""), std::string::npos) << Errors[0].second;
    const std::string saved = Save();
    EXPECT_NE(saved.find("<comerr_reset>Reset ging schief</comerr_reset>"), std::string::npos);
    EXPECT_EQ(WriteRefusal().rfind("Can't write value of data item", 0), 0u);
}

// Text after the root makes the document malformed: the load answers 0, logs pxerrError and leaves
// the table as saved in SetUp. A null text succeeds as an empty load; only a zero group handle
// fails.
TEST_F(ApiLocalization, MalformedDocumentFailsAndChangesNothing) {
    EXPECT_EQ(Load("<px_runtime_localization><comerr_reset>x</comerr_reset></px_runtime_localization>stray"),
              0);
    EXPECT_EQ(Save(), Defaults);
    ASSERT_FALSE(Errors.empty());
    EXPECT_EQ(Errors.back().first, pxerrError);
    EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupLocalizationLoad(Group, nullptr), 1)
        << "no text: nothing to load";
    EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupLocalizationLoad(0, Defaults.c_str()), 0);
}
} // namespace
