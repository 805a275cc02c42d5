// The span rasteriser straight on span sets and images: the pixel rules of
// every shape, frames inside fills, polygons by both rules, lines that leave
// out their end pixel, wide and dashed lines, arcs, and the painting loop.

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/internal/Raster.h"

namespace {

using namespace toolkit::raster;
using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

QRect box(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

// Sorted by row then x, every span non-empty, neighbours in a row apart.
::testing::AssertionResult normalised(const SpanSet& s) {
    for (size_t i = 0; i < s.spans.size(); ++i) {
        const Span& b = s.spans[i];
        if (b.x0 >= b.x1) return ::testing::AssertionFailure() << "empty span at " << i;
        if (i == 0) continue;
        const Span& a = s.spans[i - 1];
        if (a.y > b.y || (a.y == b.y && a.x1 >= b.x0)) {
            return ::testing::AssertionFailure() << "spans " << i - 1 << " and " << i << " out of order or touching";
        }
    }
    return ::testing::AssertionSuccess();
}

PixelSet pixelsOf(const SpanSet& s) {
    PixelSet out;
    for (const Span& span : s.spans) {
        for (int x = span.x0; x < span.x1; ++x) out.insert({x, span.y});
    }
    return out;
}

bool subset(const PixelSet& a, const PixelSet& b) {
    for (const Pixel& p : a) {
        if (!b.count(p)) return false;
    }
    return true;
}

// The set reflected through the centre of the box, across and down.
PixelSet mirrored(const PixelSet& s, const QRect& b, bool across) {
    PixelSet out;
    const int sx = b.left() + b.right(), sy = b.top() + b.bottom();
    for (const Pixel& p : s) out.insert(across ? Pixel{sx - p.first, p.second} : Pixel{p.first, sy - p.second});
    return out;
}

SpanSet filledEllipse(const QRect& b) {
    SpanSet s;
    fillEllipse(b, s);
    return s;
}

// --- Shapes -------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::function<void(SpanSet&)> make;
};

std::vector<ShapeCase> everyShape() {
    static const QPoint star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    static const QPoint zigzag[] = {{0, 0}, {30, 5}, {3, 20}, {40, 28}, {40, 2}};
    static const Dash dash{4, 2};
    return {
        {"rect", [](SpanSet& s) { fillRect(box(3, 4, 40, 30), s); }},
        {"rect frame", [](SpanSet& s) { frameRect(box(3, 4, 40, 30), 3, 2, s); }},
        {"ellipse 1x1", [](SpanSet& s) { fillEllipse(box(0, 0, 1, 1), s); }},
        {"ellipse 1x9", [](SpanSet& s) { fillEllipse(box(0, 0, 1, 9), s); }},
        {"ellipse odd", [](SpanSet& s) { fillEllipse(box(-5, -3, 26, 14), s); }},
        {"ellipse even", [](SpanSet& s) { fillEllipse(box(0, 0, 60, 30), s); }},
        {"ellipse wide", [](SpanSet& s) { fillEllipse(box(0, 0, 500, 4), s); }},
        {"ellipse frame", [](SpanSet& s) { frameEllipse(box(0, 0, 61, 33), 1, 1, s); }},
        {"ellipse thick frame", [](SpanSet& s) { frameEllipse(box(0, 0, 40, 24), 5, 3, s); }},
        {"round rect", [](SpanSet& s) { fillRoundRect(box(0, 0, 60, 30), 25, 25, s); }},
        {"round rect frame", [](SpanSet& s) { frameRoundRect(box(0, 0, 60, 30), 25, 25, 2, 2, s); }},
        {"round rect huge oval", [](SpanSet& s) { frameRoundRect(box(0, 0, 20, 50), 400, 9, 1, 1, s); }},
        {"polygon alternate", [](SpanSet& s) { fillPolygon(star, 5, false, s); }},
        {"polygon winding", [](SpanSet& s) { fillPolygon(star, 5, true, s); }},
        {"polyline", [](SpanSet& s) { strokePolyline(zigzag, 5, false, 1, nullptr, s); }},
        {"closed polyline", [](SpanSet& s) { strokePolyline(zigzag, 5, true, 1, nullptr, s); }},
        {"wide polyline", [](SpanSet& s) { strokePolyline(zigzag, 5, true, 4, nullptr, s); }},
        {"dashed wide polyline", [](SpanSet& s) { strokePolyline(zigzag, 5, false, 3, &dash, s); }},
        {"arc", [](SpanSet& s) { strokeArc(box(0, 0, 50, 30), 30, 200, 1, nullptr, s); }},
        {"wide dashed arc", [](SpanSet& s) { strokeArc(box(0, 0, 50, 30), 0, 360, 3, &dash, s); }},
    };
}

TEST(RasterShapes, EveryShapeHoldsEachPixelOnce) {
    for (const ShapeCase& shape : everyShape()) {
        SpanSet s;
        shape.make(s);
        EXPECT_FALSE(s.empty()) << shape.name;
        EXPECT_TRUE(normalised(s)) << shape.name;
        // Appending to a set already holding pixels leaves it normalised too.
        SpanSet more;
        fillRect(box(10, 10, 14, 12), more);
        PixelSet expected = pixelsOf(more);
        shape.make(more);
        EXPECT_TRUE(normalised(more)) << shape.name;
        const PixelSet own = pixelsOf(s);
        expected.insert(own.begin(), own.end());
        EXPECT_EQ(pixelsOf(more), expected) << shape.name;
        // The same call twice gives the same pixels.
        SpanSet again;
        shape.make(again);
        EXPECT_EQ(pixelsOf(again), pixelsOf(s)) << shape.name;
    }
}

TEST(RasterShapes, EllipseHoldsThePixelsWhoseCentresAreInside) {
    const QRect boxes[] = {box(0, 0, 1, 1), box(0, 0, 2, 2),   box(0, 0, 3, 3),    box(0, 0, 2, 40),
                           box(0, 0, 7, 5), box(-3, 2, 60, 31), box(5, 5, 64, 64), box(0, 0, 301, 17)};
    for (const QRect& b : boxes) {
        const int64_t w = b.width(), h = b.height();
        const int64_t sx = b.left() + b.right() + 1, sy = b.top() + b.bottom() + 1;
        PixelSet expected;
        for (int y = b.top(); y <= b.bottom(); ++y) {
            for (int x = b.left(); x <= b.right(); ++x) {
                const int64_t ux = 2 * x + 1 - sx, uy = 2 * y + 1 - sy;
                if (ux * ux * h * h + uy * uy * w * w <= w * w * h * h) expected.insert({x, y});
            }
        }
        EXPECT_EQ(pixelsOf(filledEllipse(b)), expected) << b.width() << "x" << b.height();
    }
}

TEST(RasterShapes, LargeEllipsesStayExactAndSymmetric) {
    // Big enough for the wide arithmetic, with one row checked against the
    // pixel-centre rule by hand.
    const QRect b = box(-30000, -20000, 30001, 20000);
    const SpanSet s = filledEllipse(b);
    ASSERT_TRUE(normalised(s));
    ASSERT_EQ(s.spans.size(), 40000u);
    for (size_t i = 0; i < s.spans.size(); ++i) {
        const Span& top = s.spans[i];
        const Span& bottom = s.spans[s.spans.size() - 1 - i];
        ASSERT_EQ(top.x0, bottom.x0);
        ASSERT_EQ(top.x1, bottom.x1);
        ASSERT_EQ(top.x0 + top.x1, 1);  // centred on x = 0.5
    }
    // The middle rows are the whole width; the top row is the pixels whose
    // centres lie within the ellipse half a pixel below its top.
    EXPECT_EQ(s.spans[19999].x0, -30000);
    const Span& first = s.spans.front();
    const __int128 w = 60001, h = 40000, y = 1 - h;
    const __int128 x = 2 * static_cast<__int128>(first.x1 - 1) + 1 - 1;
    const __int128 outside = 2 * static_cast<__int128>(first.x1) + 1 - 1;
    EXPECT_LE(x * x * h * h + y * y * w * w, w * w * h * h);
    EXPECT_GT(outside * outside * h * h + y * y * w * w, w * w * h * h);
}

TEST(RasterShapes, EllipsesAndRoundedRectanglesAreSymmetric) {
    const QRect boxes[] = {box(0, 0, 60, 30), box(3, -7, 44, 28), box(0, 0, 9, 2), box(0, 0, 1, 7)};
    for (const QRect& b : boxes) {
        std::vector<std::pair<std::string, SpanSet>> shapes;
        shapes.push_back({"ellipse", filledEllipse(b)});
        SpanSet s;
        frameEllipse(b, 2, 1, s);
        shapes.push_back({"ellipse frame", s});
        s.clear();
        fillRoundRect(b, 15, 11, s);
        shapes.push_back({"round rect", s});
        s.clear();
        frameRoundRect(b, 16, 10, 3, 2, s);
        shapes.push_back({"round rect frame", s});
        for (const auto& [name, set] : shapes) {
            const PixelSet p = pixelsOf(set);
            EXPECT_EQ(mirrored(p, b, true), p) << name << " across, " << b.width() << "x" << b.height();
            EXPECT_EQ(mirrored(p, b, false), p) << name << " down, " << b.width() << "x" << b.height();
        }
    }
}

// A frame is its fill less the fill inset by the pen: inside the fill, and
// with the inset fill it makes the whole fill again.
TEST(RasterShapes, FramesLieInsideTheirFills) {
    struct Case {
        QRect b;
        int ow, oh, tw, th;
    };
    const Case cases[] = {{box(0, 0, 60, 30), 25, 25, 1, 1}, {box(0, 0, 60, 30), 25, 25, 3, 2},
                          {box(0, 0, 61, 31), 61, 31, 1, 1}, {box(2, 3, 40, 20), 80, 80, 2, 4},
                          {box(0, 0, 9, 9), 4, 4, 5, 5},     {box(0, 0, 30, 20), 0, 0, 2, 3}};
    for (const Case& k : cases) {
        SpanSet fill, frame, hole;
        fillRoundRect(k.b, k.ow, k.oh, fill);
        frameRoundRect(k.b, k.ow, k.oh, k.tw, k.th, frame);
        const PixelSet f = pixelsOf(fill), fr = pixelsOf(frame);
        EXPECT_TRUE(subset(fr, f)) << k.b.width() << "x" << k.b.height() << " oval " << k.ow;
        const QRect inner = k.b.adjusted(k.tw, k.th, -k.tw, -k.th);
        if (inner.isValid()) {
            fillRoundRect(inner, std::max(0, std::min(k.ow, k.b.width()) - 2 * k.tw),
                          std::max(0, std::min(k.oh, k.b.height()) - 2 * k.th), hole);
        }
        PixelSet rebuilt = fr;
        for (const Pixel& p : pixelsOf(hole)) {
            if (f.count(p)) rebuilt.insert(p);
        }
        EXPECT_EQ(rebuilt, f) << k.b.width() << "x" << k.b.height() << " oval " << k.ow;
        for (const Pixel& p : pixelsOf(hole)) EXPECT_FALSE(fr.count(p));
    }
    // The ellipse's frame is the rounded rectangle's with the whole box as oval.
    SpanSet e, r;
    frameEllipse(box(0, 0, 40, 22), 2, 2, e);
    frameRoundRect(box(0, 0, 40, 22), 40, 22, 2, 2, r);
    EXPECT_EQ(pixelsOf(e), pixelsOf(r));
}

TEST(RasterShapes, RoundedRectangleCornersAreQuarterEllipsesOfTheOval) {
    const QRect b = box(10, 20, 70, 50);
    SpanSet round;
    fillRoundRect(b, 24, 16, round);
    const PixelSet p = pixelsOf(round);
    // Each corner of the box holds the matching quarter of the oval's ellipse.
    const PixelSet oval = pixelsOf(filledEllipse(box(0, 0, 24, 16)));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool in = oval.count({x, y}) > 0;
            EXPECT_EQ(p.count({10 + x, 20 + y}) > 0, in) << "top left " << x << "," << y;
            EXPECT_EQ(p.count({69 - x, 49 - y}) > 0, in) << "bottom right " << x << "," << y;
        }
    }
    // Between the corners the edges are straight and whole.
    for (int x = 22; x < 58; ++x) EXPECT_TRUE(p.count({x, 20}));
    for (int y = 28; y < 42; ++y) EXPECT_TRUE(p.count({10, y}));

    // No oval is the rectangle; an oval larger than the box is its ellipse.
    SpanSet none, rect, huge;
    fillRoundRect(b, 0, 30, none);
    fillRect(b, rect);
    EXPECT_EQ(pixelsOf(none), pixelsOf(rect));
    fillRoundRect(b, 1000, 1000, huge);
    EXPECT_EQ(pixelsOf(huge), pixelsOf(filledEllipse(b)));
    SpanSet negative;
    fillRoundRect(b, -5, -5, negative);
    EXPECT_EQ(pixelsOf(negative), pixelsOf(rect));
}

TEST(RasterShapes, EmptyBoxesDrawNothing) {
    SpanSet s;
    fillEllipse(QRect(), s);
    frameEllipse(box(5, 5, 5, 20), 1, 1, s);
    fillRoundRect(box(5, 5, 20, 5), 4, 4, s);
    frameRoundRect(QRect(), 4, 4, 1, 1, s);
    strokeArc(box(0, 0, 0, 10), 0, 360, 1, nullptr, s);
    EXPECT_TRUE(s.empty());
}

// --- Polygons -------------------------------------------------------------------

// Pixel-centre oracle: the crossings at or left of the centre, counted with
// their direction (winding) or by parity (alternate).
PixelSet polygonOracle(const std::vector<QPoint>& pts, bool winding, QRect area = QRect()) {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const QPoint& p : pts) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (area.isValid()) {
        left = area.left();
        top = area.top();
        right = area.right() + 1;
        bottom = area.bottom() + 1;
    }
    PixelSet out;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const int64_t px = 2 * x + 1, py = 2 * y + 1;
            int wind = 0, count = 0;
            for (size_t i = 0; i < pts.size(); ++i) {
                QPoint a = pts[i], b = pts[(i + 1) % pts.size()];
                int dir = 1;
                if (a.y() > b.y()) {
                    std::swap(a, b);
                    dir = -1;
                }
                const int64_t ay = 2 * int64_t(a.y()), by = 2 * int64_t(b.y()), ax = 2 * int64_t(a.x()), bx = 2 * int64_t(b.x());
                if (!(ay <= py && py < by)) continue;
                // crossing <= px  <=>  ax (by - ay) + (py - ay)(bx - ax) <= px (by - ay)
                if (ax * (by - ay) + (py - ay) * (bx - ax) <= px * (by - ay)) {
                    wind += dir;
                    ++count;
                }
            }
            if (winding ? wind != 0 : (count & 1)) out.insert({x, y});
        }
    }
    return out;
}

TEST(RasterPolygons, FillAtPixelCentresByEitherRule) {
    std::vector<std::vector<QPoint>> polygons = {
        {{0, 0}, {10, 0}, {10, 6}, {0, 6}},                       // a rectangle
        {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}},          // a self-overlapping star
        {{0, 0}, {17, 3}, {5, 11}},                               // a thin triangle
        {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 0}},  // folds over itself
    };
    // And a few pseudo-random ones, always the same.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % 41) - 5;
    };
    for (int k = 0; k < 6; ++k) {
        std::vector<QPoint> p;
        for (int i = 0; i < 7; ++i) p.emplace_back(next(), next());
        polygons.push_back(p);
    }
    for (size_t k = 0; k < polygons.size(); ++k) {
        for (bool winding : {false, true}) {
            SpanSet s;
            fillPolygon(polygons[k].data(), static_cast<int>(polygons[k].size()), winding, s);
            EXPECT_TRUE(normalised(s)) << k;
            EXPECT_EQ(pixelsOf(s), polygonOracle(polygons[k], winding)) << "polygon " << k << " winding " << winding;
        }
    }
}

TEST(RasterPolygons, StarHasAHoleOnlyByTheAlternateRule) {
    const QPoint star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    SpanSet alternate, winding;
    fillPolygon(star, 5, false, alternate);
    fillPolygon(star, 5, true, winding);
    const PixelSet a = pixelsOf(alternate), w = pixelsOf(winding);
    EXPECT_FALSE(a.count({20, 20}));  // the pentagon in the middle is covered twice
    EXPECT_TRUE(w.count({20, 20}));
    EXPECT_TRUE(subset(a, w));
    EXPECT_TRUE(a.count({20, 5}) && w.count({20, 5}));  // a point of the star
    // An integer rectangle fills exactly its box.
    const QPoint rect[] = {{3, 4}, {13, 4}, {13, 9}, {3, 9}};
    SpanSet r, expected;
    fillPolygon(rect, 4, false, r);
    fillRect(box(3, 4, 13, 9), expected);
    EXPECT_EQ(pixelsOf(r), pixelsOf(expected));
    // Too few points, or none, is nothing.
    SpanSet none;
    fillPolygon(rect, 1, false, none);
    fillPolygon(nullptr, 4, false, none);
    EXPECT_TRUE(none.empty());
}

// Coordinates from an absurd mapping: the pixels that can be on a surface
// are still exact, and no shape reaches past 2^17 pixels from the origin.
TEST(RasterShapes, AbsurdCoordinatesStayBoundedAndExactNearTheOrigin) {
    const int far = 1 << 30;
    const std::vector<QPoint> sliver = {{0, 0}, {far, 7}, {3, far}};
    SpanSet polygon;
    fillPolygon(sliver.data(), 3, false, polygon);
    ASSERT_TRUE(normalised(polygon));
    PixelSet near;
    for (const Pixel& p : pixelsOf([&] {
             SpanSet cut;
             for (const Span& span : polygon.spans) {
                 if (span.y < 40) cut.add(span.y, span.x0, std::min(span.x1, 60));
             }
             return cut;
         }())) {
        near.insert(p);
    }
    EXPECT_EQ(near, polygonOracle(sliver, false, box(0, 0, 60, 40)));

    std::vector<std::pair<const char*, SpanSet>> shapes = {{"ellipse", {}}, {"line", {}}, {"wide line", {}}, {"arc", {}}};
    fillEllipse(box(-far, -far, far, far), shapes[0].second);
    const QPoint line[] = {{-far, -far}, {far, far - 5}};
    strokePolyline(line, 2, false, 1, nullptr, shapes[1].second);
    strokePolyline(line, 2, false, 9, nullptr, shapes[2].second);
    strokeArc(box(-far, -far, far, far), 10, 100, 3, nullptr, shapes[3].second);
    for (const auto& [name, s] : shapes) {
        EXPECT_TRUE(normalised(s)) << name;
        EXPECT_LE(s.spans.size(), 3u << 17) << name;
        for (const Span& span : s.spans) {
            ASSERT_LE(std::abs(span.y), 1 << 17) << name;
            ASSERT_LE(std::abs(span.x0), 1 << 17) << name;
            ASSERT_LE(std::abs(span.x1), (1 << 17) + 1) << name;
        }
    }
    // The line through the origin keeps its pixel there: y = -2.5 at x = 0,
    // the tie going down the screen.
    bool found = false;
    for (const Span& span : shapes[1].second.spans) found = found || (span.y == -2 && span.x0 <= 0 && span.x1 > 0);
    EXPECT_TRUE(found);
}

// --- Lines --------------------------------------------------------------------------

TEST(RasterLines, OnePixelLinesLeaveOutTheirEndPixel) {
    struct Case {
        QPoint a, b;
    };
    const Case cases[] = {{{0, 0}, {9, 0}},   {{9, 0}, {0, 0}},   {{2, 1}, {2, 12}}, {{0, 0}, {12, 5}},
                          {{12, 5}, {0, 0}},  {{0, 10}, {4, -7}}, {{3, 3}, {-5, -5}}, {{0, 0}, {7, 2}}};
    for (const Case& k : cases) {
        const QPoint line[] = {k.a, k.b};
        SpanSet s;
        strokePolyline(line, 2, false, 1, nullptr, s);
        const PixelSet p = pixelsOf(s);
        const int dx = k.b.x() - k.a.x(), dy = k.b.y() - k.a.y();
        const int steps = std::max(std::abs(dx), std::abs(dy));
        EXPECT_EQ(static_cast<int>(p.size()), steps);
        EXPECT_TRUE(p.count({k.a.x(), k.a.y()}));
        EXPECT_FALSE(p.count({k.b.x(), k.b.y()}));
        // Every pixel lies within half a pixel of the line across its minor axis.
        for (const Pixel& px : p) {
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            const double t = xMajor ? double(px.first - k.a.x()) / dx : double(px.second - k.a.y()) / dy;
            const double ideal = xMajor ? k.a.y() + t * dy : k.a.x() + t * dx;
            EXPECT_LE(std::abs((xMajor ? px.second : px.first) - ideal), 0.5);
        }
        // The reverse line covers the same pixels but for its ends.
        const QPoint back[] = {k.b, k.a};
        SpanSet r;
        strokePolyline(back, 2, false, 1, nullptr, r);
        PixelSet forward = p, reverse = pixelsOf(r);
        forward.erase({k.a.x(), k.a.y()});
        reverse.erase({k.b.x(), k.b.y()});
        EXPECT_EQ(forward, reverse);
    }
    // A line to where it starts has no pixels.
    const QPoint dot[] = {{4, 4}, {4, 4}};
    SpanSet none;
    strokePolyline(dot, 2, false, 1, nullptr, none);
    EXPECT_TRUE(none.empty());
}

QImage patterned(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 4 % 256, y * 5 % 256, (x * y) % 256));
    }
    return image;
}

TEST(RasterLines, PolylineSegmentBySegmentInNotXorHasNoDoubledJoints) {
    // Corners wide enough that no two segments share a pixel but at a joint.
    const QPoint path[] = {{5, 5}, {40, 8}, {62, 20}, {50, 45}, {20, 40}, {3, 25}};
    const int n = 6;
    const QRegion clip(0, 0, 70, 50);
    Ink notXor;
    notXor.fore = kBlack;
    notXor.mode = 8;
    for (bool closed : {false, true}) {
        const QImage original = patterned(70, 50);
        QImage onePass = original, bySegment = original;
        SpanSet whole;
        strokePolyline(path, n, closed, 1, nullptr, whole);
        paint(onePass, false, whole, clip, notXor, nullptr);
        EXPECT_NE(onePass, original);
        const int segments = closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const QPoint seg[] = {path[i], path[(i + 1) % n]};
            SpanSet s;
            strokePolyline(seg, 2, false, 1, nullptr, s);
            paint(bySegment, false, s, clip, notXor, nullptr);
        }
        EXPECT_EQ(bySegment, onePass) << "closed " << closed;
        paint(onePass, false, whole, clip, notXor, nullptr);
        EXPECT_EQ(onePass, original) << "closed " << closed;
    }
}

TEST(RasterLines, WideLinesAreCentredWithFlatEnds) {
    struct Case {
        QPoint a, b;
        int width;
        QRect expected;
    };
    const Case cases[] = {
        {{10, 20}, {50, 20}, 3, box(10, 19, 50, 22)},  // rows 19..21, the end column left out
        {{10, 20}, {50, 20}, 2, box(10, 19, 50, 21)},
        {{10, 20}, {50, 20}, 5, box(10, 18, 50, 23)},
        {{30, 5}, {30, 25}, 3, box(29, 5, 32, 25)},
        {{50, 20}, {10, 20}, 3, box(11, 19, 51, 22)},  // drawn the other way: the other end is left out
    };
    for (const Case& k : cases) {
        const QPoint line[] = {k.a, k.b};
        SpanSet s, expected;
        strokePolyline(line, 2, false, k.width, nullptr, s);
        fillRect(k.expected, expected);
        EXPECT_EQ(pixelsOf(s), pixelsOf(expected)) << k.width;
    }
    // A diagonal band: symmetric about its middle but for the start pixel
    // kept and the end pixel left out, every pixel close to the line.
    const QPoint diagonal[] = {{0, 0}, {40, 30}};
    SpanSet d;
    strokePolyline(diagonal, 2, false, 5, nullptr, d);
    const PixelSet p = pixelsOf(d);
    EXPECT_TRUE(p.count({0, 0}));
    EXPECT_FALSE(p.count({40, 30}));
    for (const Pixel& px : p) {
        if (px == Pixel{0, 0}) continue;
        // Distance of the pixel's centre from the line through the end pixels' centres.
        const double distance = std::abs(30.0 * px.first - 40.0 * px.second) / 50.0;
        EXPECT_LE(distance, 2.5);
        EXPECT_TRUE(p.count({40 - px.first, 30 - px.second})) << px.first << "," << px.second;
    }
    EXPECT_NEAR(static_cast<double>(p.size()), 50.0 * 5, 20);
}

TEST(RasterLines, WidePolylineInNotXorChangesEachPixelOnce) {
    const QPoint path[] = {{5, 5}, {40, 12}, {30, 40}, {60, 45}};
    SpanSet s;
    strokePolyline(path, 4, true, 6, nullptr, s);
    const QImage original = patterned(70, 55);
    QImage image = original;
    Ink notXor;
    notXor.fore = kBlack;
    notXor.mode = 8;
    paint(image, false, s, QRegion(0, 0, 70, 55), notXor, nullptr);
    const PixelSet p = pixelsOf(s);
    for (int y = 0; y < 55; ++y) {
        for (int x = 0; x < 70; ++x) {
            const QRgb expected = p.count({x, y}) ? (0xFF000000u | (~original.pixel(x, y) & 0xFFFFFF)) : original.pixel(x, y);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(RasterLines, DashesAreFourOnTwoOffRestartingEachCall) {
    const Dash dash{4, 2};
    auto columns = [](const SpanSet& s, int row) {
        std::string out;
        for (int x = 0; x < 22; ++x) {
            bool on = false;
            for (const Span& span : s.spans) on = on || (span.y == row && x >= span.x0 && x < span.x1);
            out += on ? '#' : '.';
        }
        return out;
    };
    const QPoint line[] = {{0, 0}, {21, 0}};
    SpanSet thin, wide;
    strokePolyline(line, 2, false, 1, &dash, thin);
    EXPECT_EQ(columns(thin, 0), "####..####..####..###.");
    const QPoint again[] = {{0, 2}, {21, 2}};
    strokePolyline(again, 2, false, 1, &dash, thin);  // a second call starts the pattern afresh
    EXPECT_EQ(columns(thin, 2), "####..####..####..###.");
    const QPoint wideLine[] = {{0, 5}, {21, 5}};
    strokePolyline(wideLine, 2, false, 3, &dash, wide);
    for (int row : {4, 5, 6}) EXPECT_EQ(columns(wide, row), "####..####..####..###.") << row;
    EXPECT_EQ(columns(wide, 3), std::string(22, '.'));

    // Along a polyline the pattern carries on round the corner.
    const QPoint corner[] = {{0, 0}, {5, 0}, {5, 10}};
    SpanSet bent;
    strokePolyline(corner, 3, false, 1, &dash, bent);
    PixelSet expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 7}, {5, 8}, {5, 9}};
    EXPECT_EQ(pixelsOf(bent), expected);
    // Dashed pixels are a part of the solid line's.
    SpanSet solid;
    strokePolyline(corner, 3, false, 1, nullptr, solid);
    EXPECT_TRUE(subset(pixelsOf(bent), pixelsOf(solid)));
}

// --- Arcs ------------------------------------------------------------------------------

// A line stroked for a box keeps exactly the pixels of the whole line that
// fall in the box, whichever way it runs, dashed or not, thin or wide: only
// the rest is left out.
TEST(RasterLines, ALineStrokedForABoxKeepsItsOwnPixelsThere) {
    const Dash dash{4, 2};
    const struct {
        const char* what;
        std::vector<QPoint> points;
        int width;
        const Dash* dash;
    } lines[] = {
        {"level across", {{-3000, 20}, {3000, 20}}, 1, nullptr},
        {"upright, upwards", {{35, 4000}, {35, -4000}}, 1, nullptr},
        {"steep diagonal", {{-200, -900}, {130, 700}}, 1, nullptr},
        {"shallow, leftwards", {{900, 50}, {-700, 10}}, 1, nullptr},
        {"dashed polyline", {{-500, 5}, {40, 5}, {40, 300}, {-20, -40}}, 1, &dash},
        {"wide", {{-800, -30}, {900, 90}}, 5, nullptr},
        {"wide and dashed", {{10, -600}, {50, 600}}, 3, &dash},
        {"outside the box", {{-500, 200}, {500, 210}}, 1, nullptr},
    };
    const QRect boxes[] = {box(0, 0, 80, 60), box(30, 10, 31, 50), box(-40, 15, 10, 25)};
    for (const auto& l : lines) {
        SpanSet whole;
        strokePolyline(l.points.data(), static_cast<int>(l.points.size()), false, l.width, l.dash, whole);
        for (const QRect& keep : boxes) {
            SpanSet kept;
            strokePolyline(l.points.data(), static_cast<int>(l.points.size()), false, l.width, l.dash, kept, &keep);
            EXPECT_TRUE(normalised(kept)) << l.what;
            PixelSet inside, keptInside;
            for (const Pixel& p : pixelsOf(whole))
                if (keep.contains(p.first, p.second)) inside.insert(p);
            for (const Pixel& p : pixelsOf(kept))
                if (keep.contains(p.first, p.second)) keptInside.insert(p);
            EXPECT_EQ(keptInside, inside) << l.what << " in " << keep.x() << "," << keep.y();
            // And little outside it: the thin lines nothing beyond the box's
            // rows or columns along their run.
            if (l.width == 1) EXPECT_LE(pixelsOf(kept).size(), size_t(keep.width() + keep.height()) * 2) << l.what;
        }
    }
}

TEST(RasterArcs, TheWholeSweepIsTheEllipseOutline) {
    const QRect b = box(0, 0, 50, 31);
    SpanSet frame;
    frameEllipse(b, 1, 1, frame);
    for (double sweep : {360.0, 400.0, -360.0}) {
        SpanSet arc;
        strokeArc(b, 17, sweep, 1, nullptr, arc);
        EXPECT_EQ(pixelsOf(arc), pixelsOf(frame)) << sweep;
    }
    SpanSet none;
    strokeArc(b, 17, 0, 1, nullptr, none);
    EXPECT_TRUE(none.empty());
}

TEST(RasterArcs, ArcsRunCounterClockwiseFromThreeOClock) {
    const QRect b = box(0, 0, 41, 31);  // odd sizes: the axes pass through pixel centres
    const int cx = 20, cy = 15;
    SpanSet frame;
    frameEllipse(b, 1, 1, frame);
    const PixelSet ring = pixelsOf(frame);
    PixelSet quarters;
    for (int q = 0; q < 4; ++q) {
        SpanSet arc;
        strokeArc(b, 90.0 * q, 90, 1, nullptr, arc);
        const PixelSet p = pixelsOf(arc);
        EXPECT_TRUE(subset(p, ring));
        for (const Pixel& px : p) {
            const int u = px.first - cx, v = cy - px.second;  // v upwards
            const bool inQuadrant = q == 0 ? (u >= 0 && v >= 0) : q == 1 ? (u <= 0 && v >= 0)
                                  : q == 2 ? (u <= 0 && v <= 0) : (u >= 0 && v <= 0);
            EXPECT_TRUE(inQuadrant) << "quarter " << q << " pixel " << px.first << "," << px.second;
        }
        quarters.insert(p.begin(), p.end());
    }
    EXPECT_EQ(quarters, ring);
    // The right-hand pixel on the axis starts the arc; the top one ends a
    // quarter; the left one is not in it.
    SpanSet first;
    strokeArc(b, 0, 90, 1, nullptr, first);
    const PixelSet f = pixelsOf(first);
    EXPECT_TRUE(f.count({40, 15}));
    EXPECT_TRUE(f.count({20, 0}));
    EXPECT_FALSE(f.count({0, 15}));
    // A sweep drawn backwards covers the same pixels as the sweep forwards
    // from its other end.
    SpanSet backwards, forwards;
    strokeArc(b, 120, -75, 1, nullptr, backwards);
    strokeArc(b, 45, 75, 1, nullptr, forwards);
    EXPECT_EQ(pixelsOf(backwards), pixelsOf(forwards));
    // More than half way round.
    SpanSet big;
    strokeArc(b, 45, 270, 1, nullptr, big);
    const PixelSet g = pixelsOf(big);
    EXPECT_TRUE(g.count({0, 15}));
    EXPECT_TRUE(g.count({20, 0}));
    EXPECT_FALSE(g.count({40, 15}));
}

TEST(RasterArcs, WideAndDashedArcs) {
    const QRect b = box(0, 0, 60, 40);
    SpanSet thin, wide, dashed;
    strokeArc(b, 0, 360, 1, nullptr, thin);
    strokeArc(b, 0, 360, 3, nullptr, wide);
    // Centred on the outline: the wide ring holds the thin one and reaches a
    // pixel outside the box.
    EXPECT_TRUE(subset(pixelsOf(thin), pixelsOf(wide)));
    EXPECT_TRUE(pixelsOf(wide).count({60, 20}));
    EXPECT_FALSE(pixelsOf(wide).count({61, 20}));
    const Dash dash{4, 2};
    strokeArc(b, 0, 180, 1, &dash, dashed);
    SpanSet half;
    strokeArc(b, 0, 180, 1, nullptr, half);
    const PixelSet d = pixelsOf(dashed), h = pixelsOf(half);
    EXPECT_TRUE(subset(d, h));
    // About four in six pixels are on.
    EXPECT_NEAR(static_cast<double>(d.size()) / h.size(), 4.0 / 6.0, 0.1);
    EXPECT_TRUE(d.count({59, 19}));  // the start is on
}

// --- Painting -------------------------------------------------------------------------------

MonoPattern checker() {
    MonoPattern p;
    p.width = p.height = 8;
    p.stride = 2;
    p.bits.assign(16, 0);
    for (int y = 0; y < 8; ++y) p.bits[static_cast<size_t>(y) * 2] = (y & 1) ? 0xAA : 0x55;
    return p;
}

TEST(RasterPaint, PatternsTileFromTheSurfaceOrigin) {
    MonoPattern p = checker();
    Ink ink;
    ink.fore = qRgb(200, 0, 0);
    ink.back = qRgb(0, 0, 200);
    ink.pattern = &p;
    SpanSet s;
    fillRect(box(3, 2, 77, 9), s);
    for (int round = 0; round < 2; ++round) {
        QImage image(80, 12, QImage::Format_RGB32);
        image.fill(kWhite);
        QRect touched;
        paint(image, false, s, QRegion(image.rect()), ink, &touched);
        EXPECT_EQ(touched, box(3, 2, 77, 9));
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool in = x >= 3 && x < 77 && y >= 2 && y < 9;
                const QRgb expected = !in ? kWhite : (p.bit(x, y) ? (0xFF000000u | ink.fore) : (0xFF000000u | ink.back));
                ASSERT_EQ(image.pixel(x, y), expected) << "round " << round << " at " << x << "," << y;
            }
        }
        // The same pattern object with other bits paints the new bits.
        for (auto& b : p.bits) b = static_cast<uint8_t>(~b);
        p.bits[0] = 0xF0;
    }
}

TEST(RasterPaint, ModesMonoSurfacesAndInversion) {
    SpanSet s;
    fillRect(box(0, 0, 4, 1), s);
    const QRegion clip(0, 0, 4, 1);
    QImage image(4, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0x12, 0x34, 0x56));
    image.setPixel(1, 0, kWhite);
    image.setPixel(2, 0, kBlack);
    image.setPixel(3, 0, qRgb(0xF0, 0x0F, 0x80));
    const QImage original = image;
    Ink ink;
    ink.fore = qRgb(0x0F, 0xF0, 0x33);
    for (int32_t mode : {1, 8, 0x10, 4, 0x100, 0x1000, 0x4000, 0x400}) {
        image = original;
        ink.mode = mode;
        paint(image, false, s, clip, ink, nullptr);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, 0), applyMode(mode, ink.fore, original.pixel(x, 0))) << mode;
    }
    // A mono surface keeps only black and white.
    image = original;
    ink.mode = 1;
    ink.fore = qRgb(200, 200, 200);
    paint(image, true, s, clip, ink, nullptr);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, 0), kWhite);
    // Inverting twice restores.
    image = original;
    paint(image, false, s, clip, Ink{0, 0, nullptr, 1, true}, nullptr);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xED, 0xCB, 0xA9));
    paint(image, false, s, clip, Ink{0, 0, nullptr, 1, true}, nullptr);
    EXPECT_EQ(image, original);
}

TEST(RasterPaint, ClipsOfManyRectanglesConfineEveryRun) {
    QRegion clip = QRegion(0, 0, 10, 10) | QRegion(20, 0, 10, 10) | QRegion(5, 15, 10, 5) | QRegion(18, 12, 3, 20);
    SpanSet s;
    fillRect(box(-5, -5, 45, 40), s);
    QImage image(40, 35, QImage::Format_RGB32);
    image.fill(kWhite);
    Ink ink;
    ink.fore = kBlack;
    paint(image, false, s, clip, ink, nullptr);
    for (int y = 0; y < 35; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(image.pixel(x, y) == kBlack, clip.contains(QPoint(x, y))) << x << "," << y;
    }
    // A shape outside the image or the clip paints nothing.
    QImage untouched = image;
    SpanSet outside;
    fillRect(box(-30, -30, -1, 60), outside);
    QRect touched;
    paint(image, false, outside, clip, ink, &touched);
    EXPECT_EQ(image, untouched);
    EXPECT_TRUE(touched.isNull());
}

// --- Span sets -----------------------------------------------------------------------------

TEST(RasterSpanSets, RegionsAndSetOperationsAgree) {
    SpanSet a, b;
    fillEllipse(box(0, 0, 30, 20), a);
    fillRect(box(10, 5, 50, 12), b);
    const QRegion ra = a.toRegion(), rb = b.toRegion();
    EXPECT_EQ(pixelsOf(SpanSet::fromRegion(ra)), pixelsOf(a));
    EXPECT_EQ(SpanSet::fromRegion(ra).spans.size(), a.spans.size());
    SpanSet u = a;
    u.unite(b);
    EXPECT_TRUE(normalised(u));
    EXPECT_EQ(pixelsOf(u), pixelsOf(SpanSet::fromRegion(ra | rb)));
    SpanSet d = a;
    d.subtract(b);
    EXPECT_TRUE(normalised(d));
    EXPECT_EQ(pixelsOf(d), pixelsOf(SpanSet::fromRegion(ra - rb)));
    EXPECT_EQ(u.bounds(), box(0, 0, 50, 20));
    SpanSet self = a;
    self.subtract(self);
    EXPECT_TRUE(self.empty());
}

}  // namespace
