/*
 * Builds and runs a scrolling list of text rows split into columns, with an optional header row.
 * The outer widget takes wheel events and holds the header row, the header columns and a
 * container; inside the container a stack widget carries one widget per row. Scrolling moves the
 * stack by whole rows, and topItem records how far, so the two have to change together. Mouse
 * events on a row update the selection or the hovered index in the shared ListBox_t and then call
 * the owner's callbacks. Rows can be added once creation has set the row height, column widths and
 * stack.
 */
#include "lib/gui/listbox.h"

#include <cstring>

#include "lib/gui/display.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// NULL is copied as an empty string, so a NULL result means that the allocation failed. The caller
// owns the copy and frees it with MemoryFree.
static char *_listBoxCopyText(const char *text)
{
    if (text == NULL)
        text = "";
    size_t length = std::strlen(text);
    char *copy = (char *)MemoryAllocUI(length + 1);
    if (!GASSERT(copy != NULL))
        return NULL;
    std::memcpy(copy, text, length + 1);
    return copy;
}

// A text definition from a list style: its font, its colour when given, the
// block the size of "m".
static void _listBoxDefFromStyle(DduiTextDef_t *def, const WdfTextStyle_t *style)
{
    // With no style the definition stays all zero: it has no font, and _listBoxFontHeight then
    // gives 0.
    std::memset(def, 0, sizeof(*def));
    if (style == NULL)
        return;
    // The length is capped one short of WDF_NAME_SIZE, so a name that fills its field without a
    // terminator is cut there and still ends in a zero byte.
    size_t length = strnlen(style->fontName, WDF_NAME_SIZE - 1);
    std::memcpy(def->fontName, style->fontName, length);
    def->fontName[length] = '\0';
    if (style->colourGiven) {
        def->colour = (int32_t)dduiWdfStyleColour(style);
        def->flags |= DDUI_TEXT_COLOUR;
    }
    // Measuring needs the bound font, so the block keeps its zero size when binding fails.
    if (dduiTextDefBindFont(def))
        dduiTextDefMeasure(def->fontName, "m", &def->rect);
    dduiTextDefSetup(def);
}

static int32_t _listBoxFontHeight(DduiTextDef_t *def)
{
    return def->font != NULL ? dduiTextDefGetHeight(def) : 0;
}

// The header row is not in the list and gets -2. The event code tests for index >= 0, which keeps
// the header out of the click and hover callbacks.
static int32_t _listBoxIndexOf(ListBox_t *listBox, ListBoxItem_t *item)
{
    if (item == &listBox->headerItem)
        return -2;
    return GdlListGetIndex(listBox->items, item);
}

static void _listBoxInvalidate(DduiWidget_t *widget)
{
    if (widget != NULL)
        DisplayInvalidateWidget(widget);
}

// Makes item the selected row (the previous one cleared).
static void _listBoxSetSelected(ListBox_t *listBox, ListBoxItem_t *item)
{
    // The old row is invalidated as well as the new one, because both change colour. Selecting the
    // row that is already selected skips this part and just redraws it.
    if (listBox->selected != NULL && listBox->selected != item) {
        listBox->selected->selected = 0;
        _listBoxInvalidate(listBox->selected->widget);
    }
    listBox->selected = item;
    item->selected = 1;
    _listBoxInvalidate(item->widget);
    _listBoxInvalidate(listBox->widget);
}

// Leaves the list without a selected row. No callback is told.
static void _listBoxClearSelection(ListBox_t *listBox)
{
    if (listBox->selected != NULL) {
        listBox->selected->selected = 0;
        _listBoxInvalidate(listBox->selected->widget);
        listBox->selected = NULL;
    }
}

// ---------------------------------------------------------------------------
// Rows

static void _listBoxItemDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    ListBoxItem_t *item = (ListBoxItem_t *)userData;
    ListBox_t *listBox = item->listBox;
    // The header's index of -2 can never equal a hoveredIndex of 0 or more, so the frame is drawn
    // around list rows alone.
    if (listBox->hoverFrame && listBox->hoveredIndex >= 0 && _listBoxIndexOf(listBox, item) == listBox->hoveredIndex) {
        DduiRect_t frame = {0, 0, widget->width - 1, widget->height - 1};
        dduiGdcDrawRect(gdc, frame, (uint32_t)listBox->highlightColour);
    }
    for (int32_t c = 0; c < item->columnCount; c++) {
        DduiTextDef_t *def = &item->columnDefs[c];
        // The colour is settled afresh at every draw: highlight for the selected row, then the
        // colour from dduiListBoxSetTextColour, else the colour flag is cleared. Whatever
        // _listBoxBuildItem stored in the column therefore lasts until the first draw. The header
        // row passes through here too and follows the same text colour.
        if (item->selected) {
            def->flags |= DDUI_TEXT_COLOUR;
            def->colour = listBox->highlightColour;
        } else if (listBox->textColourSet == 1) {
            def->flags |= DDUI_TEXT_COLOUR;
            def->colour = listBox->textColour;
        } else {
            def->flags &= ~DDUI_TEXT_COLOUR;
        }
        if (def->font != NULL && def->text != NULL && def->text[0] != '\0')
            dduiTextDefDraw(def->text, def, gdc);
    }
}

static int32_t _listBoxItemEvent(DduiWidget_t *, DduiEvent_t *event, void *userData)
{
    ListBoxItem_t *item = (ListBoxItem_t *)userData;
    ListBox_t *listBox = item->listBox;
    switch (event->kind) {
    case DDUI_EVENT_LBUTTON_DOWN:
        if (item->selectable) {
            // The selection changes before the callback runs, so a callback that asks
            // dduiListBoxGetSelection gets the new row. The item is not read again after the call.
            _listBoxSetSelected(listBox, item);
            int32_t index = _listBoxIndexOf(listBox, item);
            if (listBox->clickCallback != NULL && index >= 0)
                listBox->clickCallback(listBox, index, event, listBox->userData);
        }
        // The press counts as handled even on a row that can't be selected, such as the header.
        return 1;
    case DDUI_EVENT_ENTER: {
        int32_t index = _listBoxIndexOf(listBox, item);
        // Entering the header stores -1, the same value as no hovered row.
        listBox->hoveredIndex = index >= 0 ? index : -1;
        _listBoxInvalidate(item->widget);
        // With a hover callback set, moving onto a row selects it as a click would, and the event
        // counts as handled. Without one, entering just moves the hover frame and the event is
        // passed on as unhandled.
        if (listBox->hoverSelectCallback != NULL) {
            if (item->selectable && index >= 0) {
                _listBoxSetSelected(listBox, item);
                listBox->hoverSelectCallback(listBox, index, event, listBox->userData);
            }
            return 1;
        }
        return 0;
    }
    case DDUI_EVENT_LEAVE:
        listBox->hoveredIndex = -1;
        _listBoxInvalidate(item->widget);
        return 0;
    default:
        return 0;
    }
}

// Fills item from text: the whole text kept, its non-empty '|' fields one
// per column, the widget sized to width x height.
static int32_t _listBoxBuildItem(ListBox_t *listBox, ListBoxItem_t *item, const char *text, const DduiTextDef_t *base,
                                 int32_t height, int32_t selectable)
{
    // Zeroing first lets _listBoxReleaseItem clean up after a return of 0 at any later step, since
    // unset pointers are NULL. It also means that an item still holding text or widgets must be
    // released before it is built again.
    std::memset(item, 0, sizeof(*item));
    item->listBox = listBox;
    item->selectable = selectable;
    item->text = _listBoxCopyText(text);
    if (item->text == NULL)
        return 0;
    item->columnCount = listBox->columnCount;
    item->columnDefs = (DduiTextDef_t *)MemoryAllocUI(sizeof(DduiTextDef_t) * (size_t)item->columnCount);
    if (!GASSERT(item->columnDefs != NULL))
        return 0;
    std::memset(item->columnDefs, 0, sizeof(DduiTextDef_t) * (size_t)item->columnCount);
    const char *p = item->text;
    int32_t x = 0;
    for (int32_t c = 0; c < item->columnCount; c++) {
        // Runs of '|' are skipped, so empty fields take up no column: "A||B" with three columns
        // gives "A", "B" and an empty third, because p then rests on the terminator. Fields beyond
        // the last column are not shown but remain in item->text.
        while (*p == '|')
            p++;
        const char *end = std::strchr(p, '|');
        size_t length = end != NULL ? (size_t)(end - p) : std::strlen(p);
        DduiTextDef_t *def = &item->columnDefs[c];
        std::memcpy(def->fontName, base->fontName, sizeof(def->fontName));
        def->flags = base->flags;
        def->colour = base->colour;
        def->rect = {0, 0, listBox->columnWidths[c], height};
        dduiTextDefSetup(def);
        // Columns stand side by side, each starting where the widths before it end: widths 50, 80
        // and 40 put the columns at x = 0, 50 and 130.
        def->x = x;
        def->y = 0;
        def->text = (char *)MemoryAllocUI(length + 1);
        if (!GASSERT(def->text != NULL))
            return 0;
        std::memcpy(def->text, p, length);
        def->text[length] = '\0';
        p += length;
        x += listBox->columnWidths[c];
    }
    // The item itself is the widget's user data, so its address must not change while the widget
    // lives.
    item->widget = dduiWidgetCreate(_listBoxItemEvent, _listBoxItemDraw, item);
    dduiWidgetSetSize(item->widget, dduiWidgetGetWidth(listBox->widget), height);
    return 1;
}

// Frees what an item holds (not the item record).
static void _listBoxReleaseItem(ListBoxItem_t *item)
{
    if (item->columnDefs != NULL) {
        // columnCount is set before columnDefs is allocated, and the array is zeroed at once, so
        // columns that a failed build never reached have NULL text and are passed over.
        for (int32_t c = 0; c < item->columnCount; c++) {
            dduiTextDefFreeLines(&item->columnDefs[c]);
            if (item->columnDefs[c].text != NULL)
                MemoryFree(item->columnDefs[c].text);
        }
        MemoryFree(item->columnDefs);
    }
    if (item->text != NULL)
        MemoryFree(item->text);
    if (item->widget != NULL)
        dduiWidgetDestroy(item->widget);
    // Clearing the record makes a second release do nothing. dduiListBoxDestroy relies on this
    // when dduiListBoxSetHeader has already taken the header away.
    std::memset(item, 0, sizeof(*item));
}

// ---------------------------------------------------------------------------
// The list's widget and header columns

static int32_t _listBoxEvent(DduiWidget_t *, DduiEvent_t *event, void *userData)
{
    ListBox_t *listBox = (ListBox_t *)userData;
    if (event->kind != DDUI_EVENT_WHEEL)
        return 0;
    // Integer division drops part notches: a turn of two and a half notches scrolls two rows, and
    // less than one notch scrolls none, though the event still counts as handled. The sign of
    // wheelDelta gives the direction, positive being up.
    int32_t rows = event->wheelDelta / DDUI_LISTBOX_WHEEL_NOTCH;
    if (rows < 0)
        rows = -rows;
    for (int32_t i = 0; i < rows; i++) {
        if (event->wheelDelta > 0)
            dduiListBoxScrollUp(listBox);
        else
            dduiListBoxScrollDown(listBox);
    }
    return 1;
}

// Rows and header draw themselves through their own widgets; the list's widget just passes the
// drawing on to its children.
static void _listBoxDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *)
{
    dduiWidgetDrawChildren(widget, gdc);
}

// All header columns share this handler and the list as user data, so the column number is found
// by comparing widget pointers. The number passed to the header callback counts from 0.
static int32_t _listBoxHeaderColumnEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    ListBox_t *listBox = (ListBox_t *)userData;
    if (event->kind != DDUI_EVENT_LBUTTON_DOWN)
        return 0;
    for (int32_t c = 0; c < listBox->columnCount; c++)
        if (listBox->headerColumnWidgets != NULL && listBox->headerColumnWidgets[c] == widget) {
            if (listBox->headerCallback != NULL)
                listBox->headerCallback(listBox, c, event, listBox->userData);
            break;
        }
    return 1;
}

static void _listBoxBuildHeader(ListBox_t *listBox)
{
    // The header is built like a row but with selectable 0, so a press on it never changes the
    // selection. If the build fails, headerItem keeps what was allocated until the next release,
    // and its widget is NULL.
    if (!_listBoxBuildItem(listBox, &listBox->headerItem, listBox->headerText, &listBox->headerTextDef,
                           listBox->headerHeight, 0))
        return;
    dduiWidgetSetSize(listBox->headerItem.widget, dduiWidgetGetWidth(listBox->widget), listBox->headerHeight);
    dduiWidgetSetPos(listBox->headerItem.widget, 0, 0);
    dduiWidgetAddChild(listBox->widget, listBox->headerItem.widget);
}

static void _listBoxShowHeaderColumns(ListBox_t *listBox, int32_t shown)
{
    // The array is NULL when the list was created without column widths, and there is then nothing
    // to hide.
    if (listBox->headerColumnWidgets != NULL)
        for (int32_t c = 0; c < listBox->columnCount; c++)
            dduiWidgetSetHidden(listBox->headerColumnWidgets[c], shown ? 0 : 1);
}

// Every row placed again in list order.
static void _listBoxPlaceRows(ListBox_t *listBox)
{
    // Positions are relative to the stack widget and take no account of topItem: with rows 16
    // high, the row at index 3 is placed at y = 48.
    int32_t index = 0;
    for (ListBoxItem_t *item = (ListBoxItem_t *)GdlListGetFirst(listBox->items); item != NULL;
         item = (ListBoxItem_t *)GdlListGetNext(item), index++)
        dduiWidgetSetPos(item->widget, 0, index * listBox->rowHeight);
}

// ---------------------------------------------------------------------------
// Creation and destruction

ListBox_t *dduiListBoxCreate(const WdfTextStyle_t *itemStyle, const WdfTextStyle_t *headerStyle, int32_t width,
                             int32_t height, const int32_t *columnWidths, const char *headerText,
                             int32_t columnCount)
{
    ListBox_t *listBox = (ListBox_t *)MemoryAllocUI(sizeof(ListBox_t));
    if (!GASSERT(listBox != NULL))
        return NULL;
    std::memset(listBox, 0, sizeof(*listBox));
    listBox->hoverFrame = 1;
    listBox->hoveredIndex = -1;
    listBox->highlightColour = 0xFFFFFF;
    listBox->textColour = 0x0000FF;
    listBox->textColourSet = 0;

    _listBoxDefFromStyle(&listBox->itemTextDef, itemStyle);
    listBox->rowHeight = _listBoxFontHeight(&listBox->itemTextDef);
    _listBoxDefFromStyle(&listBox->headerTextDef, headerStyle);
    listBox->headerHeight = _listBoxFontHeight(&listBox->headerTextDef);
    // A row needs some height to be scrolled by and counted.
    if (listBox->rowHeight < 1)
        listBox->rowHeight = 1;

    listBox->items = GdlListCreate(MemoryAllocUI, MemoryFree);
    if (!GASSERT(listBox->items != NULL))
        return NULL;
    listBox->numItems = 0;

    // Without a positive count and widths the list gets one column of the default width, and
    // headerText is ignored in favour of an empty header.
    if (columnCount > 0 && columnWidths != NULL) {
        listBox->columnCount = columnCount;
        listBox->columnWidths = (int32_t *)MemoryAllocUI(sizeof(int32_t) * (size_t)columnCount);
        if (!GASSERT(listBox->columnWidths != NULL))
            return NULL;
        std::memcpy(listBox->columnWidths, columnWidths, sizeof(int32_t) * (size_t)columnCount);
        listBox->headerText = _listBoxCopyText(headerText);
    } else {
        listBox->columnCount = 1;
        listBox->columnWidths = (int32_t *)MemoryAllocUI(sizeof(int32_t));
        if (!GASSERT(listBox->columnWidths != NULL))
            return NULL;
        listBox->columnWidths[0] = DDUI_LISTBOX_DEFAULT_COLUMN_WIDTH;
        listBox->headerText = _listBoxCopyText("");
    }

    // The outer widget needs its size before the header is built, because header and rows take
    // their width from it.
    listBox->widget = dduiWidgetCreate(_listBoxEvent, _listBoxDraw, listBox);
    dduiWidgetSetSize(listBox->widget, width, height);

    _listBoxBuildHeader(listBox);

    if (columnCount > 0 && columnWidths != NULL) {
        listBox->headerColumnWidgets =
            (DduiWidget_t **)MemoryAllocUI(sizeof(DduiWidget_t *) * (size_t)listBox->columnCount);
        if (!GASSERT(listBox->headerColumnWidgets != NULL))
            return NULL;
        int32_t x = 0;
        // The column widgets lie over the header row at one depth more than its widget, or at
        // depth 1 if the header could not be built.
        int32_t depth = listBox->headerItem.widget != NULL ? dduiWidgetGetDepth(listBox->headerItem.widget) + 1 : 1;
        for (int32_t c = 0; c < listBox->columnCount; c++) {
            DduiWidget_t *column = dduiWidgetCreate(_listBoxHeaderColumnEvent, NULL, listBox);
            dduiWidgetSetSize(column, listBox->columnWidths[c], listBox->headerHeight);
            dduiWidgetSetPos(column, x, 0);
            dduiWidgetSetDepth(column, depth);
            dduiWidgetAddChild(listBox->widget, column);
            listBox->headerColumnWidgets[c] = column;
            x += listBox->columnWidths[c];
        }
    }

    listBox->container = dduiWidgetCreate(NULL, NULL, listBox);
    dduiWidgetSetSize(listBox->container, width, height - listBox->headerHeight);
    dduiWidgetSetPos(listBox->container, 0, listBox->headerHeight);
    dduiWidgetAddChild(listBox->widget, listBox->container);
    // A row that fits only in part is not counted: height 200 with a header of 20 and rows of 16
    // gives 180 / 16 = 11. The minimum of 1 keeps the scroll arithmetic meaningful in a list too
    // low for a single row.
    listBox->visibleRows = (height - listBox->headerHeight) / listBox->rowHeight;
    if (listBox->visibleRows < 1)
        listBox->visibleRows = 1;

    // The stack starts one row high and without children; dduiListBoxAddItem enlarges it as rows
    // arrive.
    listBox->stackWidget = dduiWidgetCreate(NULL, NULL, listBox);
    dduiWidgetSetSize(listBox->stackWidget, width, listBox->rowHeight);
    dduiWidgetAddChild(listBox->container, listBox->stackWidget);
    return listBox;
}

ListBox_t *dduiListBoxCreateFromWdf(DduiWidget_t *parent, const WdfListBox_t *record)
{
    if (record == NULL)
        return NULL;
    // The styles are copied because the record is const and the font names must be terminated
    // before use.
    WdfTextStyle_t itemStyle = record->itemStyle;
    WdfTextStyle_t headerStyle = record->headerStyle;
    itemStyle.fontName[WDF_NAME_SIZE - 1] = '\0';
    headerStyle.fontName[WDF_NAME_SIZE - 1] = '\0';
    int32_t columnCount = record->columnCount;
    // The cap keeps dduiListBoxCreate from reading past the end of widths. A count of 0 or less
    // passes through and selects the single default column.
    if (columnCount > WDF_MAX_COLUMNS)
        columnCount = WDF_MAX_COLUMNS;
    int32_t widths[WDF_MAX_COLUMNS];
    std::memcpy(widths, record->columnWidths, sizeof(widths));
    int32_t width = record->props.width, height = record->props.height;
    ListBox_t *listBox = dduiListBoxCreate(&itemStyle, &headerStyle, width, height, widths, NULL, columnCount);
    if (listBox == NULL)
        return NULL;
    dduiWidgetSetGeometry(listBox->widget, record);
    if (parent != NULL)
        dduiWidgetAddChild(parent, listBox->widget);
    return listBox;
}

void dduiListBoxDestroy(ListBox_t *listBox)
{
    if (listBox == NULL)
        return;
    // Clearing comes first because it still needs the item list and the stack widget. After that
    // the widgets go from the inside out: rows, header parts, stack, container and finally the
    // outer widget.
    dduiListBoxClear(listBox);
    GdlListDestroy(listBox->items);
    _listBoxReleaseItem(&listBox->headerItem);
    if (listBox->headerColumnWidgets != NULL) {
        for (int32_t c = 0; c < listBox->columnCount; c++)
            dduiWidgetDestroy(listBox->headerColumnWidgets[c]);
        MemoryFree(listBox->headerColumnWidgets);
    }
    dduiWidgetDestroy(listBox->stackWidget);
    dduiWidgetDestroy(listBox->container);
    dduiWidgetDestroy(listBox->widget);
    dduiTextDefFreeLines(&listBox->itemTextDef);
    dduiTextDefFreeLines(&listBox->headerTextDef);
    if (listBox->headerText != NULL)
        MemoryFree(listBox->headerText);
    MemoryFree(listBox->columnWidths);
    MemoryFree(listBox);
}

// ---------------------------------------------------------------------------
// Rows and header

void dduiListBoxAddItem(ListBox_t *listBox, const char *text)
{
    if (!GASSERT(listBox != NULL))
        return;
    ListBoxItem_t *item = (ListBoxItem_t *)GdlListAllocItem(listBox->items, sizeof(ListBoxItem_t));
    if (!GASSERT(item != NULL))
        return;
    // A failed build leaves the item half filled and not yet in the list, so its contents are
    // released before the record goes back to the list's allocator. The row count is untouched.
    if (!_listBoxBuildItem(listBox, item, text, &listBox->itemTextDef, listBox->rowHeight, 1)) {
        _listBoxReleaseItem(item);
        GdlListFreeItem(listBox->items, item);
        return;
    }
    GdlListAppend(listBox->items, item);
    listBox->numItems++;
    dduiWidgetSetSize(item->widget, dduiWidgetGetWidth(listBox->stackWidget), listBox->rowHeight);
    dduiWidgetAddChild(listBox->stackWidget, item->widget);
    // The stack is always as high as all rows together, so numItems must be raised before this
    // line.
    dduiWidgetSetSize(listBox->stackWidget, dduiWidgetGetWidth(listBox->widget), listBox->numItems * listBox->rowHeight);
    // Adding a row changes neither topItem nor the selection, so a new row may lie out of view.
    _listBoxPlaceRows(listBox);
}

void dduiListBoxClear(ListBox_t *listBox)
{
    if (!GASSERT(listBox != NULL))
        return;
    ListBoxItem_t *item;
    while ((item = (ListBoxItem_t *)GdlListGetFirst(listBox->items)) != NULL) {
        // The item is unlinked before its contents and record are freed, so the next
        // GdlListGetFirst gives the following row and the loop ends when the list is empty.
        GdlListRemove(listBox->items, item);
        _listBoxReleaseItem(item);
        GdlListFreeItem(listBox->items, item);
    }
    listBox->numItems = 0;
    // Scrolling back needs the old topItem, so it is reset afterwards.
    dduiWidgetScroll(listBox->stackWidget, 0, listBox->topItem * listBox->rowHeight);
    listBox->topItem = 0;
    // The selected row has just been freed; the pointer is dropped directly, without a redraw of
    // the row or a callback.
    listBox->selected = NULL;
    listBox->hoveredIndex = -1;
}

void dduiListBoxSetHeader(ListBox_t *listBox, const char *text)
{
    if (!GASSERT(listBox != NULL))
        return;
    // The old header row has to go first, since _listBoxBuildItem zeroes the record without
    // freeing what it holds.
    _listBoxReleaseItem(&listBox->headerItem);
    if (text != NULL) {
        if (listBox->headerText != NULL)
            MemoryFree(listBox->headerText);
        listBox->headerText = _listBoxCopyText(text);
        _listBoxBuildHeader(listBox);
        _listBoxShowHeaderColumns(listBox, 1);
    } else {
        // The header columns would cover the first rows.
        _listBoxShowHeaderColumns(listBox, 0);
        dduiWidgetSetSize(listBox->container, dduiWidgetGetWidth(listBox->container),
                          dduiWidgetGetHeight(listBox->container) + listBox->headerHeight);
        dduiWidgetSetPos(listBox->container, 0, 0);
        // With the header gone the rows are counted over the full height of the list: 200 / 16
        // gives 12 where a header of 20 left room for 11.
        listBox->visibleRows = dduiWidgetGetHeight(listBox->widget) / listBox->rowHeight;
        if (listBox->visibleRows < 1)
            listBox->visibleRows = 1;
    }
    _listBoxInvalidate(listBox->widget);
}

// ---------------------------------------------------------------------------
// Selection

// Brings the row at index into view.
static void _listBoxShow(ListBox_t *listBox, int32_t index)
{
    // A row already in view causes no scrolling.
    if (index >= listBox->topItem && index < listBox->topItem + listBox->visibleRows)
        return;
    // The row is brought to the top unless that would leave empty space below the last row. With
    // 20 rows, 5 visible and index 18, top is limited to 15, so the row appears fourth. A list
    // shorter than the view ends at 0.
    int32_t top = index;
    if (top > listBox->numItems - listBox->visibleRows)
        top = listBox->numItems - listBox->visibleRows;
    if (top < 0)
        top = 0;
    dduiWidgetScroll(listBox->stackWidget, 0, (listBox->topItem - top) * listBox->rowHeight);
    listBox->topItem = top;
}

static void _listBoxSelect(ListBox_t *listBox, int32_t index, int32_t notify, ListBoxCallback_t callback)
{
    if (index == DDUI_LISTBOX_LAST_ITEM)
        index = listBox->numItems - 1;
    int32_t itemNum = index;
    // An index past the end trips the assertion, while a negative one is quietly ignored.
    if (!GASSERT(itemNum < listBox->numItems))
        return;
    if (itemNum < 0)
        return;
    // GdlListGetNth counts from 1, whereas indices here count from 0.
    ListBoxItem_t *item = (ListBoxItem_t *)GdlListGetNth(listBox->items, itemNum + 1);
    if (item == NULL)
        return;
    _listBoxSetSelected(listBox, item);
    // The callback gets NULL as its event when the selection comes from code and not from the
    // mouse, so callbacks must allow for that. It runs before the row is scrolled into view.
    if (notify && callback != NULL)
        callback(listBox, itemNum, NULL, listBox->userData);
    _listBoxShow(listBox, itemNum);
}

void dduiListBoxSelectItem(ListBox_t *listBox, int32_t index, int32_t notify)
{
    if (!GASSERT(listBox != NULL) || listBox->numItems == 0)
        return;
    if (index == DDUI_LISTBOX_NO_SELECTION) {
        _listBoxClearSelection(listBox);
        return;
    }
    _listBoxSelect(listBox, index, notify, listBox->clickCallback);
}

// Differs from dduiListBoxSelectItem in the callback it notifies and in having no branch for
// DDUI_LISTBOX_NO_SELECTION, so it can't be used to clear the selection.
void dduiListBoxSelectItemNotifyHover(ListBox_t *listBox, int32_t index, int32_t notify)
{
    if (!GASSERT(listBox != NULL) || listBox->numItems == 0)
        return;
    _listBoxSelect(listBox, index, notify, listBox->hoverSelectCallback);
}

int32_t dduiListBoxGetSelection(ListBox_t *listBox)
{
    if (listBox == NULL || listBox->selected == NULL)
        return DDUI_LISTBOX_NO_SELECTION;
    return GdlListGetIndex(listBox->items, listBox->selected);
}

const char *dduiListBoxGetItemText(ListBox_t *listBox, int32_t n)
{
    if (listBox == NULL)
        return NULL;
    // n goes to GdlListGetNth unchanged and so counts from 1: the row selected by index 0 is n = 1
    // here. The text returned is the whole row with its '|' signs; it belongs to the item and is
    // freed with it.
    ListBoxItem_t *item = (ListBoxItem_t *)GdlListGetNth(listBox->items, n);
    return item != NULL ? item->text : NULL;
}

int32_t dduiListBoxGetCount(ListBox_t *listBox) { return listBox->numItems; }
int32_t dduiListBoxGetVisibleCount(ListBox_t *listBox) { return listBox->visibleRows; }
int32_t dduiListBoxGetTopItem(ListBox_t *listBox) { return listBox->topItem; }

int32_t dduiListBoxGetMaxTopItem(ListBox_t *listBox)
{
    int32_t max = listBox->numItems - listBox->visibleRows;
    return max > 0 ? max : 0;
}

// ---------------------------------------------------------------------------
// Scrolling

void dduiListBoxScrollDown(ListBox_t *listBox)
{
    // When all rows fit, the list can still be moved until the last row is at the top: 3 rows with
    // 10 visible give a limit of 2. An empty list gives -1, so nothing moves.
    int32_t limit = listBox->numItems > listBox->visibleRows ? listBox->numItems - listBox->visibleRows
                                                             : listBox->numItems - 1;
    if (listBox->topItem < limit) {
        dduiWidgetScroll(listBox->stackWidget, 0, -listBox->rowHeight);
        listBox->topItem++;
    }
}

void dduiListBoxScrollUp(ListBox_t *listBox)
{
    if (listBox->topItem > 0) {
        dduiWidgetScroll(listBox->stackWidget, 0, listBox->rowHeight);
        listBox->topItem--;
    }
}

void dduiListBoxScrollTo(ListBox_t *listBox, int32_t index)
{
    int32_t max = dduiListBoxGetMaxTopItem(listBox);
    if (index > max)
        index = max;
    if (index < 0)
        index = 0;
    // The stack moves by the difference between old and new top row, down for a positive distance:
    // going from row 7 to row 2 with rows of 16 moves it by 80. An index out of range is brought
    // to the nearest end first.
    dduiWidgetScroll(listBox->stackWidget, 0, (listBox->topItem - index) * listBox->rowHeight);
    listBox->topItem = index;
}

void dduiListBoxScrollHome(ListBox_t *listBox)
{
    // A list with fewer rows than the view is left where it is; dduiListBoxScrollTop has no such
    // condition.
    if (listBox->numItems >= listBox->visibleRows) {
        dduiWidgetScroll(listBox->stackWidget, 0, listBox->topItem * listBox->rowHeight);
        listBox->topItem = 0;
    }
}

void dduiListBoxScrollEnd(ListBox_t *listBox)
{
    int32_t last = listBox->numItems - listBox->visibleRows;
    // Acts only from a position at or above the last full view, so the stack never moves back down
    // here.
    if (listBox->numItems >= listBox->visibleRows && listBox->topItem <= last) {
        dduiWidgetScroll(listBox->stackWidget, 0, (listBox->topItem - last) * listBox->rowHeight);
        listBox->topItem = last;
    }
}

void dduiListBoxScrollTop(ListBox_t *listBox)
{
    if (listBox->topItem != 0)
        dduiListBoxScrollTo(listBox, 0);
}

void dduiListBoxScrollBottom(ListBox_t *listBox)
{
    if (dduiListBoxCanScroll(listBox))
        dduiListBoxScrollTo(listBox, dduiListBoxGetMaxTopItem(listBox));
}

int32_t dduiListBoxCanScroll(ListBox_t *listBox)
{
    return listBox->numItems > listBox->visibleRows ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Callbacks, colours, tips

void dduiListBoxSetClickCallback(ListBox_t *listBox, ListBoxCallback_t fn, void *data)
{
    listBox->clickCallback = fn;
    // There is one userData for all callbacks: the last call of this function or
    // dduiListBoxSetHeaderCallback decides what the click, header and hover callbacks receive.
    listBox->userData = data;
}

void dduiListBoxSetHeaderCallback(ListBox_t *listBox, ListBoxCallback_t fn, void *data)
{
    listBox->headerCallback = fn;
    listBox->userData = data;
}

void dduiListBoxSetHoverCallback(ListBox_t *listBox, ListBoxCallback_t fn) { listBox->hoverSelectCallback = fn; }

void dduiListBoxSetHoverFrame(ListBox_t *listBox, int32_t on)
{
    listBox->hoverFrame = on;
    _listBoxInvalidate(listBox->widget);
}

void dduiListBoxSetTextColour(ListBox_t *listBox, int32_t colour)
{
    if (!GASSERT(listBox != NULL))
        return;
    listBox->textColourSet = 1;
    // The item definition is changed too, because _listBoxBuildItem copies its flags and colour
    // into rows added later.
    listBox->itemTextDef.flags |= DDUI_TEXT_COLOUR;
    listBox->itemTextDef.colour = colour;
    listBox->textColour = colour;
    for (ListBoxItem_t *item = (ListBoxItem_t *)GdlListGetFirst(listBox->items); item != NULL;
         item = (ListBoxItem_t *)GdlListGetNext(item))
        for (int32_t c = 0; c < item->columnCount; c++) {
            item->columnDefs[c].flags |= DDUI_TEXT_COLOUR;
            item->columnDefs[c].colour = item->selected ? listBox->highlightColour : listBox->textColour;
        }
}

void dduiListBoxSetHighlightColour(ListBox_t *listBox, int32_t colour)
{
    if (!GASSERT(listBox != NULL))
        return;
    // Rows read this colour when they are drawn, for the hover frame as well as the selected text,
    // so no stored row has to be updated.
    listBox->highlightColour = colour;
}

void dduiListBoxSetTip(void *control, const char *text, uint16_t delay)
{
    if (control == NULL)
        return;
    DduiWidget_t *widget;
    // Takes any control record through an untyped pointer and reads its first bytes as a widget
    // pointer. The record must therefore begin with its DduiWidget_t pointer; a widget itself is
    // not a valid argument.
    std::memcpy(&widget, control, sizeof(widget));
    dduiWidgetSetTip(widget, text);
    dduiWidgetSetHoverDelay(widget, delay);
}

DduiWidget_t *dduiListBoxGetWidget(ListBox_t *listBox) { return listBox->widget; }
