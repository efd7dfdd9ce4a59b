/*
 * Implements push, toggle and rollover buttons on top of a widget, with a pressed and a released
 * picture, auto-repeat and a pulsing glow under the pointer. Widget events change the held state
 * and picture, and call a press callback and an action callback in an order that depends on the
 * button type. Repeat timers belong to the individual button, whereas the glow's timer, level and
 * scratch surface are file-wide, so one button glows at a time. Both timers carry a raw button
 * pointer, so they must be cancelled before the button is freed.
 */
#include "lib/gui/pushbtn.h"

#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/draw.h"
#include "lib/gui/gdc.h"
#include "lib/gui/scratch.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"

static PushButtonCallback_t _pushButtonDefaultPress = NULL;

// The single glow.
static int32_t _pushButtonGlowTimer = 0;
// NULL when nothing glows; otherwise it must be a live button, since stopping the glow writes to
// it.
static PushButton_t *_pushButtonGlowing = NULL;
// Strength with which the released picture is blended over the pressed one; runs between 10 and
// 90.
static int32_t _pushButtonGlowLevel = 0;
static int32_t _pushButtonGlowStep = 0;
// Set once a tick has composed the scratch for the current button. The scratch outlives a glow, so
// without this flag a new button could be drawn with the previous one's pixels.
static int32_t _pushButtonGlowReady = 0;
static ScratchSurface_t *_pushButtonGlowScratch = NULL;
static int32_t _pushButtonGlowScratchWidth = 0;
static int32_t _pushButtonGlowScratchHeight = 0;

static int32_t _PushButtonIsNone(const char *name)
{
    return name == NULL || std::strncmp(name, "none", 4) == 0;
}

// A missing image leaves the widget's selected picture as it was, but the held state changes all
// the same.
static void _PushButtonShow(PushButton_t *button, DduiImage_t *image, int32_t held)
{
    if (image != NULL)
        dduiWidgetSelectImage(button->widget, image);
    button->held = held;
    dduiWidgetInvalidate(button->widget);
}

static void _PushButtonAction(PushButton_t *button)
{
    if (button->actionCallback != NULL)
        button->actionCallback(button, button->actionData);
}

// ---------------------------------------------------------------------------
// Glow

static void _PushButtonGlowStop(void)
{
    // Harmless when nothing glows. The button is invalidated so that its plain picture replaces
    // the last glow frame.
    if (_pushButtonGlowTimer != 0)
        TmrCancelTimer(_pushButtonGlowTimer);
    _pushButtonGlowTimer = 0;
    if (_pushButtonGlowing != NULL) {
        _pushButtonGlowing->glowing = 0;
        dduiWidgetInvalidate(_pushButtonGlowing->widget);
    }
    _pushButtonGlowing = NULL;
    _pushButtonGlowReady = 0;
}

static void _PushButtonGlowTick(int32_t, void *userData)
{
    PushButton_t *button = (PushButton_t *)userData;
    // Ignores a tick that does not belong to the current glow. The button is dereferenced here, so
    // this check does not replace cancelling the timer before a button is freed.
    if (button == NULL || !button->glowing || button != _pushButtonGlowing)
        return;
    DduiWidget_t *widget = button->widget;
    if (widget->width == 0 || widget->height == 0)
        return;
    // The scratch is reused while it is large enough in both directions. With a 100x40 scratch, an
    // 80x30 button reuses it, but a 60x50 button is too tall and gets a new one of 60x50.
    if (_pushButtonGlowScratch == NULL || _pushButtonGlowScratchWidth < widget->width ||
        _pushButtonGlowScratchHeight < widget->height) {
        if (_pushButtonGlowScratch != NULL)
            dduiScratchRelease(_pushButtonGlowScratch);
        _pushButtonGlowScratch = dduiScratchCreate(widget->width, widget->height, NULL, NULL);
        if (_pushButtonGlowScratch == NULL)
            return;
        _pushButtonGlowScratchWidth = widget->width;
        _pushButtonGlowScratchHeight = widget->height;
    }
    KRXSurface_t *scratch = dduiScratchGetSurface(_pushButtonGlowScratch);
    dduiDrawClear(scratch, 0, 0, _pushButtonGlowScratchWidth, _pushButtonGlowScratchHeight);
    // Done between clearing and drawing, while the corner still has the cleared colour and not a
    // button pixel.
    dduiSurfaceSetKeyFromCorner(scratch);
    if (button->inImage != NULL)
        dduiDrawBlit(scratch, 0, 0, dduiImageGetSurface(button->inImage), button->inImage->frameRect, 1);
    // The pressed picture lies underneath at full strength, so a lower level lets more of it show
    // through.
    if (button->outImage != NULL) {
        DduiRect_t out = button->outImage->frameRect;
        DduiRect_t dst = {out.left, out.top, out.left + widget->width, out.top + widget->height};
        dduiDrawBlend(scratch, dduiImageGetSurface(button->outImage), dst, _pushButtonGlowLevel);
    }
    if (_pushButtonGlowLevel < 20)
        _pushButtonGlowStep = 10;
    // The level just drawn decides the direction of the next step. Starting at 90, the step
    // becomes -10 and the levels go 80, 70 and so on to 10; there the step turns to 10 and they
    // climb back to 90. A full cycle takes 16 ticks.
    if (_pushButtonGlowLevel > 80)
        _pushButtonGlowStep = -10;
    _pushButtonGlowLevel += _pushButtonGlowStep;
    _pushButtonGlowReady = 1;
    dduiWidgetInvalidate(widget);
}

static void _PushButtonGlowStart(PushButton_t *button)
{
    // Ends any earlier glow first, as the variables below can describe just one timer and one
    // button.
    _PushButtonGlowStop();
    _pushButtonGlowTimer = TmrAddTimer(DDUI_BUTTON_GLOW_PERIOD, 1, _PushButtonGlowTick, button);
    _pushButtonGlowing = button;
    button->glowing = 1;
    // The first tick draws at 90 and then turns this step to -10, so the glow begins close to the
    // released picture.
    _pushButtonGlowStep = 10;
    _pushButtonGlowLevel = 90;
}

PushButton_t *dduiPushButtonGetGlowing(void)
{
    return _pushButtonGlowing;
}

int32_t dduiPushButtonGetGlowLevel(void)
{
    // This is the level for the coming tick, because a tick advances it after blending. It keeps
    // its last value when the glow stops.
    return _pushButtonGlowLevel;
}

// ---------------------------------------------------------------------------
// Repeat

static void _PushButtonRepeatTick(int32_t, void *userData)
{
    PushButton_t *button = (PushButton_t *)userData;
    // Fires only while the button shows as pressed.
    if (button->held)
        _PushButtonAction(button);
}

static void _PushButtonRepeatStart(PushButton_t *button)
{
    // Replaces a timer that is still running, so a button never has two repeats at once.
    if (button->repeatTimer != 0)
        TmrCancelTimer(button->repeatTimer);
    button->repeatTimer = TmrAddTimer(button->repeatPeriod, 1, _PushButtonRepeatTick, button);
}

static void _PushButtonRepeatStop(PushButton_t *button)
{
    if (button->repeatTimer != 0)
        TmrCancelTimer(button->repeatTimer);
    button->repeatTimer = 0;
}

// ---------------------------------------------------------------------------
// Widget callbacks

static int32_t _PushButtonEvent(DduiWidget_t *, DduiEvent_t *event, void *userData)
{
    PushButton_t *button = (PushButton_t *)userData;
    // mouseDown says that a press began on this push button and is not yet released; held says
    // that it currently shows as pressed. Dragging off clears held but keeps mouseDown, which lets
    // a return to the button restore the pressed look. A disabled button consumes the handled
    // events without acting on them.
    switch (event->kind) {
    case DDUI_EVENT_LBUTTON_DOWN:
        if (!button->enabled)
            return 1;
        _PushButtonGlowStop();
        if (button->buttonType == DDUI_BUTTON_PUSH) {
            button->mouseDown = 1;
            _PushButtonShow(button, button->inImage, 1);
            // Paired with the DisplayModalRemove on release and in dduiPushButtonDestroy.
            DisplayModalPush(button->widget);
            dduiPushButtonCallPress(button);
            if (button->autoRepeat) {
                // Auto-repeat acts at once on the press and then once per timer period. The button
                // is used again after the action, so the callback must not destroy it.
                _PushButtonAction(button);
                _PushButtonRepeatStart(button);
            }
        } else if (button->buttonType == DDUI_BUTTON_TOGGLE) {
            dduiPushButtonCallPress(button);
            // The state flips before the action runs, so the callback sees the new one: a toggle
            // that was up gives dduiPushButtonIsUp 0 there.
            if (button->held)
                _PushButtonShow(button, button->outImage, 0);
            else
                _PushButtonShow(button, button->inImage, 1);
            _PushButtonAction(button);
        }
        return 1;
    case DDUI_EVENT_LBUTTON_UP:
        if (!button->enabled)
            return 1;
        if (button->buttonType == DDUI_BUTTON_PUSH) {
            button->mouseDown = 0;
            DisplayModalRemove(button->widget);
            if (!button->autoRepeat) {
                // held is 0 when the pointer was dragged off before the release, and then no
                // action follows. It is cleared before the call so that the callback already finds
                // the button up.
                if (button->held) {
                    button->held = 0;
                    _PushButtonAction(button);
                }
            } else {
                // No action on release here, since auto-repeat has already fired during the press.
                _PushButtonRepeatStop(button);
            }
            _PushButtonShow(button, button->outImage, 0);
        } else if (button->buttonType == DDUI_BUTTON_ROLLOVER) {
            dduiPushButtonCallPress(button);
            _PushButtonAction(button);
            _PushButtonShow(button, button->outImage, 0);
        }
        return 1;
    case DDUI_EVENT_RBUTTON_UP:
        if (!button->enabled)
            return 1;
        if (button->buttonType == DDUI_BUTTON_ROLLOVER) {
            // A right release acts like a left one for rollover buttons, but without the press
            // callback.
            _PushButtonAction(button);
            _PushButtonShow(button, button->outImage, 0);
        }
        return 1;
    case DDUI_EVENT_ENTER:
        if (!button->enabled)
            return 1;
        if (button->buttonType == DDUI_BUTTON_PUSH) {
            if (button->glowEnabled)
                _PushButtonGlowStart(button);
            if (button->mouseDown) {
                // Pressed, dragged off and back: an auto-repeat button fires
                // again at once; any other waits for the release.
                if (button->autoRepeat) {
                    _PushButtonAction(button);
                    _PushButtonRepeatStart(button);
                }
                _PushButtonShow(button, button->inImage, 1);
            }
        } else if (button->buttonType == DDUI_BUTTON_ROLLOVER) {
            // For a rollover button held means that the pointer is over it, not that a mouse
            // button is down.
            _PushButtonShow(button, button->inImage, 1);
        } else if (!button->held && button->glowEnabled) {
            _PushButtonGlowStart(button);
        }
        return 1;
    case DDUI_EVENT_LEAVE:
        // Comes before the enabled check, so a button disabled while glowing still loses its glow
        // when the pointer leaves.
        _PushButtonGlowStop();
        if (!button->enabled)
            return 1;
        if (button->buttonType == DDUI_BUTTON_PUSH) {
            if (button->mouseDown) {
                // The repeat pauses while the pointer is away; mouseDown stays set, so entering
                // again restarts it.
                if (button->autoRepeat)
                    _PushButtonRepeatStop(button);
                _PushButtonShow(button, button->outImage, 0);
            }
        } else if (button->buttonType == DDUI_BUTTON_ROLLOVER) {
            if (button->held)
                _PushButtonShow(button, button->outImage, 0);
        }
        return 1;
    default:
        return 0;
    }
}

static void _PushButtonDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    PushButton_t *button = (PushButton_t *)userData;
    // Until the first tick has composed a frame, the ordinary picture is drawn. The released
    // picture is needed too, because it supplies the mask.
    if (button->glowing && _pushButtonGlowReady && _pushButtonGlowScratch != NULL && button->outImage != NULL) {
        DduiRect_t area = {0, 0, widget->width, widget->height};
        // The shared scratch can be larger than this button, so drawing is confined to the
        // widget's own area.
        dduiGdcIntersectClip(gdc, 0, 0, widget->width, widget->height);
        dduiGdcDrawImageMask(gdc, button->outImage, area);
        dduiGdcBlitScratchPart(gdc, 0, 0, _pushButtonGlowScratch, area);
    } else {
        dduiWidgetDrawImage(widget, gdc);
    }
}

// The point (parent coordinates) is on the button where its released
// picture is not the key colour.
static int32_t _PushButtonHitTest(DduiWidget_t *widget, int32_t x, int32_t y, void *userData)
{
    PushButton_t *button = (PushButton_t *)userData;
    // Without a released picture there are no pixels to test, and the point counts as a hit.
    if (button->outImage == NULL)
        return 1;
    DduiRect_t rect;
    dduiWidgetGetRect(widget, &rect);
    DduiRect_t frame = button->outImage->frameRect;
    // Converts the point to a pixel of the picture's surface. With the button at left 100, a frame
    // starting at 32 and x = 110, the pixel column is 32 + 110 - 100 = 42.
    return dduiDrawIsKeyPixel(dduiImageGetSurface(button->outImage), frame.left + x - rect.left,
                              frame.top + y - rect.top)
               ? 0
               : 1;
}

// ---------------------------------------------------------------------------
// Creation

PushButton_t *dduiPushButtonCreate(const char *outImageName, const char *inImageName, int32_t buttonType,
                                   int32_t autoRepeat, int32_t repeatPeriod, PushButtonCallback_t actionCallback,
                                   void *actionData)
{
    PushButton_t *pushButton = (PushButton_t *)MemoryAllocUI(sizeof(PushButton_t));
    if (!GASSERT(pushButton != NULL))
        return NULL;
    std::memset(pushButton, 0, sizeof(*pushButton));
    pushButton->enabled = 1;
    pushButton->glowEnabled = 1;
    pushButton->pressCallback = _pushButtonDefaultPress;
    pushButton->buttonType = buttonType;
    pushButton->autoRepeat = autoRepeat;
    pushButton->repeatPeriod = repeatPeriod;
    pushButton->actionCallback = actionCallback;
    pushButton->actionData = actionData;
    // NULL or a name beginning with "none" means the button has no such picture, which is no
    // error. A named picture that cannot be created makes the whole creation fail.
    if (!_PushButtonIsNone(inImageName)) {
        pushButton->inImage = dduiImageCreate(inImageName);
        if (pushButton->inImage == NULL) {
            MemoryFree(pushButton);
            return NULL;
        }
    }
    if (!_PushButtonIsNone(outImageName)) {
        pushButton->outImage = dduiImageCreate(outImageName);
        if (pushButton->outImage == NULL) {
            dduiImageDestroy(pushButton->inImage);
            MemoryFree(pushButton);
            return NULL;
        }
    }
    pushButton->widget = dduiWidgetCreate(_PushButtonEvent, _PushButtonDraw, pushButton);
    if (pushButton->widget == NULL) {
        // The pictures are not attached to a widget yet, so they have to be destroyed here by
        // hand.
        dduiImageDestroy(pushButton->inImage);
        dduiImageDestroy(pushButton->outImage);
        MemoryFree(pushButton);
        return NULL;
    }
    if (pushButton->inImage != NULL) {
        dduiWidgetAddImage(pushButton->widget, pushButton->inImage);
        dduiImageSetTransparent(pushButton->inImage);
    }
    if (pushButton->outImage != NULL) {
        dduiWidgetAddImage(pushButton->widget, pushButton->outImage);
        // The released picture is the selected one, matching held, which starts at 0.
        dduiWidgetSelectImage(pushButton->widget, pushButton->outImage);
        dduiImageSetTransparent(pushButton->outImage);
    }
    dduiWidgetSetHitTestCallback(pushButton->widget, _PushButtonHitTest);
    return pushButton;
}

PushButton_t *dduiPushButtonCreateFromWdf(DduiWidget_t *parent, const WdfPushButton_t *record)
{
    // Both callback arguments are NULL, so the button does nothing on a click until
    // dduiPushButtonSetCallback is used.
    PushButton_t *button = dduiPushButtonCreate(record->outImage, record->inImage, record->buttonType,
                                                record->autoRepeat, record->repeatPeriod, NULL, NULL);
    if (button == NULL)
        return NULL;
    dduiWidgetSetGeometry(button->widget, record);
    if (parent != NULL)
        dduiWidgetAddChild(parent, button->widget);
    return button;
}

void dduiPushButtonDestroy(PushButton_t *button)
{
    if (button == NULL)
        return;
    // Everything that still refers to the button is undone first: the glow, the repeat timer and
    // the modal entry. Stopping the glow invalidates the widget, so this must precede the widget's
    // destruction.
    if (button == _pushButtonGlowing)
        _PushButtonGlowStop();
    _PushButtonRepeatStop(button);
    DisplayModalRemove(button->widget);
    dduiWidgetDestroy(button->widget);
    MemoryFree(button);
}

// ---------------------------------------------------------------------------
// Settings

DduiWidget_t *dduiPushButtonGetWidget(PushButton_t *button)
{
    return button != NULL ? button->widget : NULL;
}

void dduiPushButtonSetCallback(PushButton_t *button, PushButtonCallback_t fn)
{
    button->actionCallback = fn;
}

void dduiPushButtonSetUserData(PushButton_t *button, void *actionData)
{
    button->actionData = actionData;
}

void dduiPushButtonSetPressCallback(PushButton_t *button, PushButtonCallback_t fn)
{
    button->pressCallback = fn;
}

void dduiPushButtonSetDefaultPressCallback(PushButtonCallback_t fn)
{
    // Affects only buttons created afterwards, as each one copies the value at creation.
    _pushButtonDefaultPress = fn;
}

void dduiPushButtonCallPress(PushButton_t *button)
{
    if (button->pressCallback != NULL)
        button->pressCallback(button, button->pressData);
}

void dduiPushButtonEnable(PushButton_t *button, int32_t on)
{
    if (on == button->enabled)
        return;
    // Only the released picture changes its blend; the pressed one keeps its look.
    if (button->outImage != NULL)
        dduiImageSetBlend(button->outImage, on ? DDUI_IMAGE_BLEND_PLAIN : DDUI_BUTTON_DISABLED_BLEND);
    button->enabled = on;
    dduiWidgetInvalidate(button->widget);
}

int32_t dduiPushButtonIsEnabled(PushButton_t *button)
{
    return button->enabled;
}

void dduiPushButtonSetUp(PushButton_t *button, int32_t up)
{
    // Push buttons are left out because their held state follows the mouse. For the other two
    // types only the look and state change; no callback is called.
    if (button->buttonType != DDUI_BUTTON_ROLLOVER && button->buttonType != DDUI_BUTTON_TOGGLE)
        return;
    if (up && button->held)
        _PushButtonShow(button, button->outImage, 0);
    else if (!up && !button->held)
        _PushButtonShow(button, button->inImage, 1);
}

int32_t dduiPushButtonIsUp(PushButton_t *button)
{
    return button->held == 0 ? 1 : 0;
}

void dduiPushButtonSetGlow(PushButton_t *button, int32_t on)
{
    button->glowEnabled = on;
}

void dduiPushButtonClearHitTest(PushButton_t *button)
{
    dduiWidgetSetHitTestCallback(button->widget, NULL);
}

void dduiPushButtonSetImages(PushButton_t *button, const char *outImageName, const char *inImageName)
{
    // A NULL name keeps that picture. Unlike at creation, "none" gets no special treatment and is
    // passed on as a picture name.
    if (inImageName != NULL) {
        if (button->inImage != NULL) {
            dduiWidgetRemoveImage(button->widget, button->inImage);
            dduiImageDestroy(button->inImage);
        }
        button->inImage = dduiImageCreate(inImageName);
        if (button->inImage == NULL) {
            // A failed load destroys the whole button, so the caller's pointer is dead after this
            // call, and no return value reports it.
            dduiPushButtonDestroy(button);
            GASSERT_MSG(0, "Cannot set the pushButton in image\n");
            return;
        }
        dduiWidgetAddImage(button->widget, button->inImage);
        dduiImageSetTransparent(button->inImage);
    }
    if (outImageName != NULL) {
        if (button->outImage != NULL) {
            dduiWidgetRemoveImage(button->widget, button->outImage);
            dduiImageDestroy(button->outImage);
        }
        button->outImage = dduiImageCreate(outImageName);
        if (button->outImage == NULL) {
            dduiPushButtonDestroy(button);
            GASSERT_MSG(0, "Cannot set the pushButton out image\n");
            return;
        }
        dduiWidgetAddImage(button->widget, button->outImage);
        dduiWidgetSelectImage(button->widget, button->outImage);
        dduiImageSetTransparent(button->outImage);
    }
    dduiWidgetInvalidate(button->widget);
}

void dduiPushButtonReleaseGlow(void)
{
    // The glow ends before its surface goes away. With the pointer NULL and the sizes 0, the next
    // glow's first tick creates a new scratch.
    _PushButtonGlowStop();
    if (_pushButtonGlowScratch != NULL)
        dduiScratchRelease(_pushButtonGlowScratch);
    _pushButtonGlowScratch = NULL;
    _pushButtonGlowScratchWidth = 0;
    _pushButtonGlowScratchHeight = 0;
}
