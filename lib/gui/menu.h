// Pop-up menus: a framed column of items, each a text with an optional icon
// at its right end and a state (hidden, enabled or greyed), ordered by item
// id. A menu stays detached until it is opened at a fixed point or around
// the pointer; it is then attached to the root widget and on top of the
// modal stack until an enabled item is chosen, a click lands outside it,
// Escape is pressed or the code closes it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/gheap.h"
#include "lib/gui/image.h"
#include "lib/gui/textdef.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

#define DDUI_MENU_MIN_CAPACITY 16
#define DDUI_MENU_GREY_LEVEL 10   // red, green and blue of greyed texts
#define DDUI_MENU_KEY_ESCAPE 27

// dduiMenuSetPosition anchors.
#define DDUI_MENU_ANCHOR_TOP_LEFT 0
#define DDUI_MENU_ANCHOR_RIGHT 1
#define DDUI_MENU_ANCHOR_BOTTOM 2
#define DDUI_MENU_ANCHOR_BOTTOM_RIGHT 3

typedef struct Menu_t Menu_t;

typedef void (*MenuItemCallback_t)(Menu_t *menu, int32_t itemId, void *userData);
typedef void (*MenuCallback_t)(Menu_t *menu, void *userData);

typedef struct MenuItem_t {
    Menu_t *menu;
    int32_t id;
    DduiWidget_t *widget;   // user data: the item
    DduiImage_t *icon;      // NULL: none
    char *text;             // owned
    DduiTextDef_t normalDef;
    DduiTextDef_t highlightDef;
    DduiTextDef_t greyedDef;
    DduiTextDef_t greyedHighlightDef;
    int32_t state;          // MNU_STATE_HIDDEN, MNU_STATE_ENABLED, anything else greyed
    int32_t highlighted;
    intptr_t data;
} MenuItem_t;

struct Menu_t {
    DduiWidget_t *widget;   // user data: the menu
    WdfTextStyle_t normalStyle;
    WdfTextStyle_t highlightStyle;
    DduiImage_t *leftFrame;
    DduiImage_t *topFrame;
    DduiImage_t *rightFrame;
    DduiImage_t *bottomFrame;
    DduiImage_t *highlightImage;   // NULL: none
    DduiImage_t *itemBackground;   // NULL: none
    int32_t topHeight;
    int32_t bottomHeight;
    int32_t leftWidth;
    int32_t itemHeight;
    int32_t itemWidth;
    int32_t rightWidth;
    int32_t open;
    int32_t fixed;
    int32_t x;
    int32_t y;
    int32_t anchor;
    GHeap_t *items;                // MenuItem_t pointers by unsigned id
    int32_t visibleCount;
    MenuItemCallback_t selectCallback;
    MenuItemCallback_t enterCallback;
    MenuCallback_t leaveCallback;
    MenuCallback_t closeCallback;
    void *userData;
};

// A new closed menu, or NULL when a frame, highlight or background picture
// cannot be loaded. A highlight or background name beginning with "none"
// means none. items: count 88-byte item records.
Menu_t *dduiMenuCreate(const WdfTextStyle_t *normalStyle, const WdfTextStyle_t *highlightStyle,
                       const char *leftFrameName, const char *topFrameName, const char *rightFrameName,
                       const char *bottomFrameName, const char *highlightImageName, const char *itemBackgroundName,
                       const MnuItem_t *itemRecords, int32_t count);
// From a screen-description record and its menu description file; parent is
// not used. NULL when the description cannot be opened or creation fails.
Menu_t *dduiMenuCreateFromWdf(DduiWidget_t *parent, WdfMenu_t *record);
// Frees everything; does not close an open menu. NULL is ignored.
void dduiMenuDestroy(Menu_t *menu);

void dduiMenuAddItem(Menu_t *menu, const MnuItem_t *itemRecord);
void dduiMenuClear(Menu_t *menu);
// An id the menu does not hold changes nothing.
void dduiMenuSetItemState(Menu_t *menu, int32_t itemId, int32_t state);
// 0 for an id the menu does not hold (and setting one does nothing).
intptr_t dduiMenuGetItemData(Menu_t *menu, int32_t itemId);
void dduiMenuSetItemData(Menu_t *menu, int32_t itemId, intptr_t data);

void dduiMenuOpen(Menu_t *menu);
void dduiMenuClose(Menu_t *menu);
// Opens at (x, y) from then on, anchored by DDUI_MENU_ANCHOR_...
void dduiMenuSetPosition(Menu_t *menu, int32_t anchor, int32_t x, int32_t y);

void dduiMenuSetSelectCallback(Menu_t *menu, MenuItemCallback_t fn);
void dduiMenuSetEnterCallback(Menu_t *menu, MenuItemCallback_t fn);
void dduiMenuSetLeaveCallback(Menu_t *menu, MenuCallback_t fn);
void dduiMenuSetCloseCallback(Menu_t *menu, MenuCallback_t fn);
void dduiMenuSetUserData(Menu_t *menu, void *data);
DduiWidget_t *dduiMenuGetWidget(Menu_t *menu);
