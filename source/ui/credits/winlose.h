// The win/lose screen (screen 19, "winlose.wdf"): one full-screen picture
// with music. The game start shows on it the loading picture of the
// player's empire while the new game is built ("%c_load.tga",
// GAME_LOAD_PICTURE_FORMAT); Escape leaves it for the opening menu.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/picbox.h"
#include "lib/gui/widget.h"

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
