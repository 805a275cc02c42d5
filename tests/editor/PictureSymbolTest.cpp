// Picture symbols draw their pictures by kind: Macintosh pictures, picture
// envelopes, nothing for the kind never shown, and the placeholder (a frame
// with both diagonals) when nothing could be drawn.

#include <gtest/gtest.h>

#include <cstring>

#include "document/ShapePredicates.h"
#include "editor/SymbolManagerRegistry.h"
#include "imaging/MacPictReader.h"
#include "shell/ProgramSettings.h"
#include "tests/editor/SymbolFixture.h"
#include "tests/imaging/PictBytes.h"

namespace {

class PictureSymbol : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        saved = gImgDisplayInfo;
        PP_Init();
    }
    void TearDown() override {
        gImgDisplayInfo = saved;
        SymbolTest::TearDown();
    }

    // A picture object over (10, 10, 50, 70) holding the bytes, of that kind.
    int16_t AddPicture(uint8_t kind, const std::vector<uint8_t>& bytes) {
        const int16_t index = AddObject(kShapePicture, QDRect{10, 10, 50, 70});
        VMemDesc* h = VMemAllocHandle(uint32_t(bytes.size()));
        std::memcpy(VMemLock(h), bytes.data(), bytes.size());
        VMemUnlock(h);
        Obj(index)->picture = h;
        Obj(index)->textBackground = kind;
        return index;
    }

    // A picture whose frame is painted solid in red.
    static std::vector<uint8_t> RedPicture() {
        PictBytes p(2, QDRect{0, 0, 40, 60});
        p.op(0x001A), p.w(-1), p.w(0), p.w(0);
        p.op(0x0031), p.rect({0, 0, 40, 60});
        return p.finish();
    }

    void Draw(int16_t index) { LookupSymManager(Obj(index))->Draw(Obj(index), false); }

    tyImgDisplayInfo saved;
};

TEST_F(PictureSymbol, EachKindDrawsItsWayOrThePlaceholder) {
    struct Case {
        const char* what;
        uint8_t kind;
        bool displayPictures;
        bool garbage;
        uint32_t centre;   // the pixel at the picture's centre
        uint32_t inside;   // a pixel off the diagonals, inside the frame
    };
    const uint32_t red = 0xFFFF0000u, white = kWhitePixel;
    const uint32_t placeholder = PixelOf(kVLTRed);
    const Case cases[] = {
        {"a Macintosh picture", 0, true, false, red, red},
        {"a Macintosh picture with pictures off", 0, false, false, white, white},
        {"the second Macintosh kind", 3, true, false, red, red},
        {"the second kind with pictures off", 3, false, false, placeholder, white},
        {"the kind never shown", 2, true, false, white, white},
        {"an envelope that cannot be drawn", 8, true, true, placeholder, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenBitmap(80, 60);
        gImgDisplayInfo.displayPictures = c.displayPictures;
        gImgDisplayInfo.paintImageLevel = 3;
        std::vector<uint8_t> bytes = RedPicture();
        if (c.garbage) std::memcpy(bytes.data() + 16, "JUNK", 4);
        const int16_t index = AddPicture(c.kind, bytes);
        Draw(index);
        const PixelImage image = Capture();
        EXPECT_EQ(image.at(40, 30), c.centre);
        EXPECT_EQ(image.at(40, 20), c.inside);
        EXPECT_EQ(image.at(5, 5), white);
        VMemFreeHandle(Obj(index)->picture);
        Obj(index)->picture = nullptr;
    }
}

}  // namespace
