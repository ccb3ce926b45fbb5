// The target-login request through the real library, against the unit simulator that
// demands a login.
#include "../e2e/SimRunner.h"
#include "ApiTestLib.h"
#include "WaitUntil.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Binds the group, event, connect, plug-in, target-system and profile exports that the login tests
// drive.
struct TLoginApi : TApiLib {
    PX_BIND(PXProjectGroupCreate);
    PX_BIND(PXProjectGroupDestroy);
    PX_BIND(PXProjectGroupIPXProjectGroupAddProject);
    PX_BIND(PXProjectGroupIPXProjectGroupRunPeriodic);
    PX_BIND(PXProjectGroupIPXProjectGroupFinalize);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnTargetLoginRequest);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnCmdTargetInfo);
    PX_BIND(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_BIND(PXProjectIPXProjectCmdConnect);
    PX_BIND(PXProjectGetIPXProjectDrivers);
    PX_BIND(PXProjectGetIPXProjectProtocols);
    PX_BIND(PXProjectGetIPXProjectTargetSystem);
    PX_BIND(PXPluginListIPXPluginListAdd);
    PX_BIND(PXPluginListIPXPluginListLoadConfig);
    PX_BIND(PXPluginListIPXPluginListSelect);
    PX_BIND(PXPluginListDestroy);
    PX_BIND(PXTargetSystemGetIPXTargetSystemTargetLoggedOn);
    PX_BIND(PXTargetSystemDestroy);
    PX_BIND(PXProjectGetIPXProjectCurrentProfile);
    PX_BIND(PXComProfileSetIPXComProfileMaxCollectionSize);
    PX_BIND(PXComProfileDestroy);
};

// What the login handler supplies, and what it saw.
struct TLoginHost {
    // User and Password are handed out on the handler's second call, and Answer is written to its
    // result there. Calls counts every invocation.
    std::string User, Password;
    TPXBool Answer = pxFalse;
    int Calls = 0;
    // Records whether the size query arrived with both lengths at 0 and the result at pxFalse.
    bool FirstCallWithoutBuffers = false;
    std::string TargetName;
    IPXProject Project = 0;
    // TargetInfos counts OnCmdTargetInfo events. Log gathers every error text so a failed wait can
    // print it.
    int TargetInfos = 0;
    std::string Log;
};

// The sink registered for every handler is the address of the fixture's TLoginHost (see Sink), so
// it is cast straight back.
TLoginHost& Host(IPXProjectGroupEvents ASink) {
    return *reinterpret_cast<TLoginHost*>(ASink);
}

// Answers in two calls. When both buffers are null, it reports the lengths it needs. On the next
// call, it copies the credentials and sets the result. With "ferro" and "geheim" it first reports
// 5 and 6, then copies 5 and 6 bytes.
uint8_t OnLogin(IPXProjectGroupEvents ASink, IPXProject AProject, const char* ATargetName, uint8_t* AUser,
                int32_t* AUserLength, uint8_t* APassword, int32_t* APasswordLength, TPXBool* AResult) {
    TLoginHost& host = Host(ASink);
    ++host.Calls;
    host.Project = AProject;
    host.TargetName = ATargetName;
    // Only the size query is recognised by both buffers being null; any other call is treated as
    // the filling call.
    if (!AUser && !APassword) {
        host.FirstCallWithoutBuffers = *AUserLength == 0 && *APasswordLength == 0 && *AResult == pxFalse;
        *AUserLength = static_cast<int32_t>(host.User.size());
        *APasswordLength = static_cast<int32_t>(host.Password.size());
        return 1;
    }
    // std::string::copy writes at most the given number of characters and adds no terminating
    // zero.
    host.User.copy(reinterpret_cast<char*>(AUser), static_cast<size_t>(*AUserLength));
    host.Password.copy(reinterpret_cast<char*>(APassword), static_cast<size_t>(*APasswordLength));
    *AResult = host.Answer;
    return 1;
}

// Each error text is appended with a newline; the refusal test searches this log, and failed
// asserts print it.
uint8_t OnError(IPXProjectGroupEvents ASink, TPXErrorCode, const char* AText) {
    Host(ASink).Log += std::string(AText) + "\n";
    return 1;
}

// Counts every target-info result, whatever project or return code it carries.
uint8_t OnTargetInfo(IPXProjectGroupEvents ASink, IPXProject, TPXRetCode) {
    ++Host(ASink).TargetInfos;
    return 1;
}

// SetUp creates a group, registers the login, target-info and error handlers on one sink, and adds
// the single project. TearDown finalizes and destroys the group; Project itself is never destroyed
// separately.
class ApiTargetLogin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Api.PXProjectGroupCreate(&Group), 1);
        ASSERT_EQ(Api.SetPXProjectGroupIPXProjectGroupEventsOnTargetLoginRequest(Group, Sink(), OnLogin), 1);
        ASSERT_EQ(Api.SetPXProjectGroupIPXProjectGroupEventsOnCmdTargetInfo(Group, Sink(), OnTargetInfo), 1);
        ASSERT_EQ(Api.SetPXProjectGroupIPXProjectGroupEventsOnError(Group, Sink(), OnError), 1);
        ASSERT_EQ(Api.PXProjectGroupIPXProjectGroupAddProject(Group, &Project), 1);
    }
    void TearDown() override {
        EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupFinalize(Group), 1);
        EXPECT_EQ(Api.PXProjectGroupDestroy(Group), 1);
    }
    // The sink is the address of LoginHost, which lives exactly as long as the fixture and its
    // group.
    IPXProjectGroupEvents Sink() { return reinterpret_cast<IPXProjectGroupEvents>(&LoginHost); }

    // Loads the serial driver and the protocol plug-in from PX_BIN_DIR, points the driver at APort
    // (the simulator's slave path in these tests), configures both, selects them, and sets the
    // profile's maximum collection size to 256. The temporary facades are then released.
    void AddPlugins(const std::string& APort) {
        IPXPluginList drivers = 0, protocols = 0;
        ASSERT_EQ(Api.PXProjectGetIPXProjectDrivers(Project, &drivers), 1);
        ASSERT_EQ(Api.PXProjectGetIPXProjectProtocols(Project, &protocols), 1);
        int32_t driver = -1, protocol = -1;
        ASSERT_EQ(Api.PXPluginListIPXPluginListAdd(drivers, (std::string(PX_BIN_DIR) + "/drvcom.so").c_str(),
                                                   &driver),
                  1);
        ASSERT_EQ(Api.PXPluginListIPXPluginListAdd(
                      protocols, (std::string(PX_BIN_DIR) + "/prtqmk.so").c_str(), &protocol),
                  1);
        // Both indexes start at -1, so these checks show that Add wrote a real position.
        ASSERT_GE(driver, 0);
        ASSERT_GE(protocol, 0);
        TPXBool ok = pxFalse;
        const std::string driverConfig =
            "<serial_driver_configuration><port>" + APort +
            "</port><baud_rate>9</baud_rate><data_bits>1</data_bits><stop_bits>0</"
            "stop_bits><parity>0</parity><read_timeout>500</read_timeout>"
            "<inter_byte_timeout>5</inter_byte_timeout></serial_driver_configuration>";
        ASSERT_EQ(Api.PXPluginListIPXPluginListLoadConfig(drivers, driver, driverConfig.c_str(), &ok), 1);
        const char* protocolConfig =
            "<quenmark_protocol_settings><address_range>4</address_range><base_address>0</base_address>"
            "<crc_polynomial>4129</crc_polynomial><crc_start>32768</crc_start><error_delay>1000</error_delay>"
            "<max_msg_size>256</max_msg_size><virtual_addressing>1</virtual_addressing>"
            "</quenmark_protocol_settings>";
        ASSERT_EQ(Api.PXPluginListIPXPluginListLoadConfig(protocols, protocol, protocolConfig, &ok), 1);
        // The plug-in lists are the process's: a test before this one may have left another
        // driver first in them.
        ASSERT_EQ(Api.PXPluginListIPXPluginListSelect(drivers, driver, &ok), 1);
        ASSERT_EQ(Api.PXPluginListIPXPluginListSelect(protocols, protocol, &ok), 1);
        IPXComProfile profile = 0;
        // The profile facade is fetched and released here only to set the collection size before
        // connecting.
        ASSERT_EQ(Api.PXProjectGetIPXProjectCurrentProfile(Project, &profile), 1);
        ASSERT_EQ(Api.PXComProfileSetIPXComProfileMaxCollectionSize(profile, 256), 1);
        EXPECT_EQ(Api.PXComProfileDestroy(profile), 1);
        EXPECT_EQ(Api.PXPluginListDestroy(drivers), 1);
        EXPECT_EQ(Api.PXPluginListDestroy(protocols), 1);
    }

    // Drives the group by calling RunPeriodic through WaitUntil until ADone holds or ATimeout (15
    // s by default) runs out. Every RunPeriodic call must return 1, and the result tells whether
    // ADone was reached.
    bool Pump(const std::function<bool()>& ADone, std::chrono::milliseconds ATimeout = 15s) {
        return WaitUntil(
            ADone, [&] { EXPECT_EQ(Api.PXProjectGroupIPXProjectGroupRunPeriodic(Group), 1); }, ATimeout,
            10ms);
    }

    // Takes a fresh target facade on each call and releases it afterwards. The 7 it starts with is
    // neither pxTrue nor pxFalse, so a getter that writes nothing cannot pass either test.
    TPXBool LoggedOn() {
        IPXTargetSystem target = 0;
        TPXBool loggedOn = 7;
        EXPECT_EQ(Api.PXProjectGetIPXProjectTargetSystem(Project, &target), 1);
        EXPECT_EQ(Api.PXTargetSystemGetIPXTargetSystemTargetLoggedOn(target, &loggedOn), 1);
        EXPECT_EQ(Api.PXTargetSystemDestroy(target), 1);
        return loggedOn;
    }

    TLoginApi Api;
    TLoginHost LoginHost;
    IPXProjectGroup Group = 0;
    IPXProject Project = 0;
};
} // namespace

TEST_F(ApiTargetLogin, AcceptedCredentialsLogTheTargetOn) {
    // The simulator demands the login "ferro:geheim" and names itself "Ferrino". It runs for the
    // scope of the test.
    TSimRunner sim({"--login", "ferro:geheim", "--name", "Ferrino"});
    AddPlugins(sim.SlavePath());
    LoginHost.User = "ferro";
    LoginHost.Password = "geheim";
    LoginHost.Answer = pxTrue;
    ASSERT_EQ(Api.PXProjectIPXProjectCmdConnect(Project), 1);
    // Waits for both login calls, the size query and the filling call, plus a target-info result,
    // and prints the error log on timeout.
    ASSERT_TRUE(Pump([&] { return LoginHost.Calls >= 2 && LoginHost.TargetInfos > 0; })) << LoginHost.Log;
    EXPECT_EQ(LoginHost.Calls, 2);
    EXPECT_TRUE(LoginHost.FirstCallWithoutBuffers);
    EXPECT_EQ(LoginHost.Project, Project);
    // The name the simulator was started with reaches the handler as ATargetName.
    EXPECT_EQ(LoginHost.TargetName, "Ferrino");
    // The logged-on flag is polled separately with its own wait rather than read once after the
    // events.
    EXPECT_TRUE(Pump([&] { return LoggedOn() == pxTrue; }));
}

// The handler fills in the right credentials but answers pxFalse, so the login is refused although
// user and password match.
TEST_F(ApiTargetLogin, CredentialsWithoutConsentAreRefused) {
    TSimRunner sim({"--login", "ferro:geheim"});
    AddPlugins(sim.SlavePath());
    LoginHost.User = "ferro";
    LoginHost.Password = "geheim";
    LoginHost.Answer = pxFalse;
    ASSERT_EQ(Api.PXProjectIPXProjectCmdConnect(Project), 1);
    // The refusal is logged and the thread disconnects; no later pass logs the target on.
    ASSERT_TRUE(Pump([&] { return LoginHost.Log.find("no login data") != std::string::npos; }))
        << LoginHost.Log;
    // Both calls still happen: the refusal is only known after the handler's filling call.
    EXPECT_EQ(LoginHost.Calls, 2);
    EXPECT_EQ(LoggedOn(), pxFalse);
}
