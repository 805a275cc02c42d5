// The Macintosh picture reader and renderer: pictures built byte by byte,
// drawn against their goldens and read to their end; cut and lied-about
// pictures that must neither read outside their data nor hang.

#include <gtest/gtest.h>

#include "imaging/MacPictReader.h"
#include "imaging/MacPictRenderer.h"
#include "imaging/PictMemory.h"
#include "imaging/PictParseInfo.h"
#include "tests/imaging/PictFixture.h"
#include "tests/imaging/PictFixtures.h"

namespace {

using MacPictReader = PictTest;

TEST_F(MacPictReader, EachFixtureDrawsItsGoldenAndReadsToItsEnd) {
    for (PictFixture& f : pictfixtures::All()) {
        SCOPED_TRACE(f.name);
        const UId graf = NewGraf(200, 140);
        // A graf at a zoom of its own: the picture's mapping multiplies it.
        UGrafCoords zoom{0, 0x10000, 0x10000};
        UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Coords, 7, &zoom);
        const Mapping before = MappingOf(graf);
        tyPictWalk walk;
        const std::vector<uint8_t> bytes = f.bytes.finish();
        EXPECT_EQ(DrawMacPicture(Handle(bytes), f.destination, graf, &walk), 1);
        EXPECT_TRUE(walk.reachedEnd);
        EXPECT_EQ(walk.position, bytes.size());
        EXPECT_EQ(walk.opcodes + 1, f.bytes.opStarts.size());
        EXPECT_TRUE(MappingOf(graf) == before);
        EXPECT_MATCHES_GOLDEN("pict-" + f.name, Pixels(graf));
    }
}

TEST_F(MacPictReader, BitImagesFollowThePictureLevel) {
    // Level 1 skips every bit image, level 2 the colour ones: the walk still
    // reaches the end, and what is drawn is a subset of level 3's drawing.
    for (int16_t level : {1, 2}) {
        SCOPED_TRACE(level);
        for (PictFixture& f : pictfixtures::All()) {
            gPictureLevel = level;
            const UId graf = NewGraf(200, 140);
            tyPictWalk walk;
            DrawMacPicture(Handle(f.bytes.finish()), f.destination, graf, &walk);
            EXPECT_TRUE(walk.reachedEnd) << f.name;
        }
    }
    gPictureLevel = 0;
    const UId graf = NewGraf(20, 20);
    PictFixture f = pictfixtures::Version1();
    tyPictWalk walk;
    EXPECT_EQ(DrawMacPicture(Handle(f.bytes.finish()), f.destination, graf, &walk), 1);
    EXPECT_EQ(walk.opcodes, 0u);
}

TEST_F(MacPictReader, CutAtEveryOpcodeOrLyingAboutALengthStaysInsideTheData) {
    for (PictFixture& f : pictfixtures::All()) {
        const std::vector<uint8_t> whole = f.bytes.finish();
        std::vector<std::vector<uint8_t>> variants;
        for (size_t start : f.bytes.opStarts) {
            for (size_t cut : {start, start + 1, start + 3}) {
                if (cut < whole.size()) variants.emplace_back(whole.begin(), whole.begin() + long(cut));
            }
        }
        for (const PictBytes::Length& length : f.bytes.lengths) {
            for (uint32_t lie : {0u, 1u, 9u, 0xFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
                std::vector<uint8_t> v = whole;
                for (int i = 0; i < length.bytes; ++i)
                    v[length.offset + size_t(i)] = uint8_t(lie >> (8 * (length.bytes - 1 - i)));
                variants.push_back(v);
            }
        }
        const UId graf = NewGraf(200, 140);
        const Mapping before = MappingOf(graf);
        for (const std::vector<uint8_t>& v : variants) {
            if (v.empty()) continue;
            // Exactly the bytes of the picture, so that a read past them is
            // caught.
            tyPictWalk walk;
            DrawMacPicture(Handle(v), f.destination, graf, &walk);
            EXPECT_LE(walk.position, walk.size) << f.name;
            ASSERT_TRUE(MappingOf(graf) == before) << f.name << " of " << v.size() << " bytes";
        }
    }
}

TEST_F(MacPictReader, MalformedLengthsEndTheWalkWhereTheyStand) {
    struct Case {
        const char* what;
        void (*build)(PictBytes&);
    };
    const Case cases[] = {
        {"polygon under 10 bytes", [](PictBytes& p) { p.op(0x70), p.w(6), p.rect({0, 0, 5, 5}); }},
        {"region under 10 bytes", [](PictBytes& p) { p.op(0x80), p.w(2); }},
        {"clip under 10 bytes", [](PictBytes& p) { p.op(0x01), p.w(0); }},
        {"colour table past the data",
         [](PictBytes& p) { p.op(0x98), pictfixtures::PixMap(p, 8, {0, 0, 2, 2}, 8), p.l(0), p.w(0), p.w(0x7FFF); }},
        {"rows past the data",
         [](PictBytes& p) {
             p.op(0x98), p.w(8), p.rect({0, 0, 30000, 64}), p.rect({0, 0, 30000, 64}), p.rect({0, 0, 5, 5}), p.w(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictBytes p(2, QDRect{0, 0, 10, 10});
        c.build(p);
        // Were the walk to take the bytes after as opcodes, this rectangle
        // would be drawn.
        p.op(0x0031), p.rect({0, 0, 10, 10});
        const UId graf = NewGraf(10, 10);
        tyPictWalk walk;
        DrawMacPicture(Handle(p.finish()), QDRect{0, 0, 10, 10}, graf, &walk);
        EXPECT_FALSE(walk.reachedEnd);
        EXPECT_EQ(walk.position, walk.size);
        EXPECT_EQ(Pixels(graf).at(5, 5), 0xFFFFFFFFu);
    }
}

TEST_F(MacPictReader, RunsPastARowAreDroppedAtItsEnd) {
    // One row of 8 bytes given as a run of 128: the rest of the run is lost,
    // the next opcode is read in step.
    PictBytes p(2, QDRect{0, 0, 2, 64});
    p.op(0x0098), p.w(8), p.rect({0, 0, 1, 64}), p.rect({0, 0, 1, 64}), p.rect({0, 0, 1, 64}), p.w(0);
    p.b(2), p.b(uint8_t(-127)), p.b(0xFF);
    p.op(0x0031), p.rect({1, 0, 2, 64});
    const UId graf = NewGraf(64, 2);
    tyPictWalk walk;
    EXPECT_EQ(DrawMacPicture(Handle(p.finish()), QDRect{0, 0, 2, 64}, graf, &walk), 1);
    EXPECT_TRUE(walk.reachedEnd);
    const PixelImage image = Pixels(graf);
    EXPECT_EQ(image.at(63, 0), 0xFF000000u);
    EXPECT_EQ(image.at(63, 1), 0xFF000000u);
}

TEST_F(MacPictReader, ShortShapesStopTheWalkWithZero) {
    // A rectangle cut after 3 of its 8 bytes, where the block ends (blocks
    // come in multiples of 16 bytes).
    PictBytes p(1, QDRect{0, 0, 10, 10});
    p.op(0x31), p.w(0), p.b(0);
    std::vector<uint8_t> bytes = p.bytes;
    ASSERT_EQ(bytes.size(), 16u);
    const UId graf = NewGraf(10, 10);
    tyPictWalk walk;
    EXPECT_EQ(DrawMacPicture(Handle(bytes), QDRect{0, 0, 10, 10}, graf, &walk), 0);
    // Not a picture, or a frame without width: nothing drawn, success.
    EXPECT_EQ(DrawMacPicture(Handle({0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0x12, 0x34}), QDRect{0, 0, 10, 10}, graf), 1);
    PictBytes empty(1, QDRect{0, 0, 10, 0});
    empty.op(0x31), empty.rect({0, 0, 10, 10});
    EXPECT_EQ(DrawMacPicture(Handle(empty.finish()), QDRect{0, 0, 10, 10}, graf), 1);
    EXPECT_EQ(Pixels(graf).at(5, 5), 0xFFFFFFFFu);
}

TEST_F(MacPictReader, TheFrameMapsOntoTheDestinationAndTheGrafGetsItsRecordsBack) {
    // A frame of 100 x 50 into 200 x 200: a rectangle over the whole frame
    // covers the destination, and the graf's pen is what it was.
    PictBytes p(2, QDRect{0, 0, 50, 100});
    p.op(0x001A), p.w(-1), p.w(0), p.w(0);
    p.op(0x0031), p.rect({0, 0, 50, 100});
    const UId graf = NewGraf(220, 220);
    UGrafPen pen{1, 0, 1, UGrafColor{0, 255, 0, 0}, 0, 1};
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, 63, &pen);
    DrawMacPicture(Handle(p.finish()), QDRect{10, 10, 210, 210}, graf);
    const PixelImage image = Pixels(graf);
    // Mapped back through the graf's rounding, the frame's corner lands
    // within a pixel or two of the destination's.
    EXPECT_EQ(image.at(14, 14), 0xFFFF0000u);
    EXPECT_EQ(image.at(205, 205), 0xFFFF0000u);
    EXPECT_EQ(image.at(212, 212), 0xFFFFFFFFu);
    EXPECT_EQ(image.at(8, 8), 0xFFFFFFFFu);
    UGrafPen after{};
    UGRAFGETATTRS(gClient, graf, 0, ugrafattr::Pen, 63, &after);
    EXPECT_EQ(after.colour.g, 255);
    EXPECT_EQ(after.colour.r, 0);
}

TEST_F(MacPictReader, SizesAndScalesAreWorkedOutWide) {
    // A text size of 400 is 40,000 hundredths, past 16 bits.
    tyPictParseInfo st;
    st.graf = NewGraf(10, 10);
    st.opcode = 0x0D;
    PP_SetAttribute(st, 400, nullptr);
    EXPECT_EQ(st.draw.font.size, 40000);
    // A wide destination on a graf at 8 times: the new scale passes 32 bits
    // on the way (30,000 x 8.0 in 16.16) but not at its end.
    const UId graf = NewGraf(10, 10);
    UGrafCoords zoom{0, 8 << 16, 1 << 16};
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Coords, 7, &zoom);
    PictBytes p(2, QDRect{0, 0, 10, 10});
    tyPictParseInfo walk;
    ASSERT_TRUE(InitParsing(Handle(p.finish()), URect{0, 0, 30000, 10}, graf, walk));
    UGrafCoords scaled{};
    UGRAFGETATTRS(gClient, graf, 0, ugrafattr::Coords, 7, &scaled);
    EXPECT_EQ(scaled.hScale, 24000 << 16);
    EndParsing(walk);
    UGRAFGETATTRS(gClient, graf, 0, ugrafattr::Coords, 7, &scaled);
    EXPECT_EQ(scaled.hScale, 8 << 16);
}

}  // namespace

namespace {

TEST(PictMemory, HandlesGrowAndPointersFill) {
    const UId h = PReallocHandle(0, 8);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(static_cast<uint8_t*>(PLockHandle(h))[7], 0);
    PUnlockHandle(h);
    EXPECT_EQ(PReallocHandle(h, 64), h);
    auto* p = static_cast<uint8_t*>(PNewPtrClear(16));
    ASSERT_NE(p, nullptr);
    PSetMem(p, 4, 0xAB);
    uint8_t copy[4] = {};
    PBlockMove(p, copy, 4);
    EXPECT_EQ(copy[3], 0xAB);
    EXPECT_EQ(p[4], 0);
    PDisposPtrIf(p);
    PDisposHandleIf(h);
    PDisposHandleIf(0);
    EXPECT_EQ(PMemError(), 0);
}

}  // namespace

namespace {

using MacPictWedges = PictTest;

TEST_F(MacPictWedges, AnglesRunClockwiseFromTwelveOClock) {
    // Start 0, arc 90: the quarter from twelve to three o'clock, whichever
    // way the sign of the arc or its turns beyond 360 put it.
    struct Case {
        int16_t start, arc;
    };
    for (const Case c : {Case{0, 90}, Case{90, -90}, Case{0, 450}}) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.arc));
        PictBytes p(2, QDRect{0, 0, 40, 40});
        p.op(0x0061), p.rect({0, 0, 40, 40}), p.w(c.start), p.w(c.arc);  // paint
        const UId graf = NewGraf(40, 40);
        DrawMacPicture(Handle(p.finish()), QDRect{0, 0, 40, 40}, graf);
        const PixelImage image = Pixels(graf);
        EXPECT_EQ(image.at(28, 12), 0xFF000000u);  // upper right
        EXPECT_EQ(image.at(12, 12), 0xFFFFFFFFu);  // upper left
        EXPECT_EQ(image.at(28, 28), 0xFFFFFFFFu);  // lower right
    }
}

}  // namespace
