// Identifiers: each keeps its kind until released, none is answered for an
// id never handed out or let go, and a graf closed fails at once, even when
// it was the one used last.

#include <gtest/gtest.h>

#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"

namespace {

using toolkit::IdKind;

// Enough ids to fill several pages of the table, some pages released whole,
// others in part, so that a page let go takes none of its survivors with it.
TEST(Ids, EachKeepsItsKindUntilReleasedAcrossManyIds) {
    const IdKind kinds[] = {IdKind::Memory, IdKind::GrafObject, IdKind::Font, IdKind::Other};
    std::vector<UId> ids;
    for (int i = 0; i < 20000; ++i) ids.push_back(toolkit::allocateId(kinds[i % 4]));
    for (size_t i = 1; i < ids.size(); ++i) ASSERT_GT(ids[i], ids[i - 1]);
    // The first half released whole, then every third one of the rest.
    auto released = [&](size_t i) { return i < ids.size() / 2 || i % 3 == 0; };
    for (size_t i = 0; i < ids.size(); ++i)
        if (released(i)) toolkit::releaseId(ids[i]);
    // More ids after the releases, onto new pages.
    std::vector<UId> later;
    for (int i = 0; i < 9000; ++i) later.push_back(toolkit::allocateId(IdKind::Path));
    for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(toolkit::idKind(ids[i]), released(i) ? IdKind::None : kinds[i % 4]) << i;
    for (UId id : later) ASSERT_EQ(toolkit::idKind(id), IdKind::Path);
    // Released twice, or never handed out: nothing, and nothing changes.
    toolkit::releaseId(ids[0]);
    toolkit::releaseId(later.back() + 100000);
    for (UId id : {UId(0), UId(1), ids[0], later.back() + 1, later.back() + 100000, UId(0xFFFFFFFFu)})
        EXPECT_EQ(toolkit::idKind(id), IdKind::None) << id;
    EXPECT_EQ(toolkit::idKind(later.front()), IdKind::Path);
    for (size_t i = 0; i < ids.size(); ++i)
        if (!released(i)) toolkit::releaseId(ids[i]);
    for (UId id : later) toolkit::releaseId(id);
    for (UId id : later) ASSERT_EQ(toolkit::idKind(id), IdKind::None);
}

// Closed right after use, whether it was the graf used last or the one
// before it, while a third stays open and is found as before.
TEST(Ids, AGrafClosedRightAfterUseFailsAsStale) {
    Client c;
    const URect frame{0, 0, 8, 8};
    UGrafText text{};
    for (bool closeLastUsed : {true, false}) {
        const UId kept = UGRAFOPENIMAGE(c, 0, 8, 8, 32);
        const UId first = UGRAFOPENIMAGE(c, 0, 8, 8, 32);
        const UId second = UGRAFOPENIMAGE(c, 0, 8, 8, 32);
        ASSERT_NE(kept, 0u);
        ASSERT_NE(first, 0u);
        ASSERT_NE(second, 0u);
        ASSERT_TRUE(UGRAFGETATTRS(c, kept, 0, ugrafattr::Text, 15, &text));
        ASSERT_TRUE(UGRAFGETATTRS(c, first, 0, ugrafattr::Text, 15, &text));
        ASSERT_TRUE(UGRAFGETATTRS(c, second, 0, ugrafattr::Text, 15, &text));
        const UId closed = closeLastUsed ? second : first;
        UGRAFCLOSEIMAGE(c, closed);
        EXPECT_FALSE(UGRAFGETATTRS(c, closed, 0, ugrafattr::Text, 15, &text)) << closeLastUsed;
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
        EXPECT_FALSE(UGRAFDRAWRECT(c, closed, &frame, uverb::Fill));
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
        for (UId open : {kept, closeLastUsed ? first : second}) {
            EXPECT_TRUE(UGRAFGETATTRS(c, open, 0, ugrafattr::Text, 15, &text)) << closeLastUsed;
            EXPECT_TRUE(UGRAFDRAWRECT(c, open, &frame, uverb::Fill));
            UGRAFCLOSEIMAGE(c, open);
            EXPECT_FALSE(UGRAFGETATTRS(c, open, 0, ugrafattr::Text, 15, &text));
        }
    }
}

}  // namespace
