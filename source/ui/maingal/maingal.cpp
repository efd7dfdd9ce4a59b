// The galaxy screen. Not built yet: nothing to draw.
#include "source/ui/maingal/maingal.h"

void MainGalAddNameLabel(int32_t index, int32_t kind)
{
    (void)index;
    (void)kind;
}

void MainGalRefresh(void) {}

void MainGalInfoBoxShowOrdersIn(uint8_t empireMask) { (void)empireMask; }
