/*
 * Connects the lower layers to the running program by handing them function pointers, so that they
 * can ask about the game or act on it through tables. MainInstallHooks does all the connecting;
 * the other functions are the answers and actions it hands over. The small readers look at
 * GCurrentGame at the time of each call, so a new game or another player empire needs no new
 * installation. MainModalIdle keeps the program going while a dialog or another wait holds
 * control.
 */
#include "source/main/mainhooks.h"

#include <cstring>
#include <string>

#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/picbox.h"
#include "lib/gui/pushbtn.h"
#include "platform/os/window/oswindow.h"
#include "source/ai/ai.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/gamestat.h"
#include "source/game/incident.h"
#include "source/game/turn/turn.h"
#include "source/game/view.h"
#include "source/lexicon/lexicon.h"
#include "source/main/main.h"
#include "source/main/mainwin.h"
#include "source/sound/sound.h"
#include "source/system/pref.h"
#include "source/ui/combat/comdlg.h"
#include "source/ui/countdown.h"
#include "source/ui/dialog.h"
#include "source/ui/gcursor.h"
#include "source/ui/maingal/maingal.h"
#include "source/ui/maingal/sysmap.h"
#include "source/ui/marker/marker.h"
#include "source/ui/multplay/chatwin.h"
#include "source/ui/procdlg/procdlg.h"
#include "source/ui/screens.h"
#include "source/ui/summary/summary.h"
#include "source/ui/tactical/tactical.h"
#include "source/util/random.h"

// The message pump can bring in input that switches screens, or a close that ends the program, so
// a waiting loop has to look at its own condition again after each pass.
void MainModalIdle(void)
{
    MainIdle();
    MainPumpMessages();
}

// ---------------------------------------------------------------------------
// The game record as the services see it

static int32_t _MainGameInProgress(void)
{
    return GCurrentGame.gameInProgress;
}

static int32_t _MainGameIsMultiplayer(void)
{
    return GCurrentGame.multiPlayer;
}

static int32_t _MainPlayerEmpire(void)
{
    return GCurrentGame.playerEmpire;
}

static int32_t _MainCurrentTurn(void)
{
    return GCurrentGame.turn;
}

static uint8_t _MainHumanMask(void)
{
    return GCurrentGame.humanMask;
}

static uint32_t _MainPlayerPaletteColor7(void)
{
    return EmpireGetPaletteColor7(GCurrentGame.playerEmpire);
}

// The turn state here is the game record's own, while the crash log reports GTurnProgress, so the
// two can differ. Any non-zero turnStatus preference is handed on as 1.
static void _MainRandomContext(RandomContext_t *out)
{
    out->gameInProgress = GCurrentGame.gameInProgress;
    out->turn = GCurrentGame.turn;
    out->turnState = GCurrentGame.turnState;
    out->turnStatusLog = GPreferences.turnStatus ? 1 : 0;
    out->empireLetter = EmpireGetLetter(GCurrentGame.playerEmpire);
}

static void _MainGameSettings(PrefGameSettings_t *out)
{
    out->inProgress = GCurrentGame.gameInProgress;
    out->shape = GCurrentGame.galaxyShape;
    out->size = GCurrentGame.galaxySize;
    out->raceNum = GCurrentGame.minorRaces;
    out->difficulty = GCurrentGame.difficulty;
    // Copies PREF_CIV_LEVELS entries, so the game record's array must hold at least that many.
    for (int32_t i = 0; i < PREF_CIV_LEVELS; i++)
        out->civLevel[i] = GCurrentGame.civLevel[i];
}

// ---------------------------------------------------------------------------
// Control sounds

static void _MainButtonPressSound(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    SoundPlayButtonClick();
}

static void _MainPicturePressSound(PictureBox_t *box, void *data)
{
    (void)box;
    (void)data;
    SoundPlayPictureClick();
}

// The victory questions of the statistics: a yes/no dialog with the
// dictionary word; 1 for yes, 2 for no.
static int32_t _MainAskYesNo(int32_t word)
{
    // Every answer other than DIALOG_ANSWER_YES becomes 2, however the dialog came to give it.
    return DialogAskYesNo(NULL, -1, -1, LexiconGetWord(word)) == DIALOG_ANSWER_YES ? 1 : 2;
}

// One idle pass for the rules' waits.
static int32_t _MainModalIdleOnce(void)
{
    // The result is a constant 1 and says nothing about what the pass did.
    MainModalIdle();
    return 1;
}

// The turn's event reports: the title over the text in a message box at the
// player empire's place, with the empire's sound; closing it shows the next
// report of the chain.
static void _MainIncidentClosed(Dialog_t *dialog, void *data)
{
    (void)dialog;
    (void)data;
    // The closed report's voice timer is cleared before the next report is asked for; in the other
    // order the clearing could strike a timer belonging to the new report.
    IncidentClearVoiceTimer();
    IncidentReportNext();
}

static void _MainShowIncident(const Result_t *result, const char *picture, const char *title, const char *text)
{
    (void)result;
    (void)picture;
    // One row per empire, the two numbers passed in order to DialogMessageBox: empire 4 gets 2 and
    // 65. An empire number of MAX_EMPIRES or more falls back to row 0, which gives 24 and 52 and
    // keeps the index inside the table.
    static const int16_t places[MAX_EMPIRES][2] = {{24, 52}, {25, 70}, {25, 70}, {25, 53}, {2, 65}};
    const int32_t empire = GCurrentGame.playerEmpire < MAX_EMPIRES ? GCurrentGame.playerEmpire : 0;
    // Title "A" with text "B" gives "A", an empty line, then "B". A null or empty title leaves the
    // text alone with no blank lines above it, and a null text counts as empty.
    std::string body = title != NULL && title[0] != '\0' ? std::string(title) + "\n\n" : std::string();
    body += text != NULL ? text : "";
    Dialog_t *dialog = DialogMessageBox(NULL, places[empire][0], places[empire][1], body.c_str());
    if (dialog == NULL)
        return;
    // Reached only with a dialog on hand, so a box that could not be opened makes no sound.
    // SOUND_NO_SOUND is the answer for an empire without an effect and is not played.
    const int32_t effect = SoundIncidentDialogEffect(empire);
    if (effect != SOUND_NO_SOUND)
        SoundPlayEffect(effect);
    // The callback is what carries the chain of reports on: without it, closing the box would
    // neither clear the voice timer nor ask for the next report.
    DialogSetCloseCallback(dialog, _MainIncidentClosed);
}

// The voice line of an event report, spoken by the empire to the player.
static void _MainIncidentVoice(int32_t empire, int32_t line)
{
    // Passes no category, unlike _MainVoiceSay, which gives the speaker's.
    SoundVoiceSay(empire, '%', line, 0, NULL);
}

// What the game rules show, say and refresh.
// A voice line with the speaker's category as its context.
static void _MainVoiceSay(int32_t speaker, int32_t addresseeCode, int32_t lineId, int32_t value, int32_t category)
{
    // The pointer leads to this call's own parameter, so it is good only until the function
    // returns.
    SoundVoiceSay(speaker, addresseeCode, lineId, value, &category);
}

// The battle's text dialog closes once it has been shown long enough.
static void _MainBattleDlgClose(int32_t shownAtLeastMs)
{
    // Only the remainder is waited for: with 2000 asked and 500 already shown the wait is 1500. A
    // dialog that has been up long enough, or none at all, goes straight to the close.
    if (TacticalDialogIsOpen() && TacticalDialogShownMs() < shownAtLeastMs)
        MainWait(shownAtLeastMs - TacticalDialogShownMs());
    TacticalDialogClose();
}

static void _MainInstallViewServices(void)
{
    // VIEW_SERVICE_LIST names each service once, and the two macros turn its entries into
    // assignments. There are two because entries that return a result also carry its type and a
    // fallback; only the member and the implementation are used here. A new entry in the list is
    // installed without a change here, but the function it names must be declared above this
    // point.
    ViewServices_t view;
    std::memset(&view, 0, sizeof(view));
#define MAIN_INSTALL_DO_(member, Name, impl, params, args) view.member = impl;
#define MAIN_INSTALL_ASK_(member, Name, impl, Result, fallback, params, args) view.member = impl;
    VIEW_SERVICE_LIST(MAIN_INSTALL_DO_, MAIN_INSTALL_ASK_)
#undef MAIN_INSTALL_DO_
#undef MAIN_INSTALL_ASK_
    ViewSetServices(&view);
}

void MainInstallHooks(void)
{
    // The steps below only store pointers to functions, so what matters is that this runs before
    // the services are first used.
    AIInstallHooks();
    _MainInstallViewServices();
    DisplaySetKeyStateFunc(OsIsKeyDown);
    DialogSetIdleFunc(MainModalIdle);
    dduiPushButtonSetDefaultPressCallback(_MainButtonPressSound);
    dduiPictureBoxSetDefaultPressCallback(_MainPicturePressSound);

    // Each table is zeroed before it is filled, so a member added to the structure and not
    // assigned here is null instead of a stray value.
    ScreensServices_t screens;
    std::memset(&screens, 0, sizeof(screens));
    screens.gameInProgress = _MainGameInProgress;
    screens.gameIsMultiplayer = _MainGameIsMultiplayer;
    screens.empireGetLetter = EmpireGetLetter;
    screens.dialogCloseAll = DialogCloseAll;
    screens.mainClearShiftState = MainClearShiftState;
    screens.mainSetPlayerFont = MainSetPlayerFont;
    screens.summaryRefresh = SummaryRefresh;
    screens.chatWindowIsOpen = ChatWindowIsOpen;
    screens.chatWindowClose = ChatWindowClose;
    screens.mainGalRefresh = MainGalRefresh;
    ScreensSetServices(&screens);

    // The dialogs share some entries with the screens' table, such as the chat window's pair and
    // the game-in-progress reader. A replacement for one of these has to be made in both.
    DialogServices_t dialogs;
    std::memset(&dialogs, 0, sizeof(dialogs));
    dialogs.gameInProgress = _MainGameInProgress;
    dialogs.playerEmpire = _MainPlayerEmpire;
    dialogs.playerPaletteColor7 = _MainPlayerPaletteColor7;
    dialogs.mainGetAnimationMode = MainGetAnimationMode;
    dialogs.mainClearAnimationMode = MainClearAnimationMode;
    dialogs.mainSetAnimationMode = MainSetAnimationMode;
    dialogs.cursorSet = GCursorSet;
    dialogs.markerIsShown = MarkerIsShown;
    dialogs.markerHide = MarkerHide;
    dialogs.summaryIsOpen = SummaryIsOpen;
    dialogs.summaryClose = SummaryClose;
    dialogs.chatWindowIsOpen = ChatWindowIsOpen;
    dialogs.chatWindowClose = ChatWindowClose;
    DialogSetServices(&dialogs);

    // Three readers and one action: through TurnEnd the countdown can end the turn itself.
    TimeLimitGame_t timeLimit;
    std::memset(&timeLimit, 0, sizeof(timeLimit));
    timeLimit.currentTurn = _MainCurrentTurn;
    timeLimit.playerEmpire = _MainPlayerEmpire;
    timeLimit.humanMask = _MainHumanMask;
    timeLimit.turnEnd = TurnEnd;
    TimeLimitSetGame(&timeLimit);

    // These two take a single function each in place of a table; the function fills a structure
    // that the caller provides.
    RandomSetContextProvider(_MainRandomContext);
    PrefSetGameSettingsProvider(_MainGameSettings);
}
