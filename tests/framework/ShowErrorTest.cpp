#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Failure.h"
#include "tests/support/SeamFiles.h"

namespace {

using Lines = std::vector<std::vector<std::string>>;

// Names every command after its number, or with a name longer than the box's text.
class NamingApplication : public VApplication {
public:
    bool longName = false;
    void CommandToName(int32_t command, char* name, int size) override {
        std::string text = longName ? std::string(400, 'n') : "Cmd" + std::to_string(command);
        std::strncpy(name, text.c_str(), static_cast<size_t>(size) - 1);
        name[size - 1] = '\0';
    }
};

class ShowErrorTest : public ::testing::Test {
protected:
    SeamFiles seams;
};

TEST_F(ShowErrorTest, TextDependsOnTheMessageNumber) {
    VApplication app;
    gLastCommand = 304;
    app.ShowError(2, 1);  // a cancel: nothing at all
    app.ShowError(-5, 2);
    app.ShowError(-257, 0);
    app.ShowError(1029, 2147483647);
    app.ShowError(-32768, -7);
    Lines expected = {
        {"msgbox", "0x1010", "VLT", "Could not complete the Command command (-5).", "1"},
        {"msgbox", "0x1010", "VLT", "Error: -257 Message: 0", "1"},
        {"msgbox", "0x1010", "VLT", "Error: 1029 Message: 2147483647", "1"},
        {"msgbox", "0x1010", "VLT", "Error: -32768 Message: -7", "1"},
    };
    EXPECT_EQ(seams.lines(), expected);
}

TEST_F(ShowErrorTest, CommandNameComesFromTheApplicationAndTheTextStaysInItsBuffer) {
    NamingApplication app;
    gLastCommand = 806;
    app.ShowError(13000, 2);
    app.longName = true;
    app.ShowError(13000, 2);
    Lines lines = seams.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][3], "Could not complete the Cmd806 command (13000).");
    // 255 characters of the 256-byte buffer: the prefix and as much of the name as fits.
    EXPECT_EQ(lines[1][3], "Could not complete the " + std::string(232, 'n'));
}

}  // namespace
