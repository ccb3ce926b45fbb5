/*
 * Drives the ferrino-sim simulator from tests: TSimProcess starts it with standard output on a
 * pipe and takes the pseudo-terminal path from its first line, and TSimLine opens that terminal
 * raw and speaks the request protocol. A request is a command byte, a subsystem byte only in
 * multi-target format, little-endian fields and a CRC stored low byte first. Replies come as one
 * acknowledgement byte, as a code with a fixed count of data bytes and CRC, or as a code with a
 * 16-bit length, payload and CRC. Free helpers pack little-endian values, give one scratch folder
 * per run and read whole files.
 */
#include "SimHarness.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "Crc16.h"

extern char** environ;

// The pipe carries the simulator's standard output; the child closes both original ends after
// duplicating the write end, so the parent sees end of file once the child exits.
TSimProcess::TSimProcess(const std::vector<std::string>& AArguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    const std::string program = std::string(PX_BIN_DIR) + "/ferrino-sim";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : AArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    close(pipeFds[1]);
    FOutput = pipeFds[0];
    // First line: "PTY <path>".
    std::string line;
    // Reads one byte at a time, polling in 100 ms steps for at most 5 s, and stops at the newline,
    // at end of file or on a read error.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd descriptor{FOutput, POLLIN, 0};
        if (poll(&descriptor, 1, 100) <= 0)
            continue;
        if (read(FOutput, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    // Any other first line, including none when execve failed, leaves FSlavePath empty, which
    // tests use to see that the simulator refused to start.
    if (line.rfind("PTY ", 0) == 0)
        FSlavePath = line.substr(4);
}

// Returns -1 when already stopped or when the child ended by a signal, else its exit code; a
// simulator that already exited by itself is still reaped here, so its status is kept.
int TSimProcess::Stop() {
    if (FPid <= 0)
        return -1;
    kill(FPid, SIGTERM);
    int status = 0;
    waitpid(FPid, &status, 0);
    FPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TSimProcess::~TSimProcess() {
    Stop();
    if (FOutput >= 0)
        close(FOutput);
}

// Raw mode passes every byte unchanged, with no echo, line editing or newline translation, and the
// flush drops anything pending from before the open.
TSimLine::TSimLine(const std::string& APath, TWireFormat AFormat) : FFormat(AFormat) {
    FFd = open(APath.c_str(), O_RDWR | O_NOCTTY);
    if (FFd < 0)
        throw std::runtime_error("cannot open " + APath + ": " + std::strerror(errno));
    termios settings{};
    tcgetattr(FFd, &settings);
    cfmakeraw(&settings);
    tcsetattr(FFd, TCSANOW, &settings);
    tcflush(FFd, TCIOFLUSH);
}

TSimLine::~TSimLine() {
    close(FFd);
}

// write may take only part of the buffer, so it is repeated until all is sent; a failed or
// zero-byte write throws.
void TSimLine::Send(const TBytes& AData) {
    size_t done = 0;
    while (done < AData.size()) {
        const ssize_t count = write(FFd, AData.data() + done, AData.size() - done);
        if (count <= 0)
            throw std::runtime_error("write failed");
        done += static_cast<size_t>(count);
    }
}

// Returns at most ACount bytes, fewer when the deadline passes; never reading past the remaining
// count leaves later bytes on the line for the next call.
TBytes TSimLine::Receive(size_t ACount, std::chrono::milliseconds ATimeout) {
    TBytes data;
    const auto deadline = std::chrono::steady_clock::now() + ATimeout;
    while (data.size() < ACount) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd descriptor{FFd, POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
            continue;
        uint8_t chunk[4096];
        const ssize_t count = read(FFd, chunk, std::min(sizeof(chunk), ACount - data.size()));
        if (count > 0)
            data.insert(data.end(), chunk, chunk + count);
    }
    return data;
}

// One read of whatever has arrived, up to 4096 bytes, empty on time-out, so tests can count how a
// reply was split.
TBytes TSimLine::ReceivePiece(std::chrono::milliseconds ATimeout) {
    pollfd descriptor{FFd, POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(ATimeout.count())) <= 0)
        return {};
    uint8_t chunk[4096];
    const ssize_t count = read(FFd, chunk, sizeof(chunk));
    return count > 0 ? TBytes(chunk, chunk + count) : TBytes();
}

// A byte that does arrive is consumed, which lets WaitForInfo use this to drain late replies.
bool TSimLine::Silent(std::chrono::milliseconds ATimeout) {
    return Receive(1, ATimeout).empty();
}

uint16_t TSimLine::Crc(const TBytes& AData) const {
    return Crc16(AData.data(), AData.size(), FFormat.Start, FFormat.Polynomial);
}

TBytes TSimLine::WithCrc(TBytes AFrame) const {
    const uint16_t crc = Crc(AFrame);
    AFrame.push_back(static_cast<uint8_t>(crc));
    AFrame.push_back(static_cast<uint8_t>(crc >> 8));
    return AFrame;
}

TBytes TSimLine::Frame(uint8_t ACommand, const TBytes& AFields, uint8_t ASubsystem) const {
    TBytes frame{ACommand};
    if (FFormat.MultiTarget)
        frame.push_back(ASubsystem);
    frame.insert(frame.end(), AFields.begin(), AFields.end());
    return WithCrc(frame);
}

// Little-endian in FFormat.AddressBytes bytes; higher bytes are dropped, so with two address bytes
// 0x12345 becomes 45 23.
TBytes TSimLine::Address(uint32_t AAddress) const {
    TBytes bytes;
    for (int i = 0; i < FFormat.AddressBytes; ++i)
        bytes.push_back(static_cast<uint8_t>(AAddress >> (8 * i)));
    return bytes;
}

// Always two bytes, low first: 300 gives 2C 01, and counts above 65535 lose their high bits.
TBytes TSimLine::Length(size_t ALength) {
    return {static_cast<uint8_t>(ALength), static_cast<uint8_t>(ALength >> 8)};
}

// Each receive gets the full timeout, so the wait can reach twice ATimeout. The CRC covers code,
// length and payload, and only the payload is returned; a wrong code returns at once and leaves
// the rest unread.
std::optional<TBytes> TSimLine::LengthReply(uint8_t ACode, std::chrono::milliseconds ATimeout) {
    TBytes head = Receive(3, ATimeout);
    if (head.size() != 3 || head[0] != ACode)
        return std::nullopt;
    const size_t length = head[1] | (head[2] << 8);
    TBytes rest = Receive(length + 2, ATimeout);
    if (rest.size() != length + 2)
        return std::nullopt;
    head.insert(head.end(), rest.begin(), rest.end() - 2);
    const uint16_t crc = Crc(head);
    if (rest[length] != static_cast<uint8_t>(crc) || rest[length + 1] != static_cast<uint8_t>(crc >> 8))
        return std::nullopt;
    return TBytes(head.begin() + 3, head.end());
}

// Expects exactly the code, ACount data bytes and two CRC bytes: a 2-byte read waits for 5 bytes
// and checks the CRC over the first 3.
std::optional<TBytes> TSimLine::DataReply(uint8_t ACode, size_t ACount, std::chrono::milliseconds ATimeout) {
    TBytes reply = Receive(ACount + 3, ATimeout);
    if (reply.size() != ACount + 3 || reply[0] != ACode)
        return std::nullopt;
    const TBytes body(reply.begin(), reply.end() - 2);
    const uint16_t crc = Crc(body);
    if (reply[ACount + 1] != static_cast<uint8_t>(crc) || reply[ACount + 2] != static_cast<uint8_t>(crc >> 8))
        return std::nullopt;
    return TBytes(body.begin() + 1, body.end());
}

bool TSimLine::Ack(uint8_t ACode, std::chrono::milliseconds ATimeout) {
    const TBytes reply = Receive(1, ATimeout);
    return reply.size() == 1 && reply[0] == ACode;
}

// Subsystem 0 uses the bare 0xF0 byte with no CRC; any other subsystem sends 0xF4, its number and
// a CRC, whatever FFormat.MultiTarget says.
std::optional<TBytes> TSimLine::Info(uint8_t ASubsystem, std::chrono::milliseconds ATimeout) {
    if (ASubsystem == 0) {
        Send({0xF0});
        return LengthReply(0xB0, ATimeout);
    }
    Send(WithCrc({0xF4, ASubsystem}));
    return LengthReply(0xB4, ATimeout);
}

std::optional<TBytes> TSimLine::Read(uint32_t AAddress, size_t ACount, uint8_t ASubsystem,
                                     std::chrono::milliseconds ATimeout) {
    TBytes fields = Length(ACount);
    const TBytes address = Address(AAddress);
    fields.insert(fields.end(), address.begin(), address.end());
    Send(Frame(0xF1, fields, ASubsystem));
    return DataReply(0xB1, ACount, ATimeout);
}

bool TSimLine::Write(uint32_t AAddress, const TBytes& AData, uint8_t ASubsystem,
                     std::chrono::milliseconds ATimeout) {
    TBytes fields = Length(AData.size());
    const TBytes address = Address(AAddress);
    fields.insert(fields.end(), address.begin(), address.end());
    fields.insert(fields.end(), AData.begin(), AData.end());
    Send(Frame(0xF2, fields, ASubsystem));
    return Ack(0xB2, ATimeout);
}

std::optional<TBytes> TSimLine::Upload(uint32_t AAddress, size_t ACount) {
    TBytes fields = Length(ACount);
    const TBytes address = Address(AAddress);
    fields.insert(fields.end(), address.begin(), address.end());
    Send(Frame(0xFA, fields));
    return DataReply(0xBA, ACount);
}

bool TSimLine::Download(uint32_t AAddress, const TBytes& AData, std::chrono::milliseconds ATimeout) {
    TBytes fields = Length(AData.size());
    const TBytes address = Address(AAddress);
    fields.insert(fields.end(), address.begin(), address.end());
    fields.insert(fields.end(), AData.begin(), AData.end());
    Send(Frame(0xFE, fields));
    return Ack(0xBE, ATimeout);
}

// User and password each end in a zero byte, behind a length that counts both terminators: user
// "ab" and password "c" give length 5.
bool TSimLine::Login(const std::string& AUser, const std::string& APassword) {
    TBytes payload(AUser.begin(), AUser.end());
    payload.push_back(0);
    payload.insert(payload.end(), APassword.begin(), APassword.end());
    payload.push_back(0);
    TBytes fields = Length(payload.size());
    fields.insert(fields.end(), payload.begin(), payload.end());
    Send(Frame(0xF3, fields));
    return Ack(0xB3, 500ms);
}

bool TSimLine::Reset(uint8_t ASubCode, std::chrono::milliseconds ATimeout) {
    Send(Frame(0xF7, {ASubCode, 0x00}));
    return Ack(0xB7, ATimeout);
}

std::optional<TBytes> TSimLine::Terminal(const std::string& AInput) {
    TBytes fields = Length(AInput.size());
    fields.insert(fields.end(), AInput.begin(), AInput.end());
    Send(Frame(0xFC, fields));
    return LengthReply(0xBC);
}

int32_t TSimLine::ReadI32(uint32_t AAddress) {
    const auto data = Read(AAddress, 4);
    if (!data)
        throw std::runtime_error("read failed");
    return static_cast<int32_t>((*data)[0] | ((*data)[1] << 8) | ((*data)[2] << 16) | ((*data)[3] << 24));
}

uint8_t TSimLine::ReadU8(uint32_t AAddress) {
    const auto data = Read(AAddress, 1);
    if (!data)
        throw std::runtime_error("read failed");
    return (*data)[0];
}

// Splits into reads of at most 256 bytes at advancing addresses, e.g. 600 bytes as 256, 256 and
// 88; any failed piece throws.
TBytes TSimLine::ReadRange(uint32_t AAddress, size_t ACount) {
    TBytes data;
    while (data.size() < ACount) {
        const size_t piece = std::min<size_t>(ACount - data.size(), 256);
        const auto bytes = Read(static_cast<uint32_t>(AAddress + data.size()), piece);
        if (!bytes)
            throw std::runtime_error("read failed");
        data.insert(data.end(), bytes->begin(), bytes->end());
    }
    return data;
}

TBytes Le16(uint16_t AValue) {
    return {static_cast<uint8_t>(AValue), static_cast<uint8_t>(AValue >> 8)};
}

TBytes Le32(uint32_t AValue) {
    return {static_cast<uint8_t>(AValue), static_cast<uint8_t>(AValue >> 8),
            static_cast<uint8_t>(AValue >> 16), static_cast<uint8_t>(AValue >> 24)};
}

// Repeats a bare info request, giving each 200 ms for its reply, until one is answered or
// Eventually gives up at ATimeout.
bool WaitForInfo(TSimLine& ALine, std::chrono::milliseconds ATimeout) {
    const bool answered = Eventually(
        [&] {
            ALine.Send({0xF0});
            return ALine.LengthReply(0xB0, 200ms).has_value();
        },
        ATimeout);
    // On a slow host an earlier question may be answered late: its reply must not be taken
    // for the answer to the next request.
    while (answered && !ALine.Silent(100ms)) {
    }
    return answered;
}

namespace {

// One scratch folder per test run, removed when the program ends.
struct TScratchFolder {
    std::string Path;
    TScratchFolder() {
        char pattern[] = "/tmp/ferrino-sim-test-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            Path = made;
    }
    ~TScratchFolder() {
        if (!Path.empty())
            std::filesystem::remove_all(Path);
    }
};

} // namespace

// The function-local static is made on first call, so every path of one run lands in the same
// folder, which its destructor removes at program exit.
std::string TempPath(const std::string& AName) {
    static const TScratchFolder folder;
    return folder.Path + "/" + AName;
}

std::string ReadFile(const std::string& APath) {
    std::ifstream file(APath, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}
