// The credits compiler: the pages it reads, the text it writes (as the
// credits screen reads it), the faults it refuses with file and line, and
// the real credits of the data folder.
#include "tools/resbuild/credcompile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/ui/credits/creditsformat.h"

namespace {

// Parses credits sources into pages, writes the pages out as the text of the credits screen and
// compares both, and the error messages, with what is expected. Compile gives every source the
// same path, which is why that path heads each message, and checks font names against the small
// member list kArchive. A parsed page keeps its seconds, its marker's line and its text;
// CreditsBuildText then joins the pages and adds the closing marker. The last test runs the folder
// compiler over the real credits.
struct Compiled {
    int ok;
    std::vector<CreditsPageDef_t> pages;
    std::vector<std::string> errors;
};

// Only the names matter to these tests, so one byte of data is enough. They are matched without
// regard to case, as KELV15.FNT in a source finds kelv15.fnt. The image is here as a member that
// exists but is no font.
const std::vector<ResMember_t> kArchive = {{"kelv15.fnt", {1}}, {"vasr20.fnt", {1}}, {"credits.tga", {1}}};

Compiled Compile(const std::string &source)
{
    Compiled c;
    SrcFile_t file;
    // The parser runs only if the text could be taken in as a source file; otherwise pages stays
    // empty and the errors are those of the first step.
    c.ok = SrcFileFromText("data/credits/credits.txt", source, &file, &c.errors) &&
           CreditsParseSource(file, kArchive, &c.pages, &c.errors);
    return c;
}

std::string Text(const std::vector<uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(CreditsCompile, PagesAreWrittenBehindTheirMarkersAndClosed)
{
    // Comments go wherever they stand, also inside a page and after the end. A marker may have
    // spaces around it and a fraction in its seconds.
    Compiled c = Compile("# the credits\n"
                         "\n"
                         "{NEW PAGE 6}\n"
                         "\n"
                         "{66 255 KELV15.FNT $Title}\n"
                         "made by us, caf\xC3\xA9 included\n"
                         "# a comment inside a page\n"
                         "\n"
                         "  \n"
                         "  {NEW PAGE 2.5}  \n"
                         "second\n"
                         "{NEW PAGE 0}\n"
                         "\n"
                         "# after the end\n");
    ASSERT_EQ(c.ok, 1) << (c.errors.empty() ? "" : c.errors[0]);
    // The closing marker ends the last page and is not a page itself, so three markers give two
    // pages.
    ASSERT_EQ(c.pages.size(), 2u);
    EXPECT_EQ(c.pages[0].seconds, "6");
    EXPECT_EQ(c.pages[0].line, 3);
    // Blank lines at a page's start stay, those at its end go; the text is
    // in the code page.
    EXPECT_EQ(c.pages[0].text, "\n{66 255 KELV15.FNT $Title}\nmade by us, caf\xE9 included");
    EXPECT_EQ(c.pages[1].seconds, "2.5");
    EXPECT_EQ(c.pages[1].text, "second");
    // The text follows its marker directly, with no newline put between them. The first page
    // starts on a new line only because its own leading blank line was kept, while "second" stands
    // right behind its marker.
    EXPECT_EQ(Text(CreditsBuildText(c.pages)), "{NEW PAGE 6}\n{66 255 KELV15.FNT $Title}\nmade by us, caf\xE9 included\n"
                                               "{NEW PAGE 2.5}second\n"
                                               "{NEW PAGE 0}\n");
}

TEST(CreditsCompile, RefusesBadSourcesWithFileAndLine)
{
    // Messages are compared whole. A missing page or closing marker belongs to the whole source
    // and carries no line, while an empty or oversized page is reported at its marker's line. ".5"
    // is refused for its form, since 0.5 would be within the range. The last case is exactly
    // CREDITS_PAGE_MAX_BYTES long, which is already too much.
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"", "data/credits/credits.txt: no closing marker: the text ends with {NEW PAGE 0}"},
        {"{NEW PAGE 0}\n", "data/credits/credits.txt: no page: a page begins with {NEW PAGE <seconds>}"},
        {"words first\n{NEW PAGE 3}\na\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:1: text before the first page marker is never shown"},
        {"{NEW PAGE 3}\na\n{NEW PAGE 0}\nmore\n",
         "data/credits/credits.txt:4: text after the closing marker is never shown"},
        {"{NEW PAGE 3}\na\n{NEW PAGE 0}\n{NEW PAGE 2}\n",
         "data/credits/credits.txt:4: a marker after the closing marker (line 3)"},
        {"{NEW PAGE 3}\n\n{NEW PAGE 0}\n", "data/credits/credits.txt:1: the page holds no text"},
        {"{NEW PAGE three}\na\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:1: '{NEW PAGE three}': a page marker is {NEW PAGE <seconds>} (0.1 to 600), the "
         "closing marker {NEW PAGE 0}"},
        {"{NEW PAGE 601}\na\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:1: '{NEW PAGE 601}': a page marker is {NEW PAGE <seconds>} (0.1 to 600), the "
         "closing marker {NEW PAGE 0}"},
        {"{NEW PAGE .5}\na\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:1: '{NEW PAGE .5}': a page marker is {NEW PAGE <seconds>} (0.1 to 600), the "
         "closing marker {NEW PAGE 0}"},
        {"{NEW PAGE 3}\na\n{NEW PAGE 3}\n", "data/credits/credits.txt: no closing marker: the text ends with {NEW PAGE 0}"},
        {"{NEW PAGE 3}\nsee {NEW PAGE 4}\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:2: a page marker stands on a line of its own"},
        {"{NEW PAGE 3}\n{66 255 nosuch.fnt $x}\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:2: unknown font 'nosuch.fnt': the archive has no such member"},
        {"{NEW PAGE 3}\n{66 255 credits.tga $x}\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:2: '{66 255 credits.tga $': a styled run is {flags colour font.fnt $text}"},
        {"{NEW PAGE 3}\n{66 kelv15.fnt $x}\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:2: '{66 kelv15.fnt $': a styled run is {flags colour font.fnt $text}"},
        {"{NEW PAGE 3}\n{66 255 kelv15.fnt $x\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:2: '{' opens a styled run: {flags colour font.fnt $text}"},
        {"{NEW PAGE 3}\nan arrow \xE2\x86\x92 here\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:2:10: character U+2192 has no form in the game's code page"},
        {"{NEW PAGE 3}\n" + std::string(CREDITS_PAGE_MAX_BYTES, 'x') + "\n{NEW PAGE 0}\n",
         "data/credits/credits.txt:1: the page is 81920 bytes; it must stay below 81920"},
    };
    for (const auto &c : cases) {
        // Cut to 80 characters so that the oversized page does not flood the test output.
        SCOPED_TRACE(c.source.substr(0, 80));
        Compiled r = Compile(c.source);
        EXPECT_EQ(r.ok, 0);
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0], c.message);
        // Holds even where a good page comes before the fault, as in the case with text after the
        // closing marker.
        EXPECT_TRUE(r.pages.empty()) << "no pages from a faulty source";
    }
}

TEST(CreditsCompile, TheDataFolderHoldsCreditsOfSeveralPages)
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    // The fonts the credits' runs name.
    for (const char *font : {"kelv15.fnt", "kelv20.fnt", "kelv28.fnt", "vasr15.fnt"})
        members.push_back(ResMember_t{font, {1}});
    ASSERT_EQ(CreditsCompileFolder(std::string(HV_DATA_DIR) + "/credits", "data/credits", &members, &errors), 1)
        << (errors.empty() ? "" : errors[0]);
    // The credits text is added behind the fonts, so it is the last member.
    ASSERT_EQ(members.back().name, CREDITS_TEXT_MEMBER);
    const std::string text = Text(members.back().data);
    EXPECT_EQ(text.find(CREDITS_PAGE_MARKER), 0u) << "the text begins with its first page";
    // 13 is the closing marker's 12 characters and its newline, so nothing may follow the marker.
    EXPECT_EQ(text.substr(text.size() - 13), std::string(CREDITS_CLOSING_MARKER) + "\n");
    EXPECT_NE(text.find("THE HV:VKR DEVELOPERS"), std::string::npos);
    for (const char *library : {"SDL 2", "zlib licence", "FreeType", "DejaVu", "GoogleTest", "Google Benchmark"})
        EXPECT_NE(text.find(library), std::string::npos) << library;
}

}  // namespace
