// The view services: what the game rules ask of the screens, the display, the
// fonts, the cursors, the turn countdowns and the sound, without knowing
// them. The shell installs the table at start-up (MainInstallHooks); each
// member carries the name of the function it stands for (screensSwitchTo
// for ScreensSwitchTo).
//
// The rules call the View... function of a member. While no table is
// installed, or its member is NULL, an action does nothing and a query
// answers 0: so a game plays headless from the same code (autoplay, the
// model's tests), and nothing the game computes depends on what is shown.
//
// The ids the rules pass (screens, cursors, label kinds) are in viewids.h.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/viewids.h"

struct OrderOfBattle_t;
struct Result_t;
struct Sector_t;

// What the battle screen's replay is doing (tacticalReplayState): finished
// (also while no screen is installed), playing, or stopped at the end of the
// turn it shows, waiting to be put back into its order state.
#define VIEW_REPLAY_FINISHED 0
#define VIEW_REPLAY_PLAYING 1
#define VIEW_REPLAY_STOPPED 2

typedef struct ViewServices_t {
    // The screen manager
    void (*screensSwitchTo)(int32_t screenId, intptr_t param);
    void (*screensInitialize)(int32_t empireId);
    void (*screensResume)(int32_t empireId);
    void (*screensSuspend)(void);
    void (*screensDisable)(void);
    void (*screensEnable)(void);
    void (*screensUpdate)(void);
    int32_t (*screensGetState)(void);  // SCREENS_...
    int32_t (*screensGetCurrentScreen)(void);
    int32_t (*screensSetVolatile)(int32_t screenId, int32_t isVolatile);
    // Dialogs and the turn's processing dialog
    void (*dialogCloseAll)(void);
    void (*turnOpenProcessingDialog)(void);
    void (*turnCloseProcessingDialog)(void);
    // The blame dialog: the asking empire and the victim in the low two
    // bytes, 1-3 candidates in the low bytes of their word; the empire
    // chosen, 255 for nobody.
    int32_t (*blameAsk)(uint32_t askingAndVictim, int32_t count, uint32_t candidates, const char *question);
    // The battle phase's dialogs: the battle choice (3 fight, 4 resolve
    // abstractly, 5 retreat) and the wait while other players fight.
    int32_t (*comDlgBattleChoice)(uint8_t empireMask, const struct OrderOfBattle_t *orderOfBattle);
    void (*comDlgShowPlayerWait)(void);
    void (*comDlgClosePlayerWait)(void);
    // The battle screen. Designed so that a missing member lets a fought
    // battle run to its end on its own: no screen takes orders (the battle
    // commits them at once), automatic orders are on, every replay is
    // finished at once.
    void (*tacticalSetup)(struct Sector_t *battleSector, void (*commitOrders)(void));
    void (*tacticalStart)(void);
    void (*tacticalBeginReplay)(int32_t last);
    void (*tacticalScreenEndReplay)(void);
    void (*tacticalScreenCommitOrders)(void);
    void (*tacticalEnd)(void);
    int32_t (*tacticalIsShown)(void);        // 1 while the battle screen shows the battle
    int32_t (*tacticalManualOrders)(void);   // 1 while the automatic-orders option is off
    int32_t (*tacticalReplayState)(void);    // VIEW_REPLAY_...
    // The text dialogs of a fought battle (Esc and Enter never close them):
    // the wait while the player watches, and the one-button notice whose
    // button calls back; closing waits until the open one has been shown
    // for at least the given time.
    void (*battleDlgShowWait)(const char *text);
    void (*battleDlgShowNotice)(const char *text, void (*button)(void));
    void (*battleDlgClose)(int32_t shownAtLeastMs);
    // Cursors: the turn's cursor is set only while a display shows a loaded
    // cursor of that slot.
    void (*gCursorSet)(int32_t cursorId);
    void (*gCursorLoadEmpireCursors)(int32_t empireId);
    void (*turnSetCursor)(int32_t cursorId);
    // The galaxy screen, its system panel and its pop-ups
    void (*mainGalAddNameLabel)(int32_t index, int32_t kind);
    void (*mainGalRefresh)(void);
    void (*mainGalInfoBoxShowOrdersIn)(uint8_t empireMask);
    void (*sysMapHideForTurn)(void);
    void (*sysMapShowAfterTurn)(void);
    const char *(*sysMapPlanetTypeName)(int32_t planetType);  // the word naming planet type 0-9
    int32_t (*markerIsShown)(void);
    void (*markerHide)(void);
    void (*markerBlock)(void);
    void (*markerUnblock)(void);
    int32_t (*chatWindowIsOpen)(void);
    void (*chatWindowClose)(void);
    // The first-contact window of a contact result
    void (*meetRaceOpen)(const struct Result_t *result);
    // The strategic countdown of a timed game
    void (*timeLimitStrategicStart)(int32_t minutes);
    void (*timeLimitStrategicReset)(int32_t minutes);
    void (*timeLimitStrategicStop)(void);
    void (*timeLimitStrategicPause)(void);
    void (*timeLimitStrategicResume)(void);
    void (*timeLimitStrategicSetDone)(void);
    // Sound and music
    void (*soundStopVoice)(void);
    // A voice line of the speaker to the addressee ('%' the player), with the
    // value and the speaker's category; whether one still plays, and its
    // length.
    void (*soundVoiceSay)(int32_t speaker, int32_t addresseeCode, int32_t lineId, int32_t value, int32_t category);
    int32_t (*soundVoiceIsPlaying)(void);
    int32_t (*soundVoiceGetLengthMs)(void);
    void (*mainWait)(int32_t milliseconds);
    int32_t (*soundPlayEffect)(int32_t effectNumber);
    void (*soundThreadStartFade)(int32_t kind, int32_t percent, int32_t milliseconds);
    int32_t (*musicGetMood)(int32_t empireId, int32_t situation);
    void (*musicSetMood)(int32_t mood);
    // The display and the fonts
    void (*displayInvalidateAll)(void);
    uint32_t (*displayScaleColor)(int32_t red, int32_t green, int32_t blue);
    int32_t (*dduiFontMgrSetColor)(const char *fontName, int32_t rgb);
    // One idle pass of the shell (its idle step and message pump): what the
    // rules' waits for other machines run.
    void (*mainModalIdle)(void);
} ViewServices_t;

// Installs the table (copied; NULL removes it).
void ViewSetServices(const ViewServices_t *services);

void ViewScreensSwitchTo(int32_t screenId, intptr_t param);
void ViewScreensInitialize(int32_t empireId);
void ViewScreensResume(int32_t empireId);
void ViewScreensSuspend(void);
void ViewScreensDisable(void);
void ViewScreensEnable(void);
void ViewScreensUpdate(void);
int32_t ViewScreensGetState(void);
int32_t ViewScreensGetCurrentScreen(void);
int32_t ViewScreensSetVolatile(int32_t screenId, int32_t isVolatile);

void ViewDialogCloseAll(void);
void ViewTurnOpenProcessingDialog(void);
void ViewTurnCloseProcessingDialog(void);
// 0xFFFF while the blame dialog is missing.
int32_t ViewBlameAsk(uint32_t askingAndVictim, int32_t count, uint32_t candidates, const char *question);
// 0 while the battle choice dialog is missing (no one chose).
int32_t ViewComDlgBattleChoice(uint8_t empireMask, const struct OrderOfBattle_t *orderOfBattle);
void ViewComDlgShowPlayerWait(void);
void ViewComDlgClosePlayerWait(void);

void ViewTacticalSetup(struct Sector_t *battleSector, void (*commitOrders)(void));
void ViewTacticalStart(void);
void ViewTacticalBeginReplay(int32_t last);
void ViewTacticalScreenEndReplay(void);
void ViewTacticalScreenCommitOrders(void);
void ViewTacticalEnd(void);
// 0 while the battle screen is missing: nobody gives orders on it and no
// replay moves the combat engine's view.
int32_t ViewTacticalIsShown(void);
// 1 while the automatic-orders option is on, and while the screen is missing.
int32_t ViewTacticalAutoOrders(void);
// VIEW_REPLAY_FINISHED while the screen is missing.
int32_t ViewTacticalReplayState(void);
void ViewBattleDlgShowWait(const char *text);
void ViewBattleDlgShowNotice(const char *text, void (*button)(void));
void ViewBattleDlgClose(int32_t shownAtLeastMs);

void ViewGCursorSet(int32_t cursorId);
void ViewGCursorLoadEmpireCursors(int32_t empireId);
void ViewTurnSetCursor(int32_t cursorId);

void ViewMainGalAddNameLabel(int32_t index, int32_t kind);
void ViewMainGalRefresh(void);
void ViewMainGalInfoBoxShowOrdersIn(uint8_t empireMask);
void ViewSysMapHideForTurn(void);
void ViewSysMapShowAfterTurn(void);
// NULL while no screen names planet types.
const char *ViewSysMapPlanetTypeName(int32_t planetType);
int32_t ViewMarkerIsShown(void);
void ViewMarkerHide(void);
void ViewMarkerBlock(void);
void ViewMarkerUnblock(void);
int32_t ViewChatWindowIsOpen(void);
void ViewChatWindowClose(void);
void ViewMeetRaceOpen(const struct Result_t *result);

void ViewTimeLimitStrategicStart(int32_t minutes);
void ViewTimeLimitStrategicReset(int32_t minutes);
void ViewTimeLimitStrategicStop(void);
void ViewTimeLimitStrategicPause(void);
void ViewTimeLimitStrategicResume(void);
void ViewTimeLimitStrategicSetDone(void);

void ViewSoundStopVoice(void);
void ViewSoundVoiceSay(int32_t speaker, int32_t addresseeCode, int32_t lineId, int32_t value, int32_t category);
int32_t ViewSoundVoiceIsPlaying(void);
int32_t ViewSoundVoiceGetLengthMs(void);
void ViewMainWait(int32_t milliseconds);
int32_t ViewSoundPlayEffect(int32_t effectNumber);
void ViewSoundThreadStartFade(int32_t kind, int32_t percent, int32_t milliseconds);
int32_t ViewMusicGetMood(int32_t empireId, int32_t situation);
void ViewMusicSetMood(int32_t mood);

void ViewDisplayInvalidateAll(void);
uint32_t ViewDisplayScaleColor(int32_t red, int32_t green, int32_t blue);
int32_t ViewDduiFontMgrSetColor(const char *fontName, int32_t rgb);

// Runs one idle pass: 1, or 0 while the member is missing (a wait then
// cannot wait).
int32_t ViewMainModalIdle(void);
