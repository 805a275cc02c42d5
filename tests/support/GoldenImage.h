// Pictures compared with golden PNGs in tests/golden/. A golden that does not
// exist yet is written from the image the test gives, to be looked at by eye
// and committed.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Pixels 0xAARRGGBB, row by row.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    PixelImage() = default;
    PixelImage(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline std::filesystem::path GoldenPath(const std::string& name) {
    return std::filesystem::path(VELTRANE_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
}

inline bool SavePng(const std::filesystem::path& path, const PixelImage& image) {
    QImage q(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(q.scanLine(y));
        for (int x = 0; x < image.width; ++x) row[x] = image.at(x, y) | 0xFF000000u;
    }
    return q.save(QString::fromStdString(path.string()), "PNG");
}

inline bool LoadPng(const std::filesystem::path& path, PixelImage& out) {
    QImage q(QString::fromStdString(path.string()));
    if (q.isNull()) return false;
    q = q.convertToFormat(QImage::Format_RGB32);
    out = PixelImage(q.width(), q.height(), 0);
    for (int y = 0; y < q.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(q.constScanLine(y));
        for (int x = 0; x < q.width(); ++x) out.at(x, y) = row[x] | 0xFF000000u;
    }
    return true;
}

// Writes the golden from image when there is none; answers whether it did.
inline bool WriteGoldenIfMissing(const std::string& name, const PixelImage& image) {
    const std::filesystem::path path = GoldenPath(name);
    if (std::filesystem::exists(path)) return false;
    std::filesystem::create_directories(path.parent_path());
    return SavePng(path, image);
}

// The first pixel where the two differ, as "x,y: expected e, got g"; empty
// when they are the same.
inline std::string FirstDifference(const PixelImage& expected, const PixelImage& actual) {
    if (expected.width != actual.width || expected.height != actual.height)
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if ((expected.at(x, y) | 0xFF000000u) != (actual.at(x, y) | 0xFF000000u)) {
                char text[96];
                std::snprintf(text, sizeof text, "%d,%d: expected %08X, got %08X", x, y, expected.at(x, y),
                              actual.at(x, y));
                return text;
            }
    return {};
}

// Compares the image with its golden. A missing golden is written and the test
// fails once, so that a new picture is looked at before it is committed; a
// mismatch leaves the drawing beside the temporary files for a look.
#define EXPECT_MATCHES_GOLDEN(name, image)                                                               \
    do {                                                                                                 \
        const PixelImage& drawn_ = (image);                                                              \
        if (WriteGoldenIfMissing((name), drawn_)) {                                                      \
            ADD_FAILURE() << "golden " << (name) << " was missing and has been written: look at it";     \
            break;                                                                                       \
        }                                                                                                \
        PixelImage golden_;                                                                              \
        ASSERT_TRUE(LoadPng(GoldenPath(name), golden_)) << (name);                                       \
        const std::string difference_ = FirstDifference(golden_, drawn_);                                \
        if (!difference_.empty()) {                                                                      \
            SavePng(std::filesystem::temp_directory_path() / (std::string(name) + ".actual.png"), drawn_); \
            ADD_FAILURE() << (name) << ": " << difference_ << " (drawing saved as " << (name)           \
                          << ".actual.png in the temporary folder)";                                     \
        }                                                                                                \
    } while (0)
