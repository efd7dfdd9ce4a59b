// The view services: the installed table and the calls through it.
#include "source/game/view.h"

#include <cstring>

static ViewServices_t _view;

void ViewSetServices(const ViewServices_t *services)
{
    if (services != NULL)
        _view = *services;
    else
        std::memset(&_view, 0, sizeof(_view));
}

// An action: nothing while the member is missing.
template <typename... Params, typename... Args>
static void _ViewDo(void (*service)(Params...), Args... args)
{
    if (service != NULL)
        service(args...);
}

// A query: 0 while the member is missing.
template <typename Result, typename... Params, typename... Args>
static Result _ViewAsk(Result (*service)(Params...), Args... args)
{
    return service != NULL ? service(args...) : (Result)0;
}

void ViewScreensSwitchTo(int32_t screenId, intptr_t param) { _ViewDo(_view.screensSwitchTo, screenId, param); }
void ViewScreensInitialize(int32_t empireId) { _ViewDo(_view.screensInitialize, empireId); }
void ViewScreensResume(int32_t empireId) { _ViewDo(_view.screensResume, empireId); }
void ViewScreensSuspend(void) { _ViewDo(_view.screensSuspend); }
void ViewScreensDisable(void) { _ViewDo(_view.screensDisable); }
void ViewScreensEnable(void) { _ViewDo(_view.screensEnable); }
void ViewScreensUpdate(void) { _ViewDo(_view.screensUpdate); }
int32_t ViewScreensGetState(void) { return _ViewAsk(_view.screensGetState); }
int32_t ViewScreensGetCurrentScreen(void) { return _ViewAsk(_view.screensGetCurrentScreen); }
int32_t ViewScreensSetVolatile(int32_t screenId, int32_t isVolatile)
{
    return _ViewAsk(_view.screensSetVolatile, screenId, isVolatile);
}

void ViewDialogCloseAll(void) { _ViewDo(_view.dialogCloseAll); }
void ViewTurnOpenProcessingDialog(void) { _ViewDo(_view.turnOpenProcessingDialog); }
void ViewTurnCloseProcessingDialog(void) { _ViewDo(_view.turnCloseProcessingDialog); }
int32_t ViewBlameAsk(uint32_t askingAndVictim, int32_t count, uint32_t candidates, const char *question)
{
    return _view.blameAsk != NULL ? _view.blameAsk(askingAndVictim, count, candidates, question) : 0xFFFF;
}

int32_t ViewComDlgBattleChoice(uint8_t empireMask, const struct OrderOfBattle_t *orderOfBattle)
{
    return _ViewAsk(_view.comDlgBattleChoice, empireMask, orderOfBattle);
}
void ViewComDlgShowPlayerWait(void) { _ViewDo(_view.comDlgShowPlayerWait); }
void ViewComDlgClosePlayerWait(void) { _ViewDo(_view.comDlgClosePlayerWait); }

void ViewTacticalSetup(struct Sector_t *battleSector, void (*commitOrders)(void))
{
    _ViewDo(_view.tacticalSetup, battleSector, commitOrders);
}
void ViewTacticalStart(void) { _ViewDo(_view.tacticalStart); }
void ViewTacticalBeginReplay(int32_t last) { _ViewDo(_view.tacticalBeginReplay, last); }
void ViewTacticalScreenEndReplay(void) { _ViewDo(_view.tacticalScreenEndReplay); }
void ViewTacticalScreenCommitOrders(void) { _ViewDo(_view.tacticalScreenCommitOrders); }
void ViewTacticalEnd(void) { _ViewDo(_view.tacticalEnd); }
int32_t ViewTacticalIsShown(void) { return _ViewAsk(_view.tacticalIsShown); }
int32_t ViewTacticalAutoOrders(void) { return !_ViewAsk(_view.tacticalManualOrders); }
int32_t ViewTacticalReplayState(void) { return _ViewAsk(_view.tacticalReplayState); }
void ViewBattleDlgShowWait(const char *text) { _ViewDo(_view.battleDlgShowWait, text); }
void ViewBattleDlgShowNotice(const char *text, void (*button)(void)) { _ViewDo(_view.battleDlgShowNotice, text, button); }
void ViewBattleDlgClose(int32_t shownAtLeastMs) { _ViewDo(_view.battleDlgClose, shownAtLeastMs); }

void ViewGCursorSet(int32_t cursorId) { _ViewDo(_view.gCursorSet, cursorId); }
void ViewGCursorLoadEmpireCursors(int32_t empireId) { _ViewDo(_view.gCursorLoadEmpireCursors, empireId); }
void ViewTurnSetCursor(int32_t cursorId) { _ViewDo(_view.turnSetCursor, cursorId); }

void ViewMainGalAddNameLabel(int32_t index, int32_t kind) { _ViewDo(_view.mainGalAddNameLabel, index, kind); }
void ViewMainGalRefresh(void) { _ViewDo(_view.mainGalRefresh); }
void ViewMainGalInfoBoxShowOrdersIn(uint8_t empireMask) { _ViewDo(_view.mainGalInfoBoxShowOrdersIn, empireMask); }
void ViewSysMapHideForTurn(void) { _ViewDo(_view.sysMapHideForTurn); }
void ViewSysMapShowAfterTurn(void) { _ViewDo(_view.sysMapShowAfterTurn); }
const char *ViewSysMapPlanetTypeName(int32_t planetType) { return _ViewAsk(_view.sysMapPlanetTypeName, planetType); }
int32_t ViewMarkerIsShown(void) { return _ViewAsk(_view.markerIsShown); }
void ViewMarkerHide(void) { _ViewDo(_view.markerHide); }
void ViewMarkerBlock(void) { _ViewDo(_view.markerBlock); }
void ViewMarkerUnblock(void) { _ViewDo(_view.markerUnblock); }
int32_t ViewChatWindowIsOpen(void) { return _ViewAsk(_view.chatWindowIsOpen); }
void ViewChatWindowClose(void) { _ViewDo(_view.chatWindowClose); }
void ViewMeetRaceOpen(const struct Result_t *result) { _ViewDo(_view.meetRaceOpen, result); }

void ViewTimeLimitStrategicStart(int32_t minutes) { _ViewDo(_view.timeLimitStrategicStart, minutes); }
void ViewTimeLimitStrategicReset(int32_t minutes) { _ViewDo(_view.timeLimitStrategicReset, minutes); }
void ViewTimeLimitStrategicStop(void) { _ViewDo(_view.timeLimitStrategicStop); }
void ViewTimeLimitStrategicPause(void) { _ViewDo(_view.timeLimitStrategicPause); }
void ViewTimeLimitStrategicResume(void) { _ViewDo(_view.timeLimitStrategicResume); }
void ViewTimeLimitStrategicSetDone(void) { _ViewDo(_view.timeLimitStrategicSetDone); }

void ViewSoundStopVoice(void) { _ViewDo(_view.soundStopVoice); }
void ViewSoundVoiceSay(int32_t speaker, int32_t addresseeCode, int32_t lineId, int32_t value, int32_t category)
{
    _ViewDo(_view.soundVoiceSay, speaker, addresseeCode, lineId, value, category);
}
int32_t ViewSoundVoiceIsPlaying(void) { return _ViewAsk(_view.soundVoiceIsPlaying); }
int32_t ViewSoundVoiceGetLengthMs(void) { return _ViewAsk(_view.soundVoiceGetLengthMs); }
void ViewMainWait(int32_t milliseconds) { _ViewDo(_view.mainWait, milliseconds); }
int32_t ViewSoundPlayEffect(int32_t effectNumber) { return _ViewAsk(_view.soundPlayEffect, effectNumber); }
void ViewSoundThreadStartFade(int32_t kind, int32_t percent, int32_t milliseconds)
{
    _ViewDo(_view.soundThreadStartFade, kind, percent, milliseconds);
}
int32_t ViewMusicGetMood(int32_t empireId, int32_t situation)
{
    return _ViewAsk(_view.musicGetMood, empireId, situation);
}
void ViewMusicSetMood(int32_t mood) { _ViewDo(_view.musicSetMood, mood); }

void ViewDisplayInvalidateAll(void) { _ViewDo(_view.displayInvalidateAll); }
uint32_t ViewDisplayScaleColor(int32_t red, int32_t green, int32_t blue)
{
    return _ViewAsk(_view.displayScaleColor, red, green, blue);
}
int32_t ViewDduiFontMgrSetColor(const char *fontName, int32_t rgb)
{
    return _ViewAsk(_view.dduiFontMgrSetColor, fontName, rgb);
}

int32_t ViewMainModalIdle(void)
{
    if (_view.mainModalIdle == NULL)
        return 0;
    _view.mainModalIdle();
    return 1;
}
