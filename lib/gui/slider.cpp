/*
 * Runs a slider as a widget with one callback for pointer input and one for drawing, both working
 * on a count of lit cells. A press or drag turns the pointer position into a cell count, the count
 * into a value, and hands that value to the slider's callback. Setting a value from code rounds it
 * to a cell count instead and notifies nobody. Creation derives the layout (cell width, margin,
 * vertical offsets) from the scaled pictures, and hit testing and drawing both depend on it. A
 * record of a screen description can be tested first, by a check that loads its pictures but keeps
 * none of them.
 */
#include "lib/gui/slider.h"

#include <cstdio>
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/draw.h"
#include "lib/gui/gdc.h"
#include "lib/gui/mouse.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Only the first four characters are compared, so a name that merely begins with "none" gives no
// picture either. The slider owns the picture returned and destroys it when it is replaced or when
// the slider goes.
static DduiImage_t *_sliderLoad(const char *name)
{
    if (name == NULL || std::strncmp(name, "none", 4) == 0)
        return NULL;
    return dduiImageCreate(name);
}

static int32_t _sliderCellsAtPointer(Slider_t *slider)
{
    // The pointer is in screen coordinates. Taking off the position and scroll of the widget and
    // of each ancestor leaves x relative to the slider.
    int32_t x = GDisplayPointerX;
    for (DduiWidget_t *w = slider->widget; w != NULL; w = dduiWidgetGetParent(w))
        x -= w->x + w->scrollX;
    // Half a cell is added so that the division picks the nearest cell boundary. With a margin of
    // 5 and cells 10 wide, x = 29 gives c = 29 and 2 cells, while x = 30 gives c = 30 and 3 cells.
    const int32_t c = x - slider->leftMargin + slider->cellWidth / 2;
    if (c <= 0)
        return 0;
    // Anything past the cells' area lights them all. The width is read from the widget, not
    // recomputed from the cells.
    if (c >= dduiWidgetGetWidth(slider->widget) - 2 * slider->leftMargin)
        return slider->numCell;
    return slider->cellWidth > 0 ? c / slider->cellWidth : 0;
}

static void _sliderSetCells(Slider_t *slider, int32_t cells)
{
    // An unchanged cell count leaves value alone, so a value that lies between two steps survives
    // until the count really changes.
    if (cells != slider->cellIndex) {
        slider->cellIndex = cells;
        const int32_t v = cells * slider->valuePerCell;
        // With 10 per cell, 7 cells make 70. The cap matters once dduiSliderSetMaxValue has
        // lowered the limit: with a maximum of 50 the same 7 cells give 50.
        slider->value = v < slider->maxValue ? v : slider->maxValue;
    }
}

static int32_t _sliderEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    Slider_t *slider = (Slider_t *)userData;
    const int32_t kind = event->kind;
    if (kind != DDUI_EVENT_LBUTTON_DOWN && kind != DDUI_EVENT_LBUTTON_UP && kind != DDUI_EVENT_MOVE)
        return 0;
    // A disabled slider still answers 1 for the three pointer events, as an enabled one does, but
    // changes nothing.
    if (!slider->enabled)
        return 1;
    if (kind == DDUI_EVENT_LBUTTON_DOWN) {
        slider->dragging = 1;
        // The modal push and the hidden pointer are both undone in the release branch, so the two
        // branches have to be kept in step.
        DisplayModalPush(widget);
        _sliderSetCells(slider, _sliderCellsAtPointer(slider));
        // The cells are set first, so the callback gets the new value. It is called even when the
        // count did not change, and it must leave the slider alive because the widget is used
        // after it returns.
        if (slider->callback != NULL)
            slider->callback(slider, slider->value, event, slider->userData);
        dduiMouseHide();
        DisplayInvalidateWidget(widget);
    } else if (kind == DDUI_EVENT_MOVE) {
        // Moves arrive without a press too, and only those of a drag may change the value.
        if (slider->dragging) {
            _sliderSetCells(slider, _sliderCellsAtPointer(slider));
            if (slider->callback != NULL)
                slider->callback(slider, slider->value, event, slider->userData);
            DisplayInvalidateWidget(widget);
        }
    } else {
        // The release does not read the pointer again: it reports the value left by the last press
        // or move, with dragging already cleared.
        slider->dragging = 0;
        DisplayModalRemove(widget);
        if (slider->callback != NULL)
            slider->callback(slider, slider->value, event, slider->userData);
        dduiMouseShow();
        DisplayInvalidateWidget(widget);
    }
    return 1;
}

static void _sliderDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    (void)widget;
    Slider_t *slider = (Slider_t *)userData;
    if (slider->cellOnImage != NULL) {
        // One picture covers all the cells. The unlit one is drawn whole, then the lit one over
        // it, cut off at the boundary: with a margin of 5 and 3 lit cells of 10 the clip ends at x
        // = 35.
        if (slider->sliderType == DDUI_SLIDER_SINGLE_CELL) {
            if (slider->cellOffImage != NULL)
                dduiGdcDrawImage(gdc, slider->leftMargin, slider->cellsYOffset, slider->cellOffImage);
            DduiRect_t saved;
            dduiGdcGetClip(gdc, &saved);
            dduiGdcIntersectClip(gdc, 0, 0, slider->leftMargin + slider->cellIndex * slider->cellWidth,
                                 dduiWidgetGetHeight(slider->widget));
            dduiGdcDrawImage(gdc, slider->leftMargin, slider->cellsYOffset, slider->cellOnImage);
            // The clip is put back so that the marker, which reaches past the boundary, and later
            // drawing are not cut by it.
            dduiGdcSetClip(gdc, saved);
        } else if (slider->sliderType == 1) {
            for (int32_t i = 0; i < slider->numCell; i++) {
                // The cells below cellIndex are lit. An absent unlit picture leaves a gap in its
                // place.
                DduiImage_t *image = i < slider->cellIndex ? slider->cellOnImage : slider->cellOffImage;
                if (image != NULL)
                    dduiGdcDrawImage(gdc, slider->leftMargin + i * slider->cellWidth, slider->cellsYOffset, image);
            }
        }
    }
    DduiImage_t *marker = slider->dragging ? slider->markerOnImage : slider->markerOffImage;
    if (marker != NULL) {
        DduiRect_t frame;
        if (dduiImageGetRect(marker, &frame) != NULL) {
            // The marker is centred on the boundary. With 3 lit cells of 10 and both margin and
            // half width 5, its left edge is at 30 and its centre at 35.
            const int32_t x = slider->cellIndex * slider->cellWidth - slider->halfMarkerWidth + slider->leftMargin;
            // The blit goes straight to the surface, so the origin of the drawing context has to
            // be added by hand.
            dduiDrawBlit(dduiGdcGetSurface(gdc), gdc->originX + x, gdc->originY + slider->markerYOffset,
                         dduiImageGetSurface(marker), frame, 1);
        }
    }
}

Slider_t *dduiSliderCreate(int32_t sliderType, int32_t markerPlacement, const char *cellOnImageName,
                           const char *cellOffImageName, const char *markerOnImageName,
                           const char *markerOffImageName, int32_t maxValue, int32_t value, int32_t numCell,
                           int32_t cellWidth, SliderCallback_t callback, void *data)
{
    // This also protects the divisions by numCell further down.
    if (!GASSERT(numCell > 0))
        return NULL;
    Slider_t *slider = (Slider_t *)MemoryAllocUI(sizeof(Slider_t));
    if (!GASSERT(slider != NULL))
        return NULL;
    // The zeroes are relied on below: pictures count as absent, and margin and offsets as 0, until
    // they are set.
    std::memset(slider, 0, sizeof(*slider));
    slider->sliderType = sliderType;
    slider->markerPlacement = markerPlacement;
    slider->enabled = 1;
    slider->maxValue = maxValue;
    slider->numCell = numCell;
    // The division drops the remainder: a maximum of 100 over 8 cells gives 12 per cell. It gives
    // 0 when there are more cells than values, hence the tests before dividing by it.
    slider->valuePerCell = maxValue / numCell;
    slider->value = value;
    // The start value is rounded down and kept as given: 37 at 10 per cell lights 3 cells and
    // stays 37, whereas dduiSliderSetValue would light 4 and store 40.
    slider->cellIndex = slider->valuePerCell != 0 ? value / slider->valuePerCell : 0;
    slider->callback = callback;
    slider->userData = data;
    slider->widget = dduiWidgetCreate(_sliderEvent, _sliderDraw, slider);
    if (!GASSERT(slider->widget != NULL)) {
        MemoryFree(slider);
        return NULL;
    }
    slider->cellOnImage = _sliderLoad(cellOnImageName);
    // The unlit picture is loaded only along with a lit one, and a lit picture overrides the
    // cellWidth argument. For a single picture its width is shared out: 200 wide with 10 cells
    // gives 20.
    if (slider->cellOnImage != NULL) {
        slider->cellOffImage = _sliderLoad(cellOffImageName);
        slider->cellWidth = dduiImageGetScaledWidth(slider->cellOnImage);
        if (sliderType == DDUI_SLIDER_SINGLE_CELL)
            slider->cellWidth /= numCell;
    } else {
        GASSERT(slider->sliderType != DDUI_SLIDER_SINGLE_CELL);
        GASSERT(cellWidth > 0);
        slider->cellWidth = cellWidth;
    }
    slider->markerOnImage = _sliderLoad(markerOnImageName);
    slider->markerOffImage = _sliderLoad(markerOffImageName);
    // The margin is half a marker, so that the marker still fits inside the widget when it stands
    // at either end of the cells.
    if (slider->markerOffImage != NULL)
        slider->halfMarkerWidth = slider->leftMargin = dduiImageGetScaledWidth(slider->markerOffImage) / 2;
    GASSERT((slider->cellOnImage != NULL) || (slider->markerOffImage != NULL) || (slider->markerOnImage != NULL));
    if (slider->cellOnImage != NULL && slider->cellOffImage != NULL) {
        GASSERT(dduiImageGetScaledWidth(slider->cellOnImage) == dduiImageGetScaledWidth(slider->cellOffImage));
        GASSERT(dduiImageGetScaledHeight(slider->cellOnImage) == dduiImageGetScaledHeight(slider->cellOffImage));
    }
    if (slider->markerOnImage != NULL && slider->markerOffImage != NULL) {
        GASSERT(dduiImageGetScaledWidth(slider->markerOnImage) == dduiImageGetScaledWidth(slider->markerOffImage));
        GASSERT(dduiImageGetScaledHeight(slider->markerOnImage) ==
                dduiImageGetScaledHeight(slider->markerOffImage));
    }
    const int32_t cellHeight = slider->cellOnImage != NULL ? dduiImageGetScaledHeight(slider->cellOnImage) : 0;
    int32_t markerHeight = 0;
    // The marker-off picture stands for both markers here. A placement other than 0 or 1 leaves
    // the height at 0, so the marker does not enlarge the widget.
    if (slider->markerOffImage != NULL) {
        if (markerPlacement == 0)
            markerHeight = dduiImageGetScaledHeight(slider->markerOffImage);
        else if (markerPlacement == 1)
            markerHeight = dduiImageGetScaledHeight(slider->markerOffImage) + slider->markerYOffset;
    }
    if (cellHeight != 0 || markerHeight != 0) {
        // Ten cells of 20 with a marker 16 wide give 200 + 2 * 8 = 216.
        const int32_t width = slider->cellWidth * numCell + 2 * slider->leftMargin;
        int32_t height;
        // The taller part sets the height and the other is centred on it: a marker of 30 over
        // cells of 20 moves the cells down by 5. Under taller cells the marker is centred only for
        // placement 0 and otherwise stays at the top.
        if (markerHeight > cellHeight) {
            slider->cellsYOffset = (markerHeight - cellHeight) / 2;
            height = markerHeight;
        } else {
            height = cellHeight;
            if (cellHeight > markerHeight && markerPlacement == 0)
                slider->markerYOffset = (cellHeight - markerHeight) / 2;
        }
        dduiWidgetSetSize(slider->widget, width, height);
        DisplayInvalidateWidget(slider->widget);
    }
    return slider;
}

Slider_t *dduiSliderCreateFromWdf(DduiWidget_t *parent, const WdfSlider_t *record)
{
    // Each buffer has one byte more than the name field of the record, for the terminator.
    char cellOn[WDF_NAME_SIZE + 1];
    char cellOff[WDF_NAME_SIZE + 1];
    char markerOn[WDF_NAME_SIZE + 1];
    char markerOff[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(cellOn, record->cellOnImage);
    dduiWdfCopyImageName(cellOff, record->cellOffImage);
    dduiWdfCopyImageName(markerOn, record->markerOnImage);
    dduiWdfCopyImageName(markerOff, record->markerOffImage);
    Slider_t *slider = dduiSliderCreate(record->sliderType, record->markerPlacement, cellOn, cellOff, markerOn,
                                        markerOff, record->maxValue, record->value, record->cellCount,
                                        record->cellWidth, NULL, NULL);
    if (slider == NULL)
        return NULL;
    dduiWidgetSetPos(slider->widget, record->props.x, record->props.y);
    // The size in the record replaces the one worked out from the pictures, and hit testing then
    // uses this width. No callback is set yet; dduiSliderSetCallback adds one.
    dduiWidgetSetSize(slider->widget, record->props.width, record->props.height);
    if (parent != NULL)
        dduiWidgetAddChild(parent, slider->widget);
    return slider;
}

// The scaled size of a picture, read for the check; 0 when it gives none.
static int32_t _sliderPictureSize(const char *name, int32_t *width, int32_t *height)
{
    DduiImage_t *image = dduiImageCreate(name);
    if (image == NULL)
        return 0;
    *width = dduiImageGetScaledWidth(image);
    *height = dduiImageGetScaledHeight(image);
    // The picture was needed only for its size, so nothing is kept from the check.
    dduiImageDestroy(image);
    return 1;
}

// Whether pictures a and b of the record (present both) are of one size.
static int32_t _sliderSameSize(const WdfSlider_t *record, const char *a, const char *b, const char *what, char *why,
                               size_t size)
{
    int32_t wa = 0, ha = 0, wb = 0, hb = 0;
    // The second picture is not read when the first one fails. The message names the pair, not the
    // one at fault.
    if (!_sliderPictureSize(a, &wa, &ha) || !_sliderPictureSize(b, &wb, &hb)) {
        std::snprintf(why, size, "slider %d: its %s pictures cannot be read", record->props.instanceId, what);
        return 0;
    }
    if (wa != wb || ha != hb) {
        std::snprintf(why, size, "slider %d has %s pictures of different sizes (%s %d x %d, %s %d x %d)",
                      record->props.instanceId, what, a, wa, ha, b, wb, hb);
        return 0;
    }
    return 1;
}

// Checks run from cheap to costly and stop at the first failure, so why describes one problem and
// is written only when the result is 0.
int32_t dduiSliderCheckWdf(const WdfSlider_t *record, char *why, size_t size)
{
    // PICTURES is the number of entries before it and sizes the arrays below, which have to keep
    // the same order.
    enum { CELL_ON, CELL_OFF, MARKER_ON, MARKER_OFF, PICTURES };
    static const char *const kinds[PICTURES] = {"cell-on", "cell-off", "marker-on", "marker-off"};
    const char *fields[PICTURES] = {record->cellOnImage, record->cellOffImage, record->markerOnImage,
                                    record->markerOffImage};
    char names[PICTURES][WDF_NAME_SIZE + 1];
    int32_t present[PICTURES];
    const int32_t id = record->props.instanceId;
    for (int32_t i = 0; i < PICTURES; i++) {
        dduiWdfCopyImageName(names[i], fields[i]);
        if (names[i][0] == '\0') {
            std::snprintf(why, size, "slider %d names no %s picture (\"none\" for none)", id, kinds[i]);
            return 0;
        }
        // This is the same four-character test as in _sliderLoad, so the check and the creation
        // agree on which pictures are absent.
        present[i] = std::strncmp(names[i], "none", 4) != 0;
    }
    if (!present[CELL_ON] && record->sliderType == DDUI_SLIDER_SINGLE_CELL) {
        std::snprintf(why, size, "slider %d is of one picture divided into its cells but has no cell-on picture", id);
        return 0;
    }
    if (!present[CELL_ON] && record->cellWidth <= 0) {
        std::snprintf(why, size, "slider %d has no cell-on picture and a cell width of %d (at least 1)", id,
                      record->cellWidth);
        return 0;
    }
    if (!present[CELL_ON] && !present[MARKER_ON] && !present[MARKER_OFF]) {
        std::snprintf(why, size, "slider %d has no picture", id);
        return 0;
    }
    // Only this step and the next load pictures, and only when both of a pair are present, since a
    // single one has nothing to match.
    if (present[CELL_ON] && present[CELL_OFF] &&
        !_sliderSameSize(record, names[CELL_ON], names[CELL_OFF], "cell", why, size))
        return 0;
    if (present[MARKER_ON] && present[MARKER_OFF] &&
        !_sliderSameSize(record, names[MARKER_ON], names[MARKER_OFF], "marker", why, size))
        return 0;
    return 1;
}

void dduiSliderDestroy(Slider_t *slider)
{
    if (slider == NULL)
        return;
    // The widget leaves the modal list before it is destroyed, in case the slider goes in the
    // middle of a drag.
    DisplayModalRemove(slider->widget);
    dduiWidgetDestroy(slider->widget);
    dduiImageDestroy(slider->cellOnImage);
    dduiImageDestroy(slider->cellOffImage);
    dduiImageDestroy(slider->markerOnImage);
    dduiImageDestroy(slider->markerOffImage);
    MemoryFree(slider);
}

void dduiSliderSetValue(Slider_t *slider, int32_t value)
{
    int32_t cells;
    if (value < 0) {
        cells = 0;
    } else if (value > slider->maxValue) {
        cells = slider->numCell;
    } else {
        // Half a step is added to round to the nearest cell. At 10 per cell, 34 becomes 39 and
        // lights 3 cells, 35 becomes 40 and lights 4. With a maximum of 100, 96 becomes 101 and
        // lights them all.
        const int32_t v = value + slider->valuePerCell / 2;
        if (v <= 0)
            cells = 0;
        else if (v >= slider->maxValue)
            cells = slider->numCell;
        else
            cells = slider->valuePerCell > 0 ? v / slider->valuePerCell : 0;
    }
    _sliderSetCells(slider, cells);
    DisplayInvalidateWidget(slider->widget);
}

int32_t dduiSliderGetValue(Slider_t *slider) { return slider->value; }
int32_t dduiSliderGetMaxValue(Slider_t *slider) { return slider->maxValue; }
// Only the limit changes here. The value per cell is recomputed from it by dduiSliderSetCellCount;
// value and lit cells stay as they are.
void dduiSliderSetMaxValue(Slider_t *slider, int32_t maxValue) { slider->maxValue = maxValue; }

int32_t dduiSliderGetPercent(Slider_t *slider)
{
    if (slider->maxValue == 0)
        return 0;
    // Dividing as double first keeps the fraction and avoids an overflow of value * 100. The
    // result is cut, not rounded: 2 of 3 gives 66.
    return (int32_t)(((double)slider->value / (double)slider->maxValue) * 100.0);
}

int32_t dduiSliderGetCellWidth(Slider_t *slider) { return slider->cellWidth; }

// Recomputes the step from the current maximum, for example 100 over 4 cells gives 25. The value,
// the lit cells and the size of the widget are left for the caller to bring up to date.
void dduiSliderSetCellCount(Slider_t *slider, int32_t numCell)
{
    if (!GASSERT(numCell > 0))
        return;
    slider->numCell = numCell;
    if (slider->cellOnImage != NULL)
        slider->cellWidth = dduiImageGetScaledWidth(slider->cellOnImage) / numCell;
    slider->valuePerCell = slider->maxValue / numCell;
}

// The layout taken from the earlier picture is kept, so the new one needs the same scaled size to
// line up.
void dduiSliderSetCellOnImage(Slider_t *slider, const char *name)
{
    dduiImageDestroy(slider->cellOnImage);
    slider->cellOnImage = _sliderLoad(name);
}

void dduiSliderSetCellOffImage(Slider_t *slider, const char *name)
{
    dduiImageDestroy(slider->cellOffImage);
    slider->cellOffImage = _sliderLoad(name);
}

// Affects the cell pictures held at this moment; the marker pictures are left alone.
void dduiSliderSetImagesTransparent(Slider_t *slider)
{
    if (slider->cellOnImage != NULL)
        dduiImageSetTransparent(slider->cellOnImage);
    if (slider->cellOffImage != NULL)
        dduiImageSetTransparent(slider->cellOffImage);
}

// This gates pointer events only: dduiSliderSetValue still works on a disabled slider.
void dduiSliderEnable(Slider_t *slider, int32_t on) { slider->enabled = on; }
void dduiSliderSetCallback(Slider_t *slider, SliderCallback_t fn) { slider->callback = fn; }
void dduiSliderSetUserData(Slider_t *slider, void *data) { slider->userData = data; }
DduiWidget_t *dduiSliderGetWidget(Slider_t *slider) { return slider->widget; }
