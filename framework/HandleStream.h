// A stream on a growable toolkit memory block, in memory byte order (it never
// swaps). It holds at most 32,000 bytes and grows by its growth increment.
// The block stays when the stream closes; KillStream frees it, so an owner
// that keeps the block takes it with GetHandle and calls SetHandle(0) first.
#pragma once

#include <cstdint>

#include "framework/Stream.h"

class VHandleStream : public VStream {
public:
    static constexpr int32_t kMaxSize = 32000;
    static constexpr int32_t kDefaultGrowth = 4000;

    void InitStream(bool swap) override;  // the swap flag stays clear
    void KillStream() override;
    // Allocates a block of the growth increment when the stream has none.
    void Open(int32_t mode) override;
    void Close() override;
    bool AtEnd() override;
    int32_t Position(int32_t unused = 0) override;
    // Positions are not checked here; a read or write outside the block is
    // refused when it happens.
    void MoveTo(int32_t position) override;
    // Only in write mode; grows the block as needed.
    void Put(const void* data, int32_t length, ConvertStr descriptor = nullptr) override;
    void PutThru(const void* data, uint8_t terminator) override;
    // Only in read mode, and only bytes within the data.
    void Get(void* data, int32_t length, ConvertStr descriptor = nullptr) override;
    int32_t GetThru(void* data, uint8_t terminator, int32_t size) override;
    int32_t GetThruN(void* data, uint8_t terminator, int32_t limit) override;

    virtual void InitHandleStream(int32_t growth);
    // Opens on an existing block (a null one means Open): the block's whole
    // size is the data. A mode of 0 leaves the mode as it is.
    virtual void OpenOld(int32_t mode, UId handle);
    virtual UId GetHandle();
    virtual void SetHandle(UId handle);
    virtual void GrowHandle(int32_t size);
    virtual void AllocHandle(int32_t size);
    virtual void FreeHandle();
    virtual void ResizeHandle(int32_t size);
    virtual int32_t GetSize();

private:
    int32_t fGrowth = 0;
    UId fHandle = 0;
    uint8_t* fAddress = nullptr;  // set while locked
    int32_t fAllocated = 0;
    int32_t fDataEnd = 0;
    int32_t fPosition = 0;
};
