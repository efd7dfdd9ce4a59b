// Dialog boxes: small modal windows laid out by the per-empire dialog
// layouts, with a message, optionally a title and a picture, and up to
// twelve push buttons identified by bit values (bit i is push button
// 9901 + i).
//
// A dialog is created for one of the eight fixed layouts (the dialog type is
// the layout's object mask), shown under a parent widget, made modal and
// recorded on a stack of at most DIALOG_STACK_SIZE open dialogs. A seventh
// dialog is refused, and a line says so on stdout: DialogCreate makes none
// (NULL) while six are open, and DialogShow with six open leaves a dialog
// made earlier unshown, closing it when it destroys itself on close (so it
// is destroyed, never left behind). Buttons,
// Escape and Enter close a dialog; a destroy-on-close dialog destroys itself
// at the next run of the software timers.
//
// The waiting dialogs (DialogAskYesNo, DialogMessageBoxWait) run the
// program's idle pass until they are answered: the shell installs its pass
// (the main loop's idle step and message pump) with DialogSetIdleFunc. A
// wait that has no idle pass to run, or whose dialog could not be shown,
// does not wait: the question is answered DIALOG_ANSWER_NO.
//
// What the dialogs need of the game (game in progress, the player's empire,
// the animation flag, the cursor, the in-game pop-ups, the event reports'
// voice timer) comes through DialogSetServices; a missing service does
// nothing and a missing query answers 0.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "lib/containers/stack.h"
#include "lib/gui/draw.h"
#include "lib/gui/pushbtn.h"
#include "lib/gui/widget.h"

struct PictureBox_t;
struct TextBox_t;

#define DIALOG_STACK_SIZE 6
#define DIALOG_MAX_BUTTONS 12
#define DIALOG_FIRST_BUTTON_ID 9901
#define DIALOG_PICTURE_ID 9800
#define DIALOG_MESSAGE_ID 9801
#define DIALOG_TITLE_ID 9802
#define DIALOG_CREDITS_SCREEN 18
#define DIALOG_NO_SOUND (-2)
#define DIALOG_DESTROY_PENDING (-2)  // destroyOnClose of a closed dialog about to be destroyed
#define DIALOG_CURSOR_EMPIRE 7       // the game cursor while a dialog is up

// Object mask bits.
#define DIALOG_MASK_PICTURE 0x20000000u
#define DIALOG_MASK_MESSAGE 0x40000000u
#define DIALOG_MASK_TITLE 0x80000000u

// The eight dialog types (object masks of their layouts).
#define DIALOG_TYPE_WAIT 0x40000000u      // "txtdlg.wdf"
#define DIALOG_TYPE_MESSAGE 0x40000001u   // "dialog.wdf"
#define DIALOG_TYPE_BUY 0x40000012u       // "buydlg.wdf"
#define DIALOG_TYPE_GO 0x40000022u        // "godlg.wdf"
#define DIALOG_TYPE_STOP 0x40000042u      // "stpdlg.wdf"
#define DIALOG_TYPE_BATTLE 0x40000700u    // "fiskdlg.wdf"
#define DIALOG_TYPE_YESNO 0x40000c00u     // "yndlg.wdf"
#define DIALOG_TYPE_INCIDENT 0xe0000001u  // "edialog.wdf"

// Button bits.
#define DIALOG_BUTTON_OK 1
#define DIALOG_BUTTON_CANCEL 2
#define DIALOG_BUTTON_YES 1024
#define DIALOG_BUTTON_NO 2048
#define DIALOG_ANSWER_YES 1024
#define DIALOG_ANSWER_NO 2048

typedef struct Dialog_t Dialog_t;

// Called as fn(button, dialog): the same shape as a push button's action.
typedef void (*DialogButtonCallback_t)(PushButton_t *button, void *dialog);
typedef int32_t (*DialogKeyHandler_t)(Dialog_t *dialog, DduiEvent_t *event, void *callbackData);
typedef void (*DialogCloseCallback_t)(Dialog_t *dialog, void *callbackData);
// One idle pass of the program: the main loop's idle step, then its message
// pump (timers, input, redraws).
typedef void (*DialogIdleFunc_t)(void);

struct Dialog_t {
    DduiWidget_t *widget;      // user data: the dialog; depth 1; picture: the layout's background
    PictureBox_t *pictureBox;  // instance 9800, or NULL
    PushButton_t *buttons[DIALOG_MAX_BUTTONS];  // instance 9901 + i, bit 1 << i; NULL where absent
    DialogButtonCallback_t buttonCallbacks[DIALOG_MAX_BUTTONS];  // run before a close-on-press button closes
    intptr_t buttonData[DIALOG_MAX_BUTTONS];
    TextBox_t *messageText;    // instance 9801, or NULL
    TextBox_t *titleText;      // instance 9802, or NULL
    int32_t attached;
    DduiWidget_t *parent;      // the widget the dialog is shown under, or NULL
    int32_t destroyOnClose;    // non-zero: destroyed after closing; DIALOG_DESTROY_PENDING once closed
    int32_t savedAnimationMode;
    DialogKeyHandler_t keyHandler;
    DialogCloseCallback_t closeCallback;
    void *callbackData;
};

// What the dialogs use of the game and the shell; every member may be NULL.
typedef struct DialogServices_t {
    int32_t (*gameInProgress)(void);
    int32_t (*playerEmpire)(void);               // the player's empire id while a game runs
    uint32_t (*playerPaletteColor7)(void);       // the title colour, 0x00BBGGRR
    int32_t (*mainGetAnimationMode)(void);
    void (*mainClearAnimationMode)(void);
    void (*mainSetAnimationMode)(void);
    void (*cursorSet)(int32_t cursorId);
    int32_t (*markerIsShown)(void);
    void (*markerHide)(void);
    int32_t (*incidentGetVoiceTimer)(void);
    void (*incidentClearVoiceTimer)(void);
    int32_t (*summaryIsOpen)(void);
    void (*summaryClose)(void);
    int32_t (*chatWindowIsOpen)(void);
    void (*chatWindowClose)(void);
    int32_t (*meetRaceIsOpen)(void);
    void (*meetRaceClose)(void);
    int32_t (*solarSysIsNumberDialogOpen)(void);
    void (*solarSysCloseNumberDialog)(void);
} DialogServices_t;

// ---------------------------------------------------------------------------
// Set-up

// Installs the services (copied; NULL removes them all).
void DialogSetServices(const DialogServices_t *services);
// Installs the idle pass the waiting dialogs run (NULL: none).
void DialogSetIdleFunc(DialogIdleFunc_t idle);
// Creates and destroys the stack of open dialogs (the screen manager's
// start-up and exit). Creation asserts "_dialogStack != NULL".
void DialogStackCreate(void);
void DialogStackDestroy(void);
Stack_t *DialogGetStack(void);
// The layout file name of a dialog type for the current empire ("%c%s") in
// out; 0 for a type outside the table.
int32_t DialogGetLayoutName(uint32_t dialogType, char *out, int32_t size);

// ---------------------------------------------------------------------------
// Primitives

Dialog_t *DialogCreate(uint32_t dialogType, int32_t destroyOnClose, void *data);
void DialogShow(Dialog_t *dialog, DduiWidget_t *parent, int32_t x, int32_t y, int32_t soundId, const char *text);
void DialogClose(Dialog_t *dialog);
void DialogSetText(Dialog_t *dialog, const char *text);
void DialogSetTitle(Dialog_t *dialog, const char *text);
void DialogSetPicture(Dialog_t *dialog, const char *imageName);
void DialogSetButtonCallback(Dialog_t *dialog, int32_t buttonBit, DialogButtonCallback_t fn, int32_t closeOnPress);
void DialogEnableButton(Dialog_t *dialog, int32_t buttonBit, int32_t on);
void DialogSetButtonData(Dialog_t *dialog, int32_t buttonBit, intptr_t data);
intptr_t DialogGetButtonData(Dialog_t *dialog, int32_t buttonBit);
void DialogSetCloseCallback(Dialog_t *dialog, DialogCloseCallback_t fn);
void DialogSetKeyHandler(Dialog_t *dialog, DialogKeyHandler_t fn, void *data);
// The top-left corner that centres the dialog on the screen; returns outPoint.
DduiPoint_t *DialogGetCentredPosition(Dialog_t *dialog, DduiPoint_t *outPoint);
// 1 with the position of the topmost dialog's widget in its parent, 0 when
// no dialog is open.
int32_t DialogGetTopPosition(DduiPoint_t *outPoint);

// ---------------------------------------------------------------------------
// Ready-made dialogs (x = y = -1 centres them)

Dialog_t *DialogMessageBox(DduiWidget_t *parent, int32_t x, int32_t y, const char *text);
Dialog_t *DialogMessageBoxWait(DduiWidget_t *parent, int32_t x, int32_t y, const char *text);
Dialog_t *DialogShowWait(DduiWidget_t *ignored, int32_t x, int32_t y, const char *text);
int32_t DialogAskYesNo(DduiWidget_t *parent, int32_t x, int32_t y, const char *text);

void DialogCloseAll(void);
void DialogCloseAllStacked(void);
int32_t DialogAnyOpen(void);

// ---------------------------------------------------------------------------
// Inside the module (exposed for tests)

int32_t DialogHandleEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData);
void DialogDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData);
void DialogButtonCloseHandler(PushButton_t *button, void *dialog);
void DialogDestroy(Dialog_t *dialog);
void DialogDestroyTimerCallback(int32_t timerId, void *dialog);
void DialogAnswerYes(PushButton_t *button, void *dialog);
void DialogAnswerNo(PushButton_t *button, void *dialog);
void DialogMessageBoxDone(PushButton_t *button, void *dialog);
// The number of dialogs recorded on the stack.
int32_t DialogGetStackCount(void);
