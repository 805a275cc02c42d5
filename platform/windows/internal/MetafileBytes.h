// Metafiles as bytes, for the toolkit's scripts. Includes Qt.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

#include "platform/windows/Windows.h"

namespace windows {

// Writes the records of a metafile in order and ends it with its header.
class MetafileWriter {
public:
    void record(uint16_t function, const std::vector<uint16_t>& params);
    // A STRETCHDIB record of the whole image (24 bits) into the window
    // rectangle given.
    void stretchDib(const QImage& image, const QRect& window);
    // The size of the object table the records need (the header's count).
    void setObjectCount(uint16_t count) { objects_ = count; }
    // The finished metafile (header, records, end record).
    std::vector<uint8_t> finish();

private:
    std::vector<uint8_t> records_;
    uint32_t largest_ = 3;
    uint16_t objects_ = 0;
};

// A live metafile holding the bytes.
HMETAFILE makeMetafile(std::vector<uint8_t> bytes);
// The bytes of a live metafile, null for a stale handle.
const std::vector<uint8_t>* metafileBytes(HMETAFILE metafile);

}  // namespace windows
