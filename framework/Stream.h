// The stream protocol: typed puts and gets over a handful of raw operations
// that each kind of stream provides.
//
// A stream is made, initialised (InitStream or the subclass's initialiser),
// opened in a mode, used, closed, killed (KillStream) and freed. When the swap
// flag is set, 16- and 32-bit values and records put or got with a descriptor
// are stored big-endian; floats and doubles never are.
#pragma once

#include <cstdint>

#include "framework/ByteSwap.h"
#include "framework/Object.h"

// Stream failures (raised with message number 0 unless said otherwise).
constexpr int16_t VSTREAM_ERROR_OUT_OF_BOUNDS = static_cast<int16_t>(0xC181);
constexpr int16_t VSTREAM_ERROR_READ_PAST_END = static_cast<int16_t>(0xC182);
constexpr int16_t VSTREAM_ERROR_LINE_TOO_LONG = static_cast<int16_t>(0xC183);
constexpr int16_t VSTREAM_ERROR_BUFFER_TOO_SMALL = static_cast<int16_t>(0xC184);
constexpr int16_t VSTREAM_ERROR_ALREADY_OPEN = static_cast<int16_t>(0xC185);
constexpr int16_t VSTREAM_ERROR_HANDLE_STILL_NULL = static_cast<int16_t>(0xC186);
constexpr int16_t VSTREAM_ERROR_BAD_VMODE = static_cast<int16_t>(0xC187);
constexpr int16_t VSTREAM_ERROR_DISK_FULL = static_cast<int16_t>(0xC188);
constexpr int16_t VSTREAM_ERROR_HANDLE_SIZE_NULL = static_cast<int16_t>(0xC189);
constexpr int16_t VSTREAM_ERROR_NO_HANDLE = static_cast<int16_t>(0xC18A);
constexpr int16_t VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED = static_cast<int16_t>(0xC18B);
constexpr int16_t VSTREAM_ERROR_CANT_GROW_HANDLE = static_cast<int16_t>(0xC18C);

// Stream modes: the file modes.
constexpr int32_t kStreamRead = 1, kStreamWrite = 2;

class VStream : public VObject {
public:
    virtual void InitStream(bool swap);
    virtual void KillStream();
    // Fails with VSTREAM_ERROR_ALREADY_OPEN when open or when the mode is 0.
    virtual void Open(int32_t mode);
    virtual void Close();
    virtual int32_t GetMode();
    virtual bool AtEnd();
    virtual int32_t Position(int32_t unused = 0);
    virtual int32_t Size();
    virtual void MoveTo(int32_t position);
    virtual void Truncate(int32_t size);

    virtual void Put(const void* data, int32_t length, ConvertStr descriptor = nullptr);
    // Writes the bytes up to and including the first one equal to the terminator.
    virtual void PutThru(const void* data, uint8_t terminator);
    virtual void PutCString(const char* text);
    // A length byte and that many characters.
    virtual void PutPString(const uint8_t* text);
    // The characters of a length-prefixed string, then a carriage return.
    virtual void PutStrAsLine(const uint8_t* text);
    virtual void PutChar(char value);
    virtual void PutShort(int16_t value);
    virtual void PutInt(int16_t value);
    virtual void PutLong(int32_t value);
    virtual void PutFloat(float value);
    virtual void PutDouble(double value);

    virtual void Get(void* data, int32_t length, ConvertStr descriptor = nullptr);
    // Reads up to and including the terminator, at most 512 bytes and never
    // more than the buffer's size; answers the bytes stored. Nothing to read
    // fails with VSTREAM_ERROR_READ_PAST_END.
    virtual int32_t GetThru(void* data, uint8_t terminator, int32_t size);
    // Reads at most limit bytes, stopping after the terminator; at the end of
    // the data, a read that got something has the terminator appended (and
    // counted). Answers the bytes stored.
    virtual int32_t GetThruN(void* data, uint8_t terminator, int32_t limit);
    // A zero-terminated string into a buffer of size bytes (through GetThru).
    // A string that does not fit fails with VSTREAM_ERROR_BUFFER_TOO_SMALL;
    // the buffer then holds what was read of it, terminated.
    virtual void GetCString(char* text, int32_t size);
    // A length byte and the characters, stored with the length first. A string
    // longer than the buffer (of size bytes) fails with
    // VSTREAM_ERROR_BUFFER_TOO_SMALL after it has been read.
    virtual void GetPString(uint8_t* text, int32_t size);
    // Up to 255 bytes (size - 1 at most) through a carriage return, stored
    // after a length byte that counts the carriage return. No carriage return
    // within them fails with VSTREAM_ERROR_LINE_TOO_LONG.
    virtual void GetLineAsStr(uint8_t* text, int32_t size);
    virtual char GetChar();
    virtual int16_t GetShort();
    virtual int16_t GetInt();
    virtual int32_t GetLong();
    virtual float GetFloat();
    virtual double GetDouble();

protected:
    bool fSwap = false;
    int32_t fMode = 0;
};
