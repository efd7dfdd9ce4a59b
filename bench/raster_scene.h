// The scene of the rasteriser's benchmark, shared with the tests that
// check tiled frames against one thread: 3,000 quadrilaterals of 12 to 44
// pixels across, somewhat turned, with depth, at 800 x 600, through the
// command buffer of a context, the frame cleared first as the display does.
// Each of the seven scenes draws them in one predefined state.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/render/contextkrx.h"
#include "platform/krx/krx.h"
#include "platform/krx/krx3d.h"

namespace rasterscene {

const int32_t WIDTH = 800;
const int32_t HEIGHT = 600;
const int32_t QUADS = 3000;
const int32_t TEXTURE_SIZE = 64;
const uint32_t FOREGROUND = 0xC040A0E0;   // the flat scenes' colour and opacity

// A scene: a predefined state and the vertex format it draws with.
struct Kind_t {
    const char *name;
    int32_t state;
    uint16_t flags;
};

const Kind_t KINDS[] = {
    {"Flat", 0, 0},
    {"Gouraud", 1, KRX_VTX_COLOR},
    {"FlatTranslucent", 10, 0},
    {"TexturedLitFiltered", 6, KRX_VTX_COLOR | KRX_VTX_TEXTURE},
    {"TexturedLitNearest", 7, KRX_VTX_COLOR | KRX_VTX_TEXTURE},
    {"TexturedKeyed", 9, KRX_VTX_COLOR | KRX_VTX_TEXTURE},
    {"TexturedTranslucent", 16, KRX_VTX_COLOR | KRX_VTX_TEXTURE},
};

// The texture: bands of indices, index 0 (the key colour) on every other
// 8 x 8 block; the palette's colours.
inline std::vector<uint8_t> SceneTexels()
{
    std::vector<uint8_t> texels(TEXTURE_SIZE * TEXTURE_SIZE);
    for (int32_t y = 0; y < TEXTURE_SIZE; y++)
        for (int32_t x = 0; x < TEXTURE_SIZE; x++)
            texels[(size_t)(y * TEXTURE_SIZE + x)] = (uint8_t)(((x / 8 + y / 8) % 2) ? (x * 4 + y) & 0xFF : 0);
    return texels;
}

inline std::vector<uint32_t> SceneColors()
{
    std::vector<uint32_t> colors(256);
    for (uint32_t i = 0; i < 256; i++)
        colors[i] = i == 0 ? 0xFF00FFu : (i | ((255 - i) << 8) | (((i * 5) & 0xFF) << 16));
    return colors;
}

// Four vertices per quadrilateral.
inline std::vector<KRXVertexTexture_t> SceneVertices()
{
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (float)((seed >> 8) % range);
    };
    std::vector<KRXVertexTexture_t> vertices;
    vertices.reserve(QUADS * 4);
    for (int32_t q = 0; q < QUADS; q++) {
        float cx = next(WIDTH + 40) - 20, cy = next(HEIGHT + 40) - 20;
        float sx = 6 + next(16), sy = 6 + next(16), skew = next(9) - 4;
        float wl = 1 + next(40) / 10.0f, wr = 1 + next(40) / 10.0f;
        float shade = 0.3f + next(70) / 100.0f;
        float u1 = 1 + next(2);
        vertices.push_back({cx - sx, cy - sy + skew, shade, shade, shade, 0.8f, 0, 0, wl});
        vertices.push_back({cx + sx, cy - sy - skew, 1, shade, shade, 0.8f, u1, 0, wr});
        vertices.push_back({cx + sx + skew, cy + sy, shade, 1, shade, 0.6f, u1, 1, wr});
        vertices.push_back({cx - sx + skew, cy + sy, shade, shade, 1, 0.9f, 0, 1, wl});
    }
    return vertices;
}

// The scene on a headless device of the library.
struct Scene {
    int32_t device = 0;
    int32_t context = 0;
    KRXSurface_t *target = nullptr;
    int32_t texture = 0;
    ContextKRX ctx;
    std::vector<KRXVertexTexture_t> vertices = SceneVertices();

    Scene()
    {
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        KRXInitialize(0);
        device = KRXOpenDevice("SOFTWARE", 0, 1, 0);
        context = KRXCreateContext(device);
        target = KRXCreateSurface(device, WIDTH, HEIGHT, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
        KRXAttachSurface(context, target, KRX_ATTACH_BACKBUFFER);
        ctx.Setup(context);
        texture = KRX3DCreateTexture(context, 160, 8, TEXTURE_SIZE, TEXTURE_SIZE);
        std::vector<uint8_t> texels = SceneTexels();
        std::vector<uint32_t> colors = SceneColors();
        int32_t palette = KRX3DCreatePalette(context, 32, 256);
        KRX3DFillPalette(context, palette, 128, 32, 0, 256, colors.data());
        KRX3DLoadTexture(context, 8, 0, TEXTURE_SIZE, TEXTURE_SIZE, TEXTURE_SIZE, texture, 0xFF00FF, texels.data());
        KRX3DAttachPalette(context, texture, palette);
    }

    ~Scene()
    {
        ctx.Cleanup();
        KRX3DShutdown();
        KRXTerminate();
    }

    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    void Frame(const Kind_t &kind)
    {
        uint16_t size = kind.flags == 0 ? 8 : kind.flags == KRX_VTX_COLOR ? 24 : 36;
        ctx.BeginFrame();
        ctx.PutOption(1);
        ctx.SelectState(kind.state);
        ctx.SetTexture(texture);
        ctx.SetForegroundColor(FOREGROUND);
        for (int32_t q = 0; q < QUADS; q++) {
            if (!ctx.BeginPrimitive(KRX_PRM_POLYGON, kind.flags, 4, size))
                break;
            for (int32_t i = 0; i < 4; i++) {
                std::memcpy(ctx.p, &vertices[(size_t)(q * 4 + i)], size);
                ctx.p += size;
            }
        }
        ctx.EndFrame(0);
    }

    // The target's pixels, row after row.
    std::vector<uint16_t> Pixels() const
    {
        std::vector<uint16_t> out((size_t)(WIDTH * HEIGHT));
        for (int32_t y = 0; y < HEIGHT; y++)
            std::memcpy(&out[(size_t)(y * WIDTH)], (const uint8_t *)target->pixels + (size_t)y * (size_t)target->pitch,
                        (size_t)WIDTH * 2);
        return out;
    }
};

}  // namespace rasterscene
