// The runtime's protocol, codec and loader wrappers and the callback-target table,
// against the real test plug-in libraries.
#include "TestPluginLib.h"
#include "plugins/PluginAppCodec.h"
#include "plugins/PluginCallbacks.h"
#include "plugins/PluginDebInfo.h"
#include "plugins/PluginProtocol.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Create asks for description, flags, ID and interface version in that order, each with handle 0,
// as the call log shows.
TEST(PluginProtocol, LoadsIdentityWithHandleZeroInOrder) {
    auto plugin = TPlugin::Create<TPluginProtocol>(TestPluginPath("testprt"));
    ASSERT_TRUE(plugin->Loaded());
    EXPECT_EQ(plugin->PluginID(), "testprt");
    EXPECT_EQ(plugin->Description(), "Test protocol");
    EXPECT_TRUE(plugin->HasProps());
    EXPECT_EQ(plugin->IntfVersion(), 1u);
    EXPECT_NE(PluginCalls(*plugin).find("GetDescription(0);GetFlags(0);GetID(0);GetIntfVersion(0);"),
              std::string::npos);
}

// testdrv is a driver library: Loaded is false, yet the module stays open and Open still works.
TEST(PluginProtocol, LibraryOfAnotherKindStaysLoadedButNotUsable) {
    auto plugin = TPlugin::Create<TPluginProtocol>(TestPluginPath("testdrv"));
    EXPECT_FALSE(plugin->Loaded());
    EXPECT_NE(plugin->Module(), nullptr);
    TPlgHandle handle = 0;
    ASSERT_TRUE(plugin->Open(handle));
    ClearPluginCalls(*plugin);
    // The driver exports "Connect" too, but a protocol wrapper never binds it.
    EXPECT_FALSE(plugin->Connect(handle));
    EXPECT_EQ(PluginCalls(*plugin), "");
    plugin->Close(handle);
}

// Each instance call with handle 0 returns false, 0 or empty text and never reaches the library.
TEST(PluginProtocol, InstanceCallsRefuseHandleZeroWithoutCalling) {
    auto plugin = TPlugin::Create<TPluginProtocol>(TestPluginPath("testprt"));
    ClearPluginCalls(*plugin);
    uint8_t buffer[4] = {};
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(plugin->Connect(0));
    EXPECT_FALSE(plugin->DataRead(0, 0, 0x10, buffer, 4));
    EXPECT_FALSE(plugin->DataWrite(0, 0, 0x10, buffer, 4, true));
    EXPECT_FALSE(plugin->Info(0, 0, bytes));
    EXPECT_FALSE(plugin->Login(0, 0, "user", "secret"));
    EXPECT_FALSE(plugin->SetDriver(0, "/x/drv.so"));
    EXPECT_FALSE(plugin->Terminal(0, 0, false, {}, bytes));
    EXPECT_EQ(plugin->ConnectionDescription(0), "");
    EXPECT_FALSE(plugin->SetCallbackTarget(0, 5));
    EXPECT_EQ(PluginCalls(*plugin), "");
}

// Open needs a handle variable of 0 and fills it with a nonzero handle.
TEST(PluginProtocol, InstanceCallsReachThePluginAndCopyItsBuffers) {
    auto plugin = TPlugin::Create<TPluginProtocol>(TestPluginPath("testprt"));
    TPlgHandle handle = 0;
    ASSERT_TRUE(plugin->Open(handle));
    ASSERT_NE(handle, 0u);
    TPlgHandle second = handle;
    EXPECT_FALSE(plugin->Open(second)) << "a handle variable that is not 0 is refused";

    ClearPluginCalls(*plugin);
    EXPECT_TRUE(plugin->Connect(handle));
    EXPECT_TRUE(plugin->ConnectionStatus(handle));
    EXPECT_EQ(plugin->ConnectionDescription(handle), "test link");
    uint8_t buffer[3] = {};
    // The plug-in fills the buffer from the address (0x20, 0x21, 0x22), and the wrapper copies it
    // into the caller's three bytes.
    ASSERT_TRUE(plugin->DataRead(handle, 0, 0x20, buffer, 3));
    EXPECT_EQ(buffer[0], 0x20);
    EXPECT_EQ(buffer[2], 0x22);
    std::vector<uint8_t> info;
    ASSERT_TRUE(plugin->Info(handle, 0, info));
    EXPECT_EQ(info, (std::vector<uint8_t>{'D', 'I', 4, 0, 1, 2, 3}));
    std::vector<uint8_t> output;
    ASSERT_TRUE(plugin->Terminal(handle, 0, true, {}, output));
    EXPECT_EQ(output, (std::vector<uint8_t>{'o', 'k'}));
    EXPECT_TRUE(plugin->Login(handle, 0, "user", "secret"));
    EXPECT_FALSE(plugin->Login(handle, 0, "user", "wrong"));
    EXPECT_TRUE(plugin->SetDriver(handle, "/x/drv.so"));
    EXPECT_TRUE(plugin->OpenDriver(handle, true));
    EXPECT_EQ(plugin->DriverID(handle), "testdrv");
    EXPECT_TRUE(plugin->Disconnect(handle));
    std::string expected;
    // Each wrapper call logs one library call with the handle. ConnectionStatus logs as
    // GetConnectionStatus, and Login appears twice because both attempts reach the plug-in.
    for (const char* name :
         {"Connect", "GetConnectionStatus", "GetConnectionDescription", "DataRead", "Info", "Terminal",
          "Login", "Login", "SetDriver", "OpenDriver", "DriverID", "Disconnect"})
        expected += std::string(name) + "(" + std::to_string(handle) + ");";
    EXPECT_EQ(PluginCalls(*plugin), expected);
    EXPECT_TRUE(plugin->Close(handle));
    EXPECT_FALSE(plugin->Close(handle)) << "a second Close of the same handle fails";
}

// Handle 0 selects the plug-in's global instance for settings. The PropLoad text comes back from
// PropSave unchanged; unknown property 99 reads as 0 and cannot be set.
TEST(PluginProtocol, SettingsCallsUseTheGlobalInstance) {
    auto plugin = TPlugin::Create<TPluginProtocol>(TestPluginPath("testprt"));
    ASSERT_TRUE(plugin->PropLoad(0, "<test_settings><a>1</a></test_settings>"));
    std::string saved;
    ASSERT_TRUE(plugin->PropSave(0, saved));
    EXPECT_EQ(saved, "<test_settings><a>1</a></test_settings>");
    EXPECT_EQ(plugin->PropGet(0, 99), 0u);
    EXPECT_FALSE(plugin->PropSet(0, 99, 1));
    std::string localization;
    EXPECT_TRUE(plugin->LocalizationSave(localization));
    EXPECT_NE(localization.find("test_localization"), std::string::npos);
}

// testbare exports only what loading needs plus Open, so each absent export answers false, 0 or
// empty without failing.
TEST(PluginProtocol, MissingExportsAnswerFalseOrEmpty) {
    auto plugin = TPlugin::Create<TPluginProtocol>(TestPluginPath("testbare"));
    ASSERT_TRUE(plugin->Loaded()) << "kind and identifier are all a list needs";
    EXPECT_EQ(plugin->PluginID(), "testbare");
    EXPECT_FALSE(plugin->HasProps());
    EXPECT_EQ(plugin->IntfVersion(), 0u);
    std::string text;
    EXPECT_FALSE(plugin->PropLoad(0, "<x/>"));
    EXPECT_FALSE(plugin->PropSave(0, text));
    EXPECT_EQ(plugin->PropGet(0, 1), 0u);
    EXPECT_FALSE(plugin->LocalizationLoad("<x/>"));
    TPlgHandle handle = 0;
    EXPECT_TRUE(plugin->Open(handle)) << "the bare plug-in still exports Open";
    EXPECT_FALSE(plugin->SetLogCallback(handle, TPluginCallbacks::LogCallback));
    EXPECT_FALSE(plugin->Test(handle, "a.tbr"));
    plugin->Close(handle);
}

// With handle 0, Decode and Encode return 3 and call nothing. With an open handle, Decode returns
// 0 and fills two segments.
TEST(PluginAppCodec, DecodeNeedsAnInstanceAndCopiesTheSegments) {
    auto codec = TPlugin::Create<TPluginAppCodec>(TestPluginPath("testcodec"));
    ASSERT_TRUE(codec->Loaded());
    ClearPluginCalls(*codec);
    std::vector<TAppSegment> segments;
    EXPECT_EQ(codec->Decode(0, "fw.tcd", segments), 3u);
    EXPECT_EQ(codec->Encode(0, "fw.tcd", segments), 3u);
    EXPECT_EQ(PluginCalls(*codec), "") << "without an instance the codec is not called";

    TPlgHandle handle = 0;
    ASSERT_TRUE(codec->Open(handle));
    ASSERT_EQ(codec->Decode(handle, "fw.tcd", segments), 0u);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], (TAppSegment{0x100, 7, {1, 2, 3, 4}}));
    EXPECT_EQ(segments[1], (TAppSegment{0x200, 8, {5, 6}}));
    EXPECT_EQ(codec->PropGet(handle, cpMaxSegmentSize), 256u);

    // "empty.tcd" clears the segment vector and "bad.tcd" returns 2. GetDefaultExtension answers
    // even with handle 0.
    EXPECT_EQ(codec->Decode(handle, "empty.tcd", segments), 0u);
    EXPECT_TRUE(segments.empty());
    EXPECT_EQ(codec->Decode(handle, "bad.tcd", segments), 2u);
    EXPECT_EQ(codec->Encode(handle, "out.tcd", {{0x10, 0, {9, 9}}}), 0u);
    EXPECT_EQ(codec->GetDefaultExtension(0), ".tcd");
    EXPECT_EQ(codec->GetFileFilter(handle), "Test files (*.tcd)|*.tcd");
    codec->Close(handle);
}

// With handle 0, Load returns 2 and Get gives null. After Open, Get stays null until a Load
// succeeds.
TEST(PluginDebugInfo, LoadAndGetNeedAnInstance) {
    auto loader = TPlugin::Create<TPluginDebugInfo>(TestPluginPath("testdbi"));
    ASSERT_TRUE(loader->Loaded());
    EXPECT_EQ(loader->Load(0, "fw.tdi"), 2u);
    EXPECT_EQ(loader->Get(0), nullptr);
    TPlgHandle handle = 0;
    ASSERT_TRUE(loader->Open(handle));
    EXPECT_EQ(loader->Get(handle), nullptr) << "nothing loaded yet";
    EXPECT_EQ(loader->Load(handle, "fw.tdi"), 0u);
    const TDebugInfo* info = loader->Get(handle);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->CompileUnitCount, 1u);
    EXPECT_STREQ(info->CompileUnits[0].Text, "unit.c");
    loader->Close(handle);
}

// Turns each log and progress callback into one text line, so the test can compare their order and
// arguments.
struct TRecordingTarget : IPluginCallbackTarget {
    std::vector<std::string> Calls;
    void PluginLog(TLogType ACode, const std::string& AText) override {
        Calls.push_back("log " + std::to_string(ACode) + " " + AText);
    }
    void PluginProgress(const std::string& AID, TProgressType ACode, int32_t AValue,
                        const std::string& AText) override {
        Calls.push_back("progress " + AID + " " + std::to_string(ACode) + " " + std::to_string(AValue) + " " +
                        AText);
    }
};

TEST(PluginCallbacks, OnlyLiveRegisteredTargetsReceiveCallbacks) {
    auto plugin = TPlugin::Create<TPluginProtocol>(TestPluginPath("testprt"));
    using TFire = TPlgBool (*)(TPlgHandle, const char*);
    // TestFireCallbacks is a test-only export reached through the module, and it makes the plug-in
    // call its log and progress callbacks.
    auto fire = reinterpret_cast<TFire>(dlsym(plugin->Module(), "TestFireCallbacks"));
    ASSERT_NE(fire, nullptr);
    TPlgHandle handle = 0;
    ASSERT_TRUE(plugin->Open(handle));
    ASSERT_TRUE(plugin->SetLogCallback(handle, TPluginCallbacks::LogCallback));
    ASSERT_TRUE(plugin->SetProgressCallback(handle, TPluginCallbacks::ProgressCallback));

    TRecordingTarget target;
    // Register returns a nonzero value. The plug-in hands it back in each callback, and
    // TPluginCallbacks uses it to find this target.
    const uint64_t value = TPluginCallbacks::Register(target);
    EXPECT_NE(value, 0u);
    ASSERT_TRUE(plugin->SetCallbackTarget(handle, value));
    fire(handle, "hello");
    EXPECT_EQ(target.Calls, (std::vector<std::string>{"log 2 hello", "progress test_progress 1 42 hello"}));

    // A forged value, 0, and a value whose target is gone are all ignored.
    for (uint64_t bad : {value + 1000, uint64_t{0}}) {
        ASSERT_TRUE(plugin->SetCallbackTarget(handle, bad));
        fire(handle, "x");
    }
    // After Unregister the value no longer finds the target, so firing adds nothing and the
    // recorded calls stay at 2.
    TPluginCallbacks::Unregister(value);
    EXPECT_FALSE(TPluginCallbacks::IsRegistered(value));
    ASSERT_TRUE(plugin->SetCallbackTarget(handle, value));
    fire(handle, "x");
    EXPECT_EQ(target.Calls.size(), 2u);
    plugin->Close(handle);
}

} // namespace
