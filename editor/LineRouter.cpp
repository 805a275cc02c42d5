#include "editor/LineRouter.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/Geometry.h"

// clang-format off
const tyLineRoutingRec gLineRoutingTable[kRoutePathTypes] = {
    {0,   'C', 'C', 2, 'C', 0,  0,   0, 0,   0, 0, 0, 0, {0, 0, 0, 0}},
    {'T', 'H', 'T', 3, 'H', 0,  'D', 0, 0,   0, 0, 0, 4, {2, 9, 3, 4}},
    {'T', 'B', 'H', 3, 'D', 0,  'H', 0, 0,   0, 0, 0, 4, {1, 9, 3, 4}},
    {'T', 'B', 'T', 4, 'D', 15, 'H', 0, 'V', 0, 1, 0, 4, {4, 2, 1, 9}},
    {'L', 'R', 'L', 4, 'R', 15, 'V', 0, 'H', 0, 1, 0, 4, {3, 2, 1, 9}},
    {'T', 'T', 'T', 4, 'U', 15, 'H', 0, 'V', 0, 0, 0, 4, {6, 3, 9, 0}},
    {'B', 'B', 'B', 4, 'D', 15, 'H', 0, 'V', 0, 0, 0, 4, {5, 3, 9, 0}},
    {'L', 'L', 'L', 4, 'L', 15, 'V', 0, 'H', 0, 0, 0, 4, {8, 4, 9, 0}},
    {'R', 'R', 'R', 4, 'R', 15, 'V', 0, 'H', 0, 0, 0, 4, {7, 4, 9, 0}},
    {0,   'S', 'S', 2, 'S', 0,  0,   0, 0,   0, 0, 0, 4, {3, 4, 1, 2}},
    {0,   'C', 'C', 2, ';', 0,  0,   0, 0,   0, 0, 0, 3, {11, 12, 9, 0}},
    {'L', 'H', 'H', 2, '\\', 0, 0,   0, 0,   0, 0, 0, 3, {12, 10, 9, 0}},
    {'T', 'V', 'V', 2, '/', 0,  0,   0, 0,   0, 0, 0, 3, {11, 10, 9, 0}},
};
// clang-format on

namespace {

constexpr int16_t kDistanceMarker = 15;
constexpr int16_t kMaxMinEndLength = 10;

int16_t CentreV(const QDRect& r) { return static_cast<int16_t>(r.top + (r.bottom - r.top) / 2); }
int16_t CentreH(const QDRect& r) { return static_cast<int16_t>(r.left + (r.right - r.left) / 2); }

bool ValidType(int16_t t) { return t >= 0 && t < kRoutePathTypes; }

// The length of a horizontal or vertical leg.
int32_t LegLength(QDPoint a, QDPoint b) {
    return a.h == b.h ? std::abs(int32_t{a.v} - b.v) : std::abs(int32_t{a.h} - b.h);
}

}  // namespace

RouteRow RowOf(int16_t pathType) {
    const tyLineRoutingRec& t = gLineRoutingTable[ValidType(pathType) ? pathType : 0];
    RouteRow row{};
    row.first = t.first;
    row.start = t.start;
    row.end = t.end;
    row.count = t.count;
    row.dir[0] = t.dir1;
    row.dir[1] = t.dir2;
    row.dir[2] = t.dir3;
    row.off[0] = t.off1;
    row.off[1] = t.off2;
    row.off[2] = t.off3;
    row.halved = t.halved;
    row.fallbackCount = t.fallbackCount;
    for (int i = 0; i < 4; ++i) row.fallbacks[i] = t.fallbacks[i];
    return row;
}

bool FindFirstRect(uint8_t letter, const QDRect& a, const QDRect& b, QDRect out[2]) {
    bool keep = true;
    switch (letter) {
    case 'T': keep = CentreV(a) <= CentreV(b); break;
    case 'B': keep = CentreV(a) >= CentreV(b); break;
    case 'L': keep = CentreH(a) <= CentreH(b); break;
    case 'R': keep = CentreH(a) >= CentreH(b); break;
    default: break;
    }
    out[0] = keep ? a : b;
    out[1] = keep ? b : a;
    return !keep;
}

bool ShouldSwitchRects(int16_t pathType, const QDRect& a, const QDRect& b) {
    QDRect ordered[2];
    return FindFirstRect(RowOf(pathType).first, a, b, ordered);
}

bool FigureHalves(int16_t pathType, const QDRect frames[2], int16_t& distance) {
    const int32_t gap = pathType == 4 ? int32_t{frames[1].left} - frames[0].right
                                      : int32_t{frames[1].top} - frames[0].bottom;
    distance = static_cast<int16_t>(gap / 2);
    return gap / 2 > 2;
}

void ModifyRow(const QDRect frames[2], RouteRow& row, int16_t distance) {
    const int inner = std::max(0, row.count - 2);
    for (int i = 0; i < inner && i < 3; ++i)
        if (row.off[i] == kDistanceMarker) row.off[i] = distance;
    const bool leftToRight = CentreH(frames[0]) < CentreH(frames[1]);
    const bool topToBottom = CentreV(frames[0]) < CentreV(frames[1]);
    if (row.start == 'H') row.start = leftToRight ? 'R' : 'L';
    if (row.start == 'V') row.start = topToBottom ? 'B' : 'T';
    if (row.end == 'H') row.end = leftToRight ? 'L' : 'R';
    if (row.end == 'V') row.end = topToBottom ? 'T' : 'B';
}

bool ComputeStraightPoints(QDRect frames[2], QDPoint points[2]) {
    // Vertical: the frames overlap horizontally.
    QDRect a = frames[0], b = frames[1], overlap;
    a.top = b.top = std::min(frames[0].top, frames[1].top);
    a.bottom = b.bottom = std::max(frames[0].bottom, frames[1].bottom);
    if (imgSectRect(a, b, overlap)) {
        QDRect ordered[2];
        const bool swapped = FindFirstRect('T', frames[0], frames[1], ordered);
        frames[0] = ordered[0];
        frames[1] = ordered[1];
        const int16_t h = CentreH(overlap);
        QDPoint upper{frames[0].bottom, h}, lower{frames[1].top, h};
        points[0] = swapped ? lower : upper;
        points[1] = swapped ? upper : lower;
        return true;
    }
    // Horizontal: the frames overlap vertically.
    a = frames[0];
    b = frames[1];
    a.left = b.left = std::min(frames[0].left, frames[1].left);
    a.right = b.right = std::max(frames[0].right, frames[1].right);
    if (imgSectRect(a, b, overlap)) {
        QDRect ordered[2];
        const bool swapped = FindFirstRect('L', frames[0], frames[1], ordered);
        frames[0] = ordered[0];
        frames[1] = ordered[1];
        const int16_t v = CentreV(overlap);
        QDPoint left{v, frames[0].right}, right{v, frames[1].left};
        points[0] = swapped ? right : left;
        points[1] = swapped ? left : right;
        return true;
    }
    return false;
}

bool FindTwoPoints(uint8_t startLetter, uint8_t endLetter, QDRect frames[2], QDPoint points[2]) {
    if (startLetter == 'S') return ComputeStraightPoints(frames, points);
    const uint8_t letters[2] = {startLetter, endLetter};
    for (int i = 0; i < 2; ++i) {
        const QDRect& f = frames[i];
        switch (letters[i]) {
        case 'T': points[i] = QDPoint{f.top, CentreH(f)}; break;
        case 'B': points[i] = QDPoint{f.bottom, CentreH(f)}; break;
        case 'L': points[i] = QDPoint{CentreV(f), f.left}; break;
        case 'R': points[i] = QDPoint{CentreV(f), f.right}; break;
        case 'C': points[i] = QDPoint{CentreV(f), CentreH(f)}; break;
        default: break;
        }
    }
    return true;
}

bool BuildPoints(const QDRect[2], QDPoint* points, RouteRow row) {
    const int count = row.count;
    if (count <= 2) return true;
    const QDPoint last = points[count - 1];
    for (int i = 1; i <= count - 2; ++i) {
        QDPoint p = points[i - 1];
        const int16_t d = row.off[i - 1];
        switch (row.dir[i - 1]) {
        case 'R':
        case 'H': p.h = d ? static_cast<int16_t>(p.h + d) : last.h; break;
        case 'L': p.h = d ? static_cast<int16_t>(p.h - d) : last.h; break;
        case 'D':
        case 'V': p.v = d ? static_cast<int16_t>(p.v + d) : last.v; break;
        case 'U': p.v = d ? static_cast<int16_t>(p.v - d) : last.v; break;
        default: break;
        }
        points[i] = p;
    }
    return true;
}

bool IsValidLine(const QDRect frames[2], const QDPoint* points, int16_t count, const QDRect& drawingRect,
                 int16_t minEndLength) {
    if (count < 2) return false;
    if (count > 2) {
        if (LegLength(points[0], points[1]) < minEndLength) return false;
        if (LegLength(points[count - 2], points[count - 1]) < minEndLength) return false;
    }
    QDRect box, inside;
    img_ImgUnionPts(points, count, box);
    imgSectRect(box, drawingRect, inside);
    if (!imgEqualRect(inside, box)) return false;
    for (int i = 0; i + 1 < count; ++i) {
        QDRect leg;
        imgPt2Rect(points[i], points[i + 1], leg);
        if (leg.bottom == leg.top) leg.bottom = static_cast<int16_t>(leg.bottom + 1);
        if (leg.right == leg.left) leg.right = static_cast<int16_t>(leg.right + 1);
        if (i == 0 || i + 2 == count) {
            // The end legs start on the frames themselves.
            if (leg.bottom - leg.top > 2) {
                ++leg.top;
                --leg.bottom;
            }
            if (leg.right - leg.left > 2) {
                ++leg.left;
                --leg.right;
            }
        }
        if (imgDoSect(leg, frames[0]) || imgDoSect(leg, frames[1])) return false;
    }
    return true;
}

bool CanConnectLines(const QDRect& first, const QDRect& second, int16_t pathType, const QDRect& drawingRect,
                     int16_t& count, QDPoint* points, int16_t distance) {
    if (!ValidType(pathType)) pathType = 0;
    QDRect frames[2];
    const bool swapped = FindFirstRect(gLineRoutingTable[pathType].first, first, second, frames);
    RouteRow row = RowOf(pathType);
    const bool retry = distance < 0;
    if (retry && !FigureHalves(pathType, frames, distance)) return false;
    ModifyRow(frames, row, distance);
    count = row.count;
    QDPoint ends[2];
    if (!FindTwoPoints(row.start, row.end, frames, ends)) return false;
    points[0] = ends[0];
    points[count - 1] = ends[1];
    BuildPoints(frames, points, row);
    if (swapped) std::reverse(points, points + count);
    if (pathType == 0 || pathType == 10) return true;
    const bool valid = IsValidLine(frames, points, count, drawingRect, std::min<int16_t>(distance, kMaxMinEndLength));
    if (!valid && row.halved && !retry && distance >= 1)
        return CanConnectLines(first, second, pathType, drawingRect, count, points, -1);
    return valid;
}

int16_t RouteLine(const QDRect& first, const QDRect& second, int16_t pathType, const QDRect& drawingRect,
                  int16_t& count, QDPoint* points, bool anywhere, int16_t distance) {
    if (!ValidType(pathType)) pathType = 0;
    if (imgDoSect(first, second)) pathType = 0;
    auto attempt = [&](int16_t type) {
        if (type == 9 && !anywhere) return false;
        return CanConnectLines(first, second, type, drawingRect, count, points, distance);
    };
    if (attempt(pathType)) return pathType;
    const RouteRow row = RowOf(pathType);
    for (int i = 0; i < row.fallbackCount && i < 4; ++i) {
        const int16_t fallback = row.fallbacks[i];
        if (attempt(fallback)) return fallback;
    }
    CanConnectLines(first, second, 0, drawingRect, count, points, distance);
    return 0;
}
