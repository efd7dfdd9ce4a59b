/*
 * Draws pictures from text sources and packs them as TGA, strip or cursor files, then checks that
 * pictures the game asks for by name are among the members. PicParseSource runs a source line by
 * line: the size line allocates the pixels, a strip or cursor line splits them into frames, and
 * drawing lines paint into the current areas. The state between lines lives in one PicParser_t, so
 * the order of directives matters. A fault adds a message and clears ok, but parsing goes on to
 * find more. PicCompileFolder does this for a folder and wraps the results with PicBuildFile.
 */
#include "tools/resbuild/piccompile.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <system_error>

#include "lib/gui/guifile.h"
#include "platform/os/osbytes.h"
#include "source/game/economy/econresult.h"
#include "source/game/empireids.h"
#include "source/game/military/milresult.h"
#include "source/game/monster.h"
#include "tools/resbuild/tgawrite.h"

namespace fs = std::filesystem;

// Adding 127 before dividing by 255 rounds to the nearest step, so 255 gives 31 and 128 gives 16.
// The colour #ff8000 becomes 31 << 11 | 16 << 6 | 0 = 0xFC00, and bit 5, the lowest green bit,
// stays 0.
uint16_t PicColourToPixel(uint32_t rgb)
{
    // Each 8-bit channel rounded to 5 bits; green goes to the top five of its
    // six bits, so that the file's 5-5-5 pixel holds the value exactly.
    uint32_t red = (((rgb >> 16) & 0xFF) * 31 + 127) / 255;
    uint32_t green = (((rgb >> 8) & 0xFF) * 31 + 127) / 255;
    uint32_t blue = ((rgb & 0xFF) * 31 + 127) / 255;
    return (uint16_t)(red << 11 | green << 6 | blue);
}

// The extension follows the kind that parsing found, so a source must be parsed before its member
// can be named.
const char *PicExtension(const PicPicture_t &picture)
{
    switch (picture.kind) {
    case PIC_KIND_STRIP:
        return ".ani";
    case PIC_KIND_CURSOR:
        return ".cur";
    default:
        return ".tga";
    }
}

// A plain picture is the bare TGA. A strip or cursor is the same TGA behind a header of
// DDUI_WRAP_HEADER_SIZE bytes.
std::vector<uint8_t> PicBuildFile(const PicPicture_t &picture)
{
    std::vector<uint8_t> tga = TgaEncode16(picture.width, picture.height, picture.pixels.data());
    // An empty encoding is handed back as it is, so no header is ever put in front of nothing.
    if (picture.kind == PIC_KIND_PICTURE || tga.empty())
        return tga;
    // The header starts as zeros, so whatever the writes below do not reach stays 0. The fields
    // are placed by offsetof and written low byte first, which keeps the file the same on a host
    // of any byte order.
    std::vector<uint8_t> file(DDUI_WRAP_HEADER_SIZE, 0);
    uint8_t *h = file.data();
    if (picture.kind == PIC_KIND_STRIP) {
        LeWrite16(h + offsetof(DduiAniHeader_t, frameHeight), (uint16_t)picture.frameHeight);
        LeWrite16(h + offsetof(DduiAniHeader_t, frameWidth), (uint16_t)picture.frameWidth);
        LeWrite16(h + offsetof(DduiAniHeader_t, frameCount), (uint16_t)picture.frameCount);
        LeWrite16(h + offsetof(DduiAniHeader_t, stripWidth), (uint16_t)picture.width);
        LeWrite16(h + offsetof(DduiAniHeader_t, stripHeight), (uint16_t)picture.height);
    } else {
        LeWrite16(h + offsetof(DduiCursorHeader_t, hotSpotX), (uint16_t)picture.hotSpotX);
        LeWrite16(h + offsetof(DduiCursorHeader_t, hotSpotY), (uint16_t)picture.hotSpotY);
        LeWrite16(h + offsetof(DduiCursorHeader_t, frameCount), (uint16_t)picture.frameCount);
        LeWrite16(h + offsetof(DduiCursorHeader_t, frameDelay), (uint16_t)picture.frameDelay);
        LeWrite16(h + offsetof(DduiCursorHeader_t, width), (uint16_t)picture.width);
        LeWrite16(h + offsetof(DduiCursorHeader_t, height), (uint16_t)picture.height);
    }
    file.insert(file.end(), tga.begin(), tga.end());
    return file;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// The part of the picture a directive draws into: a frame, or the whole.
struct PicArea_t {
    // The origin is in picture pixels. Directives give their coordinates relative to it.
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Pairs the picture with one area. Put moves area coordinates to picture coordinates and drops
// what falls outside, so a shape drawn in one frame cannot spill into its neighbour.
struct PicCanvas_t {
    PicPicture_t *picture;
    PicArea_t area;

    // A pixel at (x, y) of the area, dropped outside it.
    void Put(int64_t x, int64_t y, uint16_t pixel) const
    {
        if (x < 0 || y < 0 || x >= area.width || y >= area.height)
            return;
        // The row is scaled by the width of the whole picture, not of the area, because the pixels
        // of all frames share one buffer.
        picture->pixels[(size_t)(area.y + y) * (size_t)picture->width + (size_t)(area.x + x)] = pixel;
    }
    void Rect(int64_t x, int64_t y, int64_t w, int64_t h, uint16_t pixel) const
    {
        // The rectangle is cut to the area before the loops, so a huge one costs no more than the
        // area itself. In an area 10 wide, x = -3 with w = 5 leaves columns 0 and 1. A rectangle
        // wholly outside leaves an empty range.
        int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
        int64_t x1 = x + w > area.width ? area.width : x + w;
        int64_t y1 = y + h > area.height ? area.height : y + h;
        for (int64_t row = y0; row < y1; row++)
            for (int64_t col = x0; col < x1; col++)
                Put(col, row, pixel);
    }
};

// Linear interpolation of one 8-bit channel at step i of n, rounded.
uint32_t PicMix(uint32_t from, uint32_t to, int64_t i, int64_t n)
{
    // A gradient of one step has no distance to divide by and takes the first colour. Without
    // this, n = 1 would divide by zero.
    if (n <= 1)
        return from;
    // Step 0 gives exactly from and step n - 1 exactly to. Halfway from 0 to 255 with n = 3 is (0
    // + 255 + 1) / 2 = 128.
    return (uint32_t)(((int64_t)from * (n - 1 - i) + (int64_t)to * i + (n - 1) / 2) / (n - 1));
}

// The channels are mixed apart, at shifts 0, 8 and 16. Mixing the packed number as a whole would
// carry from one channel into the next.
uint32_t PicMixRgb(uint32_t from, uint32_t to, int64_t i, int64_t n)
{
    uint32_t rgb = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        rgb |= PicMix((from >> shift) & 0xFF, (to >> shift) & 0xFF, i, n) << shift;
    return rgb;
}

// Bresenham's line in whole numbers, for any direction and with both ends drawn. From (0,0) to
// (2,1) it sets (0,0), (1,1) and (2,1). Points outside the area are still walked, and Put drops
// them, so the visible part keeps the same pixels as the full line.
void PicDrawLine(const PicCanvas_t &c, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint16_t pixel)
{
    int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    // dy is held as zero or less, so that one error term can serve both axes: a step in x adds dy,
    // a step in y adds dx.
    int64_t dy = y1 > y0 ? y0 - y1 : y1 - y0;  // negative
    int64_t sx = x0 < x1 ? 1 : -1;
    int64_t sy = y0 < y1 ? 1 : -1;
    int64_t error = dx + dy;
    for (;;) {
        c.Put(x0, y0, pixel);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests use the error from before either step. Testing the updated value would change
        // which pixels become diagonal steps.
        int64_t e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// The pixels whose centre lies within radius + 1/2 of (cx, cy) and, for a
// ring, beyond (radius - thickness) + 1/2.
void PicDrawCircle(const PicCanvas_t &c, int64_t cx, int64_t cy, int64_t radius, int64_t thickness, uint16_t pixel)
{
    // (radius + 1/2) squared is radius * radius + radius + 1/4. Squared distances are whole
    // numbers, so the quarter can be left out. Radius 1 gives 2, which takes in the corners and
    // makes a 3 x 3 block.
    const int64_t outer = radius * radius + radius;
    const int64_t innerRadius = radius - thickness;
    // A disc passes thickness 0. A ring thicker than its radius has no hole either, and must be
    // caught here because squaring a negative inner radius would bring a hole back.
    const bool filled = thickness <= 0 || innerRadius < 0;
    const int64_t inner = innerRadius * innerRadius + innerRadius;
    // Only the rows and columns inside the area are visited.
    const int64_t top = -radius > -cy ? -radius : -cy;
    // The offsets are relative to the centre, so the last row of the area is height - 1 - cy. For
    // a circle wholly outside, the first offset exceeds the last and nothing is visited.
    const int64_t bottom = radius < c.area.height - 1 - cy ? radius : c.area.height - 1 - cy;
    const int64_t left = -radius > -cx ? -radius : -cx;
    const int64_t right = radius < c.area.width - 1 - cx ? radius : c.area.width - 1 - cx;
    for (int64_t y = top; y <= bottom; y++)
        for (int64_t x = left; x <= right; x++) {
            int64_t d = x * x + y * y;
            // A ring of radius 3 and thickness 1 keeps the squared distances 7 to 12: (2,2) with 8
            // is drawn, (2,1) with 5 is not.
            if (d <= outer && (filled || d > inner))
                c.Put(cx + x, cy + y, pixel);
        }
}

// ---------------------------------------------------------------------------
// Parsing

struct PicParser_t {
    // The file, the message list and the picture belong to the caller and must outlive the parser.
    const SrcFile_t *file;
    std::vector<std::string> *errors;
    PicPicture_t *picture;
    // Colours are stored as resolved 24-bit values, so a name defined through another name does
    // not depend on it afterwards.
    std::map<std::string, uint32_t> colours;
    std::map<std::string, int> colourLines;
    // Set by the first size line that passes its checks. From then on the picture has pixels and a
    // width and height of at least 1, which the frame and drawing code relies on.
    bool sized = false;
    bool sizeFaulty = false;   // a size line came but was refused
    bool drawn = false;        // a drawing directive came
    int sizeLine = 0;
    // 0 means none yet, which is unambiguous because source lines count from 1.
    int kindLine = 0;          // the strip or cursor line
    // The areas the next drawing line paints, in turn. The size line sets the whole picture and a
    // frame line replaces that. A strip or cursor line leaves it alone, so drawing before the
    // first frame line covers the whole picture.
    std::vector<PicArea_t> areas;
    int line = 0;
    int ok = 1;

    // Reports at the current line and marks the source as failed for good; nothing sets ok back to
    // 1. The caller decides whether to go on.
    void Error(const std::string &message)
    {
        errors->push_back(SrcFormatError(file->name, line, message));
        ok = 0;
    }
};

// A name cannot start with '#', so PicColour can tell a name from a #rrggbb value by the first
// character.
bool PicIsNameStart(char ch)
{
    return ch >= 'a' && ch <= 'z';
}

// The words of a line up to its comment: a "#" at the start of a word that
// is followed by a blank or ends the line (colours "#rrggbb" are words).
std::vector<std::string> PicSplit(const std::string &line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && SrcIsBlank(line[i]))
            i++;
        if (i == line.size())
            break;
        size_t start = i;
        while (i < line.size() && !SrcIsBlank(line[i]))
            i++;
        std::string word = line.substr(start, i - start);
        // A first word that starts with '#' is a comment even without a blank, since no directive
        // begins so. In "fill #ff0000 # sky" the second word is kept as a colour and the lone '#'
        // ends the line.
        if (word[0] == '#' && (word.size() == 1 || words.empty()))
            break;
        words.push_back(word);
    }
    return words;
}

// A decimal integer within +-PIC_MAX_COORDINATE.
bool PicNumber(PicParser_t &p, const std::string &word, const char *what, int64_t *value)
{
    // The limit on size keeps sums such as x + width far from overflow in the 64-bit drawing code.
    const SrcIntRule_t rule = {.sign = SRC_SIGN_ANY, .maxMagnitude = PIC_MAX_COORDINATE};
    int status = SrcParseInt(word, rule, value);
    if (status == SRC_INT_TOO_BIG) {
        p.Error(std::string("the ") + what + " " + word + " is beyond +-" + std::to_string(PIC_MAX_COORDINATE));
        return false;
    }
    if (status != SRC_INT_OK) {
        p.Error(std::string("the ") + what + " '" + word + "' is not a number");
        return false;
    }
    return true;
}

// A number that must lie in [low, high].
bool PicRanged(PicParser_t &p, const std::string &word, const char *what, int64_t low, int64_t high, int64_t *value)
{
    if (!PicNumber(p, word, what, value))
        return false;
    if (*value < low || *value > high) {
        p.Error(std::string("the ") + what + " " + word + " must be " + std::to_string(low) + " to " +
                std::to_string(high));
        return false;
    }
    return true;
}

// "#rrggbb" or the name of a colour defined above.
bool PicColour(PicParser_t &p, const std::string &word, uint32_t *rgb)
{
    // The word is never empty here, because PicSplit yields words of at least one character.
    if (word[0] == '#') {
        uint32_t v = 0;
        if (!SrcParseRgb(word.substr(1), &v)) {
            p.Error("the colour '" + word + "' is not #rrggbb (six hexadecimal digits)");
            return false;
        }
        *rgb = v;
        return true;
    }
    // The name must be defined on an earlier line, as the source is read once from top to bottom.
    auto it = p.colours.find(word);
    if (it == p.colours.end()) {
        p.Error("unknown colour '" + word + "' (colours are #rrggbb or a name given by a colour line above)");
        return false;
    }
    *rgb = it->second;
    return true;
}

// Checks the number of words after the directive. It has to run before any w[1], w[2] and so on is
// read, which is why it stands ahead of the other argument checks in the conditions below.
bool PicArgs(PicParser_t &p, const std::vector<std::string> &w, size_t least, size_t most, const char *usage)
{
    size_t n = w.size() - 1;
    if (n < least || n > most) {
        p.Error("'" + w[0] + "' takes " + usage);
        return false;
    }
    return true;
}

// The frame areas of a strip or a cursor.
PicArea_t PicFrameArea(const PicPicture_t &pic, int32_t f)
{
    // Cursor frames are stacked from top to bottom, each as wide as the picture.
    if (pic.kind == PIC_KIND_CURSOR)
        return PicArea_t{0, f * pic.frameHeight, pic.width, pic.frameHeight};
    // Strip frames run left to right and then down. In a picture 100 wide with frames of 30 x 20
    // there are 3 columns, so frame 4 starts at x = 30, y = 20. The strip line keeps the frame
    // width within the picture, so columns is at least 1.
    int32_t columns = pic.width / pic.frameWidth;
    return PicArea_t{(f % columns) * pic.frameWidth, (f / columns) * pic.frameHeight, pic.frameWidth,
                     pic.frameHeight};
}

void PicDirSize(PicParser_t &p, const std::vector<std::string> &w)
{
    // A second line would wipe what is already drawn, since the pixels are assigned anew below.
    if (p.sized) {
        p.Error("a second size line (the first is line " + std::to_string(p.sizeLine) + ")");
        return;
    }
    int64_t width, height;
    if (!PicArgs(p, w, 2, 2, "the width and the height") ||
        !PicRanged(p, w[1], "width", 1, PIC_MAX_SIDE, &width) ||
        !PicRanged(p, w[2], "height", 1, PIC_MAX_SIDE, &height)) {
        // Remembered so that the lines below, which need a size, do not each add a message about
        // the missing one.
        p.sizeFaulty = true;
        return;
    }
    p.sized = true;
    p.sizeLine = p.line;
    p.picture->width = (int32_t)width;
    p.picture->height = (int32_t)height;
    // Until a strip or cursor line comes, the picture counts as a single frame of full size.
    p.picture->frameWidth = (int32_t)width;
    p.picture->frameHeight = (int32_t)height;
    p.picture->frameCount = 1;
    // Pixels that no directive touches stay 0, which is black.
    p.picture->pixels.assign((size_t)width * (size_t)height, 0);
    p.areas.assign(1, PicArea_t{0, 0, (int32_t)width, (int32_t)height});
}

// strip and cursor: the checks every kind line needs first.
bool PicKindAllowed(PicParser_t &p, const std::string &what)
{
    // After a faulty size line the refusal is silent: ok is already 0 and the cause has been
    // reported.
    if (!p.sized) {
        if (!p.sizeFaulty)
            p.Error("'" + what + "' before the size line");
        return false;
    }
    if (p.kindLine != 0) {
        p.Error("a second strip or cursor line (the first is line " + std::to_string(p.kindLine) + ")");
        return false;
    }
    // PicDraw sets drawn before it checks the arguments, so even a refused drawing line closes the
    // door for a strip or cursor line.
    if (p.drawn) {
        p.Error("'" + what + "' must come before the drawing");
        return false;
    }
    return true;
}

// The picture is changed after the last check, so a refused line leaves it a plain picture.
// PicKindAllowed must come first, since the ranges below use the picture's width and height.
void PicDirStrip(PicParser_t &p, const std::vector<std::string> &w)
{
    PicPicture_t &pic = *p.picture;
    int64_t fw, fh, count;
    if (!PicKindAllowed(p, w[0]) || !PicArgs(p, w, 3, 3, "the frame width, the frame height and the frame count") ||
        !PicRanged(p, w[1], "frame width", 1, pic.width, &fw) ||
        !PicRanged(p, w[2], "frame height", 1, pic.height, &fh) ||
        !PicRanged(p, w[3], "frame count", 1, PIC_MAX_FRAMES, &count))
        return;
    int64_t columns = pic.width / fw;
    // Rounded up, so that a last row that is not full still counts: 7 frames at 3 to a row need (7
    // + 2) / 3 = 3 rows.
    int64_t rows = (count + columns - 1) / columns;
    if (rows * fh > pic.height) {
        p.Error(std::to_string(count) + " frames of " + std::to_string(fw) + " x " + std::to_string(fh) + ", " +
                std::to_string(columns) + " to a row, need " + std::to_string(rows * fh) +
                " rows; the picture has " + std::to_string(pic.height));
        return;
    }
    p.kindLine = p.line;
    pic.kind = PIC_KIND_STRIP;
    pic.frameWidth = (int32_t)fw;
    pic.frameHeight = (int32_t)fh;
    pic.frameCount = (int32_t)count;
}

// The frame count and delay are checked before the hot spot, although they come later on the line,
// because the limit for the hot spot's y is known once the height has been divided.
void PicDirCursor(PicParser_t &p, const std::vector<std::string> &w)
{
    PicPicture_t &pic = *p.picture;
    int64_t hx, hy, count, delay;
    if (!PicKindAllowed(p, w[0]) ||
        !PicArgs(p, w, 4, 4, "the hot spot x and y, the frame count and the milliseconds per frame") ||
        !PicRanged(p, w[3], "frame count", 1, pic.height, &count) ||
        !PicRanged(p, w[4], "frame delay", 1, 32767, &delay))
        return;
    // A remainder would leave rows that belong to no frame. A height of 96 with 3 frames gives
    // frames 32 high.
    if (pic.height % count != 0) {
        p.Error("a cursor of " + std::to_string(count) + " frames needs a height that is a multiple of " +
                std::to_string(count) + " (it is " + std::to_string(pic.height) + ")");
        return;
    }
    const int64_t frameHeight = pic.height / count;
    // The hot spot is counted inside one frame, and all frames share it. With frames 32 high, y
    // may be 0 to 31.
    if (!PicRanged(p, w[1], "hot spot x", 0, pic.width - 1, &hx) ||
        !PicRanged(p, w[2], "hot spot y", 0, frameHeight - 1, &hy))
        return;
    p.kindLine = p.line;
    pic.kind = PIC_KIND_CURSOR;
    pic.frameWidth = pic.width;
    pic.frameHeight = (int32_t)frameHeight;
    pic.frameCount = (int32_t)count;
    pic.hotSpotX = (int32_t)hx;
    pic.hotSpotY = (int32_t)hy;
    pic.frameDelay = (int32_t)delay;
}

// Works before the size line too, as colours need no pixels.
void PicDirColour(PicParser_t &p, const std::vector<std::string> &w)
{
    if (!PicArgs(p, w, 2, 2, "a name and a colour"))
        return;
    const std::string &name = w[1];
    bool good = PicIsNameStart(name[0]);
    for (char ch : name)
        good = good && SrcIsNameChar(ch);
    if (!good) {
        p.Error("the colour name '" + name + "' must be a lower-case letter followed by letters, digits or "
                                             "underscores");
        return;
    }
    // Names are fixed once given, so a drawing line can be read without looking for a later
    // redefinition.
    if (p.colours.count(name) != 0) {
        p.Error("the colour '" + name + "' is already defined (line " + std::to_string(p.colourLines[name]) + ")");
        return;
    }
    uint32_t rgb;
    // The value may itself be a name defined above. The new name is entered after this lookup, so
    // it cannot refer to itself.
    if (!PicColour(p, w[2], &rgb))
        return;
    p.colours[name] = rgb;
    p.colourLines[name] = p.line;
}

// Chooses where the following drawing lines paint, until the next frame line. With 'all' a shape
// is repeated in every frame at the same place.
void PicDirFrame(PicParser_t &p, const std::vector<std::string> &w)
{
    const PicPicture_t &pic = *p.picture;
    if (!p.sized && p.sizeFaulty)
        return;
    // A refused strip or cursor line leaves the kind plain, so a frame line below it is reported
    // as well.
    if (!p.sized || pic.kind == PIC_KIND_PICTURE) {
        p.Error("'frame' needs a strip or cursor line above it");
        return;
    }
    if (!PicArgs(p, w, 1, 1, "a frame number (from 0) or 'all'"))
        return;
    if (w[1] == "all") {
        p.areas.clear();
        for (int32_t f = 0; f < pic.frameCount; f++)
            p.areas.push_back(PicFrameArea(pic, f));
        return;
    }
    int64_t f;
    if (!PicRanged(p, w[1], "frame", 0, pic.frameCount - 1, &f))
        return;
    p.areas.assign(1, PicFrameArea(pic, (int32_t)f));
}

// Reads the numbers w[first..first + count - 1].
bool PicNumbers(PicParser_t &p, const std::vector<std::string> &w, size_t first, size_t count,
                const char *const *names, int64_t *values)
{
    // Stops at the first bad word, so one line yields one message. The names are used in that
    // message and must run parallel to the words.
    for (size_t i = 0; i < count; i++)
        if (!PicNumber(p, w[first + i], names[i], &values[i]))
            return false;
    return true;
}

// The value has already been read by PicNumbers; the word is passed along for the message.
bool PicPositive(PicParser_t &p, const std::string &word, int64_t value, const char *what)
{
    if (value < 1) {
        p.Error(std::string("the ") + what + " " + word + " must be at least 1");
        return false;
    }
    return true;
}

// The drawing directives; false for a word that is none of them.
bool PicDraw(PicParser_t &p, const std::vector<std::string> &w)
{
    static const char *const kRect[] = {"x", "y", "width", "height"};
    static const char *const kLine[] = {"x1", "y1", "x2", "y2"};
    static const char *const kCircle[] = {"centre x", "centre y", "radius"};
    static const char *const kDot[] = {"x", "y"};
    const std::string &d = w[0];
    // Tested before the size check, so a misspelt directive is reported as unknown rather than as
    // coming too early. Past this point true means the word was recognised, even when its line was
    // refused.
    if (d != "fill" && d != "rect" && d != "box" && d != "gradient" && d != "bevel" && d != "disc" && d != "ring" &&
        d != "line" && d != "dot")
        return false;
    if (!p.sized) {
        if (!p.sizeFaulty)
            p.Error("'" + d + "' before the size line");
        return true;
    }
    p.drawn = true;
    int64_t v[4] = {0, 0, 0, 0};
    int64_t thickness = 1;
    uint32_t c1 = 0, c2 = 0;
    // One canvas per current area, so the branches below draw the same shape in each with
    // coordinates relative to that area.
    std::vector<PicCanvas_t> canvases;
    for (const PicArea_t &a : p.areas)
        canvases.push_back(PicCanvas_t{p.picture, a});

    if (d == "fill") {
        if (!PicArgs(p, w, 1, 1, "a colour") || !PicColour(p, w[1], &c1))
            return true;
        for (const PicCanvas_t &c : canvases)
            c.Rect(0, 0, c.area.width, c.area.height, PicColourToPixel(c1));
    } else if (d == "rect" || d == "box") {
        // box shares the checks of rect. Words and values are offset by one, as w[0] is the
        // directive: the width is w[3] and v[2].
        bool box = d == "box";
        if (!PicArgs(p, w, 5, box ? 6 : 5, box ? "x, y, width, height, a colour and an optional thickness"
                                               : "x, y, width, height and a colour") ||
            !PicNumbers(p, w, 1, 4, kRect, v) || !PicPositive(p, w[3], v[2], "width") ||
            !PicPositive(p, w[4], v[3], "height") || !PicColour(p, w[5], &c1))
            return true;
        // Seven words mean a thickness was given. This applies to box alone, since a rect with
        // that many words has been refused above.
        if (w.size() == 7 && !PicRanged(p, w[6], "thickness", 1, PIC_MAX_SIDE, &thickness))
            return true;
        uint16_t px = PicColourToPixel(c1);
        for (const PicCanvas_t &c : canvases) {
            if (!box) {
                c.Rect(v[0], v[1], v[2], v[3], px);
                continue;
            }
            int64_t t = thickness;
            // Four bars that overlap at the corners. For x = 2, y = 2, width 10, height 8 and
            // thickness 2 they cover rows 2-3 and 8-9, and columns 2-3 and 10-11.
            c.Rect(v[0], v[1], v[2], t, px);
            c.Rect(v[0], v[1] + v[3] - t, v[2], t, px);
            c.Rect(v[0], v[1], t, v[3], px);
            c.Rect(v[0] + v[2] - t, v[1], t, v[3], px);
        }
    } else if (d == "gradient") {
        if (!PicArgs(p, w, 7, 7, "x, y, width, height, 'down' or 'right' and two colours") ||
            !PicNumbers(p, w, 1, 4, kRect, v) || !PicPositive(p, w[3], v[2], "width") ||
            !PicPositive(p, w[4], v[3], "height"))
            return true;
        if (w[5] != "down" && w[5] != "right") {
            p.Error("a gradient runs 'down' or 'right', not '" + w[5] + "'");
            return true;
        }
        if (!PicColour(p, w[6], &c1) || !PicColour(p, w[7], &c2))
            return true;
        bool down = w[5] == "down";
        // One step per row or column of the gradient's own rectangle. A part that lies outside the
        // area is cut off and does not change the colours of the rest.
        int64_t n = down ? v[3] : v[2];
        for (const PicCanvas_t &c : canvases)
            for (int64_t i = 0; i < n; i++) {
                // The colours are mixed at 8 bits a channel and reduced to 5 bits afterwards.
                // Reducing first would round twice and shift the bands.
                uint16_t px = PicColourToPixel(PicMixRgb(c1, c2, i, n));
                if (down)
                    c.Rect(v[0], v[1] + i, v[2], 1, px);
                else
                    c.Rect(v[0] + i, v[1], 1, v[3], px);
            }
    } else if (d == "bevel") {
        if (!PicArgs(p, w, 6, 7, "x, y, width, height, a light and a dark colour and an optional thickness") ||
            !PicNumbers(p, w, 1, 4, kRect, v) || !PicPositive(p, w[3], v[2], "width") ||
            !PicPositive(p, w[4], v[3], "height") || !PicColour(p, w[5], &c1) || !PicColour(p, w[6], &c2))
            return true;
        if (w.size() == 8 && !PicRanged(p, w[7], "thickness", 1, PIC_MAX_SIDE, &thickness))
            return true;
        // Draws nested one-pixel frames from the outside in. The loop ends at the middle of the
        // shorter side: a height of 5 allows k = 0, 1 and 2, however great the thickness.
        uint16_t light = PicColourToPixel(c1), dark = PicColourToPixel(c2);
        for (const PicCanvas_t &c : canvases)
            for (int64_t k = 0; k < thickness && 2 * k < v[2] && 2 * k < v[3]; k++) {
                int64_t x0 = v[0] + k, y0 = v[1] + k, x1 = v[0] + v[2] - 1 - k, y1 = v[1] + v[3] - 1 - k;
                c.Rect(x0, y0, x1 - x0 + 1, 1, light);
                c.Rect(x0, y0, 1, y1 - y0 + 1, light);
                // The dark edges come after the light ones, so they own the lower left and upper
                // right corners.
                c.Rect(x0, y1, x1 - x0 + 1, 1, dark);
                c.Rect(x1, y0, 1, y1 - y0 + 1, dark);
            }
    } else if (d == "disc" || d == "ring") {
        bool ring = d == "ring";
        if (!PicArgs(p, w, 4, ring ? 5 : 4, ring ? "the centre x and y, the radius, a colour and an optional thickness"
                                                 : "the centre x and y, the radius and a colour") ||
            !PicNumbers(p, w, 1, 3, kCircle, v) || !PicColour(p, w[4], &c1))
            return true;
        // Unlike a width, a radius of 0 is allowed and draws a single pixel.
        if (v[2] < 0) {
            p.Error("the radius " + w[3] + " must be at least 0");
            return true;
        }
        if (w.size() == 6 && !PicRanged(p, w[5], "thickness", 1, PIC_MAX_SIDE, &thickness))
            return true;
        for (const PicCanvas_t &c : canvases)
            PicDrawCircle(c, v[0], v[1], v[2], ring ? thickness : 0, PicColourToPixel(c1));
    } else if (d == "line") {
        if (!PicArgs(p, w, 5, 5, "x1, y1, x2, y2 and a colour") || !PicNumbers(p, w, 1, 4, kLine, v) ||
            !PicColour(p, w[5], &c1))
            return true;
        for (const PicCanvas_t &c : canvases)
            PicDrawLine(c, v[0], v[1], v[2], v[3], PicColourToPixel(c1));
    } else {
        // The test at the top leaves 'dot' as the one word that can arrive here.
        if (!PicArgs(p, w, 3, 3, "x, y and a colour") || !PicNumbers(p, w, 1, 2, kDot, v) ||
            !PicColour(p, w[3], &c1))
            return true;
        for (const PicCanvas_t &c : canvases)
            c.Put(v[0], v[1], PicColourToPixel(c1));
    }
    return true;
}

}  // namespace

// Starts from a fresh picture, whatever the caller passed in. When it returns 0 the picture may be
// half drawn and should not be built into a file.
int PicParseSource(const SrcFile_t &file, PicPicture_t *picture, std::vector<std::string> *errors)
{
    *picture = PicPicture_t();
    PicParser_t p;
    p.file = &file;
    p.errors = errors;
    p.picture = picture;
    for (size_t n = 0; n < file.lines.size(); n++) {
        p.line = (int)n + 1;
        std::vector<std::string> w = PicSplit(file.lines[n]);
        if (w.empty())
            continue;
        const std::string &d = w[0];
        if (d == "size")
            PicDirSize(p, w);
        else if (d == "strip")
            PicDirStrip(p, w);
        else if (d == "cursor")
            PicDirCursor(p, w);
        else if (d == "colour")
            PicDirColour(p, w);
        else if (d == "frame")
            PicDirFrame(p, w);
        else if (!PicDraw(p, w))
            p.Error("unknown directive '" + d +
                    "' (size, strip, cursor, colour, frame, fill, rect, box, gradient, bevel, disc, ring, line, dot)");
    }
    // A faulty size line has had its own message. The message for a missing one is about the whole
    // source, so the line is set to 0.
    if (!p.sized && !p.sizeFaulty) {
        p.line = 0;
        p.Error("no size line: a picture source begins with 'size <width> <height>'");
    }
    return p.ok;
}

// ---------------------------------------------------------------------------
// A folder of sources

int PicCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors)
{
    // Folders and files of other kinds (sketches and reference pictures kept
    // beside the sources) are passed over.
    std::vector<std::string> names;
    if (!SrcListSources(folder, displayFolder, NULL, &names, errors))
        return 0;

    int ok = 1;
    for (const std::string &name : names) {
        const std::string display = displayFolder + "/" + name;
        // Takes off the four characters of the extension, so the listing must yield names that end
        // in one of that length. "tiles.txt" holding a strip becomes the member "tiles.ani".
        const std::string stem = name.substr(0, name.size() - 4);
        bool stemOk = !stem.empty() && stem.size() <= PIC_STEM_MAX;
        for (char ch : stem)
            stemOk = stemOk && SrcIsNameChar(ch);
        if (!stemOk) {
            errors->push_back(SrcFormatError(display, 0,
                                             "the picture name '" + stem + "' must be 1 to " +
                                                 std::to_string(PIC_STEM_MAX) +
                                                 " lower-case letters, digits or underscores (an 8.3 member name)"));
            ok = 0;
            // The next source is still compiled, so one run reports the faults of several files.
            // On 0 the good pictures have already been added to *members.
            continue;
        }
        SrcFile_t file;
        PicPicture_t picture;
        if (!SrcFileRead((fs::path(folder) / name).string(), display, &file, errors) ||
            !PicParseSource(file, &picture, errors)) {
            ok = 0;
            continue;
        }
        members->push_back(ResMember_t{stem + PicExtension(picture), PicBuildFile(picture)});
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The pictures the game asks for by name

static std::string _picLower(std::string name)
{
    // Folds the letters A to Z and leaves other bytes alone, so the result does not depend on the
    // locale.
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return name;
}

// Each wanted name missing from members adds a message saying what shows
// it; 1 when none is.
static int _picCheckWanted(const std::vector<ResMember_t> &members, const std::vector<std::string> &wanted,
                           const std::string &displayFolder, std::vector<std::string> *errors,
                           const char *shownBy = "the event reports show it")
{
    int ok = 1;
    for (const std::string &name : wanted) {
        // Both sides are folded to lower case, so a game name in capitals matches the lower-case
        // member that PicCompileFolder makes.
        const std::string lower = _picLower(name);
        bool found = false;
        for (const ResMember_t &m : members)
            found = found || _picLower(m.name) == lower;
        if (!found) {
            // The suggested source name swaps the wanted name's last four characters for ".txt",
            // so wanted names must end in a three-letter extension.
            errors->push_back(SrcFormatError(displayFolder, 0,
                                             "missing picture '" + name + "': " + shownBy + " (add " +
                                                 lower.substr(0, lower.size() - 4) + ".txt)"));
            ok = 0;
        }
    }
    return ok;
}

int PicCheckEventPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                          std::vector<std::string> *errors)
{
    std::vector<std::string> wanted(std::begin(EconReportPictures), std::end(EconReportPictures));
    // Each format is filled in once per letter of EMPIRE_LETTERS, up to its closing zero, so every
    // empire's picture is asked for by its own name.
    for (const char *format : EconReportEmpirePictureFormats)
        for (const char *letter = EMPIRE_LETTERS; *letter != 0; letter++) {
            char name[ECON_REPORT_PICTURE_SIZE];
            std::snprintf(name, sizeof(name), format, *letter);
            wanted.push_back(name);
        }
    return _picCheckWanted(members, wanted, displayFolder, errors);
}

int PicCheckMilitaryPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                             std::vector<std::string> *errors)
{
    // The names are fixed here and need no empire letter, so the table is checked as it stands.
    const std::vector<std::string> wanted(std::begin(MilReportPictures), std::end(MilReportPictures));
    return _picCheckWanted(members, wanted, displayFolder, errors);
}

int PicCheckMonsterPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                            std::vector<std::string> *errors)
{
    const std::vector<std::string> wanted(std::begin(MonsterAshAnimations), std::end(MonsterAshAnimations));
    // The last argument replaces the default reason, because these animations are not shown by the
    // event reports.
    return _picCheckWanted(members, wanted, displayFolder, errors, "a world the blight eats shows it");
}
