// What the document writer does per object and per drawing, beside the
// writing steps of the document root (TDocRoot.h).
#pragma once

#include <cstdint>

class TObjArray;
class tyWritingStruct;
struct OMDwgRec;
struct OMObjectRec;
struct VMemDesc;

// Writes the text or picture data of an object the write takes, when it has
// any: a picture's bytes as they are, a text in its stored form (a copy is
// converted, in the scratch block when one is given; the object keeps its
// own). Raises when the data cannot be had.
bool WriteTextAndPicts(OMObjectRec* object, tyWritingStruct* writing, VMemDesc* scratch = nullptr);
// The visiting procedure of TDocRoot::PrepareDocForSavePrint: a drawing's
// chart window hands its edited text, place and scroll position to the
// drawing's records, and each open notecard of a shown symbol its text.
bool EachDwg_PrepareProc(OMDwgRec* drawing);
// Takes out of the z-order every freed object still linked into it, keeping
// the order of the others; a list damaged beyond that is rebuilt from what is
// left of it, every object in use on it once. Answers whether it changed.
bool CleanZOrder(TObjArray* objects);
