// The layout compiler: layout sources (data/layouts/<name>.txt) written as
// screen descriptions "<name>.wdf" (version 2) or menu description files
// "<name>.mnu" (version 1), in the record layouts of lib/gui/wdf.h.
//
// Source format, one directive per line (the full description is in
// data/README.md):
//
//     # a comment line; "#" followed by a blank ends a line's words too
//     screen 640 480 backdrop.tga      a screen: the window's width, height and
//                                      background picture ("none": none)
//     <type> <id> <x> <y> <w> <h> [key=value | flag]...
//                                      one control: its type (button, menu,
//                                      slider, scrollbar, listbox, picture,
//                                      textbox), instance id, geometry and
//                                      options (see data/README.md)
//
//     menu                             a menu description file instead
//     item <id> <state> <icon> "text"  one item: state hidden, enabled or greyed
//
// A source whose name begins with '@' is per empire: it makes five files, one
// for each empire letter of EMPIRE_LETTERS put in place of the '@', and
// every '@' in a name inside it becomes the same letter.
//
// Every picture, font and menu description a source names must exist in the
// archive being built (the pictures and fonts steps run first); instance ids
// are unique within a file, item ids within a menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"
#include "source/game/empireids.h"

#define WDF_EMPIRE_PLACEHOLDER '@'
#define WDF_STEM_MAX 8

// What a name inside a layout refers to.
#define WDF_USE_PICTURE 0
#define WDF_USE_FONT 1
#define WDF_USE_MENU 2

struct WdfNameUse_t {
    std::string name;  // as written into the file (placeholder replaced)
    int kind;          // WDF_USE_...
    int line;          // of the source
};

// A compiled layout, before its names are checked.
struct WdfLayoutImage_t {
    int isMenu = 0;               // 1: a menu description file
    std::vector<uint8_t> bytes;   // the file
    std::vector<WdfNameUse_t> uses;
};

// Parses one source into a file. letter is the empire letter that replaces
// the placeholder (0 for a source that is not per empire: a placeholder is
// then refused). 1, or 0 with "file:line: ..." messages (every faulty line).
int WdfParseSource(const SrcFile_t &file, char letter, WdfLayoutImage_t *layout, std::vector<std::string> *errors);

// Checks the names a layout uses against the archive's members (compared
// without regard to letter case): pictures must be members, fonts ".fnt"
// members, menu descriptions ".mnu" members. 1, or 0 with messages.
int WdfCheckNames(const std::string &sourceName, const WdfLayoutImage_t &layout,
                  const std::vector<ResMember_t> &members, std::vector<std::string> *errors);

// The builder's step: compiles every source of the folder (byte order of the
// names) and appends its members; names are checked against *members as
// they stand (the pictures and fonts) plus the menu descriptions of the
// folder. 1, or 0 with messages.
int WdfCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors);
