// The state of one Macintosh picture while it is read and drawn: what the
// reader has taken from the picture so far, and the drawing state the
// renderer keeps for it on the toolkit graf.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"

struct VMemDesc;
class FontMapper;

// The renderer's drawing state: the toolkit records with their change marks.
struct tyPictDrawState {
    UGrafPen pen{};
    UGrafFill fill{};
    UGrafBack back{};
    UGrafText text{};
    UFontDesc font{};
    UId fontId = 0;
    bool penChanged = false, fillChanged = false, backChanged = false, textChanged = false, fontChanged = false;
    uint16_t penPattern[8]{};   // rows as 16-bit words, the byte doubled
    uint16_t fillPattern[8]{};
    int32_t verb = 0;
    // The graf's own records, given back when the picture ends.
    UGrafPen grafPen{};
    UGrafFill grafFill{};
    UGrafBack grafBack{};
    UGrafText grafText{};
    UGrafCopy grafCopy{};
    bool recordsSaved = false;
    UGrafCoords savedScale{};
    UPoint savedOrigin{};
    bool scaleSaved = false;
};

// One entry of a pixel map's colour table, in machine order.
struct tyPictColour {
    uint16_t value, red, green, blue;
};

// A bit image as the reader found it, for the renderer.
struct tyPictBits {
    bool colour = false;
    int32_t rowBytes = 0;       // as stored
    QDRect bounds{}, source{}, destination{};
    int16_t mode = 0;
    int16_t pixelSize = 1;      // colour: bits per pixel as stored (1, 2, 4, 8)
    int32_t hResolution = 0, vResolution = 0;  // 16.16
    // The unpacked rows: monochrome top-down in the 2-byte layout of
    // CreateBitmap, inverted; colour bottom-up in the stride of a DIB of the
    // bounds' width (2-bit pixels widened to 4).
    int32_t stride = 0;
    int16_t dibBitCount = 0;
};

struct tyPictParseInfo {
    int16_t version = 0;
    VMemDesc* picture = nullptr;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    bool wasLocked = false;
    uint32_t position = 0;
    QDRect frame{};
    URect destination{};
    uint16_t opcode = 0;
    uint8_t scratch[261]{};
    QDRect lastRect{};
    int16_t startAngle = 0, arcAngle = 0;
    QDPoint ovalSize{};
    QDPoint textPen{}, linePen{};
    std::vector<UPoint> polygon;
    std::vector<tyPictColour> colours;
    std::vector<uint8_t> rows;
    tyPictBits bits;
    tyPictDrawState draw;
    UId graf = 0;
    FontMapper* fontMapper = nullptr;
    // What the walk saw: opcodes handled and whether the end opcode came.
    uint32_t opcodeCount = 0;
    bool reachedEnd = false;
};
