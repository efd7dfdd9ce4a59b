// The headless display every suite that shows something runs on, with the
// services under it and the leak checks after it, and the pictures and fonts
// the control tests build in memory for their test archives
// (tests/support/testarchive.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/gui/display.h"
#include "lib/gui/mouse.h"
#include "lib/gui/widget.h"
#include "tests/support/testarchive.h"

// Memory pools, the manual clock and the timers (10 ms units); failed
// assertions end the test program. Stopped in the opposite order.
void GuiTestStartServices(void);
void GuiTestStopServices(void);

// One headless display: what the suite asks for (zero is the default) and
// what the fixture keeps between start and stop.
typedef struct GuiTestDisplay_t {
    DisplayRedrawCallback_t redraw = nullptr;  // DisplayInit's redraw callback
    int32_t start3D = 0;                       // 1: Display3DInit as well
    int32_t fontCount = 0;                     // above 0: the font manager with that many fonts
    int32_t cursor = 0;                        // 1: a 1 x 1 mouse cursor of the fixture's own
    // Kept by the fixture.
    uint32_t uiBlocks = 0;                     // the UI pool's blocks before the start
    int32_t liveWidgets = 0;                   // the widgets alive before the start
    DduiMouseCursor_t mouseCursor = {};
} GuiTestDisplay_t;

// After the services (and whatever the suite opens first, such as its
// archive): notes where the leak checks start, then starts the headless
// 800 x 600 display with what display asks for; 1 on success (a failure is
// added to the running test).
int GuiTestStartDisplay(GuiTestDisplay_t *display);
// Shuts the display down (the fixture's cursor, the 3D layer, the display)
// and runs the leak checks.
void GuiTestStopDisplay(GuiTestDisplay_t *display);

// The leak checks alone, for a suite that starts and stops the display
// itself: GuiTestNoteLeakStart before, GuiTestExpectNoLeaks after
// DisplayShutdown. Every widget freed, no image in the cache, no scratch
// surface that DisplayShutdown had to release, no surface of the rendering
// library, the mouse thread ended and the UI pool back to its blocks.
void GuiTestNoteLeakStart(GuiTestDisplay_t *display);
void GuiTestExpectNoLeaks(const GuiTestDisplay_t *display);

// A picture built from its source text ("size 40 20\nfill #000000\n...");
// the member name is name plus the picture's extension. Adds a failure to the
// running test when the source is refused.
TestArchiveMember_t GuiTestPicture(const std::string &name, const std::string &source);

// A font file 10 rows high whose every glyph is 4 pixels wide and filled
// red below its first row; colourable or plain.
std::vector<uint8_t> GuiTestPlainFont(int colourable);

// A left click in the middle of a widget, as the window delivers it (move,
// press, release).
void GuiTestClickWidget(DduiWidget_t *widget);

// The pixels of a rectangle of the capture sink's last frame whose red,
// green and blue each lie within tolerance of r, g, b; -1 without a frame.
int32_t GuiTestCountNear(int32_t x0, int32_t y0, int32_t w, int32_t h, int r, int g, int b, int tolerance);
