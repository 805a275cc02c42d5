// A font manager for one test, in gFontManager, made without menus: its
// master table holds the faces given, each entered as the font enumeration
// enters an installed font, or, when none are given, the fonts installed
// here. The system and application fonts are "Arial". The font INI file is
// read as the program reads it, so a test that wants one of its own sets
// VELTRANE_HOME first (ProgramHome). The manager goes when the test ends.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "platform/toolkit/Fonts.h"
#include "text/FontManager.h"

class TestFontManager {
public:
    TestFontManager() { Make(nullptr); }
    explicit TestFontManager(const std::vector<std::string>& faces) { Make(&faces); }
    ~TestFontManager() {
        FMDestroyFontManager();
        gFontManager = saved_;
    }
    TestFontManager(const TestFontManager&) = delete;
    TestFontManager& operator=(const TestFontManager&) = delete;

    FontManager* get() const { return gFontManager; }
    FontMapper* master() const { return gFontManager ? gFontManager->fMasterList : nullptr; }

private:
    void Make(const std::vector<std::string>* faces) {
        saved_ = gFontManager;
        auto* manager = new FontManager;
        gFontManager = manager;
        if (!manager->InitFontList()) return;
        std::strcpy(manager->fSystemFontName, "Arial");
        std::strcpy(manager->fApplicationFontName, "Arial");
        if (!faces) {
            UFONTENUM(gClient, 0, &FM_FONTCALLBACK, reinterpret_cast<intptr_t>(manager));
            return;
        }
        for (const std::string& face : *faces) {
            UFontEnumRec rec{};
            std::strncpy(rec.face, face.c_str(), sizeof rec.face - 1);
            rec.type = 4;
            FM_FONTCALLBACK(&rec, reinterpret_cast<intptr_t>(manager));
        }
    }

    FontManager* saved_ = nullptr;
};
