// Screen descriptions (".wdf", version 2) and menu description files
// (version 1): the laid-out windows, screens and dialogs of the game.
//
// A screen description is a 105-byte header (version, the window's object
// prefix, the total object count and one count per type id 1 to 15) followed
// by the object records grouped by type id in ascending order. All integers
// are 32-bit little-endian, all names NUL-padded fixed fields. The resource
// builder writes them from the layout sources under data/layouts
// (tools/resbuild/wdfcompile.h); the records below are the one definition
// both sides use.
//
// Reading is defensive: a file whose counts run past its end, a total object
// count above the records it holds, a count for a type that has no records,
// a list box of more than WDF_MAX_COLUMNS columns, a text box of 1000 lines
// of its font or more, a text box or a menu or list box text style that
// names no font, a slider its control could not be made from
// (dduiSliderCheckWdf), or a menu description whose item count runs past the
// file or whose items share an id is refused as damaged (the reader returns
// NULL or 0 and dduiWdfGetError tells why, "<file>: damaged file: <why>"),
// never read beyond its end. Checking the text boxes and sliders reads the
// fonts and pictures they name.
//
// The objects the reader makes are the controls themselves, created from
// their records under the parent widget, and they stay with it when the
// reader is freed: objects bound into a screen record are destroyed by
// dduiWdfDestroyObjects, objects taken with dduiWdfGetObject by whoever took
// them. dduiWdfDestroyUnbound destroys the ones no binding took, for a load
// that fails half way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/gui/widget.h"

#define WDF_VERSION 2
#define MNU_VERSION 1
#define WDF_TYPE_COUNT 15
#define WDF_NAME_SIZE 13      // every image, font and file name field
#define WDF_MAX_COLUMNS 10    // list box columns
#define WDF_ERROR_SIZE 512    // messages of the reader

#define WDF_TYPE_PUSH_BUTTON 2
#define WDF_TYPE_MENU 5
#define WDF_TYPE_SLIDER 7
#define WDF_TYPE_SCROLL_BAR 8
#define WDF_TYPE_LIST_BOX 12
#define WDF_TYPE_PICTURE_BOX 13
#define WDF_TYPE_TEXT_BOX 14

#define DDUI_SLIDER_SINGLE_CELL 0

#define MNU_STATE_HIDDEN 0
#define MNU_STATE_ENABLED 1

// The records are byte-packed, as the files are: their int32 fields may sit
// at odd addresses, so read and write them by value (never bind a pointer or
// reference to one).
#pragma pack(push, 1)

// The 37-byte prefix of the window properties and of every object record.
struct WdfObjectProps_t {
    int32_t typeId;
    int32_t instanceId;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    char backgroundImage[WDF_NAME_SIZE];
};
static_assert(sizeof(WdfObjectProps_t) == 37, "object prefix");
static_assert(offsetof(WdfObjectProps_t, backgroundImage) == 24, "object prefix");

struct WdfHeader_t {
    int32_t version;
    WdfObjectProps_t uiObjectProps;
    int32_t totalCount;
    int32_t counts[WDF_TYPE_COUNT];  // counts[typeId - 1]
};
static_assert(sizeof(WdfHeader_t) == 105, "header");
static_assert(offsetof(WdfHeader_t, uiObjectProps) == 4, "header");
static_assert(offsetof(WdfHeader_t, totalCount) == 41, "header");
static_assert(offsetof(WdfHeader_t, counts) == 45, "header");

// The text style of menu and list box records.
struct WdfTextStyle_t {
    uint8_t red;
    uint8_t blue;
    uint8_t green;
    uint8_t unused[28];
    int32_t colourGiven;
    char fontName[WDF_NAME_SIZE];
};
static_assert(sizeof(WdfTextStyle_t) == 48, "text style");
static_assert(offsetof(WdfTextStyle_t, colourGiven) == 31, "text style");
static_assert(offsetof(WdfTextStyle_t, fontName) == 35, "text style");

struct WdfPushButton_t {
    WdfObjectProps_t props;
    uint8_t unused[4];
    uint8_t buttonType;  // 0 push, 1 roll-over, 2 toggle
    int32_t autoRepeat;
    int32_t repeatPeriod;
    char outImage[WDF_NAME_SIZE];
    char inImage[WDF_NAME_SIZE];
};
static_assert(sizeof(WdfPushButton_t) == 76, "push button");
static_assert(offsetof(WdfPushButton_t, buttonType) == 41, "push button");
static_assert(offsetof(WdfPushButton_t, autoRepeat) == 42, "push button");
static_assert(offsetof(WdfPushButton_t, repeatPeriod) == 46, "push button");
static_assert(offsetof(WdfPushButton_t, outImage) == 50, "push button");
static_assert(offsetof(WdfPushButton_t, inImage) == 63, "push button");

struct WdfMenu_t {
    WdfObjectProps_t props;  // backgroundImage: the item background
    int32_t openAtPointer;
    int32_t anchor;          // 0 top-left, 1 x is the right edge, 2 y is the bottom edge, 3 both
    int32_t fixedX;
    int32_t fixedY;
    WdfTextStyle_t normalStyle;
    WdfTextStyle_t highlightStyle;
    char menuFile[WDF_NAME_SIZE];
    char leftFrameImage[WDF_NAME_SIZE];
    char topFrameImage[WDF_NAME_SIZE];
    char rightFrameImage[WDF_NAME_SIZE];
    char bottomFrameImage[WDF_NAME_SIZE];
    char highlightImage[WDF_NAME_SIZE];
};
static_assert(sizeof(WdfMenu_t) == 227, "menu");
static_assert(offsetof(WdfMenu_t, openAtPointer) == 37, "menu");
static_assert(offsetof(WdfMenu_t, anchor) == 41, "menu");
static_assert(offsetof(WdfMenu_t, fixedX) == 45, "menu");
static_assert(offsetof(WdfMenu_t, fixedY) == 49, "menu");
static_assert(offsetof(WdfMenu_t, normalStyle) == 53, "menu");
static_assert(offsetof(WdfMenu_t, highlightStyle) == 101, "menu");
static_assert(offsetof(WdfMenu_t, menuFile) == 149, "menu");
static_assert(offsetof(WdfMenu_t, leftFrameImage) == 162, "menu");
static_assert(offsetof(WdfMenu_t, topFrameImage) == 175, "menu");
static_assert(offsetof(WdfMenu_t, rightFrameImage) == 188, "menu");
static_assert(offsetof(WdfMenu_t, bottomFrameImage) == 201, "menu");
static_assert(offsetof(WdfMenu_t, highlightImage) == 214, "menu");

struct WdfSlider_t {
    WdfObjectProps_t props;
    uint8_t sliderType;  // DDUI_SLIDER_SINGLE_CELL, or 1: one picture per cell
    uint8_t markerPlacement;
    int32_t maxValue;
    int32_t cellCount;   // at least 1
    int32_t cellWidth;
    int32_t value;
    char cellOffImage[WDF_NAME_SIZE];
    char cellOnImage[WDF_NAME_SIZE];
    char markerOffImage[WDF_NAME_SIZE];
    char markerOnImage[WDF_NAME_SIZE];
    uint8_t unused[12];
};
static_assert(sizeof(WdfSlider_t) == 119, "slider");
static_assert(offsetof(WdfSlider_t, sliderType) == 37, "slider");
static_assert(offsetof(WdfSlider_t, markerPlacement) == 38, "slider");
static_assert(offsetof(WdfSlider_t, maxValue) == 39, "slider");
static_assert(offsetof(WdfSlider_t, cellCount) == 43, "slider");
static_assert(offsetof(WdfSlider_t, cellWidth) == 47, "slider");
static_assert(offsetof(WdfSlider_t, value) == 51, "slider");
static_assert(offsetof(WdfSlider_t, cellOffImage) == 55, "slider");
static_assert(offsetof(WdfSlider_t, cellOnImage) == 68, "slider");
static_assert(offsetof(WdfSlider_t, markerOffImage) == 81, "slider");
static_assert(offsetof(WdfSlider_t, markerOnImage) == 94, "slider");
static_assert(offsetof(WdfSlider_t, unused) == 107, "slider");

struct WdfScrollBar_t {
    WdfObjectProps_t props;  // backgroundImage: the track
    int32_t horizontal;
    char thumbOnImage[WDF_NAME_SIZE];
    char thumbOffImage[WDF_NAME_SIZE];
    int32_t minValue;
    int32_t maxValue;
};
static_assert(sizeof(WdfScrollBar_t) == 75, "scroll bar");
static_assert(offsetof(WdfScrollBar_t, horizontal) == 37, "scroll bar");
static_assert(offsetof(WdfScrollBar_t, thumbOnImage) == 41, "scroll bar");
static_assert(offsetof(WdfScrollBar_t, thumbOffImage) == 54, "scroll bar");
static_assert(offsetof(WdfScrollBar_t, minValue) == 67, "scroll bar");
static_assert(offsetof(WdfScrollBar_t, maxValue) == 71, "scroll bar");

struct WdfListBox_t {
    WdfObjectProps_t props;
    uint8_t unused[4];
    WdfTextStyle_t headerStyle;
    WdfTextStyle_t itemStyle;
    int32_t columnWidths[WDF_MAX_COLUMNS];
    int32_t columnCount;  // 0: one column 5 pixels wide
};
static_assert(sizeof(WdfListBox_t) == 181, "list box");
static_assert(offsetof(WdfListBox_t, headerStyle) == 41, "list box");
static_assert(offsetof(WdfListBox_t, itemStyle) == 89, "list box");
static_assert(offsetof(WdfListBox_t, columnWidths) == 137, "list box");
static_assert(offsetof(WdfListBox_t, columnCount) == 177, "list box");

struct WdfPictureBox_t {
    WdfObjectProps_t props;  // backgroundImage: the picture
    uint8_t unused[4];
};
static_assert(sizeof(WdfPictureBox_t) == 41, "picture box");

struct WdfTextBox_t {
    WdfObjectProps_t props;  // x, y place the box; backgroundImage its background
    int32_t textLeft;
    int32_t textTop;
    int32_t textRight;
    int32_t textBottom;
    uint8_t red;
    uint8_t blue;
    uint8_t green;
    int32_t rightAligned;   // text-definition flag 1
    int32_t centred;        // 2
    int32_t editable;       // 0x80
    int32_t scrolling;      // 4
    int32_t singleLine;     // 8
    int32_t flag10;         // 0x10
    int32_t backgroundBox;  // 0x20
    int32_t colourGiven;    // 0x40
    char fontName[WDF_NAME_SIZE];  // "none": no text definition
};
static_assert(sizeof(WdfTextBox_t) == 101, "text box");
static_assert(offsetof(WdfTextBox_t, textLeft) == 37, "text box");
static_assert(offsetof(WdfTextBox_t, red) == 53, "text box");
static_assert(offsetof(WdfTextBox_t, blue) == 54, "text box");
static_assert(offsetof(WdfTextBox_t, green) == 55, "text box");
static_assert(offsetof(WdfTextBox_t, rightAligned) == 56, "text box");
static_assert(offsetof(WdfTextBox_t, colourGiven) == 84, "text box");
static_assert(offsetof(WdfTextBox_t, fontName) == 88, "text box");

// Menu description file: version, item count, then the items.
struct MnuHeader_t {
    int32_t version;
    int32_t itemCount;
};
static_assert(sizeof(MnuHeader_t) == 8, "menu description header");

struct MnuItem_t {
    int32_t itemId;
    char iconImage[WDF_NAME_SIZE];
    char text[67];
    int32_t state;  // MNU_STATE_HIDDEN, MNU_STATE_ENABLED, anything else greyed
};
static_assert(sizeof(MnuItem_t) == 88, "menu item");
static_assert(offsetof(MnuItem_t, iconImage) == 4, "menu item");
static_assert(offsetof(MnuItem_t, text) == 17, "menu item");
static_assert(offsetof(MnuItem_t, state) == 84, "menu item");

#pragma pack(pop)

// The record size of a type id (1 to 15), 0 for the ids without records or
// out of range.
int32_t dduiWdfRecordSize(int32_t typeId);

// The colour 0x00BBGGRR of a text style.
uint32_t dduiWdfStyleColour(const WdfTextStyle_t *style);

// One entry of the reader's index.
struct WdfIndexEntry_t {
    int32_t typeId;
    int32_t instanceId;
    void *object;
};

// The reader handle.
struct WdfFile_t {
    char *fileName;          // own copy
    DduiWidget_t *parent;    // receives the objects
    WdfHeader_t header;      // copy of the file's header
    WdfIndexEntry_t *index;  // room for header.totalCount entries
    int32_t indexCount;
    // Every object made from the file, in creation order, and whether a
    // binding handed it out (it then belongs to the screen record).
    void **objects;
    uint8_t *claimed;
    int32_t objectCount;
};

// One entry of a screen module's binding table.
struct WdfBinding_t {
    int32_t typeId;
    int32_t instanceId;
    int32_t offset;  // of the object pointer field in the screen's record
};

// Reads the member fileName of the resource archive and makes its objects
// for parentWidget (the window's background image and size go to the parent).
// NULL when the file is missing, of another version or damaged.
WdfFile_t *dduiWdfLoad(const char *fileName, DduiWidget_t *parentWidget);
// The object of that type and instance id, or NULL (in strict mode an
// absent object ends the program through an assertion).
void *dduiWdfGetObject(WdfFile_t *wdf, int32_t typeId, int32_t instanceId);
// Stores every entry's object in screenRecord at its offset: 1, or 0 at the
// first entry not found (the entries before it stay stored).
int32_t dduiWdfBind(WdfFile_t *wdf, const WdfBinding_t *bindTable, int32_t count, void *screenRecord);
// Frees the handle, its name and its index; the objects stay with their
// parent. NULL is ignored.
void dduiWdfFree(WdfFile_t *wdf);
// Destroys every object of the file that no dduiWdfBind took (through its
// type's destroy function); lookups then no longer find them. For the
// clean-up of a load that fails. NULL is ignored.
void dduiWdfDestroyUnbound(WdfFile_t *wdf);
// Destroys every bound object through its type's destroy function.
void dduiWdfDestroyObjects(const WdfBinding_t *bindTable, int32_t count, void *screenRecord);
// Strict mode (on at start): a missing object asserts.
void dduiWdfSetStrict(int32_t on);
// Normalises an image name field in place: 1 when normalised, 0 when it has
// no '.' and does not begin with "none". name must be NUL-terminated.
int32_t dduiWdfFixImageName(char *name);
// A fixed-size name field as a NUL-terminated, normalised string in out
// (WDF_NAME_SIZE + 1 bytes).
void dduiWdfCopyImageName(char out[WDF_NAME_SIZE + 1], const char field[WDF_NAME_SIZE]);
// Why the last file was refused ("" when the last read succeeded).
const char *dduiWdfGetError(void);

// Inside the reader: creates the objects of records (the file from offset
// 105, already checked by dduiWdfCheckFile), and applies the window
// properties.
void dduiWdfCreateObjects(WdfFile_t *wdf, const uint8_t *records);
void dduiWdfApplyWindowProps(WdfFile_t *wdf);
// Checks a whole file image against its own counts: 1, or 0 with the reason
// in dduiWdfGetError.
int32_t dduiWdfCheckFile(const char *fileName, const uint8_t *data, int32_t size);

// The create-all functions: (wdf, first record of the type, count).
void dduiWdfCreatePushButtons(WdfFile_t *wdf, const uint8_t *records, int32_t count);
void dduiWdfCreateMenus(WdfFile_t *wdf, const uint8_t *records, int32_t count);
void dduiWdfCreateSliders(WdfFile_t *wdf, const uint8_t *records, int32_t count);
void dduiWdfCreateScrollBars(WdfFile_t *wdf, const uint8_t *records, int32_t count);
void dduiWdfCreateListBoxes(WdfFile_t *wdf, const uint8_t *records, int32_t count);
void dduiWdfCreatePictureBoxes(WdfFile_t *wdf, const uint8_t *records, int32_t count);
void dduiWdfCreateTextBoxes(WdfFile_t *wdf, const uint8_t *records, int32_t count);

// Menu description files.
struct MnuFile_t {
    char *fileName;   // own copy
    int32_t version;
    int32_t count;    // item count as read
    MnuItem_t *items;
    int32_t itemCount;  // items copied
};
// Allocates the handle and reads the file (the result is not reported: a
// missing or refused file gives a menu without items).
MnuFile_t *dduiMnuOpen(const char *fileName);
// 1 on success; 0 when the file is missing, of another version or damaged.
int32_t dduiMnuRead(MnuFile_t *mnu);
void dduiMnuGetItems(MnuFile_t *mnu, MnuItem_t **outItems, int32_t *outCount);
void dduiMnuFree(MnuFile_t *mnu);
