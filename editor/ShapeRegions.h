// The regions of the three curved standard shapes, made on a graf. Each
// builder releases its temporary regions and answers 0 when the toolkit
// could not make one.
#pragma once

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

struct OMObjectRec;

// A document: a rectangle with a wavy bottom edge, bulging down on the left
// half and up on the right.
UId BuildPaperRgn(const OMObjectRec& obj, UId graf);
// On-line storage: a horizontal cylinder with a rounded left end and a hollow
// right end 20 pixels deep.
UId BuildStorageRgn(const OMObjectRec& obj, UId graf);
// A display: a pointed left side and a rounded right end.
UId BuildDisplayRgn(const QDRect& r, UId graf);

// The five corners of a display's pointed part, as toolkit points.
void DisplayOutlinePoints(const QDRect& r, UPoint points[5]);
