// Structure upgrade tracks: the common buildings of a star system come in
// tracks of nine structures, from the plainest (level 0) to the most advanced
// (level 8). Each family of build types has five tracks, one per build type;
// the track of a build type is picked by its last digit within the family
// (build types 0-4 are the farm tracks 0-4, 6-10 the factory tracks and so
// on). Build type 30 (the scanner group) has a four-entry list instead.
//
// The tables are constant. Main thread only.
#pragma once

#include <cstdint>

#define MAX_FARM_TRACKS 5
#define MAX_FACTORY_TRACKS 5
#define MAX_POWER_TRACKS 5
#define MAX_INTEL_TRACKS 5
#define MAX_RESEARCH_TRACKS 5
#define UPGRADE_TRACK_LEVELS 9
#define UPGRADE_SPECIAL_COUNT 4
#define UPGRADE_NONE 0x7FFF   // no structure: "first of the track" going in, "none" coming out

// 1 when structure a is further along than b in the track of buildType, 0
// when level with it, -1 when behind. Structures outside the track compare by
// their tech levels. A build type without a track or list fails the
// assertion "0" (0 when the handler returns).
int32_t UpgradeCompare(int32_t structureA, int32_t structureB, int32_t buildType);
// The structure after the given one in the track of buildType; UPGRADE_NONE
// going in gives the first of the track; UPGRADE_NONE is returned after the
// last level and for a structure not in the track. A build type without a
// track or list fails the assertion "0" (UPGRADE_NONE when the handler
// returns).
int32_t UpgradeNext(int32_t structureId, int32_t buildType);
// The structure at level 0-8 of the track of buildType (level 0-3 of the
// list of build type 30); UPGRADE_NONE for a level beyond it or a build type
// without a track.
int32_t UpgradeTrackEntry(int32_t level, int32_t buildType);
