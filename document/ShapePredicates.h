// Shape numbers that the document model itself tells apart, and the shape
// predicates that live with the records.
#pragma once

#include <cstdint>

inline constexpr int16_t kShapeCaption = 2;       // caption text
inline constexpr int16_t kShapePaletteLine = 3;
inline constexpr int16_t kShapePolygon = 17;      // custom polygon
inline constexpr int16_t kShapeOffPage = 19;      // off-page connector
inline constexpr int16_t kShapePicture = 20;
inline constexpr int16_t kShapeFirstCustom = 45, kShapeLastCustom = 92;
// A range of shapes that own no text and get no number.
inline constexpr int16_t kShapeFirstSpecial = 101, kShapeLastSpecial = 124;
inline constexpr int16_t kShapeFirstIcon = 21, kShapeLastIcon = 44;

// The straight line drawn with the palette's line tool.
bool IsLine(int16_t shape);
bool ShapeCanHaveText(int16_t shape);
bool ShapeCanHaveLowerLevel(int16_t shape);
bool ShapeCanHaveNotecard(int16_t shape);
bool ShapeIsIcon(int16_t shape);
// Shapes of the special range change only among themselves; pointers,
// lines, captions, custom polygons, off-page connectors and pictures never
// change shape, nor does anything become one.
bool ShapeCanBeChangedTo(int16_t from, int16_t to);

bool ShapeCanBeNumbered(int16_t shape);
bool ShapeIsCustomSym(int16_t shape);
// Palette lines and the special range own neither a text nor a picture block.
bool ShapeOwnsNoData(int16_t shape);
