// The defaults record as the document writer puts it, for the tests of the
// font information's write until the writer's own is linked in: a weak
// definition, so that the writer's TDocRoot::WriteDefaults takes its place
// as soon as it exists. Delete this file once it does.

#include <cstring>

#include "document/DocumentFormat.h"
#include "document/OMDefaultRec.h"
#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"
#include "framework/Stream.h"

__attribute__((weak)) bool TDocRoot::WriteDefaults(tyWritingStruct* writing) {
    bool written = true;
    bool locked = false;
    Protect(
        [&] {
            OMDefaultRec* d = LockDefaults();
            if (!d) Failure(RW_Error_MemLock, 0);
            locked = true;
            VStream* stream = writing->stream;
            if (defaultsPosition == 0) {
                std::memset(d->fontTableTag, 0, 4);
                d->fontTableOffset = d->fontTableLength = 0;
                std::memset(d->windowsBlockMark, 0, 2);
                d->windowsBlockOffset = d->windowsBlockUsed = 0;
                defaultsPosition = stream->Position();
            } else if (stream->Position() != defaultsPosition) {
                Failure(RW_Error_BadFilePosition, 0);
            }
            // The palette selection goes out as a list: a zero, the chosen
            // colours, zeros, the count last.
            uint8_t flags[10];
            std::memcpy(flags, d->paletteSelection, 10);
            uint8_t list[10] = {};
            int count = 0;
            for (int i = 0; i < docformat::kPaletteColours; ++i)
                if (flags[i]) list[1 + count++] = static_cast<uint8_t>(i + 1);
            list[9] = static_cast<uint8_t>(count);
            std::memcpy(d->paletteSelection, list, 10);
            stream->Put(d, docformat::kDefaultsSize, kOMDefaultRecConvertStr);
            std::memcpy(d->paletteSelection, flags, 10);
            UnlockDefaults();
            locked = false;
            if (stream->Position() != defaultsPosition + docformat::kDefaultsSize)
                Failure(RW_Error_BadFilePosition, 0);
        },
        [&](TryHandler& h) {
            if (locked) UnlockDefaults();
            written = false;
            h.propagate = false;
        });
    return written;
}
