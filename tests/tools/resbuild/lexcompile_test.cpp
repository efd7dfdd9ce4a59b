// The dictionary compiler: its source format, the faults it refuses with
// their places, and the bytes of "lexicon.dic" and "lexwords.h".
#include "tools/resbuild/lexcompile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/osbytes.h"
#include "source/lexicon/lexformat.h"

namespace {

struct Compiled {
    int ok;
    std::vector<LexWordDef_t> words;
    std::vector<std::string> errors;
};

// Splits, parses and checks sources named "a.txt", "b.txt"...
Compiled Compile(const std::vector<std::string> &sources)
{
    Compiled c;
    c.ok = 1;
    for (size_t i = 0; i < sources.size(); i++) {
        SrcFile_t file;
        std::string name = std::string(1, (char)('a' + i)) + ".txt";
        if (!SrcFileFromText(name, sources[i], &file, &c.errors) || !LexParseSource(file, &c.words, &c.errors))
            c.ok = 0;
    }
    if (!LexCheckWords(&c.words, &c.errors))
        c.ok = 0;
    return c;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

TEST(LexCompile, ReadsEntriesContinuationsAndAliases)
{
    Compiled c = Compile({"\xEF\xBB\xBF# a comment\r\n"
                          "\n"
                          "12  WORD_TWELVE  \"twelve\"   # a comment after the text\n"
                          "3 WORD_THREE \"first part, \"\r\n"
                          "      \"second part\"\n"
                          "   # a comment ends the entry\n"
                          "871 WORD_STRUCT_RESOURCE_8 WORD_NONE \"None\"\n"
                          "4 WORD_NEXT_LINE\n"
                          "    \"on the line after\"\n"
                          "    \" and one more\"\n"
                          "5 WORD_ESCAPES \"say \\\"hi\\\"\\n\\tback\\\\slash # not a comment\"\n"
                          "6 WORD_EMPTY \"\"\n"
                          "7 WORD_CAFE \"Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cyes\xE2\x80\x9D\"",
                          "0 WORD_ZERO \"zero\"\n"});
    ASSERT_EQ(c.ok, 1) << Joined(c.errors);
    ASSERT_EQ(c.words.size(), 8u);
    const struct {
        uint32_t number;
        std::vector<std::string> symbols;
        std::string text;
        const char *file;
        int line;
    } expected[] = {
        {0, {"WORD_ZERO"}, "zero", "b.txt", 1},
        {3, {"WORD_THREE"}, "first part, second part", "a.txt", 4},
        {4, {"WORD_NEXT_LINE"}, "on the line after and one more", "a.txt", 8},
        {5, {"WORD_ESCAPES"}, "say \"hi\"\n\tback\\slash # not a comment", "a.txt", 11},
        {6, {"WORD_EMPTY"}, "", "a.txt", 12},
        {7, {"WORD_CAFE"}, "Caf\xE9 \x97 \x93yes\x94", "a.txt", 13},
        {12, {"WORD_TWELVE"}, "twelve", "a.txt", 3},
        {871, {"WORD_STRUCT_RESOURCE_8", "WORD_NONE"}, "None", "a.txt", 7},
    };
    for (size_t i = 0; i < c.words.size(); i++) {
        EXPECT_EQ(c.words[i].number, expected[i].number) << i;
        EXPECT_EQ(c.words[i].symbols, expected[i].symbols) << i;
        EXPECT_EQ(c.words[i].text, expected[i].text) << i;
        EXPECT_EQ(c.words[i].file, expected[i].file) << i;
        EXPECT_EQ(c.words[i].line, expected[i].line) << i;
    }
    EXPECT_EQ(LexWordCount(c.words), 872u);
}

struct BadSource {
    std::vector<std::string> sources;
    std::vector<std::string> errors;
};

TEST(LexCompile, RefusesBadSourcesNamingFileAndLine)
{
    const BadSource cases[] = {
        {{"122 WORD_A \"x\"\n\n122 WORD_B \"y\"\n"}, {"a.txt:3: duplicate word number 122 (WORD_A has it at a.txt:1)"}},
        {{"1 WORD_A \"x\"\n", "# other file\n2 WORD_A \"y\"\n"},
         {"b.txt:2: duplicate symbol WORD_A (first given to word 1 at a.txt:1)"}},
        {{"1 WORD_A WORD_A \"x\"\n"}, {"a.txt:1: duplicate symbol WORD_A (first given to word 1 at a.txt:1)"}},
        {{"hello\n"}, {"a.txt:1:1: expected a word number, a symbol and a text in double quotes"}},
        {{"  -4 WORD_A \"x\"\n"}, {"a.txt:1:3: expected a word number, a symbol and a text in double quotes"}},
        {{"65535 WORD_A \"x\"\n"}, {"a.txt:1:1: word number 65535 is out of range (0 to 65534)"}},
        {{"99999999999999999999 WORD_A \"x\"\n"},
         {"a.txt:1:1: word number 99999999999999999999 is out of range (0 to 65534)"}},
        {{"12a WORD_A \"x\"\n"}, {"a.txt:1:1: a word number is made of decimal digits only"}},
        {{"12 word_a \"x\"\n"},
         {"a.txt:1:4: bad symbol 'word_a' (a symbol is WORD_ followed by capital letters, digits and underscores)"}},
        {{"12 WORD_ \"x\"\n"},
         {"a.txt:1:4: bad symbol 'WORD_' (a symbol is WORD_ followed by capital letters, digits and underscores)"}},
        {{"12 WORD_A-B \"x\"\n"},
         {"a.txt:1:4: bad symbol 'WORD_A-B' (a symbol is WORD_ followed by capital letters, digits and "
          "underscores)"}},
        {{"12 \"x\"\n"}, {"a.txt:1:4: expected the word's symbol after its number"}},
        {{"12 WORD_A \"x\n"}, {"a.txt:1:11: unterminated text (no closing double quote)"}},
        {{"12 WORD_A \"x\\\"\n"}, {"a.txt:1:11: unterminated text (no closing double quote)"}},
        {{"12 WORD_A \"x\" y\n"}, {"a.txt:1:15: unexpected text after the closing double quote"}},
        {{"12 WORD_A \"a\\qb\"\n"}, {"a.txt:1:13: unknown escape \\q"}},
        {{"12 WORD_A \"ab\xE4\xB8\xAD\"\n"}, {"a.txt:1:14: character U+4E2D has no form in the game's code page"}},
        {{"# fine\n12 WORD_A \"caf\xE9\"\n"}, {"a.txt:2: malformed UTF-8 at column 15 (byte 0xE9)"}},
        {{"12 WORD_A\n"}, {"a.txt:1: WORD_A has no text (a text in double quotes must follow, on this line or the "
                           "next)"}},
        {{"12 WORD_A\n\n  \"late\"\n"},
         {"a.txt:1: WORD_A has no text (a text in double quotes must follow, on this line or the next)",
          "a.txt:3:3: a continued text without a word entry above it"}},
        {{"  \"orphan\"\n"}, {"a.txt:1:3: a continued text without a word entry above it"}},
        {{"1 WORD_A \"x\"\n# ends it\n   \"more\"\n"}, {"a.txt:3:4: a continued text without a word entry above it"}},
        // Every fault is reported, not only the first.
        {{"x\n2 WORD_B \"ok\"\n2 WORD_C \"dup\"\n3 WORD_D \"\xE2\x82\xAC\xE2\x82\xBD\"\n"},
         {"a.txt:1:1: expected a word number, a symbol and a text in double quotes",
          "a.txt:4:12: character U+20BD has no form in the game's code page",
          "a.txt:3: duplicate word number 2 (WORD_B has it at a.txt:2)"}},
    };
    for (const BadSource &c : cases) {
        Compiled result = Compile(c.sources);
        EXPECT_EQ(result.ok, 0) << c.sources[0];
        EXPECT_EQ(result.errors, c.errors) << c.sources[0];
    }
}

// A little reader of the dictionary's layout, independent of the compiler.
std::vector<std::string> ReadDictionary(const std::vector<uint8_t> &image)
{
    std::vector<std::string> words;
    if (image.size() < 4)
        return words;
    uint32_t table = LeRead32(&image[0]);
    uint16_t count = LeRead16(&image[table + LEX_TABLE_COUNT]);
    for (uint32_t n = 0; n < count; n++) {
        uint32_t offset = LeRead32(&image[table + LEX_TABLE_ENTRIES + LEX_ENTRY_SIZE * n + LEX_ENTRY_TEXT_OFFSET]);
        words.push_back(std::string((const char *)&image[offset]));
    }
    return words;
}

TEST(LexCompile, WritesTheDictionaryLayout)
{
    Compiled c = Compile({"2 WORD_TWO \"ab\"\n0 WORD_ZERO \"z\"\n4 WORD_FOUR \"\"\n"});
    ASSERT_EQ(c.ok, 1) << Joined(c.errors);
    std::vector<uint8_t> image = LexBuildDictionary(c.words);
    // Header (table at 4), table: 4 zero bytes, count 5, five 8-byte entries;
    // then the shared empty text at 50, "z" at 51, "ab" at 53.
    const uint8_t expected[] = {
        4,   0,   0, 0,                                        // D
        0,   0,   0, 0,                                        // not read
        5,   0,                                                // word count
        51,  0,   0, 0, 0, 0, 0, 0,                            // word 0: "z"
        50,  0,   0, 0, 0, 0, 0, 0,                            // word 1: a gap, the empty text
        53,  0,   0, 0, 0, 0, 0, 0,                            // word 2: "ab"
        50,  0,   0, 0, 0, 0, 0, 0,                            // word 3: a gap
        50,  0,   0, 0, 0, 0, 0, 0,                            // word 4: empty
        0,   'z', 0, 'a', 'b', 0,
    };
    ASSERT_EQ(image.size(), sizeof(expected));
    for (size_t i = 0; i < sizeof(expected); i++)
        EXPECT_EQ(image[i], expected[i]) << "byte " << i;
    EXPECT_EQ(ReadDictionary(image), (std::vector<std::string>{"z", "", "ab", "", ""}));

    std::vector<uint8_t> none = LexBuildDictionary({});
    EXPECT_EQ(none, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LexCompile, HighestWordNumberFits)
{
    Compiled c = Compile({"65534 WORD_LAST \"last\"\n"});
    ASSERT_EQ(c.ok, 1) << Joined(c.errors);
    std::vector<uint8_t> image = LexBuildDictionary(c.words);
    EXPECT_EQ(LeRead16(&image[4 + LEX_TABLE_COUNT]), 65535);
    std::vector<std::string> words = ReadDictionary(image);
    ASSERT_EQ(words.size(), 65535u);
    EXPECT_EQ(words[65534], "last");
    EXPECT_EQ(words[0], "");
}

TEST(LexCompile, WritesTheHeader)
{
    Compiled c = Compile({"871 WORD_STRUCT_RESOURCE_8 WORD_NONE \"None\"\n122 WORD_EMPIRE_SHORT_0 \"Concord\"\n"});
    ASSERT_EQ(c.ok, 1) << Joined(c.errors);
    EXPECT_EQ(LexBuildHeader(c.words),
              "// The dictionary's word numbers by name, made by resbuild from the\n"
              "// dictionary sources (data/lexicon). Do not edit: edit the sources.\n"
              "#pragma once\n"
              "\n"
              "#include <cstdint>\n"
              "\n"
              "enum LexWord_t : uint16_t {\n"
              "    WORD_EMPIRE_SHORT_0 = 122,\n"
              "    WORD_STRUCT_RESOURCE_8 = 871,\n"
              "    WORD_NONE = 871,\n"
              "};\n"
              "\n"
              "#define LEX_WORD_COUNT 872\n");
}

}  // namespace
