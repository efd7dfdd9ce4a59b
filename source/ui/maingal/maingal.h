// The galaxy screen: the galaxy map with its name labels, the info box, the
// current sector and the selection.
//
// For now the screen is not built: adding a name label, the refresh and the
// arrived-orders marks do nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/viewids.h"  // MAINGAL_LABEL_SYSTEM

// Adds the map's name label of a star system (kind 1, by system index) or of
// a stellar object (any other kind) when the player knows it and it lies in
// the visible part of the map.
void MainGalAddNameLabel(int32_t index, int32_t kind);
// Full refresh of the galaxy screen.
void MainGalRefresh(void);
// Multiplayer: shows which empires' turn orders have arrived.
void MainGalInfoBoxShowOrdersIn(uint8_t empireMask);
