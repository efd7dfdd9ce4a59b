/*
 * Builds the default preferences text by filling the global GPreferences, letting PrefWrite put it
 * in a scratch file and reading that file back as the result. The path checks come first, so a
 * refused path leaves GPreferences as it was, while a build that gets past them leaves it holding
 * the defaults and the install folder. IniNamesFolder goes the other way and looks for the two
 * path lines in an existing text.
 */
#include "tools/resbuild/inidefault.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "source/system/pref.h"

int IniBuildDefault(const std::string &installFolder, std::string *text, std::string *error)
{
    if (installFolder.empty() || installFolder[0] != '/') {
        *error = "the install folder '" + installFolder + "' is not an absolute path";
        return 0;
    }
    if (installFolder.back() != '/') {
        *error = "the install folder '" + installFolder + "' does not end in a '/'";
        return 0;
    }
    if (installFolder.size() > INI_MAX_PATH) {
        *error = "the install folder path is " + std::to_string(installFolder.size()) +
                 " characters long; the preferences file holds at most " + std::to_string(INI_MAX_PATH);
        return 0;
    }
    if (installFolder.find_first_of("=\n\r") != std::string::npos) {
        *error = "the install folder '" + installFolder + "' holds a '=' or a line break, which the "
                 "preferences file cannot hold";
        return 0;
    }
    // The game's own preferences writer makes the file, so the two can never
    // disagree: every setting at its default, both paths naming the folder.
    PrefSetDefaults();
    std::snprintf(GPreferences.cdPath, sizeof(GPreferences.cdPath), "%s", installFolder.c_str());
    std::snprintf(GPreferences.hdPath, sizeof(GPreferences.hdPath), "%s", installFolder.c_str());
    GPreferences.screenVolatile = 0;   // the machine that builds is not the one that plays
    std::error_code code;
    // The process id in the name keeps two builders running at once from writing the same scratch
    // file.
    std::filesystem::path scratch = std::filesystem::temp_directory_path(code) /
                                    ("hvvkr-ini-" + std::to_string((long)getpid()) + ".ini");
    // code is tested first: without a temporary folder the scratch path would be a bare file name,
    // written to the current folder.
    if (code || !PrefWrite(scratch.string().c_str())) {
        *error = "the default preferences could not be written to " + scratch.string();
        return 0;
    }
    std::ifstream in(scratch, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    in.close();
    // This form of remove reports through code instead of throwing, and code is not looked at
    // again, so a scratch file that stays behind does not fail the build.
    std::filesystem::remove(scratch, code);
    *text = content.str();
    return 1;
}

int IniNamesFolder(const std::string &text, const std::string &installFolder)
{
    const std::string cdKey = PREF_KEY_CDPATH "=";
    const std::string hdKey = PREF_KEY_HDPATH "=";
    int cd = 0;
    int hd = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // Whole lines are compared. For the folder "/g/" the line "CDPATH=/g/" sets cd, while
        // "CDPATH=/old/" matches only the key and ends the search with 0, even after a matching
        // line.
        if (line == cdKey + installFolder)
            cd = 1;
        else if (line == hdKey + installFolder)
            hd = 1;
        else if (line.compare(0, cdKey.size(), cdKey) == 0 || line.compare(0, hdKey.size(), hdKey) == 0)
            return 0;
        at = end + 1;
    }
    return cd && hd;
}
