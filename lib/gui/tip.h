// The tooltip: the single small black box with a coloured frame and a text
// that the GUI places next to the pointer while a widget with a tip text is
// hovered (lib/gui/widget.h), and removes when the hover ends.
//
// The display owns the one tooltip (DisplaySetTipStyle creates it from the
// shell's template, DisplayGetTip hands it out); the widgets' hover handling
// shows and hides it. While it shows, its widget is a child of the root at
// depth DDUI_TIP_DEPTH and its text is non-NULL.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/textdef.h"
#include "lib/gui/widget.h"

#define DDUI_TIP_DEPTH 50
#define DDUI_TIP_PEN 2         // the text's offset in the box
#define DDUI_TIP_BORDER 4      // the widget is this much wider and higher than the text

typedef struct DduiTip_t {
    DduiWidget_t *widget;      // draws through dduiTipDrawCallback, the tooltip as user data
    char *text;                // owned copy; non-NULL while the tooltip shows
    DduiTextDef_t textDef;     // lays the text out and draws it
} DduiTip_t;

// A new tooltip from a template: colour, flags, font name and font taken
// over, a copy of the template's text (or none), its widget at depth 50. The
// record's allocation failing ends the program ("tip != NULL").
DduiTip_t *dduiTipCreate(const DduiTextDef_t *templateDef);
// Shows text next to the pointer (GDisplayPointerX, GDisplayPointerY): below
// the cursor image, or to the left of the pointer when it would reach the
// right edge, or above when it would pass the bottom edge. A NULL tooltip is
// ignored.
void dduiTipShow(DduiTip_t *tip, const char *text);
// Takes the tooltip off the screen and frees its text. A NULL tooltip is
// ignored.
void dduiTipHide(DduiTip_t *tip);
// Hides the display's tooltip when it shows a text.
void dduiTipHideCurrent(void);
// Frees a tooltip: its text, its widget (taken off the screen first) and the
// record. NULL is ignored.
void dduiTipFree(DduiTip_t *tip);
// The frame's colour, RGB 0x00BBGGRR (0 at start).
void dduiTipSetFrameColor(uint32_t rgb);
uint32_t dduiTipGetFrameColor(void);
// The widget's drawing: the black box, its frame and the text. Returns 1.
int32_t dduiTipDrawCallback(DduiWidget_t *widget, DduiGdc_t *gdc, void *tip);

// ---------------------------------------------------------------------------
// The display's tooltip (lib/gui/display.cpp)

// Frees the current tooltip (hidden first when it shows) and creates the
// tooltip anew from the template (colour, flags, font; no text).
void DisplaySetTipStyle(const DduiTextDef_t *templateDef);
// The display's tooltip, NULL before the first DisplaySetTipStyle.
DduiTip_t *DisplayGetTip(void);
