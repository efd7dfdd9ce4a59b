// The AI maps of one empire as heat-map panels.
#include "tools/autoplay/aimapdraw.h"

#include "platform/krx/krxpng.h"
#include "source/ai/ai.h"
#include "source/ai/aiagent.h"
#include "source/ai/aimap.h"
#include "source/game/empire.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "tools/autoplay/canvas.h"

namespace {

// Black, blue, red, yellow along t in [0, 1].
uint16_t HeatColour(double t)
{
    // Clamping keeps the stop index below within the table.
    if (t < 0.0)
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    const double stops[4][3] = {{0, 0, 0}, {30, 60, 220}, {220, 40, 40}, {255, 240, 60}};
    // The four stops bound three equal spans, so the whole part of this value picks the span and
    // the rest is the way through it. For t = 0.5 it is 1.5: halfway from blue to red, which gives
    // (125, 50, 130).
    const double at = t * 3.0;
    int32_t i = (int32_t)at;
    // Only t = 1 gets here, with index 3. Staying in the last span makes the fraction 1 and yields
    // the final stop without reading past the table.
    if (i > 2)
        i = 2;
    const double f = at - (double)i;
    double rgb[3];
    for (int32_t k = 0; k < 3; k++)
        rgb[k] = stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f;
    return Rgb((uint8_t)rgb[0], (uint8_t)rgb[1], (uint8_t)rgb[2]);
}

// Each panel is scaled to its own lowest and highest cell, so one colour can stand for different
// values in two panels. Without a grid nothing is drawn, not even the stars, and the background
// stays. A grid must have at least one cell, as the first one seeds the range.
void DrawPanel(Canvas *canvas, const GridMap_t *grid, int32_t left, int32_t top)
{
    if (grid == NULL)
        return;
    double low = GridMapGet(grid, 0, 0);
    double high = low;
    for (int32_t r = 0; r < grid->numRow; r++)
        for (int32_t c = 0; c < grid->numCol; c++) {
            const double v = GridMapGet(grid, r, c);
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
    for (int32_t r = 0; r < grid->numRow; r++)
        for (int32_t c = 0; c < grid->numCol; c++) {
            // Equal cells would make the divisor zero, so they take 0. Otherwise, with a range of
            // 2 to 10, a cell of 4 gives 0.25.
            const double t = high > low ? (GridMapGet(grid, r, c) - low) / (high - low) : 0.0;
            const int32_t x = left + c * AIMAPDRAW_CELL_PIXELS;
            const int32_t y = top + r * AIMAPDRAW_CELL_PIXELS;
            canvas->Fill(x, y, x + AIMAPDRAW_CELL_PIXELS - 1, y + AIMAPDRAW_CELL_PIXELS - 1, HeatColour(t));
        }
    // The stars come after all the cells, since a later fill would cover a ring that reaches into
    // the next sector. Their places come from the sector position, so a grid cell has to stand for
    // one sector.
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        SectorPos_t at;
        SectorPosOfSystem((int16_t)id, &at);
        const int32_t x = left + at.col * AIMAPDRAW_CELL_PIXELS + AIMAPDRAW_CELL_PIXELS / 2;
        const int32_t y = top + at.row * AIMAPDRAW_CELL_PIXELS + AIMAPDRAW_CELL_PIXELS / 2;
        const SolarSystem_t *system = GalaxyGetSystem((int16_t)id);
        // Any owner value from MAX_EMPIRES up is no empire: the system gets its dot but no ring.
        if (system->owner < MAX_EMPIRES) {
            uint8_t red = 0, green = 0, blue = 0;
            EmpireGetPaletteColor2Components(system->owner, &red, &green, &blue);
            canvas->Ring(x, y, 2, 2, Rgb(red, green, blue));
        }
        canvas->Plot(x, y, Rgb(255, 255, 255));
    }
}

}  // namespace

int32_t AIMapDraw(std::vector<uint16_t> *pixels, int32_t *width, int32_t *height, int32_t empireId)
{
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    // The range is checked before the lookup, so a bad empire number never reaches it. All
    // refusals come before the outputs are touched.
    AIAgent_t *agent = empireId >= 0 && empireId < MAX_EMPIRES ? AIAgentGetByRace(empireId) : NULL;
    if (rows <= 0 || cols <= 0 || agent == NULL)
        return 0;
    // One bit per empire, with this empire's left out: for empire 2 of five the mask is binary
    // 11011.
    uint32_t others = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        if (e != empireId)
            others |= 1u << e;
    // These maps are created for this call and freed at its end. The range and influence maps are
    // only looked up, so they stay out of this list and must not be freed here.
    AIMap_t *made[] = {
        AIMapCreateThreat(agent),      AIMapCreateExpansion(agent), AIMapCreateColonyValue(agent),
        AIMapCreateBaseSites(agent),   AIMapCreateRaid(agent, others), AIMapCreateDensity(agent),
        AIMapCreateNeighbourSites(agent),
    };
    // The order fixes each map's place in the picture, and the loop below relies on the range map
    // being first.
    AIMap_t *panels[AIMAPDRAW_PANELS] = {AIRangeMap(empireId), AIInfluenceCur(empireId), made[0], made[1], made[2],
                                         made[3],              made[4],                  made[5], made[6]};
    const int32_t panelWidth = cols * AIMAPDRAW_CELL_PIXELS;
    const int32_t panelHeight = rows * AIMAPDRAW_CELL_PIXELS;
    // Rounds up, so a last row that is only partly filled still gets its height: (9 + 3 - 1) / 3 =
    // 3.
    const int32_t panelRows = (AIMAPDRAW_PANELS + AIMAPDRAW_COLUMNS - 1) / AIMAPDRAW_COLUMNS;
    *width = AIMAPDRAW_COLUMNS * panelWidth + (AIMAPDRAW_COLUMNS + 1) * AIMAPDRAW_GAP;
    *height = panelRows * panelHeight + (panelRows + 1) * AIMAPDRAW_GAP;
    // The grey shows in the gaps and wherever a panel has no grid.
    pixels->assign((size_t)*width * (size_t)*height, Rgb(60, 60, 60));
    Canvas canvas = {pixels, *width, *height};
    for (int32_t i = 0; i < AIMAPDRAW_PANELS; i++) {
        // Panels fill row by row: panel 5 is in column 2 of row 1. With 20 sector columns a panel
        // is 120 pixels wide, so its left edge is 6 + 2 * 126 = 258.
        const int32_t left = AIMAPDRAW_GAP + (i % AIMAPDRAW_COLUMNS) * (panelWidth + AIMAPDRAW_GAP);
        const int32_t top = AIMAPDRAW_GAP + (i / AIMAPDRAW_COLUMNS) * (panelHeight + AIMAPDRAW_GAP);
        GridMap_t *grid = AIMapGetGrid(panels[i]);
        if (i == 0 && grid != NULL) {
            // The range map's cells hold cached base positions: drawn as
            // reached (short or medium range) or not.
            GridMap_t *reach = GridMapCreate(grid->numRow, grid->numCol);
            // If the grid could not be made, DrawPanel gets NULL and leaves the panel grey.
            if (reach != NULL)
                for (int32_t r = 0; r < grid->numRow; r++)
                    for (int32_t c = 0; c < grid->numCol; c++)
                        GridMapSet(reach, GridMapGet(grid, r, c) != AI_MAP_RANGE_FAR ? 1.0 : 0.0, r, c);
            DrawPanel(&canvas, reach, left, top);
            GridMapDestroy(reach);
            continue;
        }
        DrawPanel(&canvas, grid, left, top);
    }
    // Freed only after the last panel, because the grids being drawn were obtained from these
    // maps.
    for (AIMap_t *map : made)
        AIMapFree(map);
    return 1;
}

int32_t AIMapWritePng(const char *path, int32_t empireId)
{
    std::vector<uint16_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (!AIMapDraw(&pixels, &width, &height, empireId))
        return 0;
    // The last argument is the length of a row in bytes, two for each RGB565 pixel.
    return KRXPngWrite565(path, pixels.data(), width, height, width * 2);
}
