// The clipboard seen from outside the program, for tests: what another
// program would read from it and put on it, and the image and metafile
// conversions a test needs to look at what it holds.

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/ScriptObjects.h"

namespace {

// The clipboard belongs to a GUI application, so the cast answers null when there is no
// application object or only a QCoreApplication. Callers take null as an empty clipboard or do
// nothing.
QClipboard* System() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

void Pixels(const QImage& source, int* width, int* height, std::vector<uint32_t>* pixels) {
    // Converting first makes each pixel one 32-bit QRgb, so a scan line can be read as an array of
    // them. The result runs row by row from the top: pixel (x, y) lands at y * width + x.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (width) *width = image.width();
    if (height) *height = image.height();
    if (!pixels) return;
    pixels->clear();
    pixels->reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels->insert(pixels->end(), line, line + image.width());
    }
}

}  // namespace

namespace toolkit::testing {

std::vector<std::string> clipboardFormats() {
    std::vector<std::string> out;
    QClipboard* system = System();
    if (const QMimeData* data = system ? system->mimeData() : nullptr)
        for (const QString& format : data->formats()) out.push_back(format.toStdString());
    return out;
}

std::string clipboardBytes(const std::string& format) {
    QClipboard* system = System();
    const QMimeData* data = system ? system->mimeData() : nullptr;
    // A missing clipboard, a format not offered and a format with no bytes give the same empty
    // string; clipboardFormats tells them apart.
    if (!data) return std::string();
    const QByteArray bytes = data->data(QString::fromStdString(format));
    return std::string(bytes.constData(), size_t(bytes.size()));
}

void setClipboard(const std::vector<std::pair<std::string, std::string>>& formats) {
    QClipboard* system = System();
    if (!system) return;
    if (formats.empty()) {
        system->clear();
        return;
    }
    // setMimeData takes ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats)
        data->setData(QString::fromStdString(format), QByteArray(bytes.data(), qsizetype(bytes.size())));
    system->setMimeData(data);
}

std::string encodePng(int width, int height, const std::vector<uint32_t>& pixels) {
    // Too few pixels are refused, surplus ones ignored: 2 by 3 needs at least 6. The product is
    // taken in size_t, since two large ints could overflow.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return std::string();
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        std::copy(pixels.begin() + size_t(y) * width, pixels.begin() + size_t(y + 1) * width,
                  reinterpret_cast<QRgb*>(image.scanLine(y)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool decodeImage(const std::string& bytes, int* width, int* height, std::vector<uint32_t>* pixels) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()))) return false;
    Pixels(image, width, height, pixels);
    return true;
}

bool playMetafile(const std::string& bytes, int width, int height, std::vector<uint32_t>* pixels) {
    const QImage image = toolkit::playMetafileImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), width, height);
    if (image.isNull()) return false;
    // The caller chose the size, so only the pixels are handed back; a null pixels pointer still
    // tells whether the picture could be played.
    Pixels(image, nullptr, nullptr, pixels);
    return true;
}

}  // namespace toolkit::testing
