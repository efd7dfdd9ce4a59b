// The AI's weight-table reader on arbitrary files: the input becomes the
// member "fuzz.wtf" of the resource archive and is opened as a table. A
// refused file gives no table; an accepted one answers every row and column
// name it holds, row by row as a whole table, and nothing it does not hold.
// Any crash, sanitizer report or failed assertion is a finding (a damaged
// table is refused without one).
#include <cstring>

#include "source/ai/aiweight.h"
#include "source/system/memory.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    (void)argv;
    FuzzEnterScratch("weight");
    FuzzInstallAssertHandler(nullptr, 0);
    MemoryInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!FuzzOpenArchive({}, "fuzz.wtf", data, size))
        return 0;
    char reason[AI_WEIGHT_MESSAGE_SIZE];
    const int32_t sound = AIWeightCheckImage(data, (int32_t)size, reason, sizeof(reason));
    AIWeightTable_t *table;
    {
        FuzzQuiet_t quiet;
        table = AIWeightTableOpen("fuzz.wtf");
    }
    FuzzCheck((table != NULL) == (sound != 0), "a table opens exactly when its image is sound");
    if (table == NULL) {
        FuzzCheck(AIWeightTableGetValue(table, "Default", "Food") == 0.0, "no table reads 0");
        return 0;
    }
    FuzzCheck((size_t)AI_WEIGHT_HEADER_SIZE + AI_WEIGHT_NAME_SIZE * ((size_t)table->numCols + table->numRows) +
                      AI_WEIGHT_VALUE_SIZE * (size_t)table->numRows * table->numCols ==
                  size,
              "the table fills the file exactly");
    for (int32_t r = 0; r < table->numRows; r++) {
        FuzzReadText(table->rowNames[r]);
        AIWeightRow_t *row = AIWeightTableGetRow(table, table->rowNames[r]);
        FuzzCheck(row != NULL, "every row name gives its row");
        for (int32_t c = 0; c < table->numCols; c++) {
            const double a = AIWeightTableGetValue(table, table->rowNames[r], table->colNames[c]);
            const double b = AIWeightRowGetValue(row, table->colNames[c]);
            FuzzCheck(std::memcmp(&a, &b, sizeof(a)) == 0, "the row holds the table's values");
        }
        AIWeightRowFree(row);
    }
    char longName[AI_WEIGHT_NAME_SIZE + 8];
    std::memset(longName, 'x', sizeof(longName) - 1);
    longName[sizeof(longName) - 1] = 0;
    FuzzCheck(AIWeightTableGetRow(table, longName) == NULL, "a name past 32 characters is in no table");
    AIWeightTableClose(table);
    return 0;
}
