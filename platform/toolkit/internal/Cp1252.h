// Program text is Windows ANSI (code page 1252). The stand-in's own files use
// these helpers to turn it into Unicode for Qt and back. This header includes
// Qt and must never be included from a header the program sees.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

// The Unicode character of a cp1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code points.
char16_t cp1252ToUnicode(uint8_t byte);
// The cp1252 byte of a character; false when the code page has none.
bool unicodeToCp1252(char32_t ch, uint8_t& byte);

QString fromCp1252(std::string_view bytes);
QString fromCp1252(const char* text);  // null gives an empty string
// For measuring and drawing: the undefined bytes become spaces.
QString fromCp1252ForDisplay(std::string_view bytes);
// Every character outside the code page becomes one '?'.
std::string toCp1252(const QString& text);

// Lower case by the cp1252 folding: A-Z, À-Ö, Ø-Þ, Š, Œ, Ž, Ÿ. The same
// folding is used wherever the stand-in ignores case (profile files too).
uint8_t cp1252Lower(uint8_t byte);
// <0, 0, >0 with case folded as above; null counts as empty.
int cp1252CompareFolded(const char* a, const char* b);

}  // namespace toolkit
