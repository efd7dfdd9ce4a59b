// The turn's processing dialog and the turn's cursor.
#include "source/ui/procdlg/procdlg.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "lib/gui/display.h"
#include "lib/gui/textdef.h"
#include "lib/gui/widget.h"
#include "platform/os/osassert.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turn.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/ui/dialog.h"
#include "source/ui/gcursor.h"

// Keeps one wait dialog in _textDialog, whose value also tells whether it is open. Opening builds
// the caption in the player's empire font and colour, shows the dialog on the display's root, and
// then sets the wait cursor. Closing drops the dialog and brings the empire cursor back. A second
// open without a close in between is refused, and when an open gives up early the matching close
// finds NULL and does nothing.
#define TURN_DIALOG_FONT_SIZE 20
#define TURN_DIALOG_TEXT_FLAGS 0x42
#define TURN_DIALOG_TEXT_SIZE 256
#define TURN_KEY_ESCAPE 27
#define TURN_KEY_ENTER 13

static Dialog_t *_textDialog = NULL;

void TurnSetCursor(int32_t cursorId)
{
    const DduiMouseCursor_t *cursor = GCursorGet(cursorId);
    if (GDisplayRootWidget != NULL && cursor != NULL && cursor->curFile != 0)
        GCursorSet(cursorId);
}

// Esc and Enter cannot close the dialog.
static int32_t _TurnDialogKeyHandler(Dialog_t *dialog, DduiEvent_t *event, void *callbackData)
{
    (void)dialog;
    (void)callbackData;
    if (event->kind == DDUI_EVENT_KEY_DOWN && (event->keyCode == TURN_KEY_ESCAPE || event->keyCode == TURN_KEY_ENTER))
        return 1;
    return 0;
}

void TurnOpenProcessingDialog(void)
{
    if (!GASSERT(_textDialog==NULL))
        return;
    // Without a display there is nothing to show the dialog on.
    if (GDisplayRootWidget == NULL)
        return;
    int32_t player = GCurrentGame.playerEmpire;
    DduiTextStyle_t style;
    std::memset(&style, 0, sizeof(style));
    char fontName[EMPIRE_FONT_FILE_NAME_SIZE];
    EmpireGetFontFileName(player, fontName, TURN_DIALOG_FONT_SIZE);
    fontName[sizeof(style.fontName) - 1] = '\0';  // the longest empire font name fits
    std::memcpy(style.fontName, fontName, sizeof(style.fontName));
    style.flags = TURN_DIALOG_TEXT_FLAGS;
    style.colour = (int32_t)EmpireGetPaletteColor6(player);

    _textDialog = DialogCreate(DIALOG_TYPE_WAIT, 1, NULL);
    // With no dialog created, _textDialog stays NULL, so the cursor is not changed and a later
    // close has nothing to undo.
    if (_textDialog == NULL)
        return;
    DduiPoint_t point;
    DialogGetCentredPosition(_textDialog, &point);
    char word[TURN_DIALOG_TEXT_SIZE];
    // A lexicon too short to hold this word gives an empty caption instead of an index past its
    // end.
    const char *source = WORD_TURN_PROCESSING < LexiconGetWordCount() ? LexiconGetWord(WORD_TURN_PROCESSING) : "";
    std::snprintf(word, sizeof(word), "%s", source);
    // Only the bytes a to z are raised, so 'p' becomes 'P' while digits, spaces and accented
    // letters stay as the lexicon has them.
    for (char *c = word; *c != '\0'; c++) {
        if (*c >= 'a' && *c <= 'z')
            *c = (char)(*c - 'a' + 'A');
    }
    char *text = dduiTextDefSprintf(style, "%s", word);
    DialogShow(_textDialog, GDisplayRootWidget, point.x, point.y, DIALOG_NO_SOUND, text);
    if (text != NULL)
        MemoryFree(text);
    TurnSetCursor(GC_EMPIRE_WAIT);
    TurnRunIdlePasses(2);
    DialogSetKeyHandler(_textDialog, _TurnDialogKeyHandler, NULL);
}

void TurnCloseProcessingDialog(void)
{
    if (_textDialog == NULL)
        return;
    DialogClose(_textDialog);
    // Clearing the pointer is what lets the next open pass its check.
    _textDialog = NULL;
    TurnSetCursor(GC_EMPIRE);
}

int32_t TurnProcessingDialogIsOpen(void)
{
    return _textDialog != NULL;
}
