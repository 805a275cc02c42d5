// The Macintosh picture reader: walks a QuickDraw picture (version 1 or 2)
// opcode by opcode, consuming each opcode's data as the format lays it out,
// and hands the drawing opcodes to the renderer. Regions, pixel patterns,
// direct-colour images, comments and reserved opcodes are read and skipped.
//
// Pictures are outside input: every length they give is checked against the
// data left before it is followed, so a picture that lies about a length ends
// the walk there instead of reading past its end or stalling.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

struct VMemDesc;
struct tyPictParseInfo;

// Which pictures are drawn: 0 none, 1 no bit images, 2 monochrome bit images,
// 3 colour ones as well. The symbol manager sets it before each picture.
extern int16_t gPictureLevel;

// What one walk saw, for those who want to know how far it got.
struct tyPictWalk {
    uint32_t opcodes = 0;     // opcodes handled
    bool reachedEnd = false;  // the end-of-picture opcode was read
    uint32_t position = 0;    // where reading stopped
    uint32_t size = 0;        // the picture's size
};

// Builds the opcode table; called once while the application starts.
void PP_Init();

// Draws the picture into the destination (drawing coordinates) on the graf.
// 1 when the picture was drawn to its end or not drawn at all (level 0, not a
// picture, an empty frame), 0 when a shape stopped on short data. Failures
// (no memory for a colour image) pass on after everything is released.
int16_t DrawMacPicture(VMemDesc* picture, const QDRect& destination, UId graf, tyPictWalk* walk = nullptr);

// The steps of a walk.
bool InitParsing(VMemDesc* picture, const URect& destination, UId graf, tyPictParseInfo& st);
bool DetermineType(tyPictParseInfo& st);
bool GetNextPart(tyPictParseInfo& st);
bool GetNBytes(tyPictParseInfo& st, void* destination, uint32_t count);
int16_t HandleOp(tyPictParseInfo& st);
void EndParsing(tyPictParseInfo& st);
