// Fixtures of the technology tests: structure database images made from a
// short list (the layout of source/game/building/edifformat.h), the
// technology sources of data/tech as texts, archives opened as the resource
// archive, and a handler that records failed assertions and returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/game/raceset.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/techcompile.h"

// One structure of a fixture database.
struct TechFixtureStructure {
    int id = 0;
    int field = 0;
    int level = 0;
    int excluded = 0;            // excludedEmpires
    int replaces = 0x7FFF;
    int keepMask = 0;            // bit e: in empire e's keep set
    std::vector<int> races;      // its race set (none given: every race 0-34)
    std::string name;            // "" gives "Structure <id>"
};
TechFixtureStructure TechStructure(int id, int field, int level, int excluded = 0, int replaces = 0x7FFF,
                                   int keepMask = 0, const std::vector<int> &races = {});

// "edifice.bst" of the structures (records in field and level order), with
// its "edifdesc.bst" in *desc: the description of id n is "About structure n".
std::vector<uint8_t> TechFixtureEdifice(const std::vector<TechFixtureStructure> &list, std::vector<uint8_t> *desc);
// Every id 0-317 but those in missing: id n in field n % 7 at level n % 11.
std::vector<TechFixtureStructure> TechFixtureAllStructures(const std::vector<int> &missing = {});

// The text of a source of data/tech.
std::string TechFixtureSourceText(const std::string &name);
// The text with its line number n (from 1) replaced by replacement (which may
// hold several lines, or be empty to drop the line).
std::string TechFixtureReplaceLine(const std::string &text, int n, const std::string &replacement);
// The number of the first line that begins with prefix, 0 when none.
int TechFixtureFindLine(const std::string &text, const std::string &prefix);

// Parses and builds the three texts against edifice (NULL: none); 1, or 0
// with the messages in *errors.
int TechFixtureCompile(const std::string &tree, const std::string &fields, const std::string &race,
                       const std::vector<uint8_t> *edifice, std::vector<ResMember_t> *members,
                       std::vector<std::string> *errors);

// Writes an archive with the members in the test's working folder and opens
// it as the resource archive (fails the test when it cannot).
void TechFixtureOpenArchive(const std::vector<ResMember_t> &members);
void TechFixtureCloseArchive(void);

// While alive: failed assertions are counted and return 0.
class TechAssertRecorder {
public:
    TechAssertRecorder();
    ~TechAssertRecorder();
    int Count() const;
    std::string Last() const;
};

std::string TechFixtureJoined(const std::vector<std::string> &lines);
