// The game record and the game's lifecycle.
#include "source/game/gameinfo.h"

GameInfo_t GCurrentGame;
