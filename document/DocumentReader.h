// What the document reader does per object and per drawing, beside the
// reading steps of the document root (TDocRoot.h).
#pragma once

#include <cstdint>

#include "framework/Array.h"

class TDwgArray;
class tyReadingStruct;
struct OMDwgRec;
struct OMObjectRec;
struct ReadIndexEntry;

// Reads the text or picture data of an object just read, when it has any:
// a picture keeps its bytes, a text is turned into its working form and its
// layout moved by the paste offset. Answers false without a drawing or an
// object array; raises when the data cannot be read.
bool ReadTextAndPicts(OMObjectRec* object, tyReadingStruct* reading);
// The same for the object a read index entry names (pasted objects).
bool OrderedReadTextAndPicts(ReadIndexEntry* entry, tyReadingStruct* reading);
// Calls proc with the datum on every object of the drawing in use, in slot
// order, until it answers false.
void VisitAllObjects(OMDwgRec* drawing, VArrayTestProc proc, intptr_t datum);
// Adds the items a drawing's contents take in the status box's count.
void CountStatusItems(OMDwgRec* drawing, int32_t* total);

// Takes out everything the last read added: the records carrying the
// just-read mark from every drawing's arrays (with their data), then the
// drawing records read. Arrays a pasted drawing record lent from the drawing
// pasted into stay that drawing's.
void RW_DeleteReadDrawings(TDwgArray* array);
void RW_DeleteDrawing(TDwgArray* array, int16_t index);
// After clipboard data are read: the temporary drawing records go.
void DeleteAnyMarkedItems(TDwgArray* array);
