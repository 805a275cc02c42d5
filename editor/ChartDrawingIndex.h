// A chart window's page index of its drawing, kept from one repaint to the
// next so that a repaint visits only the objects and lines its update area
// can show (DrawAreaByIndex), in the order and with the line toggles the full
// pass gives.
//
// The index is good for as long as what it was made from stays as it was:
// the records of the drawing's objects, line ends and connections, byte for
// byte (but for the ends' draw toggles, which every pass flips and the index
// does not keep), and the arrays themselves. Before each repaint those bytes
// are compared with the copy taken when the index was made; any difference,
// whatever edit, undo, read or paste made it, makes the index again. A
// drawing that cannot be indexed is drawn by the full pass.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/DrawingPageIndex.h"

class TDocRoot;
class OmbrelArray;

class ChartDrawingIndex {
public:
    // The index for the drawing as it stands; nullptr when it cannot be
    // indexed, and the caller draws by the full pass.
    DrawingPageIndex* Current(TDocRoot* root, int16_t drawing);
    // How many times the index was made (for the tests).
    int32_t Builds() const { return fBuilds; }

private:
    // The bytes of an array's slots, or their comparison with a copy; the
    // draw toggle at toggleOffset (when not negative) left out.
    struct Copy {
        const OmbrelArray* array = nullptr;
        int32_t low = 0, high = 0, stride = 0;
        int16_t head = 0, tail = 0;
        std::vector<uint8_t> bytes;
    };
    static bool Take(OmbrelArray* array, int32_t toggleOffset, Copy& out);
    static bool Same(OmbrelArray* array, int32_t toggleOffset, const Copy& copy);

    DrawingPageIndex fIndex;
    bool fTaken = false;      // the copies describe what the index was made from
    bool fIndexed = false;    // and it could be indexed
    const TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    Copy fObjects, fEnds, fConnections;
    int32_t fBuilds = 0;
};
