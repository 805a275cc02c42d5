/*
 * Builds typed reading and writing on a few byte-moving calls: Put, PutThru, Get and GetThruN,
 * which do nothing here, just as Position and Size answer 0. Numbers, strings and lines are all
 * broken down into those calls, with shorts and longs byte-swapped when fSwap is set. Bad buffer
 * sizes, overlong text and reads that bring no bytes for a C string end in Failure.
 */
#include "framework/Stream.h"

#include <cstring>

#include "framework/Failure.h"

namespace {
constexpr int32_t kGetThruLimit = 512;
constexpr uint8_t kCarriageReturn = 13;
}  // namespace

void VStream::InitStream(bool swap) { fSwap = swap; }

void VStream::KillStream() {}

void VStream::Open(int32_t mode) {
    // Mode 0 stands for closed, so it cannot be opened with, and an open stream must be closed
    // before it is opened again.
    if (fMode != 0 || mode == 0) Failure(VSTREAM_ERROR_ALREADY_OPEN, 0);
    fMode = mode;
}

void VStream::Close() { fMode = 0; }

int32_t VStream::GetMode() { return fMode; }

bool VStream::AtEnd() { return Position() == Size(); }

int32_t VStream::Position(int32_t) { return 0; }

int32_t VStream::Size() { return 0; }

void VStream::MoveTo(int32_t) {}

void VStream::Truncate(int32_t) {}

void VStream::Put(const void*, int32_t, ConvertStr) {}

void VStream::PutThru(const void*, uint8_t) {}

void VStream::PutCString(const char* text) { PutThru(text, 0); }

// The length byte goes out with the text, so abc takes 4 bytes.
void VStream::PutPString(const uint8_t* text) { Put(text, text[0] + 1); }

void VStream::PutStrAsLine(const uint8_t* text) {
    Put(text + 1, text[0]);
    PutChar(static_cast<char>(kCarriageReturn));
}

void VStream::PutChar(char value) { Put(&value, 1); }

void VStream::PutShort(int16_t value) {
    if (fSwap) value = ByteSwapINT16(value);
    Put(&value, 2);
}

void VStream::PutInt(int16_t value) { PutShort(value); }

void VStream::PutLong(int32_t value) {
    if (fSwap) value = ByteSwapINT32(value);
    Put(&value, 4);
}

void VStream::PutFloat(float value) { Put(&value, sizeof value); }

void VStream::PutDouble(double value) { Put(&value, sizeof value); }

void VStream::Get(void*, int32_t, ConvertStr) {}

int32_t VStream::GetThru(void* data, uint8_t terminator, int32_t size) {
    int32_t limit = size < kGetThruLimit ? size : kGetThruLimit;
    int32_t n = limit > 0 ? GetThruN(data, terminator, limit) : 0;
    // Callers may rely on at least one byte, which lets GetCString look at text[n - 1].
    if (n == 0) Failure(VSTREAM_ERROR_READ_PAST_END, 0);
    return n;
}

int32_t VStream::GetThruN(void*, uint8_t, int32_t) { return 0; }

void VStream::GetCString(char* text, int32_t size) {
    if (size <= 0) Failure(VSTREAM_ERROR_BUFFER_TOO_SMALL, 0);
    int32_t n = GetThru(text, 0, size);
    // With size 8, hello and its 0 give n = 6 and pass. A string of ten letters gives n = 8
    // without a 0, so the last byte is replaced by one and seven letters remain before the
    // failure.
    if (text[n - 1] != 0) {
        // The string goes on beyond what the buffer (or one read) holds.
        text[n < size ? n : size - 1] = 0;
        Failure(VSTREAM_ERROR_BUFFER_TOO_SMALL, 0);
    }
}

void VStream::GetPString(uint8_t* text, int32_t size) {
    if (size <= 0) Failure(VSTREAM_ERROR_BUFFER_TOO_SMALL, 0);
    // The cast keeps lengths above 127 positive where char is signed. With size 4, a length of 5
    // needs 6 bytes and is refused.
    auto length = static_cast<uint8_t>(GetChar());
    if (length + 1 > size) {
        // Read past it all the same, so the stream stays in step.
        uint8_t rest[255];
        Get(rest, length);
        text[0] = 0;
        Failure(VSTREAM_ERROR_BUFFER_TOO_SMALL, 0);
    }
    text[0] = length;
    Get(text + 1, length);
}

void VStream::GetLineAsStr(uint8_t* text, int32_t size) {
    if (size <= 1) Failure(VSTREAM_ERROR_BUFFER_TOO_SMALL, 0);
    int32_t limit = size - 1 < 255 ? size - 1 : 255;
    // Uses GetThruN rather than GetThru, so reading nothing gives an empty string and not a
    // failure. One byte of the buffer is kept for the length, which itself cannot exceed 255.
    int32_t n = GetThruN(text + 1, kCarriageReturn, limit);
    text[0] = static_cast<uint8_t>(n);
    // The text starts at index 1, so text[n] is the last byte read. With size 5 the limit is 4:
    // abc and its carriage return just fit, while abcd fills the buffer without one and fails.
    if (n == limit && text[n] != kCarriageReturn) Failure(VSTREAM_ERROR_LINE_TOO_LONG, 0);
}

char VStream::GetChar() {
    char value = 0;
    Get(&value, 1);
    return value;
}

int16_t VStream::GetShort() {
    int16_t value = 0;
    Get(&value, 2);
    return fSwap ? ByteSwapINT16(value) : value;
}

int16_t VStream::GetInt() { return GetShort(); }

int32_t VStream::GetLong() {
    int32_t value = 0;
    Get(&value, 4);
    return fSwap ? ByteSwapINT32(value) : value;
}

float VStream::GetFloat() {
    float value = 0;
    Get(&value, sizeof value);
    return value;
}

double VStream::GetDouble() {
    double value = 0;
    Get(&value, sizeof value);
    return value;
}
