// The star name catalogue "starname.bin": the names given to star systems
// that no empire calls home. The file is an int32 count, then count entries
// of 24 bytes: a zero-terminated name in 20 bytes and an int32 flag, non-zero
// while the name is still free. Loaded for the naming step of generation and
// released after it.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define STARNAME_FILE_NAME "starname.bin"
#define STARNAME_NAME_SIZE 20
#define STARNAME_ENTRY_SIZE 24
#define STARNAME_DRAW_TRIES 125   // draws before a name is left empty

#pragma pack(push, 4)
typedef struct StarNameEntry_t {
    char name[STARNAME_NAME_SIZE];
    int32_t available;        // non-zero: still free
} StarNameEntry_t;
#pragma pack(pop)

static_assert(sizeof(StarNameEntry_t) == STARNAME_ENTRY_SIZE, "StarNameEntry_t is 24 bytes");
static_assert(offsetof(StarNameEntry_t, available) == 20);

// Checks a file image: a count not below 0 whose entries fill the file
// exactly, every name terminated inside its 20 bytes. 1 when sound, else 0
// with a message.
int32_t StarNameCheckImage(const uint8_t *image, int32_t size, char *message, int32_t messageSize);
// Loads the catalogue from the resource archive (a copy held until
// StarNameRelease). A second load keeps the first. A missing or damaged file
// fails the assertion "Cannot retrieve the star name file\n" with the
// member's name and the reason; 1 when loaded.
int32_t StarNameLoad(const char *fileName);
// Loads a catalogue from an image in memory (checked as above).
int32_t StarNameLoadImage(const uint8_t *image, int32_t size);
void StarNameRelease(void);
int32_t StarNameIsLoaded(void);
int32_t StarNameCount(void);
// index -1: draws a free name (up to 125 draws of the game generator modulo
// the count; the first free entry drawn is taken and marked used) and
// returns it, or "" when every draw hit a used entry or nothing is loaded.
// index 0 .. count - 1: that entry's name. Any other index: NULL.
const char *StarNameDraw(int32_t index);
// 1 while the entry is free, 0 when used or out of range.
int32_t StarNameIsAvailable(int32_t index);
