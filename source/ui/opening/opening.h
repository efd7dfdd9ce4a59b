// The opening menu (screen 10, "opening.wdf"): the program's main menu,
// shown after the opening movie (or at once when movies are off) and
// whenever the player leaves a game to the menu.
//
// Nine push buttons continue the last game, start a single-player or a
// multiplayer game, load and save, and open the credits, the hall of fame,
// the options and the power graph. The menu changes no game state itself:
// every button goes through the screen manager or the game and multiplayer
// operations.
//
// On activation the buttons that cannot do their job are disabled: continue
// without an autosave, save and power graph without a game, new game in a
// lobby-launched program, most of them while a fought battle runs, and any
// button whose target screen is not installed in the screen table.
//
// The captions are dictionary words drawn over the button plates, dimmed on
// a disabled button and shifted on a pressed one.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/pushbtn.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

#define OPENING_NUM_BUTTONS 9

// Instance ids of the buttons in "opening.wdf" (also their tooltip keys).
#define OPENING_ID_CONTINUE 10001
#define OPENING_ID_NEW_GAME 10002
#define OPENING_ID_MULTIPLAYER 10003
#define OPENING_ID_LOAD 10004
#define OPENING_ID_SAVE 10005
#define OPENING_ID_CREDITS 10006
#define OPENING_ID_HALL_OF_FAME 10007
#define OPENING_ID_OPTIONS 10008
#define OPENING_ID_POWER_GRAPH 10009

#define OPENING_WIDTH 800
#define OPENING_HEIGHT 600
#define OPENING_QUESTION_X 250  // the multiplayer-continue question's place
#define OPENING_QUESTION_Y 150

// The buttons' caption fonts (plates 46 and 38 pixels high) and colours
// (0x00BBGGRR).
#define OPENING_CAPTION_FONT_LARGE "vasr20.fnt"
#define OPENING_CAPTION_FONT_SMALL "vasr15.fnt"
#define OPENING_CAPTION_LARGE_MIN_HEIGHT 44   // plates at least this high take the large font
#define OPENING_CAPTION_COLOUR 0x00F6EEE8u
#define OPENING_CAPTION_PRESSED_COLOUR 0x00A0E8FFu
#define OPENING_CAPTION_DISABLED_COLOUR 0x00807468u

// The screen record: the root widget, then the nine buttons in this order.
typedef struct OpeningScreen_t {
    DduiWidget_t *rootWidget;
    PushButton_t *continueButton;
    PushButton_t *newGameButton;
    PushButton_t *multiplayerButton;
    PushButton_t *loadButton;
    PushButton_t *saveButton;
    PushButton_t *creditsButton;
    PushButton_t *hallOfFameButton;
    PushButton_t *optionsButton;
    PushButton_t *powerGraphButton;
} OpeningScreen_t;

// Installs the four handlers below into row 10 of the screen table (the
// program shell calls it at start-up).
void OpeningScreenInstall(void);

// Screen handlers.
void OpeningScreenLoad(const char *fileName);
void OpeningScreenUnload(void);
void OpeningScreenActivate(DduiWidget_t *parent, intptr_t param);
void OpeningScreenDeactivate(void);

// The record while the screen is loaded, NULL otherwise (also after a load
// that failed).
OpeningScreen_t *OpeningScreenGet(void);
// The binding table of "opening.wdf" (OPENING_NUM_BUTTONS entries, in the
// record's order).
const WdfBinding_t *OpeningScreenGetBindings(void);
// The button of the record's button index 0-8, NULL for another index or
// while the screen is not loaded.
PushButton_t *OpeningScreenGetButton(int32_t index);
// The dictionary word of a button's caption (index 0-8), -1 for another
// index.
int32_t OpeningScreenGetCaptionWord(int32_t index);
// The screen a button leads to as things stand (index 0-8); SCREEN_NONE when
// the button leads nowhere now (save without a game, continue without a
// game to continue). For the multiplayer button in a lobby-launched program
// the target depends on the lobby's host role: the game set-up screen is
// given, and the empire-pick screen must be available too.
int32_t OpeningScreenGetButtonTarget(int32_t index);

// Button actions (push-button callbacks: the button and the record).
void OpeningContinueAction(PushButton_t *button, void *data);
void OpeningNewGameAction(PushButton_t *button, void *data);
void OpeningMultiplayerAction(PushButton_t *button, void *data);
void OpeningLoadAction(PushButton_t *button, void *data);
void OpeningSaveAction(PushButton_t *button, void *data);
void OpeningCreditsAction(PushButton_t *button, void *data);
void OpeningHallOfFameAction(PushButton_t *button, void *data);
void OpeningOptionsAction(PushButton_t *button, void *data);
void OpeningPowerGraphAction(PushButton_t *button, void *data);
// The hall-of-fame button's press sound: SoundPlayMenuButton, nothing while
// the button is disabled.
void OpeningMenuButtonPress(PushButton_t *button, void *data);
// Draws a button's plate (the toolkit's drawing) and its caption.
void OpeningButtonDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData);
