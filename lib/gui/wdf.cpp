/*
 * Turns binary screen descriptions from the resource archive into live controls, and reads menu
 * item files. dduiWdfLoad checks the whole file before it creates anything, then walks the records
 * in the order of the type table, which gives a type its create function, destroy function and
 * record size. The handle lists the objects made and indexes them by instance id; dduiWdfBind
 * copies them into a screen's record and marks them claimed. The screen destroys those through
 * dduiWdfDestroyObjects, while dduiWdfDestroyUnbound takes the rest and has to run before
 * dduiWdfFree drops the lists.
 */
#include "lib/gui/wdf.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/image.h"
#include "lib/gui/listbox.h"
#include "lib/gui/menu.h"
#include "lib/gui/picbox.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/scrollbar.h"
#include "lib/gui/slider.h"
#include "lib/gui/textbox.h"
#include "lib/gui/textdef.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"

// While this is not 0, a lookup that finds no object raises an assertion; otherwise the caller
// just gets NULL.
static int32_t _wdfStrict = 1;
// The text of the last failure, shared by screen and menu files. dduiWdfCheckFile and dduiMnuRead
// empty it when they start, so after a successful read it is "".
static char _wdfError[WDF_ERROR_SIZE];

typedef void (*WdfCreateAll_t)(WdfFile_t *wdf, const uint8_t *records, int32_t count);
typedef void (*WdfDestroy_t)(void *object);

// A row without createAll stands for a type that has no records: a file must give it a count of 0,
// and the walks over the records step past it without moving.
struct WdfTypeRow_t {
    WdfCreateAll_t createAll;
    WdfDestroy_t destroy;
    int32_t recordSize;
};

// One row per type id 1 to 15 (row = type id - 1).
static const WdfTypeRow_t _wdfTypes[WDF_TYPE_COUNT] = {
    {NULL, NULL, 0},
    {dduiWdfCreatePushButtons, [](void *object) { dduiPushButtonDestroy((PushButton_t *)object); },
     (int32_t)sizeof(WdfPushButton_t)},
    {NULL, NULL, 0},
    {NULL, NULL, 0},
    {dduiWdfCreateMenus, [](void *object) { dduiMenuDestroy((Menu_t *)object); }, (int32_t)sizeof(WdfMenu_t)},
    {NULL, NULL, 0},
    {dduiWdfCreateSliders, [](void *object) { dduiSliderDestroy((Slider_t *)object); },
     (int32_t)sizeof(WdfSlider_t)},
    {dduiWdfCreateScrollBars, [](void *object) { dduiScrollBarDestroy((ScrollBar_t *)object); },
     (int32_t)sizeof(WdfScrollBar_t)},
    {NULL, NULL, 0},
    {NULL, NULL, 0},
    {NULL, NULL, 0},
    {dduiWdfCreateListBoxes, [](void *object) { dduiListBoxDestroy((ListBox_t *)object); },
     (int32_t)sizeof(WdfListBox_t)},
    {dduiWdfCreatePictureBoxes, [](void *object) { dduiPictureBoxDestroy((PictureBox_t *)object); },
     (int32_t)sizeof(WdfPictureBox_t)},
    {dduiWdfCreateTextBoxes, [](void *object) { dduiTextBoxDestroy((TextBox_t *)object); },
     (int32_t)sizeof(WdfTextBox_t)},
    {NULL, NULL, 0},
};

// The attribute lets the compiler check the arguments against the format. It stands on a
// declaration of its own because GCC does not accept it in this place on a definition.
static void _wdfRefuse(const char *fileName, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void _wdfRefuse(const char *fileName, const char *format, ...)
{
    // The reason gets half of the error buffer and the file name at most 200 characters; vsnprintf
    // and snprintf cut what is longer, so a damaged file cannot make the message overrun.
    char reason[WDF_ERROR_SIZE / 2];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    std::snprintf(_wdfError, sizeof(_wdfError), "%.200s: damaged file: %s", fileName, reason);
    std::fprintf(stderr, "%s\n", _wdfError);
}

// The length of text, at most max.
static size_t _wdfLength(const char *text, size_t max)
{
    // Name fields in a file may fill their bytes without a terminator, so strlen could run on into
    // the next field; this stops at max.
    size_t n = 0;
    while (n < max && text[n] != '\0')
        n++;
    return n;
}

static char *_wdfCopyString(const char *text)
{
    size_t length = std::strlen(text) + 1;
    char *copy = (char *)MemoryAllocUI(length);
    if (copy != NULL)
        std::memcpy(copy, text, length);
    return copy;
}

int32_t dduiWdfRecordSize(int32_t typeId)
{
    // Type ids count from 1 and rows from 0. An id outside the table gives 0, the same answer as a
    // type without records.
    if (typeId < 1 || typeId > WDF_TYPE_COUNT)
        return 0;
    return _wdfTypes[typeId - 1].recordSize;
}

uint32_t dduiWdfStyleColour(const WdfTextStyle_t *style)
{
    // Red lands in the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0x00302010, the
    // 0x00BBGGRR order that the text definitions use.
    return (uint32_t)style->red | (uint32_t)style->green << 8 | (uint32_t)style->blue << 16;
}

const char *dduiWdfGetError(void)
{
    // This is the shared buffer itself, not a copy: the next load or menu read changes the text
    // behind the pointer.
    return _wdfError;
}

void dduiWdfSetStrict(int32_t on)
{
    _wdfStrict = on;
}

int32_t dduiWdfFixImageName(char *name)
{
    // Only the first four characters count, so "nonesuch.pcx" becomes "none" as well. The match
    // proves that name[4] exists, since at least the terminator stands there.
    if (std::strncmp(name, "none", 4) == 0) {
        name[4] = '\0';
        return 1;
    }
    // The first dot decides: "button.pcxAB" is cut to "button.pcx", but "a.b.pcx" to "a.b.p". A
    // name without a dot stays as it is and gives 0.
    char *dot = std::strchr(name, '.');
    if (dot == NULL)
        return 0;
    // Keep the dot and three characters behind it (fewer when the name ends).
    size_t kept = _wdfLength(dot, 4);
    dot[kept] = '\0';
    return 1;
}

void dduiWdfCopyImageName(char out[WDF_NAME_SIZE + 1], const char field[WDF_NAME_SIZE])
{
    // The field may use all its bytes, so the copy has one more for the terminator that
    // dduiWdfFixImageName needs to search the name.
    std::memcpy(out, field, WDF_NAME_SIZE);
    out[WDF_NAME_SIZE] = '\0';
    dduiWdfFixImageName(out);
}

// A font name field as the controls take it: "" when it names none.
static void _wdfFontField(char out[WDF_NAME_SIZE + 1], const char field[WDF_NAME_SIZE])
{
    size_t length = _wdfLength(field, WDF_NAME_SIZE - 1);
    std::memcpy(out, field, length);
    out[length] = '\0';
}

// A text style whose font the control binds must name one.
static int32_t _wdfCheckStyle(const char *fileName, const char *kind, int32_t id, const char *which,
                              const WdfTextStyle_t &style)
{
    char font[WDF_NAME_SIZE + 1];
    // The check reads the name through the same bound that _wdfBoundField applies before the
    // control is created, so both see the same characters.
    _wdfFontField(font, style.fontName);
    if (font[0] != '\0')
        return 1;
    _wdfRefuse(fileName, "%s %d: its %s text style names no font", kind, id, which);
    return 0;
}

// A text box's block must hold fewer lines of its font than a text
// definition may have (the font is read to tell).
static int32_t _wdfCheckTextBox(const char *fileName, const WdfTextBox_t &box)
{
    char font[WDF_NAME_SIZE + 1];
    _wdfFontField(font, box.fontName);
    if (font[0] == '\0') {
        _wdfRefuse(fileName, "text box %d names no font (\"none\" for a box without text)", box.props.instanceId);
        return 0;
    }
    // A box named "none" draws no text, so it has no font to measure and no limit on its lines.
    if (std::strncmp(font, "none", 4) == 0)
        return 1;
    // The name as the text definition holds it.
    font[DDUI_TEXT_FONT_NAME_SIZE - 1] = '\0';
    // The name was cut to 12 characters above because a text definition holds no more; otherwise
    // the height could be measured in another font than the one the box will bind.
    DduiFont_t *f = dduiFontMgrGet(font);
    if (f == NULL)
        return 1;  // no font: the box is not made, as with any font that cannot be had
    const DduiRect_t rect = {box.textLeft, box.textTop, box.textRight, box.textBottom};
    const int32_t lines = dduiTextDefViewableLines(f, rect);
    // dduiTextDefSetup asserts fewer than 1000 lines, so the file is refused here instead. With a
    // font 10 high, a block 9990 high has 999 lines and passes; one 10000 high has 1000 and does
    // not.
    if (lines >= DDUI_TEXT_MAX_VIEWABLE_LINES) {
        _wdfRefuse(fileName, "text box %d is %d lines of %s high (%d to %d), a text box holds at most %d",
                   box.props.instanceId, lines, font, box.textTop, box.textBottom, DDUI_TEXT_MAX_VIEWABLE_LINES - 1);
        return 0;
    }
    return 1;
}

// What one record must hold for its control to be made from it.
static int32_t _wdfCheckRecord(const char *fileName, int32_t typeId, const uint8_t *record)
{
    // The records are copied into locals before they are read: they lie packed in the file's
    // block, where their address need not suit the alignment of the struct.
    switch (typeId) {
    case WDF_TYPE_LIST_BOX: {
        WdfListBox_t box;
        std::memcpy(&box, record, sizeof(box));
        // The bound comes before the style checks, so a record with a bad column count is reported
        // for that and not for a missing font.
        if (box.columnCount < 0 || box.columnCount > WDF_MAX_COLUMNS) {
            _wdfRefuse(fileName, "list box %d has %d columns (0 to %d)", box.props.instanceId, box.columnCount,
                       WDF_MAX_COLUMNS);
            return 0;
        }
        // The && stops at the first style that fails, so the error buffer keeps the reason for
        // that one.
        return _wdfCheckStyle(fileName, "list box", box.props.instanceId, "header", box.headerStyle) &&
               _wdfCheckStyle(fileName, "list box", box.props.instanceId, "item", box.itemStyle);
    }
    case WDF_TYPE_MENU: {
        WdfMenu_t menu;
        std::memcpy(&menu, record, sizeof(menu));
        return _wdfCheckStyle(fileName, "menu", menu.props.instanceId, "normal", menu.normalStyle) &&
               _wdfCheckStyle(fileName, "menu", menu.props.instanceId, "highlight", menu.highlightStyle);
    }
    case WDF_TYPE_SLIDER: {
        WdfSlider_t slider;
        std::memcpy(&slider, record, sizeof(slider));
        // The cell count is settled before dduiSliderCheckWdf gets the record; that function
        // writes its own reason, which is passed on through "%s" so that a percent sign in it is
        // not read as a format.
        if (slider.cellCount < 1) {
            _wdfRefuse(fileName, "slider %d has %d cells (at least 1)", slider.props.instanceId, slider.cellCount);
            return 0;
        }
        char why[WDF_ERROR_SIZE / 2];
        if (!dduiSliderCheckWdf(&slider, why, sizeof(why))) {
            _wdfRefuse(fileName, "%s", why);
            return 0;
        }
        return 1;
    }
    case WDF_TYPE_SCROLL_BAR: {
        // The thumb is the one part of a scroll bar that must have pictures.
        WdfScrollBar_t bar;
        std::memcpy(&bar, record, sizeof(bar));
        // Both states need a picture: one "none" among the two is enough to refuse the bar.
        if (std::strncmp(bar.thumbOnImage, "none", 4) == 0 || std::strncmp(bar.thumbOffImage, "none", 4) == 0) {
            _wdfRefuse(fileName, "scroll bar %d has no thumb picture", bar.props.instanceId);
            return 0;
        }
        return 1;
    }
    case WDF_TYPE_TEXT_BOX: {
        WdfTextBox_t box;
        std::memcpy(&box, record, sizeof(box));
        return _wdfCheckTextBox(fileName, box);
    }
    default:
        // Push buttons and picture boxes end up here: they have no value that is checked before
        // the control is made.
        return 1;
    }
}

// The checks a file must pass before any record is read: every count fits
// the file, the total names no more objects than the file holds, then the
// values the controls rely on are in range.
int32_t dduiWdfCheckFile(const char *fileName, const uint8_t *data, int32_t size)
{
    _wdfError[0] = '\0';
    // The length has to be tested before the header is copied, or the memcpy would read past a
    // short block.
    if (size < (int32_t)sizeof(WdfHeader_t)) {
        _wdfRefuse(fileName, "%d bytes, shorter than the %d-byte header", size, (int)sizeof(WdfHeader_t));
        return 0;
    }
    WdfHeader_t header;
    std::memcpy(&header, data, sizeof(header));
    // Another version is not reported as damage: the text is set directly, without the "damaged
    // file" wording and without the line on stderr.
    if (header.version != WDF_VERSION) {
        std::snprintf(_wdfError, sizeof(_wdfError), "%s: version %d, not %d", fileName, header.version, WDF_VERSION);
        return 0;
    }
    if (header.totalCount < 0) {
        _wdfRefuse(fileName, "total object count %d", header.totalCount);
        return 0;
    }
    // Offsets are kept in 64 bits: a count near 2^31 times the record size would overflow 32 bits
    // and could slip under the size test.
    int64_t end = (int64_t)sizeof(WdfHeader_t);
    int64_t records = 0;
    for (int32_t row = 0; row < WDF_TYPE_COUNT; row++) {
        int32_t count = header.counts[row];
        if (count < 0) {
            _wdfRefuse(fileName, "type %d has a count of %d", row + 1, count);
            return 0;
        }
        // No record size is known for such a type, so a count other than 0 would leave the start
        // of the following records unknown.
        if (_wdfTypes[row].createAll == NULL) {
            if (count != 0) {
                _wdfRefuse(fileName, "%d records of type %d, which has none", count, row + 1);
                return 0;
            }
            continue;
        }
        int64_t bytes = (int64_t)count * _wdfTypes[row].recordSize;
        // end is where this type's records start. With end at 500, 10 records of 100 bytes and a
        // file of 1400 bytes, 1500 is past the end and the file is refused. Bytes left over after
        // the last type are accepted.
        if (end + bytes > size) {
            _wdfRefuse(fileName, "%d records of type %d (%d bytes each from offset %lld) run past the end (%d bytes)",
                       count, row + 1, _wdfTypes[row].recordSize, (long long)end, size);
            return 0;
        }
        end += bytes;
        records += count;
    }
    // The index is made for the total: more than the records would be room
    // for objects that are not there (2^31 of them ask for 32 GB).
    if (header.totalCount > records) {
        _wdfRefuse(fileName, "total object count %d, but the file holds %lld records", header.totalCount,
                   (long long)records);
        return 0;
    }
    // The second pass relies on the first: only now is it known that stepping through the counts
    // stays inside the block.
    const uint8_t *record = data + sizeof(WdfHeader_t);
    for (int32_t row = 0; row < WDF_TYPE_COUNT; row++) {
        if (_wdfTypes[row].createAll == NULL)
            continue;
        for (int32_t i = 0; i < header.counts[row]; i++, record += _wdfTypes[row].recordSize)
            if (!_wdfCheckRecord(fileName, row + 1, record))
                return 0;
    }
    return 1;
}

// Appends an object to the handle's list and, while there is room, an index
// entry for it.
static void _wdfAddObject(WdfFile_t *wdf, int32_t typeId, int32_t instanceId, void *object, int32_t indexAlways)
{
    // The list has room for one object per record, so it needs no bound here. Only objects that
    // were really made enter it, which keeps its positions free of gaps.
    if (object != NULL) {
        wdf->objects[wdf->objectCount] = object;
        wdf->claimed[wdf->objectCount] = 0;
        wdf->objectCount++;
    }
    // With indexAlways a control that could not be made still gets an entry with a NULL object. It
    // takes up room under the total, and dduiWdfGetObject reports it like an id that is not there.
    if (object == NULL && !indexAlways)
        return;
    // With a total of 3 and 5 objects, the last two are listed but not indexed, so
    // dduiWdfGetObject cannot find them.
    if (wdf->indexCount >= wdf->header.totalCount)
        return;
    WdfIndexEntry_t *entry = &wdf->index[wdf->indexCount++];
    entry->typeId = typeId;
    entry->instanceId = instanceId;
    entry->object = object;
}

// A name field normalised in its own bytes: the field keeps its size and
// always ends in a NUL (a name is at most 12 characters, an 8.3 name).
static void _wdfFixField(char field[WDF_NAME_SIZE])
{
    // The work is done in a copy one byte longer, because the field itself may have no terminator
    // and is cleared before the result goes back.
    char name[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(name, field);
    std::memset(field, 0, WDF_NAME_SIZE);
    std::memcpy(field, name, _wdfLength(name, WDF_NAME_SIZE - 1));
}

// A font name field made a string of at most 12 characters (fonts are named
// as they stand: only image names are normalised).
static void _wdfBoundField(char field[WDF_NAME_SIZE])
{
    size_t length = _wdfLength(field, WDF_NAME_SIZE - 1);
    // At least one byte is cleared, since length never exceeds the field size less 1; a full field
    // loses its last character.
    std::memset(field + length, 0, WDF_NAME_SIZE - length);
}

static void _wdfFixStyle(WdfTextStyle_t *style)
{
    _wdfBoundField(style->fontName);
}

// Makes the objects of count records of one type as they stand in the file:
// each record copied out of the block, its name fields put right by fix,
// created under the window's parent and entered (_wdfAddObject).
template <typename Record_t, typename Create_t>
static void _wdfCreateEach(WdfFile_t *wdf, const uint8_t *records, int32_t count, int32_t typeId,
                           int32_t indexAlways, void (*fix)(Record_t *), Create_t create)
{
    for (int32_t i = 0; i < count; i++) {
        Record_t record;
        // A local copy gives the struct proper alignment and leaves the file's block unchanged by
        // fix. The next round overwrites it, so a create function must not keep the pointer it is
        // given.
        std::memcpy(&record, records + (size_t)i * sizeof(Record_t), sizeof(record));
        fix(&record);
        void *object = create(wdf->parent, &record);
        _wdfAddObject(wdf, typeId, record.props.instanceId, object, indexAlways);
    }
}

static void _wdfFixPushButton(WdfPushButton_t *record)
{
    _wdfFixField(record->props.backgroundImage);
    _wdfFixField(record->outImage);
    _wdfFixField(record->inImage);
}

void dduiWdfCreatePushButtons(WdfFile_t *wdf, const uint8_t *records, int32_t count)
{
    // The 0 means that a push button that could not be made leaves no index entry; picture boxes
    // and text boxes do the same, the other types pass 1.
    _wdfCreateEach(wdf, records, count, WDF_TYPE_PUSH_BUTTON, 0, _wdfFixPushButton, dduiPushButtonCreateFromWdf);
}

static void _wdfFixMenu(WdfMenu_t *record)
{
    _wdfFixField(record->props.backgroundImage);
    _wdfFixStyle(&record->normalStyle);
    _wdfFixStyle(&record->highlightStyle);
    // This names a menu description file, not a picture, so it is only bounded and not cut behind
    // its dot.
    _wdfBoundField(record->menuFile);
    _wdfFixField(record->leftFrameImage);
    _wdfFixField(record->topFrameImage);
    _wdfFixField(record->rightFrameImage);
    _wdfFixField(record->bottomFrameImage);
    _wdfFixField(record->highlightImage);
}

void dduiWdfCreateMenus(WdfFile_t *wdf, const uint8_t *records, int32_t count)
{
    _wdfCreateEach(wdf, records, count, WDF_TYPE_MENU, 1, _wdfFixMenu, dduiMenuCreateFromWdf);
}

static void _wdfFixSlider(WdfSlider_t *record)
{
    _wdfFixField(record->cellOffImage);
    _wdfFixField(record->cellOnImage);
    _wdfFixField(record->markerOffImage);
    _wdfFixField(record->markerOnImage);
}

void dduiWdfCreateSliders(WdfFile_t *wdf, const uint8_t *records, int32_t count)
{
    _wdfCreateEach(wdf, records, count, WDF_TYPE_SLIDER, 1, _wdfFixSlider, dduiSliderCreateFromWdf);
}

static void _wdfFixScrollBar(WdfScrollBar_t *record)
{
    _wdfFixField(record->props.backgroundImage);
    _wdfFixField(record->thumbOnImage);
    _wdfFixField(record->thumbOffImage);
}

void dduiWdfCreateScrollBars(WdfFile_t *wdf, const uint8_t *records, int32_t count)
{
    _wdfCreateEach(wdf, records, count, WDF_TYPE_SCROLL_BAR, 1, _wdfFixScrollBar, dduiScrollBarCreateFromWdf);
}

static void _wdfFixListBox(WdfListBox_t *record)
{
    _wdfFixField(record->props.backgroundImage);
    _wdfFixStyle(&record->headerStyle);
    _wdfFixStyle(&record->itemStyle);
}

void dduiWdfCreateListBoxes(WdfFile_t *wdf, const uint8_t *records, int32_t count)
{
    _wdfCreateEach(wdf, records, count, WDF_TYPE_LIST_BOX, 1, _wdfFixListBox, dduiListBoxCreateFromWdf);
}

static void _wdfFixPictureBox(WdfPictureBox_t *record)
{
    _wdfFixField(record->props.backgroundImage);
}

void dduiWdfCreatePictureBoxes(WdfFile_t *wdf, const uint8_t *records, int32_t count)
{
    _wdfCreateEach(wdf, records, count, WDF_TYPE_PICTURE_BOX, 0, _wdfFixPictureBox, dduiPictureBoxCreateFromWdf);
}

static void _wdfFixTextBox(WdfTextBox_t *record)
{
    // The font name is bounded and not put through _wdfFixField, which would cut a name behind a
    // dot.
    _wdfBoundField(record->fontName);
    _wdfFixField(record->props.backgroundImage);
}

void dduiWdfCreateTextBoxes(WdfFile_t *wdf, const uint8_t *records, int32_t count)
{
    _wdfCreateEach(wdf, records, count, WDF_TYPE_TEXT_BOX, 0, _wdfFixTextBox, dduiTextBoxCreateFromWdf);
}

// Expects a header that dduiWdfCheckFile has passed: the counts are used for sizes and steps
// without another test.
void dduiWdfCreateObjects(WdfFile_t *wdf, const uint8_t *records)
{
    int32_t total = wdf->header.totalCount > 0 ? wdf->header.totalCount : 0;
    int32_t made = 0;
    for (int32_t row = 0; row < WDF_TYPE_COUNT; row++)
        if (_wdfTypes[row].createAll != NULL)
            made += wdf->header.counts[row];
    // The two sizes differ on purpose: the index follows the header's total, the object and claim
    // lists the number of records. The 1 avoids asking for 0 bytes when a file describes no
    // controls.
    wdf->index = (WdfIndexEntry_t *)MemoryAllocUI(sizeof(WdfIndexEntry_t) * (size_t)(total > 0 ? total : 1));
    wdf->objects = (void **)MemoryAllocUI(sizeof(void *) * (size_t)(made > 0 ? made : 1));
    wdf->claimed = (uint8_t *)MemoryAllocUI((size_t)(made > 0 ? made : 1));
    if (!GASSERT(wdf->index != NULL && wdf->objects != NULL && wdf->claimed != NULL))
        return;
    std::memset(wdf->index, 0, sizeof(WdfIndexEntry_t) * (size_t)(total > 0 ? total : 1));
    wdf->indexCount = 0;
    wdf->objectCount = 0;
    const uint8_t *p = records;
    for (int32_t row = 0; row < WDF_TYPE_COUNT; row++) {
        const WdfTypeRow_t &type = _wdfTypes[row];
        if (type.createAll == NULL || type.recordSize == 0)
            continue;
        type.createAll(wdf, p, wdf->header.counts[row]);
        // The step has to match the one in dduiWdfCheckFile, also when some controls could not be
        // made; otherwise the next type would read its records from the wrong place.
        p += (size_t)wdf->header.counts[row] * (size_t)type.recordSize;
    }
}

void dduiWdfApplyWindowProps(WdfFile_t *wdf)
{
    char name[WDF_NAME_SIZE + 1];
    // The name is taken out before the header's own field is normalised. That field is put right
    // even without a parent, for which nothing else here is done.
    dduiWdfCopyImageName(name, wdf->header.uiObjectProps.backgroundImage);
    _wdfFixField(wdf->header.uiObjectProps.backgroundImage);
    if (wdf->parent == NULL)
        return;
    if (name[0] != '\0' && std::strcmp(name, "none") != 0) {
        DduiImage_t *image = dduiImageCreate(name);
        // A picture that cannot be had is no failure: the window goes without a background and
        // still gets its size below.
        if (image != NULL) {
            dduiWidgetAddImage(wdf->parent, image);
            dduiWidgetSelectImage(wdf->parent, image);
        }
    }
    dduiWidgetSetSize(wdf->parent, wdf->header.uiObjectProps.width, wdf->header.uiObjectProps.height);
}

void dduiWdfDestroyUnbound(WdfFile_t *wdf)
{
    // All three tests are needed, since a handle whose lists could not be allocated reaches this
    // with NULL pointers.
    if (wdf == NULL || wdf->objects == NULL || wdf->claimed == NULL)
        return;
    // Each control by its type's destroy function. The objects were made in
    // type order; when every record made its control, the counts give each
    // object's type, else the index entry that holds it does.
    int32_t made = 0;
    // Counts how many objects there would be if no control had failed; only when this equals
    // objectCount does a position in the list tell the type.
    for (int32_t row = 0; row < WDF_TYPE_COUNT; row++)
        if (_wdfTypes[row].createAll != NULL && wdf->header.counts[row] > 0)
            made += wdf->header.counts[row];
    // -1 means that the current row has not been looked at yet, so the loop below reads row 0
    // before it moves on.
    int32_t row = 0, leftInRow = -1;
    for (int32_t i = 0; i < wdf->objectCount; i++) {
        int32_t typeId = 0;
        if (made == wdf->objectCount) {
            // Moves to the next row that has objects left. With 2 push buttons and 1 menu, the
            // first object passes row 0 and opens row 1 with 2 left, the second uses that row up,
            // and the third passes rows 2 and 3 to row 4, type 5.
            while (leftInRow <= 0 && row < WDF_TYPE_COUNT) {
                if (leftInRow == 0)
                    row++;
                leftInRow = row < WDF_TYPE_COUNT && _wdfTypes[row].createAll != NULL ? wdf->header.counts[row] : 0;
                if (leftInRow < 0)
                    leftInRow = 0;
            }
            leftInRow--;
            typeId = row + 1;
        } else {
            for (int32_t j = 0; j < wdf->indexCount; j++)
                if (wdf->index[j].object == wdf->objects[i])
                    typeId = wdf->index[j].typeId;
        }
        // Claimed objects are skipped only here, after the row count has moved on; skipping them
        // earlier would shift the types of all objects behind them.
        if (wdf->claimed[i] || wdf->objects[i] == NULL)
            continue;
        if (typeId >= 1 && typeId <= WDF_TYPE_COUNT && _wdfTypes[typeId - 1].destroy != NULL)
            _wdfTypes[typeId - 1].destroy(wdf->objects[i]);
    }
    // Gone: the index and the object list no longer hold them.
    for (int32_t i = 0; i < wdf->objectCount; i++) {
        // Claimed objects stay in both lists, so they can still be looked up. With the others set
        // to NULL, a second call finds nothing to destroy.
        if (wdf->claimed[i])
            continue;
        for (int32_t j = 0; j < wdf->indexCount; j++)
            if (wdf->index[j].object == wdf->objects[i])
                wdf->index[j].object = NULL;
        wdf->objects[i] = NULL;
    }
}

// Frees the handle; the objects stay with their parent.
static void _wdfFreeHandle(WdfFile_t *wdf)
{
    // The pointers are tested one by one because dduiWdfLoad also comes here with a handle that
    // has little more than its file name.
    if (wdf->objects != NULL)
        MemoryFree(wdf->objects);
    if (wdf->claimed != NULL)
        MemoryFree(wdf->claimed);
    if (wdf->index != NULL)
        MemoryFree(wdf->index);
    if (wdf->fileName != NULL)
        MemoryFree(wdf->fileName);
    MemoryFree(wdf);
}

WdfFile_t *dduiWdfLoad(const char *fileName, DduiWidget_t *parentWidget)
{
    WdfFile_t *wdf = (WdfFile_t *)MemoryAllocUI(sizeof(WdfFile_t));
    if (!GASSERT(wdf != NULL))
        return NULL;
    // Zeroed before anything can fail, so that _wdfFreeHandle can tell at every exit which parts
    // exist.
    std::memset(wdf, 0, sizeof(*wdf));
    wdf->fileName = _wdfCopyString(fileName);
    wdf->parent = parentWidget;

    void *data = NULL;
    int32_t size = 0;
    if (UnzipLoadFile(fileName, &data, &size) != UNZIP_OK || data == NULL) {
        std::snprintf(_wdfError, sizeof(_wdfError), "%s: not in the resource archive", fileName);
        _wdfFreeHandle(wdf);
        return NULL;
    }
    // A refused file has made no control and has not touched the parent widget, so dropping the
    // data and the handle is all the clean-up needed.
    if (!dduiWdfCheckFile(fileName, (const uint8_t *)data, size)) {
        UnzipFreeFile(data);
        _wdfFreeHandle(wdf);
        return NULL;
    }
    // The header is copied because the handle needs its counts and total after the file's block is
    // freed below.
    std::memcpy(&wdf->header, data, sizeof(WdfHeader_t));
    dduiWdfCreateObjects(wdf, (const uint8_t *)data + sizeof(WdfHeader_t));
    dduiWdfApplyWindowProps(wdf);
    UnzipFreeFile(data);
    return wdf;
}

void *dduiWdfGetObject(WdfFile_t *wdf, int32_t typeId, int32_t instanceId)
{
    for (int32_t i = 0; i < wdf->indexCount; i++) {
        const WdfIndexEntry_t &entry = wdf->index[i];
        // The search goes by instance id alone and the first entry with that id decides: when id 7
        // is a slider, asking for list box 7 gives NULL at once, without the assertion below.
        if (entry.instanceId != instanceId)
            continue;
        if (entry.typeId != typeId)
            return NULL;
        if (entry.object != NULL)
            return entry.object;
        // An entry without an object is a control that could not be made; it is reported in the
        // same way as an unknown id.
        break;
    }
    char message[512];
    std::snprintf(message, sizeof(message), "Cannot retrieve Object typeId = %d, instanceId = %d not found in %s\n",
                  typeId, instanceId, wdf->fileName != NULL ? wdf->fileName : "");
    if (_wdfStrict)
        OsAssertFailed(__FILE_NAME__, __LINE__, message);
    return NULL;
}

int32_t dduiWdfBind(WdfFile_t *wdf, const WdfBinding_t *bindTable, int32_t count, void *screenRecord)
{
    // Stops at the first object that is missing. The slots before it are then filled and claimed,
    // the later ones untouched, so the screen record should start zeroed if dduiWdfDestroyObjects
    // is to clean up after a failed bind.
    for (int32_t i = 0; i < count; i++) {
        void *object = dduiWdfGetObject(wdf, bindTable[i].typeId, bindTable[i].instanceId);
        if (object == NULL)
            return 0;
        // The slot is known only by its byte offset, so the pointer is copied as bytes; offset has
        // to be that of a pointer field in the record.
        std::memcpy((uint8_t *)screenRecord + bindTable[i].offset, &object, sizeof(object));
        // The screen record owns it now.
        for (int32_t j = 0; j < wdf->objectCount; j++)
            if (wdf->objects[j] == object)
                wdf->claimed[j] = 1;
    }
    return 1;
}

void dduiWdfFree(WdfFile_t *wdf)
{
    // Frees the lists but no control: bound ones belong to the screen record, and for the others
    // the list was the only way to reach them by handle.
    if (wdf != NULL)
        _wdfFreeHandle(wdf);
}

void dduiWdfDestroyObjects(const WdfBinding_t *bindTable, int32_t count, void *screenRecord)
{
    for (int32_t i = 0; i < count; i++) {
        // The type comes from the table, not from the object, so this has to be the table the
        // record was bound with; another one would pick the wrong destroy function.
        int32_t typeId = bindTable[i].typeId;
        if (!GASSERT(typeId >= 1 && typeId <= WDF_TYPE_COUNT))
            continue;
        void *object;
        std::memcpy(&object, (uint8_t *)screenRecord + bindTable[i].offset, sizeof(object));
        if (_wdfTypes[typeId - 1].destroy != NULL && object != NULL)
            _wdfTypes[typeId - 1].destroy(object);
        // The slot no longer holds an object.
        object = NULL;
        // Clearing the slot lets the function run again on the same record, and a slot that was
        // never bound passes as long as it holds NULL.
        std::memcpy((uint8_t *)screenRecord + bindTable[i].offset, &object, sizeof(object));
    }
}

// ---------------------------------------------------------------------------
// Menu description files

MnuFile_t *dduiMnuOpen(const char *fileName)
{
    MnuFile_t *mnu = (MnuFile_t *)MemoryAllocUI(sizeof(MnuFile_t));
    if (!GASSERT(mnu != NULL))
        return NULL;
    std::memset(mnu, 0, sizeof(*mnu));
    mnu->fileName = _wdfCopyString(fileName);
    // The result is not looked at: a failed read still gives a handle, with no items and the
    // reason in dduiWdfGetError.
    dduiMnuRead(mnu);
    return mnu;
}

int32_t dduiMnuRead(MnuFile_t *mnu)
{
    _wdfError[0] = '\0';
    // The old items go first, so a read that fails leaves an empty menu and not the earlier one.
    // Pointers handed out by dduiMnuGetItems end here.
    if (mnu->items != NULL)
        MemoryFree(mnu->items);
    mnu->items = NULL;
    mnu->itemCount = 0;
    void *data = NULL;
    int32_t size = 0;
    if (UnzipLoadFile(mnu->fileName, &data, &size) != UNZIP_OK || data == NULL) {
        std::snprintf(_wdfError, sizeof(_wdfError), "%s: not in the resource archive", mnu->fileName);
        return 0;
    }
    if (size < (int32_t)sizeof(MnuHeader_t)) {
        _wdfRefuse(mnu->fileName, "%d bytes, shorter than the %d-byte header", size, (int)sizeof(MnuHeader_t));
        UnzipFreeFile(data);
        return 0;
    }
    MnuHeader_t header;
    std::memcpy(&header, data, sizeof(header));
    mnu->version = header.version;
    // count is what the file claims and is set before the checks; itemCount is what was loaded and
    // stays 0 until the end.
    mnu->count = header.itemCount;
    if (header.version != MNU_VERSION) {
        std::snprintf(_wdfError, sizeof(_wdfError), "%s: version %d, not %d", mnu->fileName, header.version,
                      MNU_VERSION);
        UnzipFreeFile(data);
        return 0;
    }
    int64_t need = (int64_t)sizeof(MnuHeader_t) + (int64_t)header.itemCount * (int64_t)sizeof(MnuItem_t);
    // The negative test is needed on its own, because a negative count makes need small and would
    // pass the comparison with size.
    if (header.itemCount < 0 || need > size) {
        _wdfRefuse(mnu->fileName, "%d menu items (%d bytes each from offset 8) run past the end (%d bytes)",
                   header.itemCount, (int)sizeof(MnuItem_t), size);
        UnzipFreeFile(data);
        return 0;
    }
    // The menu keeps its items by id: an id given twice is a damaged file.
    std::vector<int32_t> ids((size_t)header.itemCount);
    // The ids are read straight from the file's bytes, before any item is copied, so a refused
    // file costs no pool allocation for items.
    for (int32_t i = 0; i < header.itemCount; i++)
        ids[(size_t)i] = (int32_t)LeRead32((const uint8_t *)data + sizeof(MnuHeader_t) +
                                           (size_t)i * sizeof(MnuItem_t) + offsetof(MnuItem_t, itemId));
    // Sorting puts equal ids side by side, where adjacent_find sees them: 7, 3, 7 becomes 3, 7, 7
    // and 7 is reported.
    std::sort(ids.begin(), ids.end());
    const auto shared = std::adjacent_find(ids.begin(), ids.end());
    if (shared != ids.end()) {
        _wdfRefuse(mnu->fileName, "two of its %d menu items have the id %d (ids are unique within a menu)",
                   header.itemCount, *shared);
        UnzipFreeFile(data);
        return 0;
    }
    // A menu with no items is valid: items stays NULL and the read returns 1.
    if (header.itemCount > 0) {
        mnu->items = (MnuItem_t *)MemoryAllocUI(sizeof(MnuItem_t) * (size_t)header.itemCount);
        if (!GASSERT(mnu->items != NULL)) {
            UnzipFreeFile(data);
            return 0;
        }
        std::memcpy(mnu->items, (const uint8_t *)data + sizeof(MnuHeader_t),
                    sizeof(MnuItem_t) * (size_t)header.itemCount);
        for (int32_t i = 0; i < header.itemCount; i++) {
            _wdfFixField(mnu->items[i].iconImage);
            // The text may fill its field without a terminator; its last byte is given up for one.
            mnu->items[i].text[sizeof(mnu->items[i].text) - 1] = '\0';
        }
    }
    mnu->itemCount = header.itemCount;
    UnzipFreeFile(data);
    return 1;
}

// The caller gets the handle's own array, not a copy: it lasts until the next dduiMnuRead or
// dduiMnuFree on this handle and must not be freed.
void dduiMnuGetItems(MnuFile_t *mnu, MnuItem_t **outItems, int32_t *outCount)
{
    *outItems = mnu->items;
    *outCount = mnu->itemCount;
}

void dduiMnuFree(MnuFile_t *mnu)
{
    if (mnu == NULL)
        return;
    // The items are freed with the handle, so anything that still uses the array from
    // dduiMnuGetItems has to be finished first.
    if (mnu->items != NULL)
        MemoryFree(mnu->items);
    if (mnu->fileName != NULL)
        MemoryFree(mnu->fileName);
    MemoryFree(mnu);
}
