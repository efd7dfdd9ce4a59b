// The tactical battle screen's entry points while the scene is not built,
// and the battle's text dialogs.
#include "source/ui/tactical/tactical.h"

#include <cstddef>

#include "lib/gui/display.h"
#include "lib/gui/widget.h"
#include "platform/os/osclock.h"
#include "source/game/view.h"
#include "source/ui/dialog.h"

// Keeps a battle's order-phase callback and the one text dialog shown over it. TacticalSetup
// stores the callback, TacticalScreenCommitOrders calls it and TacticalEnd forgets it, while the
// state queries answer with constants. Wait and notice dialogs both open through
// _TacticalDialogOpen, which replaces the dialog already up, so _tacticalDialog is either that
// single dialog or NULL.
#define _TACTICAL_DIALOG_X 250
#define _TACTICAL_DIALOG_Y 150

static void (*_tacticalCommitOrders)(void);
static Dialog_t *_tacticalDialog;
static uint32_t _tacticalDialogOpened;
static void (*_tacticalNoticeButton)(void);

void TacticalScreenUpdate(void) {}

void TacticalSetup(struct Sector_t *battleSector, void (*commitOrders)(void))
{
    (void)battleSector;
    _tacticalCommitOrders = commitOrders;
}

void TacticalStart(void) {}

// Nothing is shown: the replay is over as soon as it begins.
void TacticalBeginReplay(int32_t last) { (void)last; }

void TacticalScreenEndReplay(void) {}

void TacticalScreenCommitOrders(void)
{
    if (_tacticalCommitOrders != NULL)
        _tacticalCommitOrders();
}

void TacticalEnd(void) { _tacticalCommitOrders = NULL; }

int32_t TacticalIsShown(void) { return 0; }

int32_t TacticalManualOrders(void) { return 0; }

int32_t TacticalReplayState(void) { return VIEW_REPLAY_FINISHED; }

// ---------------------------------------------------------------------------
// The text dialogs

int32_t TacticalDialogKeyFilter(int32_t eventKind) { return eventKind == DDUI_EVENT_KEY_DOWN ? 1 : 0; }

static int32_t _TacticalDialogKeys(Dialog_t *dialog, DduiEvent_t *event, void *callbackData)
{
    (void)dialog;
    (void)callbackData;
    return TacticalDialogKeyFilter(event->kind);
}

static void _TacticalNoticePressed(PushButton_t *button, void *dialog)
{
    (void)button;
    (void)dialog;
    // Cleared before the callback runs, so that a dialog opened by the callback keeps its own
    // pointer here.
    _tacticalDialog = NULL;
    if (_tacticalNoticeButton != NULL)
        _tacticalNoticeButton();
}

// Leaves _tacticalDialog NULL when there is no root widget or the dialog cannot be created, so
// callers test it before using it.
static void _TacticalDialogOpen(uint32_t type, const char *text)
{
    TacticalDialogClose();
    if (GDisplayRootWidget == NULL)
        return;
    _tacticalDialog = DialogCreate(type, 1, NULL);
    if (_tacticalDialog == NULL)
        return;
    DialogShow(_tacticalDialog, GDisplayRootWidget, _TACTICAL_DIALOG_X, _TACTICAL_DIALOG_Y, DIALOG_NO_SOUND, text);
    DialogSetKeyHandler(_tacticalDialog, _TacticalDialogKeys, NULL);
    _tacticalDialogOpened = OsClockMs();
}

void TacticalDialogShowWait(const char *text) { _TacticalDialogOpen(DIALOG_TYPE_WAIT, text); }

void TacticalDialogShowNotice(const char *text, void (*button)(void))
{
    // Closing a dialog through TacticalDialogClose does not call this; only the OK button does.
    _tacticalNoticeButton = button;
    _TacticalDialogOpen(DIALOG_TYPE_MESSAGE, text);
    if (_tacticalDialog != NULL)
        DialogSetButtonCallback(_tacticalDialog, DIALOG_BUTTON_OK, _TacticalNoticePressed, 1);
}

int32_t TacticalDialogIsOpen(void) { return _tacticalDialog != NULL; }

int32_t TacticalDialogShownMs(void)
{
    // The unsigned difference stays right when the clock wraps: opened at 4294967290 and read at
    // 10 gives 16 ms.
    return _tacticalDialog != NULL ? (int32_t)(OsClockMs() - _tacticalDialogOpened) : 0;
}

void TacticalDialogClose(void)
{
    if (_tacticalDialog == NULL)
        return;
    DialogClose(_tacticalDialog);
    _tacticalDialog = NULL;
}
