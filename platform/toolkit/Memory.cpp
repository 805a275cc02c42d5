// Memory blocks of our own: zero-filled, never moved while locked, sizes
// rounded up to 16 bytes. With VELTRANE_MEM_RELOCATE=1 an unlocked block moves
// on every unlock and resize, so a pointer kept past its lock shows up under
// AddressSanitizer.
//
// A document holds a block for every text, and every lock, unlock and size
// query finds its block by id: the blocks are kept in pages of consecutive
// ids, found by the id itself with no hashing and made with no allocation of
// their own. Ids come from one counter that only grows, so a page stands for
// one range of ids for good; a page whose blocks are all freed is given back,
// unless it is the page new ids are still being handed out in.

#include "platform/toolkit/Memory.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/toolkit/Client.h"

namespace {

struct Block {
    unsigned char* data = nullptr;  // null: no block has this id
    uint32_t size = 0;   // rounded size, what UMEMGETSIZE answers
    int locks = 0;
};

constexpr unsigned kPageBits = 10;
constexpr UId kPageSlots = UId{1} << kPageBits;

struct BlockPage {
    Block blocks[kPageSlots];
    uint32_t live = 0;
};

// The blocks by id: page id >> kPageBits, slot id % kPageSlots.
class BlockTable {
public:
    Block* find(UId id) {
        const UId page = id >> kPageBits;
        if (page >= pages_.size() || !pages_[page]) return nullptr;
        Block& b = pages_[page]->blocks[id & (kPageSlots - 1)];
        return b.data ? &b : nullptr;
    }
    // Takes the block in under its new id, which no block had before.
    void add(UId id, const Block& block) {
        const UId page = id >> kPageBits;
        if (page >= pages_.size()) pages_.resize(page + 1);
        if (!pages_[page]) pages_[page] = std::make_unique<BlockPage>();
        pages_[page]->blocks[id & (kPageSlots - 1)] = block;
        ++pages_[page]->live;
        newest_ = id;
    }
    // Forgets the block of the id (its storage is the caller's to free).
    void remove(UId id) {
        const UId page = id >> kPageBits;
        pages_[page]->blocks[id & (kPageSlots - 1)] = Block{};
        if (--pages_[page]->live == 0 && page != newest_ >> kPageBits) pages_[page].reset();
    }
    template <class Visit>
    void forEach(Visit&& visit) {
        for (size_t page = 0; page < pages_.size(); ++page) {
            if (!pages_[page]) continue;
            for (UId slot = 0; slot < kPageSlots; ++slot) {
                Block& b = pages_[page]->blocks[slot];
                if (b.data) visit(static_cast<UId>(page << kPageBits | slot), b);
            }
        }
    }
    void clear() {
        pages_.clear();
        newest_ = 0;
    }

private:
    std::vector<std::unique_ptr<BlockPage>> pages_;
    UId newest_ = 0;
};

struct MemState {
    BlockTable blocks;
    std::unordered_set<void*> fixed;
    bool stopHookSet = false;
};

MemState& mem() {
    static MemState* s = new MemState;
    return *s;
}

uint32_t roundedSize(uint32_t size) { return (size + 15u) & ~15u; }

uint64_t capBytes() {
    static const uint64_t cap = [] {
        const char* v = std::getenv("VELTRANE_MEM_CAP");
        uint64_t n = v ? std::strtoull(v, nullptr, 10) : 0;
        return n ? n : 256ull * 1024 * 1024;
    }();
    return cap;
}

bool relocating() {
    static const bool on = [] {
        const char* v = std::getenv("VELTRANE_MEM_RELOCATE");
        return v && std::strcmp(v, "1") == 0;
    }();
    return on;
}

unsigned char* allocateZeroed(uint32_t size) {
    // At least one byte so that an empty block still has an address to lock.
    return static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
}

// Moves an unlocked block to fresh storage, so stale pointers fault.
void relocate(Block& b) {
    if (!relocating() || b.locks > 0) return;
    unsigned char* moved = allocateZeroed(b.size);
    if (!moved) return;
    std::memcpy(moved, b.data, b.size);
    std::free(b.data);
    b.data = moved;
}

void ensureStopHook() {
    MemState& m = mem();
    if (m.stopHookSet) return;
    m.stopHookSet = true;
    toolkit::onStop(ucomp::Memory, [] {
        MemState& s = mem();
        s.blocks.forEach([](UId id, Block& b) {
            std::free(b.data);
            toolkit::releaseId(id);
        });
        s.blocks.clear();
        for (void* p : s.fixed) std::free(p);
        s.fixed.clear();
        s.stopHookSet = false;
    });
}

Block* find(Client& c, UId id) {
    if (!toolkit::requireStarted(c, ucomp::Memory)) return nullptr;
    Block* b = mem().blocks.find(id);
    if (!b) toolkit::setStatus(c, ustatus::kMemBadId, ucomp::Memory);
    return b;
}

}  // namespace

UId UMEMALLOC(Client& c, uint32_t flags, uint32_t size) {
    (void)flags;  // movable, zero-filled and fixed requests all behave alike
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Memory)) return 0;
    if (toolkit::injectedFailure(c, "UMEMALLOC", ucomp::Memory)) return 0;
    if (size > capBytes()) {
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return 0;
    }
    Block b;
    b.size = roundedSize(size);
    b.data = allocateZeroed(b.size);
    if (!b.data) {
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return 0;
    }
    ensureStopHook();
    UId id = toolkit::allocateId(toolkit::IdKind::Memory);
    mem().blocks.add(id, b);
    return id;
}

void* UMEMLOCK(Client& c, UId id) {
    toolkit::clearStatus(c);
    Block* b = find(c, id);
    if (!b) return nullptr;
    ++b->locks;
    return b->data;
}

void UMEMUNLOCK(Client& c, UId id) {
    toolkit::clearStatus(c);
    Block* b = find(c, id);
    if (!b) return;
    if (b->locks == 0) {
        toolkit::setStatus(c, ustatus::kMemNotLocked, ucomp::Memory);
        return;
    }
    if (--b->locks == 0) relocate(*b);
}

void UMEMFREE(Client& c, UId id) {
    toolkit::clearStatus(c);
    Block* b = find(c, id);
    if (!b) return;
    std::free(b->data);
    mem().blocks.remove(id);
    toolkit::releaseId(id);
}

uint32_t UMEMGETSIZE(Client& c, UId id) {
    toolkit::clearStatus(c);
    Block* b = find(c, id);
    return b ? b->size : 0;
}

bool UMEMSETSIZE(Client& c, UId id, uint32_t flags, uint32_t size) {
    (void)flags;
    toolkit::clearStatus(c);
    Block* b = find(c, id);
    if (!b) return false;
    if (toolkit::injectedFailure(c, "UMEMSETSIZE", ucomp::Memory)) return false;
    uint32_t newSize = roundedSize(size);
    if (size > capBytes()) {
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return false;
    }
    if (newSize == b->size) return true;
    if (b->locks > 0 && newSize > b->size) {
        // A locked block stays where it is: it can only be shrunk in place.
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return false;
    }
    if (b->locks > 0) {
        std::memset(b->data + newSize, 0, b->size - newSize);
        b->size = newSize;
        return true;
    }
    unsigned char* grown = allocateZeroed(newSize);
    if (!grown) {
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return false;
    }
    std::memcpy(grown, b->data, b->size < newSize ? b->size : newSize);
    std::free(b->data);
    b->data = grown;
    b->size = newSize;
    return true;
}

void* UMEMALLOCFIXED(Client& c, uint32_t flags, uint32_t size) {
    (void)flags;
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Memory)) return nullptr;
    if (size > capBytes()) {
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return nullptr;
    }
    void* p = allocateZeroed(roundedSize(size));
    if (!p) {
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return nullptr;
    }
    ensureStopHook();
    mem().fixed.insert(p);
    return p;
}

void UMEMFREEFIXED(Client& c, void* address) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Memory)) return;
    if (!address || mem().fixed.erase(address) == 0) {
        toolkit::setStatus(c, ustatus::kMemBadId, ucomp::Memory);
        return;
    }
    std::free(address);
}

namespace toolkit {
int memLockCount(UId id) {
    Block* b = mem().blocks.find(id);
    return b ? b->locks : -1;
}
}  // namespace toolkit
