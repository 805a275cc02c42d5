// What UGRAFGETINFO tells of a graf, and the device contexts of grafs.

#include <gtest/gtest.h>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Gdi.h"

namespace {

constexpr UFixed kDpi(int dpi) { return dpi * 65536; }

TEST(GrafInfo, PrinterMeasuringContextIsOnePixelAtTheDeviceResolution) {
    Client c;
    UId graf = UPRGETCONTEXT(c, kUPrPdfDevice);
    ASSERT_NE(graf, 0u);
    UGrafInfo info{};
    ASSERT_TRUE(UGRAFGETINFO(c, graf, &info));
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(info.kind, 0u);
    EXPECT_EQ(info.hRes, kDpi(288));
    EXPECT_EQ(info.vRes, kDpi(288));
    EXPECT_EQ(info.rect.left, 0);
    EXPECT_EQ(info.rect.top, 0);
    EXPECT_EQ(info.rect.right, 1);
    EXPECT_EQ(info.rect.bottom, 1);

    // In points: the kind says so and the resolution is the device's still.
    UGrafCoords points{2, 4 * 65536, 4 * 65536};
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Coords, 7, &points));
    ASSERT_TRUE(UGRAFGETINFO(c, graf, &info));
    EXPECT_EQ(info.kind & kUGrafKindPoints, kUGrafKindPoints);
    EXPECT_EQ(info.hRes, kDpi(288));
    DeleteDC(UGRAFGETNATIVE(c, graf));
}

TEST(GrafInfo, ScreenContextIsAt96Dots) {
    Client c;
    UId graf = UWNDOPENSCREENDC(c);
    ASSERT_NE(graf, 0u);
    UGrafInfo info{};
    ASSERT_TRUE(UGRAFGETINFO(c, graf, &info));
    EXPECT_EQ(info.hRes, kDpi(96));
    EXPECT_EQ(info.vRes, kDpi(96));
    EXPECT_EQ(info.kind, 0u);
    UWNDCLOSESCREENDC(c, graf);
}

TEST(GrafInfo, SurfaceInLogicalUnitsFollowsOriginAndScale) {
    Client c;
    UId graf = UPRGETCONTEXT(c, kUPrPdfDevice);
    ASSERT_TRUE(UGRAFSETORIGIN(c, graf, 10, -5));
    UGrafInfo info{};
    ASSERT_TRUE(UGRAFGETINFO(c, graf, &info));
    EXPECT_EQ(info.rect.left, 10);
    EXPECT_EQ(info.rect.top, -5);
    EXPECT_EQ(info.rect.right, 11);
    EXPECT_EQ(info.rect.bottom, -4);
    DeleteDC(UGRAFGETNATIVE(c, graf));
}

TEST(GrafInfo, BadGrafsAndRecordsFail) {
    Client c;
    UGrafInfo info{};
    EXPECT_FALSE(UGRAFGETINFO(c, 0, &info));
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
    UId graf = UWNDOPENSCREENDC(c);
    EXPECT_FALSE(UGRAFGETINFO(c, graf, nullptr));
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
    UWNDCLOSESCREENDC(c, graf);
    EXPECT_FALSE(UGRAFGETINFO(c, graf, &info));
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
    EXPECT_EQ(UGRAFGETNATIVE(c, graf), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
}

TEST(DeviceContext, OneForEachGrafAndDeletingItReleasesTheGraf) {
    Client c;
    UId graf = UPRGETCONTEXT(c, kUPrPdfDevice);
    HDC dc = UGRAFGETNATIVE(c, graf);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(UGRAFGETNATIVE(c, graf), dc);
    UId other = UPRGETCONTEXT(c, kUPrPdfDevice);
    HDC otherDc = UGRAFGETNATIVE(c, other);
    EXPECT_NE(otherDc, dc);

    EXPECT_EQ(DeleteDC(dc), TRUE);
    UGrafInfo info{};
    EXPECT_FALSE(UGRAFGETINFO(c, graf, &info));
    EXPECT_EQ(DeleteDC(dc), FALSE);  // stale now
    EXPECT_TRUE(UGRAFGETINFO(c, other, &info));
    EXPECT_EQ(DeleteDC(otherDc), TRUE);
    EXPECT_EQ(DeleteDC(0), FALSE);
}

TEST(DeviceContext, AGrafClosedElsewhereLeavesItsContextStale) {
    Client c;
    UId graf = UWNDOPENSCREENDC(c);
    HDC dc = UGRAFGETNATIVE(c, graf);
    UWNDCLOSESCREENDC(c, graf);
    EXPECT_EQ(DeleteDC(dc), FALSE);
    EXPECT_EQ(DeleteDC(dc), FALSE);
}

}  // namespace
