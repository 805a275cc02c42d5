// Captions bound to the ends of connecting lines: a free text symbol that
// travels with a line end, named by the end's boundText, while the end's
// vertex carries the bound flag (128). Every operation that moves a line end
// calls MoveBoundText afterwards to put the line's captions back in place.
#pragma once

#include <cstdint>

class TDocRoot;
struct tyConnectSpec;

inline constexpr uint8_t kBindCentred = 0;  // any other value but 1 too
inline constexpr uint8_t kBindBeside = 1;

// Whether some connection end of the drawing has the object as its caption.
bool IsBoundToAnything(TDocRoot* root, int16_t drawing, int16_t object);
// A text symbol with no connection ends of its own, not bound yet.
bool CanBindObj(TDocRoot* root, int16_t drawing, int16_t object);
// The from end for end number 1, else the to end.
int16_t FindShortAtEndPoint(TDocRoot* root, int16_t drawing, int16_t connection, int16_t endNumber);
// Sets or clears the bound flag of the first (1) or the last vertex and
// repaints its handle: feedback while the user binds.
void MarkEndpointAsBound(TDocRoot* root, int16_t drawing, int16_t connection, int16_t endNumber, bool flag);
// n is 1 and the first vertex is flagged, or n is the point count and the
// last vertex is.
bool HasBoundTextAtVertex(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n);
// Clears every end that has the object as its caption; true when one had.
bool UnbindText(TDocRoot* root, int16_t drawing, int16_t object);
// Bit 0: the first vertex is flagged; bit 1: the last vertex is.
int16_t BoundEndsMask(TDocRoot* root, int16_t drawing, int16_t connection);
// The 8-by-8 square around the vertex repainted.
void RefreshHandle(TDocRoot* root, int16_t drawing, int16_t vertex);
void BindCaption(TDocRoot* root, int16_t drawing, int16_t end, int16_t object);
// Answers the caption the end had.
int16_t UnbindCaption(TDocRoot* root, int16_t drawing, int16_t end);
// Places every caption bound to the connection beside its end, just outside
// the symbol the line enters there.
void MoveBoundText(TDocRoot* root, int16_t drawing, int16_t connection);
void MoveBoundText(TDocRoot* root, int16_t drawing, const tyConnectSpec& spec);
