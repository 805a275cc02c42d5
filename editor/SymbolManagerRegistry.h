// The registry of symbol managers: one manager of each class, made once at
// start-up, the table that gives shapes 0 to 15 their manager (every other
// shape is served by the base manager), the document context every manager
// shares, and the free functions other code uses on (root, drawing, object).
//
// Code that works on a drawing other than the one the managers hold saves
// the context, sets its own and puts the saved one back on every way out:
// a SymManContext does exactly that.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

class SymbolManager;
class LineSymbolManager;
class PICTSymbolManager;
class RegularSymbolManager;
class PolygonalSymbolManager;
class ComplexSymbolManager;
class TextSymbolManager;
class TDocRoot;
struct OMObjectRec;
struct OMDwgRec;
struct OMLineRec;

inline constexpr int16_t kShapeTableSize = 16;

extern SymbolManager* gSymbolManager;
extern LineSymbolManager* gLineSymbolManager;
extern PICTSymbolManager* gPICTSymbolManager;
extern RegularSymbolManager* gRegularSymbolManager;
extern PolygonalSymbolManager* gPolygonalSymbolManager;
extern ComplexSymbolManager* gComplexSymbolManager;
extern TextSymbolManager* gTextSymbolManager;
extern SymbolManager* gShapeManagerTable[kShapeTableSize];

// Makes and initialises the seven managers and fills the table; false when one
// could not be made (those made stay until DestroySymbolManager, the table
// stays empty). Called again, it keeps the managers already made and makes
// only those missing.
bool InitSymbolManager();
// Frees the managers and empties the table.
void DestroySymbolManager();

// The manager of a shape: the table's for 0 to 15, the base manager for any
// other number. Raises (FailNIL) when the registry has none to give.
SymbolManager* LookupSymManager(int16_t shape);
SymbolManager* LookupSymManager(const OMObjectRec* obj);

void SetSymManDocRoot(TDocRoot* root, int16_t drawing);
void GetSymManDocRoot(TDocRoot*& root, int16_t& drawing);

// Sets the managers' context for its lifetime and puts the previous one back.
class SymManContext {
public:
    SymManContext(TDocRoot* root, int16_t drawing);
    ~SymManContext();
    SymManContext(const SymManContext&) = delete;
    SymManContext& operator=(const SymManContext&) = delete;

private:
    TDocRoot* fSavedRoot = nullptr;
    int16_t fSavedDrawing = 0;
};

int16_t GetShape(TDocRoot* root, int16_t drawing, int16_t object);
bool CanConnectToSymbol(TDocRoot* root, int16_t drawing, int16_t object);
bool CanHaveLowerLevel(TDocRoot* root, int16_t drawing, int16_t object);

// The drawing's object and vertex of that index; null when the drawing has no
// such array or the index names no record in use.
OMObjectRec* FindObject(OMDwgRec* drawing, int16_t index);
OMLineRec* FindVertex(OMDwgRec* drawing, int16_t index);

// The two end points of a palette line (3) or the first two vertices of a
// custom polygon (17); false, the points untouched, for other shapes. Raises
// (FailNIL) when the drawing or a vertex is missing.
bool GetLinePoints(const OMObjectRec* obj, TDocRoot* root, int16_t drawing, QDPoint& first, QDPoint& second);
// A palette line's two end points, its rectangle the two points' grown by its
// thickness. Other shapes are left alone.
void SetLinePoints(OMObjectRec* obj, TDocRoot* root, int16_t drawing, QDPoint first, QDPoint second);

// The object's symbol-number text through its manager.
int16_t GetSymbolNumber(const OMObjectRec* obj, uint8_t* buffer);
