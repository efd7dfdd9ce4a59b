// The galaxy picture: drawn with a few filled shapes into an RGB565 buffer.
#include "tools/autoplay/galmap.h"

#include <cstdlib>

#include "platform/krx/krxpng.h"
#include "source/game/empire.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "tools/autoplay/canvas.h"

namespace {

// The centre pixel of a map cell.
int32_t Centre(int32_t cell)
{
    // The centre sits at an offset of half a block: with 8-pixel cells, cell 0 gives 4 and cell 3
    // gives 28, inside its pixels 24 to 31.
    return cell * GALMAP_CELL_PIXELS + GALMAP_CELL_PIXELS / 2;
}

// Star kinds 4-9, coolest to hottest.
uint16_t StarColour(int32_t kind)
{
    switch (kind) {
    case 4: return Rgb(220, 70, 50);
    case 5: return Rgb(245, 150, 60);
    case 6: return Rgb(250, 235, 90);
    case 7: return Rgb(245, 245, 235);
    case 8: return Rgb(150, 190, 255);
    case 9: return Rgb(90, 110, 255);
    // A kind outside 4-9 still gets a grey star, so its system does not vanish from the picture.
    default: return Rgb(160, 160, 160);
    }
}

// Shapes hang on the object's first cell (x1, y1); only the spread kind also reads x2 and y2.
void DrawStellarObject(Canvas *canvas, const StellarObject_t *object)
{
    int32_t x = Centre(object->x1);
    int32_t y = Centre(object->y1);
    switch (object->kind) {
    case STELLAR_KIND_SECTOR_CENTRE:
        canvas->Ring(x, y, 0, 7, Rgb(70, 30, 90));
        break;
    case STELLAR_KIND_FLARE:
        canvas->Line(x - 4, y, x + 4, y, Rgb(255, 140, 0));
        canvas->Line(x, y - 4, x, y + 4, Rgb(255, 140, 0));
        break;
    case STELLAR_KIND_SPREAD: {
        // The two corner cells may come in either order, so the smaller one gives the left or top
        // edge and the larger one the right or bottom. With x1 = 5 and x2 = 3 the frame runs from
        // pixel 24 to (5 + 1) * 8 - 1 = 47, covering cells 3 to 5 whole. The locals x0 to y1 are
        // pixels, unlike the object's fields of the same name.
        int32_t x0 = (object->x1 < object->x2 ? object->x1 : object->x2) * GALMAP_CELL_PIXELS;
        int32_t x1 = ((object->x1 > object->x2 ? object->x1 : object->x2) + 1) * GALMAP_CELL_PIXELS - 1;
        int32_t y0 = (object->y1 < object->y2 ? object->y1 : object->y2) * GALMAP_CELL_PIXELS;
        int32_t y1 = ((object->y1 > object->y2 ? object->y1 : object->y2) + 1) * GALMAP_CELL_PIXELS - 1;
        uint16_t colour = Rgb(60, 140, 170);
        canvas->Line(x0, y0, x1, y0, colour);
        canvas->Line(x0, y1, x1, y1, colour);
        canvas->Line(x0, y0, x0, y1, colour);
        canvas->Line(x1, y0, x1, y1, colour);
        canvas->Ring(x, y, 0, 2, colour);
        break;
    }
    case STELLAR_KIND_DARK:
        canvas->Fill(x - 3, y - 3, x + 3, y + 3, Rgb(120, 20, 20));
        break;
    case STELLAR_KIND_WORMHOLE:
        canvas->Ring(x, y, 2, 4, Rgb(0, 230, 230));
        break;
    case STELLAR_KIND_PULSAR:
        canvas->Line(x - 3, y - 3, x + 3, y + 3, Rgb(170, 255, 90));
        canvas->Line(x - 3, y + 3, x + 3, y - 3, Rgb(170, 255, 90));
        break;
    default:
        // A single magenta pixel marks a kind that has no shape of its own here.
        canvas->Plot(x, y, Rgb(255, 0, 255));
        break;
    }
}

// The empire's sectors, filled in a dark shade of its colour.
void DrawTerritory(Canvas *canvas, int32_t empire)
{
    uint8_t red = 0, green = 0, blue = 0;
    EmpireGetPaletteColor2Components(empire, &red, &green, &blue);
    // A third of each component keeps the hue but darkens it, so (240, 120, 60) becomes (80, 40,
    // 20) and the full-strength ring of an owned system stands out against it.
    const uint16_t shade = Rgb((uint8_t)(red / 3), (uint8_t)(green / 3), (uint8_t)(blue / 3));
    const int32_t side = SECTOR_CELLS * GALMAP_CELL_PIXELS;
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        const Sector_t *sector = &GGalaxy.sectors[index];
        // Bit e of the mask belongs to empire e; the other bits play no part, so a sector claimed
        // by several empires is filled for each of them.
        if (!(sector->territoryMask & (1u << empire)))
            continue;
        const int32_t x0 = sector->sectorPos.col * side;
        const int32_t y0 = sector->sectorPos.row * side;
        canvas->Fill(x0, y0, x0 + side - 1, y0 + side - 1, shade);
    }
}

// The empire's scan coverage: a diagonal hatch over each sector, every
// spacing pixels.
void DrawScanCoverage(Canvas *canvas, int32_t empire)
{
    const int32_t side = SECTOR_CELLS * GALMAP_CELL_PIXELS;
    for (int32_t index = 0; index < GGalaxy.sectorCount; index++) {
        const Sector_t *sector = &GGalaxy.sectors[index];
        const int32_t strength = sector->scanStrength[empire];
        if (strength == 0)
            continue;
        int32_t spacing = 10;
        uint16_t colour = Rgb(60, 120, 110);
        // Strength 30 or more gets the dense hatch, 1 to 29 keeps the defaults set above, and a
        // negative one turns red. Zero has already been skipped.
        if (strength >= GALMAP_STRONG_SCAN) {
            spacing = 4;
            colour = Rgb(90, 200, 170);
        } else if (strength < 0) {
            spacing = 13;
            colour = Rgb(150, 40, 40);
        }
        const int32_t x0 = sector->sectorPos.col * side;
        const int32_t y0 = sector->sectorPos.row * side;
        // Pixels with equal x + y lie on one diagonal: at spacing 4, (0, 4), (1, 3) and (2, 2)
        // share a line. The pixels between the lines are left alone, so a territory fill shows
        // through.
        for (int32_t y = 0; y < side; y++)
            for (int32_t x = 0; x < side; x++)
                if ((x + y) % spacing == 0)
                    canvas->Plot(x0 + x, y0 + y, colour);
    }
}

}  // namespace

// Layers are painted from the bottom up, later ones covering earlier ones: background, territory,
// hatch, grid, wormhole links, stellar objects, systems. Moving a step changes what stays visible.
// On a return of 0 the three outputs are left untouched.
int32_t GalMapDraw(std::vector<uint16_t> *pixels, int32_t *width, int32_t *height, int32_t viewEmpire)
{
    if (GGalaxy.sectors == NULL)
        return 0;
    int32_t rows = GalaxyGetNumRows();
    int32_t cols = GalaxyGetNumCols();
    Canvas canvas;
    canvas.pixels = pixels;
    canvas.width = cols * SECTOR_CELLS * GALMAP_CELL_PIXELS;
    canvas.height = rows * SECTOR_CELLS * GALMAP_CELL_PIXELS;
    // This both sizes the caller's buffer and clears it to the background, so it must come before
    // the first drawing call.
    pixels->assign((size_t)canvas.width * (size_t)canvas.height, Rgb(6, 8, 20));
    *width = canvas.width;
    *height = canvas.height;

    // The range test turns GALMAP_NO_VIEW away and also guards the shift and the scanStrength
    // index in the two helpers.
    if (viewEmpire >= 0 && viewEmpire < MAX_EMPIRES) {
        DrawTerritory(&canvas, viewEmpire);
        DrawScanCoverage(&canvas, viewEmpire);
    }

    // The sector grid.
    uint16_t grid = Rgb(30, 34, 60);
    for (int32_t row = 0; row <= rows; row++)
        canvas.Line(0, row * SECTOR_CELLS * GALMAP_CELL_PIXELS, canvas.width - 1,
                    row * SECTOR_CELLS * GALMAP_CELL_PIXELS, grid);
    for (int32_t col = 0; col <= cols; col++)
        canvas.Line(col * SECTOR_CELLS * GALMAP_CELL_PIXELS, 0, col * SECTOR_CELLS * GALMAP_CELL_PIXELS,
                    canvas.height - 1, grid);

    // Wormhole links under everything else, each pair once.
    for (int32_t i = 0; i < GGalaxy.stellarCount; i++) {
        const StellarObject_t *object = GalaxyGetStellarObject(i);
        // A pair is drawn from its lower index: wormholes 3 and 7 are joined at i = 3 and skipped
        // at i = 7. The upper bound keeps a link beyond the list from being used as an index.
        if (object->kind != STELLAR_KIND_WORMHOLE || object->link <= i || object->link >= GGalaxy.stellarCount)
            continue;
        const StellarObject_t *other = GalaxyGetStellarObject(object->link);
        canvas.Line(Centre(object->x1), Centre(object->y1), Centre(other->x1), Centre(other->y1), Rgb(0, 90, 100));
    }
    for (int32_t i = 0; i < GGalaxy.stellarCount; i++)
        DrawStellarObject(&canvas, GalaxyGetStellarObject(i));

    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        const SolarSystem_t *system = GalaxyGetSystem(id);
        int32_t x = Centre((int32_t)system->mapX);
        int32_t y = Centre((int32_t)system->mapY);
        // Owners 0-4 are the empires, and only they have a palette colour to look up. A minor
        // race's home that an empire owns therefore shows the empire's ring, not the grey one.
        if (system->owner < 5) {
            uint8_t red = 0, green = 0, blue = 0;
            EmpireGetPaletteColor2Components(system->owner, &red, &green, &blue);
            // A home gets a wide ring, a province a thin one.
            int32_t inner = system->status == SOLAR_STATUS_HOME ? 4 : 5;
            canvas.Ring(x, y, inner, 7, Rgb(red, green, blue));
        } else if (system->inhabitants != SOLAR_INHABITANTS_NONE) {
            canvas.Ring(x, y, 5, 6, Rgb(170, 170, 170));
        }
        // Drawn last, with radius 2, the star fits inside the hole of the rings above, whose inner
        // radius is 4 or 5.
        canvas.Ring(x, y, 0, 2, StarColour(system->starType));
    }
    return 1;
}

int32_t GalMapWritePng(const char *path, int32_t viewEmpire)
{
    std::vector<uint16_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (!GalMapDraw(&pixels, &width, &height, viewEmpire))
        return 0;
    // The last argument is the length of a row in bytes: RGB565 takes two per pixel, so 800 pixels
    // make 1600.
    return KRXPngWrite565(path, pixels.data(), width, height, width * 2);
}
