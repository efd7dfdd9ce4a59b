/*
 * Builds pop-up dialogs from layout files, shows them modally and keeps the open ones on a stack.
 * DialogCreate loads the layout and collects its pieces, DialogShow attaches the widget and
 * records it, and DialogClose undoes this; a destroy-on-close dialog is then freed from a timer
 * rather than at once. The yes/no question and the waiting message box run idle passes until a
 * button or the close callback sets a flag. Other parts of the program are reached through
 * optional service functions, tested before they are called. DialogStackCreate has to run first,
 * or shown dialogs are not recorded.
 */
#include "source/ui/dialog.h"

#include <cstdio>
#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/image.h"
#include "lib/gui/picbox.h"
#include "lib/gui/textbox.h"
#include "lib/gui/tip.h"
#include "lib/gui/wdf.h"
#include "platform/os/osassert.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "source/ui/screens.h"

#define DIALOG_KEY_ESCAPE 27
#define DIALOG_KEY_ENTER 13
#define DIALOG_NAME_SIZE 32
#define DIALOG_NO_GAME_EMPIRE 1  // whose layouts are used outside a game

// One row of the layout table.
typedef struct DialogLayout_t {
    // The type is also the mask of the pieces its layout must hold; DialogCreate compares the two.
    uint32_t dialogType;
    const char *fileName;
} DialogLayout_t;

static const DialogLayout_t _dialogLayouts[] = {
    {DIALOG_TYPE_WAIT, "txtdlg.wdf"},   {DIALOG_TYPE_MESSAGE, "dialog.wdf"}, {DIALOG_TYPE_BUY, "buydlg.wdf"},
    {DIALOG_TYPE_GO, "godlg.wdf"},      {DIALOG_TYPE_STOP, "stpdlg.wdf"},    {DIALOG_TYPE_BATTLE, "fiskdlg.wdf"},
    {DIALOG_TYPE_YESNO, "yndlg.wdf"},   {DIALOG_TYPE_INCIDENT, "edialog.wdf"},
};

static Stack_t *_dialogStack = NULL;
// 0 while a question is unanswered; the yes and no buttons and the close-all functions write it.
static int32_t _dialogAnswer = 0;
static int32_t _dialogMessageBoxDone = 0;
static DialogServices_t _dialogServices;
static DialogIdleFunc_t _dialogIdleFunc = NULL;

// ---------------------------------------------------------------------------
// Services

void DialogSetServices(const DialogServices_t *services)
{
    // The structure is copied, so the caller's own need not outlive the call. NULL clears every
    // service, and the fallbacks apply, such as no game in progress.
    if (services != NULL)
        _dialogServices = *services;
    else
        std::memset(&_dialogServices, 0, sizeof(_dialogServices));
}

void DialogSetIdleFunc(DialogIdleFunc_t idle)
{
    _dialogIdleFunc = idle;
}

static int32_t _DialogGameInProgress(void)
{
    return _dialogServices.gameInProgress != NULL && _dialogServices.gameInProgress();
}

// ---------------------------------------------------------------------------
// The stack of open dialogs

void DialogStackCreate(void)
{
    // The elements are Dialog_t pointers, not records: entries are read as Dialog_t **, and taking
    // one off the stack frees no dialog.
    _dialogStack = StackCreate(sizeof(Dialog_t *), MemoryAllocUI, MemoryFree, DIALOG_STACK_SIZE);
    GASSERT(_dialogStack != NULL);
}

void DialogStackDestroy(void)
{
    // Only the stack goes: dialogs still recorded on it are neither closed nor freed here.
    if (_dialogStack != NULL) {
        StackDestroy(_dialogStack);
        _dialogStack = NULL;
    }
}

Stack_t *DialogGetStack(void)
{
    return _dialogStack;
}

int32_t DialogGetStackCount(void)
{
    return _dialogStack != NULL ? _dialogStack->count : 0;
}

static Dialog_t *_DialogStackTop(void)
{
    if (_dialogStack == NULL)
        return NULL;
    Dialog_t **top = (Dialog_t **)StackTop(_dialogStack);
    return top != NULL ? *top : NULL;
}

// Takes every record of dialog off the stack; the others keep their order.
static void _DialogStackRemove(Dialog_t *dialog)
{
    if (_dialogStack == NULL)
        return;
    // Popping lists the entries from the top down, so pushing back from the end of kept restores
    // their order. With A, B, C from the bottom and B removed, kept holds C, A; A is pushed first,
    // then C.
    Dialog_t *kept[DIALOG_STACK_SIZE];
    int32_t keptCount = 0;
    while (!StackIsEmpty(_dialogStack)) {
        Dialog_t *item = *(Dialog_t **)StackPop(_dialogStack);
        if (item != dialog && keptCount < DIALOG_STACK_SIZE)
            kept[keptCount++] = item;
    }
    while (keptCount > 0) {
        keptCount--;
        StackPush(_dialogStack, &kept[keptCount]);
    }
}

// ---------------------------------------------------------------------------
// Creation and destruction

int32_t DialogGetLayoutName(uint32_t dialogType, char *out, int32_t size)
{
    for (const DialogLayout_t &layout : _dialogLayouts) {
        if (layout.dialogType != dialogType)
            continue;
        int32_t empireId = DIALOG_NO_GAME_EMPIRE;
        if (_DialogGameInProgress() && _dialogServices.playerEmpire != NULL)
            empireId = _dialogServices.playerEmpire();
        // The empire's letter goes in front of the table's name. The longest names, such as
        // "edialog.wdf", make 12 characters with it, so 13 bytes hold any result.
        snprintf(out, (size_t)size, "%c%s", ScreensGetEmpireLetter(empireId), layout.fileName);
        return 1;
    }
    if (size > 0)
        out[0] = '\0';
    return 0;
}

Dialog_t *DialogCreate(uint32_t dialogType, int32_t destroyOnClose, void *data)
{
    // It could never be shown.
    if (DialogGetStackCount() >= DIALOG_STACK_SIZE) {
        printf("Dialog: %d dialogs are open already, dialog not created\n", DIALOG_STACK_SIZE);
        return NULL;
    }
    Dialog_t *box = (Dialog_t *)MemoryAllocUI(sizeof(Dialog_t));
    if (!GASSERT(box != NULL))
        return NULL;
    // Zeroed memory lets DialogDestroy run on the early failure paths below, where it must find no
    // parent and no buttons.
    std::memset(box, 0, sizeof(*box));
    box->widget = dduiWidgetCreate(DialogHandleEvent, DialogDraw, box);
    box->destroyOnClose = destroyOnClose;
    box->callbackData = data;
    dduiWidgetSetDepth(box->widget, 1);

    char fileName[DIALOG_NAME_SIZE];
    if (!DialogGetLayoutName(dialogType, fileName, (int32_t)sizeof(fileName))) {
        GASSERT(0);
        DialogDestroy(box);
        return NULL;
    }

    // Strict mode stays off through the lookups, since a layout holds only some of the pieces
    // searched for. Both the failure path and the normal one must turn it on again.
    dduiWdfSetStrict(0);
    WdfFile_t *wdf = dduiWdfLoad(fileName, box->widget);
    if (!GASSERT(wdf != NULL)) {
        dduiWdfSetStrict(1);
        DialogDestroy(box);
        return NULL;
    }
    uint32_t objectMask = 0;
    box->pictureBox = (PictureBox_t *)dduiWdfGetObject(wdf, WDF_TYPE_PICTURE_BOX, DIALOG_PICTURE_ID);
    if (box->pictureBox != NULL) {
        objectMask |= DIALOG_MASK_PICTURE;
        dduiWidgetAddChild(box->widget, dduiPictureBoxGetWidget(box->pictureBox));
    }
    box->messageText = (TextBox_t *)dduiWdfGetObject(wdf, WDF_TYPE_TEXT_BOX, DIALOG_MESSAGE_ID);
    if (box->messageText != NULL) {
        objectMask |= DIALOG_MASK_MESSAGE;
        dduiWidgetAddChild(box->widget, dduiTextBoxGetWidget(box->messageText));
    }
    box->titleText = (TextBox_t *)dduiWdfGetObject(wdf, WDF_TYPE_TEXT_BOX, DIALOG_TITLE_ID);
    if (box->titleText != NULL) {
        objectMask |= DIALOG_MASK_TITLE;
        dduiWidgetAddChild(box->widget, dduiTextBoxGetWidget(box->titleText));
    }
    for (int32_t i = 0; i < DIALOG_MAX_BUTTONS; i++) {
        // Button i has the ID DIALOG_FIRST_BUTTON_ID + i and the bit 1 << i, so the third one (i =
        // 2) adds 4 to the mask. The same bits name the buttons in DialogSetButtonCallback and the
        // functions after it.
        box->buttons[i] = (PushButton_t *)dduiWdfGetObject(wdf, WDF_TYPE_PUSH_BUTTON, DIALOG_FIRST_BUTTON_ID + i);
        if (box->buttons[i] != NULL)
            objectMask |= 1u << i;
        box->buttonData[i] = 0;
    }
    dduiWdfFree(wdf);
    dduiWdfSetStrict(1);

    // The pieces found must be exactly those named by the type's bits: an extra button among the
    // IDs looked up fails this just as a missing text box does.
    GASSERT(objectMask == dialogType);

    DduiWidget_t *widget = box->widget;
    if (widget->currentImage >= 0 && widget->currentImage < widget->numImages)
        dduiImageSetTransparent(widget->images[widget->currentImage]);
    return box;
}

void DialogDestroy(Dialog_t *dialog)
{
    if (dialog == NULL)
        return;
    // A dialog destroyed while shown leaves the screen first.
    if (dialog->parent != NULL)
        dduiWidgetRemoveChild(dialog->parent, dialog->widget);
    // The modal list and the stack must forget the dialog before its memory goes, or they would
    // keep a pointer to a freed record. The close callback is not run on this path.
    DisplayModalRemove(dialog->widget);
    _DialogStackRemove(dialog);

    dduiPictureBoxDestroy(dialog->pictureBox);
    dduiTextBoxDestroy(dialog->messageText);
    dduiTextBoxDestroy(dialog->titleText);
    for (int32_t i = 0; i < DIALOG_MAX_BUTTONS; i++)
        if (dialog->buttons[i] != NULL)
            dduiPushButtonDestroy(dialog->buttons[i]);
    dduiWidgetDestroy(dialog->widget);
    MemoryFree(dialog);
}

void DialogDestroyTimerCallback(int32_t timerId, void *dialog)
{
    (void)timerId;
    DialogDestroy((Dialog_t *)dialog);
}

// ---------------------------------------------------------------------------
// Showing and closing

// A destroy-on-close dialog's end: its close callback, then its destruction
// at the next timer run.
static void _DialogDestroyLater(Dialog_t *dialog)
{
    // The callback runs at once, while the record is whole; only the freeing waits. The delay
    // matters because DialogClose still reads the record after this call and may itself have been
    // called from the dialog's own button or key handler.
    if (dialog->closeCallback != NULL)
        dialog->closeCallback(dialog, dialog->callbackData);
    // The mark makes any further DialogClose return at once. Without it a second close would queue
    // a second timer and the record would be freed twice.
    dialog->destroyOnClose = DIALOG_DESTROY_PENDING;
    TmrAddTimer(0, 0, DialogDestroyTimerCallback, dialog);
}

// A full stack or the credits screen leaves the dialog unshown. There is no return value, so
// callers find out from attached, which is set only once the widget has a parent.
void DialogShow(Dialog_t *dialog, DduiWidget_t *parent, int32_t x, int32_t y, int32_t soundId, const char *text)
{
    if (dialog == NULL)
        return;
    dduiWidgetSetPos(dialog->widget, x, y);
    // Shown already: it only moves.
    if (dialog->attached)
        return;
    if (DialogGetStackCount() >= DIALOG_STACK_SIZE) {
        printf("Dialog: %d dialogs are open already, dialog not shown\n", DIALOG_STACK_SIZE);
        // Nobody could close it: one that destroys itself on close goes now.
        if (dialog->destroyOnClose != 0 && dialog->destroyOnClose != DIALOG_DESTROY_PENDING)
            _DialogDestroyLater(dialog);
        return;
    }
    if (_dialogServices.markerIsShown != NULL && _dialogServices.markerIsShown() &&
        _dialogServices.markerHide != NULL)
        _dialogServices.markerHide();
    if (_DialogGameInProgress() && _dialogServices.cursorSet != NULL)
        _dialogServices.cursorSet(DIALOG_CURSOR_EMPIRE);
    // Nothing is attached or recorded yet at this point, so attached stays 0. The waiting
    // functions then call DialogClose, which queues the destruction.
    if (ScreensGetCurrentScreen() == DIALOG_CREDITS_SCREEN)
        return;

    dduiTipHideCurrent();
    if (dialog->messageText != NULL)
        dduiTextBoxSetText(dialog->messageText, text);

    // NULL stands for the display's root. The parent really used is stored, because DialogClose
    // needs it to detach the widget.
    if (parent == NULL)
        parent = GDisplayRootWidget;
    dduiWidgetAddChild(parent, dialog->widget);
    dialog->parent = parent;
    dialog->attached = 1;

    // The saved value serves only as a flag, since mainSetAnimationMode takes no argument. A
    // dialog opened while the mode is 0 saves 0 and does not switch the mode on when it closes.
    dialog->savedAnimationMode =
        _dialogServices.mainGetAnimationMode != NULL ? _dialogServices.mainGetAnimationMode() : 0;
    if (dialog->savedAnimationMode != 0 && _dialogServices.mainClearAnimationMode != NULL)
        _dialogServices.mainClearAnimationMode();

    DisplayModalPush(dialog->widget);
    dduiWidgetInvalidate(dialog->widget);
    if (_dialogStack != NULL)
        StackPush(_dialogStack, &dialog);

    if (soundId != DIALOG_NO_SOUND)
        SoundPlayEffect(soundId);
}

// Undoes DialogShow. A dialog created with destroyOnClose 0 keeps its record and can be shown
// again; freeing it is then up to DialogDestroy.
void DialogClose(Dialog_t *dialog)
{
    if (dialog == NULL || dialog->destroyOnClose == DIALOG_DESTROY_PENDING)
        return;
    if (dialog->parent != NULL) {
        dialog->attached = 0;
        dduiWidgetRemoveChild(dialog->parent, dialog->widget);
        dialog->parent = NULL;
    }
    DisplayModalRemove(dialog->widget);
    // A closed dialog never stays recorded, on top or not.
    _DialogStackRemove(dialog);

    if (dialog->destroyOnClose != 0)
        _DialogDestroyLater(dialog);

    // This happens for whichever dialog closes, not just for one that belongs to the voice. A
    // timer of 0 means there is nothing to cancel; the clearing call follows either way.
    if (_dialogServices.incidentGetVoiceTimer != NULL) {
        int32_t voiceTimer = _dialogServices.incidentGetVoiceTimer();
        if (voiceTimer != 0) {
            TmrCancelTimer(voiceTimer);
            SoundStopVoice();
        }
        if (_dialogServices.incidentClearVoiceTimer != NULL)
            _dialogServices.incidentClearVoiceTimer();
    }

    if (dialog->savedAnimationMode != 0) {
        // Reset before the mode is switched on, so that closing the same record again does not
        // switch it on a second time.
        dialog->savedAnimationMode = 0;
        if (_dialogServices.mainSetAnimationMode != NULL)
            _dialogServices.mainSetAnimationMode();
    }
}

// ---------------------------------------------------------------------------
// Events and drawing

int32_t DialogHandleEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    (void)widget;
    Dialog_t *dialog = (Dialog_t *)userData;
    if (dialog == NULL || event == NULL)
        return 0;
    // The key handler sees each event that arrives here, not only keys, and comes first: a nonzero
    // result keeps Escape and Enter from closing the dialog. Those two keys close it without
    // running a button callback, which is why the waiting dialogs need a close callback as well.
    if (dialog->keyHandler != NULL && dialog->keyHandler(dialog, event, dialog->callbackData))
        return 1;
    if (event->kind == DDUI_EVENT_KEY_DOWN &&
        (event->keyCode == DIALOG_KEY_ESCAPE || event->keyCode == DIALOG_KEY_ENTER)) {
        DialogClose(dialog);
        return 1;
    }
    return 0;
}

void DialogDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    (void)userData;
    dduiWidgetDrawImage(widget, gdc);
    dduiWidgetDrawChildren(widget, gdc);
}

// ---------------------------------------------------------------------------
// Contents and buttons

void DialogSetText(Dialog_t *dialog, const char *text)
{
    if (dialog != NULL && dialog->messageText != NULL)
        dduiTextBoxSetText(dialog->messageText, text);
}

void DialogSetTitle(Dialog_t *dialog, const char *text)
{
    if (dialog == NULL || dialog->titleText == NULL)
        return;
    // The colour is asked for on each call, so a title set later follows the player's current
    // colour; without the service it is 0.
    uint32_t colour = _dialogServices.playerPaletteColor7 != NULL ? _dialogServices.playerPaletteColor7() : 0;
    dduiTextBoxSetColour(dialog->titleText, (int32_t)colour);
    dduiTextBoxSetText(dialog->titleText, text);
}

void DialogSetPicture(Dialog_t *dialog, const char *imageName)
{
    if (dialog != NULL && dialog->pictureBox != NULL)
        dduiPictureBoxSetImage(dialog->pictureBox, imageName);
}

// The index i with 1 << i == buttonBit, asserting it exists; -1 when not.
static int32_t _DialogButtonIndex(int32_t buttonBit)
{
    int32_t buttonIndex = -1;
    // A value of 16 gives index 4, while 0 or a combination such as 3 equals no single bit and
    // gives -1.
    for (int32_t i = 0; i < DIALOG_MAX_BUTTONS; i++)
        if ((1 << i) == buttonBit)
            buttonIndex = i;
    GASSERT(buttonIndex != -1);
    return buttonIndex;
}

static void _DialogPressOk(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    SoundPlayOkButton();
}

static void _DialogPressCancel(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    SoundPlayCancelButton();
}

static void _DialogPressA(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    SoundPlayDialogButtonA();
}

static void _DialogPressB(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    SoundPlayDialogButtonB();
}

static void _DialogPressClick(PushButton_t *button, void *data)
{
    (void)button;
    (void)data;
    SoundPlayButtonClick();
}

// Chooses the sound for the press callback only; the button's action is a separate callback. Bits
// not listed, such as 4 or 32, get the plain click.
static PushButtonCallback_t _DialogPressSound(int32_t buttonBit)
{
    switch (buttonBit) {
    case 1:
    case 16:
    case 1024:
        return _DialogPressOk;
    case 2:
    case 2048:
        return _DialogPressCancel;
    case 256:
        return _DialogPressB;
    case 512:
        return _DialogPressA;
    default:
        return _DialogPressClick;
    }
}

// With closeOnPress, fn is kept in the record and DialogButtonCloseHandler is installed in its
// place, to run fn and then close; fn may be NULL for a button that only closes. Otherwise fn is
// installed directly and the dialog stays open. Either way fn receives the button and the dialog.
void DialogSetButtonCallback(Dialog_t *dialog, int32_t buttonBit, DialogButtonCallback_t fn, int32_t closeOnPress)
{
    int32_t i = _DialogButtonIndex(buttonBit);
    if (dialog == NULL || i < 0 || dialog->buttons[i] == NULL)
        return;
    PushButton_t *button = dialog->buttons[i];
    dduiPushButtonSetUserData(button, dialog);
    dduiPushButtonSetPressCallback(button, _DialogPressSound(buttonBit));
    if (closeOnPress) {
        dialog->buttonCallbacks[i] = fn;
        dduiPushButtonSetCallback(button, DialogButtonCloseHandler);
    } else {
        dialog->buttonCallbacks[i] = NULL;
        dduiPushButtonSetCallback(button, fn);
    }
}

void DialogButtonCloseHandler(PushButton_t *button, void *dialog)
{
    Dialog_t *box = (Dialog_t *)dialog;
    if (box == NULL)
        return;
    for (int32_t i = 0; i < DIALOG_MAX_BUTTONS; i++) {
        if (box->buttons[i] != button || button == NULL)
            continue;
        // The callback runs before the close, so an answer is already stored when the closing ends
        // a wait. It may call DialogClose itself, but not DialogDestroy, because the record is
        // used again right after it.
        if (box->buttonCallbacks[i] != NULL)
            box->buttonCallbacks[i](button, box);
        DialogClose(box);
        return;
    }
}

void DialogEnableButton(Dialog_t *dialog, int32_t buttonBit, int32_t on)
{
    int32_t i = _DialogButtonIndex(buttonBit);
    if (dialog != NULL && i >= 0 && dialog->buttons[i] != NULL)
        dduiPushButtonEnable(dialog->buttons[i], on);
}

void DialogSetButtonData(Dialog_t *dialog, int32_t buttonBit, intptr_t data)
{
    // The data is kept per bit even when the layout has no such button; setting a callback or
    // enabling needs the button itself.
    int32_t i = _DialogButtonIndex(buttonBit);
    if (dialog != NULL && i >= 0)
        dialog->buttonData[i] = data;
}

intptr_t DialogGetButtonData(Dialog_t *dialog, int32_t buttonBit)
{
    int32_t i = _DialogButtonIndex(buttonBit);
    if (dialog == NULL || i < 0)
        return 0;
    return dialog->buttonData[i];
}

void DialogSetCloseCallback(Dialog_t *dialog, DialogCloseCallback_t fn)
{
    // The callback is run by _DialogDestroyLater, so a dialog created with destroyOnClose 0 closes
    // without it.
    if (dialog != NULL)
        dialog->closeCallback = fn;
}

void DialogSetKeyHandler(Dialog_t *dialog, DialogKeyHandler_t fn, void *data)
{
    if (dialog == NULL)
        return;
    dialog->keyHandler = fn;
    // callbackData is one field shared with the close callback, so this replaces the data given to
    // DialogCreate. For a waiting dialog that data is the address of its closed flag.
    dialog->callbackData = data;
}

// ---------------------------------------------------------------------------
// Positions

DduiPoint_t *DialogGetCentredPosition(Dialog_t *dialog, DduiPoint_t *outPoint)
{
    if (dialog == NULL || outPoint == NULL)
        return outPoint;
    int32_t w = dduiWidgetGetWidth(dialog->widget);
    int32_t h = dduiWidgetGetHeight(dialog->widget);
    // Both halves are cut to whole pixels: on an 800 by 600 screen a dialog of 301 by 200 goes to
    // (400 - 150, 300 - 100) = (250, 200).
    outPoint->x = (GDisplayScreenRect.right - GDisplayScreenRect.left) / 2 - w / 2;
    outPoint->y = (GDisplayScreenRect.bottom - GDisplayScreenRect.top) / 2 - h / 2;
    return outPoint;
}

int32_t DialogGetTopPosition(DduiPoint_t *outPoint)
{
    Dialog_t *top = _DialogStackTop();
    if (top == NULL)
        return 0;
    // outPoint may be NULL when the caller only wants to know whether a dialog is open; with an
    // empty stack it is left untouched.
    if (outPoint != NULL)
        *outPoint = dduiWidgetGetPos(top->widget);
    return 1;
}

// (x, y), or the centre of the screen for (-1, -1).
static DduiPoint_t _DialogPlace(Dialog_t *dialog, int32_t x, int32_t y)
{
    DduiPoint_t point = {x, y};
    // Only the pair asks for centring: (-1, 40) is used as it stands.
    if (x == -1 && y == -1)
        DialogGetCentredPosition(dialog, &point);
    return point;
}

// ---------------------------------------------------------------------------
// Ready-made dialogs

void DialogAnswerYes(PushButton_t *button, void *dialog)
{
    (void)button;
    (void)dialog;
    _dialogAnswer = DIALOG_ANSWER_YES;
}

void DialogAnswerNo(PushButton_t *button, void *dialog)
{
    (void)button;
    (void)dialog;
    _dialogAnswer = DIALOG_ANSWER_NO;
}

void DialogMessageBoxDone(PushButton_t *button, void *dialog)
{
    (void)button;
    (void)dialog;
    _dialogMessageBoxDone = 1;
}

// The close callback of the waiting dialogs: their closing, by a button, a
// key or DialogCloseAll, ends the wait (data is the waiter's flag).
static void _DialogWaitClosed(Dialog_t *dialog, void *data)
{
    (void)dialog;
    // The flag says only that the dialog is gone, not how it was answered.
    if (data != NULL)
        *(int32_t *)data = 1;
}

// Shows a ready-made dialog of type under parent without sound.
static Dialog_t *_DialogCreateShown(uint32_t type, DduiWidget_t *parent, int32_t x, int32_t y, const char *text,
                                    void *data)
{
    // The dialog destroys itself on close, and data becomes its callbackData. Callers install the
    // close callback only after this returns, so a refusal in DialogShow calls nothing. They can
    // still read attached then, because the freeing waits for the timer.
    Dialog_t *dialog = DialogCreate(type, 1, data);
    if (dialog == NULL)
        return NULL;
    DduiPoint_t point = _DialogPlace(dialog, x, y);
    DialogShow(dialog, parent, point.x, point.y, DIALOG_NO_SOUND, text);
    return dialog;
}

Dialog_t *DialogMessageBox(DduiWidget_t *parent, int32_t x, int32_t y, const char *text)
{
    // DialogShow would show nothing on this screen, so no dialog is built for it.
    if (ScreensGetCurrentScreen() == DIALOG_CREDITS_SCREEN)
        return NULL;
    Dialog_t *dialog = _DialogCreateShown(DIALOG_TYPE_MESSAGE, parent, x, y, text, NULL);
    if (dialog == NULL)
        return NULL;
    // Refused (too many dialogs open): it destroys itself.
    if (!dialog->attached)
        return NULL;
    DialogSetButtonCallback(dialog, DIALOG_BUTTON_OK, NULL, 1);
    return dialog;
}

Dialog_t *DialogMessageBoxWait(DduiWidget_t *parent, int32_t x, int32_t y, const char *text)
{
    int32_t closed = 0;
    Dialog_t *dialog = _DialogCreateShown(DIALOG_TYPE_MESSAGE, parent, x, y, text, &closed);
    if (dialog == NULL)
        return NULL;
    dialog->closeCallback = _DialogWaitClosed;
    DialogSetButtonCallback(dialog, DIALOG_BUTTON_OK, DialogMessageBoxDone, 1);
    DisplayInvalidateAll();
    _dialogMessageBoxDone = 0;
    if (!dialog->attached || _dialogIdleFunc == NULL) {
        if (dialog->attached)
            printf("Dialog: no idle pass to wait with, message box closed\n");
        // One call covers each case: a shown box is closed, one left out by the credits screen is
        // queued for destruction, and one refused by a full stack is pending already and stays as
        // it is.
        DialogClose(dialog);
        return dialog;
    }
    // The idle passes must deliver the events that end this loop. The OK button sets both flags; a
    // key or DialogCloseAll sets only closed.
    while (!_dialogMessageBoxDone && !closed)
        _dialogIdleFunc();
    // Closed by Escape or Enter: the message was seen all the same.
    _dialogMessageBoxDone = 1;
    return dialog;
}

Dialog_t *DialogShowWait(DduiWidget_t *ignored, int32_t x, int32_t y, const char *text)
{
    (void)ignored;
    // The given parent is not used; the dialog goes under the display's root. Despite the name
    // nothing is waited for here: the call returns at once and the dialog stays until something
    // closes it.
    Dialog_t *dialog = _DialogCreateShown(DIALOG_TYPE_WAIT, GDisplayRootWidget, x, y, text, NULL);
    if (dialog != NULL && dialog->attached)
        DisplayModalPush(dialog->widget);
    return dialog;
}

int32_t DialogAskYesNo(DduiWidget_t *parent, int32_t x, int32_t y, const char *text)
{
    // 0 is what the loop below takes for "no answer yet", so an answer left from an earlier
    // question would end it at once.
    _dialogAnswer = 0;
    int32_t closed = 0;
    Dialog_t *dialog = _DialogCreateShown(DIALOG_TYPE_YESNO, parent, x, y, text, &closed);
    if (dialog == NULL)
        return DIALOG_ANSWER_NO;
    dialog->closeCallback = _DialogWaitClosed;
    DialogSetButtonCallback(dialog, DIALOG_BUTTON_YES, DialogAnswerYes, 1);
    DialogSetButtonCallback(dialog, DIALOG_BUTTON_NO, DialogAnswerNo, 1);
    DisplayInvalidateAll();
    // Without an idle function no event could arrive and the loop would not end, so the answer
    // falls back to no, as it does for a dialog that was not shown.
    if (!dialog->attached || _dialogIdleFunc == NULL) {
        if (dialog->attached)
            printf("Dialog: no idle pass to wait with, question answered no\n");
        DialogClose(dialog);
        return DIALOG_ANSWER_NO;
    }
    while (_dialogAnswer == 0 && !closed)
        _dialogIdleFunc();
    // Escape or Enter closed it without an answer: no.
    if (_dialogAnswer == 0)
        _dialogAnswer = DIALOG_ANSWER_NO;
    return _dialogAnswer;
}

// ---------------------------------------------------------------------------
// Closing everything

// Closes the top dialog until the stack is empty.
static void _DialogCloseStacked(void)
{
    while (_dialogStack != NULL && !StackIsEmpty(_dialogStack)) {
        Dialog_t *top = _DialogStackTop();
        int32_t before = _dialogStack->count;
        DialogClose(top);
        // DialogClose returns without touching the stack when the top dialog's destruction is
        // pending. The entry is then popped here, or the loop would meet it again forever.
        if (_dialogStack->count == before)
            StackPop(_dialogStack);
    }
}

void DialogCloseAll(void)
{
    if (_dialogServices.summaryIsOpen != NULL && _dialogServices.summaryIsOpen() &&
        _dialogServices.summaryClose != NULL)
        _dialogServices.summaryClose();
    if (_dialogServices.chatWindowIsOpen != NULL && _dialogServices.chatWindowIsOpen() &&
        _dialogServices.chatWindowClose != NULL)
        _dialogServices.chatWindowClose();
    if (_dialogServices.meetRaceIsOpen != NULL && _dialogServices.meetRaceIsOpen() &&
        _dialogServices.meetRaceClose != NULL)
        _dialogServices.meetRaceClose();
    // Set before the dialogs close, so that a question still being waited for ends with no.
    _dialogAnswer = DIALOG_ANSWER_NO;
    _DialogCloseStacked();
    if (_dialogServices.solarSysCloseNumberDialog != NULL)
        _dialogServices.solarSysCloseNumberDialog();
}

// Ends a pending question with no, as DialogCloseAll does, but leaves the summary, the chat
// window, the race meeting and the number dialog alone.
void DialogCloseAllStacked(void)
{
    _dialogAnswer = DIALOG_ANSWER_NO;
    _DialogCloseStacked();
}

static int32_t _DialogAsk(int32_t (*query)(void))
{
    // A service that is not installed counts as no.
    return query != NULL && query();
}

int32_t DialogAnyOpen(void)
{
    if (_dialogStack != NULL && !StackIsEmpty(_dialogStack))
        return 1;
    // Stacked dialogs count at any time, while these windows are asked about only during a game.
    if (_DialogGameInProgress() &&
        (_DialogAsk(_dialogServices.solarSysIsNumberDialogOpen) || _DialogAsk(_dialogServices.summaryIsOpen) ||
         _DialogAsk(_dialogServices.meetRaceIsOpen) || _DialogAsk(_dialogServices.markerIsShown) ||
         _DialogAsk(_dialogServices.chatWindowIsOpen)))
        return 1;
    return 0;
}
