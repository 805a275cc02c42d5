/*
 * Gives the document's record arrays their shared ways of walking, marking, reading and writing
 * records. Reading puts each record into a free slot and notes its stored index against that slot;
 * once the records are in, FixAllReadIndexes lets them turn stored references into live ones
 * through GetReadIndex. Writing goes in order: PreFlightAllSlots clears old read/write marks,
 * PrepareAllIOIndexes numbers the chosen records without gaps, and WriteFrom stores copies bearing
 * those numbers. Where record layout matters, the versions here do nothing or fail, so an array
 * that is read or written must override them.
 */
#include "document/OmbrelArray.h"

#include <cstring>

#include "document/MarkPlanes.h"
#include "document/ReadingIndexInfo.h"
#include "document/RecordErrors.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"
#include "framework/Stream.h"
#include "shell/StatusBox.h"

void OmbrelArray::Free() {
    // FreeData may need the records, so it runs before VArray::Free.
    if (ownsData) FreeData();
    ForgetObject(&readIndexInfo);
    VArray::Free();
}

void* OmbrelArray::GetItemPtr(int16_t index) {
    void* record = VArray::GetItemPtr(index);
    // Each fetch stamps the slot number into the record, so any other value put in its own index
    // lasts only until the next GetItemPtr.
    if (record) SetItemIndex(record, index);
    return record;
}

int16_t OmbrelArray::FindFreeSlot() {
    int16_t found = -1;
    // When no slot below the hint can be free the array's own search, which
    // starts above the slots known to be in use, finds the same slot.
    if (freeHint > fLowBound && freeHint < fHighBound && FirstPossiblyFree() < freeHint) {
        // The low bound is raised for the length of one search, so that slots before the hint are
        // passed over. With bounds from 1 and a hint of 40, the search begins at 40. The bound is
        // put back on failure as well as on success, since every other method relies on it.
        int16_t low = fLowBound;
        fLowBound = freeHint;
        ProtectAndPass([&] { found = VArray::FindFreeSlot(); }, [&] { fLowBound = low; });
        fLowBound = low;
    }
    // Reached with nothing found when the shortcut did not apply or everything from the hint
    // upward was in use; this search covers the whole array.
    if (found < 0) found = VArray::FindFreeSlot();
    freeHint = found;
    return found;
}

void OmbrelArray::FreeData() {}

bool OmbrelArray::ForEachSlotIf(VArrayTestProc proc, intptr_t data) {
    return ForEachElementIf(proc, data);
}

void OmbrelArray::ForEachSlot(VArrayProc proc, intptr_t data) { ForEachElement(proc, data); }

void OmbrelArray::ForEachSlotReversed(VArrayProc proc, intptr_t data) {
    ForEachElementReversed(proc, data);
}

namespace {
// Carries several values through the single data argument of a walk. It lives on the caller's
// stack, so it is valid only while that walk runs.
struct MarkedWalk {
    OmbrelArray* array;
    VArrayProc proc;
    uint16_t planes;
    intptr_t data;
};

void VisitIfMarked(void* record, intptr_t context) {
    auto* walk = reinterpret_cast<MarkedWalk*>(context);
    if (walk->array->IsItemMarked(record, walk->planes)) walk->proc(record, walk->data);
}

void MarkOne(void* record, intptr_t context) {
    auto* walk = reinterpret_cast<MarkedWalk*>(context);
    walk->array->MarkItem(record, walk->planes);
}

void UnmarkOne(void* record, intptr_t context) {
    auto* walk = reinterpret_cast<MarkedWalk*>(context);
    walk->array->UnmarkItem(record, walk->planes);
}
}  // namespace

void OmbrelArray::ForEachMarkedSlot(VArrayProc proc, uint16_t planes, intptr_t data) {
    MarkedWalk walk{this, proc, planes, data};
    ForEachSlot(VisitIfMarked, reinterpret_cast<intptr_t>(&walk));
}

void OmbrelArray::ForEachMarkedSlotReversed(VArrayProc proc, uint16_t planes, intptr_t data) {
    MarkedWalk walk{this, proc, planes, data};
    ForEachSlotReversed(VisitIfMarked, reinterpret_cast<intptr_t>(&walk));
}

// The proc stays null because MarkOne calls the array's MarkItem and never looks at it.
void OmbrelArray::MarkAll(uint16_t planes) {
    MarkedWalk walk{this, nullptr, planes, 0};
    ForEachSlot(MarkOne, reinterpret_cast<intptr_t>(&walk));
}

void OmbrelArray::UnmarkAll(uint16_t planes) {
    MarkedWalk walk{this, nullptr, planes, 0};
    ForEachSlot(UnmarkOne, reinterpret_cast<intptr_t>(&walk));
}

// An array without marks ignores marking and reports every record as marked. ForEachMarkedSlot
// then visits all that ForEachSlot does, and in ShouldWriteItem an include plane admits every
// record in use while an exclude plane bars it.
void OmbrelArray::MarkItem(void*, uint16_t) {}
void OmbrelArray::UnmarkItem(void*, uint16_t) {}
bool OmbrelArray::IsItemMarked(void*, uint16_t) { return true; }

// Read/write marks have no harmless default: the reader and writer use them to tell which records
// they have handled, so an array lacking them fails at the first use.
void OmbrelArray::rwMarkItem(void*, uint16_t) { Failure(RW_Error_MarkFlagError, 0); }
void OmbrelArray::rwUnmarkItem(void*, uint16_t) { Failure(RW_Error_MarkFlagError, 0); }
bool OmbrelArray::rwIsItemMarked(void*, uint16_t) { Failure(RW_Error_MarkFlagError, 0); }

int16_t OmbrelArray::GetItemIndex(void*) { return 0; }
bool OmbrelArray::SetItemIndex(void*, int16_t) { return false; }

int16_t OmbrelArray::GetIOIndex(int16_t, int16_t) { Failure(RW_Error_MarkFlagError, 0); }
void OmbrelArray::SetIOIndex(int16_t, int16_t) { Failure(RW_Error_MarkFlagError, 0); }

bool OmbrelArray::ValidateIndex(int32_t index) {
    return GetLowBound() <= index && index <= GetHighBound();
}

namespace {
struct IOIndexSearch {
    OmbrelArray* array;
    int16_t ioIndex;
};

// Goes from the record to its own index and from there to its input/output index, so the record's
// own index must be right.
bool FindIOIndexTestFunc(void* record, intptr_t context) {
    auto* search = reinterpret_cast<IOIndexSearch*>(context);
    return search->array->GetIOIndex(search->array->GetItemIndex(record), 0) == search->ioIndex;
}
}  // namespace

// A linear search. Not found is the low bound less 1, which is also the number PrepareIOIndex
// gives to records left out, so that value is no use as a search key.
int16_t OmbrelArray::FindIOIndex(int16_t ioIndex) {
    IOIndexSearch search{this, ioIndex};
    int16_t found = ForEachTil(FindIOIndexTestFunc, reinterpret_cast<intptr_t>(&search));
    return found >= 0 ? found : static_cast<int16_t>(GetLowBound() - 1);
}

// ---- Reading ----

bool OmbrelArray::ReadFrom(tyReadingStruct* reading, int32_t count) {
    // The lock state is saved first because both locks are dropped while the array may grow;
    // success and failure alike put it back.
    uint32_t saved = GetLockState();
    if (Size() > 0 && ShouldDeleteAllItems(reading)) DeleteAllItems();
    UnlockItems();
    PhysUnlockItems();
    bool read = true;
    Protect(
        [&] {
            // Each step reports trouble by returning false, which is turned into a failure here so
            // that the later steps are skipped and the handler runs.
            if (!PrepareToRead(reading)) Failure(RW_Error_PrepRead, 0);
            if (!ReadItems(reading, count)) Failure(RW_Error_ReadItems, 0);
            if (!FinishRead(reading)) Failure(RW_Error_FinishRead, 0);
            SetLockState(saved);
        },
        [&](TryHandler&) {
            reading->PushError(RW_Func_TDReadFrom, gLastError);
            SetLockState(saved);
            // Unless the array asks to be emptied, records placed before the failure stay in it,
            // still carrying their read marks.
            if (ShouldDeleteAllItems(reading)) DeleteAllItems();
            read = false;
        });
    return read;
}

bool OmbrelArray::PrepareToRead(tyReadingStruct*) {
    // Drops the hint left by earlier insertions, so the first search of a read is not steered by
    // it.
    freeHint = 0;
    return true;
}

bool OmbrelArray::ReadItems(tyReadingStruct* reading, int32_t count) {
    bool read = true;
    // The slot taken for the record being read until it is placed.
    int16_t pending = -1;
    Protect(
        [&] {
            // The count comes from the file.
            if (count < 0) Failure(RW_Error_BadItemCound, 0);
            // Room for them all at once, not a few slots per record: an
            // array that cannot have it grows as far as it can as it goes.
            if (count > 0) PreflightSlots(static_cast<int16_t>(count < kMaxItems ? count : kMaxItems));
            int16_t low = GetLowBound();
            for (int32_t k = 0; k < count; ++k) {
                IncrementStatusItemCount(1);
                // The room is there: the storage stays where it is.
                int16_t index = InsertItemInPlace();
                if (index < low || index >= GetHighBound()) Failure(RW_Error_BadIndex, 0);
                // Set only after the range test, so the handler never tries to give back a slot
                // that was not obtained.
                pending = index;
                void* record = GetItemPtr(index);
                if (!record) Failure(RW_Error_MemLock, 0);
                // The hook may return another place to read into, so the steps below use its
                // result.
                record = PrepareToReadItem(index, record, reading);
                if (!record) Failure(RW_Error_Last, 0);
                if (!Read1Item(index, record, reading)) Failure(RW_Error_Read1Item, 0);
                // The slot is in use whatever the record's free byte said.
                SetItemInUse(record, true);
                // The writer stores records consecutively from the low bound,
                // so a record's place in the stream is its stored index.
                SetItemIndex(record, static_cast<int16_t>(low + k));
                if (!FinishReadItem(index, record, reading)) Failure(RW_Error_PrepRead1Item, 0);
                pending = -1;
            }
        },
        [&](TryHandler& h) {
            reading->PushError(RW_Func_TDReadItems, gLastError);
            // A record that failed before it was placed carries no read mark,
            // so nothing after would find it: its slot is given back here.
            if (IsSlotInUse(pending) && !rwIsItemMarked(GetItemPtr(pending), kRWRead))
                DeleteItem(pending);
            read = false;
            // The failure ends here as a false result; ReadFrom raises its own and adds a second
            // entry to the error list.
            h.propagate = false;
        });
    return read;
}

bool OmbrelArray::ReadImage(tyReadingStruct* reading, void* at, int32_t size, const uint8_t* descriptor,
                            int16_t step) {
    bool read = true;
    // Just size bytes are filled: a size of 12 covers a vertex record's file image and leaves the
    // memory-only fields after it alone. The descriptor gives the byte order as code and count
    // pairs.
    Protect([&] { reading->stream->Get(at, size, descriptor); },
            [&](TryHandler& h) {
                reading->PushError(step, gLastError);
                read = false;
                h.propagate = false;
            });
    return read;
}

bool OmbrelArray::WriteImage(tyWritingStruct* writing, const void* at, int32_t size, const uint8_t* descriptor,
                             int16_t step) {
    bool written = true;
    Protect(
        [&] {
            if (!at) Failure(RW_Error_NoReadIndexInfo, 0);
            writing->stream->Put(at, size, descriptor);
        },
        [&](TryHandler& h) {
            writing->PushError(step, gLastError);
            written = false;
            h.propagate = false;
        });
    return written;
}

bool OmbrelArray::IsSlotInUse(int32_t index) {
    // IsSlot is asked first, so an index such as -1 is never fetched and the narrowing cast sees
    // only real slots.
    return IsSlot(index) && IsItemInUse(GetItemPtr(static_cast<int16_t>(index)));
}

void* OmbrelArray::PrepareToReadItem(int16_t, void* record, tyReadingStruct*) {
    if (!record) Failure(RW_Error_NoReadIndexInfo, 0);
    return record;
}

bool OmbrelArray::Read1Item(int16_t, void*, tyReadingStruct*) { Failure(RW_Error_MarkFlagError, 0); }

bool OmbrelArray::FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) {
    bool finished = true;
    Protect(
        [&] {
            // The stored index must be taken before SetItemIndex replaces it with the slot. The
            // read mark is set last: if an earlier step fails, ReadItems sees a record without it
            // and frees the slot.
            int16_t oldIndex = GetItemIndex(record);
            if (!LinkAndSave(oldIndex, newIndex, reading)) Failure(RW_Error_SuperClassCalled, 0);
            SetIOIndex(newIndex, oldIndex);
            SetItemIndex(record, newIndex);
            // Bits left in the slot or brought in by the record must not count, so all planes are
            // cleared before the read's own are set.
            UnmarkItem(record, 0xFFFF);
            rwUnmarkItem(record, 0xFFFF);
            MarkItem(record, static_cast<uint16_t>(reading->markPlane));
            rwMarkItem(record, kRWRead);
        },
        [&](TryHandler& h) {
            finished = false;
            h.propagate = false;
        });
    return finished;
}

bool OmbrelArray::FinishRead(tyReadingStruct*) { return true; }

bool OmbrelArray::LinkAndSave(int16_t oldIndex, int16_t newIndex, tyReadingStruct*) {
    // The table is made when the first record is placed, and is stored in the field only once set
    // up, so a failure leaves no half-built table behind.
    if (!readIndexInfo) {
        auto* info = new ReadingIndexInfo;
        ProtectAndPass([&] { info->IReadIndexArray(GetLowBound()); }, [&] { info->Free(); });
        readIndexInfo = info;
    }
    readIndexInfo->MapIndexes(oldIndex, newIndex);
    return true;
}

int16_t OmbrelArray::GetReadIndex(int16_t oldIndex) {
    // Zero means no reference and stays zero. Any other index without an entry is a failure, not a
    // zero: with a low bound of 1 and five entries, 1 to 5 are accepted and 6 fails.
    if (oldIndex == 0) return 0;
    if (!readIndexInfo) Failure(RW_Error_FinishRead1Item, 0);
    // The entries run consecutively from the table's low bound.
    int16_t low = readIndexInfo->GetLowBound();
    if (oldIndex < low || oldIndex - low >= readIndexInfo->Size()) Failure(RW_Error_LinkAndSave, 0);
    int16_t newIndex = readIndexInfo->GetNewIndex(oldIndex);
    if (!ValidateIndex(newIndex)) Failure(RW_Error_LinkAndSave, 0);
    return newIndex;
}

namespace {
bool Fix1ReadIndex(void* record, intptr_t data) {
    auto* context = reinterpret_cast<OmbrelFixContext*>(data);
    // Records that were in the array before the read already hold live indexes; translating those
    // would point them at the wrong records.
    if (!context->array->rwIsItemMarked(record, kRWRead)) return true;
    context->result = context->array->FixReadIndex(record, context);
    return context->result;
}
}  // namespace

// Must run after the read, since a record may refer to one stored later, and before
// FreeReadingInfo, since GetReadIndex fails without the table. With no records read the result is
// true.
bool OmbrelArray::FixAllReadIndexes(tyReadingStruct* reading) {
    OmbrelFixContext context{true, reading, this};
    ForEachSlotIf(Fix1ReadIndex, reinterpret_cast<intptr_t>(&context));
    return context.result;
}

bool OmbrelArray::FixReadIndex(void*, OmbrelFixContext*) { return true; }

void OmbrelArray::FreeReadingInfo() {
    reserved = 0;
    // The table has to go before another read, or LinkAndSave would add the new stored indexes to
    // the old ones.
    ForgetObject(&readIndexInfo);
}

// By default a read adds to what the array already holds.
bool OmbrelArray::ShouldDeleteAllItems(tyReadingStruct*) { return false; }

// ---- Writing ----

bool OmbrelArray::WriteFrom(tyWritingStruct* writing, int32_t count) {
    // The count passed in should be the one PrepareAllIOIndexes returned, as WriteItems goes on
    // until it has written that many.
    uint32_t saved = GetLockState();
    bool written = true;
    Protect(
        [&] {
            if (!writing->stream) Failure(RW_Error_InvaldStream, 0);
            if (!PrepareToWrite(writing)) Failure(RW_Error_PrepWrite, 0);
            if (!WriteItems(writing, count)) Failure(RW_Error_WriteItems, 0);
            if (!FinishWrite(writing)) Failure(RW_Error_FinishWrite, 0);
            SetLockState(saved);
        },
        [&](TryHandler&) {
            writing->PushError(RW_Func_TDWriteFrom, gLastError);
            SetLockState(saved);
            written = false;
        });
    return written;
}

bool OmbrelArray::PrepareToWrite(tyWritingStruct*) { return true; }

bool OmbrelArray::WriteItems(tyWritingStruct* writing, int32_t count) {
    bool written = true;
    Protect(
        [&] {
            int32_t done = 0;
            // Only written records count toward the total. With a count of 3 and slot 2 left out,
            // slots 1, 3 and 4 are written and slot 5 is never looked at. Running out of slots
            // first is a failure.
            for (int32_t slot = GetLowBound(); done < count; ++slot) {
                if (slot >= GetHighBound()) Failure(RW_Error_BadIndex, 0);
                auto index = static_cast<int16_t>(slot);
                void* record = GetItemPtr(index);
                if (!record) Failure(RW_Error_MemLock, 0);
                if (!ShouldWriteItem(record, writing)) continue;
                IncrementStatusItemCount(1);
                void* copy = PrepareToWriteItem(index, record, writing);
                if (!copy) Failure(0, 0);
                if (!Write1Item(index, copy, writing)) Failure(RW_Error_Write1Item, 0);
                // The live record is fetched again here, so that the written mark lands in the
                // array and not in the copy.
                if (!FinishWriteItem(index, GetItemPtr(index), writing)) Failure(0, 0);
                ++done;
            }
        },
        [&](TryHandler& h) {
            writing->PushError(RW_Func_TDWriteItems, gLastError);
            written = false;
            h.propagate = false;
        });
    return written;
}

bool OmbrelArray::FinishWrite(tyWritingStruct*) { return true; }

void* OmbrelArray::PrepareToWriteItem(int16_t, void* record, tyWritingStruct*) {
    // One buffer serves every array, so a copy is good only until the next record is prepared.
    // Working on a copy lets the live record keep its slot number.
    alignas(8) static unsigned char buffer[kWriteBufferSize];
    if (!record || fItemSize > sizeof buffer) Failure(RW_Error_WriteCopyFailed, 0);
    std::memcpy(buffer, record, fItemSize);
    // The slot number in the copy is needed to look up the output number, so it is replaced only
    // afterwards. The third record written, from slot 7 of an array starting at 1, goes out as 3;
    // a record numbered low bound less 1 is refused.
    int16_t ioIndex = GetIOIndex(GetItemIndex(buffer), 0);
    if (!ValidateIndex(ioIndex)) Failure(RW_Error_IOIndexInvalid, 0);
    SetItemIndex(buffer, ioIndex);
    return buffer;
}

bool OmbrelArray::Write1Item(int16_t, void*, tyWritingStruct*) { Failure(RW_Error_MarkFlagError, 0); }

bool OmbrelArray::FinishWriteItem(int16_t, void* record, tyWritingStruct*) {
    rwMarkItem(record, kRWWritten);
    return true;
}

bool OmbrelArray::ShouldWriteItem(void* record, tyWritingStruct* writing) {
    if (!IsItemInUse(record)) return false;
    // A record already chosen by PrepareIOIndex stays chosen, whatever its mark planes say by the
    // time it is written.
    if (rwIsItemMarked(record, kRWToWrite)) return true;
    // A plane of 0 switches its test off. With both planes set, a record must carry the include
    // plane and lack the exclude plane.
    if (writing->includePlane != 0 && !IsItemMarked(record, static_cast<uint16_t>(writing->includePlane)))
        return false;
    if (writing->excludePlane != 0 && IsItemMarked(record, static_cast<uint16_t>(writing->excludePlane)))
        return false;
    return true;
}

namespace {
void Prepare1IOIndex(void* record, intptr_t data) {
    auto* context = reinterpret_cast<OmbrelPassContext*>(data);
    context->array->PrepareIOIndex(record, context);
}

void PreFlightSlots(void* record, intptr_t data) {
    auto* context = reinterpret_cast<OmbrelPassContext*>(data);
    context->array->PreFlightSlot(record, context);
}
}  // namespace

int32_t OmbrelArray::PrepareAllIOIndexes(tyWritingStruct* writing) {
    OmbrelPassContext context{0, writing, this};
    ForEachSlot(Prepare1IOIndex, reinterpret_cast<intptr_t>(&context));
    return context.counter;
}

void OmbrelArray::PrepareIOIndex(void* record, OmbrelPassContext* context) {
    int16_t index = GetItemIndex(record);
    if (ShouldWriteItem(record, static_cast<tyWritingStruct*>(context->io))) {
        // The counter runs over chosen records only: with a low bound of 1, records in slots 1, 4
        // and 6 become 1, 2 and 3. ReadItems depends on this, because it takes a record's place in
        // the stream as its stored index.
        SetIOIndex(index, static_cast<int16_t>(GetLowBound() + context->counter));
        rwMarkItem(record, kRWToWrite);
        ++context->counter;
    } else {
        SetIOIndex(index, static_cast<int16_t>(GetLowBound() - 1));
    }
}

bool OmbrelArray::PreFlightAllSlots(tyIOStruct* io) {
    FreeReadingInfo();
    OmbrelPassContext context{0, io, this};
    // Passes repeat until one leaves the counter at zero, so an override can count a change that
    // may affect records already visited. It must stop counting at some point or the loop never
    // ends; the version here never counts, giving a single pass.
    do {
        context.counter = 0;
        ForEachSlot(PreFlightSlots, reinterpret_cast<intptr_t>(&context));
    } while (context.counter != 0);
    return true;
}

// A mark left from an earlier write would make ShouldWriteItem accept the record without testing
// its planes.
void OmbrelArray::PreFlightSlot(void* record, OmbrelPassContext*) { rwUnmarkItem(record, 0xFFFF); }
