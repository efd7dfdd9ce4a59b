// Shared set-up of the star tests: the real star sources compiled, an
// archive holding them with a dictionary whose word n reads "w<n>", and the
// memory pools and an empty galaxy of a chosen size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "source/util/random.h"
#include "tools/resbuild/resbuilder.h"

#define STARS_TEST_ARCHIVE "stars_test.res"

// The text of a source of data/stars.
std::string StarsSourceText(const char *file);
// The members the real star sources make (a failure is reported).
const std::vector<ResMember_t> &StarsRealMembers();
// The data of one of them.
std::vector<uint8_t> StarsMemberData(const char *name);
// Writes members, and a dictionary of the words the star module uses, into
// an archive at path.
bool StarsWriteArchive(const char *path, const std::vector<ResMember_t> &members);
// "w<n>".
std::string StarsWordText(int32_t n);
std::string StarsJoined(const std::vector<std::string> &lines);

// Replays draws: the generator state is kept, the caller draws what it
// expects, Finish() puts the state back and keeps the state the draws left.
class StarsDrawReplay {
public:
    StarsDrawReplay();
    void Finish();
    // The state after the replayed draws equals the current one.
    bool MatchesCurrent() const;

private:
    SeedInfo_t _start;
    SeedInfo_t _end;
};

class StarsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // An empty galaxy of the size with its parameters, the generator seeded.
    void NewGalaxy(int32_t size, int32_t seed = 4711);
    // The real archive opened with its dictionary loaded.
    void OpenArchive();
    bool _archiveOpen = false;
};
