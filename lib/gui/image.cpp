/*
 * Serves pictures to the GUI as image handles that share their pixels through a reference-counted
 * cache keyed by name. Creating a handle acquires a cache entry, and the first acquire of a name
 * runs a loader that picks the plain or strip path from the extension, fills a scratch surface and
 * sets its colour key. Later acquires only raise the count. Frame, blend and scale belong to the
 * handle, while surface and grid belong to the shared entry. Destroying a handle gives its
 * reference back, and the last one frees the entry, so each successful create needs exactly one
 * destroy.
 */
#include "lib/gui/image.h"

#include <cstring>

#include "lib/gui/draw.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// The cache: entries in the order they were made; a released entry closes its
// gap. The array is made with the first entry and freed with the last.
static DduiImageData_t **_DduiImageCacheList;
static int32_t _DduiImageCacheCount;
// Slots allocated in the list, of which the first _DduiImageCacheCount hold entries. It goes back
// to 0 when the list is freed.
static int32_t _DduiImageCacheCapacity;

// A loader gets an entry with its name set and the rest zeroed, or on a refill an entry that
// already has its scratch surface. It returns 1 on success and 0 on failure, and does not free the
// entry itself.
typedef int32_t (*ImageLoadFunc_t)(DduiImageData_t *entry);
typedef int32_t (*ImageReadFunc_t)(const char *name, DduiGuiFile_t *gfile);

// A copy of a name in the UI pool.
static char *_imageCopyName(const char *name)
{
    // The extra byte takes the terminator, which the memcpy copies along with the text.
    size_t length = std::strlen(name) + 1;
    char *copy = (char *)MemoryAllocUI(length);
    if (!GASSERT(copy != NULL))
        return NULL;
    std::memcpy(copy, name, length);
    return copy;
}

// ASCII comparison without regard to case (no locale).
static bool _imageSameText(const char *a, const char *b)
{
    for (;; a++, b++) {
        char x = (*a >= 'a' && *a <= 'z') ? (char)(*a - 'a' + 'A') : *a;
        char y = (*b >= 'a' && *b <= 'z') ? (char)(*b - 'a' + 'A') : *b;
        if (x != y)
            return false;
        // Both characters are equal here, so one terminator check ends both strings. A shorter
        // string has already failed the comparison above: ".TG" against ".TGA" differs at '\0' and
        // 'A'.
        if (x == '\0')
            return true;
    }
}

// The extension of a name: the text from its first ".", NULL without one.
static const char *_imageExtension(const char *name)
{
    // The search starts at the left, so any earlier dot counts: "a.b.TGA" gives ".b.TGA", which
    // matches no known extension, and so does a dot in a directory name.
    return std::strchr(name, '.');
}

// ---------------------------------------------------------------------------
// Loading

static void _imageRefillArchive(ScratchSurface_t *scratch, void *refillData)
{
    (void)scratch;
    // refillData is the entry given to dduiScratchCreate. Its scratch is already set, so the load
    // copies pixels into the existing surface instead of creating another.
    dduiImageLoad((DduiImageData_t *)refillData);
}

static void _imageRefillDisk(ScratchSurface_t *scratch, void *refillData)
{
    (void)scratch;
    dduiImageLoadDisk((DduiImageData_t *)refillData);
}

// A plain picture: read, a scratch surface of its size on the first load
// (refilled by repeating the load), pixels copied, one frame of its size.
static int32_t _imageLoadTga(DduiImageData_t *entry, ImageReadFunc_t read, ScratchRefillFunc_t refill)
{
    DduiGuiFile_t gfile;
    if (!read(entry->name, &gfile))
        return 0;
    const int32_t width = gfile.rect.right;
    const int32_t height = gfile.rect.bottom;
    entry->sourceRect = gfile.rect;
    // Tells a first load from a refill. Only a first load may create the scratch surface, and only
    // a first load may drop it again on failure, since handles already use the surface during a
    // refill.
    const bool first = entry->scratch == NULL;
    if (first) {
        // The scratch surface keeps the entry's address for later refills, so an entry must stay
        // where it is until its scratch is released. The cache list holds pointers for this
        // reason: growing or closing a gap moves the pointers and not the entries.
        entry->scratch = dduiScratchCreate(width, height, refill, entry);
        if (entry->scratch == NULL) {
            // The picture buffer is normally freed by dduiGuiFileReadTga, which is not reached on
            // this path.
            MemoryFree(gfile.image);
            return 0;
        }
        entry->surface = dduiScratchGetSurface(entry->scratch);
    }
    if (!dduiGuiFileReadTga(entry->surface, &gfile)) {
        // Only after an assertion whose handler returned: a first load
        // keeps nothing, a refill leaves the pixels as they are.
        if (first) {
            dduiScratchRelease(entry->scratch);
            entry->scratch = NULL;
            entry->surface = NULL;
        }
        return 0;
    }
    entry->frameHeight = (int16_t)height;
    entry->frameWidth = (int16_t)width;
    // With the frame as large as the strip, the grid has one column and frame 0 covers the whole
    // picture, so the frame code needs no special case for plain pictures.
    entry->frameCount = 1;
    entry->stripWidth = (int16_t)width;
    entry->stripHeight = (int16_t)height;
    return 1;
}

// An animation strip: the strip file's surface, its grid from its header.
static int32_t _imageLoadStrip(DduiImageData_t *entry)
{
    // The strip registers its own refill, which reads the file again, so neither refill function
    // above is used for it.
    if (!dduiGuiFileLoadImage(entry->name, &entry->strip))
        return 0;
    const DduiAniHeader_t &h = entry->strip.header;
    entry->surface = entry->strip.surface;
    // Both fields now name the same scratch surface, so it must be released through one of them
    // only.
    entry->scratch = entry->strip.scratch;
    entry->sourceRect = DduiRect_t{0, 0, h.stripWidth, h.stripHeight};
    entry->frameHeight = h.frameHeight;
    entry->frameWidth = h.frameWidth;
    entry->frameCount = h.frameCount;
    entry->stripWidth = h.stripWidth;
    entry->stripHeight = h.stripHeight;
    return 1;
}

int32_t dduiImageLoad(DduiImageData_t *entry)
{
    if (!GASSERT(entry != NULL))
        return 0;
    const char *extension = _imageExtension(entry->name);
    if (!GASSERT_MSG(extension != NULL, entry->name))
        return 0;
    int32_t ok;
    if (_imageSameText(extension, ".TGA"))
        ok = _imageLoadTga(entry, dduiGuiFileReadTgaFromArchive, _imageRefillArchive);
    else if (_imageSameText(extension, ".ANI"))
        ok = _imageLoadStrip(entry);
    else {
        GASSERT_MSG(0, entry->name);
        return 0;
    }
    if (!ok)
        return 0;
    // The key is taken from the top-left pixel, so this has to follow the pixel copy. It is also
    // repeated after each refill of a plain picture.
    dduiSurfaceSetKeyFromCorner(entry->surface);
    entry->loaded = 1;
    return 1;
}

int32_t dduiImageLoadDisk(DduiImageData_t *entry)
{
    if (!GASSERT(entry != NULL))
        return 0;
    const char *extension = _imageExtension(entry->name);
    // Strips are refused here; only plain pictures load from disk.
    if (!GASSERT_MSG(extension != NULL && _imageSameText(extension, ".TGA"), entry->name))
        return 0;
    if (!_imageLoadTga(entry, dduiGuiFileReadTgaFromDisk, _imageRefillDisk))
        return 0;
    dduiSurfaceSetKeyFromCorner(entry->surface);
    entry->loaded = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// The cache

// Frees an entry with everything it owns.
static void _imageFreeEntry(DduiImageData_t *entry)
{
    // For a strip this is also strip.scratch, so the one release covers both.
    dduiScratchRelease(entry->scratch);
    if (entry->strip.name != NULL)
        MemoryFree(entry->strip.name);
    if (entry->name != NULL)
        MemoryFree(entry->name);
    MemoryFree(entry);
}

// Room for one more entry: 8 slots at first, doubled when full. 1, or 0 when
// an assertion handler returned.
static int32_t _imageCacheMakeRoom(void)
{
    if (_DduiImageCacheList != NULL && _DduiImageCacheCount < _DduiImageCacheCapacity)
        return 1;
    DduiImageData_t **old = _DduiImageCacheList;
    // An empty cache starts at 8 slots, then grows to 16, 32 and so on.
    const int32_t capacity = old == NULL ? DDUI_IMAGE_CACHE_FIRST_SLOTS : 2 * _DduiImageCacheCapacity;
    _DduiImageCacheList = (DduiImageData_t **)MemoryAllocUI(sizeof(DduiImageData_t *) * (size_t)capacity);
    if (!GASSERT(_DduiImageCacheList != NULL)) {
        // The old list is put back, so the entries already cached stay reachable after a failed
        // allocation.
        _DduiImageCacheList = old;
        return 0;
    }
    if (old != NULL) {
        std::memcpy(_DduiImageCacheList, old, sizeof(DduiImageData_t *) * (size_t)_DduiImageCacheCount);
        MemoryFree(old);
    }
    _DduiImageCacheCapacity = capacity;
    return 1;
}

// Finds the entry by exact name or loads a new one. The match is case-sensitive, unlike the
// extension test, so "a.TGA" and "a.tga" become two entries. A hit ignores the loader: a name
// first loaded from disk is also what an archive acquire of that name returns.
static DduiImageData_t *_imageCacheAcquire(const char *name, ImageLoadFunc_t load)
{
    if (!GASSERT(name != NULL))
        return NULL;
    for (int32_t i = 0; i < _DduiImageCacheCount; i++) {
        if (std::strcmp(_DduiImageCacheList[i]->name, name) == 0) {
            _DduiImageCacheList[i]->refCount++;
            return _DduiImageCacheList[i];
        }
    }
    // Room is made before loading, so nothing can fail between a successful load and storing the
    // entry.
    if (!_imageCacheMakeRoom())
        return NULL;
    DduiImageData_t *entry = (DduiImageData_t *)MemoryAllocUI(sizeof(DduiImageData_t));
    if (!GASSERT(entry != NULL))
        return NULL;
    // The loaders rely on the zeroes: a NULL scratch marks the first load, and a NULL strip name
    // tells _imageFreeEntry there is nothing to free.
    std::memset(entry, 0, sizeof(*entry));
    entry->name = _imageCopyName(name);
    entry->refCount = 0;
    entry->loaded = 0;
    if (entry->name == NULL || !load(entry)) {
        _imageFreeEntry(entry);
        return NULL;
    }
    entry->refCount = 1;
    // The entry joins the list only once it is loaded, so a failed load is never found by a later
    // acquire.
    _DduiImageCacheList[_DduiImageCacheCount++] = entry;
    return entry;
}

DduiImageData_t *dduiImageCacheAcquire(const char *name)
{
    return _imageCacheAcquire(name, dduiImageLoad);
}

DduiImageData_t *dduiImageCacheAcquireDisk(const char *name)
{
    return _imageCacheAcquire(name, dduiImageLoadDisk);
}

void dduiImageCacheRelease(const char *name)
{
    if (name == NULL)
        return;
    for (int32_t i = 0; i < _DduiImageCacheCount; i++) {
        DduiImageData_t *entry = _DduiImageCacheList[i];
        if (std::strcmp(entry->name, name) != 0)
            continue;
        // With three holders the count drops from 3 to 2 and the entry stays; it is freed when the
        // count reaches 0.
        if (--entry->refCount > 0)
            return;
        _imageFreeEntry(entry);
        // Closes the gap and keeps the order. With 5 entries and i = 1, the 3 pointers behind it
        // move down one slot; for the last entry nothing moves.
        std::memmove(&_DduiImageCacheList[i], &_DduiImageCacheList[i + 1],
                     sizeof(DduiImageData_t *) * (size_t)(_DduiImageCacheCount - i - 1));
        _DduiImageCacheCount--;
        if (_DduiImageCacheCount == 0) {
            MemoryFree(_DduiImageCacheList);
            _DduiImageCacheList = NULL;
            _DduiImageCacheCapacity = 0;
        }
        return;
    }
}

int32_t dduiImageCacheGetCount(void)
{
    return _DduiImageCacheCount;
}

// ---------------------------------------------------------------------------
// Image handles

// The rectangle of frame f in the data's grid.
static DduiRect_t _imageFrameRect(const DduiImageData_t *data, int32_t f)
{
    // Frames run left to right, then down. A strip 128 wide with frames 32 wide and 20 high has 4
    // columns, so frame 5 lies at left 32, top 20. A frame width of 0 gives one column instead of
    // a division by zero.
    int32_t columns = data->frameWidth > 0 ? data->stripWidth / data->frameWidth : 1;
    if (columns < 1)
        columns = 1;
    DduiRect_t r;
    r.left = (f % columns) * data->frameWidth;
    r.top = (f / columns) * data->frameHeight;
    r.right = r.left + data->frameWidth;
    r.bottom = r.top + data->frameHeight;
    return r;
}

// Builds a handle around an acquired entry; the acquire function decides between archive and disk.
// Each failure frees what was made so far, so the caller gets a complete handle or NULL.
static DduiImage_t *_imageCreate(const char *name, DduiImageData_t *(*acquire)(const char *name))
{
    if (!GASSERT(name != NULL))
        return NULL;
    DduiImage_t *image = (DduiImage_t *)MemoryAllocUI(sizeof(DduiImage_t));
    if (!GASSERT(image != NULL))
        return NULL;
    std::memset(image, 0, sizeof(*image));
    image->name = _imageCopyName(name);
    if (image->name == NULL) {
        MemoryFree(image);
        return NULL;
    }
    image->data = acquire(name);
    if (image->data == NULL) {
        MemoryFree(image->name);
        MemoryFree(image);
        return NULL;
    }
    image->frame = 0;
    image->frameRect = _imageFrameRect(image->data, 0);
    image->blend = DDUI_IMAGE_BLEND_PLAIN;
    image->transparent = 0;
    image->scaleY = 1.0f;
    image->scaleX = 1.0f;
    return image;
}

DduiImage_t *dduiImageCreate(const char *name)
{
    return _imageCreate(name, dduiImageCacheAcquire);
}

DduiImage_t *dduiImageCreateFromDisk(const char *name)
{
    return _imageCreate(name, dduiImageCacheAcquireDisk);
}

void dduiImageDestroy(DduiImage_t *image)
{
    if (image == NULL)
        return;
    // The release looks the entry up by this name, so it must come before the name is freed. The
    // entry may be gone afterwards, which makes image->data unusable.
    dduiImageCacheRelease(image->name);
    MemoryFree(image->name);
    MemoryFree(image);
}

int32_t dduiImageNextFrame(DduiImage_t *image)
{
    if (image == NULL)
        return 0;
    int32_t frame = image->frame + 1;
    // Wraps to the start: with 4 frames, frame 3 is followed by 0. A single-frame image stays at
    // 0.
    if (frame >= image->data->frameCount)
        frame = 0;
    image->frame = (int16_t)frame;
    image->frameRect = _imageFrameRect(image->data, frame);
    return frame;
}

int32_t dduiImageSetFrame(DduiImage_t *image, int32_t frame)
{
    if (image == NULL)
        return 0;
    // A frame out of range changes nothing and returns the frame count; success returns 0.
    if (frame < 0 || frame >= image->data->frameCount)
        return image->data->frameCount;
    image->frame = (int16_t)frame;
    image->frameRect = _imageFrameRect(image->data, frame);
    return 0;
}

int32_t dduiImageGetFrameCount(DduiImage_t *image)
{
    return image != NULL ? image->data->frameCount : 0;
}

DduiImageData_t *dduiImageGetRect(DduiImage_t *image, DduiRect_t *outRect)
{
    if (image == NULL)
        return NULL;
    if (outRect != NULL)
        *outRect = image->frameRect;
    return image->data;
}

KRXSurface_t *dduiImageGetSurface(DduiImage_t *image)
{
    // The surface is shared by all handles of the same name, so drawing into it changes each of
    // them.
    return image != NULL ? image->data->surface : NULL;
}

int32_t dduiImageGetScaledWidth(DduiImage_t *image)
{
    if (image == NULL)
        return 0;
    float width = (float)(image->frameRect.right - image->frameRect.left) * image->scaleX;
    // The cast drops the fraction: a frame 33 wide at scale 0.5 gives 16.5, returned as 16.
    return (int32_t)width;
}

int32_t dduiImageGetScaledHeight(DduiImage_t *image)
{
    if (image == NULL)
        return 0;
    float height = (float)(image->frameRect.bottom - image->frameRect.top) * image->scaleY;
    return (int32_t)height;
}

void dduiImageSetTransparent(DduiImage_t *image)
{
    if (image != NULL)
        image->transparent = 1;
}

void dduiImageSetBlend(DduiImage_t *image, int32_t level)
{
    if (image == NULL)
        return;
    // Setting a blend level also turns transparency on, whereas dduiImageSetTransparent leaves the
    // level as it is.
    image->transparent = 1;
    image->blend = level;
}

int32_t dduiImageIsTransparent(DduiImage_t *image)
{
    return image != NULL ? image->transparent : 0;
}

int32_t dduiImageGetBlend(DduiImage_t *image)
{
    return image != NULL ? image->blend : DDUI_IMAGE_BLEND_PLAIN;
}

const char *dduiImageGetName(DduiImage_t *image)
{
    // The text belongs to the handle and is valid until dduiImageDestroy.
    return image != NULL ? image->name : NULL;
}

float dduiImageGetScaleX(DduiImage_t *image)
{
    // A NULL handle reports 1, the scale a new image starts with.
    return image != NULL ? image->scaleX : 1.0f;
}

float dduiImageGetScaleY(DduiImage_t *image)
{
    return image != NULL ? image->scaleY : 1.0f;
}
