// A small battle for the movement and manoeuvre tests, built from the
// combat records directly: a fixed entity array with its groups, the path
// buffer, an empty event list and a replay table that applies the movement
// events to the entities (as the combat records do) and places entities
// with the movement evaluation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "lib/tactical/tc.h"

#define AI_FIXTURE_ENTITIES 12
#define AI_FIXTURE_GROUPS 4

class AiWorld : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An active ship of group at a place, heading and speed, on order with
    // an entity target (-1 none). Top speed 150, radius 10, crew level 0.
    TcEntity_t *AddShip(int32_t index, int32_t group, TcVector_t position, double heading, double speed,
                        int32_t order, int32_t target);
    // An active monster of race (group AI_FIXTURE_GROUPS - 1).
    TcEntity_t *AddMonster(int32_t index, int32_t race, TcVector_t position, double heading, int32_t order,
                           int32_t target);
    // An active starbase of side at a place; it becomes GTcStarbasePosition.
    TcEntity_t *AddStarbase(int32_t index, int32_t side, TcVector_t position);
    // Makes every added entity's state its turn-start state and resets the
    // event list (the combat turn's opening, without its events).
    void StartTurn(void);
    // The count of events of a code in the list, and the latest one's tick.
    int32_t CountEvents(uint32_t code, uint32_t *lastTick = nullptr);

    TcEntity_t entities[AI_FIXTURE_ENTITIES];
    TcGroup_t groups[AI_FIXTURE_GROUPS];
    TcSpline_t spline;
};

// The heading of a direction in the x-y plane, in 0 .. 2pi.
double AiFixtureHeading(double degrees);

// The turn from angle b to angle a, brought into -pi .. pi.
double AiFixtureAngleGap(double a, double b);
