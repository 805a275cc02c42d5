/*
 * Reuses a drawing's page index while the raw slot bytes of its three record arrays match the
 * saved copies, and rebuilds it otherwise. Current runs Same over objects, ends and connections;
 * on a mismatch it calls Build, then Take over the same three. Same and Take both walk through
 * EachSegment, so bytes are compared in the order they were appended, and each array needs the
 * same toggle offset in both calls.
 */
#include "editor/ChartDrawingIndex.h"

#include <cstddef>
#include <algorithm>
#include <cstring>

#include "document/OMDwgRec.h"
#include "document/OMShortRec.h"
#include "document/OmbrelArray.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/Failure.h"

namespace {

// Walks the array's slots a segment at a time: visit(first slot, its bytes,
// slot count, bytes from one slot to the next). The records are reached as
// the array's own item lookup reaches them, without stamping them.
template <class Visit>
bool EachSegment(OmbrelArray* array, Visit&& visit) {
    const int32_t low = array->GetLowBound(), high = array->GetHighBound();
    if (high <= low) return true;
    const int32_t perSeg = array->fSlotsPerSeg;
    if (perSeg <= 0) return false;
    // Slots are spaced at the item size rounded up to a multiple of 8, so a 42-byte item takes 48
    // bytes.
    const int32_t stride = static_cast<int32_t>((array->fItemSize + 7u) & ~7u);
    for (int32_t first = low; first < high;) {
        // The high bound is exclusive and the first segment may start part-way: with low 1, high
        // 120 and 50 slots per segment, the visits cover 1 to 49, 50 to 99 and 100 to 119.
        const int32_t segEnd = std::min<int32_t>(high, (first / perSeg + 1) * perSeg);
        auto* base = static_cast<const uint8_t*>(array->VArray::GetItemPtr(static_cast<int16_t>(first)));
        if (!base) return false;
        if (!visit(first, base, segEnd - first, stride)) return false;
        first = segEnd;
    }
    return true;
}

}  // namespace

bool ChartDrawingIndex::Take(OmbrelArray* array, int32_t toggleOffset, Copy& out) {
    out = Copy{};
    if (!array) return true;
    out.array = array;
    out.low = array->GetLowBound();
    out.high = array->GetHighBound();
    out.stride = static_cast<int32_t>((array->fItemSize + 7u) & ~7u);
    out.head = array->head;
    out.tail = array->tail;
    return EachSegment(array, [&](int32_t, const uint8_t* bytes, int32_t slots, int32_t stride) {
        const size_t at = out.bytes.size();
        out.bytes.insert(out.bytes.end(), bytes, bytes + static_cast<size_t>(slots) * stride);
        if (toggleOffset >= 0)
            for (int32_t s = 0; s < slots; ++s) out.bytes[at + static_cast<size_t>(s) * stride + toggleOffset] = 0;
        return true;
    });
}

bool ChartDrawingIndex::Same(OmbrelArray* array, int32_t toggleOffset, const Copy& copy) {
    if (array != copy.array) return false;
    if (!array) return true;
    // Head and tail are kept in the array object, outside the slots, so comparing bytes alone
    // would miss a change to them.
    if (array->GetLowBound() != copy.low || array->GetHighBound() != copy.high || array->head != copy.head ||
        array->tail != copy.tail || static_cast<int32_t>((array->fItemSize + 7u) & ~7u) != copy.stride)
        return false;
    size_t at = 0;
    return EachSegment(array, [&](int32_t, const uint8_t* bytes, int32_t slots, int32_t stride) {
        const size_t n = static_cast<size_t>(slots) * stride;
        if (at + n > copy.bytes.size()) return false;
        const uint8_t* kept = copy.bytes.data() + at;
        at += n;
        if (toggleOffset < 0) return std::memcmp(bytes, kept, n) == 0;
        for (int32_t s = 0; s < slots; ++s) {
            const size_t r = static_cast<size_t>(s) * stride;
            const size_t t = static_cast<size_t>(toggleOffset);
            // Compares the bytes on either side of the toggle: with stride 48 and the toggle at
            // 10, bytes 0 to 9, then the 37 from 11 to 47.
            if (std::memcmp(bytes + r, kept + r, t) != 0 ||
                std::memcmp(bytes + r + t + 1, kept + r + t + 1, static_cast<size_t>(stride) - t - 1) != 0)
                return false;
        }
        return true;
    });
}

DrawingPageIndex* ChartDrawingIndex::Current(TDocRoot* root, int16_t drawing) {
    OMDwgRec* dwg = root ? root->GetDwgPtr(drawing) : nullptr;
    if (!dwg) return nullptr;
    constexpr int32_t kToggle = static_cast<int32_t>(offsetof(OMShortRec, drawToggle));
    bool same = false;
    Protect(
        [&] {
            same = fTaken && fRoot == root && fDrawing == drawing && Same(dwg->objects, -1, fObjects) &&
                   Same(dwg->ends, kToggle, fEnds) && Same(dwg->connections, -1, fConnections);
        },
        [&](TryHandler& h) {
            // A failure while comparing counts as a difference, so the index is made again.
            h.propagate = false;
            same = false;
        });
    // A failed indexing is remembered too: unchanged bytes return null without another Build.
    if (same) return fIndexed ? &fIndex : nullptr;

    // Cleared before Build, so that a failure leaving it cannot pair the old copies with a partly
    // made index.
    fTaken = fIndexed = false;
    ++fBuilds;
    fIndexed = fIndex.Build(root, drawing);
    // The copies are taken after the build, which walks the records as a
    // pass does; a failure leaves nothing taken, and the next repaint tries
    // again.
    Protect(
        [&] {
            fTaken = Take(dwg->objects, -1, fObjects) && Take(dwg->ends, kToggle, fEnds) &&
                     Take(dwg->connections, -1, fConnections);
        },
        [&](TryHandler& h) {
            h.propagate = false;
            fTaken = false;
        });
    fRoot = root;
    fDrawing = drawing;
    // Depends on Build alone: if copying failed, the new index still serves this call.
    return fIndexed ? &fIndex : nullptr;
}
