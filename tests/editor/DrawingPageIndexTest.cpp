// Pages drawn through the drawing's page index against the full drawing
// pass: the same pixels on every page and the same line toggles after it,
// page after page, with paper and barrel shapes (whose lines are walked twice
// on a printer page), symbols and lines across page breaks and lines to a
// hidden symbol (whose toggles change from one pass to the next).
#include <gtest/gtest.h>

#include <vector>

#include "document/OMShortRec.h"
#include "document/TShortArray.h"
#include "editor/DocRootDrawing.h"
#include "editor/DrawingPageIndex.h"
#include "tests/editor/ChartRecords.h"
#include "tests/editor/SymbolFixture.h"

namespace {

constexpr int16_t kWidth = 300, kHeight = 200, kPage = 100;

class DrawingPageIndexTest : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        OpenBitmap(kWidth, kHeight);
        process = AddObject(4, QDRect{10, 10, 40, 60});
        paper = AddObject(9, QDRect{10, 120, 40, 170});
        barrel = AddObject(11, QDRect{80, 70, 130, 140});  // over four pages
        diamond = AddObject(7, QDRect{150, 20, 180, 80});
        far = AddObject(4, QDRect{150, 220, 180, 280});
        hidden = AddObject(4, QDRect{20, 220, 50, 280});
        chart::AddLine(root, process, paper, {{25, 60}, {25, 120}});
        chart::AddLine(root, paper, barrel, {{40, 145}, {80, 145}, {80, 140}});
        chart::AddLine(root, barrel, diamond, {{130, 100}, {165, 100}, {165, 80}});
        chart::AddLine(root, process, far, {{40, 30}, {190, 30}, {190, 250}, {180, 250}});
        chart::AddLine(root, far, hidden, {{150, 250}, {50, 250}});
        chart::AddLine(root, paper, hidden, {{25, 170}, {35, 220}});
        Obj(hidden)->visible = 0;
        for (int16_t top = 0; top < kHeight; top = static_cast<int16_t>(top + kPage))
            for (int16_t left = 0; left < kWidth; left = static_cast<int16_t>(left + kPage))
                pages.push_back(tagRECT{left, top, static_cast<int16_t>(left + kPage), static_cast<int16_t>(top + kPage)});
    }

    std::vector<uint8_t> Toggles() {
        std::vector<uint8_t> out;
        TShortArray* ends = Chart()->ends;
        for (int32_t i = ends->GetLowBound(); i < ends->GetHighBound(); ++i) {
            const OMShortRec* end = ends->GetShortPtr(static_cast<int16_t>(i));
            if (ends->IsItemInUse(const_cast<OMShortRec*>(end))) out.push_back(end->drawToggle);
        }
        return out;
    }
    void SetToggles(const std::vector<uint8_t>& toggles) {
        TShortArray* ends = Chart()->ends;
        size_t k = 0;
        for (int32_t i = ends->GetLowBound(); i < ends->GetHighBound(); ++i) {
            OMShortRec* end = ends->GetShortPtr(static_cast<int16_t>(i));
            if (ends->IsItemInUse(end)) end->drawToggle = toggles[k++];
        }
    }

    struct Page {
        PixelImage image;
        std::vector<uint8_t> toggles;
    };
    // Every page twice over, as two copies print, each on a white page of
    // its own; through the index when one is given.
    std::vector<Page> Print(DrawingPageIndex* index) {
        std::vector<Page> out;
        for (int copy = 0; copy < 2; ++copy)
            for (const tagRECT& page : pages) {
                URect all{0, 0, kWidth, kHeight};
                UGrafFill white{ugrafstyle::Solid, 0, ugrafmode::Copy, MapVLTToUCSColor(kVLTWhite), 0};
                UGRAFSETATTRS(c, Graf(), 0, ugrafattr::Fill, 31, &white);
                UGRAFDRAWRECT(c, Graf(), &all, uverb::Fill);
                if (index)
                    DrawAreaByIndex(root, kChart, Graf(), page, *index);
                else
                    root->DrawAll(kChart, Graf(), page);
                out.push_back(Page{Capture(), Toggles()});
            }
        return out;
    }

    int16_t process = 0, paper = 0, barrel = 0, diamond = 0, far = 0, hidden = 0;
    std::vector<tagRECT> pages;
};

TEST_F(DrawingPageIndexTest, PagesDrawnThroughTheIndexMatchTheFullPassPixelForPixelAndToggleForToggle) {
    const std::vector<uint8_t> start = Toggles();
    // A first pass settles the pen and fill the port keeps between calls
    // (the white page is filled behind its back).
    Print(nullptr);
    SetToggles(start);
    const std::vector<Page> full = Print(nullptr);
    // The lines to the hidden symbol do not come back to where they began.
    EXPECT_NE(full[0].toggles, start);
    SetToggles(start);
    DrawingPageIndex index;
    ASSERT_TRUE(index.Build(root, kChart));
    const std::vector<Page> indexed = Print(&index);
    ASSERT_EQ(indexed.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(indexed[i].toggles, full[i].toggles) << "page " << i;
        EXPECT_TRUE(indexed[i].image.pixels == full[i].image.pixels) << "page " << i;
    }
    // Something was drawn on every page.
    for (size_t i = 0; i < pages.size(); ++i) {
        int dark = 0;
        for (uint32_t p : full[i].image.pixels) dark += p != kWhitePixel;
        EXPECT_GT(dark, 0) << "page " << i;
    }
}

TEST_F(DrawingPageIndexTest, ADrawingWithADamagedLineIsNotIndexed) {
    TShortArray* ends = Chart()->ends;
    const int16_t first = Obj(process)->firstEnd;
    const struct {
        const char* what;
        void (*damage)(OMShortRec*);
    } cases[] = {
        {"partner out of range", [](OMShortRec* end) { end->partner = 30000; }},
        {"partner naming another", [](OMShortRec* end) { end->partner = end->index; }},
        {"no connection", [](OMShortRec* end) { end->connection = 0; }},
        {"toggles apart", [](OMShortRec* end) { end->drawToggle = end->drawToggle ? 0 : 1; }},
    };
    for (const auto& t : cases) {
        OMShortRec saved = *ends->GetShortPtr(first);
        t.damage(ends->GetShortPtr(first));
        DrawingPageIndex index;
        EXPECT_FALSE(index.Build(root, kChart)) << t.what;
        EXPECT_FALSE(index.IsBuilt()) << t.what;
        *ends->GetShortPtr(first) = saved;
    }
    DrawingPageIndex index;
    EXPECT_TRUE(index.Build(root, kChart));
}

}  // namespace
