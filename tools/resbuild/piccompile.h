// The picture compiler: picture sources (data/pictures/<name>.txt) drawn into
// RGB565 and written as the game's picture files - a 16-bit TGA picture
// "<name>.tga", an animation strip "<name>.ani" or a cursor file
// "<name>.cur" (formats in lib/gui/guifile.h).
//
// Source format, one directive per line (the full description is in
// data/README.md):
//
//     # a comment line; blank lines are ignored; "#" after a directive too
//     size 96 64                  the picture's width and height (1 to 2048)
//     strip 24 24 8               frames of 24 x 24, 8 of them: a strip (.ani)
//     cursor 2 2 4 120            hot spot (2, 2), 4 frames of 120 ms: a cursor (.cur)
//     colour steel #5a6e82        a named colour (#rrggbb, or a name)
//     fill steel                  the whole area
//     rect 4 4 20 10 #ff8000      a filled rectangle: x y width height colour
//     box 4 4 20 10 white 2       an outline, 2 pixels thick (1 when left out)
//     gradient 0 0 96 64 down #000040 #2050a0    top to bottom ("right": left to right)
//     bevel 0 0 96 64 #c0c8d0 #303840 2          light top and left, dark bottom and right
//     disc 48 32 10 #e0c040       a filled circle: centre x y, radius
//     ring 48 32 14 white 2       a circle outline, 2 pixels thick (1 when left out)
//     line 0 63 95 0 #ffffff      both ends included
//     dot 3 3 #ff0000             one pixel
//     frame 2                     what follows draws into frame 2 (from 0) of a
//     frame all                   strip or cursor, or into every frame; its
//                                 coordinates start at the frame's top-left
//
// Everything is clipped to the area it draws into (the picture, or the frame).
// Colours become RGB565 values that the file keeps exactly: each channel is
// rounded to 5 bits, and green's sixth bit is 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define PIC_MAX_SIDE 2048
#define PIC_MAX_FRAMES 1024
#define PIC_MAX_COORDINATE 16384  // the largest magnitude of a coordinate or length
#define PIC_STEM_MAX 8

// What a source makes.
#define PIC_KIND_PICTURE 0  // "<name>.tga"
#define PIC_KIND_STRIP 1    // "<name>.ani"
#define PIC_KIND_CURSOR 2   // "<name>.cur"

struct PicPicture_t {
    int kind = PIC_KIND_PICTURE;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameWidth = 0;    // strip and cursor: the size of one frame
    int32_t frameHeight = 0;
    int32_t frameCount = 0;    // 1 for a plain picture
    int32_t hotSpotX = 0;      // cursor
    int32_t hotSpotY = 0;
    int32_t frameDelay = 0;    // cursor: milliseconds per frame
    std::vector<uint16_t> pixels;  // width x height, row 0 at the top
};

// The RGB565 value of a colour 0xRRGGBB as the compiler draws it.
uint16_t PicColourToPixel(uint32_t rgb);

// Parses and draws one source. 1, or 0 with "file:line: ..." messages in
// *errors (every faulty line, not only the first).
int PicParseSource(const SrcFile_t &file, PicPicture_t *picture, std::vector<std::string> *errors);

// The file of a drawn picture: a TGA, or a strip or cursor header followed by
// the TGA.
std::vector<uint8_t> PicBuildFile(const PicPicture_t &picture);
// ".tga", ".ani" or ".cur".
const char *PicExtension(const PicPicture_t &picture);

// Compiles every source (*.txt, byte order of the names) of a folder into
// members "<name>.tga", "<name>.ani" or "<name>.cur" appended to *members;
// <name> is 1 to 8 lower-case letters, digits or underscores. Hidden files,
// editor backups ("~"), folders and files that are not ".txt" (sketches kept
// beside the sources) are passed over.
// displayFolder is how messages name the folder. 1, or 0 with messages.
int PicCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors);

// The pictures the game's event reports name (source/game/economy/econresult.h):
// the shared ones and, for every empire letter, its incident and emblem
// pictures. Each one missing from members (names compared without regard to
// case, as the game finds them) adds "<displayFolder>: ..." to *errors.
// 1 when none is missing.
int PicCheckEventPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                          std::vector<std::string> *errors);
// The same for the pictures of the military results' reports
// (source/game/military/milresult.h).
int PicCheckMilitaryPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                             std::vector<std::string> *errors);
// The same for the strips of a world the blight has eaten
// (source/game/monster.h).
int PicCheckMonsterPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                            std::vector<std::string> *errors);
