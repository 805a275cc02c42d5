// A private Windows directory for one test: VELTRANE_HOME points at a fresh
// folder, and the client record names the running module so that the
// program's resources (INI key names, word lists) can be read. Both are put
// back when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/Globals.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/FileText.h"

class ProgramHome {
public:
    ProgramHome() {
        char pattern[] = "/tmp/veltrane-home-XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
        setenv("VELTRANE_HOME", folder_.c_str(), 1);
        savedModule_ = gClient.module;
        gClient.module = toolkit::testing::moduleId();
    }
    ~ProgramHome() {
        gClient.module = savedModule_;
        unsetenv("VELTRANE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    bool ok() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }
    void writeIni(const std::string& text) const { writeAll(folder_ / "VLT.INI", text); }
    std::string readIni() const { return readAll(folder_ / "VLT.INI"); }

private:
    std::filesystem::path folder_;
    uint32_t savedModule_ = 0;
};
