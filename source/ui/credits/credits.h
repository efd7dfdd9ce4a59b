// Two small full-screen screens of the shell.
//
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
// The win/lose screen (screen 19, "winlose.wdf"): one full-screen picture
// with music. The game start shows on it the loading picture of the
// player's empire while the new game is built ("%c_load.tga",
// GAME_LOAD_PICTURE_FORMAT); Escape leaves it for the opening menu.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/picbox.h"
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

// ---------------------------------------------------------------------------
// The win/lose screen

#define WINLOSE_ID_PICTURE 464         // the picture box of "winlose.wdf" (WDF type 13)
#define WINLOSE_NAME_SIZE 20           // a picture name of at most 19 characters
#define WINLOSE_MUSIC_SITUATION 1      // the strategic music of the player's empire
#define WINLOSE_FADE_KIND_IN 2
#define WINLOSE_FADE_PERCENT 100
#define WINLOSE_FADE_MS 2000
#define WINLOSE_KEY_ESCAPE 27

// The screen record: the root widget and the picture box.
typedef struct WinLoseScreen_t {
    DduiWidget_t *rootWidget;
    PictureBox_t *pictBox;
    char pictureName[WINLOSE_NAME_SIZE];  // the picture shown
} WinLoseScreen_t;

// Installs the handlers into row 19 of the screen table.
void WinLoseScreenInstall(void);

// Screen handlers. The activation's parameter is the picture's name (a
// const char *, at most 19 characters are taken; 0 shows none).
void WinLoseScreenLoad(const char *fileName);
void WinLoseScreenUnload(void);
void WinLoseScreenActivate(DduiWidget_t *parent, intptr_t param);
void WinLoseScreenDeactivate(void);
// The root's events: Escape switches to the opening menu (consumed); every
// other event is not consumed.
int32_t WinLoseScreenHandleEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData);
void WinLoseScreenDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData);

// The record while the screen is loaded, NULL otherwise.
WinLoseScreen_t *WinLoseScreenGet(void);
