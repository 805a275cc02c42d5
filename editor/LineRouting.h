// Connecting two symbols by a system-defined line: the template router
// (LineRouter.h) lays the route out between the two frames, the ends are
// moved from the frames onto the symbols' outlines, and the connection's
// records are made from the points.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

class TDocRoot;
struct OMObjectRec;
struct tyConnectSpec;

// Connects the request's from and to symbols; a negative path type takes the
// defaults'. On return the request describes the new connection. Routing always
// finds a line (at worst the centre line); a failure to draw on a chart
// window or to make the records goes on to the caller.
bool ConnectTwoSymbols(tyConnectSpec& spec, TDocRoot* root, int16_t drawing, int16_t pathType);
// Moves the route's two ends onto the symbols' outlines for the path type
// the router used; regions are made on the graf.
void CorrectRoutedEnds(int16_t usedType, const OMObjectRec* source, const OMObjectRec* destination, int16_t count,
                       QDPoint* points, UId graf);
