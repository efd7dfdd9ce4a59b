// The credits screen (screen 18, "credits.wdf"): the game's credits as timed
// text pages read from "credits.txt" (creditsformat.h), and then the end of
// the program. It is the way out: the opening menu leads to it, and nothing
// leads from it to another screen.
//
// A one-second timer turns the pages: a page marked "{NEW PAGE n}" stays for
// n ticks (a page turns on the first tick whose count-down is 0 or below, so
// a fraction of a second or a time of 0 still turns). After the last page,
// or at once on a click or a key, the music fades out and the program is
// asked to close (the close request of the main window). A missing or empty
// "credits.txt" is a text without pages: the fade and the close follow at
// once.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/textbox.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

#define CREDITS_ID_TEXT 463             // the text box of "credits.wdf" (WDF type 14)
#define CREDITS_WIDTH 800
#define CREDITS_HEIGHT 600
#define CREDITS_TICK_UNITS 100          // the page timer: one second
#define CREDITS_COUNTDOWN_START 100     // so that the step at load shows the first page
#define CREDITS_TEXT_EMPIRE 1           // whose colour 0 the text is drawn in
#define CREDITS_FADE_KIND_OUT 1
#define CREDITS_FADE_PERCENT 100
#define CREDITS_CLICK_FADE_MS 2000      // a click or a key
#define CREDITS_END_FADE_MS 3000        // after the last page

// The screen record: the root widget and the text box.
typedef struct CreditsScreen_t {
    DduiWidget_t *rootWidget;
    TextBox_t *textBox;  // NULL when the layout has none (the pages are then not shown)
} CreditsScreen_t;

// The page state, for tests.
typedef struct CreditsState_t {
    const char *text;       // the loaded text (NULL: none), zero-terminated
    int32_t textSize;       // its size in bytes, the terminator included
    int32_t position;       // the reading position: the next page marker
    int32_t countdown;      // hundredths of a second until the page turns
    int32_t timerId;        // the page timer, 0 when none
    int32_t pagesShown;     // pages put into the text box so far
    int32_t closing;        // 1 once the close was asked for
} CreditsState_t;

// What the screen asks of the program; each member may be NULL for its
// default: sleep blocks the main thread (OsSleepMs), postClose posts the
// close request to the main window (WM_CLOSE to the display's window).
typedef struct CreditsServices_t {
    void (*sleep)(uint32_t milliseconds);
    void (*postClose)(void);
} CreditsServices_t;

// Installs the handlers into row 18 of the screen table.
void CreditsScreenInstall(void);
// Installs the services (copied; NULL: the defaults).
void CreditsSetServices(const CreditsServices_t *services);

// Screen handlers.
void CreditsScreenLoad(const char *fileName);
void CreditsScreenUnload(void);
void CreditsScreenActivate(DduiWidget_t *parent, intptr_t param);
void CreditsScreenDeactivate(void);

// The record while the screen is loaded, NULL otherwise.
CreditsScreen_t *CreditsScreenGet(void);
const CreditsState_t *CreditsGetState(void);
// The binding table of "credits.wdf" (one entry).
const WdfBinding_t *CreditsScreenGetBindings(void);

// The page step: the timer's callback, run once at load as well.
void CreditsPageStep(int32_t timerId, void *userData);
// The root's handlers: a left or right button release or a key press ends
// the credits (consumed); other events are not consumed.
int32_t CreditsScreenHandleEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData);
void CreditsScreenDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData);
