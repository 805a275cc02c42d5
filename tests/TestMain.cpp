// Shared main of the test executables: Qt on its offscreen platform, every
// toolkit component started, UMODEXIT turned into a thrown test exit.

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/TestSeams.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    toolkit::testing::startQt(argc, argv);
    InitToolkitModules();
    toolkit::testing::setExitHook(true);
    int result = RUN_ALL_TESTS();
    toolkit::testing::stopQt();
    return result;
}
