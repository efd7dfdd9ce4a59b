// Shared set-up of the structure tests: the real structure sources compiled
// into an archive, opened with the memory pools running.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/edifcompile.h"

inline std::string BuildingSourceText(const char *file)
{
    std::ifstream in(std::string(HV_DATA_DIR) + "/structures/" + file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The members that the real sources make.
inline std::vector<ResMember_t> BuildingCompileReal()
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EdifCompileFolder(std::string(HV_DATA_DIR) + "/structures", "data/structures", &members, &errors);
    for (const std::string &e : errors)
        ADD_FAILURE() << e;
    return members;
}
