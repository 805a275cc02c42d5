// The program's own resources opened as they are after start-up: the client
// record names the running module and idResFile is open. Sources replaced by
// a test are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override {
        savedModule_ = gClient.module;
        gClient.module = toolkit::testing::moduleId();
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        ASSERT_NE(idResFile, 0u);
    }
    void TearDown() override {
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        gClient.module = savedModule_;
        toolkit::testing::clearResourceSources();
    }

private:
    uint32_t savedModule_ = 0;
};
