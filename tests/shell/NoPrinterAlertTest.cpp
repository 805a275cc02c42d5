#include "shell/NoPrinterAlert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SeamFiles.h"

namespace {

TEST(NoPrinterAlert, SaysSoWithItsCaptionAndOneButton) {
    SeamFiles seams;
    EXPECT_EQ(NoPrinterAlert(), 1);
    seams.script("msgbox 1 title=\"No Printer\"\n");
    EXPECT_EQ(NoPrinterAlert(), 1);
    using Lines = std::vector<std::vector<std::string>>;
    const std::string text =
        "No printer is currently selected. Use Print Setup to select a printer.\\n\\n"
        "If no printer is installed, please use Print Manager to install one.";
    EXPECT_EQ(seams.lines(), (Lines{{"msgbox", "0x30", "No Printer", text, "1"},
                                    {"msgbox", "0x30", "No Printer", text, "1"}}));
}

}  // namespace
