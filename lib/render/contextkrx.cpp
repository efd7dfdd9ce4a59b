// The renderer command buffer: see contextkrx.h.
#include "lib/render/contextkrx.h"

#include <cstddef>
#include <cstring>

#include "platform/heap/heap.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"

// Bytes kept at the start of the buffer for its header and at the end for
// its terminator.
#define CONTEXT_HEADER_SIZE ((ptrdiff_t)sizeof(KRXPktHeader_t))
#define CONTEXT_TERMINATOR_SIZE ((ptrdiff_t)sizeof(KRXPktShort_t))
// The margins of the room rules.
#define CONTEXT_STATE_MARGIN 1036
#define CONTEXT_PRIMITIVE_MARGIN 1044

int32_t ContextKRX::StateTable[NUM_PREDEFINED_STATES];
int32_t ContextKRX::StateTableUseCount = 0;

namespace {

// One code-1 packet of a predefined state: (state id := value).
struct StatePair_t {
    uint16_t state;
    uint32_t value;
};

// Every predefined state begins with these.
const StatePair_t _contextPrefix[] = {
    {2, 0x1000661F},
    {1, 0x01200000},
    {5, 10},
    {6, 2},
};

// The tail that the textured states end with.
const StatePair_t _contextTail[] = {
    {1, 0x2000},
    {5, 1},
    {1, 0x10000000},
};

// With the meanings the library gives these values (platform/krx/krx3d.h,
// krxraster.h) the states draw: 0 flat in the foreground colour, 1 Gouraud;
// 2 to 9 perspective-correct repeating textures, bilinear in the even and
// nearest in the odd states, 4, 5, 8 and 9 colour-keyed, 6 to 9 shaded by
// the vertex colours (2 to 5 show the texels as they are); 10 to 19 the
// same blended by opacity (10 flat, 11 Gouraud, 12 to 19 textured and
// modulated, 16 to 19 with Gouraud colours, 12 to 15 with the first
// vertex's). Every state draws both windings.
struct PredefinedState_t {
    // How many entries of own are in use; BuildState does not send the rest.
    int32_t count;
    StatePair_t own[4];
    // Nonzero appends _contextTail after the own pairs. Predefined state 3 thus takes 4 prefix, 2
    // own and 3 tail packets, 108 bytes at 12 each.
    int32_t tail;
};

// The row index is both the number SelectState takes and the slot in StateTable, so reordering
// rows changes what callers select.
const PredefinedState_t _contextStates[NUM_PREDEFINED_STATES] = {
    {1, {{2, 0x10000000}}, 0},
    {1, {{1, 1}}, 0},
    {1, {{1, 2}}, 1},
    {2, {{2, 0x200000}, {1, 2}}, 1},
    {1, {{1, 0x4002}}, 1},
    {2, {{2, 0x200000}, {1, 0x4002}}, 1},
    {1, {{1, 7}}, 1},
    {2, {{2, 0x200000}, {1, 7}}, 1},
    {1, {{1, 0x4007}}, 1},
    {2, {{2, 0x200000}, {1, 0x4007}}, 1},
    {3, {{3, 0}, {4, 1}, {1, 0x400}}, 0},
    {3, {{3, 0}, {4, 1}, {1, 0x401}}, 0},
    {3, {{3, 0}, {4, 1}, {1, 0x406}}, 1},
    {4, {{3, 0}, {4, 1}, {1, 0x406}, {2, 0x200000}}, 1},
    {3, {{3, 0}, {4, 1}, {1, 0x4406}}, 1},
    {4, {{3, 0}, {4, 1}, {1, 0x4406}, {2, 0x200000}}, 1},
    {3, {{3, 0}, {4, 1}, {1, 0x407}}, 1},
    {4, {{3, 0}, {4, 1}, {1, 0x407}, {2, 0x200000}}, 1},
    {3, {{3, 0}, {4, 1}, {1, 0x4407}}, 1},
    {4, {{3, 0}, {4, 1}, {1, 0x4407}, {2, 0x200000}}, 1},
};

}  // namespace

ContextKRX::ContextKRX()
    : rc(0), bufferStart(nullptr), bufferEnd(nullptr), p(nullptr), cachedColor(-1), cachedState(-1),
      cachedTexture(-1)
{
}

ContextKRX::~ContextKRX()
{
}

int32_t ContextKRX::Setup(int32_t context)
{
    if (!GASSERT_MSG(rc == 0, "rc == NULL"))
        return 0;
    if (!GASSERT(bufferStart == NULL))
        return 0;
    // Set ahead of the allocation and put back to 0 when that fails, so that the check above lets
    // a later Setup through.
    rc = context;
    bufferStart = (uint8_t *)HeapGeneralAlloc(KRX_COMMAND_BUFFER_SIZE);
    if (bufferStart == nullptr) {
        rc = 0;
        return 0;
    }
    // Words that packets leave unwritten are then never uninitialised.
    std::memset(bufferStart, 0, KRX_COMMAND_BUFFER_SIZE);
    p = bufferStart + CONTEXT_HEADER_SIZE;
    bufferEnd = bufferStart + KRX_COMMAND_BUFFER_SIZE - CONTEXT_TERMINATOR_SIZE;
    // Needs rc, p and bufferEnd in place, because the first context builds the states by writing
    // packets into this buffer and flushing them.
    BuildStateTable();
    // BuildStateTable returns early when the table is shared, and Cleanup leaves the caches as
    // they were. Without this reset an object set up a second time could skip packets the new
    // context needs.
    cachedColor = -1;
    cachedState = -1;
    cachedTexture = -1;
    SelectState(0);
    return 1;
}

void ContextKRX::Cleanup()
{
    if (!GASSERT(rc))
        return;
    if (!GASSERT(bufferStart))
        return;
    // Comes first because the last user flushes and releases the handles through rc and p. While
    // other users remain nothing is flushed here, and waiting packets go with the buffer.
    ReleaseStateTable();
    HeapGeneralFree(bufferStart);
    bufferStart = nullptr;
    bufferEnd = nullptr;
    p = nullptr;
    rc = 0;
}

// ---------------------------------------------------------------------------
// Appending

void ContextKRX::MakeRoomForState()
{
    // The margin is far more than a state packet takes: with 1,036 bytes left the packet goes in
    // and 1,024 remain, with 1,035 the buffer is flushed first.
    if (bufferEnd - p < CONTEXT_STATE_MARGIN)
        Flush();
}

void ContextKRX::PutWords3(uint32_t a, uint32_t b, uint32_t c)
{
    if (!GASSERT_MSG(bufferEnd - p >= 12, "p <= bufferEnd"))
        return;
    LeWrite32(p, a);
    LeWrite32(p + 4, b);
    LeWrite32(p + 8, c);
    p += 12;
}

// Advances by 8 bytes even when writeSecond is 0; the second word then keeps what the buffer held,
// zero or a remnant of an earlier batch. The callers make no room first and rely on the space that
// the margins of the other packets leave over.
void ContextKRX::PutWords2(uint32_t a, uint32_t b, int writeSecond)
{
    if (!GASSERT_MSG(bufferEnd - p >= 8, "p <= bufferEnd"))
        return;
    LeWrite32(p, a);
    if (writeSecond)
        LeWrite32(p + 4, b);
    p += 8;
}

void ContextKRX::BeginFrame()
{
    if (!GASSERT(p))
        return;
    PutWords2(KRX_PKT_BEGIN_FRAME, 0, 0);
}

void ContextKRX::PutOption(uint16_t value)
{
    if (!GASSERT(p))
        return;
    PutWords2(KRX_PKT_OPTION, value, 1);
}

void ContextKRX::EndFrame(uint32_t value)
{
    if (!GASSERT(p))
        return;
    PutWords2(KRX_PKT_END_FRAME, value, 1);
    Flush();
}

void ContextKRX::SetState(uint16_t State, uint32_t value)
{
    if (!GASSERT(p))
        return;
    // A texture or colour sent from here would bypass cachedTexture or cachedColor, and a later
    // call with the cached value would be dropped although the renderer holds another.
    if (!GASSERT(State != KRX_STA_TEX_ID))
        return;
    if (!GASSERT(State != KRX_STA_FG_COLOR))
        return;
    MakeRoomForState();
    PutWords3(KRX_PKT_STATE, State, value);
}

void ContextKRX::SetTexture(int32_t texture)
{
    if (!GASSERT(p))
        return;
    if (texture == cachedTexture)
        return;
    cachedTexture = texture;
    MakeRoomForState();
    PutWords3(KRX_PKT_STATE, KRX_STA_TEX_ID, (uint32_t)texture);
}

void ContextKRX::SetForegroundColor(uint32_t color)
{
    if (!GASSERT(p))
        return;
    if ((int64_t)color == cachedColor)
        return;
    cachedColor = (int64_t)color;
    MakeRoomForState();
    PutWords3(KRX_PKT_STATE, KRX_STA_FG_COLOR, color);
}

void ContextKRX::SelectState(int32_t state)
{
    if (!GASSERT(p))
        return;
    if (!GASSERT(state >= 0 && state < NUM_PREDEFINED_STATES))
        return;
    if (state == cachedState)
        return;
    cachedState = state;
    MakeRoomForState();
    if (!GASSERT_MSG(bufferEnd - p >= 12, "p <= bufferEnd"))
        return;
    // The second word carries no value and is left as it is.
    LeWrite32(p + offsetof(KRXPktSelect_t, code), KRX_PKT_SELECT_STATE);
    LeWrite32(p + offsetof(KRXPktSelect_t, handle), (uint32_t)StateTable[state]);
    p += sizeof(KRXPktSelect_t);
}

void ContextKRX::InvalidateTexture()
{
    cachedTexture = -1;
}

int32_t ContextKRX::BeginPrimitive(uint16_t Prim, uint16_t flags, uint16_t Count, uint16_t size)
{
    if (!GASSERT(p))
        return 0;
    // Points need one vertex, the other kinds up to KRX_PRM_POLYLINE two, and the kinds above it
    // three.
    if (!GASSERT((Count >=3) || (Prim==KRX_PRM_POINTS && Count >=1) || (Prim<=KRX_PRM_POLYLINE && Count >=2)))
        return 0;
    ptrdiff_t bytes = (ptrdiff_t)Count * (ptrdiff_t)size;
    // Header and vertices have to sit in one buffer, so room for both is made before the header
    // goes in. 100 vertices of 8 bytes cause a flush when fewer than 1,044 + 800 = 1,844 bytes are
    // left.
    if (bufferEnd - p < CONTEXT_PRIMITIVE_MARGIN + bytes)
        Flush();
    // Vertices that cannot fit even into an empty buffer.
    if (!GASSERT_MSG(bufferEnd - p >= (ptrdiff_t)sizeof(KRXPktPrimitive_t) + bytes, "p <= bufferEnd"))
        return 0;
    LeWrite32(p + offsetof(KRXPktPrimitive_t, code), Prim);
    LeWrite32(p + offsetof(KRXPktPrimitive_t, count), Count);
    LeWrite32(p + offsetof(KRXPktPrimitive_t, flags), flags);
    LeWrite32(p + offsetof(KRXPktPrimitive_t, vertexSize), size);
    p += sizeof(KRXPktPrimitive_t);
    return 1;
}

int32_t ContextKRX::PutData(int32_t bytes, const void *source)
{
    if (!GASSERT(p))
        return 0;
    // There is no flush here, since it would send a primitive header without its vertices. Data
    // that does not fit is refused whole and p stays.
    if (!GASSERT_MSG(bytes >= 0 && bufferEnd - p >= bytes, "p <= bufferEnd"))
        return 0;
    if (bytes > 0)
        std::memcpy(p, source, (size_t)bytes);
    p += bytes;
    return 1;
}

int32_t ContextKRX::PutPrimitive(uint16_t prim, uint16_t flags, uint16_t count, uint16_t size,
                                 const void *vertices)
{
    if (!BeginPrimitive(prim, flags, count, size))
        return 0;
    // BeginPrimitive has already checked the room for these bytes, which also keeps the product
    // below the buffer's 32,768.
    return PutData((int32_t)count * (int32_t)size, vertices);
}

int32_t ContextKRX::DrawPoint(const void *vertex)
{
    return PutPrimitive(KRX_PRM_POINTS, 0, 1, sizeof(KRXVertexFlat_t), vertex);
}

// ---------------------------------------------------------------------------
// Flushing

void ContextKRX::Flush()
{
    if (!GASSERT(p))
        return;
    if (!GASSERT(p <= bufferEnd))
        return;
    // Counts the header, the packets and the terminator about to be written at p, for which
    // bufferEnd holds back the room. With no packets waiting, a buffer of just header and
    // terminator is still executed.
    uint32_t size = (uint32_t)(p - bufferStart) + (uint32_t)CONTEXT_TERMINATOR_SIZE;
    LeWrite32(bufferStart + offsetof(KRXPktHeader_t, code), KRX_PKT_HEADER);
    LeWrite32(bufferStart + offsetof(KRXPktHeader_t, size), size);
    LeWrite32(bufferStart + offsetof(KRXPktHeader_t, context), (uint32_t)rc);
    LeWrite32(p + offsetof(KRXPktShort_t, code), KRX_PKT_END);
    LeWrite32(p + offsetof(KRXPktShort_t, value), 0);
    KRX3DExecute(rc, (int32_t)size, bufferStart, 8, bufferStart);
    p = bufferStart + CONTEXT_HEADER_SIZE;
}

// ---------------------------------------------------------------------------
// Predefined states

void ContextKRX::BuildState(int32_t state)
{
    if (!GASSERT_MSG(state >= 0 && state < NUM_PREDEFINED_STATES, "BAD OR MISSING CONTEXT STATE"))
        return;
    // The order is prefix, own, tail, and one state id can come up several times: predefined state
    // 2 sends id 1 with 0x01200000, 2, 0x2000 and 0x10000000 in turn.
    for (const StatePair_t &s : _contextPrefix)
        SetState(s.state, s.value);
    const PredefinedState_t &d = _contextStates[state];
    for (int32_t i = 0; i < d.count; i++)
        SetState(d.own[i].state, d.own[i].value);
    if (d.tail)
        for (const StatePair_t &s : _contextTail)
            SetState(s.state, s.value);
}

void ContextKRX::BuildStateTable()
{
    StateTableUseCount++;
    if (StateTableUseCount > 1)
        return;
    for (int32_t state = 0; state < NUM_PREDEFINED_STATES; state++) {
        BuildState(state);
        // The capture works on what the renderer holds, so the packets must have been executed
        // first.
        Flush();
        GASSERT(StateTable[state] == 0);
        StateTable[state] = KRX3DCaptureState(rc);
        GASSERT(StateTable[state] != 0);
    }
    // SetState went past the caches and the renderer is left with the settings of state 19, so the
    // next selection must write its packet.
    cachedColor = -1;
    cachedState = -1;
    cachedTexture = -1;
}

void ContextKRX::ReleaseStateTable()
{
    if (StateTableUseCount == 0)
        return;
    StateTableUseCount--;
    if (StateTableUseCount != 0)
        return;
    // Waiting select packets may name these handles, so they run before the handles are released.
    Flush();
    for (int32_t state = 0; state < NUM_PREDEFINED_STATES; state++) {
        // The handles go back through the context cleaned up last, which need not be the one that
        // captured them.
        KRX3DReleaseState(rc, StateTable[state]);
        StateTable[state] = 0;
    }
}
