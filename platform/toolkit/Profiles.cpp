// Private profile files of our own: a small line-based reader and writer with
// the semantics programs written for Windows expect of their INI files.
//
// The file is kept as its raw lines. Reading looks at each line cut to 4,095
// bytes; writing changes only the line of the key concerned (or adds one) and
// puts every other line back exactly as it was, comments included.

#include "platform/toolkit/Profiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/FileNames.h"

namespace {

constexpr size_t kMaxLine = 4095;   // bytes of a line that reading looks at
constexpr size_t kMaxName = 255;    // bytes of one file-name component
constexpr size_t kMaxPath = 4095;   // bytes of a whole path

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toolkit::cp1252Lower(static_cast<uint8_t>(a[i])) !=
            toolkit::cp1252Lower(static_cast<uint8_t>(b[i])))
            return false;
    return true;
}

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// What one line holds, as reading sees it.
struct LineView {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed and unquoted
};

LineView classify(const std::string& raw) {
    LineView v;
    std::string_view s(raw);
    if (s.size() > kMaxLine) s = s.substr(0, kMaxLine);
    s = trim(s);
    if (s.empty() || s.front() == ';') return v;
    if (s.front() == '[') {
        s.remove_prefix(1);
        size_t close = s.find(']');
        v.kind = LineView::Section;
        v.name = trim(close == std::string_view::npos ? s : s.substr(0, close));
        return v;
    }
    size_t eq = s.find('=');
    if (eq == std::string_view::npos) return v;
    std::string_view key = trim(s.substr(0, eq));
    if (key.empty()) return v;
    std::string_view value = trim(s.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    v.kind = LineView::Key;
    v.name = key;
    v.value = value;
    return v;
}

struct Profile {
    std::vector<std::string> lines;  // raw, line endings taken off
};

enum class LoadResult { Ok, Missing };

// Reads the whole file. Missing also covers a file that cannot be read; errno
// is left for the status detail.
LoadResult load(const std::string& path, Profile& out, int& error) {
    out.lines.clear();
    error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return LoadResult::Missing;
    }
    std::string bytes;
    char chunk[8192];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return LoadResult::Missing;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t stop = end == std::string::npos ? bytes.size() : end;
        size_t len = stop - start;
        if (len > 0 && bytes[start + len - 1] == '\r') --len;
        out.lines.emplace_back(bytes, start, len);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return LoadResult::Ok;
}

std::optional<size_t> findSection(const Profile& p, std::string_view section) {
    for (size_t i = 0; i < p.lines.size(); ++i) {
        LineView v = classify(p.lines[i]);
        if (v.kind == LineView::Section && sameName(v.name, section)) return i;
    }
    return std::nullopt;
}

// One past the last line of the section whose header is at line header.
size_t sectionEnd(const Profile& p, size_t header) {
    for (size_t i = header + 1; i < p.lines.size(); ++i)
        if (classify(p.lines[i]).kind == LineView::Section) return i;
    return p.lines.size();
}

std::optional<size_t> findKey(const Profile& p, size_t header, std::string_view key) {
    size_t end = sectionEnd(p, header);
    for (size_t i = header + 1; i < end; ++i) {
        LineView v = classify(p.lines[i]);
        if (v.kind == LineView::Key && sameName(v.name, key)) return i;
    }
    return std::nullopt;
}

bool componentsFit(std::string_view path) {
    if (path.size() > kMaxPath) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t stop = slash == std::string_view::npos ? path.size() : slash;
        if (stop - start > kMaxName) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Where the profile file lives; inWindowsDir tells whether its folder is ours
// to create.
bool resolve(Client& c, const char* file, std::string& path, bool& inWindowsDir) {
    if (!file || !*file) {
        toolkit::setStatus(c, ustatus::kPrefBadName, ucomp::Prefs);
        return false;
    }
    std::string_view name(file);
    inWindowsDir = name.find('/') == std::string_view::npos;
    const std::string system = toolkit::systemFileName(name);
    path = inWindowsDir ? toolkit::windowsDirectory() + "/" + system : system;
    // Names are refused, never cut short.
    if (name.size() > kMaxPath || !componentsFit(path)) {
        toolkit::setStatus(c, ustatus::kFileNameTooLong, ucomp::Prefs);
        return false;
    }
    return true;
}

bool validName(std::string_view name) {
    name = trim(name);
    if (name.empty() || name.front() == ';') return false;  // ';' would start a comment
    return name.find_first_of("=[]\r\n") == std::string_view::npos;
}

bool makeFolders(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(dir.substr(0, slash)))
        return false;
    return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file with the lines: written to a temporary file beside it,
// flushed to disk and renamed over it, so readers see the old file or the new
// one and never a part of either.
bool store(Client& c, std::string path, bool inWindowsDir, const Profile& p) {
    struct stat st;
    // A profile reached through a symbolic link is updated where it really lives.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

    auto fail = [&](int error) {
        toolkit::setStatus(c, ustatus::kPrefCannotWrite, ucomp::Prefs,
                           static_cast<int16_t>(error));
        return false;
    };
    if (inWindowsDir && !makeFolders(dir)) return fail(errno);

    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string bytes;
    for (const std::string& line : p.lines) {
        bytes += line;
        bytes += '\n';
    }

    std::string temp = dir + "/." + base + ".XXXXXX";
    if (temp.size() > kMaxPath) return fail(ENAMETOOLONG);
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(errno);
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        return fail(error);
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Shared start of the three readers: the file's lines and the key's line.
struct Lookup {
    Profile profile;
    std::optional<size_t> header;
    std::optional<size_t> keyLine;
};

bool lookUp(Client& c, const char* file, const char* section, const char* key, Lookup& out) {
    std::string path;
    bool inWindowsDir = false;
    if (!resolve(c, file, path, inWindowsDir)) return false;
    if (!section || !key) {
        toolkit::setStatus(c, ustatus::kPrefBadName, ucomp::Prefs);
        return false;
    }
    int error = 0;
    if (load(path, out.profile, error) == LoadResult::Missing) {
        toolkit::setStatus(c, ustatus::kPrefMissingFile, ucomp::Prefs,
                           static_cast<int16_t>(error));
        return false;
    }
    out.header = findSection(out.profile, trim(section));
    if (out.header) out.keyLine = findKey(out.profile, *out.header, trim(key));
    if (!out.keyLine) {
        toolkit::setStatus(c, ustatus::kPrefMissingKey, ucomp::Prefs);
        return false;
    }
    return true;
}

}  // namespace

namespace toolkit {

std::string windowsDirectory() {
    if (const char* home = std::getenv("VELTRANE_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/veltrane";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "";
    }
    return std::string(home) + "/.config/veltrane";
}

}  // namespace toolkit

int32_t UPREFGETSTRING(Client& c, const char* file, const char* section, const char* key,
                       char* buffer, int32_t size) {
    toolkit::clearStatus(c);
    if (buffer && size > 0) buffer[0] = '\0';
    if (!toolkit::requireStarted(c, ucomp::Prefs)) return 0;
    if (toolkit::injectedFailure(c, "UPREFGETSTRING", ucomp::Prefs)) return 0;
    Lookup l;
    if (!lookUp(c, file, section, key, l)) return 0;
    if (!buffer || size <= 0) return 0;
    std::string_view value = classify(l.profile.lines[*l.keyLine]).value;
    size_t n = value.size() < static_cast<size_t>(size - 1) ? value.size()
                                                             : static_cast<size_t>(size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

bool UPREFGETINT(Client& c, const char* file, const char* section, const char* key,
                 int32_t* out) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Prefs)) return false;
    if (toolkit::injectedFailure(c, "UPREFGETINT", ucomp::Prefs)) return false;
    Lookup l;
    if (!lookUp(c, file, section, key, l)) return false;
    std::string_view text = classify(l.profile.lines[*l.keyLine]).value;
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    int64_t value = 0;
    bool number = !text.empty();
    for (char ch : text) {
        if (ch < '0' || ch > '9') {
            number = false;
            break;
        }
        value = value * 10 + (ch - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) {
            number = false;
            break;
        }
    }
    if (negative) value = -value;
    if (!number || value > INT32_MAX || value < INT32_MIN) {
        toolkit::setStatus(c, ustatus::kPrefNotNumber, ucomp::Prefs);
        return false;
    }
    if (out) *out = static_cast<int32_t>(value);
    return true;
}

bool UPREFSETSTRING(Client& c, const char* file, const char* section, const char* key,
                    const char* value) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Prefs)) return false;
    if (toolkit::injectedFailure(c, "UPREFSETSTRING", ucomp::Prefs)) return false;
    std::string path;
    bool inWindowsDir = false;
    if (!resolve(c, file, path, inWindowsDir)) return false;
    if (!section || !key || !validName(section) || !validName(key) ||
        (value && std::strpbrk(value, "\r\n"))) {
        toolkit::setStatus(c, ustatus::kPrefBadName, ucomp::Prefs);
        return false;
    }
    std::string_view sectionName = trim(section);
    std::string_view keyName = trim(key);

    Profile p;
    int error = 0;
    // A missing file starts empty; one that exists but cannot be read is never
    // replaced, or its settings would be lost.
    if (load(path, p, error) == LoadResult::Missing && error != ENOENT) {
        toolkit::setStatus(c, ustatus::kPrefCannotWrite, ucomp::Prefs,
                           static_cast<int16_t>(error));
        return false;
    }
    std::optional<size_t> header = findSection(p, sectionName);
    std::optional<size_t> line;
    if (header) line = findKey(p, *header, keyName);

    if (!value) {
        if (!line) return true;  // nothing to delete
        p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*line));
        return store(c, path, inWindowsDir, p);
    }
    if (line) {
        // The key keeps its spelling in the file.
        std::string spelled(classify(p.lines[*line]).name);
        p.lines[*line] = spelled + "=" + value;
    } else if (header) {
        // After the section's last line that holds anything.
        size_t at = sectionEnd(p, *header);
        while (at > *header + 1 && trim(p.lines[at - 1]).empty()) --at;
        p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(at),
                       std::string(keyName) + "=" + value);
    } else {
        if (!p.lines.empty() && !trim(p.lines.back()).empty()) p.lines.emplace_back();
        p.lines.push_back("[" + std::string(sectionName) + "]");
        p.lines.push_back(std::string(keyName) + "=" + value);
    }
    return store(c, path, inWindowsDir, p);
}

int32_t UPREFGETKEYS(Client& c, const char* file, const char* section, char* buffer,
                     int32_t size) {
    toolkit::clearStatus(c);
    if (buffer && size > 0) buffer[0] = '\0';
    if (!toolkit::requireStarted(c, ucomp::Prefs)) return 0;
    if (toolkit::injectedFailure(c, "UPREFGETKEYS", ucomp::Prefs)) return 0;
    std::string path;
    bool inWindowsDir = false;
    if (!resolve(c, file, path, inWindowsDir)) return 0;
    if (!section) {
        toolkit::setStatus(c, ustatus::kPrefBadName, ucomp::Prefs);
        return 0;
    }
    Profile p;
    int error = 0;
    if (load(path, p, error) == LoadResult::Missing) {
        toolkit::setStatus(c, ustatus::kPrefMissingFile, ucomp::Prefs,
                           static_cast<int16_t>(error));
        return 0;
    }
    std::optional<size_t> header = findSection(p, trim(section));
    if (!header) {
        toolkit::setStatus(c, ustatus::kPrefMissingKey, ucomp::Prefs);
        return 0;
    }
    size_t end = sectionEnd(p, *header);
    std::vector<std::string_view> names;
    for (size_t i = *header + 1; i < end; ++i) {
        LineView v = classify(p.lines[i]);
        if (v.kind != LineView::Key) continue;
        bool seen = false;
        for (std::string_view n : names) seen = seen || sameName(n, v.name);
        if (!seen) names.push_back(v.name);  // only the first of a repeated key counts
    }
    if (!buffer || size <= 0) {
        if (!names.empty()) toolkit::setStatus(c, ustatus::kPrefListCut, ucomp::Prefs);
        return 0;
    }
    size_t used = 0;
    size_t room = static_cast<size_t>(size);
    for (std::string_view n : names) {
        // The name, its terminator and the list's final terminator must fit.
        if (used + n.size() + 2 > room) {
            toolkit::setStatus(c, ustatus::kPrefListCut, ucomp::Prefs);
            break;
        }
        std::memcpy(buffer + used, n.data(), n.size());
        used += n.size();
        buffer[used++] = '\0';
    }
    buffer[used++] = '\0';
    return static_cast<int32_t>(used);
}
