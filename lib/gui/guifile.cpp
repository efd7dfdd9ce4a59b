/*
 * Loads 16-bit TGA pictures, strips of animation frames and mouse cursors, checks them against the
 * length of their files and converts their pixels to the display's format. A plain picture takes
 * two steps: a read from the archive or from disk leaves a checked copy in a DduiGuiFile_t, and
 * dduiGuiFileReadTga copies that to a surface and frees it. Strips and cursors carry a 16-byte
 * header before the TGA and go into a scratch surface in one call; the same data loaders serve
 * again as its refill callbacks. GDisplayPixelFormat must describe the display before any pixels
 * are converted.
 */
#include "lib/gui/guifile.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "lib/gui/draw.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/system/memory.h"

// Read by dduiGuiFileReadTga for its conversion tables. dduiGuiFileGetPixelFormat writes only to
// the record it is given, so this one has to be passed to it or assigned. While it is still zero,
// all three channels would land on the lowest bits.
DduiPixelFormat_t GDisplayPixelFormat;

// The longest message about a damaged file.
#define GUIFILE_MESSAGE_SIZE 320

// ---------------------------------------------------------------------------
// The pixel format

// One channel of a mask: position, largest value and loss. A channel wider
// than 8 bits loses nothing.
static void _guiFileChannel(uint32_t mask, uint8_t *max, uint8_t *loss, uint8_t *shift)
{
    // The mask's bits are taken to be contiguous. 0x07E0 has 6 bits starting at bit 5, which gives
    // a maximum of 63, a loss of 2 and a shift of 5. An empty mask gives a maximum of 0 and a loss
    // of 8, which _guiFileChannelTable turns into zeros.
    int bits = std::popcount(mask);
    int at = mask != 0 ? std::countr_zero(mask) : 0;
    *shift = (uint8_t)at;
    *max = (uint8_t)(mask >> at);
    *loss = (uint8_t)(bits <= 8 ? 8 - bits : 0);
}

int32_t dduiGuiFileGetPixelFormat(KRXSurface_t *surface, DduiPixelFormat_t *out)
{
    KRXSurfaceDesc_t desc;
    // Both tests come before the first write, so on failure the caller's format stays as it was.
    if (out == NULL || !KRXGetSurfaceDescription(surface, &desc))
        return 0;
    _guiFileChannel((uint32_t)desc.blueMask, &out->blueMax, &out->blueLoss, &out->blueShift);
    _guiFileChannel((uint32_t)desc.greenMask, &out->greenMax, &out->greenLoss, &out->greenShift);
    _guiFileChannel((uint32_t)desc.redMask, &out->redMax, &out->redLoss, &out->redShift);
    return 1;
}

// ---------------------------------------------------------------------------
// Checking files

// Reports a damaged file: "<name>: damaged picture: <text>". Returns 0 (when
// the assertion handler returns).
static int32_t _guiFileDamaged(const char *name, const char *format, ...)
{
    // Both buffers are filled with bounded calls, so an overlong name or text is cut and not
    // written past the end. The second is 64 bytes larger to leave room for the prefix. The
    // constant result 0 lets a check report and fail in one statement.
    char text[GUIFILE_MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    char message[GUIFILE_MESSAGE_SIZE + 64];
    std::snprintf(message, sizeof(message), "%s: damaged picture: %s", name != NULL ? name : "(no name)", text);
    GASSERT_MSG(0, message);
    return 0;
}

void dduiGuiFileFormatLoadFailure(char *out, size_t size, const char *name, const char *what, int code)
{
    if (out == NULL || size == 0)
        return;
    const char *n = name != NULL ? name : "(no name)";
    switch (code) {
    case UNZIP_ERR_NOT_FOUND:
        std::snprintf(out, size, "%s: missing %s: not in the resource archive", n, what);
        break;
    case UNZIP_ERR_METHOD:
        std::snprintf(out, size, "%s: damaged %s: stored in the resource archive by an unknown method", n, what);
        break;
    // Kept apart from the damaged cases: lack of memory says nothing about the state of the file.
    case UNZIP_ERR_NO_MEMORY:
    case UNZIP_ERR_INFLATE_MEMORY:
        std::snprintf(out, size, "%s: %s cannot be read: no memory for it (code %d)", n, what, code);
        break;
    default:
        std::snprintf(out, size, "%s: damaged %s: its data in the resource archive cannot be read whole (code %d)",
                      n, what, code);
        break;
    }
}

// A picture the resource archive could not give: the assertion path with its
// name and the reason.
static void _guiFileMissing(const char *name, int code)
{
    char message[GUIFILE_MESSAGE_SIZE];
    dduiGuiFileFormatLoadFailure(message, sizeof(message), name, "picture", code);
    GASSERT_MSG(0, message);
}

// Tests only that the header is there, not whether its values make sense; that is left to
// dduiGuiFileCheckTga. On failure h is not written, which is why callers zero it first. Fields are
// picked by byte offset, so neither alignment nor struct padding matters. The 16-bit values are
// read as signed: a width of 40000 arrives as -25536 and is refused there as less than 1.
int32_t dduiGuiFileReadTgaHeader(const void *file, int32_t size, TGAHeader *h)
{
    if (file == NULL || size < TGA_HEADER_SIZE)
        return 0;
    const uint8_t *p = (const uint8_t *)file;
    h->idLength = p[TGA_ID_LENGTH];
    h->colourMapType = p[TGA_COLOUR_MAP_TYPE];
    h->imageType = p[TGA_IMAGE_TYPE];
    h->colourMapBits = p[TGA_COLOUR_MAP_BITS];
    h->colourMapFirst = (int16_t)LeRead16(p + TGA_COLOUR_MAP_FIRST);
    h->colourMapLength = (int16_t)LeRead16(p + TGA_COLOUR_MAP_LENGTH);
    h->xOrigin = (int16_t)LeRead16(p + TGA_X_ORIGIN);
    h->yOrigin = (int16_t)LeRead16(p + TGA_Y_ORIGIN);
    h->width = (int16_t)LeRead16(p + TGA_WIDTH);
    h->height = (int16_t)LeRead16(p + TGA_HEIGHT);
    h->bitsPerPixel = p[TGA_BITS_PER_PIXEL];
    h->descriptor = p[TGA_DESCRIPTOR];
    return 1;
}

// Where the pixels start: after the header, the image id and the colour map
// (2 bytes an entry). Negative for a negative colour-map length.
static int64_t _guiFileDataStart(const TGAHeader &h)
{
    // An 18-byte header, an image id of 5 bytes and 256 map entries put the pixels at 18 + 5 + 512
    // = 535. Since a negative map length would move the start backwards, users of the result also
    // test that length.
    return (int64_t)TGA_HEADER_SIZE + h.idLength + 2 * (int64_t)h.colourMapLength;
}

// The bytes of the pixels of a picture.
static int64_t _guiFileDataSize(const TGAHeader &h)
{
    return (int64_t)h.width * h.height * TGA_PIXEL_BYTES;
}

// Decides whether a loaded file may be kept or unpacked. The tests build on each other: the header
// must be readable before its fields are used, and the start of the pixels must lie within the
// file before their size is added to it.
int32_t dduiGuiFileCheckTga(const char *name, const void *file, int32_t size)
{
    TGAHeader h = {};
    if (!dduiGuiFileReadTgaHeader(file, size, &h))
        return _guiFileDamaged(name, "%d bytes, shorter than the %d-byte TGA header", file != NULL ? size : 0,
                               TGA_HEADER_SIZE);
    if (!GASSERT_MSG(h.bitsPerPixel == 16, "TGA file is not 16 bit!"))
        return 0;
    const int64_t start = _guiFileDataStart(h);
    if (h.colourMapLength < 0 || start > size)
        return _guiFileDamaged(name,
                               "the image id (%d bytes) and colour map (%d entries) run past the end of the file "
                               "(%d bytes)",
                               h.idLength, h.colourMapLength, size);
    if (h.width < 1 || h.height < 1)
        return _guiFileDamaged(name, "a picture of %d x %d pixels", h.width, h.height);
    // A 4 x 3 picture needs 24 bytes, so with its pixels at offset 18 the file must have at least
    // 42; extra bytes at the end are accepted. Other image types skip this test, as
    // dduiGuiFileReadTga copies no pixels for them.
    if (h.imageType == TGA_TYPE_TRUE_COLOUR && start + _guiFileDataSize(h) > size)
        return _guiFileDamaged(name, "%d x %d pixels need %lld bytes from offset %lld, the file has %d", h.width,
                               h.height, (long long)_guiFileDataSize(h), (long long)start, size);
    return 1;
}

// ---------------------------------------------------------------------------
// Reading whole pictures

// Copies a loaded file into a buffer of the UI pool and fills gfile.
static int32_t _guiFileKeep(const void *file, int32_t size, DduiGuiFile_t *gfile)
{
    // The file must have passed dduiGuiFileCheckTga. The copy belongs to gfile until
    // dduiGuiFileReadTga frees it, while the loader's buffer goes back through the loader's own
    // release function. If the allocation fails, gfile is not touched.
    void *image = MemoryAllocUI((size_t)size);
    if (!GASSERT(image != NULL))
        return 0;
    std::memcpy(image, file, (size_t)size);
    TGAHeader h = {};
    dduiGuiFileReadTgaHeader(image, size, &h);
    gfile->kind = DDUI_GUIFILE_TGA;
    gfile->image = image;
    gfile->size = size;
    gfile->rect = DduiRect_t{0, 0, h.width, h.height};
    return 1;
}

int32_t dduiGuiFileReadTgaFromArchive(const char *name, DduiGuiFile_t *gfile)
{
    if (!GASSERT(gfile != NULL))
        return 0;
    void *buffer = NULL;
    int32_t size = 0;
    const int code = UnzipLoadFile(name, &buffer, &size);
    if (code != UNZIP_OK || buffer == NULL) {
        // A load that reports success but gives no buffer has no error code of its own, so it is
        // reported as unreadable data.
        _guiFileMissing(name, code != UNZIP_OK ? code : UNZIP_ERR_DATA);
        return 0;
    }
    // The copy is made only after the check has passed. The loader's buffer is released in either
    // case, since gfile never points into it.
    int32_t ok = dduiGuiFileCheckTga(name, buffer, size) && _guiFileKeep(buffer, size, gfile);
    UnzipFreeFile(buffer);
    return ok;
}

int32_t dduiGuiFileReadTgaFromDisk(const char *name, DduiGuiFile_t *gfile)
{
    if (!GASSERT(gfile != NULL))
        return 0;
    void *buffer = NULL;
    int32_t size = 0;
    // Here 0 means success. A buffer from ArcLoadBlock goes back through ArcFreeBuffer, not
    // through UnzipFreeFile as in the archive reader above.
    if (ArcLoadBlock(name, &buffer, &size) != 0 || buffer == NULL) {
        char message[GUIFILE_MESSAGE_SIZE];
        std::snprintf(message, sizeof(message), "%s: missing picture: not in the block archive or on disk",
                      name != NULL ? name : "(no name)");
        GASSERT_MSG(0, message);
        return 0;
    }
    int32_t ok = dduiGuiFileCheckTga(name, buffer, size) && _guiFileKeep(buffer, size, gfile);
    ArcFreeBuffer(buffer);
    return ok;
}

// ---------------------------------------------------------------------------
// Copying pixels

// A plain picture's buffer is the reader's to free.
static void _guiFileDone(DduiGuiFile_t *gfile)
{
    // For strips and cursors, image points past the wrapping header into the loader's buffer. That
    // is not the start of an allocation, and _guiFileFillWrapped releases the buffer itself, so
    // the kind decides. Clearing the pointer makes a second read of the same picture stop at the
    // assertion on image.
    if (gfile->kind == DDUI_GUIFILE_TGA && gfile->image != NULL) {
        MemoryFree(gfile->image);
        gfile->image = NULL;
    }
}

// The display value of every 5-bit level of one channel.
static void _guiFileChannelTable(uint8_t loss, uint8_t shift, uint16_t table[TGA_PIXEL_CHANNEL_MAX + 1])
{
    for (uint32_t c = 0; c <= TGA_PIXEL_CHANNEL_MAX; c++) {
        // Each level is widened to 8 bits, cut to the display's width and moved into place. Level
        // 31 becomes 248; with a loss of 3 and a shift of 11 that is 31 << 11, or 0xF800.
        uint32_t wide = c * 8;
        uint32_t narrow = loss < 8 ? wide >> loss : 0;
        table[c] = (uint16_t)(narrow << shift);
    }
}

// Uses up a plain picture: once image is known to be set, every way out passes through
// _guiFileDone, so the caller must not free or read the buffer afterwards.
int32_t dduiGuiFileReadTga(KRXSurface_t *surface, DduiGuiFile_t *gfile)
{
    if (!GASSERT(gfile != NULL))
        return 0;
    if (!GASSERT(gfile->image != NULL))
        return 0;
    TGAHeader h = {};
    if (!GASSERT_MSG(dduiGuiFileReadTgaHeader(gfile->image, gfile->size, &h), "TGA header cut short")) {
        _guiFileDone(gfile);
        return 0;
    }
    if (!GASSERT_MSG(h.bitsPerPixel == 16, "TGA file is not 16 bit!")) {
        _guiFileDone(gfile);
        return 0;
    }
    if (h.imageType == TGA_TYPE_TRUE_COLOUR) {
        const uint8_t descriptor = h.descriptor;
        // Bits 4 and 5 of the descriptor say in which corner the first pixel lies. The copy below
        // assumes rows stored from the bottom up, so any other order is refused.
        if (!GASSERT(((descriptor & 0x30) >> 4) == TGA_ORIGIN_AT_LOWER_LEFT)) {
            _guiFileDone(gfile);
            return 0;
        }
        const int64_t start = _guiFileDataStart(h);
        // Tested again although the readers check their files, because this function relies on
        // nothing but the record it is handed.
        const bool fits = h.colourMapLength >= 0 && h.width >= 0 && h.height >= 0 &&
                          start + _guiFileDataSize(h) <= gfile->size;
        if (!GASSERT_MSG(fits, "TGA pixel data run past the end of the file")) {
            _guiFileDone(gfile);
            return 0;
        }
        KRXSurfaceDesc_t desc;
        int32_t pitch = 0;
        uint8_t *pixels = NULL;
        if (KRXGetSurfaceDescription(surface, &desc) && (pixels = (uint8_t *)KRXLockSurface(surface, &pitch)) != NULL) {
            uint16_t red[TGA_PIXEL_CHANNEL_MAX + 1];
            uint16_t green[TGA_PIXEL_CHANNEL_MAX + 1];
            uint16_t blue[TGA_PIXEL_CHANNEL_MAX + 1];
            // Built once per call, so that each pixel costs three lookups instead of shifts by the
            // display's format.
            _guiFileChannelTable(GDisplayPixelFormat.redLoss, GDisplayPixelFormat.redShift, red);
            _guiFileChannelTable(GDisplayPixelFormat.greenLoss, GDisplayPixelFormat.greenShift, green);
            _guiFileChannelTable(GDisplayPixelFormat.blueLoss, GDisplayPixelFormat.blueShift, blue);
            // Picture and surface may differ in size; only the part they share, from the top-left
            // corner, is copied.
            const int32_t width = h.width < desc.width ? h.width : desc.width;
            const int32_t height = h.height < desc.height ? h.height : desc.height;
            const uint8_t *data = (const uint8_t *)gfile->image + start;
            for (int32_t r = 0; r < height; r++) {
                // Turns the picture the right way up: in a picture 3 rows high, surface row 0
                // takes file row 2. The step in the file is the picture's full width even when
                // fewer pixels are copied, while the surface advances by its pitch in bytes.
                const uint8_t *in = data + (int64_t)(h.height - 1 - r) * h.width * TGA_PIXEL_BYTES;
                uint16_t *out = (uint16_t *)(pixels + (int64_t)r * pitch);
                for (int32_t x = 0; x < width; x++) {
                    uint32_t v = LeRead16(in + (int64_t)x * TGA_PIXEL_BYTES);
                    out[x] = (uint16_t)(red[(v >> TGA_PIXEL_RED_SHIFT) & TGA_PIXEL_CHANNEL_MAX] |
                                        green[(v >> TGA_PIXEL_GREEN_SHIFT) & TGA_PIXEL_CHANNEL_MAX] |
                                        blue[(v >> TGA_PIXEL_BLUE_SHIFT) & TGA_PIXEL_CHANNEL_MAX]);
                }
            }
            KRXUnlockSurface(surface);
        }
    }
    _guiFileDone(gfile);
    return 1;
}

// ---------------------------------------------------------------------------
// Files that wrap a picture

// A wrapped file loaded whole from the resource archive, its 16-byte header
// read and its TGA checked. 1 with the loader's buffer in *buffer (the caller
// releases it), 0 (nothing held) after a failed check.
static int32_t _guiFileLoadWrapped(const char *name, const char *what, void **buffer, int32_t *size,
                                   int16_t header[DDUI_WRAP_HEADER_SIZE / 2], TGAHeader *tga)
{
    *buffer = NULL;
    const int code = UnzipLoadFile(name, buffer, size);
    if (code != UNZIP_OK || *buffer == NULL) {
        _guiFileMissing(name, code != UNZIP_OK ? code : UNZIP_ERR_DATA);
        *buffer = NULL;
        return 0;
    }
    const uint8_t *p = (const uint8_t *)*buffer;
    int32_t ok = 1;
    // The length is tested first, because the TGA check is given the size less the header, which
    // must not be negative.
    if (*size < DDUI_WRAP_HEADER_SIZE)
        ok = _guiFileDamaged(name, "a %s of %d bytes, shorter than its %d-byte header", what, *size,
                             DDUI_WRAP_HEADER_SIZE);
    else if (!dduiGuiFileCheckTga(name, p + DDUI_WRAP_HEADER_SIZE, *size - DDUI_WRAP_HEADER_SIZE))
        ok = 0;
    if (!ok) {
        UnzipFreeFile(*buffer);
        *buffer = NULL;
        return 0;
    }
    // The header is eight little-endian signed 16-bit values. What each one means is left to the
    // caller, which maps them by position.
    for (int i = 0; i < DDUI_WRAP_HEADER_SIZE / 2; i++)
        header[i] = (int16_t)LeRead16(p + 2 * i);
    dduiGuiFileReadTgaHeader(p + DDUI_WRAP_HEADER_SIZE, *size - DDUI_WRAP_HEADER_SIZE, tga);
    return 1;
}

// Copies the TGA of a wrapped file into its scratch surface (created on the
// first load) and keys the surface with its top-left pixel.
static int32_t _guiFileFillWrapped(void *buffer, int32_t size, int32_t kind, const TGAHeader &tga,
                                   ScratchSurface_t **scratch, KRXSurface_t **surface, ScratchRefillFunc_t refill,
                                   void *refillData)
{
    // Takes over the loader's buffer and releases it on every path, so callers must not touch it
    // after this call. The record here only borrows the part behind the wrapping header.
    DduiGuiFile_t gfile;
    gfile.kind = kind;
    gfile.image = (uint8_t *)buffer + DDUI_WRAP_HEADER_SIZE;
    gfile.size = size - DDUI_WRAP_HEADER_SIZE;
    gfile.rect = DduiRect_t{0, 0, tga.width, tga.height};
    // Tells a first load from a refill. A refill finds the scratch already there and writes into
    // the same surface, so pointers to it held elsewhere stay valid.
    const bool first = *scratch == NULL;
    if (first) {
        *scratch = dduiScratchCreate(tga.width, tga.height, refill, refillData);
        if (*scratch == NULL) {
            UnzipFreeFile(buffer);
            return 0;
        }
        *surface = dduiScratchGetSurface(*scratch);
    }
    int32_t ok = dduiGuiFileReadTga(*surface, &gfile);
    UnzipFreeFile(buffer);
    if (!ok) {
        // Only after an assertion whose handler returned: a first load
        // keeps nothing, a refill leaves the pixels as they are.
        if (first) {
            dduiScratchRelease(*scratch);
            *scratch = NULL;
            *surface = NULL;
        }
        return 0;
    }
    // Has to follow the copy, since the key is read from the pixels just written.
    dduiSurfaceSetKeyFromCorner(*surface);
    return 1;
}

// A copy of a name in the UI pool.
static char *_guiFileCopyName(const char *name)
{
    size_t length = std::strlen(name) + 1;
    char *copy = (char *)MemoryAllocUI(length);
    if (!GASSERT(copy != NULL))
        return NULL;
    std::memcpy(copy, name, length);
    return copy;
}

// The refill data is the record itself, so the record must stay at its address for as long as its
// scratch surface can ask for a refill.
static void _guiFileRefillStrip(ScratchSurface_t *scratch, void *refillData)
{
    (void)scratch;
    dduiGuiFileLoadImageData((DduiAniFile_t *)refillData);
}

int32_t dduiGuiFileLoadImage(const char *name, DduiAniFile_t *wrapped)
{
    if (!GASSERT(wrapped != NULL) || !GASSERT(name != NULL))
        return 0;
    // The old name and scratch are looked at before anything is set, so a record must be zeroed
    // before its first load. Clearing scratch afterwards makes _guiFileFillWrapped create a new
    // surface in the new picture's size.
    if (wrapped->name != NULL)
        MemoryFree(wrapped->name);
    dduiScratchRelease(wrapped->scratch);
    wrapped->scratch = NULL;
    wrapped->surface = NULL;
    wrapped->name = _guiFileCopyName(name);
    if (wrapped->name == NULL)
        return 0;
    return dduiGuiFileLoadImageData(wrapped);
}

// Serves both the first load and each refill, and reads the file anew by the name kept in the
// record. Everything in the header is checked before the record changes.
int32_t dduiGuiFileLoadImageData(DduiAniFile_t *wrapped)
{
    if (!GASSERT(wrapped != NULL) || !GASSERT(wrapped->name != NULL))
        return 0;
    const char *name = wrapped->name;
    void *buffer;
    int32_t size;
    int16_t v[DDUI_WRAP_HEADER_SIZE / 2];
    TGAHeader tga = {};
    if (!_guiFileLoadWrapped(name, "strip", &buffer, &size, v, &tga))
        return 0;
    // Filled by position, so the order of the fields in DduiAniHeader_t has to match the order of
    // the values in the file.
    DduiAniHeader_t h = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    int32_t ok = 1;
    if (h.frameWidth < 1 || h.frameHeight < 1)
        ok = _guiFileDamaged(name, "frames of %d x %d pixels", h.frameWidth, h.frameHeight);
    else if (h.frameCount < 1)
        ok = _guiFileDamaged(name, "a strip of %d frames", h.frameCount);
    else if (h.stripWidth < 1 || h.stripHeight < 1 || h.stripWidth > tga.width || h.stripHeight > tga.height)
        ok = _guiFileDamaged(name, "a strip of %d x %d pixels in a picture of %d x %d", h.stripWidth, h.stripHeight,
                             tga.width, tga.height);
    else if (h.frameWidth > h.stripWidth || h.frameHeight > h.stripHeight)
        ok = _guiFileDamaged(name, "frames of %d x %d pixels in a strip of %d x %d", h.frameWidth, h.frameHeight,
                             h.stripWidth, h.stripHeight);
    else {
        // Frames lie in rows, and a remainder too narrow for a frame is unused. A strip 100 pixels
        // wide with frames of 32 holds 3 to a row, so 7 frames need (7 + 2) / 3 = 3 rows. The
        // earlier test that a frame is no wider than the strip keeps columns at 1 or more, and
        // with it the division valid.
        const int32_t columns = h.stripWidth / h.frameWidth;
        const int32_t rows = (h.frameCount + columns - 1) / columns;
        if (rows * h.frameHeight > h.stripHeight)
            ok = _guiFileDamaged(name,
                                 "%d frames of %d x %d pixels, %d to a row, need %d rows, the strip of %d x %d "
                                 "holds %d",
                                 h.frameCount, h.frameWidth, h.frameHeight, columns, rows, h.stripWidth,
                                 h.stripHeight, h.stripHeight / h.frameHeight);
    }
    if (!ok) {
        UnzipFreeFile(buffer);
        return 0;
    }
    // Stored only now, so a refill that finds a bad header leaves the old one in place.
    wrapped->header = h;
    return _guiFileFillWrapped(buffer, size, DDUI_GUIFILE_STRIP, tga, &wrapped->scratch, &wrapped->surface,
                               _guiFileRefillStrip, wrapped);
}

static void _guiFileRefillCursor(ScratchSurface_t *scratch, void *refillData)
{
    (void)scratch;
    dduiGuiFileLoadCursorData((DduiMouseCursor_t *)refillData);
}

int32_t dduiGuiFileLoadCursor(const char *name, DduiMouseCursor_t *cursor)
{
    if (!GASSERT(cursor != NULL) || !GASSERT(name != NULL))
        return 0;
    // As with strips, a cursor record must be zeroed before its first load, and the old surface
    // goes before the new file is read. A failed load therefore leaves no earlier picture to fall
    // back on.
    if (cursor->curFile != NULL)
        MemoryFree(cursor->curFile);
    dduiScratchRelease(cursor->scratch);
    cursor->scratch = NULL;
    cursor->surface = NULL;
    cursor->curFile = _guiFileCopyName(name);
    if (cursor->curFile == NULL)
        return 0;
    return dduiGuiFileLoadCursorData(cursor);
}

// The counterpart of dduiGuiFileLoadImageData for cursors, again used for the first load and for
// refills; the two differ in what they demand of the header.
int32_t dduiGuiFileLoadCursorData(DduiMouseCursor_t *cursor)
{
    if (!GASSERT(cursor != NULL) || !GASSERT(cursor->curFile != NULL))
        return 0;
    const char *name = cursor->curFile;
    void *buffer;
    int32_t size;
    int16_t v[DDUI_WRAP_HEADER_SIZE / 2];
    TGAHeader tga = {};
    if (!_guiFileLoadWrapped(name, "cursor", &buffer, &size, v, &tga))
        return 0;
    DduiCursorHeader_t h = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    // A count of 0 is accepted and must not reach the division in the last test. With a count
    // above 0, each frame needs at least one row: 4 frames in 32 rows get 8 each, while 5 frames
    // in 4 rows give 0 and are refused.
    int32_t ok = 1;
    // No frames or no delay is shown as one still frame by the cursor.
    if (h.frameCount < 0 || h.frameDelay < 0)
        ok = _guiFileDamaged(name, "a cursor of %d frames of %d ms", h.frameCount, h.frameDelay);
    else if (h.width < 1 || h.height < 1 || h.width > tga.width || h.height > tga.height)
        ok = _guiFileDamaged(name, "a cursor of %d x %d pixels in a picture of %d x %d", h.width, h.height, tga.width,
                             tga.height);
    else if (h.frameCount > 0 && h.height / h.frameCount < 1)
        ok = _guiFileDamaged(name, "%d frames in a cursor %d rows high", h.frameCount, h.height);
    if (!ok) {
        UnzipFreeFile(buffer);
        return 0;
    }
    // From here on the buffer belongs to _guiFileFillWrapped. The cursor is passed along as refill
    // data, and _guiFileRefillCursor turns it back into a record.
    cursor->header = h;
    return _guiFileFillWrapped(buffer, size, DDUI_GUIFILE_CURSOR, tga, &cursor->scratch, &cursor->surface,
                               _guiFileRefillCursor, cursor);
}
