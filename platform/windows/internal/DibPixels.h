// The pixels of device-independent bitmaps, for the calls that draw them
// (StretchDIBits, the metafile player). Includes Qt.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace windows {

// What a header describes; ok false for a header the DIB calls refuse.
struct DibLayout {
    bool ok = false;
    bool core = false;      // a 12-byte header
    int width = 0, height = 0;  // height > 0
    bool topDown = false;
    int bitCount = 0;
    int colours = 0;        // colour table entries
    size_t headerBytes = 0; // header and colour table
    size_t stride = 0;      // bytes per row
    size_t imageBytes = 0;  // stride x height
};

// The layout of the header at info; available, when not SIZE_MAX, is how many
// bytes of header and colour table there are to read.
DibLayout dibLayout(const void* info, size_t available = SIZE_MAX);
// The DIB as an RGB32 image, rows top-down; a null image on failure.
QImage dibImage(const void* info, const DibLayout& layout, const uint8_t* bits);

}  // namespace windows
