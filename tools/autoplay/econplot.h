// The course of a game for a person: each empire's population, industry and
// treasury, its statistics (systems owned, military strength, economic
// strength, tech standing and the last score gain), its research and the
// ships it owns, turn by turn, as a picture of ten charts in that order,
// top to bottom (one line per empire
// in its colour, each chart scaled to its own largest value, a faint line
// every 50 turns) and as a table of the same figures.
#pragma once

#include <cstdint>
#include <cstdio>

// Forgets the figures gathered so far.
void EconPlotReset(void);
// Takes the figures of the turn just played.
void EconPlotSample(int32_t turn);
// Writes the charts as a PNG file and the figures as comma-separated text
// ("turn,empire,population,industry,treasury,systems,military,economic,
// tech,score,research,ships") beside it, the file name
// with ".csv" for ".png"; 1 when both were written.
int32_t EconPlotWrite(const char *pngPath);
// A line per empire: its population, research, ships and systems at the
// first and the last sample, and the longest run of turns it ended in debt.
void EconPlotWriteSummary(FILE *out);
