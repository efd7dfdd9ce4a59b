// Shared by the 3D tests of the rendering library and of the command
// buffer: a headless device with one render context drawing into an
// off-screen target, a builder of hand-made command buffers and pixel
// helpers.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/krx/krx.h"
#include "platform/krx/krx3d.h"
#include "platform/krx/krxraster.h"

namespace krx3dtest {

// A command buffer built word by word; Finish() writes the header and the
// terminator and returns the bytes.
class Buffer {
public:
    explicit Buffer(int32_t context) { words_ = {KRX_PKT_HEADER, 0, (uint32_t)context}; }
    Buffer &Word(uint32_t w)
    {
        words_.push_back(w);
        return *this;
    }
    Buffer &Float(float f) { return Word(std::bit_cast<uint32_t>(f)); }
    Buffer &State(uint32_t id, uint32_t value) { return Word(KRX_PKT_STATE).Word(id).Word(value); }
    Buffer &Select(int32_t handle) { return Word(KRX_PKT_SELECT_STATE).Word(0).Word((uint32_t)handle); }
    Buffer &Option(uint32_t value) { return Word(KRX_PKT_OPTION).Word(value); }
    // A primitive of flat vertices {x, y}.
    Buffer &Flat(uint32_t code, const std::vector<float> &xy)
    {
        Word(code).Word((uint32_t)(xy.size() / 2)).Word(0).Word(8);
        for (float f : xy)
            Float(f);
        return *this;
    }
    std::vector<uint8_t> Finish() const
    {
        std::vector<uint32_t> w = words_;
        w.push_back(KRX_PKT_END);
        w.push_back(0);
        w[1] = (uint32_t)(w.size() * 4);
        std::vector<uint8_t> bytes(w.size() * 4);
        std::memcpy(bytes.data(), w.data(), bytes.size());
        return bytes;
    }

private:
    std::vector<uint32_t> words_;
};

// A headless device (800 x 600) with one render context whose target is an
// off-screen surface of the given size.
class Device : public ::testing::Test {
protected:
    static constexpr int32_t W = 64;
    static constexpr int32_t H = 48;

    void SetUp() override
    {
        KRXPresentSetBackend(KRX_BACKEND_HEADLESS);
        KRXInitialize(0);
        device = KRXOpenDevice("SOFTWARE", 0, 1, 0);
        ASSERT_NE(device, 0);
        context = KRXCreateContext(device);
        ASSERT_NE(context, 0);
        target = MakeTarget(W, H);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(KRXAttachSurface(context, target, KRX_ATTACH_BACKBUFFER), 1);
    }

    void TearDown() override
    {
        KRX3DShutdown();
        KRXTerminate();
        KRXPresentSetBackend(KRX_BACKEND_DEFAULT);
    }

    KRXSurface_t *MakeTarget(int32_t w, int32_t h)
    {
        return KRXCreateSurface(device, w, h, KRX_SURFACE_OFFSCREEN, KRX_CAPS_SYSTEMMEMORY, nullptr, 0, 0);
    }

    int32_t Run(const std::vector<uint8_t> &bytes, uint32_t *stop = nullptr)
    {
        // An exact-size copy, so that any read past the end is caught by the
        // address sanitizer.
        std::vector<uint8_t> copy(bytes);
        uint32_t result[2] = {0xDEADBEEF, 0xDEADBEEF};
        int32_t rv = KRX3DExecute(context, (int32_t)copy.size(), copy.empty() ? nullptr : copy.data(), 8, result);
        EXPECT_EQ(result[0], (uint32_t)rv);
        if (stop != nullptr)
            *stop = result[1];
        return rv;
    }

    uint16_t Pixel(int32_t x, int32_t y) const { return *KRXSurfacePixel(target, x, y); }
    void Fill(uint16_t pixel) { KRXRasterClear(target, pixel); }
    int32_t CountNot(uint16_t background) const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < target->height; y++)
            for (int32_t x = 0; x < target->width; x++)
                n += Pixel(x, y) != background;
        return n;
    }

    int32_t device = 0;
    int32_t context = 0;
    KRXSurface_t *target = nullptr;
};

inline uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return KRXRasterPack565(r, g, b);
}

// A 256-entry palette of 0x00BBGGRR colours as the library takes it.
inline std::vector<uint8_t> PaletteBytes(const std::vector<uint32_t> &colors)
{
    std::vector<uint8_t> bytes(1024, 0);
    std::memcpy(bytes.data(), colors.data(), colors.size() * 4);
    return bytes;
}

}  // namespace krx3dtest
