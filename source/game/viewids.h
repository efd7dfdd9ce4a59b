// The ids the game rules name when they ask the view for something (through
// the view services, source/game/view.h): the screens of the screen manager
// and its states, the game cursors, the kinds of the galaxy map's name
// labels. The screen manager, the cursors and the galaxy screen take their
// ids from here, so each is written once.
#pragma once

// Screen ids: the rows of the screen manager's table.
#define NUM_UI_SCREENS 22
#define SCREEN_NONE (-1)

#define SCREEN_MAINGAL 0
#define SCREEN_TACTICAL 1
#define SCREEN_SOLARSYS 2
#define SCREEN_DIPLOMACY 3
#define SCREEN_INTEL 4
#define SCREEN_OPTIONS 5
#define SCREEN_GAMESETUP 6
#define SCREEN_EMPPICK 7
#define SCREEN_MPSETUP 8
#define SCREEN_MPLOBBY 9
#define SCREEN_OPENING 10
#define SCREEN_CIVCONF 11
#define SCREEN_TECH 12
#define SCREEN_MOVIE 13
#define SCREEN_FAME 14
#define SCREEN_LOADGAME 15
#define SCREEN_SAVEGAME 16
#define SCREEN_SCRNSAVE 17
#define SCREEN_CREDITS 18
#define SCREEN_WINLOSE 19
#define SCREEN_SLIDESHOW 20
#define SCREEN_POWER 21

// The screen manager's state (ScreensGetState).
#define SCREENS_NOT_INITIALIZED 0
#define SCREENS_RUNNING 1
#define SCREENS_SUSPENDED 2

// The game cursors, by slot.
#define GC_GENERIC 0        // the pointer outside a game
#define GC_SHIPMOVE 1       // the galaxy map while a task force is moved
#define GC_BUILDQ 2
#define GC_TACTICAL 3
#define GC_STARGET 4
#define GC_EMPIRE_TACT 5    // the tactical screen
#define GC_EMPIRE_TARGET 6
#define GC_EMPIRE 7         // the pointer during a game; dialogs select it
#define GC_EMPIRE_WAIT 8    // while a turn is processed or a game loads
#define GC_NUM_CURSORS 9

// Kind of MainGalAddNameLabel: a star system by index (any other kind: a
// stellar object).
#define MAINGAL_LABEL_SYSTEM 1
