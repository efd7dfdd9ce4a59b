// The presentation backends behind krxpresent.h: each is a record of
// functions, chosen when the device opens (krxpresent.cpp). The capture of
// the last frame is kept for every backend before its frame function runs.
#pragma once

#include <cstdint>

struct SDL_Window;

typedef struct KRXPresentBackend_t {
    int32_t id;   // KRX_BACKEND_SDL or KRX_BACKEND_HEADLESS
    // Starts the backend for a device of width x height; 1 or 0. byName is
    // 1 when a test chose the backend with KRXPresentSetBackend.
    int32_t (*open)(int32_t width, int32_t height, int32_t fullscreen, int32_t byName);
    void (*close)(void);
    // Shows a frame already checked and captured; 1 or 0.
    int32_t (*frame)(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch);
    // What KRXPresentGetWindow, KRXPresentWindowToFrame, KRXPresentRedraw
    // and KRXPresentReadWindow do with this backend open.
    SDL_Window *(*window)(void);
    void (*windowToFrame)(int32_t *x, int32_t *y);
    int32_t (*redraw)(void);
    int32_t (*readWindow)(uint32_t *out, int32_t capacity, int32_t *width, int32_t *height);
} KRXPresentBackend_t;

extern const KRXPresentBackend_t _krxPresentSdl;       // krxpresentsdl.cpp
extern const KRXPresentBackend_t _krxPresentCapture;   // krxpresentcapture.cpp

// The capture (krxpresentcapture.cpp): forgets the last frame (device open),
// and keeps a frame as the last one, writing it to the automatic PNG when
// one is set.
void KRXCaptureReset(void);
void KRXCaptureKeep(const uint16_t *pixels, int32_t width, int32_t height, int32_t pitch);
