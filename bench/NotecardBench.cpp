// A notecard of 32,000 characters (words in lines of about 70, one style
// run) on a symbol of a small chart: opening its window (the text world
// built from the record, measured with the printer's context), typing at the
// end of its text one key at a time (each key committing, laying out and
// scrolling the caret into view), and printing it to PDF through Print
// Notecard (about ten pages, each with its footer). Targets in a release
// build: opening under 50 ms, a key under 2 ms, printing under 1 s. The
// window's painting is left out: keys are timed without the draws they
// invalidate.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/CrowdedChart.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/NotecardOpening.h"
#include "editor/ObjectUtilities.h"
#include "framework/Application.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/Windows.h"
#include "text/OMNotecardWindow.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

namespace {

using namespace benchchart;

constexpr int32_t kChars = 32000;

struct Notecard {
    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    int16_t object = 0;
};

std::string Text() {
    static const char* words[] = {"flow", "chart", "decision", "process", "a", "terminator", "of", "connector"};
    std::string s;
    for (int i = 0; static_cast<int32_t>(s.size()) < kChars; ++i) {
        s += words[i % 8];
        s += i % 11 == 10 ? '\r' : ' ';
    }
    s.resize(kChars);
    return s;
}

Notecard& TheNotecard() {
    static Notecard n;
    if (n.doc) return n;
    auto* doc = new OMDocument;
    doc->IOMDocument(nullptr);
    doc->DoInitialState();
    TDocRoot* root = doc->GetDocRoot();
    OMDwgRec* dwg = root->GetDwgPtr(kChart);
    dwg->drawingWidth = 1000;
    dwg->drawingHeight = 1000;
    const int16_t i = dwg->objects->InsertObject();
    OMObjectRec* o = dwg->objects->GetObjectPtr(i);
    o->shape = 4;
    o->bounds = QDRect{60, 60, 120, 220};
    o->visible = 1;
    o->selected = 1;
    o->drawing = kChart;
    Util_CreateVarText(root, kChart, i);
    {
        const std::string text = Text();
        o = root->GetDwgPtr(kChart)->objects->GetObjectPtr(i);
        VVarText record(o->text);
        record.SetNoteText(text.data(), kChars);
        tyScrpSTElement run{0, 14, 12, 3, 0, 0, 12, QDRGBColor{0, 0, 0}};
        uint8_t section[2 + sizeof run];
        const int16_t one = 1;
        std::memcpy(section, &one, sizeof one);
        std::memcpy(section + 2, &run, sizeof run);
        record.SetNoteStyleHandle(section, 1);
        const uint8_t title[] = {4, 'N', 'o', 't', 'e'};
        o->dataSize = record.SetNotecardTitle(title, sizeof title);
    }
    o->noteRect = QDRect{50, 50, 450, 550};
    dwg = root->GetDwgPtr(kChart);
    dwg->windowRect = QDRect{0, 0, 600, 800};
    doc->DoMakeViews(false);
    doc->DoPostMakeViews(false);
    n.doc = doc;
    n.root = root;
    n.object = i;
    return n;
}

OMNotecardWindow* Open(Notecard& n) {
    n.root->GetDwgPtr(kChart)->objects->ForEachSelectedObject(OpenNoteCard, reinterpret_cast<intptr_t>(n.root));
    return n.root->GetObjectPtr(kChart, n.object)->noteWindow;
}

void BM_OpenNotecard(benchmark::State& state) {
    Notecard& n = TheNotecard();
    for (auto _ : state) {
        OMNotecardWindow* window = Open(n);
        state.PauseTiming();
        if (!window) {
            state.SkipWithError("no notecard window opened");
            break;
        }
        window->CloseByUser();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenNotecard)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TypeAtTheEnd(benchmark::State& state) {
    Notecard& n = TheNotecard();
    OMNotecardWindow* window = Open(n);
    if (!window) {
        state.SkipWithError("no notecard window opened");
        return;
    }
    UTWSEND(gClient, window->fTextWorld, 0, twmsg::SetSel, TWRange(kTWWholeText, kTWWholeText), nullptr, 0);
    UTWSEND(gClient, window->fTextWorld, 0, twmsg::SetSel, TWRange(kChars, kChars), nullptr, 0);
    int typed = 0;
    for (auto _ : state) {
        const char ch = static_cast<char>('a' + typed % 26);
        window->DoKeyDown(ch, 'A' + typed % 26, 0, nullptr);
        ++typed;
    }
    const auto length = static_cast<int32_t>(
        UTWSEND(gClient, window->fTextWorld, 0, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
    UCanvasRec canvas{};
    UINSTGETATTR(gClient, window->fInstance, uattr::Canvas, &canvas, sizeof canvas);
    if (length < kChars) state.SkipWithError("the keys did not reach the text");
    if (canvas.originY == 0) state.SkipWithError("the caret at the end was not scrolled into view");
    // The typing goes with the window, so each run starts from the same text.
    UTWSEND(gClient, window->fTextWorld, 0, twmsg::SetSel, TWRange(kChars, length), nullptr, 0);
    UTWSEND(gClient, window->fTextWorld, 0, twmsg::DeleteSel, 0, nullptr, 0);
    window->CloseByUser();
    n.doc->CommitLastCommand();
}
BENCHMARK(BM_TypeAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PrintNotecardToPdf(benchmark::State& state) {
    Notecard& n = TheNotecard();
    const std::string pdf = std::string(std::getenv("VELTRANE_HOME")) + "/notecard.pdf";
    setenv("VELTRANE_PRINT_TO", pdf.c_str(), 1);
    OMNotecardWindow* window = Open(n);
    if (!window) {
        state.SkipWithError("no notecard window opened");
        return;
    }
    for (auto _ : state) {
        window->DoMenuCommand(310);
        gApplication->ProcessCommands();
        state.PauseTiming();
        std::error_code ignored;
        const auto size = std::filesystem::file_size(pdf, ignored);
        const bool missing = ignored || size == 0;
        std::filesystem::remove(pdf, ignored);
        state.ResumeTiming();
        if (missing) {
            state.SkipWithError("no PDF was written");
            break;
        }
        state.counters["pdf_bytes"] = static_cast<double>(size);
    }
    window->CloseByUser();
}
BENCHMARK(BM_PrintNotecardToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return benchchart::RunBenchmarks(argc, argv); }
