/*
 * Compiles the credits source into one archive member: the source is read, parsed into pages, and
 * the pages are joined again into a single text. Parsing carries on past a faulty line so that one
 * run reports as many faults as it can, and hands its pages over only when there were none. The
 * member list is both input and output: styled runs are checked against the fonts already in it,
 * so the font members must be there before this step runs.
 */
#include "tools/resbuild/credcompile.h"

#include <cstdlib>

#include "source/ui/credits/creditsformat.h"
#include "tools/resbuild/codepage.h"

// A marker's seconds: digits with an optional fraction, 0.1 to the limit.
static bool _creditsParseSeconds(const std::string &text)
{
    size_t digits = 0, dots = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits++;
        else if (c == '.')
            dots++;
        else
            return false;
    }
    // The shape is settled before strtod, which would also take signs, exponents or "inf". The
    // digit count comes first because text[0] and back() need a text that is not empty. ".5" and
    // "5." stop here; "0.05" passes and fails the range below.
    if (digits == 0 || dots > 1 || text[0] == '.' || text.back() == '.')
        return false;
    const double seconds = std::strtod(text.c_str(), nullptr);
    return seconds >= 0.1 && seconds <= CREDITS_MAX_SECONDS;
}

static bool _creditsHasFont(const std::vector<ResMember_t> &members, const std::string &name)
{
    const std::string wanted = SrcUpper(name);
    for (const ResMember_t &m : members)
        if (SrcUpper(m.name) == wanted)
            return true;
    return false;
}

// The styled runs of one page line (code page bytes): each "{" opens a run
// head "{flags colour font.fnt $" closed by a later "}". An empty message
// when they are well formed.
static std::string _creditsCheckRuns(const std::string &line, const std::vector<ResMember_t> &members)
{
    size_t at = 0;
    // A lone "}" outside a run is plain text. The closing brace is sought only after the "$", and
    // the scan resumes behind it, so a "{" within a run's text is not taken as a new run.
    while ((at = line.find('{', at)) != std::string::npos) {
        const size_t dollar = line.find('$', at);
        const size_t close = dollar == std::string::npos ? std::string::npos : line.find('}', dollar);
        // Covers a missing "$" as well, since close is then npos too.
        if (close == std::string::npos)
            return "'{' opens a styled run: {flags colour font.fnt $text}";
        const std::string head = line.substr(at + 1, dollar - at - 1);
        char *end = nullptr;
        // Only the place where strtol stops matters, not the number. With no digits it stops at
        // the start of the text, which the tests on p and colour catch. For the head "0 15
        // small.fnt " it stops after "0", then after "15", and the rest trims to "small.fnt".
        std::strtol(head.c_str(), &end, 10);
        const char *p = end;
        bool ok = p != head.c_str() && *p == ' ';
        if (ok) {
            const char *colour = p + 1;
            std::strtol(colour, &end, 10);
            ok = end != colour && *end == ' ';
        }
        std::string font = ok ? SrcTrim(std::string(end)) : std::string();
        // At least five characters, so that the substr of the last four stays in range and a name
        // stands before the extension.
        if (!ok || font.size() < 5 || SrcUpper(font.substr(font.size() - 4)) != ".FNT")
            return "'{" + head + "$': a styled run is {flags colour font.fnt $text}";
        if (!_creditsHasFont(members, font))
            return "unknown font '" + font + "': the archive has no such member";
        at = close + 1;
    }
    return "";
}

int CreditsParseSource(const SrcFile_t &file, const std::vector<ResMember_t> &members,
                       std::vector<CreditsPageDef_t> *pages, std::vector<std::string> *errors)
{
    const std::string marker = CREDITS_PAGE_MARKER;
    int ok = 1;
    bool closed = false;
    int closingLine = 0;
    // Collected locally, so *pages stays untouched when any line is faulty.
    std::vector<CreditsPageDef_t> read;
    // Finishes the page being read: its trailing blank lines go.
    auto finish = [&]() {
        if (read.empty())
            return;
        CreditsPageDef_t &page = read.back();
        while (!page.text.empty() && (page.text.back() == '\n' || page.text.back() == ' ' || page.text.back() == '\t'))
            page.text.pop_back();
        if (SrcTrim(page.text).empty()) {
            errors->push_back(SrcFormatError(file.name, page.line, "the page holds no text"));
            ok = 0;
        } else if (page.text.size() >= CREDITS_PAGE_MAX_BYTES) {
            errors->push_back(SrcFormatError(file.name, page.line,
                                             "the page is " + std::to_string(page.text.size()) +
                                                 " bytes; it must stay below " +
                                                 std::to_string(CREDITS_PAGE_MAX_BYTES)));
            ok = 0;
        }
    };
    for (size_t i = 0; i < file.lines.size(); i++) {
        const int lineNumber = (int)i + 1;
        const std::string &line = file.lines[i];
        // Tested on the untrimmed line: an indented "#" is page text.
        if (!line.empty() && line[0] == '#')
            continue;
        const std::string trimmed = SrcTrim(line);
        if (trimmed.compare(0, marker.size(), marker) == 0) {
            const bool shape = trimmed.size() > marker.size() + 2 && trimmed[marker.size()] == ' ' &&
                               trimmed.back() == '}';
            const std::string seconds =
                shape ? trimmed.substr(marker.size() + 1, trimmed.size() - marker.size() - 2) : std::string();
            // Checked before finish(), which has already run for the last page and would repeat
            // its messages.
            if (closed) {
                errors->push_back(SrcFormatError(file.name, lineNumber,
                                                 "a marker after the closing marker (line " +
                                                     std::to_string(closingLine) + ")"));
                ok = 0;
                continue;
            }
            finish();
            // Compared as text: "0.0" does not close the credits but fails the range check.
            if (shape && seconds == "0") {
                closed = true;
                closingLine = lineNumber;
                continue;
            }
            if (!shape || !_creditsParseSeconds(seconds)) {
                errors->push_back(SrcFormatError(file.name, lineNumber,
                                                 "'" + trimmed + "': a page marker is {NEW PAGE <seconds>} (0.1 to " +
                                                     std::to_string(CREDITS_MAX_SECONDS) +
                                                     "), the closing marker {NEW PAGE 0}"));
                ok = 0;
            }
            // Added even when the marker is faulty, so that the lines below it belong to a page
            // and are not reported as text before the first one.
            read.push_back(CreditsPageDef_t{seconds, "", lineNumber});
            continue;
        }
        if (trimmed.empty() && (read.empty() || closed))
            continue;
        if (read.empty() || closed) {
            errors->push_back(SrcFormatError(file.name, lineNumber,
                                             closed ? "text after the closing marker is never shown"
                                                    : "text before the first page marker is never shown"));
            ok = 0;
            continue;
        }
        if (line.find(marker) != std::string::npos) {
            errors->push_back(SrcFormatError(file.name, lineNumber, "a page marker stands on a line of its own"));
            ok = 0;
            continue;
        }
        std::string bytes;
        std::string why;
        int column = 0;
        if (!CodePageConvertUtf8(line, &bytes, &why, &column)) {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, column, why));
            ok = 0;
            continue;
        }
        // Runs are checked line by line, so a run cannot continue on the next line.
        const std::string runs = _creditsCheckRuns(bytes, members);
        if (!runs.empty()) {
            errors->push_back(SrcFormatError(file.name, lineNumber, runs));
            ok = 0;
            continue;
        }
        // Reached only by good lines; a page whose every line was refused is therefore also
        // reported as holding no text.
        read.back().text += bytes + "\n";
    }
    if (!closed) {
        errors->push_back(SrcFormatError(file.name, 0, "no closing marker: the text ends with {NEW PAGE 0}"));
        ok = 0;
        // The closing marker would have finished the last page; without one it is still unchecked
        // here.
        finish();
    }
    if (read.empty()) {
        errors->push_back(SrcFormatError(file.name, 0, "no page: a page begins with {NEW PAGE <seconds>}"));
        ok = 0;
    }
    if (ok)
        *pages = read;
    return ok;
}

std::vector<uint8_t> CreditsBuildText(const std::vector<CreditsPageDef_t> &pages)
{
    std::string text;
    // The text follows the brace directly: seconds "6" and text "Hello" give "{NEW PAGE 6}Hello"
    // and a line feed. A blank line kept at a page's start thus becomes a line feed right after
    // the brace.
    for (const CreditsPageDef_t &page : pages)
        text += std::string(CREDITS_PAGE_MARKER) + " " + page.seconds + "}" + page.text + "\n";
    // The reader ends the text on its last byte: the closing marker's line
    // feed.
    text += std::string(CREDITS_CLOSING_MARKER) + "\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

int CreditsCompileFolder(const std::string &folder, const std::string &displayFolder,
                         std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    SrcFile_t file;
    std::vector<CreditsPageDef_t> pages;
    if (!SrcFileRead(folder + "/" + CREDITS_SOURCE_NAME, displayFolder + "/" + CREDITS_SOURCE_NAME, &file, errors) ||
        !CreditsParseSource(file, *members, &pages, errors))
        return 0;
    // Appended last, so a failed read or parse leaves the member list as it was.
    members->push_back(ResMember_t{CREDITS_TEXT_MEMBER, CreditsBuildText(pages)});
    return 1;
}
