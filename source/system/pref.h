// The preferences: the user's settings, held in GPreferences and kept in the
// plain-text file "HVVKR.INI" of the install folder, one "KEY=value" line per
// setting.
//
// At start-up PrefSetDefaults gives every setting its default and PrefRead
// reads the file over them; PrefWrite writes the whole set back (exit path,
// after a game's set-up, options screen). The rest of the program reads and
// writes GPreferences directly.
//
// Reading is forgiving: a value that is misspelt, undefined or out of its
// range is reported on the standard output and the setting keeps the value it
// had. Only a missing file means "no preferences": a file that is there but
// cannot be read (no permission, a folder or pipe in its place, a read error)
// is reported on the standard error and the standard output, and from then
// on PrefWrite refuses to put the settings in its place, so the user's file
// is never replaced by defaults. Writing goes to a temporary file beside the
// target, synced to the disk, that then replaces it in one step, so a failed
// write never damages the old file.
#pragma once

#include <cstdint>

// Bytes of each path buffer (texts of up to 254 characters).
#define PREF_PATH_SIZE 255
// Bytes of the 3D driver name buffer (the longest name is "DIRECT3D1").
#define PREF_DRIVER_NAME_SIZE 16
// Empires with a starting civilisation level.
#define PREF_CIV_LEVELS 5

// The name of the preferences file.
#define PREF_FILE_NAME "HVVKR.INI"
// The keys of the two path lines, the first two of the file.
#define PREF_KEY_CDPATH "CDPATH"
#define PREF_KEY_HDPATH "HDPATH"

// Limits the reader enforces on the game set-up values.
#define PREF_SHAPE_MAX 3
#define PREF_SIZE_MAX 2
#define PREF_RACENUM_MIN 1
#define PREF_RACENUM_MAX 3
#define PREF_CIVLEVEL_MAX 4
#define PREF_DIFFICULTY_MIN 1
#define PREF_DIFFICULTY_MAX 5
#define PREF_CURRENTGAME_MAX 11

// The settings, in the order the file lists them. Lives in memory only (the
// file is text), so the two data-path pointers are native pointers.
struct Preferences_t {
    char cdPath[PREF_PATH_SIZE];           // "CDPATH"
    char hdPath[PREF_PATH_SIZE];           // "HDPATH": the hard-disk install path
    int16_t currentGame;                   // "CURRENTGAME": saved-game slot
    uint8_t language;                      // "LANGUAGE": 0 English, 1 German, 2 Spanish
    int32_t victory;                       // "VICTORY": 0 KILLALL, 1 BUDDYKILL, 2 KILL5
    char driver3D[PREF_DRIVER_NAME_SIZE];  // "3D": the 3D driver name
    int32_t tacticalMode;                  // "TACTICAL": 0 detailed, 1 quick, 2 abstract
    uint8_t soundOn;                       // "SOUNDON"
    uint8_t movieOn;                       // "MOVIEON"
    uint8_t autoSave;                      // "AUTOSAVE"
    uint8_t toolTips;                      // "TOOLTIPS"
    uint8_t randomEvents;                  // "RANDOMEVENTS"
    uint8_t turnStatus;                    // "TURNSTATUS": turn status and diagnostic logs
    int32_t timeLimit;                     // "TIMELIMIT": strategic turn time limit
    int32_t tacTimeLimit;                  // "TACTIMELIMIT": tactical turn time limit
    int32_t galaxyShape;                   // "SHAPE"
    int32_t galaxySize;                    // "SIZE"
    int32_t raceNum;                       // "RACENUM": minor-race amount
    int16_t difficulty;                    // "DIFFICULTY"
    int32_t civLevel[PREF_CIV_LEVELS];     // "CIVLEVEL1" to "CIVLEVEL5": empires 0 to 4
    int32_t econFilter;                    // "ECONFILTER": economy report filter
    int32_t eventFilter;                   // "EVENTFILTER"
    int32_t militaryFilter;                // "MILITARYFILTER"
    uint8_t musicVolume;                   // "MUSICVOLUME"
    uint8_t fxVolume;                      // "FXVOLUME"
    uint8_t videoVolume;                   // "VIDEOVOLUME"
    uint8_t voiceVolume;                   // "VOICEVOLUME"
    int32_t screenVolatile;                // "SCREENVOLATILE": low-memory machine (written only)
    int32_t startingSeed;                  // "STARTINGSEED": seed for the fixed-seed switch

    // Not in the file.
    const char *cdDataPath;                // the CD path once the file had an "INSTALL" line
    const char *hdDataPath;                // the hard-disk path likewise
    int32_t lobby;                         // 1: started by a multiplayer lobby
    int32_t debugKeys;                     // debug keys allowed
};

extern Preferences_t GPreferences;

// The settings of the running game that PrefWrite stores. The game module
// installs the provider; without one no game is running.
struct PrefGameSettings_t {
    int32_t inProgress;                    // non-zero while a game runs
    int32_t shape;
    int32_t size;
    int32_t raceNum;
    int16_t difficulty;
    int32_t civLevel[PREF_CIV_LEVELS];
};

typedef void (*PrefGameSettingsProvider_t)(PrefGameSettings_t *out);

void PrefSetGameSettingsProvider(PrefGameSettingsProvider_t provider);

// Gives every setting of the file its default and clears both path buffers
// and data paths. The low-memory flag is YES on a machine with 16 MB of
// physical memory or less; the lobby flag follows PrefSetLobbyLaunched. The
// tactical mode, the tactical time limit, the starting seed and the
// debug-keys flag are left as they are.
void PrefSetDefaults(void);

// Reads "HVVKR.INI" over the current settings; a missing file changes
// nothing. A file that cannot be read (or whose reading fails part way) is
// reported and marks the settings as not the user's (PrefReadFailed) until a
// later read succeeds or finds no file. Lines are read up to 254 bytes (the
// rest of a longer one is skipped, with a message); a NUL byte ends the text
// of its own line only.
void PrefRead(void);
// 1 while the last PrefRead found a file it could not read.
int32_t PrefReadFailed(void);

// Writes every setting to the named file, replacing it: 1 on success. On
// failure a message goes to the standard output, the old file stays as it
// was and 0 is returned. While PrefReadFailed is set nothing is written: the
// refusal goes to the standard error and the standard output, and 0 is
// returned.
int PrefWrite(const char *fileName);

// Remembers the "-L" switch (started by a lobby) for PrefSetDefaults.
void PrefSetLobbyLaunched(int32_t value);

// The length of a text of decimal digits only; 0 for an empty text, and 0
// with "Misspelling in pref definition %s\n" (the text from the first
// offending character on) on the standard output for any other text.
int32_t PrefCheckDigits(const char *value);
