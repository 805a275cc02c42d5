#include "text/StylePredicates.h"

uint16_t IsBoldText(uint16_t style) { return style & kFaceBold; }
uint16_t IsItalicText(uint16_t style) { return style & kFaceItalic; }
uint16_t IsUnderlineText(uint16_t style) { return style & kFaceUnderline; }
uint16_t IsOutlineText(uint16_t style) { return style & kFaceOutline; }
uint16_t IsShadowText(uint16_t style) { return style & kFaceShadow; }
uint16_t IsCondenseText(uint16_t style) { return style & kFaceCondense; }
uint16_t IsExtendText(uint16_t style) { return style & kFaceExtend; }
uint16_t IsPlainText(uint16_t style) { return (style & kFaceAllStyles) == 0 ? 1 : 0; }
