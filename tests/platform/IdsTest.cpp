// Identifiers: each keeps its kind until released, none is answered for an
// id never handed out or let go, and a graf closed fails at once, even when
// it was the one used last.

#include <gtest/gtest.h>

#include <string>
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
// before it, and whether closed by its own call or along with the image it
// draws on, while another stays open and is found as before.
TEST(Ids, AGrafClosedRightAfterUseFailsAsStale) {
    Client c;
    const URect frame{0, 0, 8, 8};
    const std::vector<uint8_t> bits(32, 0);
    UGrafText text{};
    for (bool byItsImage : {false, true}) {
        for (bool closeLastUsed : {true, false}) {
            const UId image = UGRAFCREATEMONOIMAGE(c, 8, 8, bits.data(), 0, 4);
            const UId other = UGRAFOPENIMAGE(c, 0, 8, 8, 32);
            const UId onImage = UGRAFOPENIMAGE(c, image);
            ASSERT_NE(other, 0u);
            ASSERT_NE(onImage, 0u);
            const UId order[2] = {closeLastUsed ? other : onImage, closeLastUsed ? onImage : other};
            for (UId graf : order) ASSERT_TRUE(UGRAFGETATTRS(c, graf, 0, ugrafattr::Text, 15, &text));
            if (byItsImage)
                UGRAFRELEASE(c, image);
            else
                UGRAFCLOSEIMAGE(c, onImage);
            const std::string how = std::string(byItsImage ? "image released" : "closed") +
                                    (closeLastUsed ? ", last used" : ", used before the last");
            EXPECT_FALSE(UGRAFGETATTRS(c, onImage, 0, ugrafattr::Text, 15, &text)) << how;
            EXPECT_EQ(c.code, ustatus::kGrafBadId) << how;
            EXPECT_FALSE(UGRAFDRAWRECT(c, onImage, &frame, uverb::Fill)) << how;
            EXPECT_EQ(c.code, ustatus::kGrafBadId) << how;
            EXPECT_TRUE(UGRAFGETATTRS(c, other, 0, ugrafattr::Text, 15, &text)) << how;
            EXPECT_TRUE(UGRAFDRAWRECT(c, other, &frame, uverb::Fill)) << how;
            UGRAFCLOSEIMAGE(c, other);
            EXPECT_FALSE(UGRAFGETATTRS(c, other, 0, ugrafattr::Text, 15, &text)) << how;
            if (!byItsImage) UGRAFRELEASE(c, image);
        }
    }
}

}  // namespace
