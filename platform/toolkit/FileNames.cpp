// File names between the program's code page and the system's UTF-8 (see
// internal/FileNames.h for the rule).

#include "platform/toolkit/internal/FileNames.h"

#include <cstdint>

#include "platform/toolkit/internal/Cp1252.h"

namespace toolkit {

std::string systemFileName(std::string_view program) {
    std::string out;
    out.reserve(program.size());
    for (char byte : program) {
        const char32_t ch = cp1252ToUnicode(static_cast<uint8_t>(byte));
        if (ch < 0x80) {
            out.push_back(static_cast<char>(ch));
        } else if (ch < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
            out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
            out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        }
    }
    return out;
}

bool programFileName(std::string_view system, std::string& program) {
    std::string out;
    out.reserve(system.size());
    for (size_t i = 0; i < system.size();) {
        const auto lead = static_cast<uint8_t>(system[i]);
        char32_t ch = 0;
        size_t length = 0;
        if (lead < 0x80) {
            ch = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            ch = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            ch = lead & 0x0F;
            length = 3;
        } else {
            return false;  // a stray byte, or a character beyond the code page's reach
        }
        if (i + length > system.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(system[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            ch = (ch << 6) | (next & 0x3F);
        }
        if ((length == 3 && ch < 0x800) || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
        uint8_t byte = 0;
        if (!unicodeToCp1252(ch, byte)) return false;
        out.push_back(static_cast<char>(byte));
        i += length;
    }
    program = std::move(out);
    return true;
}

}  // namespace toolkit
