// The styled-text record's stored form (big-endian, Macintosh characters)
// built byte by byte, turned into its working form and back; and the two
// character tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "tests/support/DocumentBytes.h"
#include "text/CharacterSets.h"
#include "text/VarText.h"

namespace {

int16_t FailureOf(const std::function<void()>& body) {
    int16_t error = 0;
    Protect(body, [&](TryHandler& h) {
        error = gLastError;
        h.propagate = false;
    });
    return error;
}

VMemDesc* Block(const docbytes::Bytes& bytes) {
    VMemDesc* h = VMemAllocHandle(static_cast<uint32_t>(bytes.size()));
    std::memcpy(VMemLock(h), bytes.data(), bytes.size());
    VMemUnlock(h);
    return h;
}

docbytes::Bytes Contents(VMemDesc* h, size_t n) {
    auto* p = static_cast<uint8_t*>(VMemLock(h));
    docbytes::Bytes out(p, p + n);
    VMemUnlock(h);
    return out;
}

std::string Section(VVarText& t, uint8_t* (VVarText::*get)(int32_t*)) {
    int32_t n = 0;
    uint8_t* p = (t.*get)(&n);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

docbytes::StyledText Sample() {
    docbytes::StyledText s;
    s.symbol = "Gr\x9A\x9F";  // "Grüü" less one: ö (0x9A) and ü (0x9F) in the Macintosh set
    s.symbolRuns = {docbytes::Run{0, 16, 12, 3, 5, 14, 1, 2, 3}, docbytes::Run{2, 18, 13, 7, 0, 9, 0x8000, 0, 0}};
    s.note = "\xC7note\xC8";  // « note »
    s.noteRuns = {docbytes::Run{0, 12, 9, 4, 2, 10, 0, 0, 0xFFFF}};
    s.number = "3.5";
    s.title = "\xA5T";  // • T
    s.symbolRect = docbytes::Rect{-4, 5, 300, 400};
    s.noteRect = docbytes::Rect{1, 2, 3, 4};
    s.thirdRect = docbytes::Rect{-1, -2, -3, -4};
    s.justification = -1;
    return s;
}

TEST(StoredForm, ConvertsToTheWorkingFormAndBackByteForByte) {
    docbytes::Bytes stored = Sample().Build();
    VMemDesc* h = Block(stored);
    {
        VVarText t(h);
        t.ConvertVarText();
        EXPECT_EQ(Section(t, &VVarText::GetSymbolText), "Gr\xF6\xFC");
        EXPECT_EQ(Section(t, &VVarText::GetNoteText), "\xABnote\xBB");
        EXPECT_EQ(Section(t, &VVarText::GetSymbolNumber), "\x03" "3.5");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(t.GetNotecardTitle()), 3), "\x02\x95T");
        int32_t n = 0;
        uint8_t* runs = t.GetSymbolStyleHandle(&n);
        ASSERT_EQ(n, 42);
        int16_t count;
        std::memcpy(&count, runs, 2);
        EXPECT_EQ(count, 2);
        tyScrpSTElement second;
        std::memcpy(&second, runs + 2 + 20, sizeof second);
        EXPECT_EQ(second.start, 2);
        EXPECT_EQ(second.lineHeight, 18);
        EXPECT_EQ(second.font, 7);
        EXPECT_EQ(second.size, 9);
        EXPECT_EQ(second.color.red, 0x8000);
        uint8_t* noteRuns = t.GetNoteStyleHandle(&n);
        tyScrpSTElement note;
        std::memcpy(&note, noteRuns + 2, sizeof note);
        EXPECT_EQ(note.face, 2);
        EXPECT_EQ(note.color.blue, 0xFFFF);
        EXPECT_EQ(t.GetMTERec(1)->destRect.top, -4);
        EXPECT_EQ(t.GetMTERec(1)->destRect.right, 400);
        EXPECT_EQ(t.GetMTERec(1)->justification, -1);
        EXPECT_EQ(t.GetMTERec(3)->destRect.bottom, -3);
        t.UnConvertVarText();
    }
    EXPECT_EQ(Contents(h, stored.size()), stored);
    VMemFreeHandle(h);
}

TEST(StoredForm, ADamagedRecordIsRefusedUntouched) {
    struct Case {
        const char* name;
        void (*damage)(docbytes::StyledText&);
        int16_t error;
    };
    const Case cases[] = {
        {"a section past the block", [](docbytes::StyledText& s) { s.lengthOverride[2] = 300; },
         kVarTextDamagedError},
        {"a negative section", [](docbytes::StyledText& s) { s.lengthOverride[7] = -2; }, kVarTextDamagedError},
        {"more runs than the section holds", [](docbytes::StyledText& s) { s.symbolRunCountOverride = 3; },
         kVarTextRunsError},
        // A count of one in a section of 20 bytes: the run would reach 2 bytes
        // beyond its section.
        {"a run section without room for its count", [](docbytes::StyledText& s) { s.lengthOverride[1] = 20; },
         kVarTextRunsError},
        {"a negative run count", [](docbytes::StyledText& s) { s.symbolRunCountOverride = -1; },
         kVarTextRunsError},
        {"a title longer than its section", [](docbytes::StyledText& s) { s.title = "x"; },
         kVarTextDamagedError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        docbytes::StyledText s = Sample();
        c.damage(s);
        docbytes::Bytes stored = s.Build();
        // The title's length byte says 5 where its section holds one character.
        if (std::string(c.name) == "a title longer than its section") stored[stored.size() - 2] = 5;
        VMemDesc* h = Block(stored);
        {
            VVarText t(h);
            EXPECT_EQ(FailureOf([&] { t.ConvertVarText(); }), c.error);
        }
        EXPECT_EQ(Contents(h, stored.size()), stored);
        VMemFreeHandle(h);
    }
}

TEST(CharacterSets, EveryByteGoesThereAndBackAndAsciiStaysAsItIs) {
    uint8_t all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    uint8_t text[256];
    std::memcpy(text, all, 256);
    TranslateCharacters(text, 256, kToWindowsSet);
    EXPECT_EQ(std::memcmp(text, all, 128), 0);
    TranslateCharacters(text, 256, kToMacintoshSet);
    EXPECT_EQ(std::memcmp(text, all, 256), 0);

    // A few entries of each half as the tables give them.
    struct Pair {
        uint8_t from, to;
    };
    for (Pair p : {Pair{0x80, 196}, Pair{0x8E, 233}, Pair{0xA5, 149}, Pair{0xCA, 160}, Pair{0xD0, 173},
                   Pair{0xF0, 208}, Pair{0xFF, 254}}) {
        uint8_t b = p.from;
        TranslateCharacters(&b, 1, kToWindowsSet);
        EXPECT_EQ(b, p.to) << int(p.from);
    }
    for (Pair p : {Pair{0x80, 176}, Pair{0xA0, 202}, Pair{0xC4, 128}, Pair{0xE9, 142}, Pair{0xFF, 216}}) {
        uint8_t b = p.from;
        TranslateCharacters(&b, 1, kToMacintoshSet);
        EXPECT_EQ(b, p.to) << int(p.from);
    }
    TranslateCharacters(nullptr, 5, kToWindowsSet);
    uint8_t untouched = 0x80;
    TranslateCharacters(&untouched, 0, kToWindowsSet);
    EXPECT_EQ(untouched, 0x80);
}

}  // namespace
