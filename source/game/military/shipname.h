// Ship names: the lists of names that new ships take in turn, per race, with
// their saved-game block.
//
// For now the name lists are not built: resetting them does nothing.
//
// Main thread only.
#pragma once

// New game: every list starts again from its beginning.
void ShipNameReset(void);
