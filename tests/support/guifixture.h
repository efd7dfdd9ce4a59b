// What the control tests share: the services and the headless display they
// run on, and pictures and fonts built in memory for their test archives
// (tests/support/testarchive.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/gui/mouse.h"
#include "tests/support/testarchive.h"

// Memory pools, the manual clock, the timers (10 ms units) and the headless
// present backend; failed assertions end the test program.
void GuiTestStartServices(void);
void GuiTestStopServices(void);

// The 800 x 600 display with a 1 x 1 mouse cursor; 1 on success.
int GuiTestStartDisplay(DduiMouseCursor_t *cursor);
void GuiTestStopDisplay(DduiMouseCursor_t *cursor);

// A picture built from its source text ("size 40 20\nfill #000000\n...");
// the member name is name plus the picture's extension. Adds a failure to the
// running test when the source is refused.
TestArchiveMember_t GuiTestPicture(const std::string &name, const std::string &source);

// A font file 10 rows high whose every glyph is 4 pixels wide and filled
// red below its first row; colourable or plain.
std::vector<uint8_t> GuiTestPlainFont(int colourable);
