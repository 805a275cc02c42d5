// One object of a drawing: a symbol, caption text, palette line, custom
// polygon, off-page connector or picture. The record begins with its file
// image, 70 bytes and a 4-byte supplement whose layout depends on the shape;
// the fields after it exist only in memory. As in the drawing record, the
// pointer fields live after the image and their 32-bit places in the image
// are written as zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/QDTypes.h"

class OMNotecardWindow;
struct VMemDesc;

#pragma pack(push, 2)
struct OMObjectRec {
    // ---- file image ----
    QDRect bounds;           // for a palette line its two points grown by its thickness
    int16_t index;           // own index
    uint8_t shape;           // shape number
    // Symbols: 1 transparent (the number is drawn without a box), other
    // values white. Pictures: the kind of picture data.
    uint8_t textBackground;
    uint8_t free;            // 0 in use, 1 freed
    uint8_t selected;
    uint8_t visible;         // 1 shown, 0 hidden
    uint8_t reserved1;
    uint8_t lineAttr;        // outline line-attribute byte
    uint8_t penPattern;
    uint32_t penColor;
    uint8_t numbered;        // 1: the symbol shows its number
    uint8_t fillPattern;
    uint32_t fillColor;
    uint32_t textColor;
    QDRect noteRect;         // the notecard window's rectangle; empty: no notecard
    int16_t noteScrollV, noteScrollH;  // scroll origin of the notecard's text
    uint32_t noteWindowPlace;
    uint32_t dataSize;       // byte length of the text or picture block
    int16_t firstEnd, lastEnd;  // this symbol's list of connection ends
    int16_t lowerLevel;      // drawing below this symbol; 0 none
    int16_t drawing;         // drawing that holds the object
    int16_t prev, next;      // z-order neighbours toward the head and the tail
    uint32_t textPlace;
    uint8_t reserved2[2];
    union {                  // the supplement, by shape
        struct {             // palette lines (3) and custom polygons (17)
            int16_t firstVertex;
            uint8_t arrowAtFirst;
            uint8_t arrowAtLast;
        };
        struct {             // off-page connectors (19)
            int16_t targetDrawing;
            int16_t targetObject;
        };
        uint32_t picturePlace;  // pictures (20)
        uint8_t supplement[4];  // every other shape: kept as stored
    };
    // ---- memory only ----
    int16_t ioIndex;
    uint16_t marks;          // a new object gets plane 128
    uint16_t rwMarks;
    uint8_t reserved3[8];
    VMemDesc* text;          // styled-text record; null: no text
    VMemDesc* picture;       // picture data of a picture object
    OMNotecardWindow* noteWindow;  // the open notecard window
};
#pragma pack(pop)

inline constexpr size_t kOMObjectRecBaseSize = 70;   // before the supplement
inline constexpr size_t kOMObjectRecImageSize = 74;
static_assert(offsetof(OMObjectRec, penColor) == 18);
static_assert(offsetof(OMObjectRec, noteRect) == 32);
static_assert(offsetof(OMObjectRec, dataSize) == 48);
static_assert(offsetof(OMObjectRec, prev) == 60);
static_assert(offsetof(OMObjectRec, textPlace) == 64);
static_assert(offsetof(OMObjectRec, firstVertex) == kOMObjectRecBaseSize);
static_assert(offsetof(OMObjectRec, arrowAtLast) == 73);
static_assert(offsetof(OMObjectRec, ioIndex) == kOMObjectRecImageSize);
static_assert(offsetof(OMObjectRec, text) % 8 == 0 && sizeof(OMObjectRec) % 8 == 0);

inline constexpr unsigned char kOMObjectRecConvertStr[] = {
    'd', 5, 'c', 8, 'l', 1, 'c', 2, 'l', 2, 'd', 6, 'l', 2, 'd', 6, 'l', 1, 'c', 2, 0, 0};
// The supplement's byte order by shape.
inline constexpr unsigned char kObjectLineSupplementConvertStr[] = {'d', 1, 'b', 2, 0, 0};
inline constexpr unsigned char kObjectOffPageSupplementConvertStr[] = {'d', 2, 0, 0};
inline constexpr unsigned char kObjectPictureSupplementConvertStr[] = {'l', 1, 0, 0};
inline constexpr unsigned char kObjectRawSupplementConvertStr[] = {'b', 4, 0, 0};
