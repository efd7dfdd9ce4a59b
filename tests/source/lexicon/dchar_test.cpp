/*
 * Checks the text functions on templates, new heap blocks, Roman numerals and lists, mostly
 * through tables of inputs and expected texts. The functions that fill a caller's buffer are
 * checked for both the text and the returned length, and bytes filled with '#' beforehand show a
 * write past the given size. Texts that come back in a new block belong to the test, which
 * releases them with MemoryFree. Wrong input is tested with a LexAssertRecorder in place, which
 * notes the failed check and lets the function run on to its return value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"
#include "source/lexicon/dchar.h"
#include "source/system/memory.h"
#include "tests/source/lexicon/lexfixture.h"

namespace {

struct FormatCase {
    const char *templ;
    // Each argument is a text or a number. The kind need not match the placeholder: a number under
    // %u1 is written as digits, a text under %d1 as it stands.
    std::vector<DCharArg_t> args;
    const char *expected;
};

TEST(DCharFormat, PlaceholdersModifiersAndLiterals)
{
    // A placeholder is a percent sign, an optional modifier letter and a digit that names a given
    // argument; what doesn't fit is copied unchanged. In "%u%1" no digit follows the u, so "%u"
    // stays and "%1" becomes "a". In "%%1" the pair gives one percent sign and the 1 is plain
    // text.
    const FormatCase cases[] = {
        {"%2 and %1", {"x", "y"}, "y and x"},
        {"%u1", {"war"}, "WAR"},
        {"%U1", {"war"}, "WAR"},
        {"%t1", {"new  world"}, "New  World"},
        {"%T1", {"tab\tsep-word x"}, "Tab\tSep-word X"},
        {"%t1", {"mIXED case"}, "MIXED Case"},
        {"%s1", {"hello"}, "Hello"},
        {"%S1", {"hello WORLD"}, "Hello WORLD"},
        {"%s1!", {""}, "!"},
        {"%l1", {"MiXeD 42"}, "mixed 42"},
        {"%L1", {"ABC"}, "abc"},
        {"%d1", {-12}, "-12"},
        {"%D1/%d2", {INT32_MAX, INT32_MIN}, "2147483647/-2147483648"},
        {"%1", {"as it is"}, "as it is"},
        {"100%%", {}, "100%"},
        {"%%1", {"a"}, "%1"},
        {"%x", {}, "%x"},
        {"%9", {"a"}, "%9"},
        {"%0", {"a"}, "%0"},
        {"50%", {}, "50%"},
        {"%", {}, "%"},
        {"%u", {"a"}, "%u"},
        {"%ux", {"a"}, "%ux"},
        {"%u9z", {"a"}, "%u9z"},
        {"%u%1", {"a"}, "%ua"},   // the template goes on after the modifier
        {"%8%1", {"1", "2", "3", "4", "5", "6", "7", "8"}, "81"},
        {"%1%1%u1", {"ab"}, "ababAB"},
        // Only a to z change case; code-page letters above 127 stay.
        {"%u1", {"\xe9t\xe9"}, "\xe9T\xe9"},
        {"%l1", {"\xc9T\xc9"}, "\xc9t\xc9"},
        // Kinds that do not match their placeholder.
        {"%u1 %2", {7, -3}, "7 -3"},
        {"%d1", {"text"}, "text"},
        // An argument that was not given, and a NULL text.
        {"%1-%3-%u4", {"a", "b"}, "a-%3-%u4"},
        {"[%1]", {(const char *)nullptr}, "[]"},
    };
    for (const FormatCase &c : cases) {
        char dest[128];
        int32_t written = d_charFormatArgs(dest, sizeof(dest), c.templ, c.args.data(), (int32_t)c.args.size());
        EXPECT_STREQ(dest, c.expected) << c.templ;
        // The returned count leaves out the terminating zero.
        EXPECT_EQ(written, (int32_t)std::strlen(c.expected)) << c.templ;
    }
}

TEST(DCharFormat, InitializerListForm)
{
    char dest[32];
    EXPECT_EQ(d_charFormat(dest, sizeof(dest), "%2 and %1", {"x", "y"}), 7);
    EXPECT_STREQ(dest, "y and x");
    // This form is given no size, only the array itself. "Kirk has 12 ships" has 17 characters.
    EXPECT_EQ(d_charFormat(dest, "%s1 has %d2 ships", {"kirk", 12}), 17);
    EXPECT_STREQ(dest, "Kirk has 12 ships");
}

TEST(DCharFormat, NeverWritesPastTheDestination)
{
    struct Case {
        const char *templ;
        std::vector<DCharArg_t> args;
        // Counts the terminating zero too: a size of 4 leaves three characters, so "x-12345" is
        // cut to "x-1".
        size_t size;
        const char *expected;
    } cases[] = {
        {"abcdef", {}, 4, "abc"},
        {"abc", {}, 4, "abc"},
        {"%u1!", {"war"}, 3, "WA"},
        {"x%d1", {-12345}, 4, "x-1"},
        {"%2 and %1", {"x", "y"}, 6, "y and"},
        {"100%%", {}, 4, "100"},
        {"abc", {}, 1, ""},
    };
    for (const Case &c : cases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof(buffer));
        int32_t written = d_charFormatArgs(buffer, c.size, c.templ, c.args.data(), (int32_t)c.args.size());
        EXPECT_STREQ(buffer, c.expected) << c.templ;
        // Returns the length after the cut, unlike snprintf, which reports the length the full
        // text would have had.
        EXPECT_EQ(written, (int32_t)std::strlen(c.expected)) << c.templ;
        for (size_t i = c.size; i < sizeof(buffer); i++)
            ASSERT_EQ(buffer[i], '#') << c.templ << " byte " << i;
    }
    // With size 0 there is no room even for the terminating zero, so the byte must stay as it was.
    char untouched = '#';
    EXPECT_EQ(d_charFormat(&untouched, 0, "abc", {}), 0);
    EXPECT_EQ(untouched, '#');
}

TEST(DCharPrintf, FormatsIntoANewGeneralBlock)
{
    char *text = d_charPrintf("%d-%s-%03d", 5, "x", 7);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "5-x-007");
    EXPECT_EQ(HeapBlockPool(text), HeapDefaultPool());
    char *second = d_charPrintf("%s", "other");
    EXPECT_STREQ(text, "5-x-007");   // a copy, not the work buffer
    MemoryFree(text);
    MemoryFree(second);
}

TEST(DCharPrintf, OutputMustStayBelowTheWorkBuffer)
{
    // One character below the limit is the longest text that passes the check.
    std::string longest(LARGE_STRING_BUFFER - 1, 'a');
    char *text = d_charPrintf("%s", longest.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), longest.size());
    MemoryFree(text);

    std::string tooLong(LARGE_STRING_BUFFER, 'a');
    // This has to run before the recorder exists, while a failed check still ends the program. The
    // parentheses are escaped because the text is used as a pattern.
    EXPECT_EXIT(d_charPrintf("%s", tooLong.c_str()), ::testing::ExitedWithCode(255),
                "d_charStrLen\\(workDCharBuffer\\) < LARGE_STRING_BUFFER");
    LexAssertRecorder recorder;
    text = d_charPrintf("%s!", tooLong.c_str());
    EXPECT_EQ(recorder.Last(), "d_charStrLen(workDCharBuffer) < LARGE_STRING_BUFFER");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), (size_t)LARGE_STRING_BUFFER - 1);   // cut short, never past the buffer
    MemoryFree(text);
}

TEST(DCharStrCat, ConcatenatesAndChecksItsArguments)
{
    char *text = d_charStrCat("Star", "base");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Starbase");
    EXPECT_EQ(HeapBlockPool(text), HeapDefaultPool());
    MemoryFree(text);
    text = d_charStrCat("", "");
    EXPECT_STREQ(text, "");
    MemoryFree(text);

    // The longest allowed result: 65,533 characters.
    std::string a(40000, 'a'), b(USHRT_MAX - 2 - 40000, 'b');
    // 40,000 + 25,533 characters make 65,533. With the terminating zero that is 65,534, just below
    // USHRT_MAX (65,535); one more character makes the two equal and fails the check.
    text = d_charStrCat(a.c_str(), b.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), (size_t)USHRT_MAX - 2);
    // The two characters at the seam: the last of the first text and the first of the second.
    EXPECT_EQ(text[39999], 'a');
    EXPECT_EQ(text[40000], 'b');
    MemoryFree(text);

    LexAssertRecorder recorder;
    std::string c = b + "b";   // one more: 65,534
    struct Case {
        const char *str1, *str2, *text;
    } cases[] = {
        {nullptr, "x", "str1 != NULL"},
        {"x", nullptr, "str2 != NULL"},
        {a.c_str(), c.c_str(), "length < USHRT_MAX"},
    };
    for (const Case &k : cases) {
        // Forgets the previous case's message, so a check that doesn't fail can't pass on an old
        // one.
        recorder.Clear();
        EXPECT_EQ(d_charStrCat(k.str1, k.str2), nullptr);
        EXPECT_EQ(recorder.Last(), k.text);
    }

    // The limit makes the allocation for "abcdef" fail. It goes back to 0 right after the call, so
    // that later tests can allocate again.
    HeapSetBlockLimit(4);
    recorder.Clear();
    EXPECT_EQ(d_charStrCat("abc", "def"), nullptr);
    HeapSetBlockLimit(0);
    EXPECT_EQ(recorder.Last(), "string != NULL");
}

TEST(DCharStrDupUpper, UpperCasesOnlyAToZ)
{
    char *text = d_charStrDupUpper("abc xyz-09 {} ABC \xe9");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ABC XYZ-09 {} ABC \xe9");
    EXPECT_EQ(HeapBlockPool(text), HeapDefaultPool());
    MemoryFree(text);
    // NULL is accepted quietly here: no recorder is active yet, so a failed check would end the
    // program.
    EXPECT_EQ(d_charStrDupUpper(nullptr), nullptr);

    LexAssertRecorder recorder;
    HeapSetBlockLimit(2);
    EXPECT_EQ(d_charStrDupUpper("abc"), nullptr);
    HeapSetBlockLimit(0);
    EXPECT_EQ(recorder.Last(), "string != NULL");
}

TEST(DCharRomanNumeral, ZeroToNine)
{
    // The numerals are shifted by one: 0 gives "I", 3 gives "IV" and 9 gives "X".
    const char *expected[10] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    for (int32_t n = 0; n < 10; n++)
        EXPECT_STREQ(d_charRomanNumeral(n), expected[n]) << n;
    EXPECT_STREQ(d_charRomanNumeral(3), "IV");
    LexAssertRecorder recorder;
    // Out of range still gives an empty text and not NULL, so a caller can print the result.
    EXPECT_STREQ(d_charRomanNumeral(10), "");
    EXPECT_EQ(recorder.Last(), "n < 10");
    EXPECT_STREQ(d_charRomanNumeral(-1), "");
    EXPECT_EQ(recorder.Last(), "n >= 0");
}

struct ListCase {
    const char *templ;
    // How many entries of kTexts the list has; 0 and -1 both give an empty result.
    int32_t count;
    const char *expected;
};

const char *const kTexts[] = {"A", "B", "C", "D", "E", "F"};

TEST(DCharExpandList, ListTemplatesForEachCount)
{
    // The count decides how deep the braces open: one text writes only the root, two open the
    // first level, three the second, and further texts repeat the deepest group. With "%s{{, %s}
    // and %s}" and four texts, A goes to the root, B and C to the repeated group, and D after
    // "and".
    const ListCase cases[] = {
        // The texts go out in the order the parts are written: the repeated
        // group takes the middle ones, the part after "and" the last.
        {"%s{{, %s} and %s}", 0, ""},
        {"%s{{, %s} and %s}", 1, "A"},
        {"%s{{, %s} and %s}", 2, "A and B"},
        {"%s{{, %s} and %s}", 3, "A, B and C"},
        {"%s{{, %s} and %s}", 4, "A, B, C and D"},
        {"%s{{, %s} and %s}", 5, "A, B, C, D and E"},
        // The group at the deepest level repeats.
        {"%s{, %s{ and %s}}", 1, "A"},
        {"%s{, %s{ and %s}}", 2, "A, B"},
        {"%s{, %s{ and %s}}", 3, "A, B and C"},
        {"%s{, %s{ and %s}}", 4, "A, B and C and D"},
        // Texts after a group belong to pieces at the level above, and are
        // written after the group.
        {"{{%s, }%s and }%s", 1, "A"},
        {"{{%s, }%s and }%s", 2, "A and B"},
        {"{{%s, }%s and }%s", 3, "A, B and C"},
        {"{{%s, }%s and }%s", 4, "A, B, C and D"},
        // Unclosed groups run to the end of the template.
        {"x{y{z", 1, "x"},
        {"x{y{z", 2, "xy"},
        {"x{y{z", 3, "xyz"},
        // A "}" at the root is an ordinary character.
        {"a}b%s", 1, "a}bA"},
        {"%s}{, %s}", 2, "A}, B"},
        // Every "%s" of a piece writes its text; a piece with none takes none.
        {"%s/%s{ (%s)}", 2, "A/A (B)"},
        {"none{ %s}", 1, "none"},
        {"none{ %s}", 2, "none A"},
        // More pieces with "%s" than texts: the extra ones write nothing.
        {"%s{ and %s}; %s", 2, "A and B; "},
        // A skipped group inside a piece: the span keeps its first character
        // and its count of ordinary characters, so it covers the group.
        {"x{a{b}c%s}", 2, "xa{b}"},
        {"%s{{, %s} and %s}", -1, ""},
    };
    for (const ListCase &c : cases) {
        char dest[128];
        std::memset(dest, '#', sizeof(dest));
        int32_t written = d_charExpandList(dest, sizeof(dest), c.templ, c.count, kTexts);
        EXPECT_STREQ(dest, c.expected) << c.templ << " count " << c.count;
        EXPECT_EQ(written, (int32_t)std::strlen(c.expected)) << c.templ << " count " << c.count;
    }
}

TEST(DCharExpandList, LongListsAndNullTexts)
{
    std::vector<std::string> names;
    std::vector<const char *> texts;
    // The names are finished before their pointers are taken in the next loop, because a growing
    // vector moves its strings and would leave earlier pointers dangling.
    for (int i = 0; i < 40; i++)
        names.push_back("n" + std::to_string(i));
    for (const std::string &n : names)
        texts.push_back(n.c_str());
    std::string expected = "n0";
    // The repeated group writes n1 to n38; n39 goes to the part after "and".
    for (int i = 1; i < 39; i++)
        expected += ", n" + std::to_string(i);
    expected += " and n39";
    char dest[512];
    EXPECT_EQ(d_charExpandList(dest, "%s{{, %s} and %s}", 40, texts.data()), (int32_t)expected.size());
    EXPECT_EQ(std::string(dest), expected);

    // A NULL text writes nothing but still uses up its place, so B stays the second entry and the
    // result is the six characters " and B".
    const char *withNull[] = {nullptr, "B"};
    EXPECT_EQ(d_charExpandList(dest, "%s{{, %s} and %s}", 2, withNull), 6);
    EXPECT_STREQ(dest, " and B");
}

TEST(DCharExpandList, NeverWritesPastTheDestination)
{
    const char *texts[] = {"Alpha", "Beta", "Gamma"};
    // The full text has 21 characters, so 22 is the first size that holds it with its terminating
    // zero and 21 loses the last letter. Size 1 leaves room for the zero alone.
    for (size_t size : {1u, 2u, 6u, 8u, 21u, 22u, 40u}) {
        char buffer[64];
        std::memset(buffer, '#', sizeof(buffer));
        std::string full = "Alpha, Beta and Gamma";
        // The sizes start at 1, so size - 1 can't wrap around.
        std::string expected = full.substr(0, std::min(full.size(), size - 1));
        int32_t written = d_charExpandList(buffer, size, "%s{{, %s} and %s}", 3, texts);
        EXPECT_EQ(std::string(buffer), expected) << size;
        EXPECT_EQ(written, (int32_t)expected.size()) << size;
        for (size_t i = size; i < sizeof(buffer); i++)
            ASSERT_EQ(buffer[i], '#') << size << " byte " << i;
    }
}

}  // namespace
