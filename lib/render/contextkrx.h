// The renderer command buffer of the 3D layer.
//
// Everything the 3D layer draws in a frame (render states, textures,
// colours, points, lines and polygons with their screen vertices) is
// written as packets into one 32 KB command buffer, which is handed to the
// rendering library (KRX3DExecute, platform/krx/krx3d.h, which also defines
// the wire records) whenever it runs short of room and at the end of every
// frame. Twenty predefined render states are captured once through the
// library and shared by every context; one short packet then selects a
// whole drawing mode. Three caches (foreground colour, texture, predefined
// state) drop packets that would repeat what the renderer already has; the
// renderer keeps its state across buffers, so the caches survive flushes.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/krx/krx3d.h"

#define KRX_COMMAND_BUFFER_SIZE 32768
#define NUM_PREDEFINED_STATES 20

class ContextKRX {
public:
    ContextKRX();
    // Frees the object only: a context that is still set up is not cleaned up.
    virtual ~ContextKRX();

    // Attaches the render context handle, allocates the buffer and builds
    // (or shares) the predefined states; predefined state 0 is then selected.
    // 1, or 0 when the buffer cannot be allocated (the context stays as
    // constructed and may be set up again).
    int32_t Setup(int32_t context);
    // Releases this context's share of the predefined states and the buffer;
    // packets not flushed yet are dropped.
    void Cleanup();

    void BeginFrame();
    // The display sends 1 to have the frame cleared.
    void PutOption(uint16_t value);
    // Appends the end-frame packet and flushes.
    void EndFrame(uint32_t value);

    // Render states other than the foreground colour and the texture, which
    // have their own operations.
    void SetState(uint16_t State, uint32_t value);
    void SetTexture(int32_t texture);
    void SetForegroundColor(uint32_t color);
    // Predefined state 0..NUM_PREDEFINED_STATES - 1.
    void SelectState(int32_t state);
    // Forgets the cached texture (a texture id may be reused once released).
    void InvalidateTexture();

    // Appends a primitive header; the caller then writes exactly Count x size
    // bytes of vertices at p and advances p by that. Returns 1, or 0 when
    // the vertices cannot fit even into an empty buffer (nothing appended).
    int32_t BeginPrimitive(uint16_t Prim, uint16_t flags, uint16_t Count, uint16_t size);
    // Copies bytes to p and advances p. 1, or 0 when they do not fit.
    int32_t PutData(int32_t bytes, const void *source);
    int32_t PutPrimitive(uint16_t prim, uint16_t flags, uint16_t count, uint16_t size, const void *vertices);
    // One point of an 8-byte vertex {x, y} in the foreground colour.
    int32_t DrawPoint(const void *vertex);

    // Hands the buffer to the renderer and starts a new one.
    void Flush();

    int32_t rc;              // the renderer's context handle; 0 while not set up
    uint8_t *bufferStart;    // KRX_COMMAND_BUFFER_SIZE bytes; NULL while not set up
    uint8_t *bufferEnd;      // the limit for packets: the last 8 bytes keep the terminator
    uint8_t *p;              // the write position
    // The caches, -1 = none. The colour cache is 64-bit so that every 32-bit
    // colour, 0xFFFFFFFF included, differs from "none".
    int64_t cachedColor;
    int32_t cachedState;
    int32_t cachedTexture;

    // The predefined states (renderer state handles, 0 = empty), shared by
    // all contexts, and the number of contexts that use them.
    static int32_t StateTable[NUM_PREDEFINED_STATES];
    static int32_t StateTableUseCount;

private:
    void BuildStateTable();
    void BuildState(int32_t state);
    void ReleaseStateTable();
    // Room rule for a 12-byte packet: flushes when p + 1,036 passes bufferEnd.
    void MakeRoomForState();
    void PutWords3(uint32_t a, uint32_t b, uint32_t c);
    void PutWords2(uint32_t a, uint32_t b, int writeSecond);
};
