// A test that runs the real program in a scratch home folder of its own: its
// INI files, transcript and runtime folder live there, and the folder goes
// when the test ends. The settings make each run end once it is idle.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

class ChildProgramTest : public ::testing::Test {
protected:
    std::filesystem::path home;
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    std::map<std::string, std::string> Settings() const {
        return {{"QT_QPA_PLATFORM", "offscreen"},
                {"VELTRANE_HOME", home.string()},
                {"VELTRANE_TRANSCRIPT", (home / "transcript.txt").string()},
                {"VELTRANE_EXIT_WHEN_IDLE", "1"},
                {"VELTRANE_TIMEOUT", "60"},
                {"XDG_RUNTIME_DIR", (home / "runtime").string()}};
    }
};
