// Font census blocks built byte by byte, as documents carry them: the tag,
// the name area's offset, the count, 14-byte entries and the names, in either
// byte order, with parts to store instead of the true ones for damaged
// blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace censusbytes {

using Bytes = std::vector<uint8_t>;

struct Font {
    int32_t number;
    std::string name;
};

struct Census {
    std::string tag = "VZen";
    bool bigEndian = true;
    std::vector<Font> fonts;
    // Stored instead of the true values when set.
    int32_t count = -1;
    int32_t nameArea = -1;
    int32_t firstNameOffset = -1;  // the first entry's name offset
    int32_t firstNameLength = -1;  // the first name's length byte
    size_t cutTo = SIZE_MAX;       // the block cut to this many bytes

    Bytes Build() const {
        Bytes out;
        auto u8 = [&](uint32_t v) { out.push_back(static_cast<uint8_t>(v)); };
        auto u16 = [&](uint32_t v) {
            if (bigEndian) {
                u8(v >> 8);
                u8(v);
            } else {
                u8(v);
                u8(v >> 8);
            }
        };
        auto u32 = [&](uint32_t v) {
            if (bigEndian) {
                u16(v >> 16);
                u16(v & 0xFFFF);
            } else {
                u16(v & 0xFFFF);
                u16(v >> 16);
            }
        };
        for (char c : tag) u8(static_cast<uint8_t>(c));
        const auto n = static_cast<uint32_t>(fonts.size());
        const uint32_t names = 8 + 14 * n;
        u16(nameArea >= 0 ? static_cast<uint32_t>(nameArea) : names);
        u16(count >= 0 ? static_cast<uint32_t>(count) : n);
        uint32_t at = names;
        for (uint32_t i = 0; i < n; ++i) {
            u16(0);
            u32(static_cast<uint32_t>(fonts[i].number));
            u32(static_cast<uint32_t>(fonts[i].number));
            u32(i == 0 && firstNameOffset >= 0 ? static_cast<uint32_t>(firstNameOffset) : at);
            at += 1 + static_cast<uint32_t>(fonts[i].name.size());
        }
        for (uint32_t i = 0; i < n; ++i) {
            u8(i == 0 && firstNameLength >= 0 ? static_cast<uint32_t>(firstNameLength)
                                              : static_cast<uint32_t>(fonts[i].name.size()));
            for (char c : fonts[i].name) u8(static_cast<uint8_t>(c));
        }
        for (int i = 0; i < 5; ++i) u8(0);
        if (cutTo < out.size()) out.resize(cutTo);
        return out;
    }
};

}  // namespace censusbytes
