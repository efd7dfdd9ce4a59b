// Sliders: a row of lit and unlit cells with a draggable marker on the
// boundary between them, showing a value of 0 ... maxValue in numCell steps.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/gui/image.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

typedef struct Slider_t Slider_t;
typedef void (*SliderCallback_t)(Slider_t *slider, int32_t value, DduiEvent_t *event, void *data);

struct Slider_t {
    DduiWidget_t *widget;       // user data: the slider
    int32_t sliderType;         // DDUI_SLIDER_SINGLE_CELL or 1: one picture per cell
    int32_t markerPlacement;    // 0 centred on the cells, 1 at the top
    DduiImage_t *cellOnImage;   // NULL: none
    DduiImage_t *cellOffImage;
    DduiImage_t *markerOnImage;
    DduiImage_t *markerOffImage;
    int32_t enabled;
    int32_t dragging;
    int32_t maxValue;
    int32_t numCell;
    int32_t valuePerCell;
    int32_t cellWidth;
    int32_t leftMargin;         // half the marker's width, on both sides of the cells
    int32_t cellsYOffset;
    int32_t markerYOffset;
    int32_t value;
    int32_t cellIndex;          // lit cells
    int32_t halfMarkerWidth;
    SliderCallback_t callback;
    void *userData;
};

Slider_t *dduiSliderCreate(int32_t sliderType, int32_t markerPlacement, const char *cellOnImageName,
                           const char *cellOffImageName, const char *markerOnImageName,
                           const char *markerOffImageName, int32_t maxValue, int32_t value, int32_t numCell,
                           int32_t cellWidth, SliderCallback_t callback, void *data);
// Names in the record NUL-terminated and normalised; added to parent.
Slider_t *dduiSliderCreateFromWdf(DduiWidget_t *parent, const WdfSlider_t *record);
// Whether a record of a screen description makes a slider that
// dduiSliderCreate accepts: every picture field names a picture or "none";
// without a cell-on picture the slider is one of a picture per cell with a
// cell width of at least 1; it has a cell-on or a marker picture; its on
// and off pictures of the cells, and of the marker, are of one size (the
// pictures are read to tell). 1, or 0 with why in why (size bytes).
int32_t dduiSliderCheckWdf(const WdfSlider_t *record, char *why, size_t size);
// Destroys the widget and the four pictures; NULL ignored.
void dduiSliderDestroy(Slider_t *slider);
// Lights the cells nearest to value; no callback.
void dduiSliderSetValue(Slider_t *slider, int32_t value);
int32_t dduiSliderGetValue(Slider_t *slider);
int32_t dduiSliderGetMaxValue(Slider_t *slider);
void dduiSliderSetMaxValue(Slider_t *slider, int32_t maxValue);
int32_t dduiSliderGetPercent(Slider_t *slider);
int32_t dduiSliderGetCellWidth(Slider_t *slider);
void dduiSliderSetCellCount(Slider_t *slider, int32_t numCell);
void dduiSliderSetCellOnImage(Slider_t *slider, const char *name);
void dduiSliderSetCellOffImage(Slider_t *slider, const char *name);
void dduiSliderSetImagesTransparent(Slider_t *slider);
void dduiSliderEnable(Slider_t *slider, int32_t on);
void dduiSliderSetCallback(Slider_t *slider, SliderCallback_t fn);
void dduiSliderSetUserData(Slider_t *slider, void *data);
DduiWidget_t *dduiSliderGetWidget(Slider_t *slider);
