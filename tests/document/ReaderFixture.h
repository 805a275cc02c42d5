// Reading documents built byte by byte: a fresh document root, the bytes put
// in a file (or a memory block, as clipboard data in memory are), the read,
// and the error stack it left.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "document/TDocRoot.h"
#include "document/tyReadingStruct.h"
#include "framework/Array.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/HandleStream.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Resources.h"
#include "shell/StatusBox.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileText.h"
#include "tests/support/ProgramHome.h"
#include "tests/support/SeamFiles.h"

using Entry = std::pair<int32_t, int32_t>;  // (step, error), as unsigned 16-bit values

inline std::vector<Entry> ErrorStack(const tyIOStruct& io) {
    std::vector<Entry> entries;
    if (!io.errorStack) return entries;
    for (int32_t i = io.errorStack->GetLowBound(); i < io.errorStack->GetHighBound(); ++i) {
        auto* e = static_cast<IOErrorEntry*>(io.errorStack->GetItemPtr(static_cast<int16_t>(i)));
        if (e->inUse) entries.emplace_back(e->function & 0xFFFF, e->error & 0xFFFF);
    }
    return entries;
}

// A stream on the bytes: a big-endian file stream, or a handle stream in
// memory order.
class ByteStream {
public:
    ByteStream(const docbytes::Bytes& bytes, bool inMemory) {
        if (inMemory) {
            Client c;
            UId block = UMEMALLOC(c, 0x100, static_cast<uint32_t>(bytes.empty() ? 1 : bytes.size()));
            if (void* at = UMEMLOCK(c, block)) {
                if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
                UMEMUNLOCK(c, block);
            }
            auto* s = new VHandleStream;
            s->InitHandleStream(0);
            s->OpenOld(kStreamRead, block);
            stream_ = s;
            return;
        }
        char pattern[] = "/tmp/veltrane-reader-XXXXXX";
        folder_ = mkdtemp(pattern);
        std::string path = folder_ + "/document.vlt";
        writeAll(path, std::string(bytes.begin(), bytes.end()));
        auto* f = new VFile(new VFileSpec(0, path.c_str()));
        f->FreeSpecOnDestroy(true);
        stream_ = NewFileStream(f, kStreamRead);
    }
    ~ByteStream() {
        stream_->Close();
        stream_->KillStream();
        stream_->Free();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    VStream* get() { return stream_; }

private:
    VStream* stream_ = nullptr;
    std::string folder_;
};

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedResFile_ = idResFile;
        Client c;
        if (!idResFile) idResFile = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
        root_ = NewRoot();
    }
    void TearDown() override {
        if (root_) root_->Free();
        if (idResFile != savedResFile_) {
            Client c;
            URESCLOSE(c, idResFile, 0);
            idResFile = savedResFile_;
        }
        gStatusProgress = StatusProgress{};
    }

    static TDocRoot* NewRoot() {
        auto* root = new TDocRoot;
        root->IDocRoot(nullptr);
        return root;
    }

    // Reads the bytes into the root in document mode; the state is kept for
    // its error stack.
    bool Read(const docbytes::Bytes& bytes, bool inMemory = false) {
        ByteStream stream(bytes, inMemory);
        reading_.FreeErrors();
        reading_.InitReadStruct(root_, stream.get(), kIODocumentMode);
        return root_->ReadFullDocument(&reading_);
    }

    ProgramHome home_;
    SeamFiles seams_;
    TDocRoot* root_ = nullptr;
    tyReadingStruct reading_;
    UId savedResFile_ = 0;
};
