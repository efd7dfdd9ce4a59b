// resbuild: builds the game's resource archive and install folder from the
// authored sources.
//
//   resbuild --data <data folder> --out <install folder> --header <path of lexwords.h>
//
// Writes <install folder>/HVVKR.RES, <install folder>/HVVKR.INI and the
// header, each only when its content changes. Faults in the sources are
// reported as "file:line: message", one per line on the standard error, and
// end the program with exit code 1 (2 for a bad command line).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"

static void _resbuildUsage(FILE *out)
{
    std::fprintf(out, "usage: resbuild --data <data folder> --out <install folder> --header <lexwords.h path>\n");
}

int main(int argc, char **argv)
{
    ResBuildOptions_t options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            _resbuildUsage(stdout);
            return 0;
        }
        std::string *target = arg == "--data" ? &options.dataDir
                              : arg == "--out" ? &options.outDir
                              : arg == "--header" ? &options.headerPath
                                                  : NULL;
        if (target == NULL || i + 1 >= argc) {
            std::fprintf(stderr, "resbuild: %s '%s'\n", target == NULL ? "unknown argument" : "no value after",
                         arg.c_str());
            _resbuildUsage(stderr);
            return 2;
        }
        *target = argv[++i];
    }
    if (options.dataDir.empty() || options.outDir.empty() || options.headerPath.empty()) {
        _resbuildUsage(stderr);
        return 2;
    }
    std::vector<std::string> written;
    std::vector<std::string> errors;
    if (!ResBuildRun(options, &written, &errors)) {
        for (const std::string &e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "resbuild: %zu error%s, nothing written\n", errors.size(), errors.size() == 1 ? "" : "s");
        return 1;
    }
    for (const std::string &w : written)
        std::printf("resbuild: wrote %s\n", w.c_str());
    return 0;
}
