// Golden pictures: an image drawn by a test compared pixel for pixel with a
// PNG under tests/golden/. A missing golden is written from the image and the
// test fails once, so that a new picture is looked at before it is committed.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace golden {

inline QString path(const std::string& name) {
    return QStringLiteral(VELTRANE_SOURCE_DIR "/tests/golden/") + QString::fromStdString(name) + ".png";
}

inline QImage fromPixels(int width, int height, const std::vector<uint32_t>& pixels) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<size_t>(y) * width + x] | 0xFF000000u;
    }
    return image;
}

// Compares the image with the golden of that name; reports the first pixels
// that differ.
inline void expectMatches(const QImage& drawn, const std::string& name) {
    const QString file = path(name);
    QImage expected(file);
    if (expected.isNull()) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        drawn.save(file);
        ADD_FAILURE() << "golden " << name << " was missing and has been written: look at it, then commit it";
        return;
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const QImage actual = drawn.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), actual.size()) << name;
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (a != e && ++differing <= 5) {
                ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") is " << std::hex << a << ", golden "
                              << e;
            }
        }
    }
    if (differing > 0) {
        actual.save(QDir::tempPath() + "/" + QString::fromStdString(name) + ".actual.png");
        ADD_FAILURE() << name << ": " << differing << " pixels differ; the drawing is in "
                      << QDir::tempPath().toStdString() << "/" << name << ".actual.png";
    }
}

}  // namespace golden
