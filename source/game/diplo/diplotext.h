// The diplomacy results as the player reads them: the one-line text of
// every result (the turn log), the event report of a declaration of war and
// of an accepted peace or alliance treaty, and the text database of each
// race's diplomatic messages.
//
// A result whose detail, treaty type or peace level has no word gives no
// text and no report; the fault is logged and the game goes on.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/turn/results.h"
#include "source/lexicon/textdb.h"

// The word of a result's text, -1 when it has none; *first and *second
// receive the races its %1 and %2 name.
int32_t DiploResultWord(const Result_t *result, int32_t *first, int32_t *second);
// The class's text routine: a new string (MemoryFree) with its first
// character upper-cased, NULL when the result has no word.
char *DiploResultText(const Result_t *result);

#define DIPLO_PICTURE_FORMAT "ev_%cicn.tga"   // the picture empire's file letter
#define DIPLO_REPORT_PICTURE_SIZE 32
#define DIPLO_REPORT_TITLE_SIZE 256
#define DIPLO_REPORT_TEXT_SIZE 2048

typedef struct DiploReport_t {
    char picture[DIPLO_REPORT_PICTURE_SIZE];
    char title[DIPLO_REPORT_TITLE_SIZE];
    char text[DIPLO_REPORT_TEXT_SIZE];     // first character upper-cased
} DiploReport_t;

// Composes the report of a result: 1 with *out filled, 0 (*out emptied) for
// a result without one.
int32_t DiploComposeReport(const Result_t *result, DiploReport_t *out);
// The class's report routine: the composed report in the report dialog.
void DiploShowResultReport(const Result_t *result);

// The file name of the race's diplomacy texts ("<letter>diplomt.tdb" for an
// empire, "minor1.tdb" to "minor9.tdb" for the minor races), NULL for an id
// outside 0-34.
const char *DiploTextDBName(int32_t race);
// Loads the race's diplomacy texts (the caller frees them, TextDBFree);
// NULL when the id has none or the file does not load.
TextDB_t *DiploTextDBLoad(int32_t race);
