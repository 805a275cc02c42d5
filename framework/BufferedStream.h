// A stream with a buffer between its puts and gets and whatever lies behind it
// (Fill and Drain move whole buffer loads). Records put with a descriptor are
// converted in the buffer, so one never straddles two loads; records got with
// one are converted in the caller's copy.
//
// A stream given no buffer size uses the program's shared buffer: one toolkit
// block made on first use (4,096 bytes, or 1,024 or 512 when memory is short)
// that no stream frees, open in one stream at a time.
#pragma once

#include <cstdint>

#include "framework/Stream.h"

// The shared buffer; released by the application when it ends.
extern UId gBufferedStreamHandle;

class VBufferedStream : public VStream {
public:
    void InitBufferedStream(bool swap);
    void KillStream() override;
    // Opening while another stream has the shared buffer open fails with
    // VSTREAM_ERROR_ALREADY_OPEN.
    void Open(int32_t mode) override;
    // Drains a stream open for writing. The stream is closed even when that
    // fails; the failure is then passed on.
    void Close() override;
    int32_t Position(int32_t unused = 0) override;
    int32_t Size() override;
    void MoveTo(int32_t position) override;
    void Truncate(int32_t size) override;
    void Put(const void* data, int32_t length, ConvertStr descriptor = nullptr) override;
    void PutThru(const void* data, uint8_t terminator) override;
    void Get(void* data, int32_t length, ConvertStr descriptor = nullptr) override;
    int32_t GetThruN(void* data, uint8_t terminator, int32_t limit) override;
    void PutShort(int16_t value) override;
    void PutLong(int32_t value) override;
    int16_t GetShort() override;
    int32_t GetLong() override;

    // 0 takes the shared buffer; any other size an own block, or, when that
    // cannot be had, keeps the buffer there is. Refused while open.
    virtual void SetBufferSize(int32_t size);
    virtual int32_t GetBufferSize();
    virtual void Fill();
    virtual void Drain();

protected:
    ~VBufferedStream() override;
    void ReleaseBuffer();  // unlocks the buffer and gives up the shared one

private:
    // What does not fit in the buffer as it stands.
    [[gnu::noinline]] void PutAcrossLoads(const void* data, int32_t length, ConvertStr descriptor);
    [[gnu::noinline]] void GetAcrossLoads(void* data, int32_t length, ConvertStr descriptor);
    template <class T> bool PutValue(T value);
    template <class T> bool GetValue(T& value);

protected:

    uint8_t* fBuffer = nullptr;  // set while open
    int32_t fBase = 0;           // stream position of the buffer's first byte
    int32_t fCursor = 0;         // the next byte's offset in the buffer
    int32_t fBufferSize = 0;
    int32_t fDataEnd = 0;        // valid bytes in the buffer
    UId fBufferBlock = 0;
    bool fDirty = false;         // bytes put since the last drain
    bool fOwnBuffer = false;
};
