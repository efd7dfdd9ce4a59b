// Text boxes: a text laid out in a rectangle by the box's own text
// definition, optionally over a background picture and optionally scrolled
// line by line. An editable box (flag 0x80) takes typed characters while it
// has the focus, with a blinking caret after the text.
//
// A box's text may be one styled run "{flags colour font $ text }": the part
// between "$ " and " }" is then the plain text, and editing keeps the run's
// closing " }" in place. Typing refuses the markup characters '{', '}' and
// '$', so a typed line is never read as a styled run wherever it is drawn.
// Any other text of an editable box (one set by code) is plain: it is drawn
// as it stands (markup characters included, never read as formatting) and is
// never longer than the edit buffer holds.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/draw.h"
#include "lib/gui/image.h"
#include "lib/gui/scratch.h"
#include "lib/gui/textdef.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

#define TEXTBOX_MAX_STR_SIZE 81920
#define TEXTBOX_EDIT_BUFFER_SIZE 1024  // bytes of the typing buffer, terminator included
#define TEXTBOX_EDIT_APPEND_LIMIT 1022 // typing appends only while the text is shorter

#define TEXTBOX_FLAG_SCROLLING 0x04
#define TEXTBOX_FLAG_EDITABLE 0x80

#define TEXTBOX_ACTION_EDIT 1
#define TEXTBOX_ACTION_BLINK 2
#define TEXTBOX_ACTION_MOVE_CARET 4

typedef struct TextBox_t TextBox_t;
typedef void (*TextBoxCallback_t)(TextBox_t *box, DduiEvent_t *event);
// Returns the TEXTBOX_ACTION_ bits for the character event.
typedef int32_t (*TextBoxCharCallback_t)(TextBox_t *box, DduiEvent_t *event);

struct TextBox_t {
    DduiWidget_t *widget;        // user data: the box
    DduiTextDef_t textDef;       // text: owned copy, NULL for none
    DduiImage_t *backImage;      // the widget's selected image, or NULL
    DduiWidget_t *cursorWidget;  // the caret, a child of widget, or NULL
    TextBoxCallback_t clickCallback;
    TextBoxCallback_t editEndCallback;
    TextBoxCharCallback_t charCallback;
    ScratchSurface_t *backScratch;  // background with the text, with backImage only
    int32_t blinkTimer;          // 0: none
    void *userData;
    int32_t topLine;
};

TextBox_t *dduiTextBoxCreate(DduiTextDef_t textDef, const char *backImageName, TextBoxCallback_t clickCallback,
                             void *userData);
// Names in the record NUL-terminated and normalised; added to parent.
TextBox_t *dduiTextBoxCreateFromWdf(DduiWidget_t *parent, const WdfTextBox_t *record);
void dduiTextBoxDestroy(TextBox_t *box);  // NULL ignored
DduiWidget_t *dduiTextBoxGetWidget(TextBox_t *box);
DduiTextDef_t *dduiTextBoxGetTextDef(TextBox_t *box);

void dduiTextBoxSetText(TextBox_t *box, const char *text);
void dduiTextBoxAppendText(TextBox_t *box, const char *text);
void dduiTextBoxPrependText(TextBox_t *box, const char *text);
// A new copy of the plain text (MemoryFree it), NULL without text.
char *dduiTextBoxGetText(TextBox_t *box);
int32_t dduiTextBoxGetTextLength(TextBox_t *box);
int32_t dduiTextBoxGetTextWidth(TextBox_t *box);
int32_t dduiTextBoxGetCharWidth(TextBox_t *box, int32_t ch);
int32_t dduiTextBoxGetAreaWidth(TextBox_t *box);
int32_t dduiTextBoxGetAreaHeight(TextBox_t *box);
// Asserts "textBox != NULL".
void dduiTextBoxSetColour(TextBox_t *textBox, int32_t colour);
void dduiTextBoxSetFont(TextBox_t *box, const char *fontName);
void dduiTextBoxSetFlags(TextBox_t *box, int32_t flags);

void dduiTextBoxScrollTo(TextBox_t *box, int32_t line);
void dduiTextBoxScrollTop(TextBox_t *box);
void dduiTextBoxScrollUp(TextBox_t *box);
void dduiTextBoxScrollDown(TextBox_t *box);
int32_t dduiTextBoxCanScroll(TextBox_t *box);
int32_t dduiTextBoxGetTopLine(TextBox_t *box);
int32_t dduiTextBoxGetMaxTopLine(TextBox_t *box);

void dduiTextBoxSetCursorImage(TextBox_t *box, const char *imageName);
void dduiTextBoxSetFocus(TextBox_t *box);
void dduiTextBoxKillFocus(TextBox_t *box);
void dduiTextBoxBeginEdit(TextBox_t *box, DduiEvent_t *event);
void dduiTextBoxEndEdit(TextBox_t *box, DduiEvent_t *event);
void dduiTextBoxSetCharCallback(TextBox_t *box, TextBoxCharCallback_t fn);
void dduiTextBoxSetEditEndCallback(TextBox_t *box, TextBoxCallback_t fn);
void dduiTextBoxSetClickCallback(TextBox_t *box, TextBoxCallback_t fn);

int32_t dduiTextBoxHasRoom(TextBox_t *box);
int32_t dduiTextBoxIsFull(TextBox_t *box);
void dduiTextBoxGetCaretPos(TextBox_t *box, DduiPoint_t *outPoint);
