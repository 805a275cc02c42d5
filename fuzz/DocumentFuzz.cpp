// Feeds arbitrary bytes to the document reader as a document file, then, when
// they were taken, once more as clipboard data pasted into what was read.
// Whatever the bytes, a read either fails with its errors stacked or gives a
// document whose every list the editor walks ends where it should; the
// document is then freed, and nothing may be left behind.
//
// With VELTRANE_FUZZ_SEEDS=DIR the target first writes a few documents of
// our own into DIR, for use as its starting corpus.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/MarkPlanes.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/tyReadingStruct.h"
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
#include "tests/support/SampleDocuments.h"
#include "text/VarText.h"

namespace {

std::string gFile;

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
    docbytes::Document offPage = SampleChart();
    offPage.objects[1].shape = 19;
    offPage.objects[1].targetDrawing = 2;
    offPage.objects[1].targetObject = 1;
    put("offpage.vlt", offPage.Build());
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

void WalkVertices(TLineArray* vertices, int16_t first, int16_t last) {
    if (first == 0) return;
    bool metLast = last == 0;
    int32_t steps = 0;
    for (int16_t i = first; i != 0; i = vertices->GetLinePtr(i)->next) {
        if (++steps > Slots(vertices) || !vertices->IsSlotInUse(i)) std::abort();
        metLast = metLast || i == last;
    }
    if (!metLast) std::abort();
}

struct Walk {
    OMDwgRec* drawing;
    int32_t objects;
};

bool VisitObject(void* item, intptr_t data) {
    auto* walk = reinterpret_cast<Walk*>(data);
    auto* object = static_cast<OMObjectRec*>(item);
    OMDwgRec* d = walk->drawing;
    ++walk->objects;
    if (object->firstEnd) {
        d->ends->ForEachShort([](void*, intptr_t) { return true; }, 0, object->firstEnd, object->lastEnd);
    }
    if ((object->shape == kShapePaletteLine || object->shape == kShapePolygon) && d->vertices)
        WalkVertices(d->vertices, object->firstVertex, 0);
    if (object->shape != kShapePicture) WalkText(object);
    return true;
}

bool VisitConnection(void* item, intptr_t data) {
    auto* d = reinterpret_cast<OMDwgRec*>(data);
    auto* line = static_cast<OMConnectRec*>(item);
    line->selected = 1;
    WalkVertices(d->vertices, line->firstVertex, line->lastVertex);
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
        Walk walk{d, 0};
        d->objects->ForEachObject(VisitObject, reinterpret_cast<intptr_t>(&walk));
        if (walk.objects != d->objects->Size()) std::abort();
        d->objects->ForEachObjectReversed([](void*, intptr_t) { return true; }, 0);
        d->connections->ForEachCon(VisitConnection, reinterpret_cast<intptr_t>(d));
        d->ends->ForEachSelectedShort(
            d, [](OMShortRec*, OMShortRec*, OMConnectRec*, intptr_t) { return true; }, 0);
        d->vertices->ForEachLine([](void*, intptr_t) { return true; }, 0);
    }
}

bool ReadFile(TDocRoot* root, int32_t mode) {
    auto* file = new VFile(new VFileSpec(0, gFile.c_str()));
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit::testing::startQt(*argc, *argv);
    InitToolkitModules();
    gClient.module = toolkit::testing::moduleId();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    gFile = "/tmp/veltrane-document-fuzz-" + std::to_string(getpid()) + ".vlt";
    if (const char* seeds = getenv("VELTRANE_FUZZ_SEEDS")) WriteSeeds(seeds);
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
        }
    });
    root->Free();
    return 0;
}
