// UTF-8 source text to the game's 8-bit code page: the characters it takes,
// the ones it refuses and the sequences that are not UTF-8 at all.
#include "tools/resbuild/codepage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// UTF-8 of a code point, written out here rather than taken from the
// decoder under test.
std::string Utf8(uint32_t c)
{
    // The range picks the number of bytes, and each continuation byte carries six bits under 0x80.
    // U+20AC, for example, falls in the three-byte range: 0x20AC >> 12 is 2 and gives 0xE2, the
    // middle six bits are 2 and give 0x82, and the low six are 0x2C and give 0xAC. Nothing is
    // validated here, so surrogates or values past U+10FFFF would be encoded as they come.
    std::string s;
    if (c < 0x80) {
        s += (char)c;
    } else if (c < 0x800) {
        s += (char)(0xC0 | (c >> 6));
        s += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += (char)(0xE0 | (c >> 12));
        s += (char)(0x80 | ((c >> 6) & 0x3F));
        s += (char)(0x80 | (c & 0x3F));
    } else {
        s += (char)(0xF0 | (c >> 18));
        s += (char)(0x80 | ((c >> 12) & 0x3F));
        s += (char)(0x80 | ((c >> 6) & 0x3F));
        s += (char)(0x80 | (c & 0x3F));
    }
    return s;
}

// Both sides are C strings, so a case here cannot contain a zero byte.
struct Converted {
    const char *utf8;
    const char *bytes;
};

TEST(CodePage, ConvertsTextToItsBytes)
{
    // Three kinds of character are covered: ASCII, control characters such as tab included, passes
    // unchanged; U+00A0 to U+00FF becomes the byte of the same value, as C3 A9 (U+00E9) becomes
    // E9; typographic characters land in 0x80 to 0x9F, where byte and code point differ.
    const Converted cases[] = {
        {"", ""},
        {"Plain ASCII, 100% & {braces}", "Plain ASCII, 100% & {braces}"},
        {"tab\tand\nline", "tab\tand\nline"},
        {"Caf\xC3\xA9 na\xC3\xAFve \xC3\x85sa", "Caf\xE9 na\xEFve \xC5sa"},
        {"\xC2\xA0\xC2\xA9\xC2\xBF\xC3\x97\xC3\xBF", "\xA0\xA9\xBF\xD7\xFF"},  // nbsp (c) inverted-? x y-diaeresis
        {"\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x98single\xE2\x80\x99", "\x93Quoted\x94 \x91single\x92"},
        {"a\xE2\x80\x93z \xE2\x80\x94 wait\xE2\x80\xA6", "a\x96z \x97 wait\x85"},  // en dash, em dash, ellipsis
        {"\xE2\x82\xAC 5 \xE2\x84\xA2 \xE2\x80\xA2", "\x80 5 \x99 \x95"},          // euro, trade mark, bullet
        {"\xC5\x92uvre \xC5\x93il \xC5\xA0 \xC5\xBD \xC5\xB8 \xC6\x92", "\x8Cuvre \x9Cil \x8A \x8E \x9F \x83"},
    };
    for (const Converted &c : cases) {
        // The output starts filled to show that the converter appends to it and does not replace
        // what is there.
        std::string out = "kept:";
        std::string error;
        EXPECT_EQ(CodePageConvertUtf8(c.utf8, &out, &error), 1) << c.utf8 << ": " << error;
        EXPECT_EQ(out, std::string("kept:") + c.bytes) << c.utf8;
    }
}

// Every byte of the code page but the unused ones comes back from the UTF-8
// of the character it stands for; the 0x80-0x9F row holds the typographic
// characters, not the C1 controls.
TEST(CodePage, EveryByteRoundTrips)
{
    const int unused[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    // Zero is left out because the converter refuses it in a text, and because a code point of 0
    // is how an unused byte is reported.
    for (int b = 1; b < 256; b++) {
        bool isUnused = false;
        for (int u : unused)
            isUnused = isUnused || u == b;
        uint32_t c = CodePageCodePointOf((uint8_t)b);
        if (isUnused) {
            EXPECT_EQ(c, 0u) << b;
            continue;
        }
        // In this row a used byte must map to U+0100 or above, which rules out a plain copy of the
        // byte value. Everywhere else byte and code point are equal.
        if (b >= 0x80 && b < 0xA0)
            EXPECT_GE(c, 0x100u) << b;
        else
            EXPECT_EQ(c, (uint32_t)b);
        // Checks the reverse lookup on its own before the conversion, so a failure tells which of
        // the two is at fault.
        EXPECT_EQ(CodePageByteOf(c), b) << b;
        std::string out;
        std::string error;
        ASSERT_EQ(CodePageConvertUtf8(Utf8(c), &out, &error), 1) << b << ": " << error;
        EXPECT_EQ(out, std::string(1, (char)b));
    }
    // A round trip alone would still pass if two characters were swapped in both directions. These
    // fixed pairs tie the bytes to particular characters.
    const uint32_t known[][2] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
                                 {0x2030, 0x89}, {0x2039, 0x8B}, {0x2018, 0x91}, {0x201D, 0x94}, {0x2013, 0x96},
                                 {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x203A, 0x9B}, {0x0178, 0x9F}};
    for (const auto &k : known)
        EXPECT_EQ(CodePageByteOf(k[0]), (int)k[1]) << std::hex << k[0];
}

// The source is a std::string because one case holds a zero byte. Columns count from 1, and the
// message is compared whole.
struct Refused {
    std::string utf8;
    int column;
    const char *message;
};

TEST(CodePage, RefusesWhatTheCodePageCannotHold)
{
    // The length of 3 in the last case is needed: built from the literal alone, the string would
    // stop at the zero and be just "a".
    const Refused cases[] = {
        {"ab\xE4\xB8\xAD", 3, "character U+4E2D has no form in the game's code page"},
        {"\xF0\x9F\x98\x80!", 1, "character U+1F600 has no form in the game's code page"},
        {"x\xC4\x81", 2, "character U+0101 has no form in the game's code page"},
        {"\xC2\x81", 1, "character U+0081 has no form in the game's code page"},  // a C1 control
        {"\xC2\x9F", 1, "character U+009F has no form in the game's code page"},
        {"\xEF\xBB\xBFtext", 1, "character U+FEFF has no form in the game's code page"},
        {std::string("a\0b", 3), 2, "a zero character cannot be part of a text"},
    };
    for (const Refused &c : cases) {
        std::string out = "unchanged";
        std::string error;
        // Starts at a value no case expects, so a column that is never set shows up as a failure.
        int column = -1;
        EXPECT_EQ(CodePageConvertUtf8(c.utf8, &out, &error, &column), 0) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(column, c.column) << c.message;
        // A refusal leaves the output untouched even when good characters come before the bad one,
        // as "ab" does in the first case.
        EXPECT_EQ(out, "unchanged");
    }
}

TEST(CodePage, RefusesMalformedUtf8)
{
    // The byte named is the one the bad sequence starts with, not the one that breaks it: E2 28 A1
    // reports 0xE2 although 0x28 is the wrong byte. The column points to that same first byte.
    const Refused cases[] = {
        {"\x80", 1, "malformed UTF-8 (byte 0x80)"},              // a continuation byte alone
        {"ok\xBF", 3, "malformed UTF-8 (byte 0xBF)"},
        {"\xC3", 1, "malformed UTF-8 (byte 0xC3)"},              // cut short
        {"\xE2\x80", 1, "malformed UTF-8 (byte 0xE2)"},
        {"\xC3(", 1, "malformed UTF-8 (byte 0xC3)"},             // no continuation
        {"\xE2\x28\xA1", 1, "malformed UTF-8 (byte 0xE2)"},
        {"\xC0\xAF", 1, "malformed UTF-8 (byte 0xC0)"},          // overlong "/"
        {"\xC1\xBF", 1, "malformed UTF-8 (byte 0xC1)"},
        {"\xE0\x80\xAF", 1, "malformed UTF-8 (byte 0xE0)"},      // overlong in three bytes
        {"\xF0\x82\x82\xAC", 1, "malformed UTF-8 (byte 0xF0)"},  // overlong euro
        {"\xED\xA0\x80", 1, "malformed UTF-8 (byte 0xED)"},      // a surrogate
        {"\xF4\x90\x80\x80", 1, "malformed UTF-8 (byte 0xF4)"},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 1, "malformed UTF-8 (byte 0xF5)"},
        {"a\xFF", 2, "malformed UTF-8 (byte 0xFF)"},
    };
    for (const Refused &c : cases) {
        std::string out;
        std::string error;
        int column = -1;
        EXPECT_EQ(CodePageConvertUtf8(c.utf8, &out, &error, &column), 0) << c.message;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(column, c.column) << c.message;
        // The two good letters of "ok\xBF" must not reach the output either.
        EXPECT_EQ(out, "");
    }
}

TEST(CodePage, DecodesTheLongestForms)
{
    // These are the edges of each length: 0x7F, then 0x80 and 0x7FF, 0x800 and 0xFFFF, 0x10000 and
    // 0x10FFFF. 0xD7FF and 0xE000 lie on either side of the surrogates and must still decode.
    const struct {
        const char *utf8;
        int length;
        uint32_t codePoint;
    } cases[] = {
        {"\x7F", 1, 0x7F},           {"\xC2\x80", 2, 0x80},          {"\xDF\xBF", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},  {"\xED\x9F\xBF", 3, 0xD7FF},    {"\xEE\x80\x80", 3, 0xE000},
        {"\xEF\xBF\xBF", 3, 0xFFFF}, {"\xF0\x90\x80\x80", 4, 0x10000}, {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    };
    for (const auto &c : cases) {
        uint32_t codePoint = 0;
        // The decoder returns the number of bytes it used, or 0 for malformed input. For the
        // one-byte case the shortened call below has a length of 0, so empty input must give 0
        // too.
        EXPECT_EQ(CodePageDecodeUtf8((const unsigned char *)c.utf8, std::strlen(c.utf8), &codePoint), c.length)
            << std::hex << c.codePoint;
        EXPECT_EQ(codePoint, c.codePoint);
        // One byte short is malformed.
        EXPECT_EQ(CodePageDecodeUtf8((const unsigned char *)c.utf8, std::strlen(c.utf8) - 1, &codePoint), 0);
    }
}

}  // namespace
