// Face names of font numbers: the system font, the application font, and
// numbers no mapper knows.

#include "text/FontManager.h"

#include <gtest/gtest.h>

#include "text/FontMapper.h"

namespace {

TEST(FontManager, FontNumbersGiveTheirFaceNames) {
    FontMapper* mapper = new FontMapper;
    mapper->IFontMapper(9);
    const struct {
        int32_t number;
        const char* face;
        bool found;
    } cases[] = {
        {0, FontManager::SystemFontName(), true},
        {1, FontManager::ApplicationFontName(), true},
        {2, FontManager::ApplicationFontName(), true},
        {-4, FontManager::ApplicationFontName(), true},
        {3, FontManager::ApplicationFontName(), false},    // no document font of that number
        {2000, FontManager::ApplicationFontName(), false},
    };
    for (const auto& c : cases) {
        for (FontMapper* m : {mapper, static_cast<FontMapper*>(nullptr)}) {
            VStr255 name("left over");
            EXPECT_EQ(FontManager::FMGetFontName(m, c.number, &name), c.found) << c.number;
            EXPECT_STREQ(name.GetString(), c.face) << c.number;
            EXPECT_EQ(FontManager::FMGetFontName(m, c.number, nullptr), c.found) << c.number;
        }
    }
    EXPECT_STREQ(FontManager::SystemFontName(), "Arial");
    EXPECT_STREQ(FontManager::ApplicationFontName(), "Arial");
    mapper->Free();
}

}  // namespace
