#include "framework/StrListEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "tests/framework/ProgramResources.h"

namespace {

using StrListSpecTest = ProgramResources;

std::string text(const char* t) { return t ? t : "(null)"; }

TEST_F(StrListSpecTest, GetMsgStringLoadsTheEntry) {
    VStrListSpec undo(256, 1);
    EXPECT_EQ(text(undo.GetMsgString()), "Undo %s");
    EXPECT_STREQ(undo.fText.GetString(), "Undo %s");
    VStrListSpec missing(256, 9);
    EXPECT_EQ(missing.GetMsgString(), nullptr);
    EXPECT_EQ(gClient.code, ustatus::kResIndex);
    VStrListSpec none;
    EXPECT_EQ(none.fList, 0);
    EXPECT_EQ(none.GetMsgString(), nullptr);
}

TEST_F(StrListSpecTest, IndexZeroDoesNotTouchTheResources) {
    Client c;
    URESTERM(c);  // any resource call would now leave 17410
    gClient.code = 0;
    VStrListSpec spec(256, 0);
    EXPECT_EQ(spec.GetMsgString(), nullptr);
    EXPECT_EQ(gClient.code, 0);
    VStrListSpec one(256, 1);
    EXPECT_EQ(one.GetMsgString(), nullptr);
    EXPECT_EQ(gClient.code, ustatus::kClientNotStarted);
    URESINIT(c, 60, 0);
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
}

TEST_F(StrListSpecTest, CommandNamesThroughMapsThreeToFive) {
    const struct { int32_t command; const char* name; } cases[] = {
        {300, "File New"},
        {10, "Quit"},
        {352, "Select Connection Connecting Lines"},
        {398, "Font Change"},
        {407, "Font Change"},
        {412, "Font Size Change (18)"},
        {10000, "Font Size Change"},
        {445, "Text Color Change (Green)"},
        {486, "View Change (Reduce To Fit)"},
        {499, "Pen Pattern Change"},
        {546, "Pen Color Change (Magenta)"},
        {556, "Fill Patern Change"},
        {608, "Fill Color Change (Yellow)"},
        {640, "Line Path Change"},
        {662, "Pen Size Change (3 point)"},
        {710, "Send Behind"},
        {718, "Mode Change"},
        {806, "Resize"},
        {750, "Menubar"},
        {759, "Help"},
    };
    for (const auto& t : cases) {
        VStrListSpec spec;
        EXPECT_EQ(text(spec.LookupCommand(t.command, 3)), t.name) << t.command;
        EXPECT_EQ(spec.fList, 258);
    }
    // 0 is no command, although every command row has 0 for its second number.
    for (int32_t unnamed : {0, 1, 2, 303, 500, 800, 1001, 7000, 9000, 10001}) {
        VStrListSpec spec;
        EXPECT_EQ(spec.LookupCommand(unnamed, 3), nullptr) << unnamed;
    }
    // The search goes on from 3 and 4 to the maps after them, never back.
    VStrListSpec spec;
    EXPECT_EQ(text(spec.LookupCommand(806, 4)), "Resize");
    EXPECT_EQ(spec.LookupCommand(300, 4), nullptr);
    EXPECT_EQ(spec.LookupCommand(412, 5), nullptr);
    EXPECT_EQ(text(spec.LookupOperation(412, 4)), "Font Size Change (18)");
}

TEST_F(StrListSpecTest, LaterMapsReplaceEarlierMatchesAndOtherMapsStandAlone) {
    toolkit::testing::setResourceSource("strings/30020.json", "[\"first\", \"second\", \"third\"]");
    toolkit::testing::setResourceSource("maps/3.json", "[[42, 0, 30020, 1]]");
    toolkit::testing::setResourceSource("maps/4.json", "[[42, 0, 30020, 2], [42, 0, 30020, 3]]");
    toolkit::testing::setResourceSource("maps/5.json", "[]");
    toolkit::testing::setResourceSource("maps/6.json", "[[42, 0, 30020, 1]]");
    toolkit::testing::setResourceSource("maps/7.json", "[[42, 0, 30020, 3]]");
    VStrListSpec spec;
    EXPECT_EQ(text(spec.LookupCommand(42, 3)), "second");  // map 4's first row wins over map 3
    EXPECT_EQ(spec.fIndex, 2);
    EXPECT_EQ(text(spec.LookupOperation(42, 6)), "first");  // map 7 is not searched after 6
}

TEST_F(StrListSpecTest, ErrorMapsByRangeAndInOrder) {
    toolkit::testing::setResourceSource("strings/30021.json", "[\"low\", \"high\", \"crossed\", \"advice\"]");
    // Rows match by range second <= value <= first; a row with first < second never does.
    toolkit::testing::setResourceSource("maps/30022.json", "[[10, 20, 30021, 3], [19, 11, 30021, 1], [40, 20, 30021, 2]]");
    toolkit::testing::setResourceSource("maps/30023.json", "[[-1, -9, 30021, 4]]");
    const struct { int32_t value; bool exact; const char* result; } cases[] = {
        {15, false, "low"}, {11, false, "low"}, {20, false, "high"}, {40, false, "high"},
        {10, false, "(null)"}, {41, false, "(null)"},
        // Exactly: the value is one of the two numbers.
        {10, true, "crossed"}, {20, true, "crossed"}, {15, true, "(null)"},
    };
    toolkit::testing::setResourceSource("maps/30024.json", "[[7, 0, 30021, 1], [0, 0, 30021, 2]]");
    VStrListSpec zero;
    EXPECT_EQ(text(zero.LookupError(7, 30024, true)), "low");
    EXPECT_EQ(text(zero.LookupError(0, 30024, true)), "high");  // a row that names 0 as its first number
    for (const auto& t : cases) {
        VStrListSpec spec;
        EXPECT_EQ(text(spec.LookupError(t.value, 30022, t.exact)), t.result) << t.value << " " << t.exact;
    }
    const int16_t maps[] = {30023, 30022, 0};
    VStrListSpec spec;
    EXPECT_EQ(text(spec.LookupError(-5, maps, false)), "advice");
    EXPECT_EQ(text(spec.LookupError(12, maps, false)), "low");
    EXPECT_EQ(text(spec.LookupError(12, 1, maps, false)), "(null)");
    EXPECT_EQ(spec.LookupError(12, nullptr, false), nullptr);
    // A map that does not exist is passed over.
    const int16_t withMissing[] = {30999, 30022, 0};
    EXPECT_EQ(text(spec.LookupError(25, withMissing, false)), "high");
}

}  // namespace
