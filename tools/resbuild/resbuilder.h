// The resource builder as a whole: every source under the data folder
// compiled, the resource archive "HVVKR.RES" packed and the install folder
// made, with the header of symbolic word numbers beside it.
//
// Data folder layout:
//   lexicon/*.txt   the dictionary sources, together one "lexicon.dic"
//   text/<name>.txt one keyed text database "<name>.tdb" each (<name>: 1 to
//                   8 lower-case letters, digits or underscores)
// Other folders of the data folder belong to other builders and are passed
// over.
//
// Outputs are reproducible (the same sources give the same bytes) and a file
// whose content would not change is not touched, so that nothing that
// depends on it is rebuilt. The preferences file is made when the install
// folder has none, or has one that names another folder; one that names this
// folder holds the player's settings and is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResBuildOptions_t {
    std::string dataDir;     // the data folder
    std::string outDir;      // the install folder (made when missing)
    std::string headerPath;  // where "lexwords.h" goes (its folder is made when missing)
};

// One member of the resource archive.
struct ResMember_t {
    std::string name;           // 8.3 member name, e.g. "lexicon.dic"
    std::vector<uint8_t> data;  // its content
};

// Compiles every source of the data folder into archive members (sorted by
// name) and the header text. 1, or 0 with "file:line: ..." messages in
// *errors (every fault found, not only the first).
int ResBuildCompile(const std::string &dataDir, std::vector<ResMember_t> *members, std::string *header,
                    std::vector<std::string> *errors);

// Packs members into a ZIP image written to path: 1, or 0 with the reason.
int ResBuildPack(const std::string &path, const std::vector<ResMember_t> &members, std::string *error);

// Writes data to path unless the file already holds exactly that (through a
// temporary file and a rename, so that the file is never half written).
// 1 on success with *written 1 when the file was (re)written, else 0.
int ResBuildWriteIfChanged(const std::string &path, const void *data, size_t size, int *written,
                           std::string *error);

// The whole build. 1 on success, with the paths of the files that were
// written (not those left as they were) in *written; 0 with the messages in
// *errors, when nothing is written.
int ResBuildRun(const ResBuildOptions_t &options, std::vector<std::string> *written,
                std::vector<std::string> *errors);
