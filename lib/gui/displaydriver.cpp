// The display's drivers: the table of drivers, devices and resolutions the
// rendering library lists, and the choice of driver and device from the
// "3D" preference.
#include "lib/gui/display.h"
#include "lib/gui/displaytest.h"

#include <cctype>
#include <cstring>

#include "lib/gui/displaypriv.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// Builds a nested table of drivers, their devices and their resolutions by querying the rendering
// library, and picks a driver and device from a preference string. Each level is counted first,
// then allocated and filled, and the table is freed from the innermost arrays outwards. The choice
// only reads the table, and a driver counts only at its fixed index. The table in use and the
// chosen indices are shared with the display's other files.
DisplayDriverTable_t *_displayDriverTable = nullptr;
// -1 stands for no choice yet, since 0 is a valid index.
int32_t _displayDriverIndex = -1;
int32_t _displayDeviceIndex = -1;
int32_t _displayDriverChosen = 0;

// ---------------------------------------------------------------------------
// Drivers

static void _DisplayCopyUpper(char *out, const char *in)
{
    int32_t i = 0;
    // Stops one short of the buffer so the terminator fits; a longer name is cut. The cast matters
    // because toupper is undefined for negative char values.
    for (; i < DISPLAY_NAME_SIZE - 1 && in[i] != '\0'; i++)
        out[i] = (char)std::toupper((unsigned char)in[i]);
    out[i] = '\0';
}

// The caller owns the table and gives it back through DisplayFreeDrivers. Null comes back only
// when the table itself cannot be allocated; a failure further down leaves that level's count at 0
// and keeps the rest.
DisplayDriverTable_t *DisplayEnumDrivers(void)
{
    DisplayDriverTable_t *table = (DisplayDriverTable_t *)MemoryAllocUI(sizeof(DisplayDriverTable_t));
    if (!GASSERT(table != NULL))
        return nullptr;
    char buffer[KRX_NAME_SIZE];
    int32_t values[KRX_RESOLUTION_VALUES];
    table->driverCount = 0;
    table->drivers = nullptr;
    // The count doubles as the next index to ask for, so the loop ends on the first index the
    // library refuses.
    while (KRXGetDriverName(table->driverCount, buffer, 23))
        table->driverCount++;
    if (table->driverCount == 0)
        return table;
    table->drivers = (DisplayDriver_t *)MemoryAllocUI((size_t)table->driverCount * sizeof(DisplayDriver_t));
    if (!GASSERT(table->drivers != NULL)) {
        table->driverCount = 0;
        return table;
    }
    for (int32_t d = 0; d < table->driverCount; d++) {
        DisplayDriver_t *driver = &table->drivers[d];
        // Zeroed before the devices are counted: deviceCount is the index of the loop below, and a
        // driver without devices must keep a null array for DisplayFreeDrivers.
        std::memset(driver, 0, sizeof(*driver));
        KRXGetDriverName(d, buffer, 23);
        _DisplayCopyUpper(driver->name, buffer);
        while (KRXGetDeviceName(d, driver->deviceCount, buffer, 23))
            driver->deviceCount++;
        if (driver->deviceCount == 0)
            continue;
        driver->devices = (DisplayDevice_t *)MemoryAllocUI((size_t)driver->deviceCount * sizeof(DisplayDevice_t));
        if (!GASSERT(driver->devices != NULL)) {
            // Count and array must agree, since DisplayFreeDrivers walks deviceCount entries.
            driver->deviceCount = 0;
            continue;
        }
        for (int32_t v = 0; v < driver->deviceCount; v++) {
            DisplayDevice_t *device = &driver->devices[v];
            std::memset(device, 0, sizeof(*device));
            KRXGetDeviceName(d, v, buffer, 23);
            _DisplayCopyUpper(device->name, buffer);
            // Only the return value matters in this pass; the values are fetched again once the
            // array exists.
            while (KRXGetDeviceResolution(d, v, device->resolutionCount, values))
                device->resolutionCount++;
            if (device->resolutionCount == 0)
                continue;
            device->resolutions = (DisplayResolution_t *)MemoryAllocUI((size_t)device->resolutionCount *
                                                                       sizeof(DisplayResolution_t));
            if (!GASSERT(device->resolutions != NULL)) {
                device->resolutionCount = 0;
                continue;
            }
            for (int32_t r = 0; r < device->resolutionCount; r++) {
                DisplayResolution_t *res = &device->resolutions[r];
                std::memset(res, 0, sizeof(*res));
                KRXGetDeviceResolution(d, v, r, res->values);
                // Packs the three indices into one number: driver 1, device 0, resolution 3 gives
                // 65536 + 0 + 3 = 65539. Device and resolution have 8 bits each, so the parts stay
                // apart while both are below 256.
                res->modeId = d << 16 | v << 8 | r;
            }
        }
    }
    return table;
}

void DisplayFreeDrivers(DisplayDriverTable_t *table)
{
    if (table == nullptr)
        return;
    // Inner arrays go first, because each is reached through the one that holds it.
    for (int32_t d = 0; d < table->driverCount; d++) {
        DisplayDriver_t *driver = &table->drivers[d];
        for (int32_t v = 0; v < driver->deviceCount; v++) {
            if (driver->devices[v].resolutions != nullptr)
                MemoryFree(driver->devices[v].resolutions);
        }
        if (driver->devices != nullptr)
            MemoryFree(driver->devices);
    }
    if (table->drivers != nullptr)
        MemoryFree(table->drivers);
    MemoryFree(table);
}

int32_t DisplayDriverAvailableIn(const DisplayDriverTable_t *table, int32_t index)
{
    // The position is part of the test: a GLIDE driver listed at index 1 is not available, as
    // index 1 must be DIRECT3D.
    static const char *const names[3] = {"SOFTWARE", "DIRECT3D", "GLIDE"};
    if (table == nullptr || index < 0 || index > 2 || index >= table->driverCount)
        return 0;
    const DisplayDriver_t *driver = &table->drivers[index];
    if (driver->deviceCount < 1)
        return 0;
    return std::strcmp(driver->name, names[index]) == 0 ? 1 : 0;
}

int32_t DisplayDriverAvailable(int32_t index)
{
    return DisplayDriverAvailableIn(_displayDriverTable, index);
}

void DisplayChooseDriver(const DisplayDriverTable_t *table, const char *preference, int32_t *driverIndex,
                         int32_t *deviceIndex)
{
    // Driver 0 and device 0 remain for a null or unknown preference and when the wanted driver is
    // not available. The comparison is case-sensitive.
    int32_t driver = 0, device = 0;
    if (preference != nullptr) {
        if (std::strcmp(preference, "3DFX") == 0) {
            if (DisplayDriverAvailableIn(table, 2))
                driver = 2;
            else if (DisplayDriverAvailableIn(table, 1))
                driver = 1;
        } else if (std::strcmp(preference, "DIRECT3D") == 0) {
            if (DisplayDriverAvailableIn(table, 1))
                driver = 1;
        } else if (std::strcmp(preference, "DIRECT3D1") == 0) {
            if (DisplayDriverAvailableIn(table, 1)) {
                driver = 1;
                // The second device is taken only if the driver lists at least two; otherwise
                // driver 1 keeps device 0.
                if (table->driverCount > 1 && table->drivers[1].deviceCount > 1)
                    device = 1;
            }
        }
    }
    *driverIndex = driver;
    *deviceIndex = device;
}

int32_t DisplayGetDriverIndex(void)
{
    return _displayDriverIndex;
}

int32_t DisplayGetDeviceIndex(void)
{
    return _displayDeviceIndex;
}

void DisplayTestForgetDriverChoice(void)
{
    // Forgets the choice only; the driver table stays as it is.
    _displayDriverChosen = 0;
    _displayDriverIndex = -1;
    _displayDeviceIndex = -1;
}
