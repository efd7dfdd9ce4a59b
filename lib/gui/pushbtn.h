// Push buttons: a widget showing a released or a pressed picture that reacts
// only where its released picture is not transparent. Three behaviours:
//   push      - acts on a left release over the button (dragging off cancels),
//               or, with auto-repeat, at the press and then once per period
//               while held with the pointer on it;
//   roll-over - shows the pressed picture while the pointer is on it, acts on
//               a left or right release;
//   toggle    - flips between the pictures and acts on every left press.
// A push or toggle button glows (its pictures are cross-faded) while the
// pointer rests on it; only one button glows at a time.
//
// Main thread only; the repeat and glow ticks are software timers.
#pragma once

#include <cstdint>

#include "lib/gui/image.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

#define DDUI_BUTTON_PUSH 0
#define DDUI_BUTTON_ROLLOVER 1
#define DDUI_BUTTON_TOGGLE 2

#define DDUI_BUTTON_GLOW_PERIOD 10     // timer units (100 ms) between glow steps
#define DDUI_BUTTON_DISABLED_BLEND 40  // percent brightness of a disabled button

typedef struct PushButton_t PushButton_t;

typedef void (*PushButtonCallback_t)(PushButton_t *button, void *data);

struct PushButton_t {
    DduiWidget_t *widget;      // user data: the button
    DduiImage_t *outImage;     // released picture, NULL for "none..."
    DduiImage_t *inImage;      // pressed picture, NULL for "none..."
    int32_t held;              // 1 while the pressed picture is shown
    int32_t mouseDown;         // push: 1 from a left press to its release
    int32_t autoRepeat;
    int32_t buttonType;        // DDUI_BUTTON_...
    int32_t enabled;
    int32_t repeatTimer;       // 0: none
    int32_t repeatPeriod;      // timer units
    PushButtonCallback_t actionCallback;
    void *actionData;
    PushButtonCallback_t pressCallback;
    void *pressData;
    int32_t glowing;
    int32_t glowEnabled;
};

// A new button, or NULL when a named picture cannot be loaded. A name whose
// first four characters are "none" means no picture.
PushButton_t *dduiPushButtonCreate(const char *outImageName, const char *inImageName, int32_t buttonType,
                                   int32_t autoRepeat, int32_t repeatPeriod, PushButtonCallback_t actionCallback,
                                   void *actionData);
// From a screen-description record (names NUL-terminated and normalised):
// placed at the record's rectangle and added to parent. NULL on failure.
PushButton_t *dduiPushButtonCreateFromWdf(DduiWidget_t *parent, const WdfPushButton_t *record);
// Stops its glow and repeat timer, destroys its widget, frees the record.
// NULL is ignored.
void dduiPushButtonDestroy(PushButton_t *button);
DduiWidget_t *dduiPushButtonGetWidget(PushButton_t *button);
void dduiPushButtonSetCallback(PushButton_t *button, PushButtonCallback_t fn);
void dduiPushButtonSetUserData(PushButton_t *button, void *actionData);
void dduiPushButtonSetPressCallback(PushButton_t *button, PushButtonCallback_t fn);
// The press callback of every button created afterwards (the click sound).
void dduiPushButtonSetDefaultPressCallback(PushButtonCallback_t fn);
// Calls the press callback, when set, with (button, pressData).
void dduiPushButtonCallPress(PushButton_t *button);
// Disabling draws the released picture at 40 percent; a disabled button
// consumes its events and does nothing.
void dduiPushButtonEnable(PushButton_t *button, int32_t on);
int32_t dduiPushButtonIsEnabled(PushButton_t *button);
// Roll-over and toggle buttons: shows the released (up = 1) or the pressed
// (up = 0) picture without acting.
void dduiPushButtonSetUp(PushButton_t *button, int32_t up);
int32_t dduiPushButtonIsUp(PushButton_t *button);
void dduiPushButtonSetGlow(PushButton_t *button, int32_t on);
// The whole rectangle reacts, transparent pixels included.
void dduiPushButtonClearHitTest(PushButton_t *button);
// Replaces either picture (NULL keeps it); a picture that cannot be loaded
// ends the program.
void dduiPushButtonSetImages(PushButton_t *button, const char *outImageName, const char *inImageName);

// The button that glows, NULL when none does, and the current glow level.
PushButton_t *dduiPushButtonGetGlowing(void);
int32_t dduiPushButtonGetGlowLevel(void);
// Stops any glow and releases the glow's scratch surface; to be called
// before the display releases all scratch surfaces (display shutdown).
void dduiPushButtonReleaseGlow(void);
