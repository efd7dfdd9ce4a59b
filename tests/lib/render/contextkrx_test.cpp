// The renderer command buffer: the packets it writes, its caches, its room
// rules, the shared predefined states and its checks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/render/contextkrx.h"
#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"
#include "platform/os/osbytes.h"
#include "tests/support/krx3d_testutil.h"

namespace {

using krx3dtest::Rgb;

// One entry per executed buffer, oldest first. It lives at file scope because the execute hook is
// a plain function and gets no pointer to the fixture. Tests clear it after Setup when they want
// to see only their own buffers.
std::vector<std::vector<uint32_t>> _sent;

// Takes a copy because the context keeps writing into the same memory and the library later
// overwrites the first word with a status. The hook sees the buffer before that, so word 0 of a
// copy is still the header code, while LastStatus() reads the result.
void CatchBuffer(int32_t context, int32_t size, const void *buffer)
{
    (void)context;
    std::vector<uint32_t> words((size_t)size / 4);
    std::memcpy(words.data(), buffer, words.size() * 4);
    _sent.push_back(words);
}

// SetUp leaves ctx without a Setup call; each test makes its own, so that failing set-ups and
// misuse before set-up can be tested too.
class ContextKRXTest : public krx3dtest::Device {
protected:
    // The base class goes first because it provides the device and context. The hook is installed
    // last, on an empty list, so the first entry a test finds comes from its own calls.
    void SetUp() override
    {
        krx3dtest::Device::SetUp();
        _sent.clear();
        KRX3DSetExecuteHook(CatchBuffer);
    }
    // The hook goes first, so nothing sent from here on is recorded. Cleanup checks rc and would
    // end the process on a context that was not set up, hence the test for 0. The heap limit is
    // lifted for tests that left it set, and the base class comes last because ctx still uses its
    // context.
    void TearDown() override
    {
        KRX3DSetExecuteHook(nullptr);
        if (ctx.rc != 0)
            ctx.Cleanup();
        HeapSetBlockLimit(0);
        krx3dtest::Device::TearDown();
    }
    // Bytes written so far, counting the 12-byte buffer header; an empty buffer therefore gives
    // 12, not 0.
    ptrdiff_t Used() const { return ctx.p - ctx.bufferStart; }
    // The status the library wrote back into the buffer's first word.
    uint32_t LastStatus() const { return LeRead32(ctx.bufferStart); }
    int32_t Texture()
    {
        return KRX3DCreateTexture(context, 160, 8, 2, 2);
    }

    ContextKRX ctx;
};

// The packets of every predefined state as pairs (state id, value).
std::vector<std::pair<uint32_t, uint32_t>> Expected(int32_t n)
{
    // These four packets open every state. The order of the list matters, since the test compares
    // packet by packet; the same state id can occur several times with different values.
    std::vector<std::pair<uint32_t, uint32_t>> v = {{2, 0x1000661F}, {1, 0x01200000}, {5, 10}, {6, 2}};
    const std::vector<std::pair<uint32_t, uint32_t>> tail = {{1, 0x2000}, {5, 1}, {1, 0x10000000}};
    const std::vector<std::pair<uint32_t, uint32_t>> trans = {{3, 0}, {4, 1}};
    const uint32_t texValue[10] = {2, 2, 0x4002, 0x4002, 7, 7, 0x4007, 0x4007};
    const uint32_t transValue[10] = {0x400, 0x401, 0x406, 0x406, 0x4406, 0x4406, 0x407, 0x407, 0x4407, 0x4407};
    if (n == 0) {
        v.push_back({2, 0x10000000});
    } else if (n == 1) {
        v.push_back({1, 1});
    } else if (n < 10) {
        // States 2 to 9 use texValue[0] to texValue[7]. State 3, for example, is the four common
        // packets, the odd-number packet, {1, 2} and the three of the tail: nine in all.
        if (n % 2 == 1)
            v.push_back({2, 0x200000});
        v.push_back({1, texValue[n - 2]});
        v.insert(v.end(), tail.begin(), tail.end());
    } else {
        v.insert(v.end(), trans.begin(), trans.end());
        v.push_back({1, transValue[n - 10]});
        // States 10 and 11 end with their transValue packet. From 12 on the tail follows, and here
        // the odd-number packet comes after the value, not before it as in states 2 to 9. State 13
        // has 4 + 2 + 1 + 1 + 3 = 11 packets.
        if (n >= 12) {
            if (n % 2 == 1)
                v.push_back({2, 0x200000});
            v.insert(v.end(), tail.begin(), tail.end());
        }
    }
    return v;
}

TEST_F(ContextKRXTest, SetupBuildsTheTwentyStatesOneBufferEachAndSelectsStateZero)
{
    ASSERT_EQ(ctx.Setup(context), 1);
    ASSERT_EQ(_sent.size(), (size_t)NUM_PREDEFINED_STATES);
    for (int32_t n = 0; n < NUM_PREDEFINED_STATES; n++) {
        const std::vector<uint32_t> &w = _sent[(size_t)n];
        auto pairs = Expected(n);
        // Three header words, three words per packet and two zero words at the end. State 0 has
        // five packets, so 3 + 15 + 2 = 20 words, and its size word must say 80 bytes, terminator
        // included.
        ASSERT_EQ(w.size(), 3 + 3 * pairs.size() + 2) << "state " << n;
        EXPECT_EQ(w[0], (uint32_t)KRX_PKT_HEADER);
        EXPECT_EQ(w[1], w.size() * 4);
        EXPECT_EQ(w[2], (uint32_t)context);
        for (size_t i = 0; i < pairs.size(); i++) {
            EXPECT_EQ(w[3 + 3 * i], (uint32_t)KRX_PKT_STATE) << "state " << n << " packet " << i;
            EXPECT_EQ(w[4 + 3 * i], pairs[i].first) << "state " << n << " packet " << i;
            EXPECT_EQ(w[5 + 3 * i], pairs[i].second) << "state " << n << " packet " << i;
        }
        EXPECT_EQ(w[w.size() - 2], 0u);
        EXPECT_EQ(w[w.size() - 1], 0u);
        EXPECT_NE(ContextKRX::StateTable[n], 0);
        // Handles must differ from each other and from 0, the value the table entries return to
        // after the last Cleanup.
        for (int32_t m = 0; m < n; m++)
            EXPECT_NE(ContextKRX::StateTable[n], ContextKRX::StateTable[m]);
    }
    EXPECT_EQ(ContextKRX::StateTableUseCount, 1);
    EXPECT_EQ(KRX3DGetStateCount(), NUM_PREDEFINED_STATES);
    // Pending: one select packet for state 0 behind the header.
    EXPECT_EQ(Used(), 24);
    EXPECT_EQ(LeRead32(ctx.bufferStart + 12), (uint32_t)KRX_PKT_SELECT_STATE);
    EXPECT_EQ(LeReadI32(ctx.bufferStart + 20), ContextKRX::StateTable[0]);
    // The cache holds the state's index, not its handle. Texture and colour start at -1, meaning
    // nothing has been sent yet.
    EXPECT_EQ(ctx.cachedState, 0);
    EXPECT_EQ(ctx.cachedTexture, -1);
    EXPECT_EQ(ctx.cachedColor, -1);
    EXPECT_EQ(ctx.bufferEnd - ctx.bufferStart, 32760);
}

TEST_F(ContextKRXTest, AnEmptyFlushSendsTheHeaderAndTheTerminatorOnly)
{
    ASSERT_EQ(ctx.Setup(context), 1);
    _sent.clear();
    ctx.Flush();
    ctx.Flush();
    ASSERT_EQ(_sent.size(), 2u);
    // The first flush still carries the select packet from Setup: 12 + 12 + 8 = 32 bytes. The
    // second has only the header and the terminator, 20 bytes.
    EXPECT_EQ(_sent[0][1], 32u);
    EXPECT_EQ(_sent[1], (std::vector<uint32_t>{KRX_PKT_HEADER, 20, (uint32_t)context, 0, 0}));
    EXPECT_EQ(LastStatus(), (uint32_t)KRX3D_OK);
    EXPECT_EQ(Used(), 12);
}

TEST_F(ContextKRXTest, TheCachesDropRepeatsAlsoAcrossFlushes)
{
    ASSERT_EQ(ctx.Setup(context), 1);
    int32_t t = Texture();
    // The steps build on each other, so their order matters: each expected growth depends on what
    // the earlier steps left in the caches. The lambdas capture nothing, as a function pointer
    // requires, and get the texture as an argument. Before the flush the buffer holds the header,
    // the select from Setup and four more packets, 12 + 5 * 12 = 72 bytes; afterwards only a new
    // 12-byte header, hence 12 - 72.
    struct Step {
        const char *what;
        void (*op)(ContextKRX &, int32_t);
        ptrdiff_t grows;
    } steps[] = {
        {"white, the first colour", [](ContextKRX &c, int32_t) { c.SetForegroundColor(0xFFFFFFFF); }, 12},
        {"white again", [](ContextKRX &c, int32_t) { c.SetForegroundColor(0xFFFFFFFF); }, 0},
        {"black", [](ContextKRX &c, int32_t) { c.SetForegroundColor(0); }, 12},
        {"texture", [](ContextKRX &c, int32_t t) { c.SetTexture(t); }, 12},
        {"texture again", [](ContextKRX &c, int32_t t) { c.SetTexture(t); }, 0},
        {"state 0 again", [](ContextKRX &c, int32_t) { c.SelectState(0); }, 0},
        {"state 3", [](ContextKRX &c, int32_t) { c.SelectState(3); }, 12},
        {"state 3 again", [](ContextKRX &c, int32_t) { c.SelectState(3); }, 0},
        {"flush", [](ContextKRX &c, int32_t) { c.Flush(); }, 12 - 72},
        {"texture after the flush", [](ContextKRX &c, int32_t t) { c.SetTexture(t); }, 0},
        {"black after the flush", [](ContextKRX &c, int32_t) { c.SetForegroundColor(0); }, 0},
        {"state 3 after the flush", [](ContextKRX &c, int32_t) { c.SelectState(3); }, 0},
        {"forgotten texture", [](ContextKRX &c, int32_t) { c.InvalidateTexture(); }, 0},
        {"texture once more", [](ContextKRX &c, int32_t t) { c.SetTexture(t); }, 12},
        {"states are never cached", [](ContextKRX &c, int32_t) { c.SetState(KRX_STA_CULL, 2); }, 12},
        {"states are never cached", [](ContextKRX &c, int32_t) { c.SetState(KRX_STA_CULL, 2); }, 12},
    };
    for (auto &s : steps) {
        ptrdiff_t before = Used();
        s.op(ctx, t);
        EXPECT_EQ(Used() - before, s.grows) << s.what;
    }
    // The packets as written.
    ctx.Flush();
    const std::vector<uint32_t> &w = _sent.back();
    // Only the three packets written since the flush step appear: 12 + 3 * 12 + 8 = 56 bytes. The
    // repeated cull state is there twice, and InvalidateTexture itself has written nothing.
    EXPECT_EQ(w, (std::vector<uint32_t>{KRX_PKT_HEADER, 56, (uint32_t)context, KRX_PKT_STATE, KRX_STA_TEX_ID,
                                        (uint32_t)t, KRX_PKT_STATE, KRX_STA_CULL, 2, KRX_PKT_STATE, KRX_STA_CULL, 2,
                                        0, 0}));
    EXPECT_EQ(LastStatus(), (uint32_t)KRX3D_OK);
}

// Fills the buffer with 12-byte packets until one triggers a flush. Starting from 24 bytes, 2,642
// packets bring it to 31,728 and leave 1,032 of the 32,760, less than the margin of 1,036, so the
// next call flushes first. The bound of 4,000 only stops the loop if no flush ever comes.
TEST_F(ContextKRXTest, AStatePacketFlushesFirstWhenLessThanItsMarginIsLeft)
{
    ASSERT_EQ(ctx.Setup(context), 1);
    _sent.clear();
    for (int i = 0;; i++) {
        ASSERT_LT(i, 4000);
        ptrdiff_t before = Used();
        ctx.SetState(KRX_STA_CULL, 2);
        if (!_sent.empty()) {
            EXPECT_LT(ctx.bufferEnd - (ctx.bufferStart + before), 1036);
            // The buffer sent holds what was there before this call plus the 8-byte terminator.
            // The packet that caused the flush is alone behind the new header: 12 + 12 = 24.
            EXPECT_EQ(_sent[0][1], (uint32_t)before + 8);
            EXPECT_EQ(Used(), 24);
            EXPECT_EQ(LastStatus(), (uint32_t)KRX3D_OK);
            break;
        }
        ASSERT_GE(ctx.bufferEnd - (ctx.bufferStart + before), 1036);
    }
}

TEST_F(ContextKRXTest, APrimitiveNeverSplitsFromItsVertices)
{
    ASSERT_EQ(ctx.Setup(context), 1);
    ctx.SetForegroundColor(0xFF0000FF);
    _sent.clear();
    std::vector<KRXVertexFlat_t> v(40);
    // 7 and 40 share no factor, so the 40 x values are all different, spread from 32 to 51.5,
    // while y runs from 2 to 41.
    for (int i = 0; i < 40; i++)
        v[(size_t)i] = {32.0f + 20.0f * (float)((i * 7) % 40) / 40.0f, 2.0f + (float)i};
    int flushes = 0;
    // Each primitive takes 16 + 320 = 336 bytes and needs 1,364 free. From 36 bytes used, 94 fit
    // and the 95th flushes first. The new buffer starts at 348 with that primitive, and the second
    // flush comes at call 189, well inside the limit of 300.
    for (int i = 0; i < 300 && flushes < 2; i++) {
        ptrdiff_t before = Used();
        ASSERT_EQ(ctx.PutPrimitive(KRX_PRM_POLYGON, 0, 40, 8, v.data()), 1);
        if ((int)_sent.size() > flushes) {
            flushes++;
            EXPECT_LT(ctx.bufferEnd - (ctx.bufferStart + before), 1044 + 320);
            EXPECT_EQ(_sent.back()[1], (uint32_t)before + 8);
            EXPECT_EQ(Used(), 12 + 16 + 320);
            EXPECT_EQ(LastStatus(), (uint32_t)KRX3D_OK);
        } else {
            EXPECT_GE(ctx.bufferEnd - (ctx.bufferStart + before), 1044 + 320);
            EXPECT_EQ(Used() - before, 16 + 320);
        }
    }
    // The loop ends right after the second flush, so the last primitive stands directly behind the
    // buffer header, and its own header can be read from offset 12.
    EXPECT_EQ(flushes, 2);
    // The header as written: code, count, flags, vertex size.
    EXPECT_EQ(LeRead32(ctx.bufferStart + 12), (uint32_t)KRX_PRM_POLYGON);
    EXPECT_EQ(LeRead32(ctx.bufferStart + 16), 40u);
    EXPECT_EQ(LeRead32(ctx.bufferStart + 20), 0u);
    EXPECT_EQ(LeRead32(ctx.bufferStart + 24), 8u);
}

// A primitive goes into the buffer while the room left is at least 1,044
// bytes more than its vertices; with one word less the buffer is flushed
// first. The room is set to the byte with state and option packets.
TEST_F(ContextKRXTest, APrimitiveFlushesFirstBelowItsMarginToTheByte)
{
    struct Case {
        const char *what;
        uint16_t count;
        uint16_t size;
        ptrdiff_t extra;  // room left beyond margin + vertices
        bool flushes;
    };
    const Case cases[] = {
        {"3 flat vertices, room exactly", 3, 8, 0, false},
        {"3 flat vertices, a word short", 3, 8, -4, true},
        {"40 flat vertices, room exactly", 40, 8, 0, false},
        {"40 flat vertices, a word short", 40, 8, -4, true},
        {"40 flat vertices, a word more", 40, 8, 4, false},
        {"one point, room exactly", 1, 8, 0, false},
        {"one point, a word short", 1, 8, -4, true},
    };
    std::vector<uint8_t> vertices(40 * 8, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh context for each case starts with the same 36 bytes in use: header, state select
        // and colour.
        ASSERT_EQ(ctx.Setup(context), 1);
        ctx.SetForegroundColor(0xFF0000FF);
        // For three vertices with exact room this is 1,044 + 24 = 1,068. The start leaves 32,724,
        // which is 31,656 above it and a multiple of 8, so options alone reach it. A word short,
        // the target is 1,064 and the distance 31,660; one state packet brings that to 31,648,
        // again a multiple of 8.
        const ptrdiff_t target = 1044 + (ptrdiff_t)c.count * c.size + c.extra;
        // State packets (12 bytes) down to a multiple of 8 above the
        // target, then options (8 bytes); neither flushes this far from the
        // end.
        while ((ctx.bufferEnd - ctx.p - target) % 8 != 0)
            ctx.SetState(KRX_STA_CULL, 2);
        while (ctx.bufferEnd - ctx.p > target)
            ctx.PutOption(0);
        // Drops the buffers sent by Setup, so that any entry found below comes from PutPrimitive
        // alone.
        _sent.clear();
        ASSERT_EQ(ctx.bufferEnd - ctx.p, target);
        const uint16_t prim = c.count == 1 ? KRX_PRM_POINTS : KRX_PRM_POLYGON;
        ASSERT_EQ(ctx.PutPrimitive(prim, 0, c.count, c.size, vertices.data()), 1);
        EXPECT_EQ(_sent.size(), c.flushes ? 1u : 0u);
        if (c.flushes) {
            EXPECT_EQ(Used(), 12 + 16 + (ptrdiff_t)c.count * c.size) << "the primitive opens the new buffer";
            EXPECT_EQ(LastStatus(), (uint32_t)KRX3D_OK);
        }
        // Needed before the next case, because Setup refuses a context whose rc is still set.
        ctx.Cleanup();
    }
}

TEST_F(ContextKRXTest, AFrameAsTheDisplaySendsItClearsAndIsCounted)
{
    ASSERT_EQ(ctx.Setup(context), 1);
    // The target is made white beforehand, so a single non-black pixel at the end proves that the
    // frame cleared it.
    Fill(Rgb(255, 255, 255));
    _sent.clear();
    ctx.BeginFrame();
    ctx.PutOption(1);
    KRXVertexFlat_t pt = {3.5f, 4.5f};
    ctx.DrawPoint(&pt);
    ctx.EndFrame(0);
    ASSERT_EQ(_sent.size(), 1u);
    const std::vector<uint32_t> &w = _sent[0];
    // In order: header, the select still pending from Setup, begin frame, option, primitive
    // header, one vertex of two floats, end frame, terminator. That is 20 words; the select is why
    // begin frame is found at index 6 and the vertex fills 14 and 15. No colour packet is among
    // them, so the point is drawn in the renderer's own starting colour.
    ASSERT_EQ(w.size(), 3u + 3 + 2 + 2 + 4 + 2 + 2 + 2);
    EXPECT_EQ(w[6], (uint32_t)KRX_PKT_BEGIN_FRAME);
    EXPECT_EQ(w[8], (uint32_t)KRX_PKT_OPTION);
    EXPECT_EQ(w[9], 1u);
    EXPECT_EQ(w[10], (uint32_t)KRX_PRM_POINTS);
    EXPECT_EQ(w[11], 1u);
    EXPECT_EQ(w[12], 0u);
    EXPECT_EQ(w[13], 8u);
    EXPECT_EQ(w[16], (uint32_t)KRX_PKT_END_FRAME);
    EXPECT_EQ(w[17], 0u);
    EXPECT_EQ(LastStatus(), (uint32_t)KRX3D_OK);
    EXPECT_EQ(KRX3DGetFramesBegun(context), 1u);
    EXPECT_EQ(KRX3DGetFramesEnded(context), 1u);
    EXPECT_EQ(CountNot(0), 1);                          // cleared, then the white point
    EXPECT_EQ(Pixel(3, 4), Rgb(255, 255, 255));
}

TEST_F(ContextKRXTest, ContextsShareThePredefinedStatesAndTheLastCleanupReleasesThem)
{
    ASSERT_EQ(ctx.Setup(context), 1);
    int32_t first[NUM_PREDEFINED_STATES];
    std::memcpy(first, ContextKRX::StateTable, sizeof(first));
    // The second context draws on the same device and target as the first, so Pixel() can read its
    // result.
    int32_t rc2 = KRXCreateContext(device);
    ASSERT_EQ(KRXAttachSurface(rc2, target, 0), 1);
    _sent.clear();
    ContextKRX second;
    ASSERT_EQ(second.Setup(rc2), 1);
    // The table is already filled, so the second Setup only raises the use count and sends no
    // state buffers.
    EXPECT_TRUE(_sent.empty());
    EXPECT_EQ(ContextKRX::StateTableUseCount, 2);
    EXPECT_EQ(std::memcmp(first, ContextKRX::StateTable, sizeof(first)), 0);
    // The second context selects the shared states in its own buffers.
    second.SelectState(10);
    second.SetForegroundColor(0x80FFFFFF);
    KRXVertexFlat_t quad[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    second.PutPrimitive(KRX_PRM_POLYGON, 0, 4, 8, quad);
    second.EndFrame(0);
    EXPECT_EQ(LeRead32(second.bufferStart), (uint32_t)KRX3D_OK);
    // White at alpha 0x80 comes out as 128 per channel. Opaque drawing would have left 255, so the
    // shared state 10 has taken effect in this context as well.
    EXPECT_EQ(Pixel(1, 1), Rgb(128, 128, 128));

    // Clears this context's own members, but the use count only falls to 1, so the states must
    // survive for the second context. The next Cleanup brings it to 0 and releases them.
    ctx.Cleanup();
    EXPECT_EQ(ctx.rc, 0);
    EXPECT_EQ(ctx.bufferStart, nullptr);
    EXPECT_EQ(ctx.p, nullptr);
    EXPECT_EQ(KRX3DGetStateCount(), NUM_PREDEFINED_STATES);
    EXPECT_EQ(ContextKRX::StateTable[19], first[19]);
    second.Cleanup();
    EXPECT_EQ(KRX3DGetStateCount(), 0);
    EXPECT_EQ(ContextKRX::StateTableUseCount, 0);
    for (int32_t n = 0; n < NUM_PREDEFINED_STATES; n++)
        EXPECT_EQ(ContextKRX::StateTable[n], 0);
    // And a new set-up builds them again.
    _sent.clear();
    ASSERT_EQ(ctx.Setup(context), 1);
    EXPECT_EQ(_sent.size(), (size_t)NUM_PREDEFINED_STATES);
}

TEST_F(ContextKRXTest, SetupWithoutMemoryFailsAndCanBeTriedAgain)
{
    // No block over the limit can be had, and the command buffer needs more than 32,000 bytes. The
    // failure must leave nothing half done: rc still 0, no state sent, no use counted. Otherwise
    // the second attempt would hit the check on rc or skip building the states.
    HeapSetBlockLimit(1000);
    EXPECT_EQ(ctx.Setup(context), 0);
    EXPECT_EQ(ctx.rc, 0);
    EXPECT_EQ(ctx.bufferStart, nullptr);
    EXPECT_TRUE(_sent.empty());
    EXPECT_EQ(ContextKRX::StateTableUseCount, 0);
    HeapSetBlockLimit(0);
    EXPECT_EQ(ctx.Setup(context), 1);
}

TEST_F(ContextKRXTest, AfterARendererColourChangeANewSetupStillSendsWhite)
{
    // The renderer keeps its colour across set-ups of the same handle; the
    // cache must not take white for "none".
    ASSERT_EQ(ctx.Setup(context), 1);
    ctx.SetForegroundColor(0xFF0000FF);
    ctx.Flush();
    ctx.Cleanup();
    ASSERT_EQ(ctx.Setup(context), 1);
    // As a signed 32-bit number this colour is -1, the same as the empty cache value. If the cache
    // dropped it, the point would be drawn in 0xFF0000FF, the colour left from the first set-up.
    ctx.SetForegroundColor(0xFFFFFFFF);
    KRXVertexFlat_t pt = {1.5f, 1.5f};
    ctx.DrawPoint(&pt);
    ctx.EndFrame(0);
    EXPECT_EQ(Pixel(1, 1), Rgb(255, 255, 255));
}

// ---------------------------------------------------------------------------
// Internal errors

using ContextKRXDeathTest = ContextKRXTest;

// GoogleTest runs suites whose names end in DeathTest before the others. Each EXPECT_EXIT
// statement runs in a child process, so ctx is unchanged here afterwards. The patterns accept any
// line number and match the text of the failed check.
TEST_F(ContextKRXDeathTest, MisuseIsReportedWithItsCheck)
{
    EXPECT_EXIT(ctx.SetTexture(1), testing::ExitedWithCode(255), "Line: [0-9]+, p\n");
    EXPECT_EXIT(ctx.BeginFrame(), testing::ExitedWithCode(255), "Line: [0-9]+, p\n");
    EXPECT_EXIT(ctx.Flush(), testing::ExitedWithCode(255), "Line: [0-9]+, p\n");
    EXPECT_EXIT(ctx.Cleanup(), testing::ExitedWithCode(255), "Line: [0-9]+, rc\n");
    ASSERT_EQ(ctx.Setup(context), 1);
    EXPECT_EXIT(ctx.Setup(context), testing::ExitedWithCode(255), "rc == NULL");
    EXPECT_EXIT(ctx.SetState(KRX_STA_FG_COLOR, 0), testing::ExitedWithCode(255), "State != KRX_STA_FG_COLOR");
    EXPECT_EXIT(ctx.SetState(KRX_STA_TEX_ID, 0), testing::ExitedWithCode(255), "State != KRX_STA_TEX_ID");
    // Each count is one below the least its primitive accepts: 3 for a polygon, 1 for points, 2
    // for lines and for a polyline. They share one check, so one piece of its text serves for all.
    struct {
        uint16_t prim, count;
    } tooFew[] = {{KRX_PRM_POLYGON, 2}, {KRX_PRM_POINTS, 0}, {KRX_PRM_LINES, 1}, {KRX_PRM_POLYLINE, 1}};
    for (auto &c : tooFew)
        EXPECT_EXIT(ctx.BeginPrimitive(c.prim, 0, c.count, 8), testing::ExitedWithCode(255),
                    "Prim==KRX_PRM_POINTS && Count >=1")
            << c.prim << "/" << c.count;
    // 4,096 vertices of 8 bytes are 32,768 bytes, more than the 32,760 of an empty buffer, so
    // flushing first cannot make room. The 40,000 bytes below are too many for the same reason.
    EXPECT_EXIT(ctx.BeginPrimitive(KRX_PRM_POLYGON, 0, 4096, 8), testing::ExitedWithCode(255), "p <= bufferEnd");
    EXPECT_EXIT(ctx.PutData(40000, ctx.bufferStart), testing::ExitedWithCode(255), "p <= bufferEnd");
    EXPECT_EXIT(ctx.SelectState(NUM_PREDEFINED_STATES), testing::ExitedWithCode(255), "state < NUM_PREDEFINED_STATES");
    // The counts the render routines send pass.
    EXPECT_EQ(ctx.BeginPrimitive(KRX_PRM_POINTS, 0, 1, 8), 1);
    // BeginPrimitive leaves the vertices to its caller, so p is moved on by count times size, as
    // if they had been written: 8, then 16, then 24 bytes.
    ctx.p += 8;
    EXPECT_EQ(ctx.BeginPrimitive(KRX_PRM_LINES, 0, 2, 8), 1);
    ctx.p += 16;
    EXPECT_EQ(ctx.BeginPrimitive(KRX_PRM_POLYGON, 0, 3, 8), 1);
    ctx.p += 24;
}

}  // namespace
