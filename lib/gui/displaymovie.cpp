// The display's movie glue: the full-screen movie's parameters and its play
// and stop.
#include "lib/gui/display.h"

// The movie glue.
static int32_t _displayMoviePlayer = -1;
static uint8_t _displayMovieParameter = 0;
static int32_t _displayMovieSilent = 0;

// ---------------------------------------------------------------------------
// Movie glue

int32_t DisplayMovieInit(uint8_t movieParameter, int32_t soundOn, void *sample, void *driver)
{
    (void)sample;
    (void)driver;
    _displayMovieParameter = movieParameter;
    if (!soundOn)
        _displayMovieSilent = 1;
    _displayMoviePlayer = -1;
    // No movie player exists in this build: nothing was set up.
    return 0;
}

int32_t DisplayMoviePlay(const char *movieFile, const char *soundFile)
{
    (void)movieFile;
    (void)soundFile;
    dduiDrawClear(GDisplayFrontSurface, 0, 0, 800, 600);
    dduiDrawClear(GDisplayBackSurface, 0, 0, 800, 600);
    // Without a movie player no player index is obtained.
    return _displayMoviePlayer >= 0 ? 1 : 0;
}

int32_t DisplayMovieIsPlaying(void)
{
    return 0;
}

uint8_t DisplayMovieGetParameter(void)
{
    return _displayMovieParameter;
}

int32_t DisplayMovieIsSilent(void)
{
    return _displayMovieSilent;
}

int32_t DisplayMovieStop(void)
{
    _displayMoviePlayer = -1;
    return 0;
}
