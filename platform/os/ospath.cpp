/*
 * Translates game paths, with backslashes, drive letters and loose letter case, into real paths,
 * and runs file, folder and search operations on them. The resolver rebuilds a path one component
 * at a time, looking each up on disk, so results depend on what exists at that moment and on the
 * current folder. A search resolves its folder part the same way, then collects and sorts all
 * matches at once; later steps only walk that snapshot until it is closed.
 */
#include "platform/os/ospath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/osassert.h"

// A finished search result: next is the index of the match to hand out next, and the directory
// itself is no longer open.
struct OsFind_t {
    std::vector<OsFindData_t> matches;
    size_t next = 0;
};

static int _osPathIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

static unsigned char _osPathFold(unsigned char c)
{
    // Folds only ASCII letters, independent of locale, so bytes of UTF-8 sequences compare
    // exactly.
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c;
}

static int _osPathEqualNoCase(const char *a, const char *b)
{
    while (*a != '\0' && _osPathFold((unsigned char)*a) == _osPathFold((unsigned char)*b)) {
        a++;
        b++;
    }
    // Both strings must have ended, so a mere prefix such as "save" against "save1" is not equal.
    return *a == '\0' && *b == '\0';
}

// The folder to list for a resolved prefix ("" is the current folder).
static const char *_osPathFolder(const std::string &prefix)
{
    return prefix.empty() ? "." : prefix.c_str();
}

// Finds the entry of folder that stands for name: name itself when it exists,
// else the first in byte order of the entries equal to it without regard to
// case. 0 when there is none (or the folder cannot be read).
static int _osPathMatchEntry(const std::string &prefix, const std::string &name, std::string *found)
{
    std::string exact = prefix + name;
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as an existing entry.
    if (lstat(exact.c_str(), &st) == 0) {
        *found = name;
        return 1;
    }
    DIR *dir = opendir(_osPathFolder(prefix));
    if (dir == nullptr)
        return 0;
    int have = 0;
    while (struct dirent *entry = readdir(dir)) {
        if (!_osPathEqualNoCase(entry->d_name, name.c_str()))
            continue;
        // readdir gives no fixed order, so the smallest name is kept to make the choice
        // repeatable: "SAVE" wins over "Save".
        if (!have || std::strcmp(entry->d_name, found->c_str()) < 0) {
            *found = entry->d_name;
            have = 1;
        }
    }
    closedir(dir);
    return have;
}

// The real path of a game path (see ospath.h), without a length limit.
static std::string _osPathResolve(const char *gamePath)
{
    const char *p = gamePath;
    if (*p == '\0')
        return std::string();
    std::string result;
    // Only a leading forward slash makes the result absolute. A drive prefix is dropped and so is
    // a leading backslash: "C:\Data\Save\" becomes "Data/Save/" when no entry changes the case.
    if (*p == '/') {
        result = "/";
    } else if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
        p += 2;
    }
    bool matching = true;
    bool any = false;
    bool trailing = false;
    while (*p != '\0') {
        while (_osPathIsSeparator(*p))
            p++;
        if (*p == '\0') {
            // Set only after a component, so "/" does not turn into "//".
            trailing = any;
            break;
        }
        const char *start = p;
        while (*p != '\0' && !_osPathIsSeparator(*p))
            p++;
        std::string name(start, p);
        if (any)
            result += '/';
        // After the first component without a match, the rest is copied as written, since nothing
        // can exist below it. New files thus keep the caller's spelling. "." and ".." need no
        // lookup.
        if (matching && name != "." && name != "..") {
            std::string prefix = result;
            std::string found;
            if (_osPathMatchEntry(prefix, name, &found))
                name = found;
            else
                matching = false;
        }
        result += name;
        any = true;
    }
    // No components remain for input such as "C:\", which means the current folder, or "/", which
    // stays the root.
    if (!any)
        return result.empty() ? std::string(".") : result;
    if (trailing)
        result += '/';
    return result;
}

static int _osPathCopyOut(const std::string &path, char *out, size_t outSize)
{
    if (!GASSERT(out != NULL))
        return 0;
    // The terminator needs room too: a path of 5 bytes needs outSize 6. A short buffer gets an
    // empty string, never a cut path.
    if (path.size() + 1 > outSize) {
        if (outSize > 0)
            out[0] = '\0';
        return 0;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

int OsResolvePath(const char *gamePath, char *out, size_t outSize)
{
    if (!GASSERT(gamePath != NULL))
        return 0;
    return _osPathCopyOut(_osPathResolve(gamePath), out, outSize);
}

FILE *OsFileOpen(const char *gamePath, const char *mode)
{
    if (!GASSERT(gamePath != NULL) || !GASSERT(mode != NULL))
        return nullptr;
    // Opening "save.dat" for writing reuses an existing "Save.dat" rather than creating a second
    // file beside it.
    return std::fopen(_osPathResolve(gamePath).c_str(), mode);
}

int OsFileExists(const char *gamePath)
{
    if (!GASSERT(gamePath != NULL))
        return 0;
    struct stat st;
    // stat follows links, so a dangling link reports 0 here; a folder reports 1.
    return stat(_osPathResolve(gamePath).c_str(), &st) == 0 ? 1 : 0;
}

int OsRemoveFile(const char *gamePath)
{
    if (!GASSERT(gamePath != NULL))
        return 0;
    return unlink(_osPathResolve(gamePath).c_str()) == 0 ? 1 : 0;
}

int OsRenameFile(const char *fromGamePath, const char *toGamePath)
{
    if (!GASSERT(fromGamePath != NULL) || !GASSERT(toGamePath != NULL))
        return 0;
    std::string from = _osPathResolve(fromGamePath);
    // The target is matched against existing entries as well, so it can take the case of a file
    // already there.
    std::string to = _osPathResolve(toGamePath);
    return std::rename(from.c_str(), to.c_str()) == 0 ? 1 : 0;
}

int OsMakeDirectory(const char *gamePath)
{
    if (!GASSERT(gamePath != NULL))
        return 0;
    return mkdir(_osPathResolve(gamePath).c_str(), 0777) == 0 ? 1 : 0;
}

int OsSetCurrentDirectory(const char *gamePath)
{
    if (!GASSERT(gamePath != NULL))
        return 0;
    return chdir(_osPathResolve(gamePath).c_str()) == 0 ? 1 : 0;
}

int OsGetCurrentDirectory(char *out, size_t outSize)
{
    if (!GASSERT(out != NULL))
        return 0;
    std::vector<char> buffer(256);
    // ERANGE means the buffer is too small, so it doubles from 256 to 512 and so on; other errors
    // end the call.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            if (outSize > 0)
                out[0] = '\0';
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
    return _osPathCopyOut(std::string(buffer.data()), out, outSize);
}

// Wildcard match of a whole name: '*' any run, '?' one character, letters
// compared without regard to ASCII case.
static int _osFindMatch(const char *pattern, const char *name)
{
    // These remember the latest '*' and where its run began. On a mismatch the run grows by one
    // character and matching resumes after the star: "*ab" against "aab" first fails at the second
    // 'a', then succeeds with the run "a".
    const char *starPattern = nullptr;
    const char *starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern != '\0' &&
                   (*pattern == '?' || _osPathFold((unsigned char)*pattern) == _osPathFold((unsigned char)*name))) {
            pattern++;
            name++;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return 0;
        }
    }
    while (*pattern == '*')
        pattern++;
    return *pattern == '\0';
}

static int _osFindMatchName(const std::string &pattern, const char *name)
{
    if (_osFindMatch(pattern.c_str(), name))
        return 1;
    size_t n = pattern.size();
    // A name without a dot also matches when the pattern's final ".*" is removed, so "*.*" finds
    // "README" and "save.*" finds "save".
    if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && std::strchr(name, '.') == nullptr)
        return _osFindMatch(pattern.substr(0, n - 2).c_str(), name);
    return 0;
}

OsFind_t *OsFindFirst(const char *gamePattern, OsFindData_t *data)
{
    if (!GASSERT(gamePattern != NULL) || !GASSERT(data != NULL))
        return nullptr;
    const char *last = nullptr;
    for (const char *p = gamePattern; *p != '\0'; p++) {
        if (_osPathIsSeparator(*p))
            last = p;
    }
    std::string folder;
    std::string pattern;
    if (last != nullptr) {
        folder = _osPathResolve(std::string(gamePattern, last + 1).c_str());
        pattern = last + 1;
    } else if (((gamePattern[0] >= 'A' && gamePattern[0] <= 'Z') ||
                (gamePattern[0] >= 'a' && gamePattern[0] <= 'z')) &&
               gamePattern[1] == ':') {
        folder = ".";
        pattern = gamePattern + 2;
    } else {
        folder = ".";
        pattern = gamePattern;
    }
    if (pattern.empty())
        return nullptr;
    // The folder is never empty here, because the resolver returns at least "." for non-empty
    // input, so back() is valid.
    if (folder.back() != '/')
        folder += '/';

    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return nullptr;
    OsFind_t *find = new OsFind_t;
    while (struct dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // Names that do not fit the fixed field with their terminator are left out rather than
        // cut.
        if (std::strlen(name) >= OS_FIND_NAME_SIZE || !_osFindMatchName(pattern, name))
            continue;
        OsFindData_t match = {};
        std::memcpy(match.name, name, std::strlen(name) + 1);
        std::string path = folder + name;
        struct stat st;
        // The link's target is described when it can be reached, otherwise the link itself. If
        // both calls fail, the entry stays listed with zero fields.
        if (stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0) {
            match.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
            match.size = match.isDirectory ? 0 : (int64_t)st.st_size;
        }
        find->matches.push_back(match);
    }
    closedir(dir);
    if (find->matches.empty()) {
        delete find;
        return nullptr;
    }
    // Names in one folder are distinct, so byte order is a total order.
    std::sort(find->matches.begin(), find->matches.end(),
              [](const OsFindData_t &a, const OsFindData_t &b) { return std::strcmp(a.name, b.name) < 0; });
    *data = find->matches[0];
    // Match 0 has just been handed out, so the next call continues at 1.
    find->next = 1;
    return find;
}

int OsFindNext(OsFind_t *find, OsFindData_t *data)
{
    if (!GASSERT(find != NULL) || !GASSERT(data != NULL))
        return 0;
    // At the end, data is left unchanged and repeated calls keep returning 0.
    if (find->next >= find->matches.size())
        return 0;
    *data = find->matches[find->next++];
    return 1;
}

void OsFindClose(OsFind_t *find)
{
    // Frees the handle from OsFindFirst, which the caller owns; NULL is accepted.
    delete find;
}
