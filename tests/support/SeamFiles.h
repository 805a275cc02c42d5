// A script and a transcript in a fresh folder of their own, for tests that
// drive message boxes and other modal interactions through the test seams.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/toolkit/Script.h"

class SeamFiles {
public:
    SeamFiles() {
        char pattern[] = "/tmp/veltrane-seams-XXXXXX";
        folder_ = mkdtemp(pattern);
        transcript_ = folder_ + "/transcript.txt";
        setenv("VELTRANE_TRANSCRIPT", transcript_.c_str(), 1);
        unsetenv("VELTRANE_SCRIPT");
        toolkit::testing::reloadScript();
    }
    ~SeamFiles() {
        unsetenv("VELTRANE_TRANSCRIPT");
        unsetenv("VELTRANE_SCRIPT");
        toolkit::testing::reloadScript();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SeamFiles(const SeamFiles&) = delete;
    SeamFiles& operator=(const SeamFiles&) = delete;

    // Sets VELTRANE_SCRIPT to a file holding text.
    void script(const std::string& text) {
        std::string path = folder_ + "/script" + std::to_string(++scripts_) + ".txt";
        std::ofstream(path, std::ios::binary) << text;
        setenv("VELTRANE_SCRIPT", path.c_str(), 1);
        toolkit::testing::reloadScript();
    }

    // The transcript's lines, each split at its tabs.
    std::vector<std::vector<std::string>> lines() const {
        std::vector<std::vector<std::string>> out;
        std::ifstream in(transcript_, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::stringstream parts(line);
            std::string field;
            while (std::getline(parts, field, '\t')) fields.push_back(field);
            if (!line.empty() && line.back() == '\t') fields.emplace_back();
            out.push_back(fields);
        }
        return out;
    }

    const std::string& folder() const { return folder_; }

private:
    std::string folder_, transcript_;
    int scripts_ = 0;
};
