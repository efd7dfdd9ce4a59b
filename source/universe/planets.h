// The planet record: one entry of a star system's planet array, and the
// same layout as a record of the planet catalogue "planet.pst".
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
typedef struct Planet_t {
    char name[40];
    char animation[14];          // animation name text
    int16_t raceLink;            // catalogue: home-planet key; system: the planet's position
    uint8_t sizeClass;           // 0 small, 1 medium, 2 large
    uint8_t pad57;
    uint16_t terraformCost;      // catalogue: 1 marks a home planet; system: points still needed, 0 habitable
    uint16_t terraformProgress;
    uint16_t reserved62;
    int16_t bonusB;              // bonus keys 0, 310 or 620
    int16_t bonusA;
    int32_t position;            // position of the planet in its system
    uint8_t climate;
    uint8_t atmosphere;
    uint16_t reserved74;
} Planet_t;
#pragma pack(pop)

static_assert(sizeof(Planet_t) == 76, "Planet_t is 76 bytes");
static_assert(offsetof(Planet_t, animation) == 40);
static_assert(offsetof(Planet_t, raceLink) == 54);
static_assert(offsetof(Planet_t, sizeClass) == 56);
static_assert(offsetof(Planet_t, terraformCost) == 58);
static_assert(offsetof(Planet_t, terraformProgress) == 60);
static_assert(offsetof(Planet_t, bonusB) == 64);
static_assert(offsetof(Planet_t, bonusA) == 66);
static_assert(offsetof(Planet_t, position) == 68);
static_assert(offsetof(Planet_t, climate) == 72);
static_assert(offsetof(Planet_t, atmosphere) == 73);
