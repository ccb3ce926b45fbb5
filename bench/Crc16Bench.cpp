// CRC-16 throughput over 1 MB (target: at least 300 MB/s).
#include "Crc16.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

static void BM_Crc16_1MB(benchmark::State& AState) {
    std::vector<uint8_t> data(1 << 20);
    // A fixed seed gives every run the same pseudo-random megabyte, so results compare across
    // runs.
    std::mt19937 random(1);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    const TCrc16 crc(0x1021);
    for (auto _ : AState)
        benchmark::DoNotOptimize(crc.Update(0, data.data(), data.size()));
    // The reported bytes are iterations times 1,048,576, so the library prints throughput; for
    // example, 300 iterations count 314,572,800 bytes.
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc16_1MB);

static void BM_Crc16_OneShot_64B(benchmark::State& AState) {
    std::vector<uint8_t> frame(64, 0x5A);
    for (auto _ : AState)
        benchmark::DoNotOptimize(Crc16(frame.data(), frame.size(), 0x8000));
    // The same throughput accounting applies to the 64-byte frame.
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * 64);
}
BENCHMARK(BM_Crc16_OneShot_64B);

BENCHMARK_MAIN();
