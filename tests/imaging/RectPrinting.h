// Rectangles compared and shown in the imaging tests' messages.
#pragma once

#include <ostream>

#include "imaging/Geometry.h"

inline bool operator==(const QDRect& a, const QDRect& b) { return imgEqualRect(a, b); }

inline std::ostream& operator<<(std::ostream& os, const QDRect& r) {
    return os << "(l " << r.left << ", t " << r.top << ", r " << r.right << ", b " << r.bottom << ")";
}
