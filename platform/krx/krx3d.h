// The 3D command interface of the rendering library: command buffers
// executed into a render context's target, captured render states,
// 8-bit paletted textures and their palettes.
//
// A command buffer is a run of 32-bit little-endian words (the wire records
// below): a header, packets in the order they are to take effect, and a
// terminator. KRX3DExecute checks every packet against its declared size
// and the buffer's end before it reads the packet's contents; the first bad
// packet stops the buffer (the packets before it have taken effect) and the
// call returns its reason (KRX3D_ERR_...). Nothing is ever read or written
// outside the buffer, the target surface or the tables.
//
// Render state of a context, set by code-1 packets (state id := value):
//   1 KRX_STA_ENABLE      the value's bits are set in the feature word
//   2 KRX_STA_DISABLE     the value's bits are cleared in the feature word
//                         (feature bits KRX_FEAT_... of krxraster.h)
//   3 KRX_STA_BLEND_SRC   source blend factor (KRX_BLEND_...)
//   4 KRX_STA_BLEND_DST   destination blend factor (KRX_BLEND_...)
//   5 KRX_STA_ALPHA_CUTOFF  blended fragments with opacity (0..255) below
//                         the value are not drawn
//   6 KRX_STA_CULL        which windings are drawn (KRX_CULL_...)
//   7 KRX_STA_FG_COLOR    colour of primitives without vertex colours,
//                         packed 0xAABBGGRR (opacity in the top byte)
//   8 KRX_STA_CLEAR_COLOR colour the clear option fills with, 0x..BBGGRR
//   9 KRX_STA_TEX_ID      the current texture: a live texture handle, or 0
//                         for none (any other value stops the buffer)
// Any other state id stops the buffer. A new context starts with features
// KRX_FEAT_WRITE | KRX_FEAT_FILTER, blend factors KRX_BLEND_ALPHA and
// KRX_BLEND_INV_ALPHA, cut-off 0, KRX_CULL_NONE, foreground 0xFFFFFFFF,
// clear colour 0 and no texture.
//
// A captured state (KRX3DCaptureState) holds states 1 to 6, the drawing
// mode; selecting it (code 2) sets those and leaves the foreground colour,
// the clear colour and the texture as they are, so that a caller that
// remembers the colour and texture it sent stays right across selections.
//
// Other packets: begin frame (3) and end frame (4) count frames and have no
// other effect (the end-frame value is not used); option (5): bit 0 clears
// the whole target to the clear colour, other bits are ignored.
//
// Primitives: points (7) draw every vertex as a point; lines (8) draw
// every pair of vertices as a line with both end pixels (the count must be
// even); a polyline (9) joins its vertices in order, each joint drawn once;
// a polygon (12) is a convex polygon. The vertex format follows the flags:
// 0, 8 bytes {x, y} in the foreground colour; 2, 24 bytes {x, y, r, g, b,
// opacity}; 6, 36 bytes {x, y, r, g, b, opacity, u, v, w}. Texturing needs
// KRX_FEAT_TEXTURE, flags 6 and a current texture with a palette attached
// (a texture without palette draws untextured); points and lines are never
// textured. How pixels are covered, shaded, textured and blended is said in
// platform/krx/krxraster.h. A target that is missing or lost draws nothing;
// the packets still take effect on the state.
//
// Handles of textures, palettes and captured states are positive 32-bit
// values that carry a table slot, a generation and the kind; a released
// handle is never valid again (until the generation wraps after 4,095 uses
// of the same slot), and 0 is never a handle.
//
// The 3D half of the library belongs to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/krx/krxraster.h"
#include "platform/krx/krxsurface.h"

// ---------------------------------------------------------------------------
// Wire format of the command buffers

// Packet codes (the first word of every packet).
#define KRX_PKT_END 0
#define KRX_PKT_STATE 1
#define KRX_PKT_SELECT_STATE 2
#define KRX_PKT_BEGIN_FRAME 3
#define KRX_PKT_END_FRAME 4
#define KRX_PKT_OPTION 5
#define KRX_PKT_HEADER 7    // the first word of the buffer's header

// Primitive codes.
#define KRX_PRM_POINTS 7
#define KRX_PRM_LINES 8
#define KRX_PRM_POLYLINE 9
#define KRX_PRM_POLYGON 12

// Primitive flags: which fields the vertices carry.
#define KRX_VTX_COLOR 2     // r, g, b, opacity
#define KRX_VTX_TEXTURE 4   // u, v, w (only with KRX_VTX_COLOR)

// Render-state ids of code-1 packets.
#define KRX_STA_ENABLE 1
#define KRX_STA_DISABLE 2
#define KRX_STA_BLEND_SRC 3
#define KRX_STA_BLEND_DST 4
#define KRX_STA_ALPHA_CUTOFF 5
#define KRX_STA_CULL 6
#define KRX_STA_FG_COLOR 7
#define KRX_STA_CLEAR_COLOR 8
#define KRX_STA_TEX_ID 9

// Option bits of code-5 packets.
#define KRX_OPT_CLEAR 1

#pragma pack(push, 4)
// At offset 0 of every buffer.
typedef struct KRXPktHeader_t {
    uint32_t code;      // KRX_PKT_HEADER
    uint32_t size;      // bytes from offset 0 up to and including the terminator
    int32_t context;    // the render context the buffer is meant for
} KRXPktHeader_t;

// Code 1.
typedef struct KRXPktState_t {
    uint32_t code;
    uint32_t state;     // KRX_STA_...
    uint32_t value;
} KRXPktState_t;

// Code 2.
typedef struct KRXPktSelect_t {
    uint32_t code;
    uint32_t unused;    // not read
    int32_t handle;     // a captured state
} KRXPktSelect_t;

// Codes 3, 4, 5 and the terminator (0, 0).
typedef struct KRXPktShort_t {
    uint32_t code;
    uint32_t value;     // not read for code 3; 0 in the terminator
} KRXPktShort_t;

// Codes 7, 8, 9, 12; followed by count x vertexSize bytes of vertices.
typedef struct KRXPktPrimitive_t {
    uint32_t code;
    uint32_t count;
    uint32_t flags;     // 0, KRX_VTX_COLOR or KRX_VTX_COLOR | KRX_VTX_TEXTURE
    uint32_t vertexSize;  // 8, 24 or 36, as the flags say
} KRXPktPrimitive_t;

typedef struct KRXVertexFlat_t {
    float x, y;
} KRXVertexFlat_t;

typedef struct KRXVertexColor_t {
    float x, y;
    float r, g, b, a;
} KRXVertexColor_t;

typedef struct KRXVertexTexture_t {
    float x, y;
    float r, g, b, a;
    float u, v, w;
} KRXVertexTexture_t;
#pragma pack(pop)

static_assert(sizeof(KRXPktHeader_t) == 12, "buffer header is 3 words");
static_assert(offsetof(KRXPktHeader_t, size) == 4 && offsetof(KRXPktHeader_t, context) == 8, "header layout");
static_assert(sizeof(KRXPktState_t) == 12, "state packet is 3 words");
static_assert(offsetof(KRXPktState_t, state) == 4 && offsetof(KRXPktState_t, value) == 8, "state layout");
static_assert(sizeof(KRXPktSelect_t) == 12 && offsetof(KRXPktSelect_t, handle) == 8, "select layout");
static_assert(sizeof(KRXPktShort_t) == 8 && offsetof(KRXPktShort_t, value) == 4, "short packet layout");
static_assert(sizeof(KRXPktPrimitive_t) == 16, "primitive header is 4 words");
static_assert(offsetof(KRXPktPrimitive_t, count) == 4 && offsetof(KRXPktPrimitive_t, flags) == 8 &&
                  offsetof(KRXPktPrimitive_t, vertexSize) == 12,
              "primitive header layout");
static_assert(sizeof(KRXVertexFlat_t) == 8, "flat vertex");
static_assert(sizeof(KRXVertexColor_t) == 24 && offsetof(KRXVertexColor_t, a) == 20, "colour vertex");
static_assert(sizeof(KRXVertexTexture_t) == 36 && offsetof(KRXVertexTexture_t, u) == 24 &&
                  offsetof(KRXVertexTexture_t, w) == 32,
              "textured vertex");

// The smallest buffer: the header and the terminator.
#define KRX3D_MIN_BUFFER_SIZE 20

// ---------------------------------------------------------------------------
// Results of KRX3DExecute

#define KRX3D_OK 0
#define KRX3D_ERR_CONTEXT 1      // not a live render context
#define KRX3D_ERR_SIZE 2         // no buffer, shorter than 20 bytes or not whole words
#define KRX3D_ERR_HEADER 3       // header code, size or context not those of the call
#define KRX3D_ERR_TRUNCATED 4    // a packet (its vertices included) runs past the end
#define KRX3D_ERR_OPCODE 5       // an unknown packet code
#define KRX3D_ERR_STATE 6        // an unknown render-state id
#define KRX3D_ERR_STATE_HANDLE 7 // selection of a handle that is no captured state
#define KRX3D_ERR_TEXTURE 8      // a texture id that is no live texture
#define KRX3D_ERR_PRIMITIVE 9    // bad flags, vertex size or vertex count
#define KRX3D_ERR_TERMINATOR 10  // a terminator that is not (0, 0) at the buffer's end

// ---------------------------------------------------------------------------
// Entries

// Executes a command buffer of size bytes into the context's target. The
// buffer is only read. When result is not NULL and resultSize is at least 8,
// two words are written there after the buffer has been read (result may be
// the buffer itself): the result code and the byte offset at which
// execution stopped (size when the whole buffer was executed, else the
// offset of the packet that stopped it). Returns the result code.
int32_t KRX3DExecute(int32_t context, int32_t size, const void *buffer, int32_t resultSize, void *result);

// A handle of a copy of the context's drawing mode (states 1 to 6) as the
// buffers executed so far have left it; 0 for a context that is not live or
// when the table is full. Captured states are shared by all contexts.
int32_t KRX3DCaptureState(int32_t context);
// Frees a captured state. 1, or 0 for a handle that is not live.
int32_t KRX3DReleaseState(int32_t context, int32_t state);

#define KRX3D_MAX_TEXTURE_SIZE 4096
#define KRX3D_TEXTURE_RAW 0x40   // the bit of the format value that marks a raw paletted image

// A texture of width x height 8-bit texels (cleared to 0), without palette
// and without colour key. format is kept (KRX3D_TEXTURE_RAW marks a raw
// paletted image; it changes nothing in drawing); bitsPerPixel must be 8;
// width and height 1..KRX3D_MAX_TEXTURE_SIZE. 0 on failure.
int32_t KRX3DCreateTexture(int32_t context, int32_t format, int32_t bitsPerPixel, int32_t width, int32_t height);
// Copies a whole texture's texels: bitsPerPixel 8, level 0, width and height
// those of the texture, pitch (bytes from one source row to the next) at
// least width. colorKey is a colour 0x..BBGGRR: with KRX_FEAT_COLORKEY every
// texel whose palette colour has these red, green and blue is not drawn (so
// the key colour should appear in the palette only where it is meant to be
// transparent). 1, or 0 (texture unchanged) on failure.
int32_t KRX3DLoadTexture(int32_t context, int32_t bitsPerPixel, int32_t level, int32_t width, int32_t height,
                         int32_t pitch, int32_t texture, uint32_t colorKey, const void *pixels);
// Draws the texture with the palette's colours (palette 0 detaches). The
// palette is looked up at every draw, so a refilled palette shows at once
// and a released one makes the texture draw untextured. 1 or 0.
int32_t KRX3DAttachPalette(int32_t context, int32_t texture, int32_t palette);
int32_t KRX3DReleaseTexture(int32_t context, int32_t texture);

// A palette of count (1..256) colours of bitsPerEntry (32) bits, all 0.
int32_t KRX3DCreatePalette(int32_t context, int32_t bitsPerEntry, int32_t count);
// Sets colours first .. first + count - 1 from count 32-bit little-endian
// values 0x..BBGGRR (red in the low byte; the top byte is not used). flags
// is accepted and not used. 1, or 0 (palette unchanged) on failure.
int32_t KRX3DFillPalette(int32_t context, int32_t palette, int32_t flags, int32_t bitsPerEntry, int32_t first,
                         int32_t count, const void *colors);
int32_t KRX3DReleasePalette(int32_t context, int32_t palette);

// Frees every texture, palette and captured state (the end of the library).
void KRX3DShutdown(void);
// Live objects, for leak checks.
int32_t KRX3DGetTextureCount(void);
int32_t KRX3DGetPaletteCount(void);
int32_t KRX3DGetStateCount(void);
// Frames begun and ended by the buffers of a context (0 when not live).
uint32_t KRX3DGetFramesBegun(int32_t context);
uint32_t KRX3DGetFramesEnded(int32_t context);

// Workers of the 3D half (1..KRX3D_MAX_WORKERS; 1, the start, draws every
// primitive at once on the calling thread). With more, the primitives and
// clears of a frame's buffers (from a begin-frame packet to its end-frame
// packet, on one context and target) are kept in order and drawn when the
// buffer that ends the frame has run; a buffer outside a frame is drawn
// when it has run. The target is cut into tiles of tileWidth x tileHeight
// pixels (0: the target's width, KRX3D_DEFAULT_TILE_HEIGHT rows) and each
// tile is drawn by one worker (the calling thread is one of them), which
// draws, in their order, every primitive that reaches the tile, clipped to
// it. A pixel's value does not depend on the clip (krxraster.h), so the
// frame is the same image as with one worker, translucent overlaps
// included. Anything else on the keeping thread that reads or changes a
// surface (a lock, a blit, a flip, a release) or changes a texture or
// palette, a buffer for another context or target, and a change of the
// workers draw what was kept first, so no one sees the frame half drawn
// or drawn with changed texels; what a frame keeps is also drawn once it
// holds 2^20 vertices. Other threads see the target as it was before the
// frame's buffers until the frame ends, and the frame is whole when the
// buffer that ends it returns. Only the buffers' pixels, never their
// results, wait.
#define KRX3D_MAX_WORKERS 64
#define KRX3D_DEFAULT_TILE_HEIGHT 16
void KRX3DSetWorkers(int32_t workers, int32_t tileWidth, int32_t tileHeight);
int32_t KRX3DGetWorkers(void);

// Test hook: called at the start of every KRX3DExecute with its arguments
// (NULL removes it).
typedef void (*KRX3DExecuteHook_t)(int32_t context, int32_t size, const void *buffer);
void KRX3DSetExecuteHook(KRX3DExecuteHook_t hook);
