// The course of a game for a person: each empire's population, industry and
// treasury, and its statistics (systems owned, military strength, economic
// strength, tech standing and the last score gain) turn by turn, as a
// picture of eight charts in that order, top to bottom (one line per empire
// in its colour, each chart scaled to its own largest value, a faint line
// every 50 turns) and as a table of the same figures.
#pragma once

#include <cstdint>

// Forgets the figures gathered so far.
void EconPlotReset(void);
// Takes the figures of the turn just played.
void EconPlotSample(int32_t turn);
// Writes the charts as a PNG file and the figures as comma-separated text
// ("turn,empire,population,industry,treasury,systems,military,economic,
// tech,score") beside it, the file name
// with ".csv" for ".png"; 1 when both were written.
int32_t EconPlotWrite(const char *pngPath);
