// The framework's fixed-size string: at most 255 characters and a terminating
// zero in a buffer of 256 bytes. Strings read from string lists are cut to
// 255 characters.
#pragma once

#include <cstdint>

class VString {
public:
    static constexpr int kMaxLength = 255;

    VString() { fStr[0] = '\0'; }

    // Copies text in (null gives an empty string); more than 255 characters
    // are cut to 255, since the buffer has room for no more.
    void SetString(const char* text);
    // The characters, which start at the object's first byte.
    char* GetString() { return fStr; }
    const char* GetString() const { return fStr; }
    // Characters before the terminating zero.
    int16_t Length() const;

protected:
    char fStr[kMaxLength + 1];
};

class VStr255 : public VString {
public:
    VStr255() = default;
    VStr255(const char* text) { SetString(text); }
    VStr255(const VStr255& other) : VString() { SetString(other.fStr); }
    VStr255& operator=(const VStr255& other) {
        SetString(other.fStr);
        return *this;
    }
    VStr255& operator=(const char* text) {
        SetString(text);
        return *this;
    }
};

// Fills s with entry index (from 1) of the program's string list `list`, read
// from the program's own resource file; empty, with the toolkit's status left
// in the client record, when there is no such entry.
void VGetIndString(VStr255& s, int16_t list, int16_t index);
