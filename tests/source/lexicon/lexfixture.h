// Fixtures of the dictionary and text database tests: files written from
// word lists and entry lists following lexformat.h and textdbformat.h, put
// into a test archive (tests/support/testarchive.h), and a handler that
// records failed assertions and returns (as the exit path does while it runs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/testarchive.h"

// A dictionary image of the words, word n at number n: the header, the word
// table at tableOffset (at least 4), the texts after it.
std::vector<uint8_t> LexFixtureDictionary(const std::vector<std::string> &words, uint32_t tableOffset = 4);

// One text database entry: its key and the text of its record.
struct LexFixtureEntry {
    uint32_t key;
    std::string text;
};
// A text database image of the entries in the order given; records are
// written in reverse order (so offsets matter), each with lead byte 'L' and
// trailing bytes 'T', 'T'. scratchSize -1: the longest record.
std::vector<uint8_t> LexFixtureTextDB(const std::vector<LexFixtureEntry> &entries, int32_t scratchSize = -1);

// Closes the test archive.
void LexFixtureCloseArchive(void);

// Installs a handler that records failed assertions and returns 0, for the
// lifetime of the object; the default handler (print and end) comes back
// afterwards.
class LexAssertRecorder {
public:
    LexAssertRecorder();
    ~LexAssertRecorder();
    int Count() const;
    // The text of the last failure ("" when none).
    std::string Last() const;
    void Clear();
};
