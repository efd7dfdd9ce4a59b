// The economy and statistics charts: sampled after every turn, drawn at the
// end.
#include "tools/autoplay/econplot.h"

#include <cstdio>
#include <string>
#include <vector>

#include "lib/containers/gdllist.h"
#include "platform/krx/krxpng.h"
#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/gameinfo.h"
#include "source/game/military/milheap.h"
#include "source/game/ship.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "tools/autoplay/canvas.h"

namespace {

// Population, industry, treasury; then the statistics: systems owned,
// military and economic strength, tech standing and the last score gain;
// then research and the ships owned.
#define ECONPLOT_FIGURES 10
// These two index the columns of Sample::figure; the other columns are addressed by plain numbers
// 0 to 7.
#define ECONPLOT_RESEARCH 8
#define ECONPLOT_SHIPS 9
#define ECONPLOT_CHART_WIDTH 640
#define ECONPLOT_CHART_HEIGHT 160
#define ECONPLOT_MARGIN 12
// Turns between two vertical marks.
#define ECONPLOT_TURN_MARK 50

// The state of all empires after one turn. EconPlotSample fills one and appends it; the charts,
// the CSV and the summary are all drawn from the stored samples, so nothing is read back from the
// game for past turns.
struct Sample {
    int32_t turn;
    int64_t figure[MAX_EMPIRES][ECONPLOT_FIGURES];
};

// Must be in ascending turn order: the last entry sets the time scale, and neighbours are joined
// by lines.
std::vector<Sample> _samples;

// The CSV headings, in the same order as the columns EconPlotSample fills; a new figure needs its
// place in both.
const char *const _figureNames[ECONPLOT_FIGURES] = {"population", "industry", "treasury", "systems", "military",
                                                    "economic",   "tech",     "score",    "research", "ships"};

// The actual industry of every system the empire holds.
int64_t EmpireIndustry(int32_t empire)
{
    int64_t sum = 0;
    const GdlList_t *list = GEmpires[empire].provinceList;
    for (const int16_t *id = (const int16_t *)GdlListGetFirst(list); id != nullptr;
         id = (const int16_t *)GdlListGetNext(id))
        if (*id >= 0 && *id < GGalaxy.systemCount)
            sum += GalaxyGetSystem(*id)->output[SOLAR_MODE_ACTUAL].industry;
    return sum;
}

// The ships every empire owns.
void CountShips(int64_t counts[MAX_EMPIRES])
{
    // Adds to what counts already holds, so the caller must pass zeroes. Without a ship list they
    // stay as they are, and empty slots are skipped.
    for (int32_t i = 0; GShipList != nullptr && i < GShipList->curSize; i++) {
        const Ship_t *ship = (const Ship_t *)GHeapGetElement(GShipList, i);
        if (ship != nullptr && ship->owner >= 0 && ship->owner < MAX_EMPIRES)
            counts[ship->owner]++;
    }
}

uint16_t EmpireColour(int32_t empire)
{
    uint8_t red = 0, green = 0, blue = 0;
    EmpireGetPaletteColor2Components(empire, &red, &green, &blue);
    return Rgb(red, green, blue);
}

// One chart: the frame, the turn marks and a line per empire, scaled so the
// largest value (or the lowest, when below 0) nearly fills the chart; a
// tenth is left above, so that a steady figure does not hide in the frame.
void DrawChart(Canvas *canvas, int32_t top, int32_t figure)
{
    // The right and bottom edges are inclusive, hence the - 1.
    const int32_t left = ECONPLOT_MARGIN, right = left + ECONPLOT_CHART_WIDTH - 1;
    const int32_t bottom = top + ECONPLOT_CHART_HEIGHT - 1;
    canvas->Fill(left, top, right, bottom, Rgb(14, 16, 26));
    // Starting from 0 and 1 keeps zero inside every chart's range and the range above nothing,
    // even with no samples or all figures at 0.
    int64_t low = 0, high = 1;
    for (const Sample &s : _samples)
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            low = s.figure[e][figure] < low ? s.figure[e][figure] : low;
            high = s.figure[e][figure] > high ? s.figure[e][figure] : high;
        }
    // The extra 1 leaves room above small values, where a tenth rounds to 0. A highest value of
    // 100 becomes 111, so with low at 0 it is drawn 143 of 159 pixels up.
    high += high / 10 + 1;
    const int32_t turns = _samples.empty() ? 1 : _samples.back().turn;
    // Turn 0 falls on the left edge and the last turn on the right. The product is 64-bit and
    // formed before the division: of 200 turns, turn 50 lands 639 * 50 / 200 = 159 pixels in.
    auto x = [&](int32_t turn) { return left + (int32_t)((int64_t)(right - left) * turn / (turns > 0 ? turns : 1)); };
    // Subtracted from bottom because rows count downwards; low lands on the bottom edge.
    auto y = [&](int64_t v) { return bottom - (int32_t)((int64_t)(bottom - top) * (v - low) / (high - low)); };
    for (int32_t t = ECONPLOT_TURN_MARK; t < turns; t += ECONPLOT_TURN_MARK)
        canvas->Line(x(t), top, x(t), bottom, Rgb(40, 44, 64));
    // Without negative values, zero is the bottom edge itself and needs no line.
    if (low < 0)
        canvas->Line(left, y(0), right, y(0), Rgb(90, 90, 110));
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        const uint16_t colour = EmpireColour(e);
        // Each step joins a sample to the one before, so a single sample draws nothing. Where
        // lines overlap, the higher empire number covers the lower.
        for (size_t i = 1; i < _samples.size(); i++)
            canvas->Line(x(_samples[i - 1].turn), y(_samples[i - 1].figure[e][figure]), x(_samples[i].turn),
                         y(_samples[i].figure[e][figure]), colour);
    }
    // The frame is drawn last so that it stays whole where lines touch the edges.
    canvas->Line(left, top, right, top, Rgb(120, 120, 140));
    canvas->Line(left, bottom, right, bottom, Rgb(120, 120, 140));
    canvas->Line(left, top, left, bottom, Rgb(120, 120, 140));
    canvas->Line(right, top, right, bottom, Rgb(120, 120, 140));
}

}  // namespace

void EconPlotReset(void)
{
    _samples.clear();
}

// Call once after each turn, with rising turn numbers. The figures are copied as they stand now,
// so a skipped turn cannot be filled in later.
void EconPlotSample(int32_t turn)
{
    Sample s = {};
    s.turn = turn;
    int64_t ships[MAX_EMPIRES] = {};
    // One pass over the ships serves all empires, instead of one pass for each.
    CountShips(ships);
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        s.figure[e][0] = GEmpires[e].tally[SOLAR_MODE_ACTUAL].population;
        s.figure[e][1] = EmpireIndustry(e);
        s.figure[e][2] = GEmpires[e].tally[SOLAR_MODE_ACTUAL].credits;
        const GameStatistics_t &stats = GCurrentGame.stats;
        s.figure[e][3] = stats.systemsOwned[e];
        s.figure[e][4] = stats.power1[e];
        s.figure[e][5] = stats.power2[e];
        s.figure[e][6] = stats.power3[e];
        s.figure[e][7] = stats.lastScoreGain[e];
        s.figure[e][ECONPLOT_RESEARCH] = GEmpires[e].tally[SOLAR_MODE_ACTUAL].research;
        s.figure[e][ECONPLOT_SHIPS] = ships[e];
    }
    _samples.push_back(s);
}

// Returns 0 on failure. The picture is written first, so a failure with the CSV leaves the picture
// in place.
int32_t EconPlotWrite(const char *pngPath)
{
    const int32_t width = ECONPLOT_CHART_WIDTH + 2 * ECONPLOT_MARGIN;
    // A margin above each chart and one below the last: 10 * (160 + 12) + 12 = 1732 rows.
    const int32_t height = ECONPLOT_FIGURES * (ECONPLOT_CHART_HEIGHT + ECONPLOT_MARGIN) + ECONPLOT_MARGIN;
    std::vector<uint16_t> pixels((size_t)width * (size_t)height, Rgb(4, 4, 10));
    Canvas canvas = {&pixels, width, height};
    for (int32_t f = 0; f < ECONPLOT_FIGURES; f++)
        DrawChart(&canvas, ECONPLOT_MARGIN + f * (ECONPLOT_CHART_HEIGHT + ECONPLOT_MARGIN), f);
    if (!KRXPngWrite565(pngPath, pixels.data(), width, height, width * 2))
        return 0;
    std::string csv = pngPath;
    const size_t dot = csv.rfind(".png");
    // Only a .png at the very end is replaced: run.png gives run.csv, while run and run.png.old
    // give run.csv and run.png.old.csv.
    csv = dot != std::string::npos && dot + 4 == csv.size() ? csv.substr(0, dot) + ".csv" : csv + ".csv";
    FILE *file = std::fopen(csv.c_str(), "w");
    if (file == nullptr)
        return 0;
    std::fprintf(file, "turn,empire");
    for (const char *name : _figureNames)
        std::fprintf(file, ",%s", name);
    std::fprintf(file, "\n");
    for (const Sample &s : _samples)
        for (int32_t e = 0; e < MAX_EMPIRES; e++) {
            std::fprintf(file, "%d,%d", (int)s.turn, (int)e);
            for (int32_t f = 0; f < ECONPLOT_FIGURES; f++)
                std::fprintf(file, ",%lld", (long long)s.figure[e][f]);
            std::fprintf(file, "\n");
        }
    // Closing flushes the buffered rows, so a write that fails only then is still reported.
    return std::fclose(file) == 0;
}

// Prints nothing without samples, as there is no first or last to compare. The arrows run from the
// first sample to the last, not from the start of the game.
void EconPlotWriteSummary(FILE *out)
{
    if (_samples.empty())
        return;
    const Sample &first = _samples.front(), &last = _samples.back();
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // The longest run of turns that ended with the treasury below 0.
        int32_t run = 0, longest = 0;
        for (const Sample &s : _samples) {
            // A treasury of exactly 0 ends the run: 5, -1, -2, 0, -4 gives a longest run of 2.
            run = s.figure[e][2] < 0 ? run + 1 : 0;
            longest = run > longest ? run : longest;
        }
        std::fprintf(out, "empire %d population %lld -> %lld research %lld -> %lld ships %lld -> %lld systems %lld -> %lld debt %d\n",
                     (int)e, (long long)first.figure[e][0], (long long)last.figure[e][0],
                     (long long)first.figure[e][ECONPLOT_RESEARCH], (long long)last.figure[e][ECONPLOT_RESEARCH],
                     (long long)first.figure[e][ECONPLOT_SHIPS], (long long)last.figure[e][ECONPLOT_SHIPS],
                     (long long)first.figure[e][3], (long long)last.figure[e][3], (int)longest);
    }
}
