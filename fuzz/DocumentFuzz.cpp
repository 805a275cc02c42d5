// Feeds arbitrary bytes to the document reader as a document file. Whatever
// the bytes, a read either fails with its errors stacked or gives a document
// whose every list the editor walks ends where it should and whose every
// reference names a record in use. A document that was taken must then
// survive what the user does next: it is saved and the save read back
// (which must succeed, with the same records), the same bytes are pasted
// into it, every connection is deleted, and it is saved and read back once
// more; the lists are walked after each step. The documents are then freed,
// and nothing may be left behind.
//
// With VELTRANE_FUZZ_SEEDS=DIR the target first writes a few documents of
// our own into DIR, for use as its starting corpus, among them one with a
// few hundred records of each kind.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "document/MarkPlanes.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/CensusBytes.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/LargeChart.h"
#include "tests/support/SampleDocuments.h"
#include "text/VarText.h"

namespace {

std::string gFile;
std::string gSaved;  // where what was read is saved
std::string gHome;  // the Windows directory of the run: its font INI file goes after every input

void WriteSeeds(const char* folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    auto put = [&](const char* name, const docbytes::Bytes& bytes) {
        std::ofstream(fs::path(folder) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    docbytes::Document chart = SampleChart();
    put("chart.vlt", chart.Build());
    docbytes::Document mac = SampleChart("Caf\x8E", "\xA5", "\x80");
    std::memcpy(mac.type, "OMBR", 4);
    put("ombrel.vlt", mac.Build());
    docbytes::Document trailer = SampleChart();
    trailer.windowsBlock = true;
    trailer.entries = {docbytes::Entry{{'F', 'O', 'N', 'T'}, {'V', 'Z', 'e', 'n', 0, 1, 0, 2}},
                       docbytes::Entry{{'P', 'R', 'N', 'T'}, {'P', 'a', 'v', 'o', 'k', 0}}};
    trailer.macFontTable = {'V', 'Z', 'e', 'n', 0, 0, 0, 1};
    put("trailer.vlt", trailer.Build());
    docbytes::Document empty;
    put("empty.vlt", empty.Build());
    // Both censuses, one font installed and one missing.
    docbytes::Document fonts = SampleChart();
    const censusbytes::Bytes macCensus = censusbytes::Census{"VZen", true, {{3, "Arial"}, {4, "Helvetica"}}}.Build();
    const censusbytes::Bytes win = censusbytes::Census{"VZMW", false, {{3, "Arial"}, {4, "Helvetica"}}}.Build();
    fonts.macFontTable.assign(macCensus.begin(), macCensus.end());
    fonts.windowsBlock = true;
    fonts.entries = {docbytes::Entry{{'F', 'O', 'N', 'T'}, docbytes::Bytes(win.begin(), win.end())}};
    put("fonts.vlt", fonts.Build());
    docbytes::Document offPage = SampleChart();
    offPage.objects[1].shape = 19;
    offPage.objects[1].targetDrawing = 2;
    offPage.objects[1].targetObject = 1;
    put("offpage.vlt", offPage.Build());
    // A few hundred records of each kind, so that inputs that large are tried.
    put("large.vlt", LargeChart(400).Build());
}

// A failure where none may be is a defect.
template <class Body>
void MustNotFail(Body&& body) {
    Protect(body, [](TryHandler&) { std::abort(); });
}

template <class A>
int32_t Slots(A* array) {
    return array->GetHighBound() - array->GetLowBound();
}

void WalkText(OMObjectRec* object) {
    if (!object->text) return;
    VVarText text(object->text);
    int32_t size = static_cast<int32_t>(VMemGetHandleSize(object->text));
    volatile uint8_t sink = 0;
    for (int16_t section : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{3}, int16_t{6}, int16_t{7}}) {
        int32_t length = 0;
        int32_t offset = text.GetOffset(section, &length);
        if (length < 0 || VVarText::kHeadSize + offset + length > size) std::abort();
        for (int32_t i = 0; i < length; ++i) sink = sink + text.fRecord[VVarText::kHeadSize + offset + i];
        if ((section == 6 || section == 7) && length > 0 && text.fRecord[VVarText::kHeadSize + offset] + 1 > length)
            std::abort();
        if ((section == 1 || section == 3) && length > 0) {
            int16_t count;
            std::memcpy(&count, text.fRecord + VVarText::kHeadSize + offset, 2);
            if (count < 0 || 2 + 20 * count > length) std::abort();
        }
    }
    for (int16_t n = 1; n <= 3; ++n)
        if (!text.GetMTERec(n)) std::abort();
}

// Who holds each record of one array, counted from its low bound: an end is
// in one symbol's list at most, a vertex on one route or line at most.
class Holders {
public:
    explicit Holders(OmbrelArray* array) : low_(array->GetLowBound()), held_(static_cast<size_t>(Slots(array)), 0) {}
    int16_t& operator[](int16_t index) { return held_.at(static_cast<size_t>(index - low_)); }

private:
    int32_t low_;
    std::vector<int16_t> held_;
};

template <class A>
bool NoneOrInUse(A* array, int16_t index) {
    return index == 0 || array->IsSlotInUse(index);
}

constexpr int16_t kLine = -1;  // holds the vertices of lines and polygons

// A doubly linked list from first to last (to its end when last is 0),
// every record in use, linked back, and held by nobody before.
template <class A, class Links>
void WalkList(A* array, int16_t first, int16_t last, Holders& holders, int16_t holder, Links&& links) {
    if (first == 0) {
        if (last != 0) std::abort();
        return;
    }
    int32_t steps = 0;
    int16_t before = 0;
    for (int16_t i = first; i != 0;) {
        if (++steps > Slots(array) || !array->IsSlotInUse(i) || holders[i] != 0) std::abort();
        auto [prev, next] = links(i);
        if (prev != before) std::abort();
        holders[i] = holder;
        if (i == last) {
            if (next != 0) std::abort();
            return;
        }
        before = i;
        i = next;
    }
    if (last != 0) std::abort();
}

void WalkVertices(TLineArray* vertices, int16_t first, int16_t last, Holders& holders, int16_t holder) {
    WalkList(vertices, first, last, holders, holder, [&](int16_t i) {
        OMLineRec* v = vertices->GetLinePtr(i);
        return std::pair{v->prev, v->next};
    });
}

struct Walk {
    OMDwgRec* drawing;
    int32_t objects;
    Holders endOwners, vertexHolders;
};

bool VisitObject(void* item, intptr_t data) {
    auto* walk = reinterpret_cast<Walk*>(data);
    auto* object = static_cast<OMObjectRec*>(item);
    OMDwgRec* d = walk->drawing;
    ++walk->objects;
    if (!NoneOrInUse(d->ends, object->firstEnd) || !NoneOrInUse(d->ends, object->lastEnd)) std::abort();
    if ((object->firstEnd == 0) != (object->lastEnd == 0)) std::abort();
    WalkList(d->ends, object->firstEnd, object->lastEnd, walk->endOwners, d->objects->GetItemIndex(object),
             [&](int16_t i) {
                 OMShortRec* e = d->ends->GetShortPtr(i);
                 return std::pair{e->prev, e->next};
             });
    if (object->firstEnd) {
        d->ends->ForEachShort([](void*, intptr_t) { return true; }, 0, object->firstEnd, object->lastEnd);
    }
    if (object->shape == kShapePaletteLine || object->shape == kShapePolygon)
        WalkVertices(d->vertices, object->firstVertex, 0, walk->vertexHolders, kLine);
    if (object->shape != kShapePicture) WalkText(object);
    return true;
}

bool VisitConnection(void* item, intptr_t data) {
    auto* walk = reinterpret_cast<Walk*>(data);
    OMDwgRec* d = walk->drawing;
    auto* line = static_cast<OMConnectRec*>(item);
    line->selected = 1;
    WalkVertices(d->vertices, line->firstVertex, line->lastVertex, walk->vertexHolders,
                 d->connections->GetItemIndex(line));
    return true;
}

// An end names records in use. An end of a connection is one of its pair:
// the two name each other and the connection, each lies in a symbol's list
// and names the other's symbol, and its vertex is on the connection's route.
bool VisitEnd(void* item, intptr_t data) {
    auto* walk = reinterpret_cast<Walk*>(data);
    OMDwgRec* d = walk->drawing;
    auto* end = static_cast<OMShortRec*>(item);
    const int16_t self = d->ends->GetItemIndex(end);
    if (!NoneOrInUse(d->connections, end->connection) || !NoneOrInUse(d->ends, end->partner) ||
        !NoneOrInUse(d->ends, end->prev) || !NoneOrInUse(d->ends, end->next) ||
        !NoneOrInUse(d->objects, end->farSymbol) || !NoneOrInUse(d->objects, end->boundText) ||
        !NoneOrInUse(d->vertices, end->vertex))
        std::abort();
    if (end->connection == 0) return true;
    if (end->partner == 0 || end->partner == self || end->vertex == 0) std::abort();
    OMShortRec* partner = d->ends->GetShortPtr(end->partner);
    if (partner->partner != self || partner->connection != end->connection) std::abort();
    if (walk->endOwners[self] == 0 || end->farSymbol != walk->endOwners[end->partner]) std::abort();
    if (walk->vertexHolders[end->vertex] != end->connection) std::abort();
    return true;
}

bool VisitVertex(void* item, intptr_t data) {
    auto* d = reinterpret_cast<OMDwgRec*>(data);
    auto* vertex = static_cast<OMLineRec*>(item);
    if (!NoneOrInUse(d->vertices, vertex->next) || !NoneOrInUse(d->vertices, vertex->prev)) std::abort();
    return true;
}

// Every list of every drawing, as the editor walks them.
void WalkDocument(TDocRoot* root) {
    TDwgArray* drawings = root->drawings;
    if (!drawings) std::abort();
    int32_t steps = 0;
    for (int16_t i = drawings->head; i > 1; i = root->GetDwgPtr(i)->nextDrawing)
        if (++steps > Slots(drawings) || !drawings->IsSlotInUse(i)) std::abort();
    for (int32_t i = drawings->GetLowBound(); i < drawings->GetHighBound(); ++i) {
        if (!drawings->IsSlotInUse(i)) continue;
        OMDwgRec* d = root->GetDwgPtr(static_cast<int16_t>(i));
        if (!d->objects) continue;
        if (!d->ends || !d->connections || !d->vertices) std::abort();
        Walk walk{d, 0, Holders(d->ends), Holders(d->vertices)};
        d->objects->ForEachObject(VisitObject, reinterpret_cast<intptr_t>(&walk));
        if (walk.objects != d->objects->Size()) std::abort();
        d->objects->ForEachObjectReversed([](void*, intptr_t) { return true; }, 0);
        d->connections->ForEachCon(VisitConnection, reinterpret_cast<intptr_t>(&walk));
        d->ends->ForEachSlotIf(VisitEnd, reinterpret_cast<intptr_t>(&walk));
        d->ends->ForEachSelectedShort(
            d, [](OMShortRec*, OMShortRec*, OMConnectRec*, intptr_t) { return true; }, 0);
        d->vertices->ForEachLine([](void*, intptr_t) { return true; }, 0);
        d->vertices->ForEachSlotIf(VisitVertex, reinterpret_cast<intptr_t>(d));
    }
}

bool ReadFile(TDocRoot* root, int32_t mode, const std::string& path = gFile) {
    auto* file = new VFile(new VFileSpec(0, path.c_str()));
    file->FreeSpecOnDestroy(true);
    VFileStream* stream = NewFileStream(file, kStreamRead);
    tyReadingStruct reading;
    reading.InitReadStruct(root, stream, mode);
    if (mode == kIOClipboardMode) {
        reading.AddTargetForDwg(2, 2);
        QDPoint offset{16, 16};
        reading.SetOffset(&offset);
        reading.selectFlag = 1;
    }
    bool read = root->ReadFullDocument(&reading);
    // A failed read always says why.
    if (!read && !reading.errorStack) std::abort();
    stream->Close();
    stream->KillStream();
    stream->Free();
    return read;
}

// The records of the chart, kind by kind.
struct Census {
    int32_t objects = 0, ends = 0, connections = 0, vertices = 0;
    bool operator==(const Census&) const = default;
};

Census CountChart(TDocRoot* root) {
    OMDwgRec* chart = root->GetDwgPtr(2);
    Census c;
    if (chart->objects) c.objects = chart->objects->Size();
    if (chart->ends) c.ends = chart->ends->Size();
    if (chart->connections) c.connections = chart->connections->Size();
    if (chart->vertices) c.vertices = chart->vertices->Size();
    return c;
}

// Saves the document as Save does, without its progress box. A document
// that was read, edited or not, always saves.
void Save(TDocRoot* root) {
    std::ofstream(gSaved, std::ios::binary | std::ios::trunc).flush();
    auto* file = new VFile(new VFileSpec(0, gSaved.c_str()));
    file->FreeSpecOnDestroy(true);
    VFileStream* stream = NewFileStream(file, kStreamWrite);
    tyWritingStruct writing;
    writing.InitWriteStruct(root, stream, kIODocumentMode);
    bool written = root->WriteFullDocument(&writing);
    stream->Close();
    stream->KillStream();
    stream->Free();
    if (!written) std::abort();
}

// Saves the document and reads the save back: the copy is taken, holds the
// same records and passes the same walk.
void SaveAndReadBack(TDocRoot* root) {
    Save(root);
    auto* copy = new TDocRoot;
    copy->IDocRoot(nullptr);
    if (!ReadFile(copy, kIODocumentMode, gSaved)) std::abort();
    WalkDocument(copy);
    if (!(CountChart(copy) == CountChart(root))) std::abort();
    copy->Free();
}

// Deletes every connection of the chart, as deleting lines does.
void DeleteConnections(TDocRoot* root) {
    TConnectArray* connections = root->GetDwgPtr(2)->connections;
    if (!connections) return;
    for (int32_t i = connections->GetLowBound(); i < connections->GetHighBound(); ++i)
        if (connections->IsSlotInUse(i)) root->RemoveConnection(2, static_cast<int16_t>(i));
    if (connections->Size() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit::testing::startQt(*argc, *argv);
    InitToolkitModules();
    gClient.module = toolkit::testing::moduleId();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    gFile = "/tmp/veltrane-document-fuzz-" + std::to_string(getpid()) + ".vlt";
    gSaved = "/tmp/veltrane-document-fuzz-saved-" + std::to_string(getpid()) + ".vlt";
    // The fonts of the documents are matched with three installed ones; the
    // INI files the reading touches live in a folder of the run's own.
    gHome = "/tmp/veltrane-document-fuzz-home-" + std::to_string(getpid());
    std::filesystem::create_directories(gHome);
    setenv("VELTRANE_HOME", gHome.c_str(), 1);
    static TestFontManager* fonts = new TestFontManager({"Arial", "Courier New", "Times New Roman"});
    (void)fonts;
    if (const char* seeds = getenv("VELTRANE_FUZZ_SEEDS")) WriteSeeds(seeds);
    // The run's scratch files go with it, so that runs do not pile up in /tmp.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove(gFile, ignored);
        std::filesystem::remove(gSaved, ignored);
        std::filesystem::remove_all(gHome, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    std::ofstream(gFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto* root = new TDocRoot;
    root->IDocRoot(nullptr);
    MustNotFail([&] {
        if (ReadFile(root, kIODocumentMode)) {
            WalkDocument(root);
            SaveAndReadBack(root);
            // The same bytes pasted into what they gave: a paste either adds
            // whole records or leaves the document as it was.
            OMDwgRec* chart = root->GetDwgPtr(2);
            int16_t before = chart->objects ? chart->objects->Size() : 0;
            bool pasted = ReadFile(root, kIOClipboardMode);
            chart = root->GetDwgPtr(2);
            int16_t after = chart->objects ? chart->objects->Size() : 0;
            if (!pasted && after != before) std::abort();
            if (root->drawings->Size() != 3) std::abort();
            WalkDocument(root);
            DeleteConnections(root);
            WalkDocument(root);
            SaveAndReadBack(root);
        }
    });
    root->Free();
    // Each input starts from a font INI file that knows nothing.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(gHome) / "OMFonts.INI", ignored);
    return 0;
}
