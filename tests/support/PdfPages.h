// The pages of a PDF we printed: each page's content stream, uncompressed,
// and each page rendered by pdftoppm without antialiasing, for tests that
// check what a page holds and how it looks.
#pragma once

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/FileText.h"

// The content stream of every page, in page order. The file is one that our
// printing wrote: plain objects, one content stream a page, compressed.
inline std::vector<std::string> PdfPageContents(const std::filesystem::path& pdf) {
    const std::string bytes = readAll(pdf);
    std::vector<std::string> pages;
    static const std::regex page(R"(/Type /Page\n[^>]*?/Contents (\d+) 0 R)");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), page); it != std::sregex_iterator(); ++it) {
        const std::string object = "\n" + (*it)[1].str() + " 0 obj\n";
        const size_t at = bytes.find(object);
        if (at == std::string::npos) return {};
        const size_t start = bytes.find("stream\n", at);
        const size_t end = bytes.find("endstream", start);
        if (start == std::string::npos || end == std::string::npos) return {};
        const std::string packed = bytes.substr(start + 7, end - start - 7);
        // qUncompress wants the size first; it grows a guess that is too small.
        QByteArray framed(4, '\0');
        const uint32_t guess = static_cast<uint32_t>(packed.size()) * 16 + 1024;
        for (int i = 0; i < 4; ++i) framed[i] = static_cast<char>((guess >> (24 - 8 * i)) & 0xFF);
        framed.append(packed.data(), static_cast<qsizetype>(packed.size()));
        const QByteArray content = qUncompress(framed);
        pages.emplace_back(content.constData(), static_cast<size_t>(content.size()));
    }
    return pages;
}

// How many operations of the kind op the content holds: lines whose last
// word is op, as the PDF engine writes one operation a line.
inline int PdfOperations(const std::string& content, const std::string& op) {
    int n = 0;
    size_t from = 0;
    while (from < content.size()) {
        size_t end = content.find('\n', from);
        if (end == std::string::npos) end = content.size();
        const size_t space = content.rfind(' ', end == 0 ? 0 : end - 1);
        const size_t word = space == std::string::npos || space < from ? from : space + 1;
        if (content.compare(word, end - word, op) == 0) ++n;
        from = end + 1;
    }
    return n;
}

// A page rendered in grey at the given resolution without antialiasing.
struct RenderedPage {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
    int at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

// Only the top-left width x height pixels when given.
inline RenderedPage RenderPdfPage(const std::filesystem::path& pdf, int page, int dpi,
                                  const std::filesystem::path& folder, int width = 0, int height = 0) {
    RenderedPage r;
    const std::filesystem::path stem = folder / ("page-" + std::to_string(page) + "-" + std::to_string(dpi));
    const std::string crop =
        width > 0 ? " -x 0 -y 0 -W " + std::to_string(width) + " -H " + std::to_string(height) : std::string();
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + crop + " -aa no -aaVector no -gray -singlefile -f " +
                                std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() + "' '" +
                                stem.string() + "'";
    if (std::system(command.c_str()) != 0) return r;
    FILE* f = std::fopen((stem.string() + ".pgm").c_str(), "rb");
    if (!f) return r;
    int maxval = 0;
    if (std::fscanf(f, "P5 %d %d %d", &r.width, &r.height, &maxval) == 3 && std::fgetc(f) != EOF) {
        r.grey.resize(static_cast<size_t>(r.width) * r.height);
        if (std::fread(r.grey.data(), 1, r.grey.size(), f) != r.grey.size()) r.grey.clear();
    }
    std::fclose(f);
    std::filesystem::remove(stem.string() + ".pgm");
    return r;
}

// The first pixel where two renderings differ, as "x,y"; empty when alike.
inline std::string FirstDifferentPixel(const RenderedPage& a, const RenderedPage& b) {
    if (a.width != b.width || a.height != b.height || a.grey.empty() || a.grey.size() != b.grey.size())
        return "sizes differ or nothing rendered";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return {};
}
