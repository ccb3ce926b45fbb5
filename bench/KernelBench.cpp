// The communication kernel against the unit simulator throttled to 115200 baud, through the
// runtime's exports with the real plug-ins, carrying the configurator's whole variable map:
// - the time to read the whole map once (on a clean line and on one that damages 5 % of the
//   replies), and the refresh period of the phase powers, each compared with the full line
//   time of the read segments' bytes on the wire, both directions;
// - a firmware download of 256 KiB, compared with the line time of its segments;
// - the host process's CPU time per second while connected and idle (per thread too: the
//   communication thread is named after its ID, "thread0");
// - how long the host thread's TriggerWrite and ValuesToWrite take while the communication
//   thread writes the map's parameters to the unit.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/e2e/RuntimeHost.h"
#include "../tests/e2e/SimExchangeLog.h"
#include "../tests/e2e/SimRunner.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLineBaud = 115200;
constexpr int kLineBaudIndex = 12;  // the driver's setting for 115200 Bd
constexpr double kBitsPerByte = 10; // start, eight data bits, stop
// A read on the wire: command, length (2), address (4), CRC (2); the reply: code, data, CRC (2).
constexpr size_t kReadRequestBytes = 9, kReadReplyOverhead = 3;
constexpr uint32_t kPhasePowers = 64;

std::string BinDir() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// The configurator's device variable map: every item's address, type, count and usage, in
// its creation order.
std::vector<TItemDef> VariableMap() {
    constexpr TPXItemUsage V = pxduValue, P = pxduParam;
    std::vector<TItemDef> map = {
        {8, pxdtU16, 1, V},   {7, pxdtU8, 1, V},    {76, pxdtU32, 1, V},  {64, pxdtI32, 1, V},
        {68, pxdtI32, 1, V},  {72, pxdtI32, 1, V},  {120, pxdtI32, 1, V}, {28, pxdtU32, 1, V},
        {216, pxdtU8, 1, P},  {217, pxdtU8, 1, P},  {218, pxdtU8, 1, P},  {99, pxdtU8, 1, P},
        {107, pxdtU8, 1, P},  {116, pxdtI32, 1, P}, {92, pxdtI32, 1, P},  {284, pxdtI32, 1, V},
        {112, pxdtI32, 1, P}, {240, pxdtU8, 1, V},  {241, pxdtU8, 1, V},  {242, pxdtU16, 1, V},
        {244, pxdtU8, 1, V},  {245, pxdtU8, 1, V},  {246, pxdtU8, 1, V},  {247, pxdtU8, 1, V},
        {248, pxdtU8, 1, P},  {249, pxdtU8, 1, P},  {250, pxdtU16, 1, P}, {252, pxdtU8, 1, P},
        {253, pxdtU8, 1, P},  {254, pxdtU8, 1, P},  {255, pxdtU8, 1, P},  {219, pxdtU8, 1, P},
        {39, pxdtU8, 1, P},   {368, pxdtU8, 16, P}, {432, pxdtU32, 1, V}, {428, pxdtU32, 1, V},
        {424, pxdtU32, 1, P}, {420, pxdtU32, 1, P}, {416, pxdtU32, 1, V}, {441, pxdtU8, 1, P},
        {159, pxdtU8, 1, P},  {472, pxdtU8, 1, P},  {473, pxdtU8, 1, P},  {474, pxdtU8, 1, V},
        {475, pxdtU8, 1, V},  {476, pxdtI16, 1, P}, {478, pxdtI16, 1, P}, {320, pxdtI32, 1, P},
        {324, pxdtI32, 1, P}, {328, pxdtU8, 1, P},  {276, pxdtU8, 1, V},  {3584, pxdtU16, 60, V},
        {98, pxdtU8, 1, V},   {304, pxdtU8, 8, V},  {334, pxdtU8, 1, V},  {341, pxdtU8, 1, V},
        {344, pxdtU8, 1, V},  {23, pxdtU8, 1, V},   {21, pxdtU8, 1, V},   {328, pxdtU8, 1, P},
    };
    auto output = [](int AIndex) { return 512 + 96 * static_cast<uint32_t>(AIndex); };
    for (int o = 0; o < 12; ++o) {
        const std::vector<TItemDef> rows = {
            {0, pxdtU8, 1, P},   {88, pxdtU8, 8, P},  {1, pxdtU8, 1, P},   {2, pxdtU8, 1, P},
            {8, pxdtI32, 1, P},  {24, pxdtI32, 1, P}, {28, pxdtI32, 1, P}, {40, pxdtI32, 1, P},
            {16, pxdtI32, 1, P}, {64, pxdtI32, 1, P}, {68, pxdtI32, 1, P}, {6, pxdtU8, 1, P},
            {3, pxdtU8, 1, V},   {87, pxdtU8, 1, P},  {37, pxdtU8, 1, P},  {72, pxdtU32, 1, P},
            {76, pxdtU32, 1, P},
        };
        const size_t count = rows.size() - (o < 6 ? 2 : 0); // station and device: wireless outputs only
        for (size_t r = 0; r < count; ++r)
            map.push_back({output(o) + rows[r].Address, rows[r].Type, rows[r].Count, rows[r].Usage});
    }
    for (int o = 0; o < 6; ++o)
        for (uint32_t offset : {0u, 3u, 5u})
            map.push_back({output(o) + offset, pxdtU8, 1, V});
    for (int o = 0; o < 12; ++o)
        for (const TItemDef& s : std::vector<TItemDef>{
                 {12, pxdtI32}, {20, pxdtI32}, {5, pxdtU8}, {4, pxdtU8}, {83, pxdtU8}, {82, pxdtU8}})
            map.push_back({output(o) + s.Address, s.Type, 1, V});
    for (uint32_t o = 0; o < 12; ++o)
        for (uint32_t t = 0; t < 2; ++t)
            for (const TItemDef& s :
                 std::vector<TItemDef>{{0, pxdtU16}, {2, pxdtU16}, {4, pxdtU32}, {8, pxdtI32}})
                map.push_back({1664 + 24 * o + 12 * t + s.Address, s.Type, 1, P});
    for (uint32_t r = 0; r < 6; ++r) {
        map.push_back({3280 + 16 * r, pxdtU8, 8, V});
        map.push_back({3288 + 16 * r, pxdtU8, 8, P});
        map.push_back({3376 + 32 * r, pxdtU16, 1, V});
        map.push_back({3378 + 32 * r, pxdtU8, 6, V});
    }
    for (uint32_t a = 2304; a < 2368; a += 4) // today per phase
        map.push_back({a, pxdtI32});
    for (uint32_t a = 2368; a <= 2420; a += 4) // today per output, and the pulse input
        map.push_back({a, pxdtI32});
    for (uint32_t d = 0; d < 7; ++d) // the week, per day: 16 phase values and the input
        for (uint32_t k = 0; k < 17; ++k)
            map.push_back({2424 + 34 * d + 2 * k, pxdtU16});
    for (uint32_t a = 2664; a < 2912; a += 2) // the month
        map.push_back({a, pxdtU16});
    for (uint32_t a = 2912; a < 3104; a += 4) // the year
        map.push_back({a, pxdtI32});
    for (uint32_t a = 3104; a < 3272; a += 2) // the week per output
        map.push_back({a, pxdtU16});
    map.push_back({3272, pxdtU32});
    map.push_back({335, pxdtU8});
    return map;
}

// One read request of the simulator's log: the address and the payload it asked for.
struct TSegmentRead {
    double At = 0; // seconds, the simulator's clock
    uint32_t Address = 0;
    size_t Count = 0;
};

std::vector<TSegmentRead> SegmentReads(const std::string& ALogPath) {
    std::vector<TSegmentRead> reads;
    for (const auto& line : SimLogLines(ALogPath)) {
        TSegmentRead read;
        unsigned address = 0;
        const size_t at = line.find("| read ");
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, "| read %zu bytes at 0x%X", &read.Count, &address) != 2)
            continue;
        read.At = std::stod(line);
        read.Address = address;
        reads.push_back(read);
    }
    return reads;
}

// The read segments of one round: the distinct (address, count) pairs the kernel reads.
std::map<uint32_t, size_t> Segments(const std::vector<TSegmentRead>& AReads) {
    std::map<uint32_t, size_t> segments;
    for (const auto& read : AReads)
        segments[read.Address] = read.Count;
    return segments;
}

double LineSeconds(const std::map<uint32_t, size_t>& ASegments) {
    double bytes = 0;
    for (const auto& [address, count] : ASegments)
        bytes += static_cast<double>(kReadRequestBytes + kReadReplyOverhead + count);
    return bytes * kBitsPerByte / kLineBaud;
}

// CPU seconds per thread name (the communication thread names itself after its ID).
std::map<std::string, double> ThreadCpuSeconds() {
    std::map<std::string, double> seconds;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stod(field);
            if (i == 15)
                stime = std::stod(field);
        }
        seconds[stat.substr(open + 1, close - open - 1)] += (utime + stime) / tick;
    }
    return seconds;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The simulator at line speed and a connected host; with AMap, the whole variable map is
// registered for reading.
struct TBenchRig {
    TBenchRig(bool AMap, int AInterByteTimeout, std::vector<std::string> ASimOptions = {},
              int AResetDelay = 0)
        : Sim(SimOptions(std::move(ASimOptions)), BinDir()), Host(BinDir()) {
        // The driver set to the speed the simulator paces its line at, as on a real line.
        Host.AddPlugins({Sim.SlavePath(), 500, AInterByteTimeout, AResetDelay, kLineBaudIndex});
        if (AMap)
            for (const TItemDef& def : VariableMap())
                Items.push_back(Host.AddItem(def));
        Host.BuildCollections();
        if (!Host.Connect(30s))
            throw std::runtime_error("no connection to ferrino-sim:\n" + Host.LogText());
    }

    // Transfers that failed on the line (each costs the protocol's error delay).
    size_t LineErrors() const {
        return static_cast<size_t>(std::count_if(Host.Log.begin(), Host.Log.end(), [](const auto& AEntry) {
            return AEntry.second.find("Protocol error") != std::string::npos;
        }));
    }

    bool MapReceived() {
        TPXBool received = 0;
        Host.Rt.PXDataItemListGetIPXDataItemListDataReceived(Host.List, &received);
        return received;
    }

    std::vector<std::string> SimOptions(std::vector<std::string> AMore) const {
        std::vector<std::string> options{"--baud", std::to_string(kLineBaud), "--log", LogPath};
        options.insert(options.end(), AMore.begin(), AMore.end());
        return options;
    }

    std::string LogPath =
        (std::filesystem::temp_directory_path() / ("kernelbench-" + std::to_string(getpid()) + ".log"))
            .string();
    TSimRunner Sim;
    TRuntimeHost Host;
    std::vector<IPXDataItem> Items;

    ~TBenchRig() {
        Host.Finalize();
        std::filesystem::remove(LogPath);
    }
};

// From a reset of the items' received flags until every item of the map has data again.
// Arguments: the driver's inter-byte time-out in ms, and the share of replies the line
// damages, in thousandths.
void BM_WholeMapRead115200(benchmark::State& AState) {
    std::vector<std::string> faults;
    if (AState.range(1) > 0)
        faults = {"--corrupt-rate", std::to_string(static_cast<double>(AState.range(1)) / 1000), "--seed",
                  "3"};
    TBenchRig rig(true, static_cast<int>(AState.range(0)), faults);
    rig.Host.Pump([&] { return rig.MapReceived(); }, 60s);
    double total = 0;
    size_t notConnected = 0;
    const auto watch = [&] {
        if (rig.Host.Status() != pxcsConnected)
            ++notConnected;
        return rig.MapReceived();
    };
    for (auto _ : AState) {
        rig.Host.Rt.PXDataItemListIPXDataItemListResetDataReceived(rig.Host.List);
        const auto start = std::chrono::steady_clock::now();
        if (!rig.Host.Pump(watch, 60s))
            AState.SkipWithError("the map was not read within 60 s");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        AState.SetIterationTime(seconds);
        total += seconds;
    }
    const auto segments = Segments(SegmentReads(rig.LogPath));
    const double bound = LineSeconds(segments);
    size_t payload = 0;
    for (const auto& [address, count] : segments)
        payload += count;
    AState.counters["items"] = static_cast<double>(rig.Items.size());
    AState.counters["segments"] = static_cast<double>(segments.size());
    AState.counters["payload_bytes"] = static_cast<double>(payload);
    AState.counters["line_bound_ms"] = bound * 1e3;
    AState.counters["ratio_to_bound"] = total / static_cast<double>(AState.iterations()) / bound;
    AState.counters["line_errors"] = static_cast<double>(rig.LineErrors());
    AState.counters["status_not_connected"] = static_cast<double>(notConnected);
}
// The configurator's 5 ms inter-byte time-out and a lenient 50 ms on a clean line; 5 % of
// the replies damaged (each costs a retry at once, not the error delay).
BENCHMARK(BM_WholeMapRead115200)
    ->Args({5, 0})
    ->Args({50, 0})
    ->Args({5, 50})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The period between two reads of the segment holding the phase powers, as the simulator
// saw them, while the whole map is registered.
void BM_PhasePowerRefresh115200(benchmark::State& AState) {
    TBenchRig rig(true, static_cast<int>(AState.range(0)));
    rig.Host.Pump([&] { return rig.MapReceived(); }, 60s);
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : AState)
        rig.Host.Pump([] { return false; }, 10s);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    AState.counters["cpu_percent_of_one_core"] = 100 * (CpuSeconds() - cpuStart) / wall;
    const auto reads = SegmentReads(rig.LogPath);
    const auto segments = Segments(reads);
    std::vector<double> times;
    for (const auto& read : reads)
        if (read.Address <= kPhasePowers && kPhasePowers < read.Address + read.Count)
            times.push_back(read.At);
    if (times.size() < 3) {
        AState.SkipWithError("the phase powers were read less than three times");
        return;
    }
    // The first reads belong to the connect; the steady rounds follow.
    const double period = (times.back() - times[1]) / static_cast<double>(times.size() - 2);
    const double bound = LineSeconds(segments);
    AState.counters["period_ms"] = period * 1e3;
    AState.counters["line_bound_ms"] = bound * 1e3;
    AState.counters["ratio_to_bound"] = period / bound;
    AState.counters["refreshes_per_s"] = 1 / period;
    AState.counters["line_errors"] = static_cast<double>(rig.LineErrors());
}
BENCHMARK(BM_PhasePowerRefresh115200)->Arg(5)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Connected, nothing registered, the host calling the periodic entry every 10 ms: the
// process's CPU time (host thread, communication thread, plug-ins) per wall-clock second.
void BM_IdleConnectedCpu(benchmark::State& AState) {
    TBenchRig rig(false, 5);
    double cpu = 0, wall = 0;
    std::map<std::string, double> threads;
    size_t requests = 0;
    for (auto _ : AState) {
        const double cpuStart = CpuSeconds();
        const auto threadsStart = ThreadCpuSeconds();
        const size_t requestsStart = SimLogLines(rig.LogPath).size();
        const auto start = std::chrono::steady_clock::now();
        rig.Host.Pump([] { return false; }, 10s);
        cpu += CpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        requests += SimLogLines(rig.LogPath).size() - requestsStart;
        for (const auto& [name, seconds] : ThreadCpuSeconds())
            threads[name] += seconds - (threadsStart.count(name) ? threadsStart.at(name) : 0);
    }
    AState.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
    AState.counters["requests_per_s"] = static_cast<double>(requests) / wall;
    for (const auto& [name, seconds] : threads)
        if (seconds > 0)
            AState.counters["cpu_percent_" + name] = 100 * seconds / wall;
}
BENCHMARK(BM_IdleConnectedCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The parameters of the map are written again and again (TriggerWrite closes the list's
// write collection; the thread writes it, segment by segment, at line speed). Meanwhile the
// host behaves like the configurator's window: every millisecond it sets a value to write
// and triggers the write again, every 10 ms it calls the periodic entry. Each TriggerWrite
// and ValuesToWrite is timed, from one write's start until its completion is reported.
void BM_HostCallsWhileWriting115200(benchmark::State& AState) {
    TBenchRig rig(true, 50);
    const std::vector<TItemDef> map = VariableMap();
    std::vector<IPXDataItem> params;
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i].Usage == pxduParam)
            params.push_back(rig.Items[i]);
    const auto written = [&] {
        return std::count_if(rig.Host.Log.begin(), rig.Host.Log.end(), [](const auto& AEntry) {
            return AEntry.second == "Data collection has been written successfully." ||
                   AEntry.second.rfind("Kernel error: Data collection could not be written", 0) == 0;
        });
    };
    std::vector<double> trigger, values;
    const auto timed = [](std::vector<double>& ATimes, const auto& ACall) {
        const auto start = std::chrono::steady_clock::now();
        ACall();
        ATimes.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    };
    IPXDataItemList list = rig.Host.List;
    size_t next = 0;
    int value = 0;
    for (auto _ : AState) {
        const auto done = written();
        timed(trigger, [&] { rig.Host.Rt.PXDataItemListIPXDataItemListTriggerWrite(list); });
        auto tick = std::chrono::steady_clock::now();
        const auto deadline = tick + 60s;
        while (written() == done && std::chrono::steady_clock::now() < deadline) {
            IPXDataItem item = params[next++ % params.size()];
            timed(values,
                  [&] { rig.Host.Rt.PXDataItemSetIPXDataItemValuesToWriteAsInt(item, 0, ++value & 0x7F); });
            timed(trigger, [&] { rig.Host.Rt.PXDataItemListIPXDataItemListTriggerWrite(list); });
            if (std::chrono::steady_clock::now() - tick >= 10ms) {
                rig.Host.Rt.PXProjectGroupIPXProjectGroupRunPeriodic(rig.Host.Group);
                tick = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_for(1ms);
        }
    }
    const auto percentile = [](std::vector<double> ATimes, double AShare) {
        std::sort(ATimes.begin(), ATimes.end());
        return ATimes[std::min(ATimes.size() - 1,
                               static_cast<size_t>(AShare * static_cast<double>(ATimes.size())))];
    };
    AState.counters["params"] = static_cast<double>(params.size());
    AState.counters["calls"] = static_cast<double>(trigger.size() + values.size());
    AState.counters["trigger_p99_us"] = percentile(trigger, 0.99);
    AState.counters["trigger_max_us"] = percentile(trigger, 1);
    AState.counters["values_p99_us"] = percentile(values, 0.99);
    AState.counters["values_max_us"] = percentile(values, 1);
    AState.counters["line_errors"] = static_cast<double>(rig.LineErrors());
}
BENCHMARK(BM_HostCallsWhileWriting115200)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Intel HEX of AImage at AAddress, behind the firmware codec's header line.
std::string QmfText(const std::vector<uint8_t>& AImage, uint32_t AAddress) {
    std::string text = ";QMF code=FNO version=1.2\n";
    const auto record = [&](uint8_t AType, uint16_t AOffset, const uint8_t* AData, size_t ACount) {
        char part[16];
        uint8_t sum = static_cast<uint8_t>(ACount + (AOffset >> 8) + AOffset + AType);
        std::snprintf(part, sizeof part, ":%02zX%04X%02X", ACount, AOffset, AType);
        text += part;
        for (size_t i = 0; i < ACount; ++i) {
            std::snprintf(part, sizeof part, "%02X", AData[i]);
            text += part;
            sum = static_cast<uint8_t>(sum + AData[i]);
        }
        std::snprintf(part, sizeof part, "%02X\n", static_cast<uint8_t>(-sum));
        text += part;
    };
    uint32_t upper = 0xFFFFFFFF;
    for (size_t offset = 0; offset < AImage.size(); offset += 32) {
        const uint32_t address = AAddress + static_cast<uint32_t>(offset);
        if (address >> 16 != upper) {
            upper = address >> 16;
            const uint8_t high[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
            record(4, 0, high, 2);
        }
        record(0, static_cast<uint16_t>(address), AImage.data() + offset,
               std::min<size_t>(32, AImage.size() - offset));
    }
    record(1, 0, nullptr, 0);
    return text;
}

// A 256 KiB firmware download at 115200 Bd with the configurator's reset delay (2 s, an
// upper bound while the unit restarts), from the command until its completion, compared
// with the line time of the segments' requests and acknowledgements.
void BM_Download256KiB115200(benchmark::State& AState) {
    TBenchRig rig(false, 5, {}, 2);
    std::vector<uint8_t> image(256 * 1024);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    const std::string path = rig.LogPath + ".qmf";
    std::ofstream(path) << QmfText(image, 0x10000);
    double total = 0;
    for (auto _ : AState) {
        const auto start = std::chrono::steady_clock::now();
        const int result = rig.Host.Run(
            "download",
            [&] { return rig.Host.Rt.PXProjectIPXProjectCmdDownload(rig.Host.Project, path.c_str()); }, 300s);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != 0)
            AState.SkipWithError(("the download failed:\n" + rig.Host.LogText()).c_str());
    }
    std::filesystem::remove(path);
    // Request: command, length (2), address (4), data, CRC (2); acknowledgement: one byte.
    double bytes = 0;
    size_t segments = 0;
    for (const std::string& request : SimRequests(rig.LogPath, "download")) {
        bytes += 9 + 1 + std::stod(request);
        ++segments;
    }
    const double iterations = static_cast<double>(AState.iterations());
    const double line = bytes / iterations * kBitsPerByte / kLineBaud;
    AState.counters["segments"] = static_cast<double>(segments) / iterations;
    AState.counters["line_bound_s"] = line;
    AState.counters["seconds"] = total / iterations;
    AState.counters["ratio_to_bound"] = total / iterations / line;
    AState.counters["line_errors"] = static_cast<double>(rig.LineErrors());
}
BENCHMARK(BM_Download256KiB115200)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
