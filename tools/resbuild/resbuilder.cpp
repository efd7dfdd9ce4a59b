#include "tools/resbuild/resbuilder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "lib/archive/zipformat.h"
#include "tools/resbuild/aicheck.h"
#include "tools/resbuild/aicompile.h"
#include "tools/resbuild/battlecheck.h"
#include "tools/resbuild/civcheck.h"
#include "tools/resbuild/credcompile.h"
#include "tools/resbuild/dipcheck.h"
#include "tools/resbuild/edifcompile.h"
#include "tools/resbuild/empstylecompile.h"
#include "tools/resbuild/fontcompile.h"
#include "tools/resbuild/inidefault.h"
#include "tools/resbuild/intelcompile.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/moralecompile.h"
#include "tools/resbuild/piccompile.h"
#include "tools/resbuild/planetcompile.h"
#include "tools/resbuild/racecompile.h"
#include "tools/resbuild/combatcompile.h"
#include "tools/resbuild/shipcompile.h"
#include "tools/resbuild/starcompile.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/tdbcompile.h"
#include "tools/resbuild/techcompile.h"
#include "tools/resbuild/wdfcompile.h"
#include "tools/resbuild/zipwrite.h"

namespace fs = std::filesystem;

#define RES_ARCHIVE_NAME "HVVKR.RES"
#define RES_INI_NAME "HVVKR.INI"
#define RES_DICTIONARY_NAME "lexicon.dic"
#define RES_TEXTDB_STEM_MAX 8

// A source file found in a data folder: its path and the name messages use.
struct ResSource_t {
    std::string path;
    std::string name;
    std::string stem;  // the file name without ".txt"
};

// The sources (*.txt) of one folder of the data folder, in byte order of
// their names. Hidden files and editor backups ("~") are passed over; any
// other file or folder is refused. 1, or 0 with messages.
static int _resListSources(const fs::path &folder, const std::string &displayFolder, const char *what,
                           std::vector<ResSource_t> *sources, std::vector<std::string> *errors)
{
    std::vector<std::string> names;
    int ok = SrcListSources(folder.string(), displayFolder, what, &names, errors);
    for (const std::string &name : names)
        sources->push_back(ResSource_t{(folder / name).string(), displayFolder + "/" + name,
                                       name.substr(0, name.size() - 4)});
    return ok;
}

// The name that messages give the data folder: its own last component.
static std::string _resDisplayName(const std::string &dataDir)
{
    fs::path p = fs::absolute(fs::path(dataDir)).lexically_normal();
    if (p.filename().empty())
        p = p.parent_path();
    std::string name = p.filename().string();
    return name.empty() ? std::string("data") : name;
}

int ResBuildCompile(const std::string &dataDir, std::vector<ResMember_t> *members, std::string *header,
                    std::vector<std::string> *errors)
{
    const std::string display = _resDisplayName(dataDir);
    const fs::path data(dataDir);
    std::error_code ec;
    if (!fs::is_directory(data, ec)) {
        errors->push_back(SrcFormatError(dataDir, 0, "not a folder"));
        return 0;
    }
    int ok = 1;
    members->clear();

    // The dictionary.
    std::vector<ResSource_t> lexSources;
    if (!fs::is_directory(data / "lexicon", ec)) {
        errors->push_back(SrcFormatError(display + "/lexicon", 0, "missing: the dictionary sources live there"));
        ok = 0;
    } else if (!_resListSources(data / "lexicon", display + "/lexicon", "dictionary", &lexSources, errors)) {
        ok = 0;
    }
    std::vector<LexWordDef_t> words;
    for (const ResSource_t &s : lexSources) {
        SrcFile_t file;
        if (!SrcFileRead(s.path, s.name, &file, errors) || !LexParseSource(file, &words, errors))
            ok = 0;
    }
    if (!LexCheckWords(&words, errors))
        ok = 0;
    if (ok) {
        members->push_back(ResMember_t{RES_DICTIONARY_NAME, LexBuildDictionary(words)});
        *header = LexBuildHeader(words);
    }

    // The text databases.
    std::vector<ResSource_t> textSources;
    if (fs::is_directory(data / "text", ec) &&
        !_resListSources(data / "text", display + "/text", "text database", &textSources, errors))
        ok = 0;
    for (const ResSource_t &s : textSources) {
        // The intelligence texts are built with the intelligence content.
        if (IntelIsTextStem(s.stem) && fs::is_directory(data / "intel", ec))
            continue;
        bool stemOk = s.stem.size() <= RES_TEXTDB_STEM_MAX;
        for (char c : s.stem)
            stemOk = stemOk && SrcIsNameChar(c);
        if (!stemOk) {
            errors->push_back(SrcFormatError(s.name, 0,
                                             "the database name '" + s.stem + "' must be 1 to " +
                                                 std::to_string(RES_TEXTDB_STEM_MAX) +
                                                 " lower-case letters, digits or underscores (an 8.3 "
                                                 "member name)"));
            ok = 0;
            continue;
        }
        SrcFile_t file;
        std::vector<TdbEntryDef_t> entries;
        std::vector<uint8_t> image;
        // An empire's or the minor races' diplomatic texts voice every
        // statement their computer players make (tools/resbuild/dipcheck.h).
        const int empire = DipCheckEmpireOfStem(s.stem);
        const int minor = DipCheckMinorOfStem(s.stem);
        if (!SrcFileRead(s.path, s.name, &file, errors) || !TdbParseSource(file, &entries, errors) ||
            (empire >= 0 && !DipCheckDatabase(s.name, empire, entries, errors)) ||
            (minor > 0 && !DipCheckMinorDatabase(s.name, entries, errors)) ||
            !TdbBuildDatabase(s.name, &entries, &image, errors)) {
            ok = 0;
            continue;
        }
        members->push_back(ResMember_t{s.stem + ".tdb", image});
    }
    // The pictures, strips and cursors (tools/resbuild/piccompile.h). A data
    // folder that draws pictures at all draws every one the game's event
    // reports ask for by name.
    const size_t membersBeforePictures = members->size();
    if (fs::is_directory(data / "pictures", ec) &&
        !PicCompileFolder((data / "pictures").string(), display + "/pictures", members, errors))
        ok = 0;
    if (ok && members->size() > membersBeforePictures &&
        !PicCheckEventPictures(*members, display + "/pictures", errors))
        ok = 0;
    if (ok && members->size() > membersBeforePictures &&
        !PicCheckMilitaryPictures(*members, display + "/pictures", errors))
        ok = 0;
    if (ok && members->size() > membersBeforePictures &&
        !PicCheckMonsterPictures(*members, display + "/pictures", errors))
        ok = 0;
    // The fonts (tools/resbuild/fontcompile.h).
    if (fs::is_directory(data / "fonts", ec) &&
        !FontCompileFolder((data / "fonts").string(), display + "/fonts", members, errors))
        ok = 0;
    // The screen descriptions and menu descriptions (tools/resbuild/wdfcompile.h).
    // After the pictures and fonts: the layouts' names are checked against them.
    if (ok && fs::is_directory(data / "layouts", ec) &&
        !WdfCompileFolder((data / "layouts").string(), display + "/layouts", members, errors))
        ok = 0;
    // The credits (tools/resbuild/credcompile.h). After the fonts: the
    // credits' styled runs name them.
    if (ok && fs::is_directory(data / "credits", ec) &&
        !CreditsCompileFolder((data / "credits").string(), display + "/credits", members, errors))
        ok = 0;
    // The structure database and build sets (tools/resbuild/edifcompile.h).
    if (fs::is_directory(data / "structures", ec) &&
        !EdifCompileFolder((data / "structures").string(), display + "/structures", members, errors))
        ok = 0;
    // The technology databases (tools/resbuild/techcompile.h). After the
    // structures: the start records take their structure sets from them.
    if (ok && fs::is_directory(data / "tech", ec) &&
        !TechCompileFolder((data / "tech").string(), display + "/tech", members, errors))
        ok = 0;
    // The stellar object kinds and the star names (tools/resbuild/starcompile.h).
    if (fs::is_directory(data / "stars", ec) &&
        !StarCompileFolder((data / "stars").string(), display + "/stars", members, errors))
        ok = 0;
    // The empire styles (tools/resbuild/empstylecompile.h).
    if (fs::is_directory(data / "empires", ec) &&
        !EmpStyleCompileFolder((data / "empires").string(), display + "/empires", members, errors))
        ok = 0;
    // The race records, their descriptions and the starting province counts
    // (tools/resbuild/racecompile.h).
    if (fs::is_directory(data / "races", ec) &&
        !RaceCompileFolder((data / "races").string(), display + "/races", members, errors))
        ok = 0;
    // The planets, environments, empire home planets and planet value tables
    // (tools/resbuild/planetcompile.h). After the races: the planet compiler
    // checks the race records' home-planet keys and empire race names.
    if (fs::is_directory(data / "planets", ec) &&
        !PlanetCompileFolder((data / "planets").string(), display + "/planets", members, errors))
        ok = 0;

    // The ship class database and the ship-name lists
    // (tools/resbuild/shipcompile.h). After the technologies and the races:
    // the classes' levels and the races' ships are checked against them.
    if (ok && fs::is_directory(data / "ships", ec) &&
        !ShipCompileFolder((data / "ships").string(), display + "/ships", members, errors))
        ok = 0;
    // The matchup table, from the class database just built
    // (tools/resbuild/combatcompile.h).
    if (ok && fs::is_directory(data / "ships", ec) && !CombatCompileMembers(members, errors))
        ok = 0;

    // The morale event table (tools/resbuild/moralecompile.h).
    if (fs::is_directory(data / "morale", ec) &&
        !MoraleCompileFolder((data / "morale").string(), display + "/morale", members, errors))
        ok = 0;

    // The intelligence table and texts (tools/resbuild/intelcompile.h).
    if (!IntelCompileData(data.string(), display, members, errors))
        ok = 0;

    // The computer players' tables (tools/resbuild/aicompile.h). After the
    // structures and the races: they are checked against both.
    if (ok && fs::is_directory(data / "ai", ec) &&
        !AiCompileFolder((data / "ai").string(), display + "/ai", members, errors))
        ok = 0;

    // What the computer empires need of the classes, the structures and
    // their build requirements (tools/resbuild/aicheck.h).
    if (ok && !AiCheckContent(display, *members, errors))
        ok = 0;
    // What the new-game set-up needs of the planets and words.
    if (ok && !CivCheckContent(display, *members, words, errors))
        ok = 0;
    // What the combat engine's set-up reads of the classes, and the battle
    // words (tools/resbuild/battlecheck.h).
    if (ok && !BattleCheckContent(display, *members, words, errors))
        ok = 0;

    if (!ok) {
        members->clear();
        header->clear();
        return 0;
    }
    // Members in byte order of their names.
    for (size_t i = 1; i < members->size(); i++)
        for (size_t j = i; j > 0 && (*members)[j].name < (*members)[j - 1].name; j--)
            std::swap((*members)[j], (*members)[j - 1]);
    if (members->size() > ZIP_MAX_MEMBERS) {
        errors->push_back(SrcFormatError(display, 0,
                                         std::to_string(members->size()) + " archive members; the archive "
                                                                           "holds at most " +
                                             std::to_string(ZIP_MAX_MEMBERS)));
        members->clear();
        header->clear();
        return 0;
    }
    return 1;
}

int ResBuildPack(const std::string &path, const std::vector<ResMember_t> &members, std::string *error)
{
    ZipWriter_t *zip = ZipWriterOpen(path.c_str(), error);
    if (zip == NULL)
        return 0;
    for (const ResMember_t &m : members) {
        if (!ZipWriterAdd(zip, m.name.c_str(), m.data.data(), m.data.size(), 1, error)) {
            std::string ignored;
            ZipWriterClose(zip, &ignored);
            std::remove(path.c_str());
            *error = m.name + ": " + *error;
            return 0;
        }
    }
    return ZipWriterClose(zip, error);
}

// The whole content of a file; 0 when it cannot be read.
static int _resReadFile(const std::string &path, std::string *content)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == NULL)
        return 0;
    content->clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        content->append(buffer, got);
    int failed = std::ferror(f);
    std::fclose(f);
    return !failed;
}

// Puts the finished file newPath in place of path, unless path already holds
// the same bytes (newPath is then removed).
static int _resReplaceIfChanged(const std::string &newPath, const std::string &path, int *written,
                                std::string *error)
{
    std::string fresh;
    std::string old;
    if (!_resReadFile(newPath, &fresh)) {
        *error = newPath + ": cannot read back (" + std::strerror(errno) + ")";
        std::remove(newPath.c_str());
        return 0;
    }
    if (_resReadFile(path, &old) && old == fresh) {
        std::remove(newPath.c_str());
        *written = 0;
        return 1;
    }
    if (std::rename(newPath.c_str(), path.c_str()) != 0) {
        *error = path + ": cannot replace (" + std::strerror(errno) + ")";
        std::remove(newPath.c_str());
        return 0;
    }
    *written = 1;
    return 1;
}

int ResBuildWriteIfChanged(const std::string &path, const void *data, size_t size, int *written,
                           std::string *error)
{
    std::string old;
    if (_resReadFile(path, &old) && old.size() == size && (size == 0 || std::memcmp(old.data(), data, size) == 0)) {
        *written = 0;
        return 1;
    }
    const std::string newPath = path + ".new";
    FILE *f = std::fopen(newPath.c_str(), "wb");
    if (f == NULL) {
        *error = newPath + ": cannot create (" + std::strerror(errno) + ")";
        return 0;
    }
    bool failed = size > 0 && std::fwrite(data, 1, size, f) != size;
    failed = (std::fclose(f) != 0) || failed;
    if (failed) {
        *error = newPath + ": cannot write";
        std::remove(newPath.c_str());
        return 0;
    }
    return _resReplaceIfChanged(newPath, path, written, error);
}

// The install folder as the preferences name it: absolute, ending in '/'.
static std::string _resFolderPath(const std::string &outDir)
{
    std::string p = fs::absolute(fs::path(outDir)).lexically_normal().generic_string();
    if (p.empty() || p.back() != '/')
        p.push_back('/');
    return p;
}

int ResBuildRun(const ResBuildOptions_t &options, std::vector<std::string> *written,
                std::vector<std::string> *errors)
{
    std::vector<ResMember_t> members;
    std::string header;
    if (!ResBuildCompile(options.dataDir, &members, &header, errors))
        return 0;

    const std::string folder = _resFolderPath(options.outDir);
    std::string iniText;
    std::string error;
    if (!IniBuildDefault(folder, &iniText, &error)) {
        errors->push_back(error);
        return 0;
    }
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    if (ec) {
        errors->push_back(folder + ": cannot make the install folder (" + ec.message() + ")");
        return 0;
    }
    fs::path headerPath(options.headerPath);
    if (headerPath.has_parent_path()) {
        fs::create_directories(headerPath.parent_path(), ec);
        if (ec) {
            errors->push_back(headerPath.parent_path().string() + ": cannot make the folder (" + ec.message() +
                              ")");
            return 0;
        }
    }

    int changed = 0;
    const std::string archive = folder + RES_ARCHIVE_NAME;
    const std::string archiveNew = archive + ".new";
    if (!ResBuildPack(archiveNew, members, &error) || !_resReplaceIfChanged(archiveNew, archive, &changed, &error)) {
        errors->push_back(archive + ": " + error);
        return 0;
    }
    if (changed)
        written->push_back(archive);

    if (!ResBuildWriteIfChanged(options.headerPath, header.data(), header.size(), &changed, &error)) {
        errors->push_back(error);
        return 0;
    }
    if (changed)
        written->push_back(options.headerPath);

    const std::string ini = folder + RES_INI_NAME;
    std::string current;
    if (!(_resReadFile(ini, &current) && IniNamesFolder(current, folder))) {
        if (!ResBuildWriteIfChanged(ini, iniText.data(), iniText.size(), &changed, &error)) {
            errors->push_back(error);
            return 0;
        }
        if (changed)
            written->push_back(ini);
    }
    return 1;
}
