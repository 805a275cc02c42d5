// Feeds arbitrary bytes to the profile-file reader and writer as the contents
// of an INI file: every read must stay inside its buffer and every rewrite
// must keep the lines it does not change.
//
// With VELTRANE_FUZZ_SEEDS=DIR the target first writes into DIR profile files
// of its own: one as the profile writer leaves it after a few settings, one
// in the shapes hand-edited files take (comments, blank lines, CR LF line
// ends, keys of mixed case, a section named twice).

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Profiles.h"

namespace {

const std::string& folder() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/veltrane-fuzz-prof-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        setenv("VELTRANE_HOME", made, 1);
        Client c;
        UModInitBCCP(c, 74, 0);
        UPREFINIT(c, 20, 0);
        return std::string(made);
    }();
    return dir;
}

void WriteSeeds(const char* seeds) {
    namespace fs = std::filesystem;
    fs::create_directories(seeds);
    const std::string path = folder() + "/VLT.INI";
    fs::remove(path);
    Client c;
    UPREFSETSTRING(c, "VLT.INI", "VLTDocumentDefaults", "PenThickness", "2");
    UPREFSETSTRING(c, "VLT.INI", "VLTDocumentDefaults", "FillPattern", "12");
    UPREFSETSTRING(c, "VLT.INI", "Recent Files", "File1", "C:\\CHARTS\\PLAN.VLT");
    UPREFSETSTRING(c, "VLT.INI", "Recent Files", "File2", "");
    UPREFSETSTRING(c, "VLT.INI", "Window", "Placement", "10 20 610 420");
    UPREFSETSTRING(c, "VLT.INI", "VLTDocumentDefaults", "FillPattern", nullptr);
    fs::copy_file(path, fs::path(seeds) / "written.ini", fs::copy_options::overwrite_existing);
    fs::remove(path);
    std::ofstream(fs::path(seeds) / "edited.ini", std::ios::binary)
        << "; settings\r\n[vltdocumentdefaults]\r\npenthickness = 3 \r\n\r\nNoEquals\r\n"
           "[Window]\nPlacement=1 2 3 4\n[VLTDocumentDefaults]\nPenThickness=9\n=empty key\n[Unclosed\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = getenv("VELTRANE_FUZZ_SEEDS")) WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = folder() + "/VLT.INI";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 0;
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    close(fd);

    // Names taken from the start of the input reach sections and keys that the
    // input itself may contain.
    std::string name(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
    name = name.substr(0, name.find_first_of(std::string("\0\r\n=[]", 6)));
    const char* sections[] = {"VLTDocumentDefaults", name.c_str(), ""};
    const char* keys[] = {"PenThickness", name.c_str(), "a"};

    Client c;
    char small[8];
    char large[5000];
    int32_t value = 0;
    for (const char* s : sections) {
        for (const char* k : keys) {
            UPREFGETSTRING(c, "VLT.INI", s, k, small, sizeof small);
            UPREFGETSTRING(c, "VLT.INI", s, k, large, sizeof large);
            UPREFGETINT(c, "VLT.INI", s, k, &value);
        }
        UPREFGETKEYS(c, "VLT.INI", s, small, sizeof small);
        UPREFGETKEYS(c, "VLT.INI", s, large, sizeof large);
    }
    UPREFSETSTRING(c, "VLT.INI", "VLTDocumentDefaults", "PenThickness", "2");
    UPREFSETSTRING(c, "VLT.INI", name.c_str(), "Key", "value");
    UPREFSETSTRING(c, "VLT.INI", "VLTDocumentDefaults", name.c_str(), nullptr);
    UPREFGETSTRING(c, "VLT.INI", "VLTDocumentDefaults", "PenThickness", small, sizeof small);
    if (c.code == 0 && std::strcmp(small, "2") != 0) std::abort();
    return 0;
}
