/*
 * Runs the opening menu: it builds the buttons from a layout file, decides at each activation
 * which can be pressed, and sends each press to another screen. Load creates the record and
 * publishes it in _openingScreen, Activate hangs its root under a parent, Deactivate takes it off
 * again, and Unload destroys it. The getters and the drawing code go through that one pointer and
 * treat NULL as no menu. Bindings, actions and caption words are parallel tables, indexed by the
 * same button number. The rules that enable a button and the action behind it both read
 * GCurrentGame, GPreferences and the autosave, so they have to be changed together.
 */
#include "source/ui/opening/opening.h"

#include <cstddef>
#include <cstring>

#include "lexwords.h"
#include "lib/gui/display.h"
#include "lib/gui/font.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/mouse.h"
#include "lib/gui/textdef.h"
#include "platform/os/osassert.h"
#include "source/archive/loadsave.h"
#include "source/comms/conninit.h"
#include "source/game/game.h"
#include "source/game/gameinfo.h"
#include "source/lexicon/lexicon.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/ui/countdown.h"
#include "source/ui/dialog.h"
#include "source/ui/gcursor.h"
#include "source/ui/screens.h"

#define OPENING_FADE_KIND_IN 2
#define OPENING_FADE_PERCENT 100
#define OPENING_FADE_MS 2000
#define OPENING_SHELL_MOOD 0

// The record's button indices.
enum {
    // The order is a contract with _openingBindings, _openingActions and _openingCaptionWords:
    // entry i of each table belongs to button i, so a button added or moved here must be added or
    // moved in all three.
    OPENING_CONTINUE,
    OPENING_NEW_GAME,
    OPENING_MULTIPLAYER,
    OPENING_LOAD,
    OPENING_SAVE,
    OPENING_CREDITS,
    OPENING_HALL_OF_FAME,
    OPENING_OPTIONS,
    OPENING_POWER_GRAPH,
};

// Each entry ties a layout object id to the byte offset of its pointer in OpeningScreen_t, which
// lets loading, lookup and destruction run as loops over the table.
static const WdfBinding_t _openingBindings[OPENING_NUM_BUTTONS] = {
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_CONTINUE, (int32_t)offsetof(OpeningScreen_t, continueButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_NEW_GAME, (int32_t)offsetof(OpeningScreen_t, newGameButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_MULTIPLAYER, (int32_t)offsetof(OpeningScreen_t, multiplayerButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_LOAD, (int32_t)offsetof(OpeningScreen_t, loadButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_SAVE, (int32_t)offsetof(OpeningScreen_t, saveButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_CREDITS, (int32_t)offsetof(OpeningScreen_t, creditsButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_HALL_OF_FAME, (int32_t)offsetof(OpeningScreen_t, hallOfFameButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_OPTIONS, (int32_t)offsetof(OpeningScreen_t, optionsButton)},
    {WDF_TYPE_PUSH_BUTTON, OPENING_ID_POWER_GRAPH, (int32_t)offsetof(OpeningScreen_t, powerGraphButton)},
};

static const PushButtonCallback_t _openingActions[OPENING_NUM_BUTTONS] = {
    OpeningContinueAction, OpeningNewGameAction, OpeningMultiplayerAction,
    OpeningLoadAction,     OpeningSaveAction,    OpeningCreditsAction,
    OpeningHallOfFameAction, OpeningOptionsAction, OpeningPowerGraphAction,
};

static const int32_t _openingCaptionWords[OPENING_NUM_BUTTONS] = {
    WORD_MENU_CONTINUE, WORD_MENU_NEW_GAME,     WORD_MENU_MULTIPLAYER,
    WORD_MENU_LOAD,     WORD_MENU_SAVE,         WORD_MENU_CREDITS,
    WORD_MENU_HALL_OF_FAME, WORD_MENU_OPTIONS,  WORD_MENU_POWER_GRAPH,
};

// Set only once a load has fully succeeded and cleared at the start of unloading, so a non-NULL
// value means every button slot has been bound.
static OpeningScreen_t *_openingScreen = NULL;
// The toolkit's own drawing of a push button (its plate), which the
// caption drawing wraps.
static DduiWidgetDrawCallback_t _openingPlateDraw = NULL;
// The hall of fame's parameter: no new score to enter.
static int32_t _openingNoNewScore = 0;

static PushButton_t **_OpeningButtonSlot(OpeningScreen_t *screen, int32_t index)
{
    // The offset counts bytes, hence the cast to char * before adding. The result is the address
    // of the pointer field, and callers dereference it to get the button.
    return (PushButton_t **)((char *)screen + _openingBindings[index].offset);
}

PushButton_t *OpeningScreenGetButton(int32_t index)
{
    if (_openingScreen == NULL || index < 0 || index >= OPENING_NUM_BUTTONS)
        return NULL;
    return *_OpeningButtonSlot(_openingScreen, index);
}

OpeningScreen_t *OpeningScreenGet(void)
{
    return _openingScreen;
}

const WdfBinding_t *OpeningScreenGetBindings(void)
{
    return _openingBindings;
}

int32_t OpeningScreenGetCaptionWord(int32_t index)
{
    if (index < 0 || index >= OPENING_NUM_BUTTONS)
        return -1;
    return _openingCaptionWords[index];
}

// ---------------------------------------------------------------------------
// Set-up

void OpeningScreenInstall(void)
{
    ScreenDesc_t handlers;
    // Handlers not assigned below stay NULL instead of holding stack garbage.
    std::memset(&handlers, 0, sizeof(handlers));
    handlers.loadHandler = OpeningScreenLoad;
    handlers.unloadHandler = OpeningScreenUnload;
    handlers.activateHandler = OpeningScreenActivate;
    handlers.deactivateHandler = OpeningScreenDeactivate;
    ScreensSetHandlers(SCREEN_OPENING, &handlers);
}

// Frees a record whose load went wrong: the buttons bound so far, the root
// and the record.
static void _OpeningFreeRecord(OpeningScreen_t *screen)
{
    // Also used when the layout file could not be loaded. The button slots are then still NULL
    // from the memset in OpeningScreenLoad.
    dduiWdfDestroyObjects(_openingBindings, OPENING_NUM_BUTTONS, screen);
    dduiWidgetDestroy(screen->rootWidget);
    MemoryFree(screen);
}

void OpeningScreenLoad(const char *fileName)
{
    OpeningScreen_t *screen = (OpeningScreen_t *)MemoryAllocUI(sizeof(OpeningScreen_t));
    if (!GASSERT(screen != NULL))
        return;
    std::memset(screen, 0, sizeof(*screen));
    // The root takes no events of its own: it draws its picture and its
    // children.
    screen->rootWidget = dduiWidgetCreate(NULL, NULL, NULL);
    dduiWidgetSetPos(screen->rootWidget, 0, 0);
    dduiWidgetSetSize(screen->rootWidget, OPENING_WIDTH, OPENING_HEIGHT);

    WdfFile_t *wdf = dduiWdfLoad(fileName, screen->rootWidget);
    if (wdf == NULL) {
        _OpeningFreeRecord(screen);
        return;
    }
    // Strict mode is off for this one bind, whose failure is handled below by undoing the load. It
    // is switched back on before the result is tested, so both paths leave it on.
    dduiWdfSetStrict(0);
    const int32_t bound = dduiWdfBind(wdf, _openingBindings, OPENING_NUM_BUTTONS, screen);
    dduiWdfSetStrict(1);
    if (!bound) {
        // Objects that the layout created but no slot received cannot be reached through the
        // record, so they are destroyed through the layout handle before that handle is freed.
        dduiWdfDestroyUnbound(wdf);
        dduiWdfFree(wdf);
        _OpeningFreeRecord(screen);
        return;
    }

    for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++) {
        PushButton_t *button = *_OpeningButtonSlot(screen, i);
        dduiPushButtonSetCallback(button, _openingActions[i]);
        dduiPushButtonSetUserData(button, screen);
        dduiPushButtonClearHitTest(button);
        DduiWidget_t *widget = dduiPushButtonGetWidget(button);
        // The check keeps OpeningButtonDraw from being saved as its own inner drawing, which would
        // make it call itself without end. One variable serves all the buttons, so they are taken
        // to share the same plate drawing.
        if (widget->drawCallback != OpeningButtonDraw) {
            _openingPlateDraw = widget->drawCallback;
            dduiWidgetSetDrawCallback(widget, OpeningButtonDraw);
        }
    }
    dduiPushButtonSetPressCallback(screen->hallOfFameButton, OpeningMenuButtonPress);
    dduiWdfFree(wdf);

    // Published last: the failure paths above free the record, and no other function may have seen
    // it by then.
    _openingScreen = screen;
    if (GPreferences.toolTips)
        ScreensAttachTooltips(_openingBindings, screen, OPENING_NUM_BUTTONS, 1);
}

void OpeningScreenUnload(void)
{
    OpeningScreen_t *screen = _openingScreen;
    if (screen == NULL)
        return;
    // Cleared before anything is destroyed, so that a lookup or a redraw during the teardown finds
    // no menu instead of a half-freed record.
    _openingScreen = NULL;
    dduiWdfDestroyObjects(_openingBindings, OPENING_NUM_BUTTONS, screen);
    dduiWidgetDestroy(screen->rootWidget);
    MemoryFree(screen);
}

// ---------------------------------------------------------------------------
// Activation

// The game record of the autosave into record: 1, or 0 when there is none.
static int32_t _OpeningReadAutoSave(GameInfo_t *record)
{
    if (!LoadSaveAutoSaveExists())
        return 0;
    return LoadSaveReadSlotGameInfo(LOADSAVE_AUTOSAVE_SLOT, record);
}

// Predicts where a press would lead without changing the game, so that activation can test whether
// that screen exists. SCREEN_NONE means there is nowhere to go, for example Save without a running
// game.
int32_t OpeningScreenGetButtonTarget(int32_t index)
{
    switch (index) {
    case OPENING_CONTINUE: {
        // A battle is tested before the game, in the same order as OpeningContinueAction, so that
        // the screen checked is the one the action opens. With neither running, the autosave
        // decides: a single player record leads to the galaxy screen, a multiplayer one to
        // SCREEN_EMPPICK with a lobby and SCREEN_MPSETUP without.
        if (GCurrentGame.battleInProgress)
            return SCREEN_TACTICAL;
        if (GCurrentGame.gameInProgress)
            return SCREEN_MAINGAL;
        static GameInfo_t record;
        if (!_OpeningReadAutoSave(&record))
            return SCREEN_NONE;
        if (!record.multiPlayer)
            return SCREEN_MAINGAL;
        return GPreferences.lobby ? SCREEN_EMPPICK : SCREEN_MPSETUP;
    }
    case OPENING_NEW_GAME:
        return SCREEN_GAMESETUP;
    case OPENING_MULTIPLAYER:
        return GPreferences.lobby ? SCREEN_GAMESETUP : SCREEN_MPSETUP;
    case OPENING_LOAD:
        return SCREEN_LOADGAME;
    case OPENING_SAVE:
        return GCurrentGame.gameInProgress ? SCREEN_SAVEGAME : SCREEN_NONE;
    case OPENING_CREDITS:
        return SCREEN_CREDITS;
    case OPENING_HALL_OF_FAME:
        return SCREEN_FAME;
    case OPENING_OPTIONS:
        return SCREEN_OPTIONS;
    case OPENING_POWER_GRAPH:
        return SCREEN_POWER;
    default:
        return SCREEN_NONE;
    }
}

// 1 when the button's target screen is installed in the screen table.
static int32_t _OpeningTargetAvailable(int32_t index)
{
    const int32_t target = OpeningScreenGetButtonTarget(index);
    if (target == SCREEN_NONE)
        return 1;  // the activation's own rules decide
    // With a lobby, OpeningMultiplayerAction sends the host to SCREEN_GAMESETUP and everyone else
    // to SCREEN_EMPPICK. The role is not settled until the press, so both screens must be there.
    if (index == OPENING_MULTIPLAYER && GPreferences.lobby && !ScreensIsAvailable(SCREEN_EMPPICK))
        return 0;
    return ScreensIsAvailable(target);
}

void OpeningScreenActivate(DduiWidget_t *parent, intptr_t param)
{
    (void)param;
    OpeningScreen_t *screen = _openingScreen;
    if (screen == NULL)
        return;
    dduiWidgetAddChild(parent, screen->rootWidget);

    // Every button starts enabled and the rules below only ever clear entries, so no later rule
    // can bring back a button that an earlier one refused. With no game, no autosave and no lobby,
    // for example, Continue, Save and Power Graph are cleared.
    int32_t enabled[OPENING_NUM_BUTTONS];
    for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++)
        enabled[i] = 1;

    if (!GCurrentGame.gameInProgress) {
        const int32_t autoSave = LoadSaveAutoSaveExists();
        if (!autoSave)
            enabled[OPENING_CONTINUE] = 0;
        enabled[OPENING_SAVE] = 0;
        enabled[OPENING_POWER_GRAPH] = 0;
        if (GPreferences.lobby) {
            enabled[OPENING_NEW_GAME] = 0;
            // A lobby can only take up a multiplayer game. An autosave whose
            // game record cannot be read (damaged, cut short, another
            // program's file) is no game to take up: the start goes on
            // without one, and the file stays as it is.
            if (autoSave) {
                static GameInfo_t record;
                if (!_OpeningReadAutoSave(&record) || !record.multiPlayer)
                    enabled[OPENING_CONTINUE] = 0;
            }
        }
    }
    // A battle leaves only Continue, Hall of Fame and Options as candidates.
    if (GCurrentGame.battleInProgress) {
        enabled[OPENING_NEW_GAME] = 0;
        enabled[OPENING_MULTIPLAYER] = 0;
        enabled[OPENING_LOAD] = 0;
        enabled[OPENING_SAVE] = 0;
        enabled[OPENING_CREDITS] = 0;
        enabled[OPENING_POWER_GRAPH] = 0;
    }
    // A button whose screen is not there yet could only be refused.
    for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++)
        if (enabled[i] && !_OpeningTargetAvailable(i))
            enabled[i] = 0;
    for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++)
        dduiPushButtonEnable(*_OpeningButtonSlot(screen, i), enabled[i]);

    dduiMouseShow();

    // The fade and the mood change happen only on arrival from the movie. Coming back from any
    // other screen leaves the music as it is.
    if (GPreferences.soundOn && ScreensGetPreviousScreen() == SCREEN_MOVIE) {
        SoundThreadStartFade(OPENING_FADE_KIND_IN, OPENING_FADE_PERCENT, OPENING_FADE_MS);
        MusicSetMood(OPENING_SHELL_MOOD);
    }
}

void OpeningScreenDeactivate(void)
{
    OpeningScreen_t *screen = _openingScreen;
    if (screen == NULL)
        return;
    DduiWidget_t *root = screen->rootWidget;
    // Without a parent the root is already detached and nothing is done. The record survives in
    // either case, ready for the next activation.
    if (root->parent != NULL)
        dduiWidgetRemoveChild(root->parent, root);
}

// ---------------------------------------------------------------------------
// Button actions

void OpeningContinueAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    // A battle or game in memory takes precedence over the autosave, which is read only when
    // neither is running.
    if (GCurrentGame.battleInProgress) {
        ScreensSwitchTo(SCREEN_TACTICAL, 0);
        SoundTacticalResumeLoops();
        return;
    }
    if (GCurrentGame.gameInProgress) {
        ScreensSwitchTo(SCREEN_MAINGAL, 0);
        return;
    }
    static GameInfo_t record;
    if (!LoadSaveReadSlotGameInfo(LOADSAVE_AUTOSAVE_SLOT, &record))
        return;  // nothing to continue
    if (record.multiPlayer) {
        if (GPreferences.lobby) {
            // The set-up is filled from the save before the lobby session is started, and the
            // screen changes last.
            ConnInitSetupFromSave(LOADSAVE_AUTOSAVE_SLOT, &record);
            ConnInitStartFromLobby();
            ScreensSwitchTo(SCREEN_EMPPICK, 0);
            return;
        }
        // The call returns only when the question is settled. Any answer but yes, including the no
        // given when the dialog could not be shown, leaves the menu and the set-up untouched.
        const int32_t answer = DialogAskYesNo(GDisplayRootWidget, OPENING_QUESTION_X, OPENING_QUESTION_Y,
                                              LexiconGetWord(WORD_MENU_CONTINUE_MULTIPLAYER));
        if (answer == DIALOG_ANSWER_YES) {
            ConnInitSetupFromSave(LOADSAVE_AUTOSAVE_SLOT, &record);
            ScreensSwitchTo(SCREEN_MPSETUP, 0);
        }
        return;
    }
    // A refused file leaves the opening menu as it is.
    if (!LoadSaveReadGame(LOADSAVE_AUTOSAVE_SLOT))
        return;
    // The player's empire is known only after LoadSaveReadGame has succeeded. The screens and the
    // empire cursors are loaded for it before the galaxy screen opens, and the turn clock starts
    // last, only when the limit is not 0.
    ScreensInitialize(GCurrentGame.playerEmpire);
    GCursorLoadEmpireCursors(GCurrentGame.playerEmpire);
    ScreensSwitchTo(SCREEN_MAINGAL, 0);
    if (GCurrentGame.turnTimeLimit != 0)
        TimeLimitStrategicStart(GCurrentGame.turnTimeLimit);
}

void OpeningNewGameAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    // The running game is ended before the multiplayer flag is cleared, so it ends with its own
    // setting still in place.
    GameEndIfRunning();
    GCurrentGame.multiPlayer = 0;
    ScreensSwitchTo(SCREEN_GAMESETUP, 0);
}

void OpeningMultiplayerAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    GameEndIfRunning();
    ConnInitSetupNewGame();
    if (!GPreferences.lobby) {
        ScreensSwitchTo(SCREEN_MPSETUP, 0);
        return;
    }
    ConnInitStartFromLobby();
    // GameIsHost is asked only after ConnInitStartFromLobby has run. The host goes on to set up
    // the game, while the others go to pick an empire.
    ScreensSwitchTo(GameIsHost() ? SCREEN_GAMESETUP : SCREEN_EMPPICK, 0);
}

void OpeningLoadAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    ScreensSwitchTo(SCREEN_LOADGAME, 0);
}

void OpeningSaveAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    if (GCurrentGame.gameInProgress)
        ScreensSwitchTo(SCREEN_SAVEGAME, 0);
}

void OpeningCreditsAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    ScreensSwitchTo(SCREEN_CREDITS, 0);
}

void OpeningHallOfFameAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    // The screen receives an address, not a value, so the variable is static and stays valid after
    // this action returns. It is reset before each use in case something was written through the
    // pointer.
    _openingNoNewScore = 0;
    ScreensSwitchTo(SCREEN_FAME, (intptr_t)&_openingNoNewScore);
}

void OpeningOptionsAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    ScreensSwitchTo(SCREEN_OPTIONS, 0);
}

void OpeningPowerGraphAction(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    ScreensSwitchTo(SCREEN_POWER, 0);
}

void OpeningMenuButtonPress(PushButton_t *button, void *data)
{
    (void)data;
    // A disabled button stays silent, while a NULL button still plays the sound.
    if (button != NULL && !dduiPushButtonIsEnabled(button))
        return;
    SoundPlayMenuButton();
}

// ---------------------------------------------------------------------------
// Captions

static int32_t _OpeningButtonIndex(const PushButton_t *button)
{
    // Returns the table index by comparing pointers slot by slot, or -1 when no menu is published
    // or the button is not one of its own.
    if (_openingScreen == NULL || button == NULL)
        return -1;
    for (int32_t i = 0; i < OPENING_NUM_BUTTONS; i++)
        if (*_OpeningButtonSlot(_openingScreen, i) == button)
            return i;
    return -1;
}

void OpeningButtonDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    PushButton_t *button = (PushButton_t *)userData;
    // The plate goes first because the caption is drawn on top of it. If no toolkit drawing was
    // saved, the widget's plain image takes its place.
    if (_openingPlateDraw != NULL)
        _openingPlateDraw(widget, gdc, userData);
    else
        dduiWidgetDrawImage(widget, gdc);

    const int32_t index = _OpeningButtonIndex(button);
    // A button outside the menu, or a word number beyond the end of the loaded lexicon, gets its
    // plate without a caption.
    if (index < 0 || _openingCaptionWords[index] >= LexiconGetWordCount())
        return;
    const char *text = LexiconGetWord(_openingCaptionWords[index]);
    const int32_t height = widget->height;
    DduiTextDef_t def;
    std::memset(&def, 0, sizeof(def));
    // Copying at most one byte less than the array holds leaves the last zero from the memset in
    // place, so the name is terminated even if it is cut.
    std::strncpy(def.fontName,
                 height >= OPENING_CAPTION_LARGE_MIN_HEIGHT ? OPENING_CAPTION_FONT_LARGE : OPENING_CAPTION_FONT_SMALL,
                 sizeof(def.fontName) - 1);
    def.font = dduiFontMgrTryGet(def.fontName);
    if (text == NULL || text[0] == '\0' || def.font == NULL)
        return;

    // The caption is centred in the plate right of the icon well (as wide
    // as the plate is high).
    const int32_t textWidth = dduiFontGetStringWidth(def.font, text);
    const int32_t fontHeight = dduiFontGetHeight(def.font);
    const int32_t left = height;
    const int32_t right = widget->width - 6;
    // On a plate 200 wide and 40 high, the caption area runs from 40 to 194. A text 90 wide then
    // starts at 40 + (154 - 90) / 2 = 72.
    int32_t x = left + (right - left - textWidth) / 2;
    // A text wider than the area would start inside the icon well: 170 wide on that plate gives
    // 32, which is moved to 40. The excess then runs out on the right.
    if (x < left)
        x = left;
    int32_t y = (height - fontHeight) / 2;
    uint32_t colour = OPENING_CAPTION_COLOUR;
    // Disabled is tested before held, so a disabled button never shows the pressed look. A held
    // one moves its caption one pixel right and down.
    if (!dduiPushButtonIsEnabled(button)) {
        colour = OPENING_CAPTION_DISABLED_COLOUR;
    } else if (button->held) {
        colour = OPENING_CAPTION_PRESSED_COLOUR;
        x++;
        y++;
    }
    def.flags = DDUI_TEXT_COLOUR | DDUI_TEXT_SINGLE_LINE;
    def.colour = (int32_t)colour;
    def.rect.left = 0;
    def.rect.top = 0;
    def.rect.right = textWidth + 2;
    def.rect.bottom = fontHeight;
    // The length passed counts the terminating zero, so a four-letter caption is passed as 5.
    dduiGdcDrawTextDef(gdc, &def, text, x, y, (int32_t)std::strlen(text) + 1);
}
