#include "framework/HandleStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/framework/Raised.h"

namespace {

class HandleStreamTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (VHandleStream* s : streams_) {
            if (s->GetMode() != 0) s->Close();
            s->KillStream();
            s->Free();
        }
    }
    VHandleStream* stream(int32_t growth = 0) {
        auto* s = new VHandleStream;
        s->InitHandleStream(growth);
        streams_.push_back(s);
        return s;
    }
    // A block of n bytes 0, 1, 2, ... written through a handle stream.
    UId blockOf(int32_t n) {
        VHandleStream* out = stream();
        out->Open(kStreamWrite);
        for (int32_t i = 0; i < n; ++i) out->PutChar(static_cast<char>(i));
        out->Close();
        UId handle = out->GetHandle();
        out->SetHandle(0);
        return handle;
    }

    std::vector<VHandleStream*> streams_;
};

TEST_F(HandleStreamTest, GrowsInStepsUpTo32000Bytes) {
    VHandleStream* out = stream();
    out->Open(kStreamWrite);
    out->Put("12345", 5);
    EXPECT_EQ(out->GetSize(), 4000);
    std::vector<char> bytes(4000, 'x');
    out->Put(bytes.data(), 3995);  // exactly full
    EXPECT_EQ(out->GetSize(), 4000);
    out->PutChar('y');
    EXPECT_EQ(out->GetSize(), 8000);
    out->Put(bytes.data(), 4000);
    EXPECT_EQ(out->GetSize(), 12000);
    // Exactly 32,000 bytes fit; not one more.
    std::vector<char> rest(32000 - out->Position(), 'z');
    out->Put(rest.data(), static_cast<int32_t>(rest.size()));
    EXPECT_EQ(out->Position(), 32000);
    EXPECT_EQ(out->GetSize(), 32000);
    EXPECT_EQ(RaisedBy([&] { out->PutChar('!'); }).error, VSTREAM_ERROR_HANDLE_SIZE_NULL);
    EXPECT_EQ(out->Position(), 32000);
    EXPECT_EQ(out->GetSize(), 32000);

    EXPECT_EQ(RaisedBy([&] { out->GrowHandle(0); }).error, VSTREAM_ERROR_HANDLE_SIZE_NULL);
    EXPECT_EQ(RaisedBy([&] { out->ResizeHandle(32001); }).error, VSTREAM_ERROR_HANDLE_SIZE_NULL);
    // Shrinking cuts the position and keeps the first bytes.
    out->ResizeHandle(3);
    EXPECT_EQ(out->Position(), 3);
    out->Close();
    auto* p = static_cast<char*>(UMEMLOCK(gClient, out->GetHandle()));
    EXPECT_EQ(std::string(p, 3), "123");
    UMEMUNLOCK(gClient, out->GetHandle());
}

TEST_F(HandleStreamTest, AGrowthTheToolkitRefusesKeepsTheBytesAndTheStreamUsable) {
    VHandleStream* out = stream();
    out->Open(kStreamWrite);
    out->Put("0123456789", 10);
    std::vector<char> more(3995, 'm');
    toolkit::testing::resetFailureCounts();
    toolkit::testing::setFailureSetting("UMEMSETSIZE:2049:1");
    Raised r = RaisedBy([&] { out->Put(more.data(), static_cast<int32_t>(more.size())); });
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(r.error, ustatus::kMemFull);
    EXPECT_EQ(out->GetSize(), 4000);
    EXPECT_EQ(out->Position(), 10);
    // Still locked and in step: the same put goes through once memory is there.
    out->Put(more.data(), static_cast<int32_t>(more.size()));
    EXPECT_EQ(out->GetSize(), 8000);
    out->Close();
    auto* p = static_cast<char*>(UMEMLOCK(gClient, out->GetHandle()));
    EXPECT_EQ(std::string(p, 12), "0123456789mm");
    UMEMUNLOCK(gClient, out->GetHandle());
}

TEST_F(HandleStreamTest, KeepsMemoryOrderAndReadsBackWhatAnotherStreamWrote) {
    VHandleStream* out = stream();
    out->InitStream(true);  // a handle stream never swaps
    out->Open(kStreamWrite);
    out->PutShort(0x1234);
    out->PutLong(0x01020304);
    const uint8_t convert[] = {'d', 1, 0, 0};
    int16_t v = 0x0A0B;
    out->Put(&v, 2, convert);
    out->Close();
    UId handle = out->GetHandle();
    out->SetHandle(0);
    auto* p = static_cast<uint8_t*>(UMEMLOCK(gClient, handle));
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8),
              (std::vector<uint8_t>{0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0x0B, 0x0A}));
    UMEMUNLOCK(gClient, handle);

    VHandleStream* in = stream();
    in->OpenOld(kStreamRead, handle);  // the stream owns the block from now on
    EXPECT_EQ(in->GetShort(), 0x1234);
    EXPECT_EQ(in->GetLong(), 0x01020304);
    int16_t w = 0;
    in->Get(&w, 2, convert);
    EXPECT_EQ(w, 0x0A0B);
}

TEST_F(HandleStreamTest, ReadsEndExactlyAtTheDataAndNeverOutsideIt) {
    UId handle = blockOf(10);
    VHandleStream* in = stream();
    in->OpenOld(kStreamRead, handle);
    const int32_t size = in->GetSize();  // the whole block is the data
    ASSERT_EQ(size, 4000);
    std::vector<uint8_t> all(static_cast<size_t>(size));
    in->Get(all.data(), size - 1);
    EXPECT_FALSE(in->AtEnd());
    in->Get(all.data() + size - 1, 1);  // the very last byte
    EXPECT_TRUE(in->AtEnd());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(all[i], i);
    EXPECT_EQ(RaisedBy([&] { in->GetChar(); }).error, VSTREAM_ERROR_READ_PAST_END);

    // A position moved outside the data is refused by the next read.
    in->MoveTo(size - 4);
    EXPECT_EQ(RaisedBy([&] { in->GetLong(); }).error, 0);
    in->MoveTo(size - 3);
    EXPECT_EQ(RaisedBy([&] { in->GetLong(); }).error, VSTREAM_ERROR_READ_PAST_END);
    EXPECT_EQ(in->Position(), size - 3);
    in->MoveTo(1000000);
    EXPECT_EQ(RaisedBy([&] { in->GetChar(); }).error, VSTREAM_ERROR_READ_PAST_END);
    in->MoveTo(-1);
    EXPECT_EQ(RaisedBy([&] { in->GetChar(); }).error, VSTREAM_ERROR_READ_PAST_END);
    in->MoveTo(2);
    EXPECT_EQ(in->GetChar(), 2);
}

TEST_F(HandleStreamTest, RefusesWhatHandleStreamsCannotDo) {
    VHandleStream* s = stream();
    EXPECT_EQ(RaisedBy([&] { s->Position(); }).error, VSTREAM_ERROR_BAD_VMODE);
    EXPECT_EQ(RaisedBy([&] { s->MoveTo(0); }).error, VSTREAM_ERROR_BAD_VMODE);
    EXPECT_EQ(RaisedBy([&] { s->PutChar('a'); }).error, VSTREAM_ERROR_BAD_VMODE);
    s->Open(kStreamWrite);
    EXPECT_EQ(RaisedBy([&] { s->Open(kStreamWrite); }).error, VSTREAM_ERROR_ALREADY_OPEN);
    EXPECT_EQ(RaisedBy([&] { s->GetChar(); }).error, VSTREAM_ERROR_BAD_VMODE);
    EXPECT_EQ(RaisedBy([&] { s->SetHandle(0); }).error, VSTREAM_ERROR_BAD_VMODE);
    EXPECT_EQ(RaisedBy([&] { s->FreeHandle(); }).error, VSTREAM_ERROR_BAD_VMODE);
    EXPECT_EQ(RaisedBy([&] { s->PutCString("a"); }).error, VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED);
    char text[8];
    EXPECT_EQ(RaisedBy([&] { s->GetCString(text, 8); }).error,
              VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(RaisedBy([&] { s->GetThruN(text, 0, 8); }).error,
              VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(RaisedBy([&] { s->AllocHandle(10); }).error, VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED);
    s->MoveTo(-5);
    EXPECT_EQ(RaisedBy([&] { s->PutChar('a'); }).error, VSTREAM_ERROR_OUT_OF_BOUNDS);
    s->Close();

    // A stream opened for reading and writing at once suits neither.
    s->Open(kStreamRead | kStreamWrite);
    EXPECT_EQ(RaisedBy([&] { s->PutChar('a'); }).error, VSTREAM_ERROR_BAD_VMODE);
    EXPECT_EQ(RaisedBy([&] { s->GetChar(); }).error, VSTREAM_ERROR_BAD_VMODE);
    s->Close();
}

TEST_F(HandleStreamTest, KillingFreesTheBlockUnlessTheOwnerTookIt) {
    VHandleStream* s = stream();
    s->Open(kStreamWrite);
    s->PutChar('a');
    UId handle = s->GetHandle();
    EXPECT_EQ(toolkit::memLockCount(handle), 1);
    s->Close();
    EXPECT_EQ(toolkit::memLockCount(handle), 0);
    s->KillStream();
    EXPECT_EQ(toolkit::memLockCount(handle), -1);  // freed
    EXPECT_EQ(s->GetSize(), 0);

    UId kept = blockOf(3);
    EXPECT_EQ(toolkit::memLockCount(kept), 0);
    UMEMFREE(gClient, kept);
}

}  // namespace
