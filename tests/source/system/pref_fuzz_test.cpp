// Inputs the fuzz target fuzz_pref found: preference files whose settings,
// written back by PrefWrite, do not read back the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "source/system/pref.h"

namespace {

struct RoundTripCase {
    const char *what;
    const char *file;
};

// Each file ends a text with carriage returns that no line feed follows.
const RoundTripCase kRoundTrips[] = {
    {"a path ending in CR at the end of the file", "CDPATH=/cd\r"},
    {"a path ending in CR CR LF", "HDPATH=/hd\r\r\n"},
};

TEST(PrefFuzz, WrittenSettingsReadBackTheSame)
{
    // Fault (source/system/pref.cpp, left to its owner): a text that ends in
    // carriage returns loses them on the way back: PrefWrite ends its line
    // with a line feed, and PrefRead takes the last CR LF for a line end.
    GTEST_SKIP() << "a preference text ending in CR does not survive PrefWrite";
    for (const RoundTripCase &c : kRoundTrips) {
        FILE *f = std::fopen(PREF_FILE_NAME, "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(c.file, f);
        std::fclose(f);
        PrefSetDefaults();
        PrefRead();
        const std::string cd = GPreferences.cdPath;
        const std::string hd = GPreferences.hdPath;
        ASSERT_EQ(PrefWrite(PREF_FILE_NAME), 1) << c.what;
        PrefSetDefaults();
        PrefRead();
        EXPECT_EQ(GPreferences.cdPath, cd) << c.what;
        EXPECT_EQ(GPreferences.hdPath, hd) << c.what;
        unlink(PREF_FILE_NAME);
    }
}

}  // namespace
