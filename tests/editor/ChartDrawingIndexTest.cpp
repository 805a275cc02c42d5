// The page index a chart window keeps between repaints: kept while the
// drawing's records stay as they were (repaints flip line toggles and are no
// change), made again after any edit, and drawing every area as the full
// pass draws it, pixel for pixel and toggle for toggle, before and after the
// edit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/OMConnectRec.h"
#include "document/OMShortRec.h"
#include "document/TConnectArray.h"
#include "document/TShortArray.h"
#include "editor/ChartDrawingIndex.h"
#include "editor/DocRootDrawing.h"
#include "tests/editor/ChartRecords.h"
#include "tests/editor/SymbolFixture.h"

namespace {

constexpr int16_t kWidth = 240, kHeight = 160;

class ChartDrawingIndexTest : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        OpenBitmap(kWidth, kHeight);
        process = AddObject(4, QDRect{10, 10, 40, 60});
        paper = AddObject(9, QDRect{10, 120, 40, 170});
        diamond = AddObject(7, QDRect{100, 20, 130, 80});
        hidden = AddObject(4, QDRect{100, 150, 130, 200});
        chart::AddLine(root, process, paper, {{25, 60}, {25, 120}});
        chart::AddLine(root, paper, diamond, {{40, 145}, {115, 145}, {115, 80}});
        chart::AddLine(root, process, hidden, {{40, 30}, {200, 30}, {200, 175}, {130, 175}});
        Obj(hidden)->visible = 0;
        // Areas as a window repaints them: all of it, and pieces.
        areas = {tagRECT{0, 0, kWidth, kHeight}, tagRECT{0, 0, 80, 80}, tagRECT{90, 60, 240, 160},
                 tagRECT{20, 100, 60, 130}};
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

    struct Repaint {
        PixelImage image;
        std::vector<uint8_t> toggles;
    };
    // Every area repainted on a white surface, through the kept index when
    // one is given, as the chart window asks for it before each repaint.
    std::vector<Repaint> Paint(ChartDrawingIndex* kept) {
        std::vector<Repaint> out;
        for (const tagRECT& area : areas) {
            URect all{0, 0, kWidth, kHeight};
            UGrafFill white{ugrafstyle::Solid, 0, ugrafmode::Copy, MapVLTToUCSColor(kVLTWhite), 0};
            UGRAFSETATTRS(c, Graf(), 0, ugrafattr::Fill, 31, &white);
            UGRAFDRAWRECT(c, Graf(), &all, uverb::Fill);
            DrawingPageIndex* index = kept ? kept->Current(root, kChart) : nullptr;
            if (kept) EXPECT_NE(index, nullptr);
            if (index)
                DrawAreaByIndex(root, kChart, Graf(), area, *index);
            else
                root->DrawAll(kChart, Graf(), area);
            out.push_back(Repaint{Capture(), Toggles()});
        }
        return out;
    }

    int16_t process = 0, paper = 0, diamond = 0, hidden = 0;
    std::vector<tagRECT> areas;
};

TEST_F(ChartDrawingIndexTest, TheKeptIndexDrawsAsTheFullPassAndIsMadeAgainAfterEachEdit) {
    ChartDrawingIndex kept;
    // A first pass settles the pen and fill the port keeps between calls.
    Paint(nullptr);
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"nothing", [] {}},
        {"a symbol moved", [&] { Obj(diamond)->bounds = QDRect{60, 150, 90, 210}; }},
        {"a symbol hidden", [&] { Obj(process)->visible = 0; }},
        {"a hidden symbol shown", [&] { Obj(hidden)->visible = 1; }},
        {"a line's bounds", [&] { Chart()->connections->GetConnPtr(1)->bounds = QDRect{0, 0, 5, 5}; }},
        {"a symbol brought to the front", [&] {
             Chart()->objects->UnlinkObject(paper);
             Chart()->objects->LinkObject(paper, -2);
         }},
        {"a symbol added", [&] { AddObject(5, QDRect{70, 180, 110, 230}); }},
        {"a line added", [&] { chart::AddLine(root, diamond, hidden, {{115, 80}, {115, 150}}); }},
    };
    for (const auto& e : edits) {
        const int32_t builds = kept.Builds();
        e.edit();
        const std::vector<uint8_t> start = Toggles();
        const std::vector<Repaint> full = Paint(nullptr);
        SetToggles(start);
        const std::vector<Repaint> indexed = Paint(&kept);
        // Made once for the edit (the first time, for the drawing as it
        // stands), kept through the repaints' toggles.
        EXPECT_EQ(kept.Builds(), builds + (std::string(e.what) == "nothing" && builds > 0 ? 0 : 1)) << e.what;
        ASSERT_EQ(indexed.size(), full.size());
        for (size_t i = 0; i < full.size(); ++i) {
            EXPECT_EQ(indexed[i].toggles, full[i].toggles) << e.what << ", area " << i;
            EXPECT_TRUE(indexed[i].image.pixels == full[i].image.pixels) << e.what << ", area " << i;
        }
        // Repainting again changes nothing the index was made from.
        const int32_t after = kept.Builds();
        Paint(&kept);
        EXPECT_EQ(kept.Builds(), after) << e.what;
    }
}

}  // namespace
