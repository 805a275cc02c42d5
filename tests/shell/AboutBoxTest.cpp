// The splash and the About box: the picture and version already in the
// splash when it is started, the same picture in the About box, and the
// ways the box is closed.

#include "shell/AboutBox.h"

#include <cstdlib>

#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"
#include "tests/shell/DialogFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

class AboutBox : public DialogTest {
protected:
    void SetUp() override {
        setenv("VELTRANE_FAKE_FONTS", "1", 1);
        DialogTest::SetUp();
    }
    void TearDown() override {
        EndSplash();
        DialogTest::TearDown();
        unsetenv("VELTRANE_FAKE_FONTS");
    }
    static PixelImage Picture(UId window) {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        if (!toolkit::testing::imageSize(window, &width, &height) || !toolkit::testing::imageBytes(window, &pixels))
            return {};
        PixelImage image(width, height, 0);
        image.pixels = std::move(pixels);
        return image;
    }
};

TEST_F(AboutBox, TheSplashIsPaintedBeforeStartSplashReturns) {
    StartSplash();
    ASSERT_NE(gAboutWindow, 0u);
    EXPECT_TRUE(UWNDISVISIBLE(gClient, gAboutWindow));
    // Nothing has been dispatched since: the picture is already there.
    EXPECT_MATCHES_GOLDEN("about-picture", Picture(gAboutWindow));
    URect frame{}, screen{};
    ASSERT_TRUE(UWNDGETFRAME(gClient, gAboutWindow, &frame, ucoord::Screen));
    USYSGETSCREENINFO(gClient, &screen);
    EXPECT_EQ(frame.right - frame.left, kSplashWidth);
    EXPECT_EQ(frame.bottom - frame.top, kSplashHeight);
    EXPECT_EQ(frame.left - screen.left, (screen.right - screen.left - kSplashWidth) / 2);
    EXPECT_EQ(frame.top - screen.top, (screen.bottom - screen.top - kSplashHeight) / 2);
    // Keys and clicks do nothing to the splash.
    const UId splash = gAboutWindow;
    UMSGPOST(gClient, splash, umsg::KeyDown, 'a', 0x41);
    UMSGPOST(gClient, splash, umsg::MouseDown, UPackPoint(10, 10), 0x20);
    Turns();
    EXPECT_TRUE(UWNDISVISIBLE(gClient, splash));
    EndSplash();
    EXPECT_EQ(gAboutWindow, 0u);
    EXPECT_FALSE(UWNDISVISIBLE(gClient, splash));
}

TEST_F(AboutBox, IsClosedByAKeyAClickAndOK) {
    const struct {
        const char* name;
        const char* script;  // null: a real click in the picture
        const char* how;     // how the transcript says the run ended
    } kCases[] = {
        {"a key", "dialog 3304 key 65\n", "script"},
        {"OK", "dialog 3304 click 10001\n", "script"},
        {"a click in the picture", nullptr, "answered"},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        if (k.script) seams.script(k.script);
        PixelImage shown;
        WhenShown(&gAboutWindow, [&](UId window) {
            shown = Picture(window);
            if (!k.script) QtClick(window, 100, 200);
        });
        const size_t before = Lines("dialog").size();
        EXPECT_TRUE(DoAbout());
        EXPECT_EQ(gAboutWindow, 0u);
        const auto runs = Lines("dialog");
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_EQ(runs.back(), (Line{"dialog", "3304", "0", k.how}));
        // The box shows the splash's picture and version.
        EXPECT_MATCHES_GOLDEN("about-picture", shown);
    }
}

TEST_F(AboutBox, ThatCannotBeMadeFailsWithTheToolkitsError) {
    toolkit::testing::setFailureSetting("URESCREATEPACK:3073");
    int16_t error = 0;
    Protect([] { DoAbout(); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(error, 3073);
    EXPECT_EQ(gAboutWindow, 0u);
}

}  // namespace
