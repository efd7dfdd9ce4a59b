// The battle choice and the waiting dialog of the battle phase.
#include "source/ui/combat/comdlg.h"

#include <cstring>

#include "lexwords.h"
#include "lib/gui/display.h"
#include "lib/gui/textdef.h"
#include "lib/gui/widget.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/military/oob.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"

#define _COMDLG_WAIT_FONT_SIZE 20
#define _COMDLG_WAIT_TEXT_FLAGS 66
#define _COMDLG_KEY_ESCAPE 27
#define _COMDLG_KEY_ENTER 13
#define _COMDLG_WAIT_DRAW_PASSES 2

// 0 means no button has been pressed yet, so the wait loop in _ComDlgAsk relies on the COMDLG_
// answers being non-zero.
static int32_t _comDlgAnswer;
static int32_t _comDlgChoiceClosed;
// Set while the waiting dialog is up. ComDlgPlayerWaitIsOpen reports on this pointer alone, so it
// has to be NULL whenever there is no dialog.
static Dialog_t *_playerWaitDialog;

// Matches any key press, whatever the key, while ComDlgWaitKeyFilter matches just Escape and
// Enter.
int32_t ComDlgChoiceKeyFilter(Dialog_t *dialog, DduiEvent_t *event, void *callbackData)
{
    (void)dialog;
    (void)callbackData;
    return event->kind == DDUI_EVENT_KEY_DOWN;
}

int32_t ComDlgWaitKeyFilter(Dialog_t *dialog, DduiEvent_t *event, void *callbackData)
{
    (void)dialog;
    (void)callbackData;
    return event->kind == DDUI_EVENT_KEY_DOWN &&
           (event->keyCode == _COMDLG_KEY_ESCAPE || event->keyCode == _COMDLG_KEY_ENTER);
}

// Like the two callbacks below, it just records the answer; the loop in _ComDlgAsk sees it after
// the idle pass and returns it.
static void _ComDlgFight(PushButton_t *button, void *dialog)
{
    (void)button;
    (void)dialog;
    _comDlgAnswer = COMDLG_FIGHT;
}

static void _ComDlgResolve(PushButton_t *button, void *dialog)
{
    (void)button;
    (void)dialog;
    _comDlgAnswer = COMDLG_RESOLVE;
}

static void _ComDlgRetreat(PushButton_t *button, void *dialog)
{
    (void)button;
    (void)dialog;
    _comDlgAnswer = COMDLG_RETREAT;
}

// Ends the wait when the dialog goes away without an answer, which _ComDlgAsk then turns into a
// fight.
static void _ComDlgChoiceClosed(Dialog_t *dialog, void *callbackData)
{
    (void)dialog;
    (void)callbackData;
    _comDlgChoiceClosed = 1;
}

// The player's choice in the dialog; fight when it cannot be asked.
static int32_t _ComDlgAsk(uint8_t empireMask, const char *text)
{
    const int32_t player = GCurrentGame.playerEmpire;
    Dialog_t *dialog = GDisplayRootWidget != NULL ? DialogCreate(DIALOG_TYPE_BATTLE, 1, NULL) : NULL;
    if (dialog == NULL)
        return COMDLG_FIGHT;
    int32_t sound = SoundBattleDialogEffect(player);
    if (sound == -1)
        sound = DIALOG_NO_SOUND;
    DduiPoint_t point;
    DialogGetCentredPosition(dialog, &point);
    // Cleared before the callback is attached, or a flag left by the previous battle would end the
    // wait at once.
    _comDlgChoiceClosed = 0;
    DialogSetCloseCallback(dialog, _ComDlgChoiceClosed);
    DialogShow(dialog, GDisplayRootWidget, point.x, point.y, sound, text);
    DialogSetButtonCallback(dialog, COMDLG_BUTTON_FIGHT, _ComDlgFight, 1);
    DialogSetButtonCallback(dialog, COMDLG_BUTTON_RESOLVE, _ComDlgResolve, 1);
    DialogSetButtonCallback(dialog, COMDLG_BUTTON_RETREAT, _ComDlgRetreat, 1);
    // The other human players in this battle. With humans 0b0111, battle 0b0110 and player 1, the
    // result is 0b0100: empire 2 is human and takes part, so in a multiplayer game only the fight
    // button stays enabled.
    const uint8_t otherHumans = (uint8_t)(GCurrentGame.humanMask & empireMask & ~(1u << player));
    if (GCurrentGame.multiPlayer && otherHumans != 0) {
        DialogEnableButton(dialog, COMDLG_BUTTON_RESOLVE, 0);
        DialogEnableButton(dialog, COMDLG_BUTTON_RETREAT, 0);
    }
    DialogSetKeyHandler(dialog, ComDlgChoiceKeyFilter, NULL);
    DisplayInvalidateAll();
    while (_comDlgAnswer == 0 && !_comDlgChoiceClosed) {
        // A zero result from the idle pass ends the wait early, and the dialog is closed here
        // because no button did it. An answer recorded during that same pass still counts.
        if (!ViewMainModalIdle()) {
            DialogClose(dialog);
            break;
        }
    }
    return _comDlgAnswer != 0 ? _comDlgAnswer : COMDLG_FIGHT;
}

int32_t ComDlgBattleChoice(uint8_t empireMask, const OrderOfBattle_t *orderOfBattle)
{
    // Reset here rather than in _ComDlgAsk, so an answer from an earlier battle cannot be returned
    // for this one.
    _comDlgAnswer = 0;
    char text[OOB_DESCRIBE_SIZE];
    OobDescribe(orderOfBattle, text, sizeof(text));
    const int32_t player = GCurrentGame.playerEmpire;
    // The range is tested before the shift, which is undefined for a negative count. With mask 5
    // (empires 0 and 2), player 2 is asked, while player 1 just gets the description in a message
    // box and the battle is fought.
    if (player >= 0 && player < MAX_EMPIRES && (empireMask & (1u << player)) != 0)
        return _ComDlgAsk(empireMask, text);
    DialogMessageBoxWait(NULL, -1, -1, text);
    return COMDLG_FIGHT;
}

void ComDlgShowPlayerWait(void)
{
    // A second call while the dialog is up fails the check and leaves, so the pointer to the first
    // dialog is not overwritten.
    if (!GASSERT(_playerWaitDialog==NULL))
        return;
    if (GDisplayRootWidget == NULL)
        return;
    const int32_t player = GCurrentGame.playerEmpire;
    DduiTextStyle_t style;
    std::memset(&style, 0, sizeof(style));
    char fontName[EMPIRE_FONT_FILE_NAME_SIZE];
    EmpireGetFontFileName(player, fontName, _COMDLG_WAIT_FONT_SIZE);
    // Copies at most one byte less than the field holds. The style was zeroed above, so the name
    // always ends in a NUL.
    std::memcpy(style.fontName, fontName, strnlen(fontName, sizeof(style.fontName) - 1));
    style.flags = _COMDLG_WAIT_TEXT_FLAGS;
    style.colour = (int32_t)EmpireGetPaletteColor6(player);
    _playerWaitDialog = DialogCreate(DIALOG_TYPE_WAIT, 1, NULL);
    // The pointer stays NULL here, so the dialog counts as not open and a later close does
    // nothing.
    if (_playerWaitDialog == NULL)
        return;
    DduiPoint_t point;
    DialogGetCentredPosition(_playerWaitDialog, &point);
    // An upper-case copy that this function frees below, along with the formatted text. A missing
    // word is shown as an empty text.
    char *word = d_charStrDupUpper(LexiconGetWord(WORD_BATTLE_PLAYER_WAIT));
    char *text = dduiTextDefSprintf(style, "%s", word != NULL ? word : "");
    DialogShow(_playerWaitDialog, GDisplayRootWidget, point.x, point.y, DIALOG_NO_SOUND, text);
    if (text != NULL)
        MemoryFree(text);
    if (word != NULL)
        MemoryFree(word);
    // Gives the main idle two passes with the dialog up before returning to the caller. The key
    // filter is attached after them, and their results are ignored, unlike in _ComDlgAsk.
    for (int32_t i = 0; i < _COMDLG_WAIT_DRAW_PASSES; i++)
        ViewMainModalIdle();
    DialogSetKeyHandler(_playerWaitDialog, ComDlgWaitKeyFilter, NULL);
}

void ComDlgClosePlayerWait(void)
{
    if (_playerWaitDialog == NULL)
        return;
    DialogClose(_playerWaitDialog);
    // Cleared so that a repeated close is harmless and the check in ComDlgShowPlayerWait passes
    // next time.
    _playerWaitDialog = NULL;
}

int32_t ComDlgPlayerWaitIsOpen(void) { return _playerWaitDialog != NULL; }
