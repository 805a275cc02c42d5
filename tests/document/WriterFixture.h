// Writing documents: roots read from bytes built by hand or set up as new
// documents, written through the writer onto a file (or a memory block, as
// clipboard data kept in memory are), and read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "document/TDocRoot.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/HandleStream.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "tests/document/ReaderFixture.h"

class WriterTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        char pattern[] = "/tmp/veltrane-writer-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override {
        ReaderTest::TearDown();
        std::filesystem::remove_all(folder_);
    }

    // A root read from the bytes, in document mode; null when the read fails.
    TDocRoot* RootFrom(const docbytes::Bytes& bytes) {
        TDocRoot* root = NewRoot();
        ByteStream stream(bytes, false);
        tyReadingStruct reading;
        reading.InitReadStruct(root, stream.get(), kIODocumentMode);
        if (!root->ReadFullDocument(&reading)) {
            ADD_FAILURE() << ::testing::PrintToString(ErrorStack(reading));
            root->Free();
            return nullptr;
        }
        return root;
    }

    // A new document as New makes it.
    static TDocRoot* NewDocument() {
        TDocRoot* root = NewRoot();
        EXPECT_TRUE(root->IUsingDefaults());
        return root;
    }

    // Saves the root as a document (WriteDocument); answers the file's bytes.
    std::string Save(TDocRoot* root, bool* saved = nullptr) {
        const std::string path = folder_ + "/saved" + std::to_string(++files_) + ".vlt";
        writeAll(path, "");
        auto* f = new VFile(new VFileSpec(0, path.c_str()));
        f->FreeSpecOnDestroy(true);
        VFileStream* stream = NewFileStream(f, kStreamWrite);
        bool written = root->WriteDocument(stream);
        stream->Close();
        stream->KillStream();
        stream->Free();
        if (saved) *saved = written;
        EXPECT_TRUE(saved || written) << "the document was not written";
        return readAll(path);
    }

    // Writes a prepared state's records into memory, as clipboard data in
    // memory are; answers the bytes written.
    std::string WriteToMemory(tyWritingStruct& writing, bool* written) {
        auto* stream = new VHandleStream;
        stream->InitHandleStream(0);
        stream->Open(kStreamWrite);
        writing.stream = stream;
        *written = writing.root->WriteFullDocument(&writing);
        const int32_t end = stream->Position();
        UId block = stream->GetHandle();
        std::string bytes;
        if (void* at = UMEMLOCK(gClient, block)) {
            bytes.assign(static_cast<const char*>(at), static_cast<size_t>(end));
            UMEMUNLOCK(gClient, block);
        }
        stream->Close();
        stream->KillStream();
        stream->Free();
        return bytes;
    }

    static docbytes::Bytes Bytes(const std::string& s) { return docbytes::Bytes(s.begin(), s.end()); }

    std::string folder_;
    int files_ = 0;
};

inline uint16_t BE16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}

inline uint32_t BE32(const std::string& b, size_t at) { return uint32_t{BE16(b, at)} << 16 | BE16(b, at + 2); }

inline uint16_t LE16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

inline uint32_t LE32(const std::string& b, size_t at) { return LE16(b, at) | uint32_t{LE16(b, at + 2)} << 16; }
