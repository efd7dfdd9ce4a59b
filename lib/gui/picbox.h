// Picture boxes: a widget showing one picture (and its children). In button
// mode a left release calls the press callback (the click sound) and then
// the click callback with (box, userData, 1); otherwise the click callback
// receives every left release, enter and leave with the event itself.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/gui/image.h"
#include "lib/gui/wdf.h"
#include "lib/gui/widget.h"

typedef struct PictureBox_t PictureBox_t;

// arg: the event (not in button mode), or the box's user data (button mode;
// clicked is then 1).
typedef void (*PictureBoxClickCallback_t)(PictureBox_t *box, void *arg, int32_t clicked);
typedef void (*PictureBoxPressCallback_t)(PictureBox_t *box, void *pressData);

struct PictureBox_t {
    DduiWidget_t *widget;      // user data: the box
    PictureBoxClickCallback_t clickCallback;
    PictureBoxPressCallback_t pressCallback;
    int32_t buttonMode;
    DduiImage_t *image;        // NULL: none
    int32_t enabled;
    void *userData;
    void *pressData;
};

PictureBox_t *dduiPictureBoxCreate(PictureBoxClickCallback_t clickCallback, void *userData);
// At the record's rectangle, with the record's picture (unless its name
// begins with "none") kept at the record's size; added to parent.
PictureBox_t *dduiPictureBoxCreateFromWdf(DduiWidget_t *parent, const WdfPictureBox_t *record);
// Destroys the widget (and its pictures) and frees the record; NULL ignored.
void dduiPictureBoxDestroy(PictureBox_t *box);
// NULL removes the picture; a name the widget already holds is selected
// again without loading.
void dduiPictureBoxSetImage(PictureBox_t *box, const char *imageName);
DduiImage_t *dduiPictureBoxGetImage(PictureBox_t *box);
// The name of the current picture, NULL when none.
const char *dduiPictureBoxGetImageSurface(PictureBox_t *box);
void dduiPictureBoxSetTransparent(PictureBox_t *box);
void dduiPictureBoxSetButtonMode(PictureBox_t *box, int32_t on);
void dduiPictureBoxSetCallback(PictureBox_t *box, PictureBoxClickCallback_t fn);
void dduiPictureBoxSetPressCallback(PictureBox_t *box, PictureBoxPressCallback_t fn);
void dduiPictureBoxSetDefaultPressCallback(PictureBoxPressCallback_t fn);
void *dduiPictureBoxGetUserData(PictureBox_t *box);
void dduiPictureBoxSetUserData(PictureBox_t *box, void *userData);
int32_t dduiPictureBoxIsEnabled(PictureBox_t *box);
DduiWidget_t *dduiPictureBoxGetWidget(PictureBox_t *box);
