#include "imaging/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

int16_t saturate16(double v) {
    return static_cast<int16_t>(std::clamp(std::trunc(v), double(INT16_MIN), double(INT16_MAX)));
}

int16_t saturate16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The scale from one extent to another; 1 where they agree, and where the
// source has no extent to scale from.
double Factor(int32_t fromExtent, int32_t toExtent) {
    if (fromExtent == toExtent || fromExtent == 0) return 1.0;
    return static_cast<double>(toExtent) / static_cast<double>(fromExtent);
}

double HFactor(const QDRect& from, const QDRect& to) {
    return Factor(int32_t(from.right) - from.left, int32_t(to.right) - to.left);
}

double VFactor(const QDRect& from, const QDRect& to) {
    return Factor(int32_t(from.bottom) - from.top, int32_t(to.bottom) - to.top);
}

}  // namespace

void imgSetPt(QDPoint& pt, int16_t h, int16_t v) {
    pt.v = v;
    pt.h = h;
}

void imgSetRect(QDRect& r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    r.top = top;
    r.left = left;
    r.bottom = bottom;
    r.right = right;
}

bool imgPtInRect(QDPoint pt, const QDRect& r) {
    return r.left <= pt.h && pt.h < r.right && r.top <= pt.v && pt.v < r.bottom;
}

bool imgEqualRect(const QDRect& a, const QDRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool imgSectRect(const QDRect& a, const QDRect& b, QDRect& out) {
    QDRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
             std::min(a.right, b.right)};
    out = r;
    return !imgEmptyRect(r);
}

bool imgDoSect(const QDRect& a, const QDRect& b) {
    QDRect scratch;
    return imgSectRect(a, b, scratch);
}

bool imgEmptyRect(const QDRect& r) { return !(r.left < r.right && r.top < r.bottom); }

void imgOffsetRect(QDRect& r, int16_t dh, int16_t dv) {
    r.left = wrap16(r.left + dh);
    r.right = wrap16(r.right + dh);
    r.top = wrap16(r.top + dv);
    r.bottom = wrap16(r.bottom + dv);
}

bool imgInsetRect(QDRect& r, int16_t dh, int16_t dv) {
    r.left = wrap16(r.left + dh);
    r.right = wrap16(r.right - dh);
    r.top = wrap16(r.top + dv);
    r.bottom = wrap16(r.bottom - dv);
    if (imgEmptyRect(r)) {
        r = QDRect{0, 0, 0, 0};
        return false;
    }
    return true;
}

void imgUnionRect(const QDRect& a, const QDRect& b, QDRect& out) {
    QDRect r{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
             std::max(a.right, b.right)};
    out = r;
}

void imgPt2Rect(QDPoint p1, QDPoint p2, QDRect& r) {
    r = QDRect{std::min(p1.v, p2.v), std::min(p1.h, p2.h), std::max(p1.v, p2.v), std::max(p1.h, p2.h)};
}

int16_t imgGetLength(const QDRect& r, imgVHSelect sel) {
    return sel == kImgHorizontal ? wrap16(r.right - r.left) : wrap16(r.bottom - r.top);
}

void imgImgToPreferredRect(const QDRect& q, tagRECT& p) {
    tagRECT r;
    r.left = q.left;
    r.top = q.top;
    r.right = q.right;
    r.bottom = q.bottom;
    p = r;
}

void imgPreferredToImgRect(const tagRECT& p, QDRect& q) { q = QDRect{p.top, p.left, p.bottom, p.right}; }

void imgImgToPreferredPt(QDPoint q, tagPOINT& p) {
    p.x = q.h;
    p.y = q.v;
}

void imgPreferredToImgPt(tagPOINT p, QDPoint& q) {
    q.v = p.y;
    q.h = p.x;
}

void img_ImgUnionPts(const QDPoint* points, int16_t count, QDRect& r) {
    if (!points || count < 1) {
        r = QDRect{0, 0, 0, 0};
        return;
    }
    imgPt2Rect(points[0], points[0], r);
    for (int16_t i = 1; i < count; ++i) {
        QDRect pair;
        imgPt2Rect(points[i - 1], points[i], pair);
        imgUnionRect(r, pair, r);
    }
}

void img_ImgUnionUCSPts(const tagPOINT* points, int16_t count, QDRect& r) {
    if (!points || count < 1) {
        r = QDRect{0, 0, 0, 0};
        return;
    }
    QDPoint first;
    imgPreferredToImgPt(points[0], first);
    imgPt2Rect(first, first, r);
    for (int16_t i = 1; i < count; ++i) {
        QDPoint a, b;
        imgPreferredToImgPt(points[i - 1], a);
        imgPreferredToImgPt(points[i], b);
        QDRect pair;
        imgPt2Rect(a, b, pair);
        imgUnionRect(r, pair, r);
    }
}

void imgMapPt(QDPoint& pt, const QDRect& from, const QDRect& to) {
    const double hf = HFactor(from, to), vf = VFactor(from, to);
    pt.v = saturate16(to.top + (int32_t(pt.v) - from.top) * vf);
    pt.h = saturate16(to.left + (int32_t(pt.h) - from.left) * hf);
}

void imgMapRect(QDRect& r, const QDRect& from, const QDRect& to) {
    const double hf = HFactor(from, to), vf = VFactor(from, to);
    auto scaled = [](int32_t d, double f) { return static_cast<int32_t>(saturate16(d * f)); };
    const int16_t left = saturate16(to.left + scaled(int32_t(r.left) - from.left, hf));
    const int16_t top = saturate16(to.top + scaled(int32_t(r.top) - from.top, vf));
    int16_t right = saturate16(left + scaled(int32_t(r.right) - r.left, hf));
    int16_t bottom = saturate16(top + scaled(int32_t(r.bottom) - r.top, vf));
    if (right == left) right = saturate16(int32_t(left) + 1);
    if (bottom == top) bottom = saturate16(int32_t(top) + 1);
    r = QDRect{top, left, bottom, right};
}
