// What each manager says a symbol may carry, the attribute accessors, and the
// symbol-number text each kind of symbol answers.

#include <gtest/gtest.h>

#include <cstring>

#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/PICTSymbolManager.h"
#include "tests/editor/SymbolFixture.h"

namespace {

using SymbolManagers = SymbolTest;

TEST_F(SymbolManagers, WhatEachKindOfSymbolMayCarry) {
    const struct {
        int16_t shape;
        bool text, lowerLevel, connect, notecard, anywhere, afterLines;
    } cases[] = {
        {0, true, true, true, true, true, true},      {2, true, false, true, false, true, true},
        {3, false, false, false, false, false, true}, {4, true, true, true, true, true, true},
        {8, true, true, true, true, false, true},     {7, true, true, true, true, true, true},
        {9, true, true, true, true, true, false},     {10, true, true, true, true, true, false},
        {11, true, true, true, true, true, false},    {14, true, true, true, true, true, true},
        {17, true, true, true, true, true, true},     {20, true, true, true, true, true, false},
    };
    for (const auto& k : cases) {
        const int16_t object = AddObject(k.shape, QDRect{0, 0, 20, 20});
        SymbolManager* m = LookupSymManager(Obj(object));
        EXPECT_EQ(m->CanHaveText(Obj(object)), k.text) << k.shape;
        EXPECT_EQ(m->CanHaveLowerLevel(Obj(object)), k.lowerLevel) << k.shape;
        EXPECT_EQ(m->CanConnectTo(Obj(object)), k.connect) << k.shape;
        EXPECT_EQ(m->CanHaveNotecard(Obj(object)), k.notecard) << k.shape;
        EXPECT_EQ(m->CanConnectAnywhere(Obj(object)), k.anywhere) << k.shape;
        EXPECT_EQ(m->ShouldDrawAfterLines(Obj(object)), k.afterLines) << k.shape;
    }
    OMObjectRec picture{};
    picture.shape = 20;
    EXPECT_FALSE(gPICTSymbolManager->CanHaveText(&picture));
    EXPECT_FALSE(gPICTSymbolManager->CanHaveNotecard(&picture));
}

TEST_F(SymbolManagers, AttributesAndStates) {
    const int16_t box = AddObject(4, QDRect{0, 0, 20, 20});
    SymbolManager* m = LookupSymManager(Obj(box));
    int16_t out = 0;
    // Colours are 16-bit numbers widened with their sign; patterns and sizes
    // are bytes.
    m->SetPenColor(Obj(box), -2);
    const uint32_t stored = Obj(box)->penColor;  // the record is packed: no reference into it
    EXPECT_EQ(stored, 0xFFFFFFFEu);
    EXPECT_EQ(m->GetPenColor(Obj(box), out), -2);
    EXPECT_EQ(out, -2);
    Obj(box)->fillColor = 0x00070005;
    EXPECT_EQ(m->GetFillColor(Obj(box), out), 5);
    m->SetFillPat(Obj(box), 300);
    EXPECT_EQ(Obj(box)->fillPattern, 44);
    EXPECT_EQ(m->GetFillPat(Obj(box), out), 44);
    m->SetPenPat(Obj(box), 7);
    EXPECT_EQ(m->GetPenPat(Obj(box), out), 7);
    m->SetPenSize(Obj(box), 0x23);
    EXPECT_EQ(m->GetPenSize(Obj(box), out), 0x23);

    EXPECT_TRUE(m->ShowHide(Obj(box), false));
    EXPECT_FALSE(m->IsVisible(Obj(box)));
    EXPECT_FALSE(m->ShowHide(Obj(box), true));
    m->MarkAsDeleted(Obj(box));
    EXPECT_FALSE(m->IsVisible(Obj(box)));
    EXPECT_FALSE(m->Select(Obj(box), true));
    EXPECT_TRUE(m->IsSelected(Obj(box)));
    EXPECT_TRUE(m->Select(Obj(box), false));
    Obj(box)->marks = 8 | 256;
    EXPECT_TRUE(m->IsMarked(Obj(box), 256));
    EXPECT_FALSE(m->IsMarked(Obj(box), 1 | 128));

    EXPECT_FALSE(m->HasNotecard(Obj(box)));
    Obj(box)->noteRect = QDRect{10, 10, 100, 200};
    EXPECT_TRUE(m->HasNotecard(Obj(box)));
    EXPECT_FALSE(m->HasSymNum(Obj(box)));
    Obj(box)->numbered = 1;
    EXPECT_TRUE(m->HasSymNum(Obj(box)));
    EXPECT_TRUE(imgEqualRect(m->GetBoundsRect(Obj(box)), QDRect{0, 0, 20, 20}));
    EXPECT_TRUE(imgEqualRect(m->GetInvalBounds(Obj(box)), QDRect{0, 0, 20, 20}));
}

TEST_F(SymbolManagers, SymbolNumberTextOfEachKind) {
    uint8_t buffer[kSymNumBufferSize + 8];

    const int16_t box = AddObject(4, QDRect{0, 0, 40, 80});
    EXPECT_EQ(GetSymbolNumber(Obj(box), buffer), 0) << "no text record";
    Obj(box)->text = MakeText("Box", QDRect{5, 5, 35, 75}, 0, 12);
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(GetSymbolNumber(Obj(box), buffer), 3);
    EXPECT_EQ(std::memcmp(buffer, "\x02" "12\0", 4), 0);
    EXPECT_EQ(GetSymbolNumber(Obj(box), nullptr), 3);

    // A caption answers "TEXT", with no zero after it.
    const int16_t caption = AddObject(2, QDRect{0, 0, 20, 80});
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(GetSymbolNumber(Obj(caption), buffer), 5);
    EXPECT_EQ(std::memcmp(buffer, "\x04TEXT", 5), 0);
    EXPECT_EQ(buffer[5], 0xEE);
    OMObjectRec picture{};
    picture.shape = 20;
    ASSERT_EQ(gPICTSymbolManager->GetSymbolNumber(&picture, buffer), 5);
    EXPECT_EQ(std::memcmp(buffer, "\x04PICT", 5), 0);

    // A palette line has none and leaves the buffer alone.
    const int16_t line = AddLine(QDPoint{10, 10}, QDPoint{10, 50});
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(GetSymbolNumber(Obj(line), buffer), 0);
    EXPECT_EQ(buffer[0], 0xEE);

    // A number section longer than its length byte can count is damaged: it
    // is refused rather than copied past the buffer.
    {
        VVarText t(Obj(box)->text);
        std::vector<uint8_t> damaged(300, '7');
        damaged[0] = 255;
        t.SetSymbolNumber(damaged.data(), 300);
    }
    EXPECT_EQ(FailureOf([&] { GetSymbolNumber(Obj(box), buffer); }), kVarTextDamagedError);
    EXPECT_EQ(GetSymbolNumber(Obj(box), nullptr), 300);
}

TEST_F(SymbolManagers, AGhostRegionIsTheShapesRegionForTheRectangle) {
    SKIP_WITHOUT_REGIONS();
    OpenBitmap(100, 100);
    const UId ghost = LookupSymManager(int16_t{6})->GetGhostRgn(QDRect{0, 0, 40, 40}, 6, Graf());
    ASSERT_NE(ghost, 0u);
    EXPECT_TRUE(UGRAFPTINRGN(c, ghost, UPoint{20, 20}));
    EXPECT_FALSE(UGRAFPTINRGN(c, ghost, UPoint{1, 1}));
    UGRAFRELEASE(c, ghost);
}

}  // namespace
