// Reading a widget's text and runs into blocks, inserting text with runs into
// a widget, and the two whole conversions: a widget from a symbol's record and
// a record from a widget.
//
// A record made from a widget is built on a duplicate of the old record, so a
// failure part way leaves the old one as it was; the widget is only read. The
// text a record can hold is checked before anything is stored: a section of
// more than 32,767 bytes would wrap its 16-bit length, so such a text is
// refused with a message and stays in the widget for the user to shorten.

#include "text/TextWidgetExchange.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Points.h"
#include "imaging/Geometry.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Memory.h"
#include "text/StyleRunConversion.h"
#include "text/SymbolTextPlacement.h"
#include "text/TextWidget.h"

namespace {

constexpr int32_t kRunSize = static_cast<int32_t>(sizeof(tyScrpSTElement));
constexpr uint32_t kMaxRecordSize = 65535;
constexpr int32_t kStopOK = 0x10;

// Frees a toolkit block; the client's status stays as the work left it.
void FreeBlock(UId& block) {
    if (!block) return;
    Client keep = gClient;
    UMEMUNLOCK(gClient, block);
    UMEMFREE(gClient, block);
    gClient = keep;
    block = 0;
}

QDRect FromWidget(const URect& u) {
    QDRect q;
    imgPreferredToImgRect(tagRECT{u.left, u.top, u.right, u.bottom}, q);
    return q;
}

QDRect PerceivedWidth(UId tw, UId dc) {
    URect r{};
    UTWSEND(gClient, tw, dc, twmsg::PerceivedWidth, 0, &r, 0);
    return FromWidget(r);
}

// The runs of [start, end) in a new block, unmerged, their count through
// count; an empty range gives the run at its position. 0 when memory runs
// out, with every scratch block released.
UId StylesOfRange(FontMapper* mapper, UId tw, UId dc, int32_t start, int32_t end, int32_t* count) {
    *count = 0;
    const intptr_t range = TWRange(start, end);
    UId records = 0, metrics = 0, runs = 0;
    auto giveUp = [&] {
        FreeBlock(records);
        FreeBlock(metrics);
        FreeBlock(runs);
        return UId{0};
    };
    const auto recordBytes = static_cast<int32_t>(UTWSEND(gClient, tw, dc, twmsg::StyleList, range, nullptr, 0));
    const int32_t n = recordBytes / kTWAttrsBytes;
    if (n <= 0) return 0;
    records = UMEMALLOC(gClient, 0, uint32_t(n) * kTWAttrsBytes);
    if (!records) return giveUp();
    auto* attrs = static_cast<tagUEtxtMultifontAttrs*>(UMEMLOCK(gClient, records));
    if (!attrs) return giveUp();
    attrs[0] = tagUEtxtMultifontAttrs{};
    attrs[0].mask = twattr::Colour | 0x2 | twattr::FontGroup;
    attrs[0].font = twdesc::Size | twdesc::Style | twdesc::Face;
    UTWSEND(gClient, tw, dc, twmsg::StyleList, range, attrs, 0);

    const auto metricBytes = static_cast<int32_t>(UTWSEND(gClient, tw, dc, twmsg::Metrics, range, nullptr, 0));
    const int32_t m = metricBytes / static_cast<int32_t>(sizeof(TWRunMetrics));
    TWRunMetrics* sizes = nullptr;
    if (m > 0) {
        metrics = UMEMALLOC(gClient, 0, uint32_t(m) * sizeof(TWRunMetrics));
        if (!metrics) return giveUp();
        sizes = static_cast<TWRunMetrics*>(UMEMLOCK(gClient, metrics));
        if (!sizes) return giveUp();
        UTWSEND(gClient, tw, dc, twmsg::Metrics, range, sizes, 0);
    }

    runs = UMEMALLOC(gClient, 0, 2 + uint32_t(n) * kRunSize);
    if (!runs) return giveUp();
    auto* out = static_cast<uint8_t*>(UMEMLOCK(gClient, runs));
    if (!out) return giveUp();
    const auto stored = static_cast<int16_t>(std::min(n, int32_t{INT16_MAX}));
    std::memcpy(out, &stored, sizeof stored);
    for (int32_t i = 0; i < n; ++i) {
        tyScrpSTElement run{};
        ConvertUCSStyleToVLT(mapper, attrs[i], run);
        if (i < m) {
            run.ascent = sizes[i].ascent;
            run.lineHeight = sizes[i].lineHeight;
        }
        std::memcpy(out + 2 + i * kRunSize, &run, sizeof run);
    }
    UMEMUNLOCK(gClient, runs);
    FreeBlock(records);
    FreeBlock(metrics);
    *count = n;
    return runs;
}

// Merges runs equal but for their start, in place; answers the new count.
int32_t MergeRuns(uint8_t* section, int32_t count) {
    int32_t kept = count > 0 ? 1 : 0;
    for (int32_t i = 1; i < count; ++i) {
        tyScrpSTElement last, run;
        std::memcpy(&last, section + 2 + (kept - 1) * kRunSize, sizeof last);
        std::memcpy(&run, section + 2 + i * kRunSize, sizeof run);
        if (EqualStScrpRec(last, run)) continue;
        if (kept != i) std::memcpy(section + 2 + kept * kRunSize, &run, sizeof run);
        ++kept;
    }
    const auto stored = static_cast<int16_t>(kept);
    std::memcpy(section, &stored, sizeof stored);
    return kept;
}

// Whether a run section of that size holds its count, and its starts go
// forwards within a text of length characters.
bool RunsHold(const uint8_t* section, uint32_t size, int32_t length) {
    if (size < 2) return false;
    int16_t count = 0;
    std::memcpy(&count, section, sizeof count);
    if (count <= 0 || 2 + int64_t{count} * kRunSize > int64_t{size}) return false;
    int32_t previous = 0;
    for (int16_t i = 0; i < count; ++i) {
        tyScrpSTElement run;
        std::memcpy(&run, section + 2 + i * kRunSize, sizeof run);
        if (run.start < previous || run.start > length) return false;
        previous = run.start;
    }
    return true;
}

void RefuseTooLarge() {
    UDLGMESSAGE(gClient, idApp,
                "This text cannot be stored with the symbol: it is too long, or changes font, size, style or "
                "colour too often. Shorten it or use fewer styles, then try again.",
                gAppTitle, kStopOK);
    Failure(kVarTextTooLargeError, 1);
}

}  // namespace

intptr_t TWRange(int32_t start, int32_t end) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(start)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(end)) << 16));
}

UId GetTWText(UId tw, UId dc, int32_t start, int32_t end, int32_t* length) {
    *length = 0;
    const intptr_t range = TWRange(start, end);
    const auto n = static_cast<int32_t>(UTWSEND(gClient, tw, dc, twmsg::GetText, range, nullptr, 0));
    if (n <= 0) return 0;
    UId block = UMEMALLOC(gClient, 0, uint32_t(n) + 1);
    if (!block) return 0;
    auto* text = static_cast<char*>(UMEMLOCK(gClient, block));
    if (!text) {
        FreeBlock(block);
        return 0;
    }
    const auto got = static_cast<int32_t>(UTWSEND(gClient, tw, dc, twmsg::GetText, range, text, 0));
    text[std::clamp(got, 0, n)] = 0;
    UMEMUNLOCK(gClient, block);
    *length = std::clamp(got, 0, n);
    return block;
}

bool GetTWStyles(FontMapper* mapper, UId tw, UId dc, int32_t start, int32_t end, UId* block, int32_t* size,
                 int32_t* unused1, int32_t* unused2) {
    if (unused1) *unused1 = 0;
    if (unused2) *unused2 = 0;
    *block = 0;
    *size = 0;
    if (start == end) return false;
    int32_t count = 0;
    UId runs = StylesOfRange(mapper, tw, dc, start, end, &count);
    if (!runs) return false;
    auto* section = static_cast<uint8_t*>(UMEMLOCK(gClient, runs));
    if (!section) {
        FreeBlock(runs);
        return false;
    }
    MergeRuns(section, count);
    UMEMUNLOCK(gClient, runs);
    *block = runs;
    *size = 2 + count * kRunSize;
    return true;
}

bool GetTWCharAndStyle(FontMapper* mapper, UId tw, UId dc, int32_t position, uint8_t* character,
                       tyScrpSTElement* run) {
    char ch = 0;
    const auto n = UTWSEND(gClient, tw, dc, twmsg::GetText, TWRange(position, position + 1), &ch, 0);
    if (character) *character = static_cast<uint8_t>(ch);
    if (n != 1) return false;
    UId block = 0;
    int32_t size = 0;
    if (!GetTWStyles(mapper, tw, dc, position, position + 1, &block, &size)) return false;
    bool copied = false;
    if (const auto* section = static_cast<const uint8_t*>(UMEMLOCK(gClient, block))) {
        int16_t count = 0;
        std::memcpy(&count, section, sizeof count);
        if (count > 0 && run) {
            std::memcpy(run, section + 2, sizeof *run);
            copied = true;
        }
    }
    FreeBlock(block);
    return copied;
}

bool InsertTWTextAndStyles(FontMapper* mapper, UId tw, UId dc, UId textBlock, int32_t length, UId runBlock,
                           bool withRuns) {
    if (!textBlock || length <= 0) return false;
    const auto* text = static_cast<const char*>(UMEMLOCK(gClient, textBlock));
    if (!text) return false;
    const uint8_t* section = nullptr;
    if (withRuns) {
        section = runBlock ? static_cast<const uint8_t*>(UMEMLOCK(gClient, runBlock)) : nullptr;
        if (!section) {
            UMEMUNLOCK(gClient, textBlock);
            return false;
        }
    }
    TWInsertInfo insert{};
    insert.flags = 1;
    insert.text = text;
    insert.length = length;
    std::vector<tagUEtxtMultifontAttrs> records;
    // Runs that do not hold together (from the clipboard, say) are not
    // trusted: the text goes in without them.
    if (section && RunsHold(section, UMEMGETSIZE(gClient, runBlock), length)) {
        int16_t count = 0;
        std::memcpy(&count, section, sizeof count);
        records.resize(size_t(count));
        for (int16_t i = 0; i < count; ++i) {
            tyScrpSTElement run;
            std::memcpy(&run, section + 2 + i * kRunSize, sizeof run);
            ConvertVLTStyleToUCS(mapper, run, records[size_t(i)]);
            if (i > 0) records[size_t(i) - 1].end = run.start;
        }
        records.back().end = length;
        insert.flags |= 2;
        insert.styles = records.data();
        insert.styleBytes = count * kTWAttrsBytes;
    }
    UTWSEND(gClient, tw, dc, twmsg::InsertStyled, 0, &insert, 0);
    UMEMUNLOCK(gClient, textBlock);
    if (section) UMEMUNLOCK(gClient, runBlock);
    return true;
}

void UpdateTWFromVarTextHandle(FontMapper* mapper, UId tw, VMemDesc* record, UId dc) {
    if (!tw || !dc) return;
    VMemDesc* styles = nullptr;
    {
        VVarText vt(record);
        styles = vt.GetSymbolStyleInUCS(mapper);
        int32_t length = 0;
        const uint8_t* text = vt.GetSymbolText(&length);
        // A record stored without runs (older documents have them) shows its
        // text in the plain style the drawing gives it, rather than failing
        // the document that holds it.
        const tagUEtxtMultifontAttrs plain = PlainStyleRecord(mapper, length);
        ProtectAndPass(
            [&] {
                TWInsertInfo insert{};
                insert.flags = 1 | 2;
                insert.text = reinterpret_cast<const char*>(text);
                insert.length = length;
                insert.styles = &plain;
                insert.styleBytes = kTWAttrsBytes;
                if (styles) {
                    const auto* list = static_cast<const uint8_t*>(VMemLock(styles));
                    FailNIL(list);
                    int16_t count = 0;
                    std::memcpy(&count, list, sizeof count);
                    insert.styles = reinterpret_cast<const tagUEtxtMultifontAttrs*>(list + 2);
                    insert.styleBytes = count * kTWAttrsBytes;
                }
                UTWSEND(gClient, tw, dc, twmsg::InsertStyled, 0, &insert, 0);
                if (styles) VMemUnlock(styles);
            },
            [&] {
                if (styles) VMemFreeHandle(styles);
            });
    }
    UTWINVALIDATE(gClient, tw, dc, 0);
    if (styles) VMemFreeHandle(styles);
}

UId BuildTWFromVarTextHandle(FontMapper* mapper, const OMObjectRec* obj, VMemDesc* record, UId dc, UId window) {
    TWCreateInfo info{};
    info.flags = twflag::AutoSize | twflag::Opaque;
    QDRect area{};
    LookupSymManager(obj)->CalculateDestRect(obj, area);
    tagRECT view;
    imgImgToPreferredRect(area, view);
    info.view = URect{view.left, view.top, view.right, view.bottom};
    TWDefaultAttrs defaults{};
    {
        VVarText vt(record);
        const newShortMTERec* layout = vt.GetMTERec(1);
        FailNIL(layout);
        if (layout->justification == 1) {
            defaults.mask2 |= kTWCentred;
        } else if (layout->justification == -1) {
            defaults.mask2 |= kTWRight;
        }
    }
    info.defaults = &defaults;
    auto* port = dynamic_cast<imgPortUCS*>(iPort);
    info.measureDC = port ? port->GetMeasureDC() : 0;
    const UId tw = UTWNEW(gClient, window, dc, &info, obj->index, 0);
    if (!tw) return 0;
    ProtectAndPass([&] { UpdateTWFromVarTextHandle(mapper, tw, record, dc); },
                   [&] { UTWDESTROY(gClient, tw, 0); });
    return tw;
}

VMemDesc* BuildVarTextHandleFromTW(FontMapper* mapper, VMemDesc* old, UId tw, UId dc, int32_t* size,
                                   const OMObjectRec* obj, bool* resized, QDRect* newObjRect) {
    if (!tw || !dc) return nullptr;
    VMemDesc* copy = nullptr;
    VVarText* record = nullptr;
    UId textBlock = 0, runBlock = 0;
    auto release = [&] {
        delete record;
        record = nullptr;
        if (copy) VMemFreeHandle(copy);
        copy = nullptr;
        FreeBlock(textBlock);
        FreeBlock(runBlock);
    };
    ProtectAndPass(
        [&] {
            copy = VMemDupHandle(old);
            FailNIL(copy);
            record = new VVarText(copy);

            // An emptied text is stored as one zero byte, in the style of the
            // widget's first run; the widget itself keeps no character it
            // was not given, or later typing would store it.
            const auto whole = static_cast<int32_t>(
                UTWSEND(gClient, tw, dc, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
            const bool empty = whole <= 0;
            const int32_t blockLength = empty ? 1 : whole;
            textBlock = UMEMALLOC(gClient, 0, uint32_t(blockLength));
            FailID(textBlock);
            auto* text = static_cast<char*>(UMEMLOCK(gClient, textBlock));
            FailNIL(text);
            int32_t n = 1;
            if (empty) {
                text[0] = 0;
            } else {
                n = static_cast<int32_t>(UTWSEND(gClient, tw, dc, twmsg::GetText, TWRange(kTWWholeText, 0), text, 0));
                n = std::clamp(n, 0, blockLength);
            }

            int32_t count = 0;
            runBlock = StylesOfRange(mapper, tw, dc, 0, empty ? 0 : n, &count);
            FailID(runBlock);
            auto* runs = static_cast<uint8_t*>(UMEMLOCK(gClient, runBlock));
            FailNIL(runs);
            count = MergeRuns(runs, count);
            if (empty && count > 1) {
                const int16_t one = 1;
                std::memcpy(runs, &one, sizeof one);
                count = 1;
            }
            if (empty) {
                tyScrpSTElement first;
                std::memcpy(&first, runs + 2, sizeof first);
                first.start = 0;
                std::memcpy(runs + 2, &first, sizeof first);
            }

            // What the record can hold, before anything is stored.
            int32_t noteLength = 0, noteRuns = 0, number = 0, title = 0;
            record->GetNoteText(&noteLength);
            record->GetNoteStyleHandle(&noteRuns);
            record->GetSymbolNumber(&number);
            record->GetOffset(7, &title);
            const int64_t sectionBytes = 2 + int64_t{count} * kRunSize;
            const int64_t total = VVarText::kHeadSize + int64_t{n} + sectionBytes + noteLength + noteRuns + number + title;
            if (count > kMaxStyleRuns || n > INT16_MAX || total > kMaxRecordSize) RefuseTooLarge();

            newShortMTERec layout{};
            const QDRect perceived = PerceivedWidth(tw, dc);
            bool fits = SE_CalcNewDestRect(obj, perceived, layout.destRect, true) || empty;
            if (!fits) {
                QDRect area{};
                LookupSymManager(obj)->CalculateDestRect(obj, area);
                if (newObjRect) {
                    *newObjRect = obj->bounds;
                    newObjRect->bottom = static_cast<int16_t>(obj->bounds.bottom + (perceived.bottom - area.bottom));
                }
                if (resized) *resized = true;
                QDRect measured = area;
                SE_CalcDestHeight(tw, dc, obj, measured);
                SE_CalcNewDestRect(obj, measured, layout.destRect, true);
            }
            uint32_t justification = 0;
            UTWGETATTR(gClient, tw, dc, 16, &justification, sizeof justification);
            layout.justification = (justification & kTWCentred) ? 1 : (justification & kTWRight) ? -1 : 0;
            if (obj->shape == kShapeCaption) {
                layout.destRect = perceived;
                if (newObjRect) *newObjRect = perceived;
                if (resized) *resized = true;
            }

            record->SetSymbolStyleHandle(runs, static_cast<int16_t>(count));
            record->SetSymbolText(text, n);
            const uint32_t finalSize = VVarText::kHeadSize + uint32_t(record->GetOffset(VVarText::kEnd));
            record->SetMTERec(&layout, 1, 7);
            if (size) *size = static_cast<int32_t>(finalSize);
        },
        release);
    delete record;
    record = nullptr;
    FreeBlock(textBlock);
    FreeBlock(runBlock);
    return copy;
}
