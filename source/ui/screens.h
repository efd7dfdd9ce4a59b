// The screen manager: the fixed table of the game's 22 full screens and the
// one way to change the visible screen (ScreensSwitchTo).
//
// Each screen is a module that plugs its handlers into its table row
// (ScreensSetHandlers): load, unload, activate, deactivate and the optional
// turn-begin, turn-end and tooltips handlers. A row keeps its id, file name
// and flags whether or not its module is there; a switch to a row whose
// four main handlers are not all installed is refused with a line on
// stdout ("Screens: screen <id> (<file>) is not available").
//
// A resident screen (isVolatile 0) is loaded when a game's screens are set
// up and stays loaded until the game ends; a volatile screen is loaded each
// time it is switched to and unloaded by a zero-delay timer once it was left,
// so its widgets live through its own deactivation and the next screen's
// load and activation.
//
// The manager also owns the in-game pop-up windows that live for a whole
// game (marker menu, empire summary, first-contact window, chat window,
// blame dialog), tells the loaded screens about turn ends and beginnings,
// and attaches the tooltip texts of "teachtip.tdb" to bound widgets.
//
// The pop-up windows, the view refreshes, the research and intelligence
// turn hooks, the sound thread's period, the game record's flags and the
// shell's Shift and font services belong to other modules; they reach the
// manager through ScreensSetServices (a missing service does nothing).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/stack.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"
#include "source/game/empireids.h"
#include "source/game/viewids.h"  // the screen ids and the manager's states

struct TextDB_t;

// A row's state word.
#define SCREEN_STATE_LOADED 1
#define SCREEN_STATE_MARK 2
#define SCREEN_STATE_UNLOAD_PENDING 4

#define SCREENS_NAME_BUF_SIZE 64
#define SCREENS_TIP_HOVER_DELAY 75
#define SCREENS_SOUND_PERIOD_SWITCH 30  // ms, during a switch or a set-up
#define SCREENS_SOUND_PERIOD_NORMAL 50
#define SCREENS_DIALOG_STACK_SIZE 6
#define SCREENS_TEACHTIP_DB "teachtip.tdb"

#define MARKER_WINDOW_WDF_FILENAME "marker.wdf"
#define SUMMARY_WINDOW_WDF_FILENAME "summary.wdf"
#define MEETRACE_WINDOW_WDF_FILENAME "mrwin.wdf"
#define BLAME_DIALOGBOX_WDF_FILENAME "blame.wdf"
#define CHAT_WINDOW_WDF_FILENAME "%c_chat.wdf"

typedef void (*ScreenLoadHandler_t)(const char *fileName);
typedef void (*ScreenVoidHandler_t)(void);
typedef void (*ScreenActivateHandler_t)(DduiWidget_t *rootWidget, intptr_t param);
typedef void (*ScreenTooltipsHandler_t)(int32_t on);

// One row of the screen table.
typedef struct ScreenDesc_t {
    const char *wdfFileName;               // without the empire letter
    int32_t isVolatile;                    // 1 volatile, 0 resident (ScreensSetVolatile)
    int32_t isPrefixed;                    // 1: the player's empire letter goes in front of the name
    int32_t state;                         // 0 or SCREEN_STATE_... bits
    ScreenLoadHandler_t loadHandler;       // builds the screen from the (prefixed) file
    ScreenVoidHandler_t unloadHandler;     // destroys its widgets and record
    ScreenActivateHandler_t activateHandler;  // shows it under the root with the switch's parameter
    ScreenVoidHandler_t deactivateHandler; // hides it
    ScreenVoidHandler_t turnBeginHandler;  // optional
    ScreenVoidHandler_t turnEndHandler;    // optional
    ScreenTooltipsHandler_t tooltipsHandler;  // optional
} ScreenDesc_t;

// What the manager uses of its neighbours. Every member may be NULL: a
// missing action does nothing, a missing query answers 0 (and the empire
// letter comes from EMPIRE_LETTERS).
typedef struct ScreensServices_t {
    // Sound
    void (*soundThreadSetPeriod)(int32_t milliseconds);
    // Game record: the game-in-progress and multiplayer flags, the letter of
    // an empire.
    int32_t (*gameInProgress)(void);
    int32_t (*gameIsMultiplayer)(void);
    char (*empireGetLetter)(int32_t empireId);
    // Dialogs: closes every dialog and in-game pop-up.
    void (*dialogCloseAll)(void);
    // Program shell
    void (*mainClearShiftState)(void);
    void (*mainSetPlayerFont)(void);
    // The in-game pop-up windows, each created from a screen description.
    void (*markerCreate)(const char *fileName);
    void (*markerDestroy)(void);
    void (*summaryCreate)(const char *fileName);
    void (*summaryDestroy)(void);
    void (*summaryRefresh)(void);
    void (*meetRaceCreate)(const char *fileName);
    void (*meetRaceDestroy)(void);
    void (*blameCreate)(const char *fileName);
    void (*blameDestroy)(void);
    void (*chatWindowCreate)(const char *fileName, int32_t flags);
    void (*chatWindowDestroy)(void);
    int32_t (*chatWindowIsOpen)(void);
    void (*chatWindowClose)(void);
    // View refreshes
    void (*solarSysRefresh)(void);
    void (*mainGalRefresh)(void);
    void (*diplomatRefresh)(void);
    // The research and intelligence screens' turn hooks, run on every pass.
    void (*techScreenTurnBegin)(void);
    void (*techScreenTurnEnd)(void);
    void (*intelScreenTurnBegin)(void);
    void (*intelScreenTurnEnd)(void);
} ScreensServices_t;

// The widget of a bound control (the control pointer as stored in a screen
// record).
typedef DduiWidget_t *(*ScreensWidgetAccessor_t)(void *control);

// ---------------------------------------------------------------------------
// Set-up of the module

// Installs the neighbours' services (copied; NULL removes them all).
void ScreensSetServices(const ScreensServices_t *services);
// Installs the handlers of a screen module into row screenId: the seven
// handler slots are copied from handlers; the row's file name, flags and
// state stay. NULL removes them. Asserts the id range.
void ScreensSetHandlers(int32_t screenId, const ScreenDesc_t *handlers);
// 1 when the row has its load, unload, activate and deactivate handlers.
int32_t ScreensIsAvailable(int32_t screenId);
// Installs the widget accessor of a control type (one of the WDF type ids
// that carry a widget: 2, 5, 7, 8, 12, 13, 14); each control module installs
// its own. Until one is installed, controls of that type have no widget for
// the manager. Other type ids assert "Garbled wdfObject passed".
void ScreensSetWidgetAccessor(int32_t typeId, ScreensWidgetAccessor_t accessor);
// The row (read-only), NULL for an id out of range.
const ScreenDesc_t *ScreensGetDesc(int32_t screenId);
// The manager's state, SCREENS_...
int32_t ScreensGetState(void);

// ---------------------------------------------------------------------------
// Program and game lifecycle

// Program start-up: creates the dialog stack and returns it.
Stack_t *ScreensStartup(void);
// The dialog stack ScreensStartup made, NULL before or after it.
Stack_t *ScreensGetDialogStack(void);
// Sets the screens up for the first game (or one started while suspended).
void ScreensInitialize(int32_t empireId);
// Sets the screens up again for a later game (only while suspended).
void ScreensResume(int32_t empireId);
// A game's end: the pop-ups are destroyed, the resident screens other than
// the current one unloaded (only while running).
void ScreensSuspend(void);
// Program exit: the pop-ups are destroyed, every screen unloaded and the
// dialog stack destroyed (only while running).
void ScreensShutdown(void);

// ---------------------------------------------------------------------------
// Screens

// Shows screen screenId, passing param to its activate handler.
void ScreensSwitchTo(int32_t screenId, intptr_t param);
// The per-turn refresh after turn processing: the four views, then the
// current screen again when it is resident.
void ScreensUpdate(void);
// The turn-end pass (the player ended the turn) and the turn-begin pass.
void ScreensDisable(void);
void ScreensEnable(void);
int32_t ScreensGetCurrentScreen(void);
int32_t ScreensGetPreviousScreen(void);
intptr_t ScreensGetCurrentParam(void);
intptr_t ScreensGetPreviousParam(void);
int32_t ScreensIsEmpirePrefixed(int32_t screenId);
// Stores the row's volatile flag and returns the previous one.
int32_t ScreensSetVolatile(int32_t screenId, int32_t isVolatile);
// Sets (on != 0) or clears SCREEN_STATE_MARK of the row; returns the
// previous value of the bit (0 or 1).
int32_t ScreensSetStateFlag(int32_t screenId, int32_t on);
// The letter of an empire id 0-4 from EMPIRE_LETTERS.
char ScreensGetEmpireLetter(int32_t empireId);

// ---------------------------------------------------------------------------
// Tooltips

// Switches the tooltips of every resident screen (a game in progress and
// tooltips allowed, else nothing).
void ScreensSetTooltips(int32_t on);
// Sets (on = 1) or removes (on = 0) the tooltip of every widget bound through
// bindTable's count entries into screenRecord; texts come from
// "teachtip.tdb" under each entry's instance id.
void ScreensAttachTooltips(const WdfBinding_t *bindTable, void *screenRecord, int32_t count, int32_t on);
// The widget of the control stored in screenRecord at fieldOffset.
DduiWidget_t *ScreensGetBoundWidget(int32_t typeId, int32_t instanceId, int32_t fieldOffset, void *screenRecord);
// The text of "teachtip.tdb" under objectId, NULL when none; valid until the
// next lookup.
const char *ScreensGetTeachTip(int32_t objectId);

// ---------------------------------------------------------------------------
// Inside the module (exposed for the shell's wiring and for tests)

void ScreensLoadScreen(ScreenDesc_t *desc);
void ScreensUnloadPending(int32_t timerId, void *userData);
void ScreensCreateMarkerMenu(void);
void ScreensCreateSummaryWindow(void);
void ScreensCreateMeetRaceWindow(void);
void ScreensCreateChatWindow(int32_t empireId);
void ScreensCreateBlameDialog(void);
// The dialog stack of the dialog boxes: six dialog pointers at most, in UI
// memory. Kept here until the dialog module takes it over.
void ScreensDialogStackCreate(void);
void ScreensDialogStackDestroy(void);
