// The text database compiler: its source format, the faults it refuses and
// the bytes of a ".tdb".
#include "tools/resbuild/tdbcompile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/lexicon/textdbformat.h"

namespace {

// Runs source texts through the text database compiler and compares the entries, the messages and
// the finished bytes with expected ones. One helper drives the three steps, reading the text,
// parsing it and building the image, and returns what each left behind in this record. A failed
// step ends the run, so the later results stay empty and the messages come from the steps that
// ran. The tests cover the source format, the refusals, the byte layout and the size limit in
// turn.
struct Compiled {
    int ok;
    std::vector<TdbEntryDef_t> entries;
    std::vector<uint8_t> image;
    std::vector<std::string> errors;
};

// The steps are joined by &&, so the parser sees only a text that was read and the builder only
// entries that parsed. The file name is fixed because the expected messages contain it.
Compiled Compile(const std::string &source)
{
    Compiled c;
    SrcFile_t file;
    c.ok = SrcFileFromText("tips.txt", source, &file, &c.errors) && TdbParseSource(file, &c.entries, &c.errors) &&
           TdbBuildDatabase("tips.txt", &c.entries, &c.image, &c.errors);
    return c;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

TEST(TdbCompile, ReadsEntriesAndContinuations)
{
    // The entry for 1001 spans three lines: each continuation loses its indent and trailing blanks
    // and is joined by a single blank. The blank line after it closes the entry. Key 7 has no text
    // and is still an entry.
    Compiled c = Compile("# tips\n"
                         "1001: End the turn\n"
                         "    when your orders\n"
                         "\tare given.   \n"
                         "\n"
                         "0x10: Sixteen\\nlines \\\"quoted\\\" \\\\ \xE2\x80\x94 done\n"
                         "7:\n"
                         "4294967295:    the largest key   \n"
                         "0XFF: upper-case hex prefix\n"
                         "8: keeps # inside the text\n");
    ASSERT_EQ(c.ok, 1) << Joined(c.errors);
    ASSERT_EQ(c.entries.size(), 6u);
    const struct {
        uint32_t key;
        std::string text;
        int line;
    } expected[] = {
        {7, "", 7},
        {8, "keeps # inside the text", 10},
        {16, "Sixteen\nlines \"quoted\" \\ \x97 done", 6},
        {255, "upper-case hex prefix", 9},
        {1001, "End the turn when your orders are given.", 2},
        {0xFFFFFFFFu, "the largest key", 8},
    };
    for (size_t i = 0; i < c.entries.size(); i++) {
        EXPECT_EQ(c.entries[i].key, expected[i].key) << i;
        EXPECT_EQ(c.entries[i].text, expected[i].text) << i;
        EXPECT_EQ(c.entries[i].line, expected[i].line) << i;
        EXPECT_EQ(c.entries[i].file, "tips.txt");
    }
}

TEST(TdbCompile, RefusesBadSourcesNamingFileAndLine)
{
    // Keys are compared by value: 0x1, 1 and 01 are the same key, and each repeat points back to
    // the first line that had it. 4294967296 and 0x100000000 are the same number, one above the
    // largest 32-bit key. A comment line closes an entry just as a blank line does, which makes
    // the indented line after it an orphan.
    const struct {
        const char *source;
        std::vector<std::string> errors;
    } cases[] = {
        {"1: one\n\n1: again\n", {"tips.txt:3: duplicate key 1 (first at tips.txt:1)"}},
        {"0x1: one\n1: again\n01: and again\n",
         {"tips.txt:2: duplicate key 1 (first at tips.txt:1)", "tips.txt:3: duplicate key 1 (first at tips.txt:1)"}},
        {"text without a key\n",
         {"tips.txt:1:1: expected a key (0 to 4294967295, decimal or 0x hexadecimal) followed by ':' and the text"}},
        {"12 no colon\n",
         {"tips.txt:1:1: expected a key (0 to 4294967295, decimal or 0x hexadecimal) followed by ':' and the text"}},
        {"4294967296: too large\n",
         {"tips.txt:1:1: expected a key (0 to 4294967295, decimal or 0x hexadecimal) followed by ':' and the text"}},
        {"0x100000000: too large\n",
         {"tips.txt:1:1: expected a key (0 to 4294967295, decimal or 0x hexadecimal) followed by ':' and the text"}},
        {"0x: no digits\n",
         {"tips.txt:1:1: expected a key (0 to 4294967295, decimal or 0x hexadecimal) followed by ':' and the text"}},
        {"-1: negative\n",
         {"tips.txt:1:1: expected a key (0 to 4294967295, decimal or 0x hexadecimal) followed by ':' and the text"}},
        {"   indented first\n",
         {"tips.txt:1:4: an indented line continues an entry, but no entry is open (a blank or comment line ended "
          "it)"}},
        {"1: a\n# comment\n  orphan\n",
         {"tips.txt:3:3: an indented line continues an entry, but no entry is open (a blank or comment line ended "
          "it)"}},
        {"5: price \xE2\x82\xBD 5\n", {"tips.txt:1:10: character U+20BD has no form in the game's code page"}},
        {"5: fine\n  then \xF0\x9F\x98\x80\n", {"tips.txt:2:8: character U+1F600 has no form in the game's code page"}},
        {"5: bad \\x escape\n", {"tips.txt:1:8: unknown escape \\x"}},
        {"5: ends in \\\n", {"tips.txt:1:12: a backslash ends the text"}},
        {"5: ok\n6: caf\xC3\n", {"tips.txt:2: malformed UTF-8 at column 7 (byte 0xC3)"}},
    };
    for (const auto &c : cases) {
        Compiled result = Compile(c.source);
        EXPECT_EQ(result.ok, 0) << c.source;
        // The whole list is compared, so an additional message fails the case as well as a wrong
        // one.
        EXPECT_EQ(result.errors, c.errors) << c.source;
    }
}

TEST(TdbCompile, WritesTheDatabaseLayout)
{
    Compiled c = Compile("5: five\n0xFFFFFFFF: top\n1: a\n0x80000000: high bit\n9:\n");
    ASSERT_EQ(c.ok, 1) << Joined(c.errors);
    const std::vector<uint8_t> &image = c.image;
    // Keys ascending as unsigned numbers; records in the same order.
    const struct {
        // 0x80000000 and 0xFFFFFFFF would sort before 1 if keys were compared as signed numbers.
        uint32_t key;
        std::string text;
    } expected[] = {{1, "a"}, {5, "five"}, {9, ""}, {0x80000000u, "high bit"}, {0xFFFFFFFFu, "top"}};
    const uint32_t n = 5;
    const uint32_t tableEnd = TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * n;
    ASSERT_GE(image.size(), tableEnd);
    EXPECT_EQ(LeRead32(&image[0]), n);
    EXPECT_EQ(LeRead32(&image[4]), 0u);
    // The header holds the length of the longest record, not of the longest text.
    EXPECT_EQ(LeRead32(&image[8]), 11u);  // "high bit" + 3
    EXPECT_EQ(LeRead32(&image[12]), 0u);
    uint32_t offset = 0;
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t *entry = &image[TEXTDB_HEADER_SIZE + TEXTDB_ENTRY_SIZE * i];
        uint32_t length = (uint32_t)expected[i].text.size() + 3;
        EXPECT_EQ(LeRead32(entry + TEXTDB_ENTRY_KEY), expected[i].key) << i;
        EXPECT_EQ(LeRead32(entry + TEXTDB_ENTRY_LENGTH), length) << i;
        EXPECT_EQ(LeRead32(entry + TEXTDB_ENTRY_ADDRESS), 0u) << i;
        // Offsets count from the end of the entry table, and records follow each other without
        // gaps. The lengths 4, 7, 3, 11 and 6 give the offsets 0, 4, 11, 14 and 25.
        EXPECT_EQ(LeRead32(entry + TEXTDB_ENTRY_OFFSET), offset) << i;
        const uint8_t *record = &image[tableEnd + offset];
        EXPECT_EQ(record[0], 0) << i;
        // A record is one zero byte, the text and two zero bytes, hence the + 1 here and the 3
        // added to every length.
        EXPECT_EQ(std::string((const char *)record + 1, length - 3), expected[i].text) << i;
        EXPECT_EQ(record[length - 2], 0) << i;
        EXPECT_EQ(record[length - 1], 0) << i;
        offset += length;
    }
    EXPECT_EQ(image.size(), tableEnd + offset);

    // A source without entries is valid and gives the header alone, with a count and a longest
    // length of 0.
    Compiled empty = Compile("# nothing\n");
    ASSERT_EQ(empty.ok, 1);
    EXPECT_EQ(empty.image, std::vector<uint8_t>(16, 0));
}

TEST(TdbCompile, StaysBelowTheSizeLimit)
{
    // One entry: 16 + 16 + (text + 3) bytes.
    const size_t largest = TEXT_DB_INTERNAL_LIMIT - 1 - 35;
    // The limit itself is not allowed. With 819200 as the limit the text has 819164 characters and
    // the image 819199 bytes; one more character reaches 819200 and is refused.
    Compiled fits = Compile("1: " + std::string(largest, 'x') + "\n");
    ASSERT_EQ(fits.ok, 1) << Joined(fits.errors);
    EXPECT_EQ(fits.image.size(), (size_t)TEXT_DB_INTERNAL_LIMIT - 1);
    EXPECT_EQ(LeRead32(&fits.image[8]), largest + 3);

    Compiled over = Compile("1: " + std::string(largest + 1, 'x') + "\n");
    EXPECT_EQ(over.ok, 0);
    EXPECT_EQ(over.errors, (std::vector<std::string>{"tips.txt: the database would be 819200 bytes; it must stay "
                                                     "below 819200"}));
}

}  // namespace
