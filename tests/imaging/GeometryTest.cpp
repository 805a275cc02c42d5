// The rectangle and point routines: their edge rules, empty results, the two
// orders and proportional mapping.

#include "imaging/Geometry.h"

#include <gtest/gtest.h>

#include "tests/imaging/RectPrinting.h"

namespace {

QDRect R(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    QDRect r;
    imgSetRect(r, left, top, right, bottom);
    return r;
}

QDPoint P(int16_t h, int16_t v) {
    QDPoint p;
    imgSetPt(p, h, v);
    return p;
}

TEST(Geometry, SetRectTakesPlatformOrderAndStoresVerticalFirst) {
    QDRect r = R(1, 2, 3, 4);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(r.right, 3);
    QDPoint p = P(7, 9);
    EXPECT_EQ(p.v, 9);
    EXPECT_EQ(p.h, 7);
}

struct PtInRectCase {
    QDPoint pt;
    QDRect r;
    bool inside;
};

TEST(Geometry, PointInRectangleExcludesRightAndBottomEdges) {
    const PtInRectCase cases[] = {
        {P(0, 0), R(0, 0, 10, 10), true},     // top-left corner
        {P(9, 9), R(0, 0, 10, 10), true},
        {P(10, 10), R(0, 0, 10, 10), false},  // bottom-right corner
        {P(10, 5), R(0, 0, 10, 10), false},   // right edge
        {P(5, 10), R(0, 0, 10, 10), false},   // bottom edge
        {P(-1, 5), R(0, 0, 10, 10), false},
        {P(5, 5), R(5, 5, 5, 9), false},      // empty rectangle
        {P(5, 5), R(9, 9, 1, 1), false},      // inverted rectangle
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imgPtInRect(c.pt, c.r), c.inside) << c.r << " (" << c.pt.h << ", " << c.pt.v << ")";
    }
}

struct SectCase {
    QDRect a, b, out;
    bool overlap;
};

TEST(Geometry, IntersectionKeepsAnEmptyResultAsComputed) {
    const SectCase cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 20, 20), R(5, 5, 10, 10), true},
        {R(0, 0, 10, 10), R(20, 20, 30, 30), R(20, 20, 10, 10), false},
        {R(0, 0, 10, 10), R(10, 0, 20, 10), R(10, 0, 10, 10), false},  // touching edges do not overlap
        {R(0, 0, 10, 10), R(2, 3, 4, 5), R(2, 3, 4, 5), true},
        {R(-5, -5, 5, 5), R(-10, 0, 0, 10), R(-5, 0, 0, 5), true},
    };
    for (const auto& c : cases) {
        QDRect out{};
        EXPECT_EQ(imgSectRect(c.a, c.b, out), c.overlap) << c.a << " " << c.b;
        EXPECT_EQ(out, c.out) << c.a << " " << c.b;
        EXPECT_EQ(imgDoSect(c.a, c.b), c.overlap);
        EXPECT_EQ(imgDoSect(c.b, c.a), c.overlap);
    }
}

TEST(Geometry, IntersectionAndUnionMayWriteOverTheirInput) {
    QDRect a = R(0, 0, 10, 10);
    EXPECT_TRUE(imgSectRect(a, R(5, 5, 20, 20), a));
    EXPECT_EQ(a, R(5, 5, 10, 10));
    QDRect b = R(5, 5, 20, 20);
    imgUnionRect(R(0, 0, 10, 10), b, b);
    EXPECT_EQ(b, R(0, 0, 20, 20));
}

struct UnionCase {
    QDRect a, b, out;
};

TEST(Geometry, UnionIsFieldByFieldEvenForEmptyRectangles) {
    const UnionCase cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 20, 20), R(0, 0, 20, 20)},
        {R(100, 100, 100, 100), R(0, 0, 10, 10), R(0, 0, 100, 100)},  // the empty one counts
        {R(-3, 4, 2, 8), R(1, -6, 9, 0), R(-3, -6, 9, 8)},
    };
    for (const auto& c : cases) {
        QDRect out{};
        imgUnionRect(c.a, c.b, out);
        EXPECT_EQ(out, c.out) << c.a << " " << c.b;
    }
}

struct InsetCase {
    QDRect r;
    int16_t dh, dv;
    QDRect out;
    bool notEmpty;
};

TEST(Geometry, InsetClearsAnEmptyResult) {
    const InsetCase cases[] = {
        {R(0, 0, 10, 10), 5, 0, R(0, 0, 0, 0), false},
        {R(0, 0, 10, 10), -2, -2, R(-2, -2, 12, 12), true},
        {R(0, 0, 10, 10), 2, 3, R(2, 3, 8, 7), true},
        {R(0, 0, 10, 10), 4, 5, R(0, 0, 0, 0), false},
        {R(20, 20, 30, 30), 0, 0, R(20, 20, 30, 30), true},
    };
    for (const auto& c : cases) {
        QDRect r = c.r;
        EXPECT_EQ(imgInsetRect(r, c.dh, c.dv), c.notEmpty) << c.r << " by " << c.dh << ", " << c.dv;
        EXPECT_EQ(r, c.out) << c.r << " by " << c.dh << ", " << c.dv;
    }
}

TEST(Geometry, EmptinessEqualityOffsetAndLength) {
    EXPECT_TRUE(imgEmptyRect(R(0, 0, 0, 10)));
    EXPECT_TRUE(imgEmptyRect(R(0, 0, 10, 0)));
    EXPECT_TRUE(imgEmptyRect(R(5, 5, 1, 9)));
    EXPECT_FALSE(imgEmptyRect(R(0, 0, 1, 1)));
    // Two empty rectangles at different places are not equal.
    EXPECT_FALSE(imgEqualRect(R(0, 0, 0, 0), R(5, 5, 5, 5)));

    QDRect r = R(1, 2, 3, 4);
    imgOffsetRect(r, 10, -20);
    EXPECT_EQ(r, R(11, -18, 13, -16));
    QDRect far = R(32760, 0, 32767, 1);
    imgOffsetRect(far, 10, 0);  // coordinates wrap at 16 bits
    EXPECT_EQ(far.left, -32766);

    const QDRect box = R(0, 0, 30, 20);
    EXPECT_EQ(imgGetLength(box, kImgHorizontal), 30);
    EXPECT_EQ(imgGetLength(box, kImgVertical), 20);
    EXPECT_EQ(imgGetLength(box, 7), 20);  // any selector but 1 is the height
    EXPECT_EQ(imgGetLength(box, -1), 20);
}

TEST(Geometry, TwoPointsSpanTheSmallestRectangle) {
    QDRect r;
    imgPt2Rect(P(10, 2), P(3, 8), r);
    EXPECT_EQ(r, R(3, 2, 10, 8));
    imgPt2Rect(P(-4, -4), P(-4, -4), r);
    EXPECT_EQ(r, R(-4, -4, -4, -4));
}

TEST(Geometry, ConversionsBetweenTheTwoOrders) {
    const QDRect q = R(1, 2, 3, 4);
    tagRECT p;
    imgImgToPreferredRect(q, p);
    EXPECT_EQ(p.left, 1);
    EXPECT_EQ(p.top, 2);
    EXPECT_EQ(p.right, 3);
    EXPECT_EQ(p.bottom, 4);
    QDRect back{};
    imgPreferredToImgRect(p, back);
    EXPECT_EQ(back, q);

    tagPOINT pt;
    imgImgToPreferredPt(P(5, 6), pt);
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 6);
    QDPoint qp{};
    imgPreferredToImgPt(pt, qp);
    EXPECT_EQ(qp.h, 5);
    EXPECT_EQ(qp.v, 6);
}

TEST(Geometry, BoundingRectangleOfPoints) {
    const QDPoint one[] = {P(4, 7)};
    QDRect r;
    img_ImgUnionPts(one, 1, r);
    EXPECT_EQ(r, R(4, 7, 4, 7));

    const QDPoint path[] = {P(10, 10), P(20, 5), P(-3, 15), P(8, 8)};
    img_ImgUnionPts(path, 4, r);
    EXPECT_EQ(r, R(-3, 5, 20, 15));

    tagPOINT ucs[4];
    for (int i = 0; i < 4; ++i) imgImgToPreferredPt(path[i], ucs[i]);
    QDRect fromUcs;
    img_ImgUnionUCSPts(ucs, 4, fromUcs);
    EXPECT_EQ(fromUcs, r);

    QDRect none = R(1, 1, 2, 2);
    img_ImgUnionPts(path, 0, none);
    EXPECT_EQ(none, R(0, 0, 0, 0));
}

struct MapCase {
    QDRect from, to, r, out;
};

TEST(Geometry, MappingRectanglesProportionally) {
    const MapCase cases[] = {
        {R(0, 0, 100, 100), R(0, 0, 200, 50), R(10, 10, 20, 30), R(20, 5, 40, 15)},
        {R(0, 0, 100, 100), R(50, 50, 150, 150), R(10, 10, 20, 30), R(60, 60, 70, 80)},  // equal extents
        {R(0, 0, 100, 100), R(0, 0, 10, 10), R(10, 10, 15, 15), R(1, 1, 2, 2)},          // zero width gets 1
        {R(0, 0, 300, 300), R(0, 0, 100, 100), R(7, 7, 8, 8), R(2, 2, 3, 3)},
        // A source without extent on an axis maps that axis unscaled.
        {R(5, 0, 5, 100), R(0, 0, 40, 200), R(7, 10, 9, 20), R(2, 20, 4, 40)},
    };
    for (const auto& c : cases) {
        QDRect r = c.r;
        imgMapRect(r, c.from, c.to);
        EXPECT_EQ(r, c.out) << c.r << " from " << c.from << " to " << c.to;
    }
}

TEST(Geometry, MappingPointsTruncatesAndHoldsTo16Bits) {
    QDPoint p = P(10, 30);
    imgMapPt(p, R(0, 0, 100, 100), R(0, 0, 200, 50));
    EXPECT_EQ(p.h, 20);
    EXPECT_EQ(p.v, 15);

    p = P(-5, 5);  // -1.666... truncates towards zero
    imgMapPt(p, R(0, 0, 30, 30), R(0, 0, 10, 10));
    EXPECT_EQ(p.h, -1);
    EXPECT_EQ(p.v, 1);

    p = P(3, 3);
    imgMapPt(p, R(0, 0, 0, 0), R(10, 10, 20, 20));  // no source extent: moved, not scaled
    EXPECT_EQ(p.h, 13);
    EXPECT_EQ(p.v, 13);

    p = P(30000, 0);
    imgMapPt(p, R(0, 0, 1, 1), R(0, 0, 100, 100));
    EXPECT_EQ(p.h, INT16_MAX);
}

}  // namespace
