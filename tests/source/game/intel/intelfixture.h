// What the intelligence suites share: the orders they submit.
#pragma once

#include <cstdint>

#include "source/game/intelapi/intel.h"

// The framing order of the attempt 1 -> 3 (target 3, grade 2) in an area,
// blamed on 4, as the order step receives it.
inline IntelOrder_t IntelFixtureFramedOrder(int32_t area)
{
    IntelOrder_t image, framed;
    IntelOrderInit(&image);
    image.attacker = 1;
    image.victim = 3;
    image.blamed = 4;
    image.targetIndex = 3;
    image.grade = 2;
    image.area = area;
    IntelOrderSetFraming(&framed, &image);
    return framed;
}
