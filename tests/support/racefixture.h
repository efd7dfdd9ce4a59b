// Shared set-up of the race tests: the resource archive compiled from the
// committed data sources (or from sources a test changes), opened for the
// game's loaders.
#pragma once

#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"

// Every member the data folder compiles to (once per process).
const std::vector<ResMember_t> &RaceFixtureMembers(void);
// Writes the members into an archive of the test's work folder and opens it.
void RaceFixtureOpenArchive(const std::vector<ResMember_t> &members);
void RaceFixtureCloseArchive(void);
// The committed members with one replaced (or added) by name.
std::vector<ResMember_t> RaceFixtureReplaced(const std::string &name, const std::vector<uint8_t> &data);
// A data source file read whole.
std::string RaceFixtureReadSource(const std::string &relative);
std::string RaceFixtureJoined(const std::vector<std::string> &lines);
