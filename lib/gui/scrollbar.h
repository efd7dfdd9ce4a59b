// Scroll bars: a track with a draggable thumb that maps the thumb's pixel
// travel onto an integer range, paged by clicks on the track.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/image.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

typedef struct ScrollBar_t ScrollBar_t;
// event is always NULL.
typedef void (*ScrollBarCallback_t)(ScrollBar_t *scrollBar, int32_t value, DduiEvent_t *event, void *data);

#define SCROLLBAR_FORWARD 0
#define SCROLLBAR_BACK 1

struct ScrollBar_t {
    DduiWidget_t *trackWidget;  // the scroll bar's widget; user data: the scroll bar
    DduiWidget_t *thumbWidget;  // child of trackWidget
    int32_t horizontal;
    DduiImage_t *thumbOnImage;  // while dragged
    DduiImage_t *thumbOffImage; // at rest
    int32_t minValue;
    int32_t maxValue;
    int32_t value;
    int32_t lineStep;
    int32_t pageStep;
    int32_t range;              // maxValue - minValue
    int32_t travel;             // pixels the thumb can move
    int32_t thumbOffset;
    int32_t dragging;
    int32_t dragAnchor;         // pointer position inside the thumb where the drag began
    uint32_t trackColour;       // fill of a track without picture
    ScrollBarCallback_t callback;
    void *userData;
};

ScrollBar_t *dduiScrollBarCreate(int32_t horizontal, const char *thumbOnImageName, const char *thumbOffImageName,
                                 int32_t minValue, int32_t maxValue, void *data);
// Names in the record NUL-terminated and normalised; added to parent.
ScrollBar_t *dduiScrollBarCreateFromWdf(DduiWidget_t *parent, const WdfScrollBar_t *props);
void dduiScrollBarDestroy(ScrollBar_t *scrollBar);  // NULL ignored
void dduiScrollBarSetValue(ScrollBar_t *scrollBar, int32_t value, int32_t notify);
void dduiScrollBarSetRange(ScrollBar_t *scrollBar, int32_t minValue, int32_t maxValue);
void dduiScrollBarSetSteps(ScrollBar_t *scrollBar, int32_t lineStep, int32_t pageStep);
// direction SCROLLBAR_FORWARD (increasing) or SCROLLBAR_BACK; the new value.
int32_t dduiScrollBarPage(ScrollBar_t *scrollBar, int32_t direction, int32_t notify);
int32_t dduiScrollBarStep(ScrollBar_t *scrollBar, int32_t direction, int32_t notify);
void dduiScrollBarSetCallback(ScrollBar_t *scrollBar, ScrollBarCallback_t fn);
void dduiScrollBarSetUserData(ScrollBar_t *scrollBar, void *data);
void dduiScrollBarSetHidden(ScrollBar_t *scrollBar, int32_t hidden);
DduiWidget_t *dduiScrollBarGetWidget(ScrollBar_t *scrollBar);
