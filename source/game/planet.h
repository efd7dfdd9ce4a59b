// The planet databases: the planet catalogue "planet.pst" (the planets that
// galaxy generation draws from), the environments "environ.est" and the home
// planets of the major empires "meplanet.bin".
//
// For now each file is held whole when the resource archive has it; the
// record layouts and the queries come later. While the archive has no such
// member nothing is loaded.
//
// Main thread only.
#pragma once

#include <cstdint>

// Each loader reads its file once (a second call keeps the first) and returns
// 1 when the file is held, 0 when the archive has no such file.
int32_t PlanetLoadCatalogue(const char *fileName);
int32_t EnvironLoad(const char *fileName);
int32_t MajorPlanetsLoad(const char *fileName);
// Release the loaded data; each does nothing when its file is not loaded.
void PlanetFreeCatalogue(void);
void EnvironFree(void);
void MajorPlanetsFree(void);
