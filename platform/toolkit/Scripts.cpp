// Scripts: recording grafs and the metafiles they leave.

#include "platform/toolkit/Scripts.h"

#include <memory>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/ScriptObjects.h"
#include "platform/windows/Metafile.h"
#include "platform/windows/internal/MetafileBytes.h"

namespace {

constexpr int16_t kComp = ucomp::Graphics;

struct ScriptObject : toolkit::GrafObject {
    URect frame{};
    UScriptNative native{};
    ~ScriptObject() override {
        if (native.hmf) DeleteMetaFile(native.hmf);
    }
};

}  // namespace

bool toolkit::scriptInfo(UId script, UGrafInfo* info) {
    auto* s = toolkit::findGrafObject<ScriptObject>(script);
    if (!s) return false;
    info->depth = 24;
    info->kind = kUGrafKindScript;
    info->rect = s->frame;
    info->hRes = info->vRes = 96 * 65536;
    return true;
}

UId UGRAFOPENSCRIPT(Client& c, const URect* frame, int32_t reserved) {
    if (!toolkit::beginGrafCall(c, "UGRAFOPENSCRIPT")) return 0;
    if (!frame) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, kComp);
        return 0;
    }
    const int32_t w = int32_t(frame->right) - frame->left, h = int32_t(frame->bottom) - frame->top;
    if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(64) << 20)) {
        toolkit::setStatus(c, ustatus::kGrafCannotMake, kComp);
        return 0;
    }
    QImage pixels(w, h, QImage::Format_RGB32);
    if (pixels.isNull()) {
        toolkit::setStatus(c, ustatus::kGrafCannotMake, kComp);
        return 0;
    }
    pixels.fill(0xFFFFFFFFu);
    auto g = std::make_unique<toolkit::Graf>();
    g->kind = toolkit::GrafKind::Script;
    g->ownImage = std::make_unique<QImage>(std::move(pixels));
    g->image = g->ownImage.get();
    g->originX = frame->left;
    g->originY = frame->top;
    g->baseClip = g->clip = QRegion(g->image->rect());
    return toolkit::openGraf(std::move(g));
}

UId UGRAFCLOSESCRIPT(Client& c, UId graf) {
    if (!toolkit::beginGrafCall(c, "UGRAFCLOSESCRIPT")) return 0;
    toolkit::Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return 0;
    if (g->kind != toolkit::GrafKind::Script || !g->ownImage) {
        toolkit::setStatus(c, ustatus::kGrafBadId, kComp);
        return 0;
    }
    const QImage& image = *g->ownImage;
    const URect frame{int16_t(g->originX), int16_t(g->originY), int16_t(g->originX + image.width()),
                      int16_t(g->originY + image.height())};
    windows::MetafileWriter writer;
    writer.record(0x0103, {8});  // anisotropic
    writer.record(0x020B, {uint16_t(frame.top), uint16_t(frame.left)});
    writer.record(0x020C, {uint16_t(image.height()), uint16_t(image.width())});
    // What was drawn, in the frame's coordinates.
    const QRect touched = g->touched & image.rect();
    if (!touched.isEmpty())
        writer.stretchDib(image.copy(touched), touched.translated(frame.left, frame.top));
    auto script = std::make_unique<ScriptObject>();
    script->frame = frame;
    script->native.mapMode = 8;
    script->native.xExt = image.width() * 2540 / 96;
    script->native.yExt = image.height() * 2540 / 96;
    script->native.hmf = windows::makeMetafile(writer.finish());
    toolkit::closeGraf(graf);
    return toolkit::addGrafObject(std::move(script));
}

UScriptNative* UGRAFGETNATIVESCRIPT(Client& c, UId script) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETNATIVESCRIPT")) return nullptr;
    auto* s = toolkit::findGrafObject<ScriptObject>(script);
    if (!s) {
        toolkit::setStatus(c, ustatus::kGrafBadObject, kComp);
        return nullptr;
    }
    return &s->native;
}
