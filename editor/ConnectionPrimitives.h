// The records of a connecting line kept consistent: one connection record, a
// chain of vertices from the source symbol to the destination, and two ends,
// one in each symbol's list of ends. Every operation takes the document root
// and the drawing index first and addresses records by index; 0 is none.
//
// Record pointers are never kept across an insertion: an insertion may move
// an array's storage, so records are fetched again after it.
#pragma once

#include <cstdint>

#include "document/OMConnectRec.h"
#include "framework/Points.h"
#include "imaging/QDTypes.h"

class TDocRoot;
struct tyConnectSpec;

// A connection or vertex chain that cannot be what was asked (fewer than two
// points, linking after a chain's last vertex, a route that does not close).
inline constexpr int16_t kBadLineError = -50;

// What a connection record does not store: its number of points is the
// length of its vertex chain, and a line laid out by hand is the one whose
// path type is 0.
inline bool IsManualRoute(const OMConnectRec& con) { return con.pathType == kPathManual; }

// Number of vertices from that one to the end of its chain.
int16_t CountPointsFromLineIndex(TDocRoot* root, int16_t drawing, int16_t vertex);
int16_t CountPointsInCon(TDocRoot* root, int16_t drawing, int16_t connection);
// The n-th vertex counted from 1: the first for n below 1, the last for n
// beyond the count; 0 when the connection has no vertex.
int16_t FindNthPtInCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n);
// The n-th vertex (as FindNthPtInCon) and its point as x = h, y = v; with no
// vertex 0 and (0, 0).
int16_t GetPtFromCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n, tagPOINT& out);
// Moves the n-th vertex and recomputes the bounds; answers the vertex, 0 when
// the connection has none.
int16_t SetPtInCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n, tagPOINT point);
// As SetPtInCon; an end of a line of more than two vertices takes its
// neighbour along, so that the end segment stays level or upright.
int16_t SmartSetPtInCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n, tagPOINT point);
// End points cannot be removed, nor end segments (segment n joins vertices n
// and n + 1) moved.
bool CanRemovePoint(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n);
bool CanMoveSegment(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n);
// Links the new vertex in after the given one, which must not be the last.
void LinkInNewPoint(TDocRoot* root, int16_t drawing, int16_t newVertex, int16_t before);
// Takes the vertex out of the connection's chain, moving the connection's
// and the end's vertex to its neighbour when it was an end; the record stays.
void UnlinkPoint(TDocRoot* root, int16_t drawing, int16_t connection, int16_t vertex);
// The vertices' bounding rectangle, outset by half the thickness plus 1.
void RecalcConBounds(TDocRoot* root, int16_t drawing, int16_t connection);
void OffsetAllPoints(TDocRoot* root, int16_t drawing, int16_t connection, int16_t dh, int16_t dv);
// Frees the route's vertices, then the connection; the ends stay.
void DeleteCon(TDocRoot* root, int16_t drawing, int16_t connection);

// A copy of the connection record and of its whole route, with new indexes;
// no ends. Nothing is left behind when a record cannot be made.
int16_t DuplicateCon(TDocRoot* root, int16_t drawing, int16_t connection);
// A copy moved by (dh, dv) with new ends to the same two symbols, carrying
// the old ends' arrowheads and captions.
int16_t DuplicateAndOffsetCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t dh, int16_t dv);
int16_t DuplicateAndOffsetCon(TDocRoot* root, int16_t drawing, const tyConnectSpec& old, int16_t dh, int16_t dv);
// A copy with new ends linked into both symbols; the request describes it.
void DuplicateConnection(TDocRoot* root, int16_t drawing, int16_t connection, tyConnectSpec& spec);
// Both also for a connection whose ends the caller has found already.
void DuplicateConnection(TDocRoot* root, int16_t drawing, const tyConnectSpec& old, tyConnectSpec& spec);
// Routes a new connection between the same two symbols with the path type and
// gives it the old one's attributes; the old one stays as it is.
int16_t RerouteOneConn(TDocRoot* root, int16_t drawing, int16_t connection, int16_t pathType);
// The same for a connection whose ends the caller has found already.
int16_t RerouteOneConn(TDocRoot* root, int16_t drawing, const tyConnectSpec& old, int16_t pathType);
// Both ends take the connection; the from end's vertex becomes its first
// vertex, the to end's its last.
void RelinkCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t fromEnd, int16_t toEnd);
void HideCon(TDocRoot* root, int16_t drawing, int16_t connection, bool invalidate);
void ShowCon(TDocRoot* root, int16_t drawing, int16_t connection, bool invalidate);
bool IsConVisible(TDocRoot* root, int16_t drawing, int16_t connection);

// Puts the end at the head of the symbol's list and names the symbol as the
// far symbol of the end's partner.
void LinkShort(TDocRoot* root, int16_t drawing, int16_t symbol, int16_t end);
// Takes the end out of the symbol's list; with symbol 0 only its neighbours
// are relinked.
void UnlinkShort(TDocRoot* root, int16_t drawing, int16_t symbol, int16_t end);
void PairShorts(TDocRoot* root, int16_t drawing, int16_t fromEnd, int16_t toEnd);
// Arrowhead, caption and binding style; a caption marks the new end's vertex.
void CopyShortAttrs(TDocRoot* root, int16_t drawing, int16_t oldEnd, int16_t newEnd);
// Line attributes, pen pattern and colour, selected flag.
void CopyConAttrs(TDocRoot* root, int16_t drawing, int16_t oldConnection, int16_t newConnection);

// A new connection through the points from the from symbol to the to symbol,
// with the document defaults' attributes and two new ends linked into both
// symbols; the request receives all of it. The line's area is repainted. When a
// record cannot be made, nothing of the line is left behind and the failure
// goes on.
void CreateLineFromPoints(TDocRoot* root, int16_t drawing, int16_t pathType, const QDPoint* points, int16_t count,
                          tyConnectSpec& spec, int16_t fromSymbol, int16_t toSymbol);
// The route and its connection record; the defaults must be locked.
void MakeConnectAndPoints(TDocRoot* root, int16_t drawing, int16_t pathType, const QDPoint* points, int16_t count,
                          int16_t& firstVertex, int16_t& lastVertex, int16_t& connection);
void MakePointChain(TDocRoot* root, int16_t drawing, const QDPoint* points, int16_t count, int16_t& firstVertex,
                    int16_t& lastVertex);
void FillInConnectRec(TDocRoot* root, int16_t drawing, int16_t pathType, int16_t connection, int16_t firstVertex,
                      int16_t lastVertex, const QDRect& bounds);
void MakeShortPair(TDocRoot* root, int16_t drawing, int16_t connection, int16_t firstVertex, int16_t lastVertex,
                   int16_t fromSymbol, int16_t toSymbol, int16_t& fromEnd, int16_t& toEnd);
void FillInShortsRec(TDocRoot* root, int16_t drawing, int16_t connection, int16_t fromEnd, int16_t toEnd,
                     int16_t firstVertex, int16_t lastVertex, int16_t fromSymbol, int16_t toSymbol);
