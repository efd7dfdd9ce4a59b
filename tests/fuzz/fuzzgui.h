// The GUI set-up of the picture, font and layout targets: the services and
// the headless display the controls run on, and the members of a resource
// archive that the game's layouts name (pictures, fonts, menu descriptions).
#pragma once

#include <vector>

#include "tests/fuzz/fuzzsupport.h"

// Memory pools, the manual clock, the timers, the headless 800 x 600 display
// with a 1 x 1 mouse cursor and a font registry. Ends the process when the
// display does not start.
void FuzzStartGui(void);

// The tolerated assertions of the picture, cursor and font readers (their
// headers document them): a missing member, a damaged picture or font file,
// a picture that is not 16-bit, a TGA whose origin is not at the lower left,
// a colourable font sheet of another image type.
extern const FuzzTolerated_t GFuzzGuiTolerated[];
extern const int GFuzzGuiToleratedCount;

// The pictures, cursors and strips of data/pictures (those larger than a few
// kilobytes replaced by a small picture of the same name, so that the archive
// stays small), a small plain font under every font name of the game and the
// menu descriptions of data/layouts; the screen descriptions themselves when
// withLayouts is 1. Ends the process when the sources do not compile.
std::vector<FuzzMember_t> FuzzGuiMembers(int withLayouts);

// A small font file (every glyph 3 pixels wide, 7 rows high), plain or
// colourable, as the font compiler writes it.
std::vector<uint8_t> FuzzSmallFont(int colourable);
