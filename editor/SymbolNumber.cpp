#include "editor/SymbolNumber.h"

#include <algorithm>

#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "text/VarText.h"

namespace {

bool Numberable(const OMObjectRec* o) {
    return o && o->visible && o->shape != kShapePaletteLine && ShapeCanBeNumbered(o->shape) && o->text;
}

// The long scanner's reading of a decimal number.
int32_t ScanLong(const uint8_t* p, int32_t length) {
    int32_t i = 0;
    while (i < length && (p[i] == ' ' || p[i] == '\t')) ++i;
    bool negative = false;
    if (i < length && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    uint32_t value = 0;
    for (; i < length && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(p[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace

int16_t GetTheSymbolNumber(const OMObjectRec* object) {
    if (!Numberable(object)) return 0;
    int32_t value = 0;
    Protect(
        [&] {
            VVarText text(object->text);
            int32_t length = 0;
            const uint8_t* block = text.GetSymbolNumber(&length);
            if (!block || length < 1) return;
            const int32_t count = std::min<int32_t>({block[0], length - 1, 255});
            value = ScanLong(block + 1, count);
        },
        [&](TryHandler& h) {
            value = 0;
            h.propagate = false;
        });
    return static_cast<int16_t>(value);
}

bool SetTheSymbolNumber(OMObjectRec* object, int16_t number) {
    if (!Numberable(object)) return false;
    bool done = false;
    Protect(
        [&] {
            VVarText text(object->text);
            done = text.SetSymbolNumber(static_cast<int32_t>(number)) != 0;
        },
        [&](TryHandler& h) {
            done = false;
            h.propagate = false;
        });
    if (done) object->dataSize = VMemGetHandleSize(object->text);
    return done;
}
