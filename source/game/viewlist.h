// The one list of the view services. Every other form of them is made from
// it: the table's members (ViewServices_t), the View... wrappers the rules
// call, their presence query, and the shell's installer, which names for
// each member the function that stands behind it (nullptr: no screen of this
// build offers it yet). Include it only where one of those forms is made.
//
// VIEW_DO(member, Name, impl, params, args): an action, ViewName(params),
// which does nothing while the member is missing.
// VIEW_ASK(member, Name, impl, Result, fallback, params, args): a query,
// ViewName(params), which answers fallback while the member is missing.
//
// The shell's functions are only named here; nothing of them is included.
#pragma once

#define VIEW_SERVICE_LIST(VIEW_DO, VIEW_ASK)                                                                    \
    /* The screen manager */                                                                                    \
    VIEW_DO(screensSwitchTo, ScreensSwitchTo, ScreensSwitchTo, (int32_t screenId, intptr_t param),                \
            (screenId, param))                                                                                  \
    VIEW_DO(screensInitialize, ScreensInitialize, ScreensInitialize, (int32_t empireId), (empireId))             \
    VIEW_DO(screensResume, ScreensResume, ScreensResume, (int32_t empireId), (empireId))                         \
    VIEW_DO(screensSuspend, ScreensSuspend, ScreensSuspend, (void), ())                                          \
    VIEW_DO(screensDisable, ScreensDisable, ScreensDisable, (void), ())                                          \
    VIEW_DO(screensEnable, ScreensEnable, ScreensEnable, (void), ())                                             \
    VIEW_DO(screensUpdate, ScreensUpdate, ScreensUpdate, (void), ())                                             \
    VIEW_ASK(screensGetState, ScreensGetState, ScreensGetState, int32_t, 0, (void), ()) /* SCREENS_... */        \
    VIEW_ASK(screensGetCurrentScreen, ScreensGetCurrentScreen, ScreensGetCurrentScreen, int32_t, 0, (void), ())  \
    VIEW_ASK(screensSetVolatile, ScreensSetVolatile, ScreensSetVolatile, int32_t, 0,                             \
             (int32_t screenId, int32_t isVolatile), (screenId, isVolatile))                                     \
    /* Dialogs and the turn's processing dialog */                                                             \
    VIEW_DO(dialogCloseAll, DialogCloseAll, DialogCloseAll, (void), ())                                          \
    VIEW_DO(turnOpenProcessingDialog, TurnOpenProcessingDialog, TurnOpenProcessingDialog, (void), ())            \
    VIEW_DO(turnCloseProcessingDialog, TurnCloseProcessingDialog, TurnCloseProcessingDialog, (void), ())         \
    /* The blame dialog: the asking empire and the victim in the low two bytes, 1-3 candidates in the low     \
       bytes of their word; the empire chosen, 255 for nobody, 0xFFFF while the dialog is missing. */          \
    VIEW_ASK(blameAsk, BlameAsk, nullptr, int32_t, 0xFFFF,                                                       \
             (uint32_t askingAndVictim, int32_t count, uint32_t candidates, const char *question),               \
             (askingAndVictim, count, candidates, question))                                                    \
    /* The battle phase's dialogs: the battle choice (3 fight, 4 resolve abstractly, 5 retreat; 0 while the    \
       dialog is missing: no one chose) and the wait while other players fight. */                            \
    VIEW_ASK(comDlgBattleChoice, ComDlgBattleChoice, ComDlgBattleChoice, int32_t, 0,                             \
             (uint8_t empireMask, const struct OrderOfBattle_t *orderOfBattle), (empireMask, orderOfBattle))     \
    VIEW_DO(comDlgShowPlayerWait, ComDlgShowPlayerWait, ComDlgShowPlayerWait, (void), ())                        \
    VIEW_DO(comDlgClosePlayerWait, ComDlgClosePlayerWait, ComDlgClosePlayerWait, (void), ())                     \
    /* The battle screen. A missing member lets a fought battle run to its end on its own: no screen takes     \
       orders (the battle commits them at once), automatic orders are on, every replay is finished at once. */ \
    VIEW_DO(tacticalSetup, TacticalSetup, TacticalSetup,                                                         \
            (struct Sector_t * battleSector, void (*commitOrders)(void)), (battleSector, commitOrders))           \
    VIEW_DO(tacticalStart, TacticalStart, TacticalStart, (void), ())                                             \
    VIEW_DO(tacticalBeginReplay, TacticalBeginReplay, TacticalBeginReplay, (int32_t last), (last))               \
    VIEW_DO(tacticalScreenEndReplay, TacticalScreenEndReplay, TacticalScreenEndReplay, (void), ())               \
    VIEW_DO(tacticalScreenCommitOrders, TacticalScreenCommitOrders, TacticalScreenCommitOrders, (void), ())      \
    VIEW_DO(tacticalEnd, TacticalEnd, TacticalEnd, (void), ())                                                   \
    /* 1 while the battle screen shows the battle */                                                          \
    VIEW_ASK(tacticalIsShown, TacticalIsShown, TacticalIsShown, int32_t, 0, (void), ())                          \
    /* 1 while the automatic-orders option is off */                                                          \
    VIEW_ASK(tacticalManualOrders, TacticalManualOrders, TacticalManualOrders, int32_t, 0, (void), ())           \
    /* VIEW_REPLAY_... */                                                                                       \
    VIEW_ASK(tacticalReplayState, TacticalReplayState, TacticalReplayState, int32_t, 0, (void), ())              \
    /* The text dialogs of a fought battle (Esc and Enter never close them): the wait while the player         \
       watches, and the one-button notice whose button calls back; closing waits until the open one has been  \
       shown for at least the given time. */                                                                  \
    VIEW_DO(battleDlgShowWait, BattleDlgShowWait, TacticalDialogShowWait, (const char *text), (text))            \
    VIEW_DO(battleDlgShowNotice, BattleDlgShowNotice, TacticalDialogShowNotice,                                  \
            (const char *text, void (*button)(void)), (text, button))                                           \
    VIEW_DO(battleDlgClose, BattleDlgClose, _MainBattleDlgClose, (int32_t shownAtLeastMs), (shownAtLeastMs))     \
    /* Cursors: the turn's cursor is set only while a display shows a loaded cursor of that slot. */           \
    VIEW_DO(gCursorSet, GCursorSet, GCursorSet, (int32_t cursorId), (cursorId))                                  \
    VIEW_DO(gCursorLoadEmpireCursors, GCursorLoadEmpireCursors, GCursorLoadEmpireCursors, (int32_t empireId),    \
            (empireId))                                                                                         \
    VIEW_DO(turnSetCursor, TurnSetCursor, TurnSetCursor, (int32_t cursorId), (cursorId))                         \
    /* The galaxy screen, its system panel and its pop-ups */                                                 \
    VIEW_DO(mainGalAddNameLabel, MainGalAddNameLabel, MainGalAddNameLabel, (int32_t index, int32_t kind),       \
            (index, kind))                                                                                      \
    VIEW_DO(mainGalRefresh, MainGalRefresh, MainGalRefresh, (void), ())                                          \
    VIEW_DO(mainGalInfoBoxShowOrdersIn, MainGalInfoBoxShowOrdersIn, MainGalInfoBoxShowOrdersIn,                  \
            (uint8_t empireMask), (empireMask))                                                                 \
    VIEW_DO(sysMapHideForTurn, SysMapHideForTurn, SysMapHideForTurn, (void), ())                                 \
    VIEW_DO(sysMapShowAfterTurn, SysMapShowAfterTurn, SysMapShowAfterTurn, (void), ())                           \
    /* The word naming planet type 0-9; NULL while no screen names planet types. */                           \
    VIEW_ASK(sysMapPlanetTypeName, SysMapPlanetTypeName, nullptr, const char *, nullptr, (int32_t planetType),   \
             (planetType))                                                                                      \
    VIEW_ASK(markerIsShown, MarkerIsShown, MarkerIsShown, int32_t, 0, (void), ())                                \
    VIEW_DO(markerHide, MarkerHide, MarkerHide, (void), ())                                                      \
    VIEW_DO(markerBlock, MarkerBlock, MarkerBlock, (void), ())                                                   \
    VIEW_DO(markerUnblock, MarkerUnblock, MarkerUnblock, (void), ())                                             \
    VIEW_ASK(chatWindowIsOpen, ChatWindowIsOpen, ChatWindowIsOpen, int32_t, 0, (void), ())                       \
    VIEW_DO(chatWindowClose, ChatWindowClose, ChatWindowClose, (void), ())                                       \
    /* The first-contact window of a contact result */                                                        \
    VIEW_DO(meetRaceOpen, MeetRaceOpen, nullptr, (const struct Result_t *result), (result))                      \
    /* The strategic countdown of a timed game */                                                             \
    VIEW_DO(timeLimitStrategicStart, TimeLimitStrategicStart, TimeLimitStrategicStart, (int32_t minutes),        \
            (minutes))                                                                                          \
    VIEW_DO(timeLimitStrategicReset, TimeLimitStrategicReset, TimeLimitStrategicReset, (int32_t minutes),        \
            (minutes))                                                                                          \
    VIEW_DO(timeLimitStrategicStop, TimeLimitStrategicStop, TimeLimitStrategicStop, (void), ())                  \
    VIEW_DO(timeLimitStrategicPause, TimeLimitStrategicPause, TimeLimitStrategicPause, (void), ())               \
    VIEW_DO(timeLimitStrategicResume, TimeLimitStrategicResume, TimeLimitStrategicResume, (void), ())            \
    VIEW_DO(timeLimitStrategicSetDone, TimeLimitStrategicSetDone, TimeLimitStrategicSetDone, (void), ())         \
    /* The turn's event reports: shows a report in the dialog (the picture, an archive member, the title       \
       upper-cased and the text; the dialog's close calls IncidentReportNext); the turn's summary              \
       announcement after the last report; the voice line of an empire's report. While the dialog is missing  \
       the turn's reports are not composed. */                                                                \
    VIEW_DO(incidentShowDialog, IncidentShowDialog, _MainShowIncident,                                           \
            (const struct Result_t *result, const char *picture, const char *title, const char *text),          \
            (result, picture, title, text))                                                                     \
    VIEW_DO(incidentAnnounceTurnEvents, IncidentAnnounceTurnEvents, SoundAnnounceTurnEvents, (void), ())         \
    VIEW_DO(incidentVoiceSay, IncidentVoiceSay, _MainIncidentVoice, (int32_t empire, int32_t line),              \
            (empire, line))                                                                                     \
    /* The victory questions: asks the local player a yes/no question given by its dictionary word; 1 yes, 2  \
       no, 0 while nobody can be asked. */                                                                    \
    VIEW_ASK(statAskYesNo, StatAskYesNo, _MainAskYesNo, int32_t, 0, (int32_t word), (word))                      \
    /* Sound and music */                                                                                       \
    VIEW_DO(soundStopVoice, SoundStopVoice, SoundStopVoice, (void), ())                                          \
    /* A voice line of the speaker to the addressee ('%' the player), with the value and the speaker's         \
       category; whether one still plays, and its length. */                                                  \
    VIEW_DO(soundVoiceSay, SoundVoiceSay, _MainVoiceSay,                                                         \
            (int32_t speaker, int32_t addresseeCode, int32_t lineId, int32_t value, int32_t category),           \
            (speaker, addresseeCode, lineId, value, category))                                                  \
    VIEW_ASK(soundVoiceIsPlaying, SoundVoiceIsPlaying, SoundVoiceIsPlaying, int32_t, 0, (void), ())              \
    VIEW_ASK(soundVoiceGetLengthMs, SoundVoiceGetLengthMs, SoundVoiceGetLengthMs, int32_t, 0, (void), ())        \
    VIEW_DO(mainWait, MainWait, MainWait, (int32_t milliseconds), (milliseconds))                                \
    VIEW_ASK(soundPlayEffect, SoundPlayEffect, SoundPlayEffect, int32_t, 0, (int32_t effectNumber),              \
             (effectNumber))                                                                                    \
    VIEW_DO(soundThreadStartFade, SoundThreadStartFade, SoundThreadStartFade,                                    \
            (int32_t kind, int32_t percent, int32_t milliseconds), (kind, percent, milliseconds))                \
    VIEW_ASK(musicGetMood, MusicGetMood, MusicGetMood, int32_t, 0, (int32_t empireId, int32_t situation),        \
             (empireId, situation))                                                                             \
    VIEW_DO(musicSetMood, MusicSetMood, MusicSetMood, (int32_t mood), (mood))                                    \
    /* The display and the fonts */                                                                           \
    VIEW_DO(displayInvalidateAll, DisplayInvalidateAll, DisplayInvalidateAll, (void), ())                        \
    VIEW_ASK(displayScaleColor, DisplayScaleColor, DisplayScaleColor, uint32_t, 0,                               \
             (int32_t red, int32_t green, int32_t blue), (red, green, blue))                                     \
    VIEW_ASK(dduiFontMgrSetColor, DduiFontMgrSetColor, dduiFontMgrSetColor, int32_t, 0,                          \
             (const char *fontName, int32_t rgb), (fontName, rgb))                                               \
    /* One idle pass of the shell (its idle step and message pump), what the rules' waits for other machines  \
       run: 1, or 0 while the member is missing (a wait then cannot wait). */                                 \
    VIEW_ASK(mainModalIdle, MainModalIdle, _MainModalIdleOnce, int32_t, 0, (void), ())
