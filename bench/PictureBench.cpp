// Drawing a packed 8-bit Macintosh picture, as a pasted bitmap becomes one:
// 256 x 192, 512 x 384 and 1,024 x 768 pixels of a photograph-like gradient
// with noise, each into a bitmap graf of its own size. The time should grow
// with the picture's bytes and stay under 10 ms at 1,024 x 768.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "imaging/CDIB.h"
#include "imaging/MacPictReader.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Kernel.h"

namespace {

// A packed 8-bit DIB of that size: smooth bands with a little noise, so
// that rows pack partly, as real pictures do.
HGLOBAL MakeDib(int width, int height) {
    const size_t stride = size_t((width * 8 + 31) / 32 * 4);
    const size_t size = 40 + 256 * 4 + stride * size_t(height);
    const HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, uint32_t(size));
    auto* p = g ? static_cast<uint8_t*>(GlobalLock(g)) : nullptr;
    if (!p) return 0;
    BITMAPINFOHEADER bi{};
    bi.biSize = 40, bi.biWidth = width, bi.biHeight = height, bi.biPlanes = 1, bi.biBitCount = 8;
    std::memcpy(p, &bi, 40);
    for (int i = 0; i < 256; ++i) p[40 + 4 * i] = uint8_t(i), p[41 + 4 * i] = uint8_t(255 - i), p[42 + 4 * i] = uint8_t(i / 2);
    std::mt19937 random(7);
    uint8_t* rows = p + 40 + 1024;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[size_t(y) * stride + size_t(x)] = uint8_t((x / 16 + y / 8) + (random() % 8 == 0 ? random() % 4 : 0));
    GlobalUnlock(g);
    return g;
}

void BM_DrawPackedPicture(benchmark::State& state) {
    const int width = int(state.range(0)), height = width * 3 / 4;
    const HGLOBAL dib = MakeDib(width, height);
    auto* cdib = new CDIB;
    VMemDesc* picture = nullptr;
    QDRect frame{};
    if (dib && cdib->CreateFromDIBHandle(dib)) picture = cdib->GetPixMap(&frame);
    Client c;
    const UId screen = UWNDOPENSCREENDC(c);
    const URect area{0, 0, int16_t(width), int16_t(height)};
    const UId graf = screen ? UGRAFOPENBITMAP(c, screen, &area) : 0;
    if (!picture || !graf) {
        state.SkipWithError("the picture or the graf could not be made");
    } else {
        tyPictWalk walk;
        DrawMacPicture(picture, frame, graf, &walk);
        if (!walk.reachedEnd) state.SkipWithError("the picture was not read to its end");
        for (auto _ : state) DrawMacPicture(picture, frame, graf);
        state.SetBytesProcessed(int64_t(state.iterations()) * VMemGetHandleSize(picture));
        state.counters["picture bytes"] = double(VMemGetHandleSize(picture));
    }
    if (graf) UGRAFRELEASE(c, UGRAFCLOSEBITMAP(c, graf));
    if (screen) UWNDCLOSESCREENDC(c, screen);
    if (picture) VMemFreeHandle(picture);
    cdib->Free();
    if (dib) GlobalFree(dib);
}

}  // namespace

BENCHMARK(BM_DrawPackedPicture)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    toolkit::testing::startQt(argc, argv);
    InitToolkitModules();
    VMemInit();
    PP_Init();
    gPictureLevel = 3;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    toolkit::testing::stopQt();
    return 0;
}
