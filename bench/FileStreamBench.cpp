// Writing and reading back 10 MB of mixed 16- and 32-bit values and described
// records through a swapping file stream, as documents are saved and opened.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/Failure.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"

namespace {

constexpr int64_t kTotalBytes = 10 * 1024 * 1024;
// One round: a 16-bit value, a 32-bit value and a 12-byte record.
constexpr uint8_t kRecordConvert[] = {'d', 2, 'l', 1, 'd', 2, 0, 0};
constexpr int32_t kRecordSize = 12;
constexpr int64_t kRoundBytes = 2 + 4 + kRecordSize;
constexpr int64_t kRounds = kTotalBytes / kRoundBytes;

std::string gFolder;

std::string benchFile() { return gFolder + "/records.vlt"; }

VFileStream* streamOn(const std::string& path) {
    auto* file = new VFile(new VFileSpec(0, path.c_str()));
    file->FreeSpecOnDestroy(true);
    auto* stream = new VFileStream;
    stream->InitFileStream(true, file);
    return stream;
}

void kill(VFileStream* stream) {
    stream->KillStream();
    stream->Free();
}

void writeRecords() {
    UFILECREATE(gClient, 0, benchFile().c_str(), 0, 511);
    VFileStream* out = streamOn(benchFile());
    out->Open(kStreamWrite);
    uint8_t record[kRecordSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int64_t i = 0; i < kRounds; ++i) {
        out->PutShort(static_cast<int16_t>(i));
        out->PutLong(static_cast<int32_t>(i * 7));
        record[0] = static_cast<uint8_t>(i);
        out->Put(record, kRecordSize, kRecordConvert);
    }
    out->Close();
    kill(out);
}

int64_t readRecords() {
    VFileStream* in = streamOn(benchFile());
    in->Open(kStreamRead);
    int64_t sum = 0;
    uint8_t record[kRecordSize];
    for (int64_t i = 0; i < kRounds; ++i) {
        sum += in->GetShort();
        sum += in->GetLong();
        in->Get(record, kRecordSize, kRecordConvert);
        sum += record[0];
    }
    in->Close();
    kill(in);
    return sum;
}

void BM_WriteFileStream(benchmark::State& state) {
    for (auto _ : state) writeRecords();
    state.SetBytesProcessed(state.iterations() * kRounds * kRoundBytes);
}
BENCHMARK(BM_WriteFileStream)->Unit(benchmark::kMillisecond);

void BM_ReadFileStream(benchmark::State& state) {
    writeRecords();
    for (auto _ : state) benchmark::DoNotOptimize(readRecords());
    state.SetBytesProcessed(state.iterations() * kRounds * kRoundBytes);
}
BENCHMARK(BM_ReadFileStream)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadBack(benchmark::State& state) {
    for (auto _ : state) {
        writeRecords();
        benchmark::DoNotOptimize(readRecords());
    }
    state.SetBytesProcessed(state.iterations() * 2 * kRounds * kRoundBytes);
}
BENCHMARK(BM_WriteAndReadBack)->Unit(benchmark::kMillisecond);

// For comparison: the same bytes moved with bare system calls in loads of the
// stream buffer's size, with no conversion at all.
void BM_BareSystemCalls(benchmark::State& state) {
    std::string path = gFolder + "/bare.bin";
    static uint8_t load[4096];
    const int64_t loads = kRounds * kRoundBytes / sizeof load;
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (int64_t i = 0; i < loads; ++i) benchmark::DoNotOptimize(write(fd, load, sizeof load));
        fsync(fd);
        close(fd);
        fd = open(path.c_str(), O_RDONLY);
        while (read(fd, load, sizeof load) > 0) benchmark::ClobberMemory();
        close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * 2 * loads * static_cast<int64_t>(sizeof load));
}
BENCHMARK(BM_BareSystemCalls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    UModInitBCCP(gClient, 74, 0);
    UMEMINIT(gClient, 54, 1);
    UDINIT(gClient, 51, 0);
    UFILEINIT(gClient, 54, 0);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrane-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    gFolder = pattern;
    benchmark::Initialize(&argc, argv);
    // A failure here is reported by the failure mechanism and ends the run.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(benchFile().c_str());
    rmdir(gFolder.c_str());
    return 0;
}
