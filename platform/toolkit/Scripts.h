// Scripts: grafs that record what is drawn on them as a Windows metafile, so
// that a drawing can travel as a metafile (the clipboard, metafile envelopes
// in documents) and play back elsewhere.
//
// The recording holds the frame's window origin and extent, then what was
// drawn as records of its own: shapes, lines and text with their pens,
// brushes, fonts and clips, regions as rectangles, copied pixels as
// device-independent bitmaps. It plays back the same pixels at the frame's
// size and scales as vectors with the rectangle it is played into.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"
#include "platform/windows/Windows.h"

// What a script is on the Windows side: mapping 8 (anisotropic), its extents
// in 0.01 mm and the metafile.
struct UScriptNative {
    int32_t mapMode;
    int32_t xExt, yExt;
    HMETAFILE hmf;
};

// A recording graf over the frame: logical units are the frame's
// coordinates, 96 to the inch. 0 with 8196 for an empty or oversized frame.
UId UGRAFOPENSCRIPT(Client& c, const URect* frame, int32_t reserved);
// Ends the recording: the script (metafile and frame), owned by the caller
// (UGRAFRELEASE). The graf is closed.
UId UGRAFCLOSESCRIPT(Client& c, UId graf);
// The Windows side of a script; the same record each time, valid until the
// script is released. Taking the metafile's bits (GetMetaFileBits) leaves
// the script without a metafile.
UScriptNative* UGRAFGETNATIVESCRIPT(Client& c, UId script);
