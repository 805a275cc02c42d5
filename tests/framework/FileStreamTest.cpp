#include "framework/FileStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "platform/toolkit/FileSystem.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/framework/Raised.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return Bytes(text.begin(), text.end());
}

void writeAll(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Big-endian bytes written out by hand.
void be16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void be32(Bytes& out, uint32_t v) {
    be16(out, static_cast<uint16_t>(v >> 16));
    be16(out, static_cast<uint16_t>(v));
}

// A 10-byte record: a 16-bit value, a 32-bit value, a 16-bit value and two bytes.
constexpr uint8_t kRecordConvert[] = {'d', 1, 'l', 1, 'd', 1, 'b', 2, 0, 0};
constexpr int32_t kRecordSize = 10;
struct Record {
    int16_t a;
    int32_t b;
    int16_t c;
    uint8_t d[2];
};
void toMemory(const Record& r, uint8_t out[kRecordSize]) {
    std::memcpy(out, &r.a, 2);
    std::memcpy(out + 2, &r.b, 4);
    std::memcpy(out + 6, &r.c, 2);
    std::memcpy(out + 8, r.d, 2);
}
Record fromMemory(const uint8_t in[kRecordSize]) {
    Record r{};
    std::memcpy(&r.a, in, 2);
    std::memcpy(&r.b, in + 2, 4);
    std::memcpy(&r.c, in + 6, 2);
    std::memcpy(r.d, in + 8, 2);
    return r;
}
Record recordNumber(int i) {
    return Record{static_cast<int16_t>(i * 3 - 700), static_cast<int32_t>(0x01020304u * static_cast<uint32_t>(i)), static_cast<int16_t>(-i),
                  {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)}};
}
void fileImage(Bytes& out, const Record& r) {
    be16(out, static_cast<uint16_t>(r.a));
    be32(out, static_cast<uint32_t>(r.b));
    be16(out, static_cast<uint16_t>(r.c));
    out.push_back(r.d[0]);
    out.push_back(r.d[1]);
}

// Records the size of every write that reaches the file system.
class RecordingFileSystem : public toolkit::FileSystem {
public:
    std::vector<size_t> writes;
    int shortAfter = -1;  // bytes taken before the disk is full
    ssize_t write(int fd, const void* buffer, size_t count) override {
        if (shortAfter >= 0) {
            if (shortAfter == 0) {
                errno = ENOSPC;
                return -1;
            }
            count = std::min(count, static_cast<size_t>(shortAfter));
            shortAfter -= static_cast<int>(count);
        }
        writes.push_back(count);
        return FileSystem::write(fd, buffer, count);
    }
};

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-fstream-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        toolkit::testing::setFileSystem(nullptr);
        fs::remove_all(root_);
    }
    fs::path path(const char* name) const { return root_ / name; }

    // A swapping stream on a file (made empty when missing) that the stream owns.
    VFileStream* streamOn(const fs::path& p, int32_t bufferSize = 0, bool create = true) {
        if (create && !fs::exists(p)) writeAll(p, {});
        auto* file = new VFile(new VFileSpec(0, p.c_str()));
        file->FreeSpecOnDestroy(true);
        auto* stream = new VFileStream;
        stream->InitFileStream(true, file);
        if (bufferSize) stream->SetBufferSize(bufferSize);
        return stream;
    }
    static void kill(VFileStream* stream) {
        stream->KillStream();
        stream->Free();
    }

    fs::path root_;
};

TEST_F(FileStreamTest, SwappingStreamsStoreValuesBigEndianAndFloatsInMemoryOrder) {
    VFileStream* out = streamOn(path("doc"));
    out->Open(kStreamWrite);
    out->PutShort(0x1234);
    out->PutInt(-2);
    out->PutLong(0x01020304);
    out->PutFloat(1.5f);
    out->PutDouble(-0.25);
    out->PutChar('Z');
    out->PutCString("hi");
    const uint8_t pascal[] = {3, 'a', 'b', 'c'};
    out->PutPString(pascal);
    out->PutStrAsLine(pascal);
    out->Close();
    kill(out);

    Bytes expected = {0x12, 0x34, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04};
    float f = 1.5f;
    double d = -0.25;
    expected.insert(expected.end(), reinterpret_cast<uint8_t*>(&f), reinterpret_cast<uint8_t*>(&f) + 4);
    expected.insert(expected.end(), reinterpret_cast<uint8_t*>(&d), reinterpret_cast<uint8_t*>(&d) + 8);
    expected.insert(expected.end(), {'Z', 'h', 'i', 0, 3, 'a', 'b', 'c', 'a', 'b', 'c', 13});
    EXPECT_EQ(readAll(path("doc")), expected);

    VFileStream* in = streamOn(path("doc"));
    in->Open(kStreamRead);
    EXPECT_EQ(in->GetShort(), 0x1234);
    EXPECT_EQ(in->GetInt(), -2);
    EXPECT_EQ(in->GetLong(), 0x01020304);
    EXPECT_EQ(in->GetFloat(), 1.5f);
    EXPECT_EQ(in->GetDouble(), -0.25);
    EXPECT_EQ(in->GetChar(), 'Z');
    char text[8];
    in->GetCString(text, sizeof text);
    EXPECT_STREQ(text, "hi");
    uint8_t p[256];
    in->GetPString(p, sizeof p);
    EXPECT_EQ(Bytes(p, p + 4), Bytes(pascal, pascal + 4));
    in->GetLineAsStr(p, sizeof p);
    EXPECT_EQ(Bytes(p, p + 5), (Bytes{4, 'a', 'b', 'c', 13}));
    EXPECT_TRUE(in->AtEnd());
    in->Close();
    kill(in);
}

TEST_F(FileStreamTest, RecordsAndValuesCrossSmallBuffersIntact) {
    VFileStream* out = streamOn(path("doc"), 16);
    ASSERT_EQ(out->GetBufferSize(), 16);
    out->Open(kStreamWrite);
    Bytes expected;
    for (int i = 0; i < 300; ++i) {
        Record r = recordNumber(i);
        uint8_t image[kRecordSize];
        toMemory(r, image);
        uint8_t copy[kRecordSize];
        std::memcpy(copy, image, kRecordSize);
        out->Put(image, kRecordSize, kRecordConvert);
        // The caller's bytes are not converted.
        ASSERT_EQ(std::memcmp(image, copy, kRecordSize), 0);
        fileImage(expected, r);
        out->PutShort(static_cast<int16_t>(i));
        be16(expected, static_cast<uint16_t>(i));
        out->PutLong(i * 65537);
        be32(expected, static_cast<uint32_t>(i * 65537));
        out->PutChar(static_cast<char>(i));
        expected.push_back(static_cast<uint8_t>(i));
    }
    out->Close();
    kill(out);
    ASSERT_EQ(readAll(path("doc")), expected);

    VFileStream* in = streamOn(path("doc"), 16);
    in->Open(kStreamRead);
    for (int i = 0; i < 300; ++i) {
        uint8_t image[kRecordSize];
        in->Get(image, kRecordSize, kRecordConvert);
        Record r = fromMemory(image), want = recordNumber(i);
        ASSERT_EQ(r.a, want.a) << i;
        ASSERT_EQ(r.b, want.b) << i;
        ASSERT_EQ(r.c, want.c) << i;
        ASSERT_EQ(std::memcmp(r.d, want.d, 2), 0) << i;
        ASSERT_EQ(in->GetShort(), i);
        ASSERT_EQ(in->GetLong(), i * 65537);
        ASSERT_EQ(in->GetChar(), static_cast<char>(i));
    }
    EXPECT_TRUE(in->AtEnd());
    in->Close();
    kill(in);
}

TEST_F(FileStreamTest, ADescribedRecordNeverStraddlesTwoBufferLoads) {
    RecordingFileSystem recording;
    toolkit::testing::setFileSystem(&recording);
    VFileStream* out = streamOn(path("doc"), 16);
    out->Open(kStreamWrite);
    uint8_t image[kRecordSize];
    toMemory(recordNumber(1), image);
    out->Put(image, kRecordSize, kRecordConvert);
    out->Put(image, kRecordSize, kRecordConvert);  // would cross: starts a new load
    out->Put(image, 6);                            // plain bytes fill the buffer up
    out->Close();
    kill(out);
    EXPECT_EQ(recording.writes, (std::vector<size_t>{10, 16}));
    Bytes expected;
    fileImage(expected, recordNumber(1));
    fileImage(expected, recordNumber(1));
    expected.insert(expected.end(), image, image + 6);
    EXPECT_EQ(readAll(path("doc")), expected);

    // A record longer than the buffer fails before any of it is written.
    out = streamOn(path("doc"), 16);
    out->Open(kStreamWrite);
    out->PutLong(7);
    uint8_t big[20] = {};
    const uint8_t bigConvert[] = {'d', 10, 0, 0};
    EXPECT_EQ(RaisedBy([&] { out->Put(big, 20, bigConvert); }).error,
              VSTREAM_ERROR_BUFFER_TOO_SMALL);
    out->Close();
    kill(out);
    EXPECT_EQ(readAll(path("doc")), (Bytes{0, 0, 0, 7}));
}

TEST_F(FileStreamTest, ReadingEndsExactlyAtTheEndAndFailsBeyondIt) {
    Bytes data(32);
    for (int i = 0; i < 32; ++i) data[i] = static_cast<uint8_t>(i);
    writeAll(path("doc"), data);
    VFileStream* in = streamOn(path("doc"), 16);
    in->Open(kStreamRead);
    uint8_t got[32];
    in->Get(got, 20);  // across the first buffer load
    EXPECT_FALSE(in->AtEnd());
    in->Get(got + 20, 11);
    EXPECT_FALSE(in->AtEnd());  // one byte is left
    got[31] = static_cast<uint8_t>(in->GetChar());
    EXPECT_EQ(Bytes(got, got + 32), data);
    EXPECT_TRUE(in->AtEnd());
    EXPECT_EQ(in->Position(), 32);
    EXPECT_EQ(RaisedBy([&] { in->GetChar(); }).error, VSTREAM_ERROR_READ_PAST_END);
    in->Close();
    kill(in);

    // An empty file has nothing to give.
    writeAll(path("empty"), {});
    in = streamOn(path("empty"));
    in->Open(kStreamRead);
    EXPECT_EQ(RaisedBy([&] { in->GetShort(); }).error, VSTREAM_ERROR_READ_PAST_END);
    in->Close();
    kill(in);
}

TEST_F(FileStreamTest, TerminatedReadsStayInsideTheCallersBuffer) {
    std::string text = "0123456789ABCDEF";
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    for (char ch : std::string("tail")) data.push_back(static_cast<uint8_t>(ch));  // no terminator
    writeAll(path("doc"), data);
    VFileStream* in = streamOn(path("doc"), 16);
    in->Open(kStreamRead);
    char area[16];
    std::memset(area, '#', sizeof area);
    Raised r = RaisedBy([&] { in->GetCString(area + 4, 8); });
    EXPECT_EQ(r.error, VSTREAM_ERROR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(area + 4, "0123456");
    for (int i : {0, 1, 2, 3, 12, 13, 14, 15}) EXPECT_EQ(area[i], '#') << i;

    std::memset(area, '#', sizeof area);
    EXPECT_EQ(in->GetThru(area + 4, 0, 4), 4);
    EXPECT_EQ(std::string(area + 4, 4), "89AB");
    EXPECT_EQ(area[8], '#');
    char rest[8];
    in->GetCString(rest, sizeof rest);
    EXPECT_STREQ(rest, "CDEF");
    // The last string has no terminator: it is supplied at the end of the data.
    in->GetCString(rest, sizeof rest);
    EXPECT_STREQ(rest, "tail");
    EXPECT_EQ(RaisedBy([&] { in->GetCString(rest, sizeof rest); }).error,
              VSTREAM_ERROR_READ_PAST_END);
    in->Close();
    kill(in);
}

TEST_F(FileStreamTest, LinesAreReadThroughTheirCarriageReturn) {
    Bytes data = {'a', 'b', 13};
    data.insert(data.end(), 255, 'x');
    data.push_back(13);
    data.insert(data.end(), {'e', 'n', 'd'});
    writeAll(path("doc"), data);
    VFileStream* in = streamOn(path("doc"), 64);
    in->Open(kStreamRead);
    uint8_t line[256];
    in->GetLineAsStr(line, sizeof line);
    EXPECT_EQ(line[0], 3);
    EXPECT_EQ(Bytes(line + 1, line + 4), (Bytes{'a', 'b', 13}));
    EXPECT_EQ(RaisedBy([&] { in->GetLineAsStr(line, sizeof line); }).error,
              VSTREAM_ERROR_LINE_TOO_LONG);
    EXPECT_EQ(line[0], 255);
    in->GetChar();  // the carriage return after the 255 bytes
    in->GetLineAsStr(line, sizeof line);
    EXPECT_EQ(line[0], 4);
    EXPECT_EQ(Bytes(line + 1, line + 5), (Bytes{'e', 'n', 'd', 13}));
    in->Close();
    kill(in);
}

TEST_F(FileStreamTest, AWriteCutShortLosesTheBufferAndFailsAsDiskFull) {
    RecordingFileSystem recording;
    recording.shortAfter = 5;
    toolkit::testing::setFileSystem(&recording);
    VFileStream* out = streamOn(path("doc"));
    out->Open(kStreamWrite);
    out->Put("0123456789", 10);
    EXPECT_EQ(RaisedBy([&] { out->Close(); }).error, VSTREAM_ERROR_DISK_FULL);
    // Closed all the same, and open again it starts afresh.
    EXPECT_EQ(out->GetMode(), 0);
    EXPECT_FALSE(out->GetFile()->IsOpen());
    toolkit::testing::setFileSystem(nullptr);
    out->Open(kStreamWrite);
    out->PutChar('k');
    out->Close();
    kill(out);
    EXPECT_EQ(readAll(path("doc")), (Bytes{'k'}));
}

TEST_F(FileStreamTest, AFullDeviceFailsAsDiskFull) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    VFileStream* out = streamOn("/dev/full", 0, false);
    out->Open(kStreamWrite);
    for (int i = 0; i < 3000; ++i) {
        Raised r = RaisedBy([&] { out->PutLong(i); });
        if (r.raised) {
            // The buffer filled and could not be drained.
            EXPECT_EQ(r.error, VSTREAM_ERROR_DISK_FULL);
            break;
        }
        ASSERT_LT(i, 2999) << "no write failed";
    }
    out->Close();
    kill(out);
}

TEST_F(FileStreamTest, OpeningTwiceOrOnAMissingFileLeavesTheStreamUsable) {
    VFileStream* a = streamOn(path("a"));
    a->Open(kStreamRead);
    EXPECT_EQ(RaisedBy([&] { a->Open(kStreamRead); }).error, VSTREAM_ERROR_ALREADY_OPEN);
    EXPECT_EQ(a->GetMode(), kStreamRead);
    // The shared buffer serves one open stream at a time.
    VFileStream* b = streamOn(path("b"));
    EXPECT_EQ(RaisedBy([&] { b->Open(kStreamRead); }).error, VSTREAM_ERROR_ALREADY_OPEN);
    EXPECT_EQ(b->GetMode(), 0);
    a->Close();
    b->Open(kStreamRead);
    b->Close();
    kill(b);

    VFileStream* missing = streamOn(path("missing"), 0, false);
    EXPECT_EQ(RaisedBy([&] { missing->Open(kStreamRead); }).error, ustatus::kFileNotFound);
    EXPECT_EQ(missing->GetMode(), 0);
    EXPECT_EQ(RaisedBy([&] { missing->Open(0); }).error, VSTREAM_ERROR_ALREADY_OPEN);
    a->Open(kStreamRead);  // the failed stream let go of the shared buffer
    a->Close();
    kill(a);
    kill(missing);
}

TEST_F(FileStreamTest, BufferSizesKeepTheBufferThereIsWhenNoOtherCanBeHad) {
    VFileStream* s = streamOn(path("doc"));
    EXPECT_EQ(s->GetBufferSize(), 4096);  // the shared buffer
    s->SetBufferSize(100);
    EXPECT_EQ(s->GetBufferSize(), 112);  // the block's real size
    s->SetBufferSize(0x7FFFFFF0);        // more than memory allows
    EXPECT_EQ(s->GetBufferSize(), 112);
    s->Open(kStreamWrite);
    EXPECT_EQ(RaisedBy([&] { s->SetBufferSize(64); }).error, VSTREAM_ERROR_BAD_VMODE);
    s->PutLong(1);
    s->Close();
    kill(s);
    EXPECT_EQ(readAll(path("doc")), (Bytes{0, 0, 0, 1}));
}

TEST_F(FileStreamTest, TheSharedBufferIsSmallerWhenMemoryIsShort) {
    const UId shared = gBufferedStreamHandle;
    gBufferedStreamHandle = 0;  // as before the first stream of the run
    toolkit::testing::resetFailureCounts();
    toolkit::testing::setFailureSetting("UMEMALLOC:2049:1");  // no 4,096 bytes to be had
    VFileStream* s = streamOn(path("doc"));
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(s->GetBufferSize(), 1024);
    s->Open(kStreamWrite);
    s->PutLong(5);
    s->Close();
    kill(s);
    EXPECT_EQ(readAll(path("doc")), (Bytes{0, 0, 0, 5}));
    UMEMFREE(gClient, gBufferedStreamHandle);
    gBufferedStreamHandle = shared;
}

TEST_F(FileStreamTest, MovingReadsFromAnywhereAndRewritesInPlace) {
    Bytes data(100);
    for (int i = 0; i < 100; ++i) data[i] = static_cast<uint8_t>(i);
    writeAll(path("doc"), data);
    VFileStream* in = streamOn(path("doc"), 16);
    in->Open(kStreamRead);
    in->MoveTo(70);  // outside the buffer
    EXPECT_EQ(in->GetChar(), 70);
    in->MoveTo(75);  // inside it
    EXPECT_EQ(in->GetChar(), 75);
    EXPECT_EQ(in->Position(), 76);
    in->MoveTo(3);
    EXPECT_EQ(in->GetChar(), 3);
    in->MoveTo(100);  // exactly the end
    EXPECT_TRUE(in->AtEnd());
    EXPECT_EQ(RaisedBy([&] { in->GetChar(); }).error, VSTREAM_ERROR_READ_PAST_END);
    EXPECT_EQ(RaisedBy([&] { in->MoveTo(101); }).error, VSTREAM_ERROR_READ_PAST_END);
    in->MoveTo(99);
    EXPECT_EQ(in->GetChar(), 99);
    in->Close();
    kill(in);

    // Writing: go back to fill in a record, then on at the end.
    VFileStream* out = streamOn(path("doc"), 16);
    out->Open(kStreamWrite);
    for (int i = 0; i < 10; ++i) out->PutLong(0);
    int32_t end = out->Position();
    out->MoveTo(8);
    out->PutShort(0x0A0B);
    out->MoveTo(end);
    out->PutChar(1);
    out->Close();
    kill(out);
    Bytes expected(41, 0);
    expected[8] = 0x0A;
    expected[9] = 0x0B;
    expected[40] = 1;
    EXPECT_EQ(readAll(path("doc")), expected);
}

TEST_F(FileStreamTest, NewFileStreamOwnsItsFileEvenWhenItCannotOpen) {
    writeAll(path("doc"), {0x12, 0x34});
    auto* file = new VFile(new VFileSpec(0, path("doc").c_str()));
    file->FreeSpecOnDestroy(true);
    VFileStream* stream = NewFileStream(file, kStreamRead);
    EXPECT_EQ(stream->GetFile(), file);
    EXPECT_EQ(stream->GetShort(), 0x1234);  // big-endian: the stream swaps
    // A stream with its file open keeps it.
    stream->NewFile(static_cast<VFile*>(nullptr));
    EXPECT_EQ(stream->GetFile(), file);
    stream->Close();
    kill(stream);

    auto* missing = new VFile(new VFileSpec(0, path("missing").c_str()));
    missing->FreeSpecOnDestroy(true);
    Raised r = RaisedBy([&] { NewFileStream(missing, kStreamRead); });
    EXPECT_EQ(r.error, ustatus::kFileNotFound);
}

}  // namespace
