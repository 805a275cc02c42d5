// Macintosh pictures built byte by byte from the published layout, for the
// reader's tests: big-endian fields, version 2 opcodes on even offsets. The
// builder keeps where each opcode starts and where each length field lies,
// so that tests can cut a picture there or lie about a length.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/QDTypes.h"

class PictBytes {
public:
    struct Length {
        size_t offset;
        int bytes;  // 2 or 4
    };

    PictBytes(int version, QDRect frame) : version_(version) {
        w(0);  // the size, filled in by finish
        rect(frame);
        if (version == 1) {
            b(0x11), b(0x01);
        } else {
            w(0x0011), w(0x02FF);
            op(0x0C00);
            for (int i = 0; i < 12; ++i) w(0);
        }
    }

    void op(uint16_t code) {
        if (version_ == 2 && (bytes.size() & 1)) b(0);
        opStarts.push_back(bytes.size());
        if (version_ == 1) {
            b(uint8_t(code));
        } else {
            w(int16_t(code));
        }
    }
    void b(uint8_t v) { bytes.push_back(v); }
    void w(int16_t v) {
        b(uint8_t(uint16_t(v) >> 8));
        b(uint8_t(v));
    }
    void l(int32_t v) {
        w(int16_t(uint32_t(v) >> 16));
        w(int16_t(v));
    }
    void rect(QDRect r) { w(r.top), w(r.left), w(r.bottom), w(r.right); }
    void pt(int16_t v, int16_t h) { w(v), w(h); }
    void raw(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    // A 16-bit length field whose value is what follows up to done().
    void wordLength() {
        lengths.push_back({bytes.size(), 2});
        open_.push_back(bytes.size());
        w(0);
    }
    void longLength() {
        lengths.push_back({bytes.size(), 4});
        open_.push_back(bytes.size());
        l(0);
    }
    // A size that counts itself (regions, polygons).
    void selfSize() {
        lengths.push_back({bytes.size(), 2});
        self_.push_back(bytes.size());
        w(0);
    }
    void done() {
        const size_t at = open_.back();
        open_.pop_back();
        const bool wide = lengths_width(at) == 4;
        const size_t n = bytes.size() - at - (wide ? 4 : 2);
        put(at, uint32_t(n), wide);
    }
    void selfDone() {
        const size_t at = self_.back();
        self_.pop_back();
        put(at, uint32_t(bytes.size() - at), false);
    }
    // A region of just its bounding box.
    void region(QDRect r) {
        selfSize();
        rect(r);
        selfDone();
    }

    // The picture with its end opcode and size (the builder is not changed,
    // but for the end opcode's start, noted once).
    std::vector<uint8_t> finish() {
        PictBytes copy = *this;
        copy.op(version_ == 1 ? 0xFF : 0x00FF);
        copy.put(0, uint32_t(copy.bytes.size()), false);
        if (!ended_) opStarts.push_back(copy.opStarts.back()), ended_ = true;
        return copy.bytes;
    }

    std::vector<uint8_t> bytes;
    std::vector<size_t> opStarts;
    std::vector<Length> lengths;

private:
    int lengths_width(size_t at) const {
        for (const Length& x : lengths)
            if (x.offset == at) return x.bytes;
        return 2;
    }
    void put(size_t at, uint32_t v, bool wide) {
        if (wide) {
            bytes[at] = uint8_t(v >> 24), bytes[at + 1] = uint8_t(v >> 16), bytes[at + 2] = uint8_t(v >> 8),
            bytes[at + 3] = uint8_t(v);
        } else {
            bytes[at] = uint8_t(v >> 8), bytes[at + 1] = uint8_t(v);
        }
    }
    int version_;
    bool ended_ = false;
    std::vector<size_t> open_;
    std::vector<size_t> self_;
};
