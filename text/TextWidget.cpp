// The text widget's calls: making and destroying worlds, their attributes,
// user data and measuring context, and the messages of UTWSEND, with the two
// edits every path uses (replacing and deleting the selection).
//
// Every call that takes a handle first makes sure it names a live world (a
// stale or foreign handle is answered with 0 and touches nothing), then works
// inside one TextSession, so the world's blocks are locked only for the call.
//
// Drawing, the selection and the caret are TextDraw.cpp's; keys and the
// pointer TextEditing.cpp's. Every message that changes the selection, the
// text or the rectangles hides the caret first and places and shows it after.
//
// Contents
//   1. Selection, caret place, rectangles
//   2. Replacing and deleting the selection
//   3. Pages
//   4. The calls
//   5. The messages

#include "text/TextWidget.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"
#include "text/TextStore.h"

namespace textworld {
namespace {

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

uint32_t PackRange(int32_t a, int32_t b) {
    return static_cast<uint32_t>(static_cast<uint16_t>(a)) | (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16);
}

int16_t Low(intptr_t param) { return static_cast<int16_t>(param & 0xFFFF); }
int16_t High(intptr_t param) { return static_cast<int16_t>((param >> 16) & 0xFFFF); }

}  // namespace

// ---------------------------------------------------------------------------
// 1. Selection, caret place, rectangles

void RangeOf(const MFTextStore& s, intptr_t param, int32_t* start, int32_t* end) {
    const int16_t lo = Low(param);
    if (lo == kTWWholeText) {
        *start = 0;
        *end = s.length;
        return;
    }
    *start = std::clamp<int32_t>(lo, 0, s.length);
    *end = std::clamp<int32_t>(High(param), 0, s.length);
}

namespace {

void AutoSize(TextSession& t) {
    MFTextStore& s = t.store();
    if (s.options & opt::AutoSize) s.view = PerceivedDestRect(t);
}

int32_t WidestLine(const MFTextStore& s) {
    int32_t widest = 0;
    for (int32_t i = 0; i < s.lineCount; ++i) widest = std::max<int32_t>(widest, s.lines[i].width);
    return widest;
}

void SetDestWidth(MFTextStore& s, int32_t width) {
    s.dest.right = Clamp16(std::min<int32_t>(s.dest.left + width, kTWMaxText));
}

}  // namespace

// ---------------------------------------------------------------------------
// 2. Replacing and deleting the selection

void DeleteSelection(TextSession& t) {
    TextWorld& w = t.world();
    const uint32_t sel = GetSelect(t);
    const int32_t start = static_cast<int32_t>(sel & 0xFFFF), end = static_cast<int32_t>(sel >> 16);
    if (start == end) return;
    if (!MFDelete(t, start, end - start)) return;
    w.selAnchor = w.selEnd = start;
    Invalidate(t);
}

int32_t ReplaceSelection(TextSession& t, const char* chars, int32_t count) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    s.caretAtLineStart = 0;
    // Cleaned in a copy: the caller's characters may be a constant or the
    // clipboard's.
    std::vector<char> clean(chars && count > 0 ? chars : nullptr, chars && count > 0 ? chars + count : nullptr);
    bool fullRedraw = false;
    for (char& ch : clean) {
        const auto byte = static_cast<uint8_t>(ch);
        if (byte < 0x21 && byte != '\r' && (clean.size() > 1 || byte != 0)) {
            ch = ' ';
            fullRedraw = true;
        }
    }
    DeleteSelection(t);
    if (clean.empty()) {
        PlaceCaret(t);
        return 0;
    }
    const int32_t n = RoomFor(s, static_cast<int32_t>(clean.size()));
    if (n <= 0) {
        PlaceCaret(t);
        return 0;
    }
    const int32_t pos = static_cast<int32_t>(GetSelect(t) & 0xFFFF);
    const TypingNote note = NoteBeforeTyping(t, pos);
    bool ok;
    if (w.typingPending) {
        ok = MFInsert(t, pos, clean.data(), n, w.typingStyle);
        if (ok) {
            w.typingPending = 0;
            t.maybeRelease(w.typingStyle.font);
        }
    } else {
        ok = InsertJoining(t, pos, clean.data(), n);
    }
    if (!ok) {
        PlaceCaret(t);
        return 0;
    }
    // Blanks typed in the pending typing style redraw as much as blanks
    // typed in the style around them.
    InvalidateAfterTyping(t, note, n, fullRedraw);
    w.selAnchor = pos + n;
    w.selEnd = pos + n;
    PlaceCaret(t);
    return n;
}

// ---------------------------------------------------------------------------
// 3. Pages

namespace {

void FitPage(TextSession& t, TWPageInfo& page) {
    MFTextStore& s = t.store();
    page.atEnd = 0;
    page.used = page.page;
    const int32_t pageWidth = page.page.right - page.page.left;
    if (!page.keepWidth && pageWidth != s.dest.right - s.dest.left) {
        page.savedWidth = Clamp16(s.dest.right - s.dest.left);
        SetDestWidth(s, pageWidth);
        Recalculate(t);
    }
    const int32_t first = std::clamp(page.line, 0, s.lineCount);
    const int64_t room = page.page.bottom - page.page.top;
    int64_t height = 0;
    int32_t next = first;
    while (next < s.lineCount && (next == first || height + s.lines[next].height <= room)) {
        height += s.lines[next].height;
        ++next;
    }
    if (s.lineCount > 0) {
        const URect dest = s.dest, view = s.view;
        int64_t above = 0;
        for (int32_t i = 0; i < first; ++i) above += s.lines[i].height;
        s.dest = page.page;
        s.dest.top = Clamp16(page.page.top - above);
        s.dest.bottom = Clamp16(int64_t{dest.bottom} - dest.top + s.dest.top);
        s.view = page.page;
        if (!page.measureOnly && first < s.lineCount) {
            const int32_t from = s.lines[first].first;
            const int32_t to = next < s.lineCount ? s.lines[next].first : s.length;
            DrawRange(t, 0x40, from, to - from);
        }
        s.dest = dest;
        s.view = view;
    }
    page.line = next;
    page.atEnd = next >= s.lineCount ? 1 : 0;
    page.used.bottom = Clamp16(std::min<int64_t>(page.used.top + height, kTWMaxText));
}

void EndPages(TextSession& t, const TWPageInfo& page) {
    MFTextStore& s = t.store();
    if (!page.keepWidth && page.savedWidth != s.dest.right - s.dest.left) {
        SetDestWidth(s, page.savedWidth);
        Recalculate(t);
    }
}

}  // namespace
}  // namespace textworld

// ---------------------------------------------------------------------------
// 4. The calls

using textworld::MFTextStore;
using textworld::TextSession;
using textworld::TextWorld;

int32_t UTWINIT(Client& c) {
    toolkit::clearStatus(c);
    return 1;
}

int32_t UTWTERM(Client& c) {
    toolkit::clearStatus(c);
    return 1;
}

namespace {

bool EmptyRect(const URect& r) { return !(r.left < r.right && r.top < r.bottom); }

UGrafColor ColourOf(Client& c, const TWDefaultAttrs* d, uint32_t bit, int32_t systemIndex) {
    if (d && (d->mask2 & bit)) return bit == 1 ? d->text2 : d->back2;
    if (d && (d->mask1 & bit)) return bit == 1 ? d->text1 : d->back1;
    return USYSGETCOLOR(c, systemIndex);
}

uint32_t OptionsOf(uint32_t flags, uint32_t flags2, const TWDefaultAttrs* d) {
    namespace opt = textworld::opt;
    uint32_t o = 0;
    if (flags & twflag::Opaque) o |= opt::Opaque;
    if (flags & twflag::NoDraw) o |= opt::NoDraw;
    if (flags & twflag::Clip) o |= opt::Clip;
    if (flags & twflag::AutoSize) o |= opt::AutoSize;
    if (flags & twflag::MeasureDC) o |= opt::MeasureDC;
    const uint32_t align = d ? d->mask2 : 0;
    o |= (align & kTWRight) ? opt::Right : (align & kTWCentred) ? opt::Centred : opt::Left;
    if (flags2 & 0x40) o |= opt::Option4;
    return o;
}

void SetAlignment(MFTextStore& s, uint32_t value) {
    namespace opt = textworld::opt;
    s.options &= ~opt::AlignMask;
    s.options |= (value & kTWRight) ? opt::Right : (value & kTWCentred) ? opt::Centred : opt::Left;
}

uint32_t AlignmentOf(const MFTextStore& s) {
    namespace opt = textworld::opt;
    return (s.options & opt::Right) ? kTWRight : (s.options & opt::Centred) ? kTWCentred : 0;
}

// Releases every font the world holds, each once.
void ReleaseWorldFonts(TextSession& t) {
    std::set<UId> fonts;
    const TextWorld& w = t.world();
    const MFTextStore& s = t.store();
    for (int32_t i = 0; i < s.styleCount; ++i)
        if (s.styles[i].uses > 0) fonts.insert(s.styles[i].style.font);
    if (w.typingPending) fonts.insert(w.typingStyle.font);
    fonts.insert(w.defaultStyle.font);
    for (UId f : fonts)
        if (f) UFONTRELEASE(t.client(), f);
}

}  // namespace

UId UTWNEW(Client& c, UId window, UId dc, const TWCreateInfo* info, intptr_t userData, int32_t extra) {
    (void)extra;
    toolkit::clearStatus(c);
    if (!info) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, ucomp::Memory);
        return 0;
    }
    const UId handle = UMEMALLOC(c, 0x100, sizeof(TextWorld));
    if (!handle) return 0;
    const UId storeHandle = UMEMALLOC(c, 0x100, sizeof(MFTextStore));
    if (!storeHandle) {
        Client keep = c;
        UMEMFREE(c, handle);
        c = keep;
        return 0;
    }
    auto* w = static_cast<TextWorld*>(UMEMLOCK(c, handle));
    auto* s = static_cast<MFTextStore*>(UMEMLOCK(c, storeHandle));
    auto giveUp = [&] {
        Client keep = c;
        if (s) textworld::MemFreeAll(*s);
        UMEMFREE(c, storeHandle);
        UMEMFREE(c, handle);
        c = keep;
        return UId{0};
    };
    if (!w || !s) return giveUp();
    w->magic = textworld::kWorldMagic;
    w->self = handle;
    w->userData = userData;
    w->storeHandle = storeHandle;
    w->store = s;
    s->client = &c;
    s->window = window;
    s->dc = dc;
    if (info->measureDC) s->measureDC = info->measureDC;
    w->nativeWindow = window ? UINSTGETNATIVE(c, window) : 0;

    const TWDefaultAttrs* d = info->defaults;
    s->options = OptionsOf(info->flags, info->flags2, d);
    w->active = (info->flags & twflag::Active) ? 1 : 0;
    w->createFlags = info->flags;
    s->view = info->view;
    s->dest = EmptyRect(info->dest) ? info->view : info->dest;
    w->viewWidth = static_cast<int16_t>(info->view.right - info->view.left);
    w->viewHeight = static_cast<int16_t>(info->view.bottom - info->view.top);
    {
        TextSession t(c, w, s);
        if (!textworld::MFCreate(t, info->maxText)) {
            t.forget();
            return giveUp();
        }
        w->defaultStyle.font = d ? d->font : 0;
        s->defaultFont = w->defaultStyle.font;
        w->defaultStyle.colour = ColourOf(c, d, 1, 8);
        w->background = ColourOf(c, d, 2, 1);
        textworld::SetSingleStyle(t);
        if (info->text && info->textLength > 0) {
            if (info->styles && info->styleBytes >= kTWAttrsBytes) {
                textworld::InsertStyled(t, info->text, info->textLength, info->styles, info->styleBytes);
            } else {
                textworld::MFInsert(t, 0, info->text, textworld::RoomFor(*s, info->textLength), w->defaultStyle);
            }
        }
        const int32_t a = std::min(info->selStart, info->selEnd), b = std::max(info->selStart, info->selEnd);
        w->selAnchor = std::clamp(a, 0, s->length);
        w->selEnd = std::clamp(b, 0, s->length);
        textworld::PlaceCaret(t);
        if (s->options & textworld::opt::AutoSize) s->view = textworld::PerceivedDestRect(t);
    }
    Client keep = c;
    textworld::MemUnlockAll(*s);
    w->store = nullptr;
    UMEMUNLOCK(c, storeHandle);
    UMEMUNLOCK(c, handle);
    c = keep;
    return handle;
}

int32_t UTWDESTROY(Client& c, UId handle, int32_t extra) {
    (void)extra;
    TextSession t(c, handle);
    if (!t.ok()) return 0;
    textworld::ReleaseCaret(t);
    t.settleFonts();
    ReleaseWorldFonts(t);
    MFTextStore& s = t.store();
    const UId storeHandle = t.world().storeHandle;
    textworld::MemFreeAll(s);
    t.forget();
    UMEMFREE(c, storeHandle);
    UMEMFREE(c, handle);
    return c.code == 0 ? 1 : 0;
}

int32_t UTWDRAWRECT(Client& c, UId window, UId dc, const TWCreateInfo* info, int32_t extra) {
    (void)extra;
    if (!info) return 0;
    TWDefaultAttrs defaults{};
    if (info->defaults) defaults = *info->defaults;
    const bool styled = info->styles && info->styleBytes >= kTWAttrsBytes;
    if (styled) {
        defaults.text2 = info->styles[0].colour;
        defaults.mask2 |= 1;
    }
    // The world is made on a copy, so the caller's record stays as it was.
    TWCreateInfo empty = *info;
    empty.defaults = &defaults;
    empty.text = nullptr;
    empty.textLength = 0;
    empty.styles = nullptr;
    empty.styleBytes = 0;
    const UId world = UTWNEW(c, window, dc, &empty, 0, 0);
    if (!world) return 0;
    TWInsertInfo insert{};
    insert.flags = 3;
    insert.text = info->text;
    insert.length = info->text ? info->textLength : 0;
    insert.styles = info->styles;
    insert.styleBytes = info->styleBytes;
    UTWSEND(c, world, dc, twmsg::InsertStyled, 0, &insert, 0);
    UTWSEND(c, world, dc, twmsg::Draw, 0, nullptr, 0);
    const Client after = c;
    UTWDESTROY(c, world, 0);
    if (after.code) c = after;
    return c.code == 0 ? 1 : 0;
}

int32_t UTWINVALIDATE(Client& c, UId handle, UId dc, int32_t extra) {
    (void)extra;
    TextSession t(c, handle);
    if (!t.ok()) return 1;
    MFTextStore& s = t.store();
    if (dc) s.dc = dc;
    if (!s.window) return 1;
    URect r = s.view;
    URect converted = r;
    if (UWNDCONVERTRECT(c, s.window, &converted, 8, 1)) r = converted;
    UWNDINVALIDATERECT(c, s.window, &r);
    return 1;
}

bool UTWSETATTR(Client& c, UId handle, UId dc, int32_t attribute, const void* value) {
    TextSession t(c, handle);
    if (!t.ok() || !value) return false;
    MFTextStore& s = t.store();
    if (dc) s.dc = dc;
    namespace opt = textworld::opt;
    uint32_t v;
    std::memcpy(&v, value, sizeof v);
    if (attribute == 1) {
        s.options = (s.options & ~(opt::Opaque | opt::NoDraw | opt::MeasureDC)) | ((v & twflag::Opaque) ? uint32_t(opt::Opaque) : 0u) |
                    ((v & twflag::NoDraw) ? uint32_t(opt::NoDraw) : 0u) | ((v & twflag::MeasureDC) ? uint32_t(opt::MeasureDC) : 0u);
        return true;
    }
    if (attribute == 16) SetAlignment(s, v);
    return false;
}

bool UTWGETATTR(Client& c, UId handle, UId dc, int32_t attribute, void* out, int32_t size) {
    TextSession t(c, handle);
    if (!t.ok() || !out) return false;
    MFTextStore& s = t.store();
    if (dc) s.dc = dc;
    namespace opt = textworld::opt;
    if (attribute == 1 && size == 4) {
        const uint32_t v = ((s.options & opt::Opaque) ? uint32_t(twflag::Opaque) : 0u) | ((s.options & opt::NoDraw) ? uint32_t(twflag::NoDraw) : 0u) |
                           (t.world().active ? uint32_t(twflag::Active) : 0u) | ((s.options & opt::MeasureDC) ? uint32_t(twflag::MeasureDC) : 0u);
        std::memcpy(out, &v, sizeof v);
        return true;
    }
    if (attribute == 4 && size == 8) {
        std::memcpy(out, &s.view, sizeof s.view);
        return true;
    }
    if (attribute == 8 && size == 8) {
        const URect r = textworld::PerceivedDestRect(t);
        std::memcpy(out, &r, sizeof r);
        return true;
    }
    if (attribute == 16 && size == 4) {
        const uint32_t v = AlignmentOf(s);
        std::memcpy(out, &v, sizeof v);
        return true;
    }
    if (attribute == 32 && size == 4) {
        const uint32_t v = textworld::GetSelect(t);
        std::memcpy(out, &v, sizeof v);
    }
    return false;
}

intptr_t UTWGETUSERDATA(Client& c, UId handle) {
    TextSession t(c, handle);
    return t.ok() ? t.world().userData : 0;
}

int32_t UTWSETUSERDATA(Client& c, UId handle, intptr_t value) {
    TextSession t(c, handle);
    if (!t.ok()) return 0;
    t.world().userData = value;
    return 1;
}

int32_t UTWSETMEASUREDC(Client& c, UId handle, UId dc) {
    TextSession t(c, handle);
    if (!t.ok()) return 0;
    t.store().measureDC = dc;
    return 1;
}

UId UTWGETMEASUREDC(Client& c, UId handle) {
    TextSession t(c, handle);
    return t.ok() ? t.store().measureDC : 0;
}

int32_t UTWHANDLEMSG(Client& c, UId handle, UId window, UId dc, const UMsg* message) {
    if (!message) return 0;
    const int32_t type = message->type;
    if (type != twmsg::Key && type != 1241 && type != 1242 && type != 1243 && type != 1245) return 0;
    {
        TextSession t(c, handle);
        if (!t.ok()) return 0;
    }
    UId graf = dc;
    if (!graf && window) graf = UWNDOPENDC(c, window, 0);
    // The toolkit's record carries the modifiers first, then the character
    // or point, then the key code or buttons.
    UTWSEND(c, handle, graf, type, message->p1, reinterpret_cast<void*>(message->p2), message->p0);
    if (!dc && graf) {
        Client keep = c;
        UWNDCLOSEDC(c, window, graf, 0);
        if (keep.code) c = keep;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// 5. The messages

namespace {

using namespace textworld;

intptr_t Perform(TextSession& t, int32_t message, intptr_t param, void* data, intptr_t extra) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    switch (message) {
        case twmsg::Activate: {
            const bool on = Low(param) != 0;
            const UId saved = ClipSetup(t);
            if (!on) ReleaseCaret(t);
            Activate(t, on);
            if (on) UseCaret(t);
            RestoreClip(t, saved);
            return 0;
        }
        case twmsg::Focus:
            if (Low(param) != 0) {
                UseCaret(t);
            } else {
                ReleaseCaret(t);
            }
            return 0;
        case twmsg::Draw:
            DrawWorld(t, static_cast<const UDrawRec*>(data));
            return 0;
        case twmsg::Key:
            ProcessKey(t, static_cast<int32_t>(param & 0xFF), static_cast<int32_t>(reinterpret_cast<intptr_t>(data)),
                       static_cast<int32_t>(extra));
            return 0;
        case 1241:
        case 1242:
        case 1243:
        case 1244:
        case 1245:
            HandlePointer(t, message, param, static_cast<int32_t>(extra));
            return 0;
        case 1268:
        case 1269:
        case 1281:
            ShowHideCaret(t, false);
            ShowHideCaret(t, true);
            return 0;
        case twmsg::CaretRect: {
            const uint32_t sel = GetSelect(t);
            if (!s.window || !w.active || (sel & 0xFFFF) != (sel >> 16)) return 0;
            if (data) {
                const URect r{w.caretX, w.caretY, Clamp16(int64_t{w.caretX} + w.caretWidth),
                              Clamp16(int64_t{w.caretY} + w.caretHeight)};
                std::memcpy(data, &r, sizeof r);
            }
            return 1;
        }
        case twmsg::HideCaret:
            ShowHideCaret(t, false);
            return 0;
        case twmsg::MoveCaret: {
            if (data) {
                int16_t d[2];
                std::memcpy(d, data, sizeof d);
                w.caretX = Clamp16(int64_t{w.caretX} + d[0]);
                w.caretY = Clamp16(int64_t{w.caretY} + d[1]);
            }
            ShowHideCaret(t, true);
            return 0;
        }
        case twmsg::ShowCaret:
            ShowHideCaret(t, Low(param) != 0);
            return 0;
        case twmsg::MoveTo: {
            const int32_t dx = Low(param) - s.view.left, dy = High(param) - s.view.top;
            auto move = [&](URect& r) {
                r.left = Clamp16(r.left + dx);
                r.right = Clamp16(r.right + dx);
                r.top = Clamp16(r.top + dy);
                r.bottom = Clamp16(r.bottom + dy);
            };
            move(s.view);
            move(s.dest);
            w.caretX = Clamp16(w.caretX + dx);
            w.caretY = Clamp16(w.caretY + dy);
            PlaceCaret(t);
            ShowHideCaret(t, true);
            return 0;
        }
        case twmsg::Resize: {
            const auto* rects = static_cast<const TWRectsInfo*>(data);
            if (!rects) {
                s.view.right = Clamp16(s.view.left + Low(param));
                s.view.bottom = Clamp16(s.view.top + High(param));
            } else {
                if (rects->flags & 1) {
                    const int32_t width = rects->dest.right - rects->dest.left;
                    if (width != s.dest.right - s.dest.left) {
                        s.dest = rects->dest;
                        Recalculate(t);
                    } else {
                        const int32_t height = s.dest.bottom - s.dest.top;
                        s.dest.left = rects->dest.left;
                        s.dest.top = rects->dest.top;
                        s.dest.right = Clamp16(rects->dest.left + width);
                        s.dest.bottom = Clamp16(rects->dest.top + height);
                    }
                }
                if (rects->flags & 2) s.view = rects->view;
                if (rects->flags & 4) Recalculate(t);
            }
            PlaceCaret(t);
            ShowHideCaret(t, true);
            return 0;
        }
        case twmsg::ReplaceSel: {
            const int32_t n = std::max<int32_t>(0, High(param));
            const int32_t grew = ReplaceSelection(t, static_cast<const char*>(data), data ? n : 0);
            ShowHideCaret(t, true);
            return grew;
        }
        case twmsg::InsertStyled: {
            const auto* ins = static_cast<const TWInsertInfo*>(data);
            if (!ins || !(ins->flags & 1)) return 0;
            s.caretAtLineStart = 0;
            intptr_t grew;
            if ((ins->flags & 2) && ins->styles && ins->styleBytes >= kTWAttrsBytes) {
                grew = InsertStyled(t, ins->text, ins->text ? ins->length : 0, ins->styles, ins->styleBytes);
            } else {
                grew = ReplaceSelection(t, ins->text, ins->text ? std::max(0, ins->length) : 0);
            }
            ShowHideCaret(t, true);
            return grew;
        }
        case twmsg::DeleteSel:
            DeleteSelection(t);
            PlaceCaret(t);
            ShowHideCaret(t, true);
            return 0;
        case twmsg::ChangeStyle:
            ChangeStyleFromRecord(t, param, static_cast<const tagUEtxtMultifontAttrs*>(data));
            PlaceCaret(t);
            ShowHideCaret(t, true);
            return 0;
        case twmsg::SetSel: {
            int32_t a, b;
            RangeOf(s, param, &a, &b);
            const uint32_t sel = SetSelect(t, a, b);
            ShowHideCaret(t, true);
            return sel;
        }
        case twmsg::LineCount: {
            const int32_t n = s.lineCount;
            if (data) std::memcpy(data, &n, sizeof n);
            return n;
        }
        case twmsg::GetText: {
            int32_t a, b;
            RangeOf(s, param, &a, &b);
            const int32_t n = std::max(0, b - a);
            if (data && n > 0) std::memcpy(data, s.text + a, static_cast<size_t>(n));
            return n;
        }
        case twmsg::GetSel:
            return GetSelect(t);
        case twmsg::CharToLoc: {
            int32_t x = 0, y = 0, line = 0;
            MFCharToLoc(t, std::clamp<int32_t>(Low(param), 0, s.length), &x, &y, &line);
            return PackRange(Clamp16(std::min(x, kTWMaxText)), Clamp16(std::min(y, kTWMaxText)));
        }
        case twmsg::CharToLine:
            return MFStartCharToLine(s, Low(param), nullptr);
        case twmsg::LineStart: {
            const int32_t line = Low(param);
            if (line <= 0) return 0;
            if (line >= s.lineCount) return s.length;
            return s.lines[line].first;
        }
        case twmsg::LocToChar: {
            int32_t x = Low(param), y = High(param), line = 0, pos = 0;
            MFLocToChar(t, &x, &y, &line, &pos);
            return pos;
        }
        case twmsg::LineLength: {
            const int32_t line = Low(param);
            if (line < 0 || line >= s.lineCount) return -1;
            return s.lines[line + 1].first - s.lines[line].first;
        }
        case twmsg::StyleList:
        case twmsg::CommonStyle:
            return GetStyleOverRange(t, message, param, static_cast<tagUEtxtMultifontAttrs*>(data));
        case twmsg::PerceivedWidth: {
            URect r = PerceivedDestRect(t);
            const int32_t width = std::max(10, WidestLine(s));
            if (s.options & opt::Centred) {
                const int32_t middle = (r.left + r.right) / 2 - width / 2;
                r.left = Clamp16(middle);
                r.right = Clamp16(middle + width);
            } else if (s.options & opt::Right) {
                r.left = Clamp16(r.right - width);
            } else {
                r.right = Clamp16(r.left + width);
            }
            if (data) std::memcpy(data, &r, sizeof r);
            return r.right - r.left;
        }
        case twmsg::FitPage:
            if (data) FitPage(t, *static_cast<TWPageInfo*>(data));
            ShowHideCaret(t, true);
            return 0;
        case twmsg::EndPages:
            if (data) EndPages(t, *static_cast<const TWPageInfo*>(data));
            PlaceCaret(t);
            ShowHideCaret(t, true);
            return 0;
        case twmsg::Metrics:
            return GetMetricsOverRange(t, param, static_cast<TWRunMetrics*>(data));
        case twmsg::CaretLine: {
            const uint32_t sel = GetSelect(t);
            return (sel & 0xFFFF) == (sel >> 16) ? w.caretLine : -1;
        }
        case twmsg::LineRect: {
            const int32_t line = std::clamp<int32_t>(Low(param), 0, std::max(0, s.lineCount - 1));
            if (data) {
                int64_t top = s.dest.top;
                for (int32_t i = 0; i < line; ++i) top += s.lines[i].height;
                const int32_t width = s.lines[line].width;
                URect r;
                r.left = Clamp16(s.dest.left + AlignOffset(s, width));
                r.top = Clamp16(std::min<int64_t>(top, kTWMaxText));
                r.right = Clamp16(std::min<int64_t>(static_cast<int64_t>(r.left) + width, kTWMaxText));
                r.bottom = Clamp16(std::min<int64_t>(top + s.lines[line].height, kTWMaxText));
                std::memcpy(data, &r, sizeof r);
            }
            return line;
        }
        default:
            return 0;
    }
}

bool HidesCaretFirst(int32_t message) {
    switch (message) {
        case twmsg::MoveTo:
        case twmsg::Resize:
        case twmsg::ReplaceSel:
        case twmsg::InsertStyled:
        case twmsg::DeleteSel:
        case twmsg::ChangeStyle:
        case twmsg::SetSel:
        case twmsg::FitPage:
        case twmsg::EndPages:
            return true;
        default:
            return false;
    }
}

}  // namespace

intptr_t UTWSEND(Client& c, UId handle, UId dc, int32_t message, intptr_t param, void* data, intptr_t extra) {
    TextSession t(c, handle);
    if (!t.ok()) return 0;
    MFTextStore& s = t.store();
    if (dc) s.dc = dc;
    // Whatever changes the selection, the text or the rectangles hides the
    // caret first.
    if (HidesCaretFirst(message)) ShowHideCaret(t, false);
    const intptr_t result = Perform(t, message, param, data, extra);
    AutoSize(t);
    return result;
}
