#include "shell/NoPrinterAlert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ProgramResources.h"
#include "tests/support/SeamFiles.h"

namespace {

using Lines = std::vector<std::vector<std::string>>;

// The alert runs under a live application: once one has ended, modal runs
// have no loop to run in.
class NoPrinterAlertTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resources_.SetUp();
    }
    void TearDown() override {
        resources_.TearDown();
        AppTest::TearDown();
    }

private:
    struct Resources : ProgramResources {
        void TestBody() override {}
        using ProgramResources::SetUp;
        using ProgramResources::TearDown;
    } resources_;
};

TEST_F(NoPrinterAlertTest, TheNoPrinterDialogSaysSoAndItsOneButtonEndsIt) {
    SeamFiles seams;
    EXPECT_EQ(NoPrinterAlert(), 1);  // headless: its OK button answers at once
    seams.script("dialog 11 click 1\n");
    EXPECT_EQ(NoPrinterAlert(), 1);
    EXPECT_EQ(seams.lines(), (Lines{{"dialog", "11", "1", "cancel"},
                                    {"dialog-action", "11", "click", "1"},
                                    {"dialog", "11", "1", "script"}}));

    // What the dialog shows.
    const UId dialog = UDLGLOAD(gClient, idResFile, 11, idApp);
    ASSERT_NE(dialog, 0u);
    auto text = [](UId inst) {
        char buffer[128] = "";
        UMSGSEND(gClient, inst, umsg::GetText, 127, reinterpret_cast<intptr_t>(buffer));
        return std::string(buffer);
    };
    EXPECT_EQ(text(dialog), "No Printer");
    std::vector<std::string> items;
    for (UId k = UINSTGETREL(gClient, dialog, urel::FirstChild); k; k = UINSTGETREL(gClient, k, urel::NextSibling))
        items.push_back(text(k));
    EXPECT_EQ(items, (std::vector<std::string>{
                         "No printer is currently selected. Use Print Setup to select a printer.",
                         "If no printer is installed, please use Print Manager to install one.", "OK"}));
    UINSTDESTROY(gClient, dialog, 1);
}

TEST_F(NoPrinterAlertTest, WithoutTheProgramsResourcesThereIsNoAlert) {
    SeamFiles seams;
    URESCLOSE(gClient, idResFile, 0);
    EXPECT_EQ(NoPrinterAlert(), 0);
    EXPECT_TRUE(seams.lines().empty());
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
}

}  // namespace
