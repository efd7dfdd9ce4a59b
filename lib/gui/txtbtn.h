// Text buttons: a transparent widget laid over a push button and a text box
// (both owned by the caller) so that pressing the button starts editing the
// text. While editing, keys go to the text box; a press outside ends the
// edit and is passed on to whatever lies under the pointer.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/pushbtn.h"
#include "lib/gui/widget.h"

struct TextBox_t;
typedef struct TextButton_t TextButton_t;

typedef void (*TextButtonCallback_t)(TextButton_t *textButton, DduiEvent_t *event);

struct TextButton_t {
    DduiWidget_t *widget;       // the overlay: the push button's rectangle
    TextBox_t *textBox;
    PushButton_t *pushButton;
    TextButtonCallback_t clickCallback;
    TextButtonCallback_t editEndCallback;
    int32_t editable;
};

// The overlay is added to parent one depth above the higher of the two.
TextButton_t *dduiTextButtonCreate(DduiWidget_t *parent, PushButton_t *pushButton, TextBox_t *textBox);
// Destroys the overlay and frees the record; the push button and the text
// box stay. NULL is ignored.
void dduiTextButtonDestroy(TextButton_t *textButton);
void dduiTextButtonSetClickCallback(TextButton_t *textButton, TextButtonCallback_t fn);
void dduiTextButtonSetEditEndCallback(TextButton_t *textButton, TextButtonCallback_t fn);
void dduiTextButtonSetEditable(TextButton_t *textButton, int32_t on);
// Ends editing from code and calls the push button's press callback.
void dduiTextButtonEndEdit(TextButton_t *textButton);
DduiWidget_t *dduiTextButtonGetWidget(TextButton_t *textButton);
