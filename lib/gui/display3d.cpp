// The display's 3D glue: the command buffer of the 3D layer, its resources
// and the three steps of a rendered frame.
#include "lib/gui/display.h"

#include "lib/gui/displaypriv.h"

// The 3D glue.
T3DRec_t _display3D;
// Decides what the functions below may do. Display3DInit raises it to context,
// Display3DLoadResources to resources; Display3DUnload drops it back to context and
// Display3DShutdown to none.
static int32_t _display3DState = DISPLAY_3D_NONE;
static Display3DResourceFuncs_t _display3DFuncs = {};

// ---------------------------------------------------------------------------
// 3D glue

int32_t Display3DInit(int32_t renderContext, KRXSurface_t *frontSurface, KRXSurface_t *backSurface)
{
    // A second set-up first lets go of the first.
    if (_display3DState != DISPLAY_3D_NONE)
        Display3DShutdown();
    // Flag and callback are reset on every set-up, so callers must set them after Display3DInit,
    // not before.
    _display3D.clearFlag = 0;
    _display3D.sceneCallback = nullptr;
    _display3D.frontSurface = frontSurface;
    _display3D.backSurface = backSurface;
    // On failure the state stays at none, and the frame functions then append nothing.
    if (_display3D.context.Setup(renderContext) == 0)
        return 0;
    _display3DState = DISPLAY_3D_CONTEXT;
    return 1;
}

void Display3DSetResourceFuncs(const Display3DResourceFuncs_t *funcs)
{
    // The struct is copied, so the caller's may go away, but its functions must stay callable.
    // Unloading uses whatever is installed at that moment, so swap services only while nothing is
    // loaded.
    if (funcs != nullptr)
        _display3DFuncs = *funcs;
    else
        _display3DFuncs = Display3DResourceFuncs_t{};
}

int32_t Display3DLoadResources(const char *textureList, const char *colourList, const char *paletteList)
{
    if (_display3DState == DISPLAY_3D_NONE)
        return 0;
    if (_display3DFuncs.render3DStartup == nullptr ||
        !_display3DFuncs.render3DStartup(_display3D.context.rc, textureList, paletteList))
        return 0;
    // Here 0 means success, the reverse of the start-up call above. The state rises only when both
    // calls have succeeded.
    if (_display3DFuncs.objListLoadColorTable == nullptr || _display3DFuncs.objListLoadColorTable(colourList) != 0)
        return 0;
    _display3DState = DISPLAY_3D_RESOURCES;
    return 1;
}

int32_t Display3DCreateModelDb(int32_t count)
{
    if (_display3DState != DISPLAY_3D_RESOURCES || _display3DFuncs.i3ddbInit == nullptr)
        return 0;
    // The count is cut to 16 bits, so it must lie in 0..65535; 65536 would arrive as 0.
    return _display3DFuncs.i3ddbInit((uint16_t)count) == 1 ? 1 : 0;
}

void Display3DUnload(void)
{
    if (_display3DState == DISPLAY_3D_RESOURCES) {
        if (_display3DFuncs.render3DShutdown != nullptr)
            _display3DFuncs.render3DShutdown();
        if (_display3DFuncs.i3ddbFreeAll != nullptr)
            _display3DFuncs.i3ddbFreeAll();
    }
    // With no context the state stays at none, so unloading never pretends that a command buffer
    // exists.
    if (_display3DState != DISPLAY_3D_NONE)
        _display3DState = DISPLAY_3D_CONTEXT;
}

void Display3DShutdown(void)
{
    if (_display3DState == DISPLAY_3D_RESOURCES && _display3DFuncs.render3DShutdown != nullptr)
        _display3DFuncs.render3DShutdown();
    // Unlike Display3DUnload, this frees the item database even when only the context is set up.
    // The command buffer goes last.
    if (_display3DState != DISPLAY_3D_NONE) {
        if (_display3DFuncs.i3ddbFreeAll != nullptr)
            _display3DFuncs.i3ddbFreeAll();
        _display3D.context.Cleanup();
    }
    _display3DState = DISPLAY_3D_NONE;
}

int32_t Display3DGetState(void)
{
    return _display3DState;
}

ContextKRX *Display3DGetContext(void)
{
    return &_display3D.context;
}

void *Display3DBeginFrame(void)
{
    if (_display3DState != DISPLAY_3D_NONE) {
        _display3D.context.BeginFrame();
        // The clear option follows the begin-frame packet, so it belongs to the frame just opened.
        if (_display3D.clearFlag)
            _display3D.context.PutOption(1);
    }
    return &_display3D;
}

void *Display3DDrawScene(void *frame)
{
    // The callback is called whatever the state, so it can run with no context set up.
    if (_display3D.sceneCallback == nullptr)
        return frame;
    return _display3D.sceneCallback(frame);
}

void *Display3DEndFrame(void)
{
    if (_display3DState != DISPLAY_3D_NONE)
        _display3D.context.EndFrame(0);
    // Returns the shared record, not what the scene callback returned.
    return &_display3D;
}

void Display3DSetDrawCallback(Display3DSceneCallback_t callback)
{
    _display3D.sceneCallback = callback;
}

void Display3DSetClearFlag(int32_t flag)
{
    _display3D.clearFlag = flag;
}
