// What the control tests share: the services and the headless display they
// run on, and small archives of pictures and fonts built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/gui/mouse.h"
#include "lib/gui/widget.h"

// A member of a test archive: its name and bytes.
typedef std::pair<std::string, std::vector<uint8_t>> GuiTestMember_t;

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
GuiTestMember_t GuiTestPicture(const std::string &name, const std::string &source);

// A font file 10 rows high whose every glyph is 4 pixels wide and filled
// red below its first row; colourable or plain.
std::vector<uint8_t> GuiTestPlainFont(int colourable);

// Writes the members into a ZIP archive at path and opens it as the resource
// archive; 1 on success (failures are added to the running test).
int GuiTestOpenArchive(const char *path, const std::vector<GuiTestMember_t> &members);

// A left click in the middle of a widget, as the window delivers it (move,
// press, release).
void GuiTestClickWidget(DduiWidget_t *widget);

// The pixels of a rectangle of the capture sink's last frame whose red,
// green and blue each lie within tolerance of r, g, b; -1 without a frame.
int32_t GuiTestCountNear(int32_t x0, int32_t y0, int32_t w, int32_t h, int r, int g, int b, int tolerance);
