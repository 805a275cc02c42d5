#include "framework/Strings.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/Globals.h"
#include "platform/toolkit/Status.h"
#include "tests/framework/ProgramResources.h"

namespace {

TEST(VStr255, CopiesAndLengths) {
    VStr255 empty;
    EXPECT_STREQ(empty.GetString(), "");
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(static_cast<const void*>(empty.GetString()), static_cast<const void*>(&empty));
    EXPECT_EQ(sizeof(VStr255), 256u);

    VStr255 a("Chart 1");
    VStr255 b = a;
    a = "Other";
    EXPECT_STREQ(b.GetString(), "Chart 1");
    EXPECT_EQ(b.Length(), 7);
    b = a;
    EXPECT_STREQ(b.GetString(), "Other");
    b = b;
    EXPECT_STREQ(b.GetString(), "Other");
    b = nullptr;
    EXPECT_STREQ(b.GetString(), "");
}

TEST(VStr255, SetStringFromItsOwnCharactersAndOverlongText) {
    VStr255 s("abcdef");
    s.SetString(s.GetString() + 2);
    EXPECT_STREQ(s.GetString(), "cdef");
    const std::string longText(300, 'x');
    VStr255 cut(longText.c_str());
    EXPECT_EQ(cut.Length(), 255);
    EXPECT_EQ(std::string(cut.GetString()), longText.substr(0, 255));
}

using VGetIndStringTest = ProgramResources;

TEST_F(VGetIndStringTest, FillsFromTheProgramsStringListsAndCutsTo255) {
    VStr255 s("old");
    VGetIndString(s, 256, 2);
    EXPECT_STREQ(s.GetString(), "Redo %s");
    EXPECT_EQ(gClient.code, 0);

    toolkit::testing::setResourceSource("strings/30010.json", "[\"" + std::string(400, 'L') + "\"]");
    VGetIndString(s, 30010, 1);
    EXPECT_EQ(s.Length(), 255);
    EXPECT_EQ(std::string(s.GetString()), std::string(255, 'L'));

    VGetIndString(s, 256, 7);
    EXPECT_STREQ(s.GetString(), "");
    EXPECT_EQ(gClient.code, ustatus::kResIndex);
}

}  // namespace
