/*
 * Lays an invisible widget over a push button and a text box and decides which of the two gets an
 * event. A press on an editable button makes the overlay modal, passes the press to the button and
 * starts the edit in the text box; after that, keys go to the text box. A press outside undoes
 * these steps and is then fed back to the display as a new mouse message. Whether an edit runs is
 * not stored: it is read from the push button, which is down while editing.
 */
#include "lib/gui/txtbtn.h"

#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/mouse.h"
#include "lib/gui/textbox.h"
#include "lib/gui/winmsg.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

static int32_t _TextButtonEditing(TextButton_t *tb)
{
    return !dduiPushButtonIsUp(tb->pushButton);
}

static int32_t _TextButtonEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    TextButton_t *tb = (TextButton_t *)userData;
    DduiWidget_t *button = dduiPushButtonGetWidget(tb->pushButton);
    switch (event->kind) {
    case DDUI_EVENT_LBUTTON_DOWN:
        // A button that is not editable calls back before the push button sees the press; an
        // editable one calls back only after the edit has begun.
        if (!tb->editable) {
            if (tb->clickCallback != NULL)
                tb->clickCallback(tb, event);
            dduiWidgetDispatchEvent(button, event);
        } else if (!_TextButtonEditing(tb)) {
            DisplayModalPush(widget);
            dduiWidgetDispatchEvent(button, event);
            dduiTextBoxBeginEdit(tb->textBox, event);
            if (tb->clickCallback != NULL)
                tb->clickCallback(tb, event);
        } else if (event->x < 0 || event->y < 0 || event->x >= widget->width || event->y >= widget->height) {
            // Work out the screen point before anything can move the overlay.
            DduiPoint_t at = dduiWidgetGetScreenPos(widget);
            int32_t x = at.x + event->x, y = at.y + event->y;
            int32_t hotX, hotY;
            dduiMouseGetHotSpot(&hotX, &hotY);
            x -= hotX;
            y -= hotY;
            dduiWidgetDispatchEvent(button, event);
            // The modal state has to go before DisplayHandleInput, or the repeated press would
            // come back to this overlay instead of the widget under the pointer.
            DisplayModalRemove(widget);
            dduiTextBoxEndEdit(tb->textBox, event);
            if (tb->editEndCallback != NULL)
                tb->editEndCallback(tb, event);
            // x goes into the low 16 bits and y into the high ones: 220, 60 gives 0x003C00DC. The
            // mask keeps a negative x from overwriting y.
            DisplayHandleInput(WM_LBUTTONDOWN, 0, (intptr_t)(((uint32_t)y << 16) | ((uint32_t)x & 0xFFFF)));
        }
        return 1;
    case DDUI_EVENT_LBUTTON_UP:
    case DDUI_EVENT_RBUTTON_DOWN:
    case DDUI_EVENT_RBUTTON_UP:
        return 1;
    case DDUI_EVENT_ENTER:
    case DDUI_EVENT_LEAVE:
        dduiWidgetDispatchEvent(button, event);
        return 1;
    case DDUI_EVENT_KEY_DOWN:
    case DDUI_EVENT_KEY_UP:
    case DDUI_EVENT_CHAR:
        if (tb->editable && _TextButtonEditing(tb))
            dduiWidgetDispatchEvent(dduiTextBoxGetWidget(tb->textBox), event);
        return 1;
    default:
        return 0;
    }
}

static void _TextButtonDraw(DduiWidget_t *, DduiGdc_t *, void *)
{
}

TextButton_t *dduiTextButtonCreate(DduiWidget_t *parent, PushButton_t *pushButton, TextBox_t *textBox)
{
    TextButton_t *textButton = (TextButton_t *)MemoryAllocUI(sizeof(TextButton_t));
    if (!GASSERT(textButton != NULL))
        return NULL;
    std::memset(textButton, 0, sizeof(*textButton));
    textButton->pushButton = pushButton;
    textButton->textBox = textBox;
    textButton->editable = 1;
    textButton->widget = dduiWidgetCreate(_TextButtonEvent, _TextButtonDraw, textButton);
    if (textButton->widget == NULL) {
        MemoryFree(textButton);
        return NULL;
    }
    DduiWidget_t *button = dduiPushButtonGetWidget(pushButton);
    dduiWidgetSetPos(textButton->widget, button->x, button->y);
    dduiWidgetSetSize(textButton->widget, button->width, button->height);
    dduiWidgetAddChild(parent, textButton->widget);
    int32_t depth = dduiWidgetGetDepth(button);
    int32_t boxDepth = dduiWidgetGetDepth(dduiTextBoxGetWidget(textBox));
    dduiWidgetSetDepth(textButton->widget, (depth > boxDepth ? depth : boxDepth) + 1);
    return textButton;
}

void dduiTextButtonDestroy(TextButton_t *textButton)
{
    if (textButton == NULL)
        return;
    // A text button destroyed during an edit is still modal, so the display has to let go of the
    // widget before it is destroyed.
    DisplayModalRemove(textButton->widget);
    dduiWidgetDestroy(textButton->widget);
    MemoryFree(textButton);
}

void dduiTextButtonSetClickCallback(TextButton_t *textButton, TextButtonCallback_t fn)
{
    textButton->clickCallback = fn;
}

void dduiTextButtonSetEditEndCallback(TextButton_t *textButton, TextButtonCallback_t fn)
{
    textButton->editEndCallback = fn;
}

void dduiTextButtonSetEditable(TextButton_t *textButton, int32_t on)
{
    textButton->editable = on;
}

void dduiTextButtonEndEdit(TextButton_t *textButton)
{
    if (textButton->editable) {
        DisplayModalRemove(textButton->widget);
        // No press reaches the button on this path, so it is raised by hand; once it is up, the
        // overlay counts as not editing. The edit end callback is not called here.
        dduiPushButtonSetUp(textButton->pushButton, 1);
        dduiTextBoxEndEdit(textButton->textBox, NULL);
    }
    dduiPushButtonCallPress(textButton->pushButton);
}

DduiWidget_t *dduiTextButtonGetWidget(TextButton_t *textButton)
{
    return textButton != NULL ? textButton->widget : NULL;
}
