#include "source/ui/credits/credits.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/mouse.h"
#include "platform/os/osassert.h"
#include "platform/os/osclock.h"
#include "platform/os/osmsg.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "source/ui/credits/creditsformat.h"
#include "source/ui/screens.h"

static_assert(CREDITS_PAGE_MAX_BYTES == TEXTBOX_MAX_STR_SIZE, "a page fits the text box");

// The longest page time taken, in seconds (a day): the count-down stays an
// int32 of hundredths.
#define CREDITS_MAX_PAGE_SECONDS 86400.0

static const WdfBinding_t _creditsBindings[] = {
    {WDF_TYPE_TEXT_BOX, CREDITS_ID_TEXT, (int32_t)offsetof(CreditsScreen_t, textBox)},
};
#define CREDITS_NUM_BINDINGS ((int32_t)(sizeof(_creditsBindings) / sizeof(_creditsBindings[0])))

static CreditsScreen_t *_creditsScreen = NULL;
static CreditsState_t _creditsState;
static void *_creditsBuffer = NULL;  // the member as loaded, NULL when none
static CreditsServices_t _creditsServices;
static WinLoseScreen_t *_winLoseScreen = NULL;

// ---------------------------------------------------------------------------
// Services

static void _CreditsPostClose(void)
{
    OsPostMessage((OsWindow_t)DisplayGetWindow(), WM_CLOSE, 0, 0);
}

void CreditsSetServices(const CreditsServices_t *services)
{
    std::memset(&_creditsServices, 0, sizeof(_creditsServices));
    if (services != NULL)
        _creditsServices = *services;
}

// The music fades out while the main thread waits, then the program is asked
// to close; the credits do nothing more after that.
static void _CreditsEnd(int32_t fadeMs)
{
    _creditsState.closing = 1;
    SoundThreadStartFade(CREDITS_FADE_KIND_OUT, CREDITS_FADE_PERCENT, fadeMs);
    if (_creditsServices.sleep != NULL)
        _creditsServices.sleep((uint32_t)fadeMs);
    else
        OsSleepMs((uint32_t)fadeMs);
    if (_creditsServices.postClose != NULL)
        _creditsServices.postClose();
    else
        _CreditsPostClose();
}

// ---------------------------------------------------------------------------
// Pages

// A page time in hundredths of a second: a negative or unreadable one is 0.
static int32_t _CreditsHundredths(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    if (seconds > CREDITS_MAX_PAGE_SECONDS)
        seconds = CREDITS_MAX_PAGE_SECONDS;
    return (int32_t)(seconds * 100.0);
}

void CreditsPageStep(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    CreditsState_t *state = &_creditsState;
    if (state->closing)
        return;
    state->countdown -= CREDITS_TICK_UNITS;
    if (state->countdown > 0)
        return;

    // At the reading position stands a page marker: its time, read within
    // the width of its words.
    const size_t markerLength = std::strlen(CREDITS_PAGE_MARKER);
    const char *text = state->text;
    const char *at = text != NULL && state->position < state->textSize ? text + state->position : NULL;
    if (at == NULL || std::strncmp(at, CREDITS_PAGE_MARKER, markerLength) != 0) {
        _CreditsEnd(CREDITS_END_FADE_MS);
        return;
    }
    char first[CREDITS_MARKER_WORD_MAX + 1];
    char second[CREDITS_MARKER_WORD_MAX + 1];
    double seconds = 0.0;
    if (std::sscanf(at, "%11s %11s %lf", first, second, &seconds) != 3)
        seconds = 0.0;
    state->countdown = _CreditsHundredths(seconds);

    // The page runs from behind the marker's "}" to the next marker; with
    // none, the credits are over.
    const char *close = std::strchr(at, '}');
    const char *next = close != NULL ? std::strstr(close + 1, CREDITS_PAGE_MARKER) : NULL;
    if (next == NULL) {
        _CreditsEnd(CREDITS_END_FADE_MS);
        return;
    }
    const char *page = close + 1;
    size_t length = (size_t)(next - page);
    if (length >= CREDITS_PAGE_MAX_BYTES)
        length = CREDITS_PAGE_MAX_BYTES - 1;
    char *buffer = (char *)MemoryAllocUI(length + 1);
    if (!GASSERT(buffer != NULL))
        return;
    std::memcpy(buffer, page, length);
    buffer[length] = '\0';
    state->position = (int32_t)(next - text);
    if (_creditsScreen != NULL && _creditsScreen->textBox != NULL)
        dduiTextBoxSetText(_creditsScreen->textBox, buffer);
    MemoryFree(buffer);
    state->pagesShown++;
}

// Loads the credits text: the member with its last byte made the end of the
// text. A missing or empty member leaves no text.
static void _CreditsLoadText(CreditsState_t *state)
{
    void *data = NULL;
    int32_t size = 0;
    if (UnzipLoadFile(CREDITS_TEXT_MEMBER, &data, &size) != UNZIP_OK || data == NULL)
        return;
    if (size <= 0) {
        UnzipFreeFile(data);
        return;
    }
    char *text = (char *)data;
    text[size - 1] = '\0';
    _creditsBuffer = data;
    state->text = text;
    state->textSize = size;
    // Reading starts at the first page marker.
    const char *first = std::strstr(text, CREDITS_PAGE_MARKER);
    state->position = first != NULL ? (int32_t)(first - text) : size;
}

// ---------------------------------------------------------------------------
// Screen handlers

// Plugs a screen's four handlers into its row of the screen table.
static void _CreditsInstallRow(int32_t screenId, ScreenLoadHandler_t load, ScreenVoidHandler_t unload,
                               ScreenActivateHandler_t activate, ScreenVoidHandler_t deactivate)
{
    ScreenDesc_t handlers;
    std::memset(&handlers, 0, sizeof(handlers));
    handlers.loadHandler = load;
    handlers.unloadHandler = unload;
    handlers.activateHandler = activate;
    handlers.deactivateHandler = deactivate;
    ScreensSetHandlers(screenId, &handlers);
}

// A screen's 800 x 600 root with its handlers, and its layout loaded into it
// (NULL when the layout is missing).
static WdfFile_t *_CreditsMakeRoot(DduiWidget_t **root, DduiWidgetEventCallback_t event,
                                   DduiWidgetDrawCallback_t draw, void *record, const char *fileName)
{
    *root = dduiWidgetCreate(event, draw, record);
    dduiWidgetSetPos(*root, 0, 0);
    dduiWidgetSetSize(*root, CREDITS_WIDTH, CREDITS_HEIGHT);
    return dduiWdfLoad(fileName, *root);
}

// Takes a screen's root off the screen.
static void _CreditsDetachRoot(DduiWidget_t *root)
{
    if (root->parent != NULL)
        dduiWidgetRemoveChild(root->parent, root);
}

// Draws a root's picture and its children.
static void _CreditsDrawRoot(DduiWidget_t *widget, DduiGdc_t *gdc)
{
    dduiWidgetDrawImage(widget, gdc);
    dduiWidgetDrawChildren(widget, gdc);
}

void CreditsScreenInstall(void)
{
    _CreditsInstallRow(SCREEN_CREDITS, CreditsScreenLoad, CreditsScreenUnload, CreditsScreenActivate,
                       CreditsScreenDeactivate);
}

void CreditsScreenLoad(const char *fileName)
{
    CreditsScreen_t *screen = (CreditsScreen_t *)MemoryAllocUI(sizeof(CreditsScreen_t));
    if (!GASSERT(screen != NULL))
        return;
    std::memset(screen, 0, sizeof(*screen));
    // Without the layout or its text box the screen has no objects; the
    // pages still run their time, and the program still closes.
    WdfFile_t *wdf =
        _CreditsMakeRoot(&screen->rootWidget, CreditsScreenHandleEvent, CreditsScreenDraw, screen, fileName);
    if (wdf != NULL) {
        dduiWdfSetStrict(0);
        if (!dduiWdfBind(wdf, _creditsBindings, CREDITS_NUM_BINDINGS, screen))
            dduiWdfDestroyUnbound(wdf);
        dduiWdfSetStrict(1);
        dduiWdfFree(wdf);
    }

    std::memset(&_creditsState, 0, sizeof(_creditsState));
    _CreditsLoadText(&_creditsState);
    _creditsState.countdown = CREDITS_COUNTDOWN_START;
    if (screen->textBox != NULL)
        dduiTextBoxSetColour(screen->textBox, (int32_t)EmpireGetPaletteColor0(CREDITS_TEXT_EMPIRE));
    _creditsScreen = screen;
    _creditsState.timerId = TmrAddTimer(CREDITS_TICK_UNITS, 1, CreditsPageStep, NULL);
    // The first page shows as soon as the screen is built.
    CreditsPageStep(0, NULL);
}

void CreditsScreenUnload(void)
{
    CreditsScreen_t *screen = _creditsScreen;
    if (screen == NULL)
        return;
    _creditsScreen = NULL;
    if (_creditsState.timerId != 0)
        TmrCancelTimer(_creditsState.timerId);
    if (_creditsBuffer != NULL)
        UnzipFreeFile(_creditsBuffer);
    _creditsBuffer = NULL;
    std::memset(&_creditsState, 0, sizeof(_creditsState));
    dduiWdfDestroyObjects(_creditsBindings, CREDITS_NUM_BINDINGS, screen);
    dduiWidgetDestroy(screen->rootWidget);
    MemoryFree(screen);
}

void CreditsScreenActivate(DduiWidget_t *parent, intptr_t param)
{
    (void)param;
    CreditsScreen_t *screen = _creditsScreen;
    if (screen == NULL)
        return;
    dduiWidgetAddChild(parent, screen->rootWidget);
    // Not shown again: the program ends from here.
    dduiMouseHide();
}

void CreditsScreenDeactivate(void)
{
    if (_creditsScreen != NULL)
        _CreditsDetachRoot(_creditsScreen->rootWidget);
}

int32_t CreditsScreenHandleEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    (void)widget;
    (void)userData;
    if (event == NULL)
        return 0;
    if (event->kind != DDUI_EVENT_LBUTTON_UP && event->kind != DDUI_EVENT_RBUTTON_UP &&
        event->kind != DDUI_EVENT_KEY_DOWN)
        return 0;
    if (!_creditsState.closing)
        _CreditsEnd(CREDITS_CLICK_FADE_MS);
    return 1;
}

void CreditsScreenDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    (void)userData;
    _CreditsDrawRoot(widget, gdc);
}

CreditsScreen_t *CreditsScreenGet(void)
{
    return _creditsScreen;
}

const CreditsState_t *CreditsGetState(void)
{
    return &_creditsState;
}

const WdfBinding_t *CreditsScreenGetBindings(void)
{
    return _creditsBindings;
}

// ---------------------------------------------------------------------------
// The win/lose screen

void WinLoseScreenInstall(void)
{
    _CreditsInstallRow(SCREEN_WINLOSE, WinLoseScreenLoad, WinLoseScreenUnload, WinLoseScreenActivate,
                       WinLoseScreenDeactivate);
}

void WinLoseScreenLoad(const char *fileName)
{
    WinLoseScreen_t *screen = (WinLoseScreen_t *)MemoryAllocUI(sizeof(WinLoseScreen_t));
    if (!GASSERT(screen != NULL))
        return;
    std::memset(screen, 0, sizeof(*screen));
    WdfFile_t *wdf =
        _CreditsMakeRoot(&screen->rootWidget, WinLoseScreenHandleEvent, WinLoseScreenDraw, screen, fileName);
    if (wdf != NULL) {
        dduiWdfSetStrict(0);
        screen->pictBox = (PictureBox_t *)dduiWdfGetObject(wdf, WDF_TYPE_PICTURE_BOX, WINLOSE_ID_PICTURE);
        dduiWdfSetStrict(1);
        // The layout's other objects, if any, are not the screen's.
        if (screen->pictBox == NULL)
            dduiWdfDestroyUnbound(wdf);
        dduiWdfFree(wdf);
    }
    _winLoseScreen = screen;
    GASSERT(screen->pictBox != NULL);
}

void WinLoseScreenUnload(void)
{
    WinLoseScreen_t *screen = _winLoseScreen;
    if (screen == NULL)
        return;
    _winLoseScreen = NULL;
    dduiPictureBoxDestroy(screen->pictBox);
    dduiWidgetDestroy(screen->rootWidget);
    MemoryFree(screen);
}

void WinLoseScreenActivate(DduiWidget_t *parent, intptr_t param)
{
    WinLoseScreen_t *screen = _winLoseScreen;
    if (screen == NULL)
        return;
    const char *name = (const char *)param;
    std::memset(screen->pictureName, 0, sizeof(screen->pictureName));
    if (name != NULL)
        std::strncpy(screen->pictureName, name, sizeof(screen->pictureName) - 1);
    if (screen->pictBox != NULL)
        dduiPictureBoxSetImage(screen->pictBox, name != NULL ? screen->pictureName : NULL);
    dduiWidgetAddChild(parent, screen->rootWidget);
    MusicSetMood(MusicGetMood(GCurrentGame.playerEmpire, WINLOSE_MUSIC_SITUATION));
    SoundThreadStartFade(WINLOSE_FADE_KIND_IN, WINLOSE_FADE_PERCENT, WINLOSE_FADE_MS);
}

void WinLoseScreenDeactivate(void)
{
    if (_winLoseScreen != NULL)
        _CreditsDetachRoot(_winLoseScreen->rootWidget);
}

int32_t WinLoseScreenHandleEvent(DduiWidget_t *widget, DduiEvent_t *event, void *userData)
{
    (void)widget;
    (void)userData;
    if (event == NULL || event->kind != DDUI_EVENT_KEY_DOWN || event->keyCode != WINLOSE_KEY_ESCAPE)
        return 0;
    ScreensSwitchTo(SCREEN_OPENING, 0);
    return 1;
}

void WinLoseScreenDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    (void)userData;
    _CreditsDrawRoot(widget, gdc);
}

WinLoseScreen_t *WinLoseScreenGet(void)
{
    return _winLoseScreen;
}
