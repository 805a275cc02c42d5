// An image graf to draw pictures on, with its pixels for comparing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "imaging/DocumentColours.h"
#include "imaging/MacPictReader.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/GoldenImage.h"

class PictTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLevel = gPictureLevel;
        gPictureLevel = 3;
        PP_Init();
        InitVLTColors();
    }
    void TearDown() override {
        for (UId g : grafs) UGRAFCLOSEIMAGE(gClient, g);
        for (VMemDesc* h : handles) VMemFreeHandle(h);
        gPictureLevel = savedLevel;
    }

    // A white graf of that size.
    UId NewGraf(int width, int height) {
        const UId g = UGRAFOPENIMAGE(gClient, 0, width, height, 24);
        EXPECT_NE(g, 0u);
        grafs.push_back(g);
        return g;
    }

    VMemDesc* Handle(const std::vector<uint8_t>& bytes) {
        VMemDesc* h = VMemAllocHandle(uint32_t(bytes.size()));
        EXPECT_NE(h, nullptr);
        std::memcpy(VMemLock(h), bytes.data(), bytes.size());
        VMemUnlock(h);
        handles.push_back(h);
        return h;
    }

    static PixelImage Pixels(UId graf) {
        PixelImage image;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(toolkit::testing::grafPixels(graf, &image.width, &image.height, &pixels));
        image.pixels = pixels;
        return image;
    }

    // The graf's mapping, to see that a picture gives it back.
    struct Mapping {
        UPoint origin;
        UGrafCoords coords;
        bool operator==(const Mapping& o) const {
            return origin.x == o.origin.x && origin.y == o.origin.y && coords.mode == o.coords.mode &&
                   coords.hScale == o.coords.hScale && coords.vScale == o.coords.vScale;
        }
    };
    static Mapping MappingOf(UId graf) {
        Mapping m{};
        UGRAFGETORIGIN(gClient, graf, &m.origin);
        UGRAFGETATTRS(gClient, graf, 0, ugrafattr::Coords, 7, &m.coords);
        return m;
    }

    int16_t savedLevel = 3;
    std::vector<UId> grafs;
    std::vector<VMemDesc*> handles;
};
