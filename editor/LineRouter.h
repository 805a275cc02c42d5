// The template router of system-defined lines: pure geometry on the two
// symbol frames, touching no document data. Each path type 0 to 12 is a row
// of gLineRoutingTable that says from which side of which frame the line
// leaves, where it arrives, how many points it has (2 to 4) and how the inner
// points step between the ends. A route that breaks the rules (end legs too
// short, a leg through a symbol, points off the drawing) tries the row's
// fallbacks in order, and at worst ends as a straight line between centres.
//
// Points are drawing coordinates, source end first; every centre is
// low + (high - low) / 2, truncating.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

inline constexpr int16_t kRoutePathTypes = 13;
inline constexpr int16_t kRouteMaxPoints = 4;

// One row of the table, as stored: letters and signed 8-bit offsets. An
// offset of 15 stands for the line distance; 0 means "as far as the end
// point on that axis".
struct tyLineRoutingRec {
    uint8_t first;        // T, B, L, R: which frame comes first; 0 as given
    uint8_t start;        // side letter on the first frame
    uint8_t end;          // side letter on the second frame
    uint8_t count;        // points of the route
    uint8_t dir1;
    int8_t off1;
    uint8_t dir2;
    int8_t off2;
    uint8_t dir3;
    int8_t off3;
    uint8_t halved;       // 1: a failed route is tried once more with half the gap
    uint8_t unused;
    uint8_t fallbackCount;
    uint8_t fallbacks[4];
};

extern const tyLineRoutingRec gLineRoutingTable[kRoutePathTypes];

// A row while one attempt fills it in: offsets are kept wide, so a line
// distance or half gap of any size keeps its sign.
struct RouteRow {
    uint8_t first, start, end, count;
    uint8_t dir[3];
    int16_t off[3];
    uint8_t halved;
    uint8_t fallbackCount;
    uint8_t fallbacks[4];
};
RouteRow RowOf(int16_t pathType);

// The path type that produced the points (0 when every attempt failed and
// the centre line was drawn). points holds at least kRouteMaxPoints.
int16_t RouteLine(const QDRect& first, const QDRect& second, int16_t pathType, const QDRect& drawingRect,
                  int16_t& count, QDPoint* points, bool anywhere, int16_t distance);
// One attempt at a path type; a negative distance asks for the halved retry.
bool CanConnectLines(const QDRect& first, const QDRect& second, int16_t pathType, const QDRect& drawingRect,
                     int16_t& count, QDPoint* points, int16_t distance);
// T keeps a first when its centre is not below b's, B when not above, L when
// not right of it, R when not left of it; any other letter keeps the order.
// True when it put b first.
bool FindFirstRect(uint8_t letter, const QDRect& a, const QDRect& b, QDRect out[2]);
bool ShouldSwitchRects(int16_t pathType, const QDRect& a, const QDRect& b);
// Half the gap between the ordered frames (across for type 4, else down);
// true when it exceeds 2.
bool FigureHalves(int16_t pathType, const QDRect frames[2], int16_t& distance);
void ModifyRow(const QDRect frames[2], RouteRow& row, int16_t distance);
bool FindTwoPoints(uint8_t startLetter, uint8_t endLetter, QDRect frames[2], QDPoint points[2]);
// The middle of the overlap of the two frames' extents, when there is one.
bool ComputeStraightPoints(QDRect frames[2], QDPoint points[2]);
bool BuildPoints(const QDRect frames[2], QDPoint* points, RouteRow row);
bool IsValidLine(const QDRect frames[2], const QDPoint* points, int16_t count, const QDRect& drawingRect,
                 int16_t minEndLength);
