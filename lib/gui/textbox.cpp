/*
 * Shows a text in a widget, with or without a background picture, and lets the user edit it when
 * the editable flag is set. Replaced text goes through one routine that takes ownership, frees the
 * old buffer, limits it, rewraps a scrolling box and redraws; typed characters are edited in the
 * event callback and then limited and redrawn likewise. With a background, picture and text are
 * composed on a scratch surface that drawing merely copies. One line scanner serves both the
 * drawing of editable plain text and the caret position, so the two agree on the line breaks.
 * Focus pushes the widget as modal and, in an editable box, runs a timer that blinks the caret, a
 * child widget.
 */
#include "lib/gui/textbox.h"

#include <cstdio>
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/font.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/gdc.h"
#include "lib/gui/mouse.h"
#include "lib/gui/winmsg.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"

#define TEXTBOX_BLINK_PERIOD 30  // timer units (300 ms)
#define TEXTBOX_CARET_DEPTH 1000

static int32_t d_charStrLen(const char *str)
{
    return (int32_t)std::strlen(str);
}

// Copies text into a buffer of at least minSize bytes. The zero fill supplies the terminator, and
// NULL comes back when the allocation fails.
static char *_textBoxDup(const char *text, size_t minSize)
{
    const size_t length = std::strlen(text);
    const size_t size = length + 1 > minSize ? length + 1 : minSize;
    char *copy = (char *)MemoryAllocUI(size);
    if (copy != NULL) {
        std::memset(copy, 0, size);
        std::memcpy(copy, text, length);
    }
    return copy;
}

// A text shaped like one styled run: it starts with "{" and holds "$ " and a
// later " }". *plain and *plainEnd delimit the plain part.
static int32_t _textBoxFindRun(const char *text, const char **plain, const char **plainEnd)
{
    if (text == NULL || text[0] != '{')
        return 0;
    const char *dollar = std::strstr(text, "$ ");
    if (dollar == NULL)
        return 0;
    // The search starts at the dollar sign, so a " }" before it does not count, and the first one
    // after it ends the plain part. In "{a $ Hi }" the plain part is "Hi".
    const char *close = std::strstr(dollar, " }");
    if (close == NULL)
        return 0;
    // Both results point into text itself and last only as long as that buffer. A caller that only
    // wants a yes or no passes NULL.
    if (plain != NULL)
        *plain = dollar + 2;
    if (plainEnd != NULL)
        *plainEnd = close;
    return 1;
}

static int32_t _textBoxIsEditable(const TextBox_t *box)
{
    return (box->textDef.flags & TEXTBOX_FLAG_EDITABLE) != 0;
}

static int32_t _textBoxIsScrolling(const TextBox_t *box)
{
    return (box->textDef.flags & TEXTBOX_FLAG_SCROLLING) != 0;
}

// Drawing of a scrolling box starts at the wrapped line topLine. When the box does not scroll, has
// not been wrapped or topLine lies beyond the lines, it starts at the beginning of the text.
static const char *_textBoxFirstLine(TextBox_t *box)
{
    if (_textBoxIsScrolling(box) && box->textDef.linePtrs != NULL && box->topLine < box->textDef.lineCount &&
        box->textDef.linePtrs[box->topLine] != NULL)
        return box->textDef.linePtrs[box->topLine];
    return box->textDef.text;
}

// Each line of a plain text, as the caret scan breaks it: calls fn with the
// line's start, length and index.
template <typename Fn> static int32_t _textBoxScanLines(TextBox_t *box, const char *text, Fn fn)
{
    // The result is the index of the last line, so fn is called once more than that number. An
    // empty text makes one call with length 0 and returns 0.
    DduiFont_t *font = box->textDef.font;
    const int32_t width = box->textDef.rect.right - box->textDef.rect.left;
    int32_t x = 0;
    int32_t line = 0;
    const char *lineStart = text;
    const char *lastBreak = NULL;
    const char *p = text;
    while (*p != '\0') {
        const uint8_t c = (uint8_t)*p;
        // Character 13 is the hard line break and takes no width.
        if (c != 13) {
            const int32_t w = font != NULL ? dduiFontGetCharWidth(font, c) : 0;
            if (w > 0)
                x += w;
        }
        // The break lies after the space, so the space stays at the end of its line and the next
        // line starts with a word.
        if (c == ' ')
            lastBreak = p + 1;
        // Reaching the width already breaks. In a box 50 wide with characters of 10, "abc defg"
        // reaches 50 at the d: the first line is "abc " and the scan resumes at the d.
        if (width > 0 && x >= width && !(box->textDef.flags & DDUI_TEXT_SINGLE_LINE)) {
            // Each choice of next lies beyond lineStart. Without that, a single character wider
            // than the box would keep the loop on the same spot for ever.
            const char *next;
            if (c == 13)
                next = p + 1;
            else if (lastBreak != NULL && lastBreak > lineStart)
                next = lastBreak;
            else
                next = p > lineStart ? p : p + 1;  // a word wider than the box breaks before this character
            fn(lineStart, (int32_t)(next - lineStart), line);
            line++;
            x = 0;
            // p may go back here: the characters after the last space are measured again as part
            // of the new line.
            lineStart = p = next;
            lastBreak = NULL;
            continue;
        }
        if (c == 13) {
            // The break character belongs to neither line: the length stops before it and the next
            // line starts after it.
            fn(lineStart, (int32_t)(p - lineStart), line);
            line++;
            x = 0;
            lineStart = ++p;
            lastBreak = NULL;
            continue;
        }
        p++;
    }
    fn(lineStart, (int32_t)(p - lineStart), line);
    return line;
}

// An editable box's plain text is drawn as it stands: markup characters a
// player typed are never read as formatting.
static void _textBoxDrawPlain(TextBox_t *box, const char *text, DduiGdc_t *gdc)
{
    DduiTextDef_t *def = &box->textDef;
    if (def->font == NULL)
        return;
    const int32_t height = dduiFontGetHeight(def->font);
    _textBoxScanLines(box, text, [&](const char *start, int32_t length, int32_t line) {
        if (length > 0)
            dduiGdcDrawTextDef(gdc, def, start, def->rect.left, def->rect.top + line * height, length + 1);
    });
}

static void _textBoxDrawText(TextBox_t *box, DduiGdc_t *gdc)
{
    // _textBoxRenderBack makes the same choice between plain and formatted drawing. Change both
    // together, or a box looks different with a background than without one.
    if (_textBoxIsEditable(box) && !_textBoxFindRun(box->textDef.text, NULL, NULL))
        _textBoxDrawPlain(box, box->textDef.text, gdc);
    else
        dduiTextDefDraw(_textBoxFirstLine(box), &box->textDef, gdc);
}

static void _textBoxRenderBack(TextBox_t *box)
{
    // Without a background there is nothing to compose, which lets callers run this after a change
    // without testing for one.
    if (box->backScratch == NULL || box->backImage == NULL)
        return;
    KRXSurface_t *target = dduiScratchGetSurface(box->backScratch);
    DduiRect_t frame;
    DduiImageData_t *data = dduiImageGetRect(box->backImage, &frame);
    if (target != NULL && data != NULL) {
        // The text rectangle is relative to the picture, while the picture may lie anywhere on its
        // surface. With frame.left = 64, a rectangle from 0 to 100 is read from 64 to 164. Copying
        // the picture first also wipes out the text drawn before.
        DduiRect_t src = box->textDef.rect;
        src.left += frame.left;
        src.right += frame.left;
        src.top += frame.top;
        src.bottom += frame.top;
        dduiDrawBlit(target, 0, 0, dduiImageGetSurface(box->backImage), src, 0);
    }
    if (box->textDef.text != NULL) {
        if (_textBoxIsEditable(box) && !_textBoxFindRun(box->textDef.text, NULL, NULL) && target != NULL) {
            // Plain drawing needs a drawing context, so one is made on the scratch surface just
            // for this call.
            DduiGdc_t *gdc = dduiGdcCreate(target);
            if (gdc != NULL) {
                _textBoxDrawPlain(box, box->textDef.text, gdc);
                dduiGdcDestroy(gdc);
            }
        } else {
            dduiTextDefDrawToSurface(_textBoxFirstLine(box), &box->textDef, box->backScratch);
        }
    }
    DisplayInvalidateWidget(box->widget);
}

// Handed to dduiScratchCreate with the box as its data. The whole content can be rebuilt from the
// box, so nothing has to be saved from the surface.
static void _textBoxRefill(ScratchSurface_t *scratch, void *refillData)
{
    (void)scratch;
    _textBoxRenderBack((TextBox_t *)refillData);
}

// The caret is a child of the box, so its position is relative to the box. It sits one unit below
// the top of its line.
static void _textBoxPlaceCaret(TextBox_t *box)
{
    if (box->cursorWidget == NULL)
        return;
    DduiPoint_t caret;
    dduiTextBoxGetCaretPos(box, &caret);
    dduiWidgetSetPos(box->cursorWidget, caret.x, caret.y + 1);
}

static void _textBoxBlink(int32_t id, void *userData)
{
    (void)id;
    TextBox_t *textBox = (TextBox_t *)userData;
    // _textBoxStartBlink adds the timer only when there is a caret widget, so a missing one here
    // means that rule was broken.
    if (!GASSERT(textBox->cursorWidget!=NULL))
        return;
    dduiWidgetSetHidden(textBox->cursorWidget, !dduiWidgetIsHidden(textBox->cursorWidget));
    // The position is worked out at every tick, so the caret also catches up with text that was
    // changed from code.
    _textBoxPlaceCaret(textBox);
    DisplayInvalidateWidget(textBox->cursorWidget);
}

static void _textBoxStopBlink(TextBox_t *box)
{
    // An id of 0 means that no timer runs, so stopping twice cancels only once.
    if (box->blinkTimer != 0) {
        TmrCancelTimer(box->blinkTimer);
        box->blinkTimer = 0;
    }
}

static void _textBoxHideCaret(TextBox_t *box)
{
    if (box->cursorWidget != NULL && !dduiWidgetIsHidden(box->cursorWidget)) {
        dduiWidgetSetHidden(box->cursorWidget, 1);
        // The caret is painted by the draw callback of the box, so the box has to be redrawn to
        // make it disappear.
        DisplayInvalidateWidget(box->widget);
    }
}

static void _textBoxStartBlink(TextBox_t *box)
{
    // A timer already running is cancelled first. Otherwise a second focus would leave two timers
    // toggling the caret and lose the id of the first.
    _textBoxStopBlink(box);
    if (box->cursorWidget != NULL)
        box->blinkTimer = TmrAddTimer(TEXTBOX_BLINK_PERIOD, 1, _textBoxBlink, box);
}

// ---------------------------------------------------------------------------
// Editing

// The result of editing text (owned by the box, may be NULL) with one
// character; text is freed or reused.
static char *_textBoxEditText(char *text, uint8_t ch)
{
    // The run's markup characters are never typed: a typed line could
    // otherwise be read as a styled run where it is drawn elsewhere.
    if (ch == '{' || ch == '}' || ch == '$')
        return text;
    // The first character typed into a box without text gets a full edit buffer. A backspace (8)
    // there turns the missing text into an empty string.
    if (text == NULL) {
        char *buffer = (char *)MemoryAllocUI(TEXTBOX_EDIT_BUFFER_SIZE);
        if (!GASSERT(buffer != NULL))
            return NULL;
        std::memset(buffer, 0, TEXTBOX_EDIT_BUFFER_SIZE);
        if (ch != 8)
            buffer[0] = (char)ch;
        return buffer;
    }
    const char *plain = NULL;
    const char *plainEnd = NULL;
    const int32_t isRun = _textBoxFindRun(text, &plain, &plainEnd);
    // The flag keeps a backspace from eating into the markup once the plain part of a run is
    // empty.
    const int32_t runNonEmpty = isRun && plainEnd != plain;
    size_t length = std::strlen(text);
    if (ch == 8) {
        if (runNonEmpty) {
            // Shortening is done in place: "{a $ Hi }" has its plain end at 7, so the closing mark
            // moves to 6 and gives "{a $ H }". The 3 bytes copied include the terminator, and
            // whatever followed the run is dropped.
            length = (size_t)(plainEnd - text);  // cut the closing " }"
            text[--length] = '\0';
            std::memcpy(text + length, " }", 3);
        } else if (!isRun && length > 0) {
            text[length - 1] = '\0';
        }
        return text;
    }
    // In a run the new character goes where the closing " }" stands, which is written again after
    // it.
    if (isRun)
        length = (size_t)(plainEnd - text);
    // The buffer must hold the text, the character, the run's " }" and the
    // terminator, whatever was pasted before.
    const size_t tail = isRun ? 2 : 0;
    // A full text comes back unchanged, so the typed character is simply dropped.
    if (length >= TEXTBOX_EDIT_APPEND_LIMIT || length + 1 + tail + 1 > TEXTBOX_EDIT_BUFFER_SIZE)
        return text;
    // The text may be an exact-size copy made by _textBoxDup, with no space to grow, so each added
    // character gets a new buffer of the full edit size.
    char *buffer = (char *)MemoryAllocUI(TEXTBOX_EDIT_BUFFER_SIZE);
    if (!GASSERT(buffer != NULL))
        return text;
    std::memset(buffer, 0, TEXTBOX_EDIT_BUFFER_SIZE);
    std::memcpy(buffer, text, length);
    buffer[length] = (char)ch;
    if (isRun)
        std::memcpy(buffer + length + 1, " }", 2);
    // The old text is freed only once it has been copied, and kept when the allocation fails. The
    // caller must store the returned pointer, since the one passed in may be gone.
    MemoryFree(text);
    return buffer;
}

// An editable box's text never exceeds its edit buffer.
static char *_textBoxLimitForEdit(TextBox_t *box, char *text)
{
    if (text != NULL && _textBoxIsEditable(box) && std::strlen(text) > TEXTBOX_EDIT_BUFFER_SIZE - 1) {
        const char *plain = NULL;
        const char *plainEnd = NULL;
        if (_textBoxFindRun(text, &plain, &plainEnd)) {
            // Three bytes are set aside for " }" and the terminator. If the run closes earlier
            // than that, it is cut where its plain part ends and only what follows it is lost.
            size_t keep = TEXTBOX_EDIT_BUFFER_SIZE - 3;
            if ((size_t)(plainEnd - text) < keep)
                keep = (size_t)(plainEnd - text);
            std::memcpy(text + keep, " }", 3);
        } else {
            text[TEXTBOX_EDIT_BUFFER_SIZE - 1] = '\0';
        }
    }
    return text;
}

// Takes over text, which must come from the UI allocator or be NULL, and brings everything that
// depends on it up to date: limit, wrapped lines, scroll position and background.
static void _textBoxTakeText(TextBox_t *box, char *text)
{
    // text may be the buffer already held, when dduiTextBoxSetText is given the box's own text;
    // freeing it then would destroy what is about to be shown.
    if (box->textDef.text != text && box->textDef.text != NULL)
        MemoryFree(box->textDef.text);
    box->textDef.text = _textBoxLimitForEdit(box, text);
    if (_textBoxIsScrolling(box)) {
        // The wrapped lines belong to the previous text, so they go before the new one is wrapped,
        // and the view returns to the top.
        dduiTextDefFreeLines(&box->textDef);
        if (box->textDef.text != NULL)
            dduiTextDefWrap(box->textDef.text, &box->textDef);
        box->topLine = 0;
    }
    _textBoxRenderBack(box);
    DisplayInvalidateWidget(box->widget);
}

// ---------------------------------------------------------------------------
// Widget callbacks

static void _textBoxDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    (void)widget;
    TextBox_t *box = (TextBox_t *)userData;
    // With a background the scratch surface already holds picture and text together. Only a box
    // without text draws the picture directly.
    if (box->backImage != NULL) {
        if (box->textDef.text == NULL)
            dduiGdcDrawImage(gdc, 0, 0, box->backImage);
        else if (box->backScratch != NULL)
            dduiGdcBlitScratch(gdc, 0, 0, box->backScratch);
    } else if (box->textDef.text != NULL) {
        _textBoxDrawText(box, gdc);
    }
    // The caret goes over the text and the background.
    if (_textBoxIsEditable(box) && box->cursorWidget != NULL && !dduiWidgetIsHidden(box->cursorWidget)) {
        DduiImage_t *image = dduiWidgetGetImage(box->cursorWidget);
        if (GASSERT(image!=NULL)) {
            // The caret position is relative to the box, the same space the box itself is drawn in
            // here.
            DduiPoint_t pos = dduiWidgetGetPos(box->cursorWidget);
            dduiGdcDrawImage(gdc, pos.x, pos.y, image);
        }
    }
}

// Turns a press seen by the box back into a screen position and feeds it in as a new one. A press
// at x = -5 in a box at 20 inside a parent at 100 becomes 115, less the hot spot of the mouse
// pointer.
static void _textBoxRepostPress(TextBox_t *box, DduiEvent_t *event)
{
    int32_t x = event->x;
    int32_t y = event->y;
    for (DduiWidget_t *w = box->widget; w != NULL; w = dduiWidgetGetParent(w)) {
        x += w->x + w->scrollX;
        y += w->y + w->scrollY;
    }
    int32_t hx = 0;
    int32_t hy = 0;
    dduiMouseGetHotSpot(&hx, &hy);
    x -= hx;
    y -= hy;
    DisplayHandleInput(WM_LBUTTONDOWN, 0, WinMsgMakePoint(x, y));
}

static int32_t _textBoxEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    TextBox_t *box = (TextBox_t *)userData;
    switch (event->kind) {
    case DDUI_EVENT_LBUTTON_DOWN:
        // A press outside the box ends the editing. The modal state has to go before the press is
        // sent again, or it would come back to this box. The end callback runs last, after the
        // widget now under the pointer has had the press.
        if (_textBoxIsEditable(box) &&
            (event->x < 0 || event->x >= widget->width || event->y < 0 || event->y >= widget->height)) {
            _textBoxStopBlink(box);
            _textBoxHideCaret(box);
            DisplayModalRemove(box->widget);
            _textBoxRepostPress(box, event);
            if (box->editEndCallback != NULL)
                box->editEndCallback(box, event);
            return 1;
        }
        return 0;
    case DDUI_EVENT_LBUTTON_UP:
        // Editing starts when the button is released inside the box, not when it is pressed.
        if (_textBoxIsEditable(box) && event->x >= 0 && event->x < widget->width && event->y >= 0 &&
            event->y < widget->height) {
            DisplayModalPush(box->widget);
            _textBoxStartBlink(box);
        }
        // The click callback runs for a release on any box, editable or not.
        if (box->clickCallback != NULL)
            box->clickCallback(box, event);
        return 0;
    case DDUI_EVENT_KEY_DOWN:
        // Key 27 is Escape. It gives up the modal state and reports the end of editing even for a
        // box that is not editable, as that can hold the focus too.
        if (event->keyCode == 27) {
            if (_textBoxIsEditable(box)) {
                _textBoxStopBlink(box);
                _textBoxHideCaret(box);
            }
            DisplayModalRemove(box->widget);
            if (box->editEndCallback != NULL)
                box->editEndCallback(box, event);
            return 1;
        }
        return 0;
    case DDUI_EVENT_CHAR: {
        if (!_textBoxIsEditable(box))
            return 0;
        // The character callback decides by the bits it returns which of the three steps below
        // take place: changing the text, toggling the caret and moving it.
        const int32_t actions = box->charCallback != NULL ? box->charCallback(box, event) : 7;
        // Escape also arrives as a character and must not end up in the text.
        if ((actions & TEXTBOX_ACTION_EDIT) && event->keyCode != 27 && event->character != 27) {
            char *text = _textBoxEditText(box->textDef.text, event->character);
            box->textDef.text = _textBoxLimitForEdit(box, text);
            // The lines are wrapped again but topLine is kept, so typing does not throw a scrolled
            // view back to the top as _textBoxTakeText does.
            if (_textBoxIsScrolling(box) && box->textDef.text != NULL)
                dduiTextDefWrap(box->textDef.text, &box->textDef);
            _textBoxRenderBack(box);
            DisplayInvalidateWidget(box->widget);
        }
        if ((actions & TEXTBOX_ACTION_BLINK) && box->cursorWidget != NULL) {
            dduiWidgetSetHidden(box->cursorWidget, !dduiWidgetIsHidden(box->cursorWidget));
            DisplayInvalidateWidget(box->widget);
        }
        if (actions & TEXTBOX_ACTION_MOVE_CARET)
            _textBoxPlaceCaret(box);
        return 1;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Creation and destruction

TextBox_t *dduiTextBoxCreate(DduiTextDef_t textDef, const char *backImageName, TextBoxCallback_t clickCallback,
                             void *userData)
{
    TextBox_t *textBox = (TextBox_t *)MemoryAllocUI(sizeof(TextBox_t));
    if (!GASSERT(textBox != NULL))
        return NULL;
    std::memset(textBox, 0, sizeof(*textBox));
    textBox->clickCallback = clickCallback;
    textBox->userData = userData;
    textBox->widget = dduiWidgetCreate(_textBoxEvent, _textBoxDraw, textBox);
    if (!GASSERT(textBox->widget != NULL)) {
        MemoryFree(textBox);
        return NULL;
    }
    dduiWidgetSetSize(textBox->widget, textDef.width, textDef.rect.bottom - textDef.rect.top);
    // The definition is copied, then its text is duplicated, so the box owns its own buffer and
    // the caller keeps theirs.
    textBox->textDef = textDef;
    if (textBox->textDef.text != NULL)
        textBox->textDef.text = _textBoxDup(textBox->textDef.text, 1);
    // The line array of the caller's definition must not be shared, because dduiTextBoxDestroy
    // frees the lines of this one.
    textBox->textDef.linePtrs = NULL;
    if (backImageName != NULL && std::strncmp(backImageName, "none", 4) != 0) {
        textBox->backImage = dduiImageCreate(backImageName);
        if (!GASSERT(textBox->backImage != NULL)) {
            // The box was zeroed at the start, so the ordinary destruction also copes with one
            // that is only half built.
            dduiTextBoxDestroy(textBox);
            return NULL;
        }
        dduiWidgetAddImage(textBox->widget, textBox->backImage);
        dduiWidgetSelectImage(textBox->widget, textBox->backImage);
        const int32_t w = dduiWidgetGetWidth(textBox->widget);
        const int32_t h = dduiWidgetGetHeight(textBox->widget);
        // With a background the text area becomes the whole widget, starting at 0, 0, whatever
        // rectangle the caller gave.
        textBox->textDef.rect = DduiRect_t{0, 0, w, h};
        textBox->backScratch = dduiScratchCreate(w, h, _textBoxRefill, textBox);
        _textBoxRenderBack(textBox);
    }
    // A box without a font ("none", as screen descriptions give for picture
    // holders) draws no text.
    if (textBox->textDef.fontName[0] != '\0' && std::strncmp(textBox->textDef.fontName, "none", 4) != 0)
        dduiTextDefSetup(&textBox->textDef);
    return textBox;
}

TextBox_t *dduiTextBoxCreateFromWdf(DduiWidget_t *parent, const WdfTextBox_t *record)
{
    DduiTextDef_t def;
    std::memset(&def, 0, sizeof(def));
    char fontName[WDF_NAME_SIZE + 1];
    // The field in the record may fill its whole length without a terminator, so the copy has one
    // byte more for it.
    std::memcpy(fontName, record->fontName, WDF_NAME_SIZE);
    fontName[WDF_NAME_SIZE] = '\0';
    char backName[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(backName, record->props.backgroundImage);
    // The text definition holds a shorter name than the record: cut it.
    size_t fontLength = std::strlen(fontName);
    if (fontLength > DDUI_TEXT_FONT_NAME_SIZE - 1)
        fontLength = DDUI_TEXT_FONT_NAME_SIZE - 1;
    std::memcpy(def.fontName, fontName, fontLength);
    def.fontName[fontLength] = '\0';
    def.rect = DduiRect_t{record->textLeft, record->textTop, record->textRight, record->textBottom};
    // Red goes in the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0x302010.
    def.colour = (int32_t)((uint32_t)record->red | ((uint32_t)record->green << 8) | ((uint32_t)record->blue << 16));
    // Each yes or no field of the record turns into one bit; a single-line editable box, for
    // instance, gets 0x08 | 0x80 = 0x88.
    int32_t flags = 0;
    if (record->rightAligned) flags |= 0x01;
    if (record->centred) flags |= 0x02;
    if (record->scrolling) flags |= 0x04;
    if (record->singleLine) flags |= 0x08;
    if (record->flag10) flags |= 0x10;
    if (record->backgroundBox) flags |= 0x20;
    if (record->colourGiven) flags |= 0x40;
    if (record->editable) flags |= 0x80;
    def.flags = flags;
    if (std::strncmp(fontName, "none", 4) != 0)
        dduiTextDefSetup(&def);
    def.width = def.rect.right - def.rect.left;
    // The definition has no text, so the box starts empty. The callbacks are left out as well and
    // can be set afterwards.
    TextBox_t *textBox = dduiTextBoxCreate(def, backName, NULL, NULL);
    if (!GASSERT(textBox != NULL))
        return NULL;
    dduiWidgetSetSize(textBox->widget, record->textRight - record->textLeft, record->textBottom - record->textTop);
    // The position comes from the common properties, but the size from the text rectangle.
    dduiWidgetSetPos(textBox->widget, record->props.x, record->props.y);
    if (parent != NULL)
        dduiWidgetAddChild(parent, textBox->widget);
    return textBox;
}

void dduiTextBoxDestroy(TextBox_t *box)
{
    if (box == NULL)
        return;
    // The scratch surface goes first because its refill callback points at this box.
    if (box->backScratch != NULL)
        dduiScratchRelease(box->backScratch);
    if (box->textDef.text != NULL)
        MemoryFree(box->textDef.text);
    box->textDef.text = NULL;
    // The box may still hold the focus, so it leaves the modal list while its widget exists.
    DisplayModalRemove(box->widget);
    dduiWidgetDestroyChildren(box->widget);  // the caret
    dduiWidgetDestroy(box->widget);
    dduiTextDefFreeLines(&box->textDef);
    // The timer holds a pointer to the box and has to be cancelled before the memory is freed.
    _textBoxStopBlink(box);
    MemoryFree(box);
}

DduiWidget_t *dduiTextBoxGetWidget(TextBox_t *box) { return box->widget; }
DduiTextDef_t *dduiTextBoxGetTextDef(TextBox_t *box) { return &box->textDef; }

// ---------------------------------------------------------------------------
// Text

void dduiTextBoxSetText(TextBox_t *box, const char *str)
{
    // A text that is too long is refused as a whole and the box keeps what it has.
    if (str != NULL && !GASSERT_MSG(d_charStrLen(str) < TEXTBOX_MAX_STR_SIZE,
                                    "d_charStrLen(str) < TEXTBOX_MAX_STR_SIZE"))
        return;
    // Passing the box's own buffer means that it was changed in place: it is laid out and drawn
    // again without a copy.
    if (str != NULL && str == box->textDef.text) {
        _textBoxTakeText(box, box->textDef.text);
        return;
    }
    _textBoxTakeText(box, str != NULL ? _textBoxDup(str, 1) : NULL);
}

static void _textBoxJoin(TextBox_t *box, const char *first, const char *second)
{
    const size_t a = std::strlen(first);
    const size_t b = std::strlen(second);
    // The joined text is built before _textBoxTakeText frees the old one, since one of the two
    // parts is that old text. If the allocation fails, the box keeps its text.
    char *newStr = (char *)MemoryAllocUI(a + b + 1);
    if (!GASSERT(newStr != NULL))
        return;
    std::memcpy(newStr, first, a);
    // The extra byte copied is the terminator of the second part.
    std::memcpy(newStr + a, second, b + 1);
    _textBoxTakeText(box, newStr);
}

void dduiTextBoxAppendText(TextBox_t *box, const char *text)
{
    // Appending to a box without text sets the text; appending NULL changes nothing.
    if (box->textDef.text == NULL || text == NULL) {
        if (box->textDef.text == NULL)
            dduiTextBoxSetText(box, text);
        return;
    }
    _textBoxJoin(box, box->textDef.text, text);
}

void dduiTextBoxPrependText(TextBox_t *box, const char *text)
{
    if (box->textDef.text == NULL || text == NULL) {
        if (box->textDef.text == NULL)
            dduiTextBoxSetText(box, text);
        return;
    }
    _textBoxJoin(box, text, box->textDef.text);
}

// Returns a new copy that the caller has to release with MemoryFree, or NULL when there is no
// text. For a styled run only the plain part is copied, so "{a $ Hi }" gives "Hi".
char *dduiTextBoxGetText(TextBox_t *textBox)
{
    if (!GASSERT(textBox != NULL))
        return NULL;
    const char *text = textBox->textDef.text;
    if (text == NULL)
        return NULL;
    const char *start = text;
    const char *end = text + std::strlen(text);
    const char *plain = NULL;
    const char *plainEnd = NULL;
    if (_textBoxFindRun(text, &plain, &plainEnd)) {
        start = plain;
        end = plainEnd;
    }
    const size_t n = (size_t)(end - start);
    char *copy = (char *)MemoryAllocUI(n + 1);
    if (!GASSERT(copy != NULL))
        return NULL;
    std::memcpy(copy, start, n);
    copy[n] = '\0';
    return copy;
}

// Counts the characters dduiTextBoxGetText would return, so the markup of a run is not included.
int32_t dduiTextBoxGetTextLength(TextBox_t *box)
{
    char *text = dduiTextBoxGetText(box);
    if (text == NULL)
        return 0;
    const int32_t n = (int32_t)std::strlen(text);
    MemoryFree(text);
    return n;
}

int32_t dduiTextBoxGetTextWidth(TextBox_t *box)
{
    if (box->textDef.text == NULL || box->textDef.font == NULL)
        return 0;
    // The stored text is measured in one piece, without line breaking and with the markup of a run
    // included.
    return dduiFontMeasureN(box->textDef.font, box->textDef.text, (int32_t)std::strlen(box->textDef.text));
}

int32_t dduiTextBoxGetCharWidth(TextBox_t *box, int32_t ch)
{
    // Without a font the result is -1, which tells it apart from a character of width 0.
    if (box->textDef.font == NULL)
        return -1;
    return dduiFontGetCharWidth(box->textDef.font, ch);
}

int32_t dduiTextBoxGetAreaWidth(TextBox_t *box) { return box->textDef.rect.right - box->textDef.rect.left; }
int32_t dduiTextBoxGetAreaHeight(TextBox_t *box) { return box->textDef.rect.bottom - box->textDef.rect.top; }

void dduiTextBoxSetColour(TextBox_t *textBox, int32_t colour)
{
    if (!GASSERT(textBox != NULL))
        return;
    textBox->textDef.colour = colour;
    // The flag marks the colour as given, so it is set along with the value.
    textBox->textDef.flags |= DDUI_TEXT_COLOUR;
}

void dduiTextBoxSetFont(TextBox_t *box, const char *fontName)
{
    // Clearing the field and copying one byte less than its size keeps the name terminated; a
    // longer name is cut. NULL leaves it empty.
    std::memset(box->textDef.fontName, 0, sizeof(box->textDef.fontName));
    if (fontName != NULL)
        std::strncpy(box->textDef.fontName, fontName, DDUI_TEXT_FONT_NAME_SIZE - 1);
    dduiTextDefBindFont(&box->textDef);
}

// Replaces the whole set. To add one flag, combine it with those already in the text definition.
void dduiTextBoxSetFlags(TextBox_t *box, int32_t flags) { box->textDef.flags = flags; }

// ---------------------------------------------------------------------------
// Scrolling

int32_t dduiTextBoxGetMaxTopLine(TextBox_t *box)
{
    if (!_textBoxIsScrolling(box))
        return 0;
    // With 20 lines and 8 viewable the result is 11. A text that fits gives a negative number,
    // returned as 0.
    const int32_t top = box->textDef.lineCount - box->textDef.viewableLines - 1;
    return top > 0 ? top : 0;
}

static void _textBoxScrolled(TextBox_t *box)
{
    _textBoxRenderBack(box);
    DisplayInvalidateWidget(box->widget);
}

void dduiTextBoxScrollTo(TextBox_t *box, int32_t line)
{
    if (!_textBoxIsScrolling(box))
        return;
    const int32_t top = dduiTextBoxGetMaxTopLine(box);
    // With a highest top line of 11, a request for -3 goes to 0 and one for 50 goes to 11.
    box->topLine = line < 0 ? 0 : (line > top ? top : line);
    _textBoxScrolled(box);
}

void dduiTextBoxScrollTop(TextBox_t *box)
{
    if (!_textBoxIsScrolling(box))
        return;
    box->topLine = 0;
    _textBoxScrolled(box);
}

void dduiTextBoxScrollDown(TextBox_t *box)
{
    if (!_textBoxIsScrolling(box))
        return;
    if (box->textDef.lineCount - box->textDef.viewableLines > box->topLine) {
        box->topLine++;
        _textBoxScrolled(box);
    }
}

void dduiTextBoxScrollUp(TextBox_t *box)
{
    if (!_textBoxIsScrolling(box))
        return;
    if (box->topLine > 0) {
        box->topLine--;
        _textBoxScrolled(box);
    }
}

int32_t dduiTextBoxCanScroll(TextBox_t *box)
{
    if (!_textBoxIsScrolling(box))
        return 0;
    // The answer is 1 exactly when dduiTextBoxGetMaxTopLine is above 0: with 8 viewable lines, 9
    // lines give 0 and 10 give 1.
    return box->textDef.lineCount - 1 > box->textDef.viewableLines ? 1 : 0;
}

int32_t dduiTextBoxGetTopLine(TextBox_t *box) { return box->topLine; }

// ---------------------------------------------------------------------------
// Focus and caret

void dduiTextBoxSetCursorImage(TextBox_t *textBox, const char *imageName)
{
    if (!GASSERT(textBox != NULL))
        return;
    // The caret widget is made on the first call and reused later, when only its picture is
    // replaced.
    if (textBox->cursorWidget == NULL) {
        textBox->cursorWidget = dduiWidgetCreate(NULL, NULL, textBox);
        if (!GASSERT(textBox->cursorWidget!=NULL))
            return;
        dduiWidgetAddChild(textBox->widget, textBox->cursorWidget);
    }
    dduiWidgetDestroyImages(textBox->cursorWidget);
    DduiImage_t *image = imageName != NULL ? dduiImageCreate(imageName) : NULL;
    if (image != NULL) {
        dduiWidgetSetSize(textBox->cursorWidget, dduiImageGetScaledWidth(image), dduiImageGetScaledHeight(image));
        dduiWidgetAddImage(textBox->cursorWidget, image);
        dduiWidgetSelectImage(textBox->cursorWidget, image);
    }
    _textBoxPlaceCaret(textBox);
    dduiWidgetSetDepth(textBox->cursorWidget, TEXTBOX_CARET_DEPTH);
    // The caret stays hidden until the blink timer or a typed character shows it.
    dduiWidgetSetHidden(textBox->cursorWidget, 1);
}

void dduiTextBoxSetFocus(TextBox_t *box)
{
    DisplayModalPush(box->widget);
    // An editable box without a caret widget still gets the focus, only without blinking.
    if (_textBoxIsEditable(box))
        _textBoxStartBlink(box);
}

// Gives up the focus quietly: unlike Escape or a press outside, it does not call the end callback.
void dduiTextBoxKillFocus(TextBox_t *box)
{
    if (_textBoxIsEditable(box)) {
        _textBoxStopBlink(box);
        _textBoxHideCaret(box);
    }
    DisplayModalRemove(box->widget);
}

// Starts the blinking and reports a click but does not make the box modal; dduiTextBoxSetFocus
// does that.
void dduiTextBoxBeginEdit(TextBox_t *box, DduiEvent_t *event)
{
    if (!_textBoxIsEditable(box))
        return;
    _textBoxStartBlink(box);
    if (box->clickCallback != NULL)
        box->clickCallback(box, event);
}

// The counterpart of dduiTextBoxBeginEdit. It leaves the modal state alone, which
// dduiTextBoxKillFocus removes.
void dduiTextBoxEndEdit(TextBox_t *box, DduiEvent_t *event)
{
    if (!_textBoxIsEditable(box))
        return;
    _textBoxStopBlink(box);
    _textBoxHideCaret(box);
    if (box->editEndCallback != NULL)
        box->editEndCallback(box, event);
}

void dduiTextBoxSetCharCallback(TextBox_t *box, TextBoxCharCallback_t fn) { box->charCallback = fn; }
void dduiTextBoxSetEditEndCallback(TextBox_t *box, TextBoxCallback_t fn) { box->editEndCallback = fn; }
void dduiTextBoxSetClickCallback(TextBox_t *box, TextBoxCallback_t fn) { box->clickCallback = fn; }

// ---------------------------------------------------------------------------
// Room and caret position

void dduiTextBoxGetCaretPos(TextBox_t *box, DduiPoint_t *outPoint)
{
    outPoint->x = 0;
    outPoint->y = 0;
    const char *text = box->textDef.text;
    if (text == NULL || box->textDef.font == NULL)
        return;
    const char *lastStart = text;
    // The scan leaves the start of the last line in lastStart and returns its index. With a font
    // height of 12, "ab", character 13 and "cd" put the caret at y = 12, behind the width of "cd".
    const int32_t lines = _textBoxScanLines(box, text, [&](const char *start, int32_t, int32_t) { lastStart = start; });
    outPoint->x = dduiFontMeasureN(box->textDef.font, lastStart, (int32_t)std::strlen(lastStart));
    outPoint->y = lines * dduiFontGetHeight(box->textDef.font);
}

int32_t dduiTextBoxHasRoom(TextBox_t *box)
{
    if (box->textDef.font == NULL)
        return 0;
    const char *text = box->textDef.text;
    // This wraps the text into the definition again, so the call does more than ask a question.
    int32_t lines = dduiTextDefWrap(text, &box->textDef);
    // A break at the very end opens a line that has no characters yet, and it is counted here.
    if (text != NULL && text[0] != '\0' && text[std::strlen(text) - 1] == 13)
        lines++;
    // One further line must fit with space to spare. If lines is 3 and the font height 12, 48 is
    // compared: an area 60 high has room, one of exactly 48 does not.
    return (lines + 1) * dduiFontGetHeight(box->textDef.font) < dduiTextBoxGetAreaHeight(box) ? 1 : 0;
}

int32_t dduiTextBoxIsFull(TextBox_t *box)
{
    if (box->textDef.text == NULL || box->textDef.font == NULL)
        return 0;
    DduiPoint_t caret;
    dduiTextBoxGetCaretPos(box, &caret);
    const int32_t y = caret.y + 1;
    const int32_t h = dduiFontGetHeight(box->textDef.font);
    const int32_t w = dduiFontGetCharWidth(box->textDef.font, 'W');
    // The box is full when a W no longer fits on the caret's line and no further line fits below.
    // With a font height of 12, an area 40 high and the caret at 24, y is 25 and 25 + 24 = 49
    // exceeds 40, so the width left decides.
    if (caret.x + w > dduiTextBoxGetAreaWidth(box) && y + 2 * h > dduiTextBoxGetAreaHeight(box))
        return 1;
    // It is full in any case when the caret's own line reaches below the area.
    return y + h > dduiTextBoxGetAreaHeight(box) ? 1 : 0;
}
