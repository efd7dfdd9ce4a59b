// Shared by the rasteriser's suites that draw every drawing mode: a random
// paletted texture (with its table of four colours per texel where the
// sides allow one) and the modes of the sweep.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/krx/krxraster.h"

namespace rastermodes {

// A generator of the tests' own: each call advances the seed.
struct Random {
    uint32_t seed;
    uint32_t operator()(uint32_t m)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % m;
    }
};

// w x h random texels, then 256 random colours, every keyEvery-th index
// keyed (the draws from rnd in that order).
struct Texture {
    std::vector<uint8_t> texels;
    uint32_t colors[256];
    uint16_t pixels[256];
    uint8_t keyed[256];
    std::vector<uint32_t> quads;
    KRXRasterTexture_t t;

    Texture(int32_t w, int32_t h, uint32_t keyEvery, Random &rnd, bool withQuads)
        : texels((size_t)(w * h)), quads((size_t)KRXRasterQuadsSize(w, h))
    {
        for (uint8_t &x : texels)
            x = (uint8_t)rnd(256);
        for (uint32_t i = 0; i < 256; i++) {
            colors[i] = rnd(1u << 24);
            pixels[i] = KRXRasterPixelOfColor(colors[i]);
            keyed[i] = (i % keyEvery) == 0;
        }
        if (!quads.empty())
            KRXRasterBuildQuads(w, h, texels.data(), colors, keyed, quads.data());
        t = KRXRasterTexture_t{w, h, texels.data(), colors, pixels, keyed,
                               withQuads && !quads.empty() ? quads.data() : nullptr};
    }
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;
};

const int32_t MODES = 256;   // feature combinations
const int32_t BLENDS = 3;    // blend set-ups

// Mode m (each bit one feature) under blend set-up bs, drawing with vertex
// colours and texture coordinates over the texture.
inline KRXRasterMode_t Mode(uint32_t m, uint32_t bs, const KRXRasterTexture_t *texture)
{
    const uint32_t bits[] = {KRX_FEAT_GOURAUD,     KRX_FEAT_TEXTURE,   KRX_FEAT_MODULATE, KRX_FEAT_BLEND,
                             KRX_FEAT_PERSPECTIVE, KRX_FEAT_COLORKEY, KRX_FEAT_FILTER,   KRX_FEAT_WRAP};
    KRXRasterMode_t mode{};
    mode.features = KRX_FEAT_WRITE;
    for (int32_t b = 0; b < 8; b++)
        if (m & (1u << b))
            mode.features |= bits[b];
    mode.blendSrc = bs == 2 ? KRX_BLEND_ONE : KRX_BLEND_ALPHA;
    mode.blendDst = bs == 1 ? KRX_BLEND_ONE : KRX_BLEND_INV_ALPHA;
    mode.alphaCutoff = bs * 40;
    mode.cull = KRX_CULL_NONE;
    mode.color = 0x80C06030;
    mode.vertexColors = 1;
    mode.vertexTexture = 1;
    mode.texture = texture;
    return mode;
}

}  // namespace rastermodes
