// The screen manager (see screens.h).
#include "source/ui/screens.h"
#include "source/ui/screenstest.h"

#include "lib/gui/listbox.h"
#include "lib/gui/menu.h"
#include "lib/gui/picbox.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/scrollbar.h"
#include "lib/gui/slider.h"
#include "lib/gui/textbox.h"

#include <cstdio>
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/tip.h"
#include "platform/os/osassert.h"
#include "source/lexicon/textdb.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/system/tmr.h"
#include "source/ui/countdown.h"
#include "source/ui/dialog.h"

// The table's rows as the program starts: file name, volatile and prefixed
// flags; no screen module has plugged in its handlers yet.
#define SCREENS_ROW(file, isVolatile, isPrefixed) {file, isVolatile, isPrefixed, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL}
// A row's position is its screen id, so rows may not be reordered or inserted without changing the
// ids. File names are no key: rows 15 and 16 share "loadsave.wdf", rows 19 and 20 share
// "winlose.wdf". The list is a macro because it fills two tables, the live one and the copy for
// tests, which must start out equal.
#define SCREENS_ROWS                                                                   \
    SCREENS_ROW("maingal.wdf", 0, 1),      /* 0 galaxy */                              \
    SCREENS_ROW("tactscn.wdf", 1, 1),      /* 1 tactical battle */                     \
    SCREENS_ROW("solars.wdf", 0, 1),       /* 2 solar system */                        \
    SCREENS_ROW("diplomt.wdf", 0, 1),      /* 3 diplomacy */                           \
    SCREENS_ROW("intel.wdf", 1, 1),        /* 4 intelligence, then SCREENVOLATILE */   \
    SCREENS_ROW("options.wdf", 1, 0),      /* 5 options */                             \
    SCREENS_ROW("gmesetup.wdf", 1, 0),     /* 6 game set-up */                         \
    SCREENS_ROW("emppick.wdf", 1, 0),      /* 7 empire choice */                       \
    SCREENS_ROW("mpsetup.wdf", 1, 0),      /* 8 multiplayer set-up */                  \
    SCREENS_ROW("mplobby.wdf", 1, 0),      /* 9 multiplayer lobby */                   \
    SCREENS_ROW("opening.wdf", 1, 0),      /* 10 opening menu */                       \
    SCREENS_ROW("civconf.wdf", 1, 0),      /* 11 civilisation levels */                \
    SCREENS_ROW("tech.wdf", 1, 1),         /* 12 research, then SCREENVOLATILE */      \
    SCREENS_ROW("movie.wdf", 1, 0),        /* 13 movie */                              \
    SCREENS_ROW("fame.wdf", 1, 0),         /* 14 hall of fame */                       \
    SCREENS_ROW("loadsave.wdf", 1, 0),     /* 15 load game */                          \
    SCREENS_ROW("loadsave.wdf", 1, 0),     /* 16 save game */                          \
    SCREENS_ROW("scrnsave.wdf", 1, 0),     /* 17 screen saver */                       \
    SCREENS_ROW("credits.wdf", 1, 0),      /* 18 credits */                            \
    SCREENS_ROW("winlose.wdf", 1, 0),      /* 19 win or lose */                        \
    SCREENS_ROW("winlose.wdf", 1, 0),      /* 20 end-of-game slideshow */              \
    SCREENS_ROW("power.wdf", 1, 0)         /* 21 power graph */

// The live table: handlers, the volatile flag and the state bits change while the program runs. A
// row with isVolatile 0 is resident: it is loaded at game start and kept. Other rows are loaded on
// each switch to them and unloaded after they are left.
static ScreenDesc_t _screensDesc[NUM_UI_SCREENS] = {SCREENS_ROWS};
// For ScreensTestReset.
static const ScreenDesc_t _screensDescInitial[NUM_UI_SCREENS] = {SCREENS_ROWS};


// Runs from not initialized to running (ScreensInitialize), from running to suspended
// (ScreensSuspend) and back (ScreensResume or ScreensInitialize), and from running to not
// initialized (ScreensShutdown). Resident screens can be entered only while it is running.
static int32_t _screensState = SCREENS_NOT_INITIALIZED;
static int32_t _screensCurrentScreenId = SCREEN_NONE;
static int32_t _screensPreviousScreenId = SCREEN_NONE;
static intptr_t _screensCurrentParam = 0;
static intptr_t _screensPreviousParam = 0;
// Non-zero while an unload timer is armed. One timer serves every row flagged as pending.
static int32_t _screensUnloadTimer = 0;
static TextDB_t *_screensTeachTipDB = NULL;
// 1 between ScreensInitialize or ScreensResume and the next ScreensSuspend; ScreensSetTooltips
// does nothing while it is 0.
static int32_t _screensTooltipsAllowed = 0;
// The empire whose letter goes in front of prefixed file names. It must be set before a pop-up or
// a prefixed screen is loaded, or they take the previous empire's files.
static uint16_t _screensEmpire = 0;

// Calls into the other modules. An entry may be NULL, so calls go through the helpers below or
// test the pointer first.
static ScreensServices_t _screensServices;
static Stack_t *_screensDialogStack = NULL;

// Widget accessors by WDF type id (index typeId); only the control types
// that carry a widget have a slot.
static ScreensWidgetAccessor_t _screensAccessors[WDF_TYPE_COUNT + 1];

// ---------------------------------------------------------------------------
// Neighbours

static void ScreensSoundPeriod(int32_t milliseconds)
{
    if (_screensServices.soundThreadSetPeriod)
        _screensServices.soundThreadSetPeriod(milliseconds);
}

static int32_t ScreensGameInProgress(void)
{
    // Without the service no game counts as running, so a switch closes no dialogs and tooltips
    // are left alone.
    return _screensServices.gameInProgress ? _screensServices.gameInProgress() : 0;
}

static int32_t ScreensGameIsMultiplayer(void)
{
    return _screensServices.gameIsMultiplayer ? _screensServices.gameIsMultiplayer() : 0;
}

static void ScreensCall(void (*fn)(void))
{
    if (fn)
        fn();
}

static void ScreensCallName(void (*fn)(const char *), const char *name)
{
    if (fn)
        fn(name);
}

static void ScreensRefreshViews(void)
{
    ScreensCall(_screensServices.solarSysRefresh);
    ScreensCall(_screensServices.mainGalRefresh);
    ScreensCall(_screensServices.diplomatRefresh);
    ScreensCall(_screensServices.summaryRefresh);
}

static void ScreensDestroyPopups(void)
{
    // The pop-ups are named after the player's empire, so they go when the game ends and are built
    // anew for the next one.
    ScreensCall(_screensServices.markerDestroy);
    ScreensCall(_screensServices.summaryDestroy);
    ScreensCall(_screensServices.meetRaceDestroy);
    ScreensCall(_screensServices.chatWindowDestroy);
    ScreensCall(_screensServices.blameDestroy);
}

static void ScreensFreeTeachTips(void)
{
    if (_screensTeachTipDB != NULL) {
        TextDBFree(_screensTeachTipDB);
        _screensTeachTipDB = NULL;
    }
}

static int32_t ScreensIdInRange(int32_t screenId)
{
    return screenId >= 0 && screenId < NUM_UI_SCREENS;
}

// ---------------------------------------------------------------------------
// Set-up of the module

void ScreensSetServices(const ScreensServices_t *services)
{
    // The structure is copied, so the caller's need not outlive the call. NULL clears the whole
    // set, which turns the optional calls into no-ops.
    if (services != NULL)
        _screensServices = *services;
    else
        memset(&_screensServices, 0, sizeof(_screensServices));
}

void ScreensSetHandlers(int32_t screenId, const ScreenDesc_t *handlers)
{
    if (!GASSERT(screenId >= 0 && screenId < NUM_UI_SCREENS))
        return;
    // Replaces all seven handlers at once: one left NULL in the argument removes the old one, and
    // a NULL argument unplugs the screen. File name, flags and state stay, so a loaded row remains
    // marked as loaded.
    ScreenDesc_t *desc = &_screensDesc[screenId];
    desc->loadHandler = handlers ? handlers->loadHandler : NULL;
    desc->unloadHandler = handlers ? handlers->unloadHandler : NULL;
    desc->activateHandler = handlers ? handlers->activateHandler : NULL;
    desc->deactivateHandler = handlers ? handlers->deactivateHandler : NULL;
    desc->turnBeginHandler = handlers ? handlers->turnBeginHandler : NULL;
    desc->turnEndHandler = handlers ? handlers->turnEndHandler : NULL;
    desc->tooltipsHandler = handlers ? handlers->tooltipsHandler : NULL;
}

int32_t ScreensIsAvailable(int32_t screenId)
{
    if (!ScreensIdInRange(screenId))
        return 0;
    const ScreenDesc_t *desc = &_screensDesc[screenId];
    // The four handlers a switch relies on must all be there. The turn and tooltip handlers are
    // optional and do not count.
    return desc->loadHandler != NULL && desc->unloadHandler != NULL && desc->activateHandler != NULL &&
           desc->deactivateHandler != NULL;
}

static int32_t ScreensTypeHasWidget(int32_t typeId)
{
    // Keep this list in step with the accessors that ScreensStartup registers: a type missing here
    // is refused both when an accessor is set and when a widget is looked up.
    switch (typeId) {
    case WDF_TYPE_PUSH_BUTTON:
    case WDF_TYPE_MENU:
    case WDF_TYPE_SLIDER:
    case WDF_TYPE_SCROLL_BAR:
    case WDF_TYPE_LIST_BOX:
    case WDF_TYPE_PICTURE_BOX:
    case WDF_TYPE_TEXT_BOX:
        return 1;
    default:
        return 0;
    }
}

void ScreensSetWidgetAccessor(int32_t typeId, ScreensWidgetAccessor_t accessor)
{
    if (!GASSERT_MSG(ScreensTypeHasWidget(typeId), "Garbled wdfObject passed"))
        return;
    _screensAccessors[typeId] = accessor;
}

const ScreenDesc_t *ScreensGetDesc(int32_t screenId)
{
    return ScreensIdInRange(screenId) ? &_screensDesc[screenId] : NULL;
}

int32_t ScreensGetState(void)
{
    return _screensState;
}

void ScreensTestReset(void)
{
    // The timer goes first, so that no late callback runs against the reset table. The screens'
    // unload handlers are not called here; the table is simply overwritten.
    if (_screensUnloadTimer != 0)
        TmrCancelTimer(_screensUnloadTimer);
    ScreensFreeTeachTips();
    ScreensDialogStackDestroy();
    // This also drops the installed handlers and any change to the volatile flags, so screens must
    // be installed again afterwards, and ScreensStartup must register the accessors anew.
    memcpy(_screensDesc, _screensDescInitial, sizeof(_screensDesc));
    _screensState = SCREENS_NOT_INITIALIZED;
    _screensCurrentScreenId = SCREEN_NONE;
    _screensPreviousScreenId = SCREEN_NONE;
    _screensCurrentParam = 0;
    _screensPreviousParam = 0;
    _screensUnloadTimer = 0;
    _screensTooltipsAllowed = 0;
    _screensEmpire = 0;
    memset(&_screensServices, 0, sizeof(_screensServices));
    memset(_screensAccessors, 0, sizeof(_screensAccessors));
}

// ---------------------------------------------------------------------------
// The dialog stack

void ScreensDialogStackCreate(void)
{
    DialogStackCreate();
    _screensDialogStack = DialogGetStack();
}

void ScreensDialogStackDestroy(void)
{
    DialogStackDestroy();
    _screensDialogStack = NULL;
}

Stack_t *ScreensGetDialogStack(void)
{
    // Asks the dialog module for the stack instead of returning the pointer kept here.
    return DialogGetStack();
}

// ---------------------------------------------------------------------------
// Loading and unloading

char ScreensGetEmpireLetter(int32_t empireId)
{
    // An id out of range falls back to the letter of empire 0, so callers still get a usable
    // character.
    if (!GASSERT(empireId >= 0 && empireId < MAX_EMPIRES))
        return EMPIRE_LETTERS[0];
    return EMPIRE_LETTERS[empireId];
}

// The pop-ups' and prefixed screens' names: the letter of _screensEmpire in
// front of name.
static void ScreensPrefixName(char *buf, size_t size, const char *name)
{
    snprintf(buf, size, "%c%s", ScreensGetEmpireLetter(_screensEmpire), name);
}

void ScreensLoadScreen(ScreenDesc_t *desc)
{
    // Without a load handler the row keeps its state and only a message is printed. The screen
    // number is worked out from the row's address, so desc must point into _screensDesc.
    if (desc->loadHandler == NULL) {
        printf("Screens: screen %d (%s) is not available\n", (int)(desc - _screensDesc), desc->wdfFileName);
        return;
    }
    // Assigned, not or-ed in: this also drops a pending unload, so a volatile screen entered again
    // before the timer runs is not unloaded while it is on show. The mark set by
    // ScreensSetStateFlag is lost too.
    desc->state = SCREEN_STATE_LOADED;
    char buf[SCREENS_NAME_BUF_SIZE];
    const char *name = desc->wdfFileName;
    if (desc->isPrefixed == 1) {
        // The 2 stands for the empire letter and the closing zero. "maingal.wdf" has 11
        // characters, so 13 bytes are written and the test asks for a buffer of at least 14.
        if (!GASSERT(strlen(desc->wdfFileName) + 2 < sizeof(buf)))
            return;
        ScreensPrefixName(buf, sizeof(buf), desc->wdfFileName);
        name = buf;
    }
    desc->loadHandler(name);
}

static void ScreensUnloadRow(ScreenDesc_t *desc)
{
    if (desc->unloadHandler != NULL)
        desc->unloadHandler();
    // Clears the loaded, pending and mark bits together, so a later pass over the table does not
    // unload the row a second time.
    desc->state = 0;
    // A countdown showing itself in one of the screen's text boxes lets go.
    TimeLimitScreenUnloaded((int32_t)(desc - _screensDesc));
}

void ScreensUnloadPending(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    // Cleared before the unload handlers run, so that a screen switch made from one of them can
    // arm a new timer. ScreensShutdown calls this function directly and relies on the reset as
    // well.
    _screensUnloadTimer = 0;
    for (int32_t i = 0; i < NUM_UI_SCREENS; i++) {
        // Tests the pending bit alone, since ScreensInitialize and ScreensResume may have cleared
        // the loaded bit of a screen that still waits for its unload.
        if (_screensDesc[i].state & SCREEN_STATE_UNLOAD_PENDING)
            ScreensUnloadRow(&_screensDesc[i]);
    }
}

// ---------------------------------------------------------------------------
// The pop-up windows

void ScreensCreateMarkerMenu(void)
{
    char buf[SCREENS_NAME_BUF_SIZE];
    if (!GASSERT(strlen(MARKER_WINDOW_WDF_FILENAME) + 2 < sizeof(buf)))
        return;
    // Uses the letter of _screensEmpire, not an argument, so ScreensInitialize and ScreensResume
    // set the empire before they call this.
    ScreensPrefixName(buf, sizeof(buf), MARKER_WINDOW_WDF_FILENAME);
    ScreensCallName(_screensServices.markerCreate, buf);
}

void ScreensCreateSummaryWindow(void)
{
    char buf[SCREENS_NAME_BUF_SIZE];
    if (!GASSERT(strlen(SUMMARY_WINDOW_WDF_FILENAME) + 2 < sizeof(buf)))
        return;
    ScreensPrefixName(buf, sizeof(buf), SUMMARY_WINDOW_WDF_FILENAME);
    ScreensCallName(_screensServices.summaryCreate, buf);
}

void ScreensCreateMeetRaceWindow(void)
{
    char buf[SCREENS_NAME_BUF_SIZE];
    if (!GASSERT(strlen(MEETRACE_WINDOW_WDF_FILENAME) + 2 < sizeof(buf)))
        return;
    ScreensPrefixName(buf, sizeof(buf), MEETRACE_WINDOW_WDF_FILENAME);
    ScreensCallName(_screensServices.meetRaceCreate, buf);
}

void ScreensCreateBlameDialog(void)
{
    char buf[SCREENS_NAME_BUF_SIZE];
    if (!GASSERT(strlen(BLAME_DIALOGBOX_WDF_FILENAME) + 2 < sizeof(buf)))
        return;
    ScreensPrefixName(buf, sizeof(buf), BLAME_DIALOGBOX_WDF_FILENAME);
    ScreensCallName(_screensServices.blameCreate, buf);
}

void ScreensCreateChatWindow(int32_t empireId)
{
    // An open window is closed before it is destroyed. The destroy call is made in either case,
    // which makes room for a window with another empire's letter.
    if (_screensServices.chatWindowIsOpen && _screensServices.chatWindowIsOpen() == 1)
        ScreensCall(_screensServices.chatWindowClose);
    ScreensCall(_screensServices.chatWindowDestroy);
    char buf[SCREENS_NAME_BUF_SIZE];
    memset(buf, 0, sizeof(buf));
    if (!GASSERT(strlen(CHAT_WINDOW_WDF_FILENAME) + 1 < sizeof(buf)))
        return;
    char letter = _screensServices.empireGetLetter ? _screensServices.empireGetLetter(empireId)
                                                   : ScreensGetEmpireLetter(empireId);
    // Here the file name is itself the format string and the letter its argument, unlike the other
    // pop-ups, where the letter is put in front. The letter comes from the empireId passed in, not
    // from _screensEmpire.
    snprintf(buf, sizeof(buf), CHAT_WINDOW_WDF_FILENAME, letter);
    if (_screensServices.chatWindowCreate)
        _screensServices.chatWindowCreate(buf, 0);
}

// ---------------------------------------------------------------------------
// Program and game lifecycle

// The widgets of the controls a screen record binds, by control type.
static DduiWidget_t *_screensPushButtonWidget(void *c) { return dduiPushButtonGetWidget((PushButton_t *)c); }
static DduiWidget_t *_screensMenuWidget(void *c) { return dduiMenuGetWidget((Menu_t *)c); }
static DduiWidget_t *_screensSliderWidget(void *c) { return dduiSliderGetWidget((Slider_t *)c); }
static DduiWidget_t *_screensScrollBarWidget(void *c) { return dduiScrollBarGetWidget((ScrollBar_t *)c); }
static DduiWidget_t *_screensListBoxWidget(void *c) { return dduiListBoxGetWidget((ListBox_t *)c); }
static DduiWidget_t *_screensPictureBoxWidget(void *c) { return dduiPictureBoxGetWidget((PictureBox_t *)c); }
static DduiWidget_t *_screensTextBoxWidget(void *c) { return dduiTextBoxGetWidget((TextBox_t *)c); }

Stack_t *ScreensStartup(void)
{
    // Must run before tooltips are attached: ScreensGetBoundWidget gives NULL for a type without
    // an accessor, and ScreensAttachTooltips passes over such controls silently.
    ScreensSetWidgetAccessor(WDF_TYPE_PUSH_BUTTON, _screensPushButtonWidget);
    ScreensSetWidgetAccessor(WDF_TYPE_MENU, _screensMenuWidget);
    ScreensSetWidgetAccessor(WDF_TYPE_SLIDER, _screensSliderWidget);
    ScreensSetWidgetAccessor(WDF_TYPE_SCROLL_BAR, _screensScrollBarWidget);
    ScreensSetWidgetAccessor(WDF_TYPE_LIST_BOX, _screensListBoxWidget);
    ScreensSetWidgetAccessor(WDF_TYPE_PICTURE_BOX, _screensPictureBoxWidget);
    ScreensSetWidgetAccessor(WDF_TYPE_TEXT_BOX, _screensTextBoxWidget);
    ScreensDialogStackCreate();
    return _screensDialogStack;
}

void ScreensInitialize(int32_t empireId)
{
    // Accepts a suspended manager too, so a new game can start after another has ended. A call
    // while running changes nothing.
    if (_screensState != SCREENS_NOT_INITIALIZED && _screensState != SCREENS_SUSPENDED)
        return;
    ScreensSoundPeriod(SCREENS_SOUND_PERIOD_SWITCH);
    // The empire is taken before the first pop-up is named after it.
    _screensEmpire = (uint16_t)(empireId & 0xFFFF);
    ScreensCreateMarkerMenu();
    // The preference replaces the table's flag for these two rows. It has to be read before the
    // loop below, which loads them now if the flag is 0 and leaves them to ScreensSwitchTo
    // otherwise.
    _screensDesc[SCREEN_TECH].isVolatile = GPreferences.screenVolatile;
    _screensDesc[SCREEN_INTEL].isVolatile = GPreferences.screenVolatile;
    if (ScreensGameIsMultiplayer() == 1)
        ScreensCreateChatWindow(empireId);
    for (int32_t i = 0; i < NUM_UI_SCREENS; i++) {
        ScreenDesc_t *desc = &_screensDesc[i];
        if (desc->isVolatile == 0 && (desc->state & SCREEN_STATE_LOADED)) {
            // Still loaded from the last game (it was current when that
            // game ended): it is not built twice.
            desc->state = SCREEN_STATE_LOADED;
            continue;
        }
        // A screen left just before the set-up keeps its pending unload.
        desc->state &= SCREEN_STATE_UNLOAD_PENDING;
        if (desc->isVolatile == 0)
            ScreensLoadScreen(desc);
    }
    ScreensCreateSummaryWindow();
    ScreensCreateMeetRaceWindow();
    ScreensCreateBlameDialog();
    // Must come before the switch below, because ScreensSwitchTo turns resident screens away in
    // any other state.
    _screensState = SCREENS_RUNNING;
    ScreensRefreshViews();
    // A resident screen that stayed on show is entered again with its old parameter, so that it is
    // activated for the new game. A volatile one, such as the game set-up, is left as it is.
    if (_screensCurrentScreenId != SCREEN_NONE && _screensDesc[_screensCurrentScreenId].isVolatile == 0)
        ScreensSwitchTo(_screensCurrentScreenId, _screensCurrentParam);
    ScreensCall(_screensServices.mainSetPlayerFont);
    _screensTooltipsAllowed = 1;
    // Takes effect only with the permission set just above and a game in progress. It comes after
    // the loading loop, so the tooltip handlers find their screens loaded.
    ScreensSetTooltips(GPreferences.toolTips);
    ScreensSoundPeriod(SCREENS_SOUND_PERIOD_NORMAL);
}

void ScreensResume(int32_t empireId)
{
    // The way back from ScreensSuspend only. Unlike ScreensInitialize it builds the chat window in
    // single-player games too and does not read the volatile preference again.
    if (_screensState != SCREENS_SUSPENDED)
        return;
    ScreensSoundPeriod(SCREENS_SOUND_PERIOD_SWITCH);
    _screensEmpire = (uint16_t)(empireId & 0xFFFF);
    ScreensCreateMarkerMenu();
    ScreensCreateSummaryWindow();
    ScreensCreateMeetRaceWindow();
    ScreensCreateChatWindow(empireId);
    ScreensCreateBlameDialog();
    for (int32_t i = 0; i < NUM_UI_SCREENS; i++) {
        ScreenDesc_t *desc = &_screensDesc[i];
        if (desc->isVolatile != 0)
            desc->state &= SCREEN_STATE_UNLOAD_PENDING;
        else if (i != _screensCurrentScreenId && !(desc->state & SCREEN_STATE_LOADED))
            ScreensLoadScreen(desc);  // the one current at the last game's end may still be loaded
    }
    _screensState = SCREENS_RUNNING;
    _screensTooltipsAllowed = 1;
    ScreensCall(_screensServices.mainSetPlayerFont);
    ScreensRefreshViews();
    if (_screensCurrentScreenId != SCREEN_NONE && _screensDesc[_screensCurrentScreenId].isVolatile == 0)
        ScreensSwitchTo(_screensCurrentScreenId, _screensCurrentParam);
    ScreensSetTooltips(GPreferences.toolTips);
    ScreensSoundPeriod(SCREENS_SOUND_PERIOD_NORMAL);
}

// Unloads every loaded resident row other than the current screen.
static void ScreensUnloadResident(void)
{
    for (int32_t i = 0; i < NUM_UI_SCREENS; i++) {
        ScreenDesc_t *desc = &_screensDesc[i];
        // The current screen is passed over because it is still on show. Its loaded bit stays set,
        // by which ScreensInitialize and ScreensResume know not to build it twice.
        if (desc->isVolatile == 0 && i != _screensCurrentScreenId && (desc->state & SCREEN_STATE_LOADED))
            ScreensUnloadRow(desc);
    }
}

void ScreensSuspend(void)
{
    if (_screensState != SCREENS_RUNNING)
        return;
    // Pop-ups and resident screens go while the current screen stays up, so the player can still
    // be taken from it to a volatile screen such as the opening menu.
    ScreensDestroyPopups();
    ScreensUnloadResident();
    _screensState = SCREENS_SUSPENDED;
    _screensTooltipsAllowed = 0;
    // The tip texts are loaded again the first time they are asked for.
    ScreensFreeTeachTips();
}

void ScreensShutdown(void)
{
    if (_screensState != SCREENS_RUNNING)
        return;
    ScreensDestroyPopups();
    ScreensUnloadResident();
    // ScreensUnloadResident left the current screen out, so it is unloaded here, volatile or not.
    // Its state becomes 0, which keeps the pending pass below from unloading it again.
    if (_screensCurrentScreenId != SCREEN_NONE)
        ScreensUnloadRow(&_screensDesc[_screensCurrentScreenId]);
    // Screens left just before the exit are unloaded now, not by a timer
    // that will never run.
    if (_screensUnloadTimer != 0)
        TmrCancelTimer(_screensUnloadTimer);
    ScreensUnloadPending(0, NULL);
    ScreensFreeTeachTips();
    ScreensDialogStackDestroy();
    _screensState = SCREENS_NOT_INITIALIZED;
}

// ---------------------------------------------------------------------------
// Screens

void ScreensSwitchTo(int32_t screenId, intptr_t param)
{
    if (screenId < 0 || screenId >= NUM_UI_SCREENS) {
        GASSERT_MSG(0, "screenId >= 0 && screenId < NUM_UI_SCREENS");
        return;
    }
    ScreenDesc_t *target = &_screensDesc[screenId];
    // Resident screens exist only during a game. While suspended, a switch to 0 (galaxy) is
    // dropped without a message, but one to 10 (opening menu) goes through because that row is
    // volatile.
    if (target->isVolatile == 0 && _screensState != SCREENS_RUNNING)
        return;
    // Checked before anything is taken down, so a switch to a screen that is not installed leaves
    // the current one active and the previous-screen record unchanged.
    if (!ScreensIsAvailable(screenId)) {
        printf("Screens: screen %d (%s) is not available\n", (int)screenId, target->wdfFileName);
        return;
    }
    ScreensSoundPeriod(SCREENS_SOUND_PERIOD_SWITCH);
    if (ScreensGameInProgress())
        ScreensCall(_screensServices.dialogCloseAll);
    dduiTipHideCurrent();
    if (_screensCurrentScreenId != SCREEN_NONE) {
        ScreenDesc_t *current = &_screensDesc[_screensCurrentScreenId];
        // Runs while the ids still name the old screen, so ScreensGetCurrentScreen called from
        // this handler gives the screen being left.
        ScreensCall(current->deactivateHandler);
        if (current->isVolatile) {
            // The row is only flagged here and unloaded later by the timer. The switch may have
            // been asked for by a button of this very screen, whose widgets must last until its
            // callback returns.
            current->state |= SCREEN_STATE_UNLOAD_PENDING;
            // Several switches before the timer runs share one timer. Leaving 5 and then 6 flags
            // both rows, and a single pass unloads the two.
            if (_screensUnloadTimer == 0)
                _screensUnloadTimer = TmrAddTimer(0, 0, ScreensUnloadPending, 0);
        }
    }
    // Recorded before the new screen loads and activates, so its handlers can ask where the player
    // came from. Entering the current screen again makes it its own previous screen.
    _screensPreviousScreenId = _screensCurrentScreenId;
    _screensPreviousParam = _screensCurrentParam;
    _screensCurrentScreenId = screenId;
    _screensCurrentParam = param;
    // Resident screens were loaded by ScreensInitialize or ScreensResume; loading them here would
    // build them a second time.
    if (target->isVolatile)
        ScreensLoadScreen(target);
    target->activateHandler(GDisplayRootWidget, param);
    // The widgets under the pointer have changed though the mouse may not have moved, so the
    // widget it rests on is looked up again.
    if (GDisplayRootWidget != NULL)
        DisplaySetPointerWidget(dduiWidgetHitTest(GDisplayRootWidget, GDisplayPointerX, GDisplayPointerY));
    // The slideshow keeps the switching period for as long as it is on show; the next switch to
    // another screen brings the normal one back.
    if (screenId != SCREEN_SLIDESHOW)
        ScreensSoundPeriod(SCREENS_SOUND_PERIOD_NORMAL);
    ScreensCall(_screensServices.mainClearShiftState);
}

void ScreensUpdate(void)
{
    ScreensRefreshViews();
    // A resident screen is left and entered again through its own handlers to show the new state.
    // That also makes the previous screen and parameter equal to the current ones.
    if (_screensCurrentScreenId != SCREEN_NONE && _screensDesc[_screensCurrentScreenId].isVolatile == 0)
        ScreensSwitchTo(_screensCurrentScreenId, _screensCurrentParam);
}

void ScreensDisable(void)
{
    GASSERT(_screensState != SCREENS_NOT_INITIALIZED);
    for (int32_t i = 0; i < NUM_UI_SCREENS; i++) {
        // Volatile rows are passed over, as they may have no loaded record for the handler to work
        // on.
        if (_screensDesc[i].isVolatile == 0)
            ScreensCall(_screensDesc[i].turnEndHandler);
    }
    // Research and intelligence may be volatile by preference and then miss the loop above, so
    // they are told separately, whatever their flag says.
    ScreensCall(_screensServices.techScreenTurnEnd);
    ScreensCall(_screensServices.intelScreenTurnEnd);
}

void ScreensEnable(void)
{
    GASSERT(_screensState != SCREENS_NOT_INITIALIZED);
    for (int32_t i = 0; i < NUM_UI_SCREENS; i++) {
        // The counterpart of ScreensDisable: the same rows and the same two extra calls, with the
        // begin handlers.
        if (_screensDesc[i].isVolatile == 0)
            ScreensCall(_screensDesc[i].turnBeginHandler);
    }
    ScreensCall(_screensServices.techScreenTurnBegin);
    ScreensCall(_screensServices.intelScreenTurnBegin);
}

int32_t ScreensGetCurrentScreen(void)
{
    return _screensCurrentScreenId;
}

int32_t ScreensGetPreviousScreen(void)
{
    return _screensPreviousScreenId;
}

intptr_t ScreensGetCurrentParam(void)
{
    return _screensCurrentParam;
}

intptr_t ScreensGetPreviousParam(void)
{
    return _screensPreviousParam;
}

int32_t ScreensIsEmpirePrefixed(int32_t screenId)
{
    if (!GASSERT(screenId >= 0 && screenId < NUM_UI_SCREENS))
        return 0;
    return _screensDesc[screenId].isPrefixed;
}

int32_t ScreensSetVolatile(int32_t screenId, int32_t isVolatile)
{
    if (!GASSERT(screenId >= 0 && screenId < NUM_UI_SCREENS))
        return 0;
    // Returns the old value so that the caller can put it back; an id out of range gives 0. Only
    // the flag changes: nothing is loaded or unloaded until a later switch, suspend or shutdown
    // looks at it.
    int32_t previous = _screensDesc[screenId].isVolatile;
    _screensDesc[screenId].isVolatile = isVolatile;
    return previous;
}

int32_t ScreensSetStateFlag(int32_t screenId, int32_t on)
{
    if (!GASSERT(screenId >= 0 && screenId < NUM_UI_SCREENS))
        return 0;
    ScreenDesc_t *desc = &_screensDesc[screenId];
    // The mark is turned into 0 or 1 whatever its bit is, so the result can be passed straight
    // back as on. Loading or unloading the row clears the mark.
    int32_t previous = (desc->state & SCREEN_STATE_MARK) ? 1 : 0;
    if (on != 0)
        desc->state |= SCREEN_STATE_MARK;
    else
        desc->state &= ~SCREEN_STATE_MARK;
    return previous;
}

// ---------------------------------------------------------------------------
// Tooltips

void ScreensSetTooltips(int32_t on)
{
    if (!ScreensGameInProgress() || _screensTooltipsAllowed != 1)
        return;
    GASSERT(_screensState != SCREENS_NOT_INITIALIZED);
    for (int32_t i = 0; i < NUM_UI_SCREENS; i++) {
        // Only resident screens are told, since they stay loaded and would otherwise keep their
        // old setting.
        if (_screensDesc[i].isVolatile == 0 && _screensDesc[i].tooltipsHandler != NULL)
            _screensDesc[i].tooltipsHandler(on);
    }
}

static TextDB_t *ScreensTeachTipDB(void)
{
    // Loaded at first use and kept until a suspend, shutdown or test reset frees it. If the load
    // gives NULL, the next call tries again.
    if (_screensTeachTipDB == NULL)
        _screensTeachTipDB = TextDBLoad(SCREENS_TEACHTIP_DB);
    return _screensTeachTipDB;
}

void ScreensAttachTooltips(const WdfBinding_t *bindTable, void *screenRecord, int32_t count, int32_t on)
{
    TextDB_t *db = ScreensTeachTipDB();
    for (int32_t i = 0; i < count; i++) {
        const WdfBinding_t *entry = &bindTable[i];
        DduiWidget_t *widget =
            ScreensGetBoundWidget(entry->typeId, entry->instanceId, entry->offset, screenRecord);
        if (widget == NULL)
            continue;
        // 1 sets the tips and 0 removes them; any other value leaves the widgets as they are. A
        // control without a text in the database keeps the tip it had.
        if (on == 1) {
            const char *text = TextDBGetText(db, (uint32_t)entry->instanceId);
            if (text != NULL) {
                dduiWidgetSetTip(widget, text);
                dduiWidgetSetHoverDelay(widget, SCREENS_TIP_HOVER_DELAY);
            }
        } else if (on == 0) {
            dduiWidgetSetTip(widget, NULL);
        }
    }
}

DduiWidget_t *ScreensGetBoundWidget(int32_t typeId, int32_t instanceId, int32_t fieldOffset, void *screenRecord)
{
    (void)instanceId;
    if (!GASSERT_MSG(ScreensTypeHasWidget(typeId), "Garbled wdfObject passed"))
        return NULL;
    void *control = NULL;
    // The offset is in bytes from the start of the record, and the field there is a pointer to the
    // control. With 8-byte pointers, newGameButton in OpeningScreen_t lies at offset 16, after
    // rootWidget and continueButton. Copying the bytes avoids reading the field through a wrong
    // pointer type.
    memcpy(&control, (const char *)screenRecord + fieldOffset, sizeof(control));
    // A control that was not bound gives NULL, so callers must be ready for it.
    if (control == NULL || _screensAccessors[typeId] == NULL)
        return NULL;
    return _screensAccessors[typeId](control);
}

const char *ScreensGetTeachTip(int32_t objectId)
{
    return TextDBGetText(ScreensTeachTipDB(), (uint32_t)objectId);
}
