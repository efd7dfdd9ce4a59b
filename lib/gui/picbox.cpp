/*
 * Wraps a widget in a record that shows a picture and turns mouse events into callbacks. The
 * record is handed to its widget as user data, which is how the event handler finds the box again.
 * The widget keeps the list of attached pictures while box->image remembers the current one, so
 * code that changes the picture has to update both. A box made from a layout record starts without
 * a click callback and needs one set afterwards.
 */
#include "lib/gui/picbox.h"

#include <cstring>

#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Copied into a box at creation, so a change reaches only boxes made later; existing boxes keep
// the callback they have.
static PictureBoxPressCallback_t _pictureBoxDefaultPress = NULL;

// Returns 1 for the three handled kinds even when the box is disabled or has no callback, and 0
// for the rest.
static int32_t _PictureBoxEvent(DduiWidget_t *, DduiEvent_t *event, void *userData)
{
    PictureBox_t *box = (PictureBox_t *)userData;
    switch (event->kind) {
    case DDUI_EVENT_LBUTTON_UP:
        if (box->enabled) {
            if (box->buttonMode) {
                // The box is read again after this call, so a press callback must not destroy it.
                if (box->pressCallback != NULL)
                    box->pressCallback(box, box->pressData);
                if (box->clickCallback != NULL)
                    box->clickCallback(box, box->userData, 1);
            } else if (box->clickCallback != NULL) {
                box->clickCallback(box, event, 0);
            }
        }
        return 1;
    case DDUI_EVENT_ENTER:
    case DDUI_EVENT_LEAVE:
        // Button mode drops enter and leave, because its click callback receives the user data
        // where an event would otherwise be.
        if (box->enabled && !box->buttonMode && box->clickCallback != NULL)
            box->clickCallback(box, event, 0);
        return 1;
    default:
        return 0;
    }
}

static void _PictureBoxDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *)
{
    dduiWidgetDrawImage(widget, gdc);
    dduiWidgetDrawChildren(widget, gdc);
}

PictureBox_t *dduiPictureBoxCreate(PictureBoxClickCallback_t clickCallback, void *userData)
{
    PictureBox_t *pictBox = (PictureBox_t *)MemoryAllocUI(sizeof(PictureBox_t));
    if (!GASSERT(pictBox != NULL))
        return NULL;
    // Zeroing leaves button mode off and the picture and pressData NULL; the assignments below
    // fill in the rest.
    std::memset(pictBox, 0, sizeof(*pictBox));
    pictBox->clickCallback = clickCallback;
    pictBox->pressCallback = _pictureBoxDefaultPress;
    pictBox->enabled = 1;
    pictBox->userData = userData;
    pictBox->widget = dduiWidgetCreate(_PictureBoxEvent, _PictureBoxDraw, pictBox);
    if (pictBox->widget == NULL) {
        MemoryFree(pictBox);
        return NULL;
    }
    return pictBox;
}

PictureBox_t *dduiPictureBoxCreateFromWdf(DduiWidget_t *parent, const WdfPictureBox_t *record)
{
    PictureBox_t *box = dduiPictureBoxCreate(NULL, NULL);
    if (box == NULL)
        return NULL;
    dduiWidgetSetGeometry(box->widget, record);
    char name[WDF_NAME_SIZE + 1];
    dduiWdfCopyImageName(name, record->props.backgroundImage);
    // Only four characters are compared, so "none" and "none_a" both mean no picture. An empty
    // name means the same.
    if (std::strncmp(name, "none", 4) != 0 && name[0] != '\0') {
        int32_t index = dduiWidgetAddImageByName(box->widget, name);
        DduiImage_t *image = dduiWidgetGetImageAt(box->widget, index);
        // The index alone does not prove that the wanted picture was loaded, so its name is
        // checked too. On a mismatch the box stays without a current picture.
        if (image != NULL && std::strcmp(dduiImageGetName(image), name) == 0) {
            dduiWidgetSelectImage(box->widget, image);
            box->image = image;
        }
        // Comes after the selection, so the record's size has the last word.
        dduiWidgetSetSize(box->widget, record->props.width, record->props.height);
    }
    if (parent != NULL)
        dduiWidgetAddChild(parent, box->widget);
    return box;
}

void dduiPictureBoxDestroy(PictureBox_t *box)
{
    if (box == NULL)
        return;
    dduiWidgetDestroy(box->widget);
    MemoryFree(box);
}

// Replacing a picture destroys only the current one. With A and B attached and A current, setting
// "B" selects B and keeps A; setting "C" then destroys B, still keeps A, and loads C.
void dduiPictureBoxSetImage(PictureBox_t *box, const char *imageName)
{
    if (box == NULL)
        return;
    if (imageName == NULL) {
        if (box->image != NULL) {
            // Detached before it is destroyed, so the widget's list never holds a dead picture.
            dduiWidgetRemoveImage(box->widget, box->image);
            dduiImageDestroy(box->image);
            box->image = NULL;
        }
        dduiWidgetSelectImage(box->widget, NULL);
        dduiWidgetInvalidate(box->widget);
        return;
    }
    for (int32_t i = 0; i < dduiWidgetGetImageCount(box->widget); i++) {
        DduiImage_t *image = dduiWidgetGetImageAt(box->widget, i);
        if (std::strcmp(dduiImageGetName(image), imageName) == 0) {
            dduiWidgetSelectImage(box->widget, image);
            box->image = image;
            dduiWidgetInvalidate(box->widget);
            return;
        }
    }
    if (box->image != NULL) {
        dduiWidgetRemoveImage(box->widget, box->image);
        dduiImageDestroy(box->image);
        box->image = NULL;
    }
    DduiImage_t *image = dduiImageCreate(imageName);
    // The old picture is already gone here; if loading fails, box->image stays NULL.
    if (image != NULL) {
        dduiWidgetAddImage(box->widget, image);
        dduiWidgetSelectImage(box->widget, image);
        box->image = image;
    }
    dduiWidgetInvalidate(box->widget);
}

DduiImage_t *dduiPictureBoxGetImage(PictureBox_t *box)
{
    return box != NULL ? box->image : NULL;
}

const char *dduiPictureBoxGetImageSurface(PictureBox_t *box)
{
    if (box == NULL || box->image == NULL)
        return NULL;
    return dduiImageGetName(box->image);
}

void dduiPictureBoxSetTransparent(PictureBox_t *box)
{
    if (box != NULL && box->image != NULL)
        dduiImageSetTransparent(box->image);
}

void dduiPictureBoxSetButtonMode(PictureBox_t *box, int32_t on)
{
    box->buttonMode = on;
}

void dduiPictureBoxSetCallback(PictureBox_t *box, PictureBoxClickCallback_t fn)
{
    box->clickCallback = fn;
}

void dduiPictureBoxSetPressCallback(PictureBox_t *box, PictureBoxPressCallback_t fn)
{
    box->pressCallback = fn;
}

void dduiPictureBoxSetDefaultPressCallback(PictureBoxPressCallback_t fn)
{
    _pictureBoxDefaultPress = fn;
}

void *dduiPictureBoxGetUserData(PictureBox_t *box)
{
    return box->userData;
}

void dduiPictureBoxSetUserData(PictureBox_t *box, void *userData)
{
    box->userData = userData;
}

int32_t dduiPictureBoxIsEnabled(PictureBox_t *box)
{
    return box->enabled;
}

DduiWidget_t *dduiPictureBoxGetWidget(PictureBox_t *box)
{
    return box != NULL ? box->widget : NULL;
}
