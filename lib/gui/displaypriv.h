// What the display's own files share (display.cpp beside displaydriver.cpp,
// displayarea.cpp, displayrefresh.cpp, displayinput.cpp, displaydestroy.cpp,
// display3d.cpp and displaymovie.cpp); nothing outside them includes this. Each item is
// defined in the file named above it.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "lib/gui/display.h"

// display.cpp: the render context, and the lists of the modal stack and of
// the destroy queue.
extern int32_t _displayRenderContext;
GdlList_t *_DisplayListCreate(void);

// displaydriver.cpp: the driver table and the choice of the first DisplayInit.
extern DisplayDriverTable_t *_displayDriverTable;
extern int32_t _displayDriverIndex;
extern int32_t _displayDeviceIndex;
extern int32_t _displayDriverChosen;

// displayarea.cpp: the areas of the coming and of the previous redraw, and
// the redraw request.
extern DduiRect_t _displayDirtyRect;
extern DduiRect_t _displayPrevDirtyRect;
extern DduiRect_t _displayOverlayRect;
extern DduiRect_t _displayPrevOverlayRect;
extern int32_t _displayRedrawPending;
extern DisplayRedrawCallback_t _displayRedrawCallback;
extern int32_t _displayRedrawArg;
extern const DduiRect_t _displayNoRect;
int32_t _DisplayRectIsEmpty(const DduiRect_t &r);
void _DisplayRectUnite(DduiRect_t *area, const DduiRect_t &r);

// displayinput.cpp: the modal stack, the pointer widget and its hover.
extern GdlList_t *_displayModalStack;
extern DduiWidget_t *_displayPointerWidget;
extern int32_t _displayHoverTimer;
extern int32_t _displayHoverActive;
void _DisplayCancelHoverTimer(void);

// displaydestroy.cpp: the widgets waiting to be freed.
extern GdlList_t *_displayDestroyList;
extern int32_t _displayDestroyTimer;
void _DisplayFreeDestroyList(void);

// display3d.cpp: the 3D record (its front surface is the target of the flip).
extern T3DRec_t _display3D;
