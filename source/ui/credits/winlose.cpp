/*
 * Shows one full-screen picture with the music of the player's empire and leaves it on Escape. The
 * handlers registered by WinLoseScreenInstall share one record behind a static pointer: loading
 * builds it from the layout, activation fills in the picture and attaches the root to the parent,
 * deactivation only detaches it, and unloading frees it. Activation and deactivation do nothing
 * while no record is loaded.
 */
#include "source/ui/credits/winlose.h"

#include <cstring>

#include "lib/gui/wdf.h"
#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/sound/sound.h"
#include "source/system/memory.h"
#include "source/ui/screens.h"

#define WINLOSE_WIDTH 800
#define WINLOSE_HEIGHT 600

static WinLoseScreen_t *_winLoseScreen = NULL;

void WinLoseScreenInstall(void)
{
    ScreenDesc_t handlers;
    std::memset(&handlers, 0, sizeof(handlers));
    handlers.loadHandler = WinLoseScreenLoad;
    handlers.unloadHandler = WinLoseScreenUnload;
    handlers.activateHandler = WinLoseScreenActivate;
    handlers.deactivateHandler = WinLoseScreenDeactivate;
    ScreensSetHandlers(SCREEN_WINLOSE, &handlers);
}

void WinLoseScreenLoad(const char *fileName)
{
    WinLoseScreen_t *screen = (WinLoseScreen_t *)MemoryAllocUI(sizeof(WinLoseScreen_t));
    if (!GASSERT(screen != NULL))
        return;
    std::memset(screen, 0, sizeof(*screen));
    screen->rootWidget = dduiWidgetCreate(WinLoseScreenHandleEvent, WinLoseScreenDraw, screen);
    dduiWidgetSetPos(screen->rootWidget, 0, 0);
    dduiWidgetSetSize(screen->rootWidget, WINLOSE_WIDTH, WINLOSE_HEIGHT);
    WdfFile_t *wdf = dduiWdfLoad(fileName, screen->rootWidget);
    if (wdf != NULL) {
        dduiWdfSetStrict(0);
        // The lookup runs with strict mode off because a layout without this picture box is
        // handled below: pictBox stays NULL and activation skips the picture.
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
    // Clear the shared pointer first, so that a handler reached during the teardown finds no
    // record rather than a half-destroyed one.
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
    // Clearing all 20 bytes and copying at most 19 keeps the name terminated: strncpy adds no zero
    // when it cuts a longer name, such as one of 25 characters.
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
    WinLoseScreen_t *screen = _winLoseScreen;
    if (screen == NULL)
        return;
    DduiWidget_t *root = screen->rootWidget;
    // The root has a parent only while it is attached, so a deactivation without an activation
    // before it changes nothing.
    if (root->parent != NULL)
        dduiWidgetRemoveChild(root->parent, root);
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
    dduiWidgetDrawImage(widget, gdc);
    dduiWidgetDrawChildren(widget, gdc);
}

WinLoseScreen_t *WinLoseScreenGet(void)
{
    return _winLoseScreen;
}
