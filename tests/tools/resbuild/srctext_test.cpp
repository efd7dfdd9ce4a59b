// The builder's shared text helpers: the one reader of whole numbers with
// each of its options, colours, cells, names and the listing of a folder of
// sources.
#include "tools/resbuild/srctext.h"
#include "tests/support/testwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the shared text helpers against tables of inputs with their expected results, including
// what a helper leaves in its output when it fails. The two integer tests cover the two ways of
// calling SrcParseInt: without a position the whole text must be a number, with one it reads from
// there and reports where it stopped. The smaller helpers are pure functions checked by value. The
// last test builds a real folder under the test work path and removes it at the end.
TEST(SrcText, ParseIntReadsAWholeText)
{
    const SrcIntRule_t digits = {.low = 0, .high = 100};
    const SrcIntRule_t minus = {.low = -100, .high = 100, .sign = SRC_SIGN_MINUS};
    const SrcIntRule_t any = {.low = -100, .high = 100, .sign = SRC_SIGN_ANY};
    // With low and high left out, the whole 64-bit range is accepted, as the cases at INT64_MIN
    // and INT64_MAX show. One step further is too big.
    const SrcIntRule_t wide = {.sign = SRC_SIGN_ANY};
    // The bounds are wider than nine digits on purpose: 1000000000 lies within them, so only the
    // digit limit can refuse it, and it does so as not a number.
    const SrcIntRule_t nine = {.low = -2000000000, .high = 2000000000, .sign = SRC_SIGN_ANY, .maxDigits = 9};
    // Passing maxMagnitude gives too big, not out of range, and so delivers no value to compare.
    const SrcIntRule_t bounded = {.sign = SRC_SIGN_ANY, .maxMagnitude = 16384};
    // White space is allowed in front of the number only, not between sign and digits and not
    // behind.
    const SrcIntRule_t spaced = {.low = -100, .high = 100, .sign = SRC_SIGN_ANY, .flags = SRC_INT_C_SPACE};
    // The prefix decides the base: 0x1F is 31, plain digits are still decimal, and 1F without a
    // prefix is refused.
    const SrcIntRule_t hex = {.low = 0, .high = 0xFFFFFFFFu, .flags = SRC_INT_HEX};
    struct Case {
        const char *text;
        const SrcIntRule_t *rule;
        int status;
        int64_t value;  // for SRC_INT_OK and SRC_INT_OUT_OF_RANGE
    } cases[] = {
        {"0", &digits, SRC_INT_OK, 0},
        {"007", &digits, SRC_INT_OK, 7},
        {"100", &digits, SRC_INT_OK, 100},
        {"101", &digits, SRC_INT_OUT_OF_RANGE, 101},
        {"", &digits, SRC_INT_NOT_A_NUMBER, 0},
        {"-1", &digits, SRC_INT_NOT_A_NUMBER, 0},
        {"+1", &digits, SRC_INT_NOT_A_NUMBER, 0},
        {"1x", &digits, SRC_INT_NOT_A_NUMBER, 0},
        {"1 ", &digits, SRC_INT_NOT_A_NUMBER, 0},
        {" 1", &digits, SRC_INT_NOT_A_NUMBER, 0},
        {"-7", &minus, SRC_INT_OK, -7},
        {"-0", &minus, SRC_INT_OK, 0},
        {"+7", &minus, SRC_INT_NOT_A_NUMBER, 0},
        {"-", &minus, SRC_INT_NOT_A_NUMBER, 0},
        {"--7", &minus, SRC_INT_NOT_A_NUMBER, 0},
        {"-101", &minus, SRC_INT_OUT_OF_RANGE, -101},
        {"+7", &any, SRC_INT_OK, 7},
        {"-7", &any, SRC_INT_OK, -7},
        {"+", &any, SRC_INT_NOT_A_NUMBER, 0},
        {"+-7", &any, SRC_INT_NOT_A_NUMBER, 0},
        {"9223372036854775807", &wide, SRC_INT_OK, INT64_MAX},
        {"-9223372036854775808", &wide, SRC_INT_OK, INT64_MIN},
        {"9223372036854775808", &wide, SRC_INT_TOO_BIG, 0},
        {"-9223372036854775809", &wide, SRC_INT_TOO_BIG, 0},
        {"99999999999999999999", &any, SRC_INT_TOO_BIG, 0},
        // A text that is not a number is that, however long its digits run.
        {"99999999999999999999x", &any, SRC_INT_NOT_A_NUMBER, 0},
        {"999999999", &nine, SRC_INT_OK, 999999999},
        {"-999999999", &nine, SRC_INT_OK, -999999999},
        {"1000000000", &nine, SRC_INT_NOT_A_NUMBER, 0},
        {"16384", &bounded, SRC_INT_OK, 16384},
        {"-16384", &bounded, SRC_INT_OK, -16384},
        {"16385", &bounded, SRC_INT_TOO_BIG, 0},
        {"-16385", &bounded, SRC_INT_TOO_BIG, 0},
        // The bound is met before the stray character.
        {"16385x", &bounded, SRC_INT_TOO_BIG, 0},
        {"1638x5", &bounded, SRC_INT_NOT_A_NUMBER, 0},
        {" 5", &spaced, SRC_INT_OK, 5},
        {"\t\v\f\r\n-5", &spaced, SRC_INT_OK, -5},
        {"- 5", &spaced, SRC_INT_NOT_A_NUMBER, 0},
        {"5 ", &spaced, SRC_INT_NOT_A_NUMBER, 0},
        {" ", &spaced, SRC_INT_NOT_A_NUMBER, 0},
        {"0x1F", &hex, SRC_INT_OK, 31},
        {"0XaB", &hex, SRC_INT_OK, 0xAB},
        {"0xFFFFFFFF", &hex, SRC_INT_OK, 0xFFFFFFFFu},
        {"0x100000000", &hex, SRC_INT_OUT_OF_RANGE, 0x100000000},
        {"0x", &hex, SRC_INT_NOT_A_NUMBER, 0},
        {"0xg", &hex, SRC_INT_NOT_A_NUMBER, 0},
        {"4294967295", &hex, SRC_INT_OK, 4294967295},
        {"1F", &hex, SRC_INT_NOT_A_NUMBER, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A value no case expects, so a parser that reports success without storing anything is
        // caught even where 0 is the answer.
        int64_t value = -12345;
        EXPECT_EQ(SrcParseInt(c.text, *c.rule, &value), c.status);
        // An out-of-range number is still delivered, so 101 against a limit of 100 gives 101. The
        // other failures promise no value.
        if (c.status == SRC_INT_OK || c.status == SRC_INT_OUT_OF_RANGE) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(SrcText, ParseIntFromAPositionStopsAfterItsDigits)
{
    const SrcIntRule_t digits = {.low = 0, .high = 65535};
    const SrcIntRule_t hex = {.low = 0, .high = 0xFFFFFFFFu, .flags = SRC_INT_HEX};
    // The sign does not count as a digit: -123 gives -12 and stops at 3. Read as a whole text, too
    // many digits would be an error instead.
    const SrcIntRule_t two = {.low = -99, .high = 99, .sign = SRC_SIGN_ANY, .maxDigits = 2};
    struct Case {
        const char *text;
        size_t from;
        const SrcIntRule_t *rule;
        int status;
        int64_t value;
        size_t after;  // *at afterwards
    } cases[] = {
        {"12 word", 0, &digits, SRC_INT_OK, 12, 2},
        {"key 345:", 4, &digits, SRC_INT_OK, 345, 7},
        {"65536 big", 0, &digits, SRC_INT_OUT_OF_RANGE, 65536, 5},
        {"99999999999999999999 x", 0, &digits, SRC_INT_TOO_BIG, 0, 20},
        {"x1", 0, &digits, SRC_INT_NOT_A_NUMBER, 0, 0},
        {"0x1f:text", 0, &hex, SRC_INT_OK, 31, 4},
        {"12:text", 0, &hex, SRC_INT_OK, 12, 2},
        {"0x:text", 0, &hex, SRC_INT_NOT_A_NUMBER, 0, 2},
        {"-123", 0, &two, SRC_INT_OK, -12, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int64_t value = -12345;
        // The position goes in as the start and comes out as the end, so "key 345:" read from 4
        // ends at 7.
        size_t at = c.from;
        EXPECT_EQ(SrcParseInt(c.text, *c.rule, &value, &at), c.status);
        // Checked for failures too. A number too big is passed over to its last digit, "x1" leaves
        // the position alone, and a bare 0x leaves it behind the prefix.
        EXPECT_EQ(at, c.after);
        if (c.status == SRC_INT_OK || c.status == SRC_INT_OUT_OF_RANGE) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(SrcText, HexDigitsAndColours)
{
    const char *digits = "0123456789abcdefABCDEF";
    // Runs in step with the characters above; the last six values repeat because capitals count
    // the same as small letters.
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (int i = 0; digits[i] != '\0'; i++)
        EXPECT_EQ(SrcHexDigit(digits[i]), values[i]) << digits[i];
    // Mostly the neighbours of the valid ranges in ASCII: / and : around the digits, @ and G
    // around the capitals, ` and g around the small letters.
    for (char c : std::string("gG/:@`x -"))
        EXPECT_EQ(SrcHexDigit(c), -1) << c;

    struct Case {
        const char *text;
        int ok;
        uint32_t rgb;
    } cases[] = {
        {"FF8000", 1, 0xFF8000u}, {"00aBcD", 1, 0x00ABCDu}, {"000000", 1, 0},
        {"FF800", 0, 0},          {"FF80000", 0, 0},        {"#FF800", 0, 0},
        {"GG0000", 0, 0},         {"", 0, 0},
    };
    for (const Case &c : cases) {
        // A marker that must survive a refused text, as the second check below requires.
        uint32_t rgb = 0xDEADu;
        EXPECT_EQ(SrcParseRgb(c.text, &rgb), c.ok) << c.text;
        EXPECT_EQ(rgb, c.ok ? c.rgb : 0xDEADu) << c.text;
    }
}

TEST(SrcText, CellsNamesAndEndings)
{
    EXPECT_EQ(SrcSplitCells("a, b ,\tc", ','), (std::vector<std::string>{"a", "b", "c"}));
    // There is one cell more than there are separators, so empty text gives one empty cell and a
    // trailing comma adds another. Blanks and tabs around a cell are dropped.
    EXPECT_EQ(SrcSplitCells("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(SrcSplitCells("a,,", ','), (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(SrcSplitCells("x;y", ','), (std::vector<std::string>{"x;y"}));

    for (char c : std::string("az09_"))
        EXPECT_TRUE(SrcIsNameChar(c)) << c;
    // Capitals are refused along with punctuation, and so is a byte above 127, which is negative
    // where char is signed.
    for (char c : std::string("AZ-. /\xE4"))
        EXPECT_FALSE(SrcIsNameChar(c)) << c;

    EXPECT_TRUE(SrcEndsWith("menu.txt", ".txt"));
    EXPECT_TRUE(SrcEndsWith(".txt", ".txt"));
    EXPECT_TRUE(SrcEndsWith("a", ""));
    // A text shorter than the ending must give false.
    EXPECT_FALSE(SrcEndsWith("txt", ".txt"));
    EXPECT_FALSE(SrcEndsWith("menu.TXT", ".txt"));
}

TEST(SrcText, OrderByKeyKeepsEqualKeysInTheirOrder)
{
    EXPECT_TRUE(SrcOrderByKey({}).empty());
    // The result lists positions, not keys: 0 stands at 3, 1 at 1 and 4, 5 at 0, 2 and 6. The
    // largest key comes last, so keys compare as unsigned.
    EXPECT_EQ(SrcOrderByKey({5, 1, 5, 0, 1, 0xFFFFFFFFu, 5}), (std::vector<uint32_t>{3, 1, 4, 0, 2, 6, 5}));
}

TEST(SrcText, ListSourcesInByteOrder)
{
    const fs::path dir = TestWorkPath("srctext_list");
    // Clears what an interrupted earlier run may have left, which would otherwise show up in the
    // listing.
    fs::remove_all(dir);
    // A folder with a source's ending, to show that the name alone does not make a source.
    fs::create_directories(dir / "sub.txt");
    // B.txt sorts before a.txt by byte value. The hidden file and the one ending in ~ are passed
    // over without a message in both modes.
    for (const char *name : {"b.txt", "a.txt", "B.txt", ".hidden.txt", "old.txt~", "notes.md"})
        std::ofstream(dir / name) << "x";

    // Refusing: the listing goes on past what it refuses.
    std::vector<std::string> names;
    std::vector<std::string> errors;
    EXPECT_EQ(SrcListSources(dir.string(), "data/x", "layout", &names, &errors), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"B.txt", "a.txt", "b.txt"}));
    // Sorted before comparing, so the test does not depend on the order of the messages.
    std::vector<std::string> sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"data/x/notes.md: not a layout source (sources are .txt files)",
                                                "data/x/sub.txt: not a layout source (sources are .txt files)"}));

    // Passing over: the same names, no message.
    names.clear();
    errors.clear();
    // Without a kind to name in the message, stray entries are no error and the call succeeds.
    EXPECT_EQ(SrcListSources(dir.string(), "data/x", NULL, &names, &errors), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"B.txt", "a.txt", "b.txt"}));
    EXPECT_TRUE(errors.empty());

    names.clear();
    // A folder that cannot be listed is an error even in this mode.
    EXPECT_EQ(SrcListSources((dir / "missing").string(), "data/missing", NULL, &names, &errors), 0);
    ASSERT_EQ(errors.size(), 1u);
    // Only the beginning is compared; the reason in the parentheses is left open.
    EXPECT_EQ(errors[0].rfind("data/missing: cannot list the folder (", 0), 0u) << errors[0];
    EXPECT_TRUE(names.empty());
    fs::remove_all(dir);
}

}  // namespace
