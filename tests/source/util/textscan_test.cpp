#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "source/util/textscan.h"

namespace {

TEST(TextScan, CommentLineThenFields)
{
    const char *buffer = "! comment\r\nALPHA 10";
    char word[32] = "";
    int used = TextScan(buffer, 0, "%s", word);
    EXPECT_STREQ(word, "ALPHA");
    // The comment line, ALPHA and the blank after it.
    EXPECT_EQ(used, (int)std::strlen("! comment\r\nALPHA "));
    int value = 0;
    EXPECT_EQ(TextScan(buffer + used, 0, "%d", &value), 2);
    EXPECT_EQ(value, 10);
}

TEST(TextScan, SeveralCommentLines)
{
    int v = 0;
    EXPECT_EQ(TextScan("!one\r\n!two\r\nX=5", 0, "X=%d", &v), 15);
    EXPECT_EQ(v, 5);
    // A bare CR ends the comment skipping right after it.
    EXPECT_EQ(TextScan("!one\r!X", 0, "!X"), 7);
    // A comment that runs to the end leaves nothing to scan.
    EXPECT_EQ(TextScan("!only a comment", 0, "%d", &v), -15);
}

TEST(TextScan, NumericFieldLength)
{
    int v = -1;
    std::string digits64(62, '0');
    digits64 += "42";
    EXPECT_EQ(TextScan(digits64.c_str(), 0, "%d", &v), 64);
    EXPECT_EQ(v, 42);
    std::string digits65 = "0" + digits64;
    v = -1;
    EXPECT_EQ(TextScan(digits65.c_str(), 0, "%d", &v), 0);
    EXPECT_EQ(v, -1);
    double d = -1.0;
    EXPECT_EQ(TextScan((digits65 + ",").c_str(), 0, "%f,", &d), 0);
    EXPECT_EQ(d, -1.0);
    // Text fields have no limit.
    std::string longText(300, 'x');
    char text[400];
    EXPECT_EQ(TextScan(longText.c_str(), 0, "%s", text), 300);
    EXPECT_EQ(std::string(text), longText);
}

TEST(TextScan, Conversions)
{
    int a = 0;
    int b = 0;
    double d = 0.0;
    char s[32] = "";
    EXPECT_EQ(TextScan("-42,3.25;name\r\n", 0, "%d,%f;%s", &a, &d, s), 15);
    EXPECT_EQ(a, -42);
    EXPECT_EQ(d, 3.25);
    EXPECT_STREQ(s, "name");
    EXPECT_EQ(TextScan("+7 99999999999", 0, "%d %d", &a, &b), 14);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 2147483647);   // saturated
    EXPECT_EQ(TextScan("12abc", 0, "%d", &a), 5);   // digits up to the first other character
    EXPECT_EQ(a, 12);
}

TEST(TextScan, LineFeedStandsForTheLineEnd)
{
    int a = 0;
    int b = 0;
    EXPECT_EQ(TextScan("10\r\n20\r\nrest", 0, "%d\n%d\n", &a, &b), 8);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    // A line feed in the format skips the rest of the line.
    char s[16] = "";
    EXPECT_EQ(TextScan("\"a b\" junk\r\nNEXT", 0, "%t\nNEXT", s), 16);
    EXPECT_STREQ(s, "a b");
    // A CR that ends a field takes its LF with it.
    EXPECT_EQ(TextScan("ABC\r\nDEF", 0, "%s", s), 5);
    EXPECT_STREQ(s, "ABC");
    // No CR before the input ends.
    EXPECT_EQ(TextScan("abc", 0, "\n"), -3);
}

TEST(TextScan, QuotedTextAndPercent)
{
    char s[32] = "";
    int v = 0;
    EXPECT_EQ(TextScan("\"Hello, world\",7", 0, "%t,%d", s, &v), 16);
    EXPECT_STREQ(s, "Hello, world");
    EXPECT_EQ(v, 7);
    EXPECT_EQ(TextScan("\"\"", 0, "%t", s), 2);
    EXPECT_STREQ(s, "");
    // The text must start with a quote ...
    EXPECT_EQ(TextScan("Hello", 0, "%t", s), ~0);
    // ... and end with one.
    EXPECT_EQ(TextScan("\"Hello", 0, "%t", s), -6);
    EXPECT_EQ(TextScan("50 %", 0, "%d %%", &v), 4);
    EXPECT_EQ(v, 50);
    EXPECT_EQ(TextScan("50 x", 0, "%d %%", &v), ~3);
    // '%' with an unknown letter is ignored.
    EXPECT_EQ(TextScan("AB", 0, "A%qB"), 2);
}

TEST(TextScan, FailureResults)
{
    int v = 0;
    char s[16];
    const struct {
        const char *input;
        const char *format;
        int result;
    } cases[] = {
        {"X=5", "Y=%d", ~0},   // literal mismatch: one's complement of the count
        {"AB=5", "AC", ~1},
        {"AB", "ABC", -2},     // input ended
        {"", "A", 0},          // input ended with nothing consumed
        {"12", "%d,%d", -2},   // the terminator never came
        {" 5", "%d", -1},      // empty numeric field
        {"A,,", "A,%d,", -3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextScan(c.input, 0, c.format, &v), c.result) << c.input << " / " << c.format;
    // An empty text field is allowed.
    EXPECT_EQ(TextScan(",x", 0, "%s,%s", s, s + 8), 2);
    EXPECT_STREQ(s, "");
    EXPECT_STREQ(s + 8, "x");
}

TEST(TextScan, LengthLimitsTheInput)
{
    int v = 0;
    EXPECT_EQ(TextScan("10 20", 2, "%d", &v), 2);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(TextScan("ABC", 2, "ABC"), -2);
    // Length 0 measures the text; bytes after the NUL are not read.
    EXPECT_EQ(TextScan("AB\0C", 0, "ABC"), -2);
}

TEST(TextScan, BlanksInTheFormatSkipBlanks)
{
    int a = 0;
    int b = 0;
    EXPECT_EQ(TextScan("A \t 1,2", 0, "A %d,%d", &a, &b), 7);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(TextScan("A1,2", 0, "A %d,%d", &a, &b), 4);
}

TEST(TextScan, KeywordLookupIgnoresCase)
{
    const TextScanKeyword_t table[] = {
        {"SETWHITE", 1}, {"SETBLACK", 2}, {"Fade", 3}, {"SET", 4}, {"", 0}, {"AFTEREND", 5},
    };
    const struct {
        const char *word;
        int32_t value;
    } cases[] = {
        {"setblack", 2}, {"SETBLACK", 2}, {"SetBlack", 2}, {"setwhite", 1}, {"FADE", 3},
        {"set", 4},      {"SETB", -1},    {"SETBLACKX", -1}, {"", -1},     {"afterend", -1},
        {"SET[", -1},    {"fade{", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextScanKeyword(c.word, table, -1), c.value) << c.word;
    const TextScanKeyword_t empty[] = {{"", 0}};
    EXPECT_EQ(TextScanKeyword("setblack", empty, 77), 77);
}

TEST(TextScan, KeywordOfFullLengthName)
{
    TextScanKeyword_t table[2] = {};
    std::memset(table[0].name, 'k', sizeof(table[0].name));   // no NUL in the name
    table[0].value = 9;
    std::string word(32, 'K');
    EXPECT_EQ(TextScanKeyword(word.c_str(), table, 0), 9);
    EXPECT_EQ(TextScanKeyword((word + "K").c_str(), table, 0), 0);
    EXPECT_EQ(TextScanKeyword(word.substr(0, 31).c_str(), table, 0), 0);
}

}  // namespace
