// The credits compiler: the source data/credits/credits.txt written as the
// archive member "credits.txt" (source/ui/credits/creditsformat.h).
//
// Source format (UTF-8, turned into the game's code page line by line, no
// escapes):
//
//     # a comment line (dropped)
//     {NEW PAGE 6}            a page marker on a line of its own: the page's
//                             display time in seconds (0.1 to 600)
//     the page's lines        shown as written, line breaks included; a
//                             line may hold styled runs "{flags colour
//                             font.fnt $text}" whose font is in the archive
//     {NEW PAGE 0}            the closing marker: nothing may follow it
//
// Blank lines at the end of a page are dropped, those at its start kept (to
// place the text lower in the box). Every page holds some text and stays
// below CREDITS_PAGE_MAX_BYTES; there is at least one page.
#pragma once

#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define CREDITS_SOURCE_NAME "credits.txt"
#define CREDITS_MAX_SECONDS 600

struct CreditsPageDef_t {
    std::string seconds;  // as written in the marker
    std::string text;     // code page bytes, lines joined by line feeds
    int line;             // of the marker
};

// Parses the source into its pages; run fonts are checked against members
// (".fnt" members, compared without regard to letter case). 1, or 0 with
// "file:line: ..." messages (every faulty line).
int CreditsParseSource(const SrcFile_t &file, const std::vector<ResMember_t> &members,
                       std::vector<CreditsPageDef_t> *pages, std::vector<std::string> *errors);

// The member's bytes: each page's marker and text, then the closing marker.
std::vector<uint8_t> CreditsBuildText(const std::vector<CreditsPageDef_t> &pages);

// The builder's step: the folder's credits.txt compiled, its member
// appended. 1, or 0 with messages.
int CreditsCompileFolder(const std::string &folder, const std::string &displayFolder,
                         std::vector<ResMember_t> *members, std::vector<std::string> *errors);
