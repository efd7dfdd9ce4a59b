// List boxes: rows of text split into columns at '|' under an optional
// header row, scrolled by whole rows, with one selected row. Clicks on rows
// and on header columns are reported through callbacks; optionally the row
// under the pointer is selected and reported as it is entered.
//
// The widget holds the header row, one widget per header column and the
// row area (container); inside it the stack widget holds every row widget
// one under the other and is moved by whole rows to scroll. A scroll bar
// beside a list is a control of its own; the list offers the scrolling
// operations the screens call.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gdllist.h"
#include "lib/gui/textdef.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

#define DDUI_LISTBOX_NO_SELECTION (-2)    // dduiListBoxGetSelection, dduiListBoxSelectItem
#define DDUI_LISTBOX_LAST_ITEM (-1)       // dduiListBoxSelectItem
#define DDUI_LISTBOX_DEFAULT_COLUMN_WIDTH 5
#define DDUI_LISTBOX_WHEEL_NOTCH 120

typedef struct ListBox_t ListBox_t;

// (listBox, row index from 0 or header column index, event or NULL, userData)
typedef void (*ListBoxCallback_t)(ListBox_t *listBox, int32_t index, DduiEvent_t *event, void *userData);

typedef struct ListBoxItem_t {
    ListBox_t *listBox;
    DduiWidget_t *widget;       // user data: the item
    char *text;                 // owned copy of the whole row text
    DduiTextDef_t *columnDefs;  // columnCount definitions; each text is an owned copy
    int32_t columnCount;
    int32_t selectable;
    int32_t selected;
} ListBoxItem_t;

struct ListBox_t {
    DduiWidget_t *widget;        // user data: the list
    DduiWidget_t *container;     // the row area below the header
    DduiWidget_t *stackWidget;   // every row, scrolled by whole rows
    int32_t rowHeight;
    int32_t headerHeight;
    int32_t columnCount;
    int32_t *columnWidths;       // owned, pixels
    int32_t visibleRows;         // at least 1
    char *headerText;            // owned
    ListBoxItem_t headerItem;    // not selectable; widget NULL when there is no header row
    ListBoxItem_t *selected;
    GdlList_t *items;
    int32_t numItems;
    int32_t hoverFrame;
    int32_t hoveredIndex;        // -1: none
    ListBoxCallback_t clickCallback;
    ListBoxCallback_t headerCallback;
    ListBoxCallback_t hoverSelectCallback;
    void *userData;
    DduiWidget_t **headerColumnWidgets;  // columnCount of them, or NULL
    DduiTextDef_t itemTextDef;
    DduiTextDef_t headerTextDef;
    int32_t topItem;
    int32_t highlightColour;     // 0x00BBGGRR
    int32_t textColour;
    int32_t textColourSet;
};

// A new list box of width x height (not attached). columnWidths holds
// columnCount widths; without columns (0 or NULL) one column 5 pixels wide.
// headerText NULL: an empty header.
ListBox_t *dduiListBoxCreate(const WdfTextStyle_t *itemStyle, const WdfTextStyle_t *headerStyle, int32_t width,
                             int32_t height, const int32_t *columnWidths, const char *headerText,
                             int32_t columnCount);
// From a screen-description record: placed at its rectangle and added to
// parent.
ListBox_t *dduiListBoxCreateFromWdf(DduiWidget_t *parent, const WdfListBox_t *record);
// Frees the rows, the header and the record and destroys the widgets.
// NULL is ignored.
void dduiListBoxDestroy(ListBox_t *listBox);

void dduiListBoxAddItem(ListBox_t *listBox, const char *text);
void dduiListBoxClear(ListBox_t *listBox);
// A new header row, or (NULL) no header row: the row area takes its place.
void dduiListBoxSetHeader(ListBox_t *listBox, const char *text);

// index: a row from 0, -1 the last row, -2 no selection. notify non-zero
// runs the click callback with a NULL event. The row is scrolled into view.
void dduiListBoxSelectItem(ListBox_t *listBox, int32_t index, int32_t notify);
// The same with the hover-select callback; -2 is not taken.
void dduiListBoxSelectItemNotifyHover(ListBox_t *listBox, int32_t index, int32_t notify);
// The selected row from 0, or -2.
int32_t dduiListBoxGetSelection(ListBox_t *listBox);
// The text of the n-th row counted from 1; NULL past the end.
const char *dduiListBoxGetItemText(ListBox_t *listBox, int32_t n);
int32_t dduiListBoxGetCount(ListBox_t *listBox);
int32_t dduiListBoxGetVisibleCount(ListBox_t *listBox);
int32_t dduiListBoxGetTopItem(ListBox_t *listBox);
int32_t dduiListBoxGetMaxTopItem(ListBox_t *listBox);

void dduiListBoxScrollTo(ListBox_t *listBox, int32_t index);
void dduiListBoxScrollUp(ListBox_t *listBox);
void dduiListBoxScrollDown(ListBox_t *listBox);
void dduiListBoxScrollHome(ListBox_t *listBox);
void dduiListBoxScrollEnd(ListBox_t *listBox);
// Back to the first row as the first visible row (nothing when it is so
// already), whatever the list's length.
void dduiListBoxScrollTop(ListBox_t *listBox);
// The last rows fill the view (nothing when the list does not scroll).
void dduiListBoxScrollBottom(ListBox_t *listBox);
int32_t dduiListBoxCanScroll(ListBox_t *listBox);

void dduiListBoxSetClickCallback(ListBox_t *listBox, ListBoxCallback_t fn, void *data);
void dduiListBoxSetHeaderCallback(ListBox_t *listBox, ListBoxCallback_t fn, void *data);
void dduiListBoxSetHoverCallback(ListBox_t *listBox, ListBoxCallback_t fn);
void dduiListBoxSetHoverFrame(ListBox_t *listBox, int32_t on);
void dduiListBoxSetTextColour(ListBox_t *listBox, int32_t colour);
void dduiListBoxSetHighlightColour(ListBox_t *listBox, int32_t colour);
// control: any control record whose first field is its widget.
void dduiListBoxSetTip(void *control, const char *text, uint16_t delay);
DduiWidget_t *dduiListBoxGetWidget(ListBox_t *listBox);
