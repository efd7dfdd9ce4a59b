/*
 * Builds, lays out, draws and runs pop-up menus whose items are kept as pointers in a heap.
 * Creation loads the frame pictures first, because their sizes fix the item size, then builds the
 * items and lays them out. Layout and drawing both sort the heap and walk it the same way, which
 * keeps the frame rows level with the item widgets. Item widgets handle choosing and highlighting,
 * while the menu's own widget handles the events that dismiss it. Opening attaches that widget to
 * the root and pushes it on the modal stack; closing undoes both and then runs the close callback.
 */
#include "lib/gui/menu.h"

#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/gdc.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Items by id, compared as unsigned numbers.
static int _menuCompareItems(const void *a, const void *b)
{
    // The heap's elements are themselves MenuItem_t pointers, so a and b are addresses of pointers
    // and have to be read through once more.
    MenuItem_t *itemA, *itemB;
    std::memcpy(&itemA, a, sizeof(itemA));
    std::memcpy(&itemB, b, sizeof(itemB));
    // As unsigned numbers an id of -1 becomes 0xFFFFFFFF and sorts after 5, so negative ids land
    // at the bottom of the menu. Comparing instead of subtracting keeps the sign right for ids far
    // apart.
    uint32_t idA = (uint32_t)itemA->id, idB = (uint32_t)itemB->id;
    return idA < idB ? -1 : (idA > idB ? 1 : 0);
}

static int32_t _menuIsNone(const char *name)
{
    // Only the first four characters count, so "none.tga" is none as well, while "None" is not. An
    // empty name is not none; callers test name[0] separately.
    return name == NULL || std::strncmp(name, "none", 4) == 0;
}

static int32_t _menuItemCount(Menu_t *menu)
{
    return GHeapGetSize(menu->items);
}

// The n-th item in id order (the heap is sorted first by _menuSortItems).
static MenuItem_t *_menuItemAt(Menu_t *menu, int32_t n)
{
    // Copies the pointer out of its slot. Items do not move in memory when the heap is sorted, so
    // the result stays good after a later sort, though n may then name another item.
    MenuItem_t *item;
    std::memcpy(&item, GHeapGetElement(menu->items, n), sizeof(item));
    return item;
}

static void _menuSortItems(Menu_t *menu)
{
    // Inserts and pops leave the elements in heap order, which is not id order, so whoever walks
    // the items for display sorts first.
    if (_menuItemCount(menu) > 1)
        GHeapSort(menu->items, NULL);
}

static MenuItem_t *_menuFindItem(Menu_t *menu, int32_t itemId)
{
    // A NULL menu finds nothing, which makes the state and data functions harmless on one.
    if (menu == NULL || menu->items == NULL)
        return NULL;
    // A plain search through all elements: it works in whatever order the heap is in, so no sort
    // is needed.
    for (int32_t n = 0; n < _menuItemCount(menu); n++) {
        MenuItem_t *item = _menuItemAt(menu, n);
        if (item->id == itemId)
            return item;
    }
    return NULL;
}

static void _menuInvalidate(DduiWidget_t *widget)
{
    if (widget != NULL)
        DisplayInvalidateWidget(widget);
}

// ---------------------------------------------------------------------------
// Items

static void _menuItemDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    // Painted back to front: background, highlight, text, icon. Coordinates are the item widget's
    // own, starting at 0, 0.
    MenuItem_t *item = (MenuItem_t *)userData;
    Menu_t *menu = item->menu;
    DduiRect_t all = {0, 0, widget->width, widget->height};
    if (menu->itemBackground != NULL)
        dduiGdcDrawImage(gdc, 0, 0, menu->itemBackground);
    else
        dduiGdcFillRect(gdc, all, 0);
    if (item->highlighted) {
        // With neither a background nor a highlight picture both fills use colour 0, and the
        // highlight then shows in the text definition alone.
        if (menu->highlightImage != NULL)
            dduiGdcDrawImage(gdc, 0, 0, menu->highlightImage);
        else
            dduiGdcFillRect(gdc, all, 0);
    }
    // Every state but enabled takes the greyed definitions. Hidden items do not get this far, as
    // _menuLayout detaches their widgets.
    int32_t enabled = item->state == MNU_STATE_ENABLED;
    DduiTextDef_t *def = item->highlighted ? (enabled ? &item->highlightDef : &item->greyedHighlightDef)
                                           : (enabled ? &item->normalDef : &item->greyedDef);
    // The font is missing when binding it failed in _menuDefFromStyle; the item is then drawn
    // without its text.
    if (def->font != NULL)
        dduiTextDefDraw(item->text, def, gdc);
    if (item->icon != NULL) {
        // The icon sits flush with the right edge: in a widget 100 wide a 16 pixel icon is drawn
        // at x 84.
        DduiRect_t rect = {0, 0, 0, 0};
        dduiImageGetRect(item->icon, &rect);
        dduiGdcDrawImage(gdc, widget->width - (rect.right - rect.left), 0, item->icon);
    }
}

static void _menuSetHighlight(MenuItem_t *item, int32_t on)
{
    // Redraws only on a change, so repeated enter or leave events cost nothing.
    if (item->highlighted != on) {
        item->highlighted = on;
        _menuInvalidate(item->widget);
    }
}

static int32_t _menuItemEvent(DduiWidget_t *, DduiEvent_t *event, void *userData)
{
    MenuItem_t *item = (MenuItem_t *)userData;
    Menu_t *menu = item->menu;
    switch (event->kind) {
    case DDUI_EVENT_LBUTTON_UP:
        // A click on a greyed item is still reported as handled but does nothing, so the menu
        // stays open.
        if (item->state == MNU_STATE_ENABLED) {
            // Cleared before the menu closes, so that the item does not depend on a leave event to
            // lose its highlight.
            _menuSetHighlight(item, 0);
            if (menu->selectCallback != NULL)
                menu->selectCallback(menu, item->id, menu->userData);
            // The callback may have closed the menu already, hence the test. The menu is read
            // again here, so a select callback must not destroy it.
            if (menu->open)
                dduiMenuClose(menu);
        }
        return 1;
    case DDUI_EVENT_ENTER:
        // Greyed items are highlighted too, with their own text definition, and are reported to
        // the enter callback like enabled ones.
        _menuSetHighlight(item, 1);
        if (menu->enterCallback != NULL)
            menu->enterCallback(menu, item->id, menu->userData);
        return 1;
    case DDUI_EVENT_LEAVE:
        _menuSetHighlight(item, 0);
        if (menu->leaveCallback != NULL)
            menu->leaveCallback(menu, menu->userData);
        return 1;
    default:
        return 0;
    }
}

// A text definition for the item's widget from a style.
static void _menuDefFromStyle(DduiTextDef_t *def, const WdfTextStyle_t *style, MenuItem_t *item)
{
    // The item's widget must have its size, and the item its text and icon, before this runs: the
    // text rectangle is worked out from all three.
    std::memset(def, 0, sizeof(*def));
    // The name may fill its field without a terminator, so the length is bounded and the
    // terminator added here.
    size_t length = strnlen(style->fontName, WDF_NAME_SIZE - 1);
    std::memcpy(def->fontName, style->fontName, length);
    def->fontName[length] = '\0';
    // Without a given colour the flag stays off and the colour field stays 0.
    if (style->colourGiven) {
        def->flags |= DDUI_TEXT_COLOUR;
        def->colour = (int32_t)dduiWdfStyleColour(style);
    }
    int32_t w = dduiWidgetGetWidth(item->widget), h = dduiWidgetGetHeight(item->widget);
    // Stays 0 when the font cannot be bound, which leaves a text rectangle of no height.
    int32_t th = 0;
    if (dduiTextDefBindFont(def)) {
        DduiRect_t measured;
        dduiTextDefMeasure(def->fontName, item->text, &measured);
        th = measured.bottom - measured.top;
    }
    int32_t iw = item->icon != NULL ? dduiImageGetScaledWidth(item->icon) : 0;
    // Centres the text vertically: a height of 12 in an item of 20 gives top 4. Text that leaves
    // less than 3 pixels over, such as 18 in 20, starts at the top edge instead.
    int32_t top = th < h - 2 ? (h - th) / 2 : 0;
    // The right edge stops where the icon begins: 120 wide with a 16 pixel icon leaves 104 for the
    // text.
    def->rect = {0, top, w - iw, top + th};
    dduiTextDefSetup(def);
    // Written after the setup, so these are the values that stand.
    def->x = 0;
    def->y = top;
}

// Frees the item but does not take it out of the heap: callers have popped it already or never got
// it in. It also takes a half-built item, since _menuBuildItem zeroes the record and the pointers
// not yet filled are NULL.
static void _menuReleaseItem(MenuItem_t *item)
{
    dduiTextDefFreeLines(&item->normalDef);
    dduiTextDefFreeLines(&item->highlightDef);
    dduiTextDefFreeLines(&item->greyedDef);
    dduiTextDefFreeLines(&item->greyedHighlightDef);
    if (item->icon != NULL)
        dduiImageDestroy(item->icon);
    // The widget goes before the record, which is its user data.
    if (item->widget != NULL)
        dduiWidgetDestroy(item->widget);
    if (item->text != NULL)
        MemoryFree(item->text);
    MemoryFree(item);
}

// Builds an item from a record with the given styles and puts it in the
// heap; NULL when its icon cannot be loaded.
static MenuItem_t *_menuBuildItem(Menu_t *menu, const MnuItem_t *record, const WdfTextStyle_t *normalStyle,
                                  const WdfTextStyle_t *highlightStyle)
{
    MenuItem_t *item = (MenuItem_t *)MemoryAllocUI(sizeof(MenuItem_t));
    if (!GASSERT(item != NULL))
        return NULL;
    // Zeroed so that _menuReleaseItem can tell which parts exist if building stops half way.
    std::memset(item, 0, sizeof(*item));
    item->widget = dduiWidgetCreate(_menuItemEvent, _menuItemDraw, item);
    item->menu = menu;
    item->id = record->itemId;
    item->state = record->state;
    item->highlighted = 0;
    // One byte longer than the record's field, because a text that fills the field has no
    // terminator of its own.
    char text[sizeof(record->text) + 1];
    std::memcpy(text, record->text, sizeof(record->text));
    text[sizeof(record->text)] = '\0';
    size_t length = std::strlen(text);
    item->text = (char *)MemoryAllocUI(length + 1);
    if (!GASSERT(item->text != NULL))
        return NULL;
    std::memcpy(item->text, text, length + 1);
    item->data = 0;

    char icon[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(icon, record->iconImage);
    // No icon name is fine and leaves the icon NULL; a name whose picture fails to load drops the
    // whole item.
    if (!_menuIsNone(icon) && icon[0] != '\0') {
        item->icon = dduiImageCreate(icon);
        if (item->icon == NULL) {
            _menuReleaseItem(item);
            return NULL;
        }
    }
    // Must come before the text definitions below, which read the widget's size to centre the
    // text.
    dduiWidgetSetSize(item->widget, menu->itemWidth, menu->itemHeight);

    // Copies, so that the caller's styles, which may be the menu's stored ones, keep their
    // colours.
    WdfTextStyle_t greyNormal = *normalStyle, greyHighlight = *highlightStyle;
    WdfTextStyle_t *greys[] = {&greyNormal, &greyHighlight};
    for (WdfTextStyle_t *grey : greys) {
        grey->red = grey->green = grey->blue = DDUI_MENU_GREY_LEVEL;
        // Forced on, otherwise a style without a colour would ignore the grey level.
        grey->colourGiven = 1;
    }
    _menuDefFromStyle(&item->normalDef, normalStyle, item);
    _menuDefFromStyle(&item->highlightDef, highlightStyle, item);
    _menuDefFromStyle(&item->greyedDef, &greyNormal, item);
    _menuDefFromStyle(&item->greyedHighlightDef, &greyHighlight, item);

    // The heap stores the pointer, hence the address of the local variable. From success on the
    // heap owns the item; a refused one is released here and the menu stays as it was.
    int sts = GHeapInsertUnique(menu->items, &item);
    if (!GASSERT(sts == GHEAP_SUCCESS)) {
        _menuReleaseItem(item);
        return NULL;
    }
    return item;
}

// ---------------------------------------------------------------------------
// The menu's widget

static void _menuLayout(Menu_t *menu)
{
    // Recounted from nothing on each call. With a top frame of 8, a bottom frame of 8 and items 20
    // high, ids 3, 5 (hidden) and 9 put 3 at y 8 and 9 at y 28, and the menu becomes 2 * 20 + 8 +
    // 8 = 56 high.
    menu->visibleCount = 0;
    int32_t y = menu->topHeight;
    _menuSortItems(menu);
    for (int32_t n = 0; n < _menuItemCount(menu); n++) {
        MenuItem_t *item = _menuItemAt(menu, n);
        if (item->state == MNU_STATE_HIDDEN) {
            // A hidden item is detached, so it gets neither drawing nor events, and it takes up no
            // row. The parent test keeps an already detached widget from being removed again.
            if (item->widget->parent == menu->widget)
                dduiWidgetRemoveChild(menu->widget, item->widget);
            continue;
        }
        // Added only when not attached yet, because layout runs again after each added item and
        // state change.
        if (item->widget->parent != menu->widget)
            dduiWidgetAddChild(menu->widget, item->widget);
        dduiWidgetSetPos(item->widget, menu->leftWidth, y);
        y += menu->itemHeight;
        menu->visibleCount++;
    }
    // Only the height is worked out; the width is kept from what dduiMenuCreate set.
    dduiWidgetSetSize(menu->widget, dduiWidgetGetWidth(menu->widget),
                      menu->visibleCount * menu->itemHeight + menu->topHeight + menu->bottomHeight);
    _menuInvalidate(menu->widget);
}

static void _menuDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    Menu_t *menu = (Menu_t *)userData;
    dduiGdcDrawImage(gdc, 0, 0, menu->topFrame);
    int32_t y = menu->topHeight;
    _menuSortItems(menu);
    // Must match _menuLayout in order, in skipping hidden items and in the step of y, or the side
    // frames would not line up with the item widgets.
    for (int32_t n = 0; n < _menuItemCount(menu); n++) {
        MenuItem_t *item = _menuItemAt(menu, n);
        if (item->state == MNU_STATE_HIDDEN)
            continue;
        if (menu->itemBackground != NULL)
            dduiGdcDrawImage(gdc, 0, y, menu->itemBackground);
        dduiGdcDrawImage(gdc, 0, y, menu->leftFrame);
        dduiGdcDrawImage(gdc, widget->width - menu->rightWidth, y, menu->rightFrame);
        y += menu->itemHeight;
    }
    // After the loop y is just below the last visible row, or just below the top frame when no
    // item is visible.
    dduiGdcDrawImage(gdc, 0, y, menu->bottomFrame);
    // Children come last, so the items are painted over the row backgrounds and frames.
    dduiWidgetDrawChildren(widget, gdc);
}

static int32_t _menuEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    Menu_t *menu = (Menu_t *)userData;
    if (event->kind == DDUI_EVENT_LBUTTON_DOWN) {
        // Coordinates are relative to the menu's widget. Points from 0 to width - 1 and 0 to
        // height - 1 are inside; a press anywhere else closes the menu without choosing.
        if (event->x < 0 || event->y < 0 || event->x >= widget->width || event->y >= widget->height)
            dduiMenuClose(menu);
    } else if (event->kind == DDUI_EVENT_KEY_DOWN && event->keyCode == DDUI_MENU_KEY_ESCAPE) {
        dduiMenuClose(menu);
    }
    // Reports every event as handled, including those it takes no action on.
    return 1;
}

static void _menuShowNothing(DduiWidget_t *, int32_t, void *) {}

// ---------------------------------------------------------------------------
// Creation and destruction

static DduiImage_t *_menuLoadFrame(const char *name, DduiRect_t *rect)
{
    // The frames are required: "none" or no name is a frame that fails to
    // load (the picture loader would take it for a damaged name).
    DduiImage_t *image = !_menuIsNone(name) && name[0] != '\0' ? dduiImageCreate(name) : NULL;
    // On failure rect is left untouched, so the caller's zeroed rectangle gives a size of 0.
    if (image != NULL) {
        dduiImageSetTransparent(image);
        dduiImageGetRect(image, rect);
    }
    return image;
}

static void _menuFreeAll(Menu_t *menu)
{
    // The heap does not exist yet when creation fails over a picture.
    if (menu->items != NULL) {
        MenuItem_t *item;
        // Popping until the heap is empty hands each item over once; the heap itself knows nothing
        // of what the pointers own.
        while (GHeapPop(menu->items, &item))
            _menuReleaseItem(item);
        GHeapDestroy(menu->items);
    }
    DduiImage_t *images[] = {menu->leftFrame, menu->rightFrame, menu->topFrame, menu->bottomFrame,
                             menu->highlightImage, menu->itemBackground};
    // On a failed creation some of these were not loaded, and the two optional pictures may be
    // absent in a complete menu.
    for (DduiImage_t *image : images)
        if (image != NULL)
            dduiImageDestroy(image);
    // Destroyed after the items, whose widgets are its children while they are visible.
    dduiWidgetDestroy(menu->widget);
    MemoryFree(menu);
}

Menu_t *dduiMenuCreate(const WdfTextStyle_t *normalStyle, const WdfTextStyle_t *highlightStyle,
                       const char *leftFrameName, const char *topFrameName, const char *rightFrameName,
                       const char *bottomFrameName, const char *highlightImageName, const char *itemBackgroundName,
                       const MnuItem_t *itemRecords, int32_t count)
{
    Menu_t *menu = (Menu_t *)MemoryAllocUI(sizeof(Menu_t));
    if (!GASSERT(menu != NULL))
        return NULL;
    // _menuFreeAll relies on this when creation stops early: whatever was not made is NULL.
    std::memset(menu, 0, sizeof(*menu));
    menu->widget = dduiWidgetCreate(_menuEvent, _menuDraw, menu);
    dduiWidgetSetShowCallback(menu->widget, _menuShowNothing);

    DduiRect_t left = {}, right = {}, top = {}, bottom = {};
    menu->leftFrame = _menuLoadFrame(leftFrameName, &left);
    menu->rightFrame = _menuLoadFrame(rightFrameName, &right);
    menu->topFrame = _menuLoadFrame(topFrameName, &top);
    menu->bottomFrame = _menuLoadFrame(bottomFrameName, &bottom);
    // Failures are collected and dealt with once below, after all pictures have been tried, so
    // there is a single clean-up path.
    int32_t failed = menu->leftFrame == NULL || menu->rightFrame == NULL || menu->topFrame == NULL ||
                     menu->bottomFrame == NULL;
    menu->leftWidth = left.right - left.left;
    // The frame pictures set the geometry: the left one's height is the height of a row, and the
    // top one's width is the width of the whole menu.
    menu->itemHeight = left.bottom - left.top;
    menu->rightWidth = right.right - right.left;
    menu->topHeight = top.bottom - top.top;
    int32_t width = top.right - top.left;
    menu->bottomHeight = bottom.bottom - bottom.top;

    if (!_menuIsNone(highlightImageName) && highlightImageName[0] != '\0') {
        menu->highlightImage = dduiImageCreate(highlightImageName);
        failed |= menu->highlightImage == NULL;
    }
    if (!_menuIsNone(itemBackgroundName) && itemBackgroundName[0] != '\0') {
        menu->itemBackground = dduiImageCreate(itemBackgroundName);
        failed |= menu->itemBackground == NULL;
    }
    if (failed) {
        _menuFreeAll(menu);
        return NULL;
    }
    // What the side frames leave over: a top frame 200 wide with sides of 10 each gives items 180
    // wide.
    menu->itemWidth = width - menu->leftWidth - menu->rightWidth;

    // Only a starting size, as the heap can grow: 3 records still reserve 16 slots, 40 reserve 40.
    uint32_t capacity = count > DDUI_MENU_MIN_CAPACITY ? (uint32_t)count : DDUI_MENU_MIN_CAPACITY;
    menu->items = GHeapCreate(_menuCompareItems, MemoryAllocUI, MemoryRealloc, MemoryFree, sizeof(MenuItem_t *),
                              capacity, GHEAP_GROWABLE);
    if (!GASSERT(menu->items != NULL))
        return NULL;

    for (int32_t i = 0; i < count && itemRecords != NULL; i++) {
        MenuItem_t *item = _menuBuildItem(menu, &itemRecords[i], normalStyle, highlightStyle);
        // An item that cannot be built is left out, and the menu is created without it.
        if (item == NULL)
            continue;
        DduiTextDef_t *defs[] = {&item->normalDef, &item->highlightDef, &item->greyedDef, &item->greyedHighlightDef};
        for (DduiTextDef_t *def : defs) {
            if (def->font == NULL)
                continue;
            // Measuring replaces the rectangle with that of the text itself, and the setup is run
            // again for it. The position is saved and put back so the vertical centring from
            // _menuDefFromStyle is kept.
            int32_t x = def->x, y = def->y;
            dduiTextDefMeasure(def->fontName, item->text, &def->rect);
            dduiTextDefSetup(def);
            def->x = x;
            def->y = y;
        }
    }

    // Sets the width that _menuLayout keeps; the height is only a start and is replaced there.
    dduiWidgetSetSize(menu->widget, width, menu->topHeight + menu->bottomHeight);
    _menuLayout(menu);

    menu->open = 0;
    menu->fixed = 0;
    menu->x = menu->y = 0;
    menu->anchor = DDUI_MENU_ANCHOR_TOP_LEFT;
    // Kept for dduiMenuAddItem, which is given no styles of its own.
    menu->normalStyle = *normalStyle;
    menu->highlightStyle = *highlightStyle;
    menu->selectCallback = NULL;
    menu->enterCallback = NULL;
    menu->leaveCallback = NULL;
    menu->closeCallback = NULL;
    return menu;
}

Menu_t *dduiMenuCreateFromWdf(DduiWidget_t *, WdfMenu_t *record)
{
    if (record == NULL)
        return NULL;
    char background[WDF_NAME_SIZE + 1], left[WDF_NAME_SIZE + 1], top[WDF_NAME_SIZE + 1], right[WDF_NAME_SIZE + 1],
        bottom[WDF_NAME_SIZE + 1], highlight[WDF_NAME_SIZE + 1], file[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(background, record->props.backgroundImage);
    dduiWdfCopyImageName(left, record->leftFrameImage);
    dduiWdfCopyImageName(top, record->topFrameImage);
    dduiWdfCopyImageName(right, record->rightFrameImage);
    dduiWdfCopyImageName(bottom, record->bottomFrameImage);
    dduiWdfCopyImageName(highlight, record->highlightImage);
    dduiWdfCopyImageName(file, record->menuFile);
    // Local copies, so the terminators below are not written into the record.
    WdfTextStyle_t normalStyle = record->normalStyle, highlightStyle = record->highlightStyle;
    normalStyle.fontName[WDF_NAME_SIZE - 1] = '\0';
    highlightStyle.fontName[WDF_NAME_SIZE - 1] = '\0';

    MnuFile_t *mnu = dduiMnuOpen(file);
    if (mnu == NULL)
        return NULL;
    MnuItem_t *items = NULL;
    int32_t count = 0;
    dduiMnuGetItems(mnu, &items, &count);
    Menu_t *menu = dduiMenuCreate(&normalStyle, &highlightStyle, left, top, right, bottom, highlight, background,
                                  items, count);
    // Without a fixed position the menu stays as created and opens around the pointer.
    if (menu != NULL && record->openAtPointer == 0)
        dduiMenuSetPosition(menu, record->anchor, record->fixedX, record->fixedY);
    // The records are needed only while the menu is built; items keep their own copies of the
    // texts.
    dduiMnuFree(mnu);
    return menu;
}

void dduiMenuDestroy(Menu_t *menu)
{
    if (menu != NULL)
        _menuFreeAll(menu);
}

void dduiMenuAddItem(Menu_t *menu, const MnuItem_t *itemRecord)
{
    if (!GASSERT(menu != NULL) || itemRecord == NULL)
        return;
    _menuBuildItem(menu, itemRecord, &menu->normalStyle, &menu->highlightStyle);
    _menuLayout(menu);
}

void dduiMenuClear(Menu_t *menu)
{
    if (!GASSERT(menu != NULL))
        return;
    MenuItem_t *item;
    // The heap stays in place, so items can be added again afterwards.
    while (GHeapPop(menu->items, &item))
        _menuReleaseItem(item);
}

void dduiMenuSetItemState(Menu_t *menu, int32_t itemId, int32_t state)
{
    MenuItem_t *item = _menuFindItem(menu, itemId);
    if (item == NULL)
        return;
    item->state = state;
    _menuInvalidate(item->widget);
    // Hiding or showing one item moves all those below it and changes the menu's height, so
    // everything is placed anew.
    _menuLayout(menu);
}

intptr_t dduiMenuGetItemData(Menu_t *menu, int32_t itemId)
{
    MenuItem_t *item = _menuFindItem(menu, itemId);
    // An item whose data was not set also gives 0, so 0 alone does not tell whether the id exists.
    return item != NULL ? item->data : 0;
}

void dduiMenuSetItemData(Menu_t *menu, int32_t itemId, intptr_t data)
{
    MenuItem_t *item = _menuFindItem(menu, itemId);
    if (item != NULL)
        item->data = data;
}

// ---------------------------------------------------------------------------
// Opening and closing

void dduiMenuClose(Menu_t *menu)
{
    // Closing a closed menu does nothing, so the close callback runs once per opening.
    if (menu == NULL || !menu->open)
        return;
    if (menu->widget->parent != NULL)
        dduiWidgetRemoveChild(menu->widget->parent, menu->widget);
    DisplayModalRemove(menu->widget);
    // Cleared before the callback, which may therefore call dduiMenuClose without recursion or
    // open the menu again.
    menu->open = 0;
    if (menu->closeCallback != NULL)
        menu->closeCallback(menu, menu->userData);
}

void dduiMenuOpen(Menu_t *menu)
{
    if (!GASSERT(menu != NULL))
        return;
    // Opening an open menu closes it first, close callback included, so it is not attached or
    // pushed twice.
    if (menu->open)
        dduiMenuClose(menu);
    int32_t w = dduiWidgetGetWidth(menu->widget), h = dduiWidgetGetHeight(menu->widget);
    int32_t x, y;
    if (menu->fixed) {
        x = menu->x;
        y = menu->y;
        // The anchor names the part of the menu that lies on the point: with x 300 and a width of
        // 120, a right anchor puts the left edge at 180.
        if (menu->anchor == DDUI_MENU_ANCHOR_RIGHT || menu->anchor == DDUI_MENU_ANCHOR_BOTTOM_RIGHT)
            x -= w;
        if (menu->anchor == DDUI_MENU_ANCHOR_BOTTOM || menu->anchor == DDUI_MENU_ANCHOR_BOTTOM_RIGHT)
            y -= h;
    } else {
        int32_t screenW = dduiWidgetGetWidth(GDisplayRootWidget), screenH = dduiWidgetGetHeight(GDisplayRootWidget);
        int32_t atEdge = 0;
        // The menu is centred on the pointer unless that would cross a side. On a screen 800 wide,
        // a menu of 120 with the pointer at 770 would reach 830, so it is set at 680.
        if (GDisplayPointerX + w / 2 > screenW) {
            x = screenW - w;
            atEdge = 1;
        } else {
            x = GDisplayPointerX - w / 2;
            if (x < 0) {
                x = 0;
                atEdge = 1;
            }
        }
        // When pushed in from a side the menu hangs below the pointer instead of around it:
        // pointer y 200 and height 80 give base 240 and so a top of 200.
        int32_t base = atEdge ? GDisplayPointerY + h / 2 : GDisplayPointerY;
        // Past the lower edge the menu is moved up until its bottom meets the screen's.
        if (base + h / 2 > screenH) {
            y = screenH - h;
        } else {
            y = base - h / 2;
            if (y < 0)
                y = 0;
        }
    }
    menu->open = 1;
    dduiWidgetSetPos(menu->widget, x, y);
    dduiWidgetAddChild(GDisplayRootWidget, menu->widget);
    DisplayModalPush(menu->widget);
}

void dduiMenuSetPosition(Menu_t *menu, int32_t anchor, int32_t x, int32_t y)
{
    // Takes effect at the next opening; a menu that is open does not move.
    menu->fixed = 1;
    menu->anchor = anchor;
    menu->x = x;
    menu->y = y;
}

void dduiMenuSetSelectCallback(Menu_t *menu, MenuItemCallback_t fn) { menu->selectCallback = fn; }
void dduiMenuSetEnterCallback(Menu_t *menu, MenuItemCallback_t fn) { menu->enterCallback = fn; }
void dduiMenuSetLeaveCallback(Menu_t *menu, MenuCallback_t fn) { menu->leaveCallback = fn; }
void dduiMenuSetCloseCallback(Menu_t *menu, MenuCallback_t fn) { menu->closeCallback = fn; }
// One pointer shared by all four callbacks.
void dduiMenuSetUserData(Menu_t *menu, void *data) { menu->userData = data; }
DduiWidget_t *dduiMenuGetWidget(Menu_t *menu) { return menu->widget; }
