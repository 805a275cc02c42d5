// The records of a connecting line kept consistent: one connection record, a
// chain of vertices from the source symbol to the destination, and two ends,
// one in each symbol's list of ends. Every operation takes the document root
// and the drawing index first and addresses records by index; 0 is none.
//
// Record pointers are never kept across an insertion: an insertion may move
// an array's storage, so records are fetched again after it.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

class TDocRoot;
struct tyConnectSpec;

// Number of vertices from that one to the end of its chain.
int16_t CountPointsFromLineIndex(TDocRoot* root, int16_t drawing, int16_t vertex);
int16_t CountPointsInCon(TDocRoot* root, int16_t drawing, int16_t connection);
// The vertices' bounding rectangle, outset by half the thickness plus 1.
void RecalcConBounds(TDocRoot* root, int16_t drawing, int16_t connection);
// Frees the route's vertices, then the connection; the ends stay.
void DeleteCon(TDocRoot* root, int16_t drawing, int16_t connection);

// Puts the end at the head of the symbol's list and names the symbol as the
// far symbol of the end's partner.
void LinkShort(TDocRoot* root, int16_t drawing, int16_t symbol, int16_t end);
// Takes the end out of the symbol's list; with symbol 0 only its neighbours
// are relinked.
void UnlinkShort(TDocRoot* root, int16_t drawing, int16_t symbol, int16_t end);
void PairShorts(TDocRoot* root, int16_t drawing, int16_t fromEnd, int16_t toEnd);

// A new connection through the points from the from symbol to the to symbol,
// with the document defaults' attributes and two new ends linked into both
// symbols; the spec receives all of it. The line's area is repainted. When a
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
