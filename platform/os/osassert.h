// Assertions for every layer of the program.
//
// Code below the game (platform/, lib/) cannot call the game's AssertFailed
// directly, so every assertion goes through OsAssertFailed, which hands the
// failure to the handler the game installed at start-up. Without a handler
// (a library test, a tool) the failure is printed and the process ends with
// exit code -1, as the game's own exit path would.
#pragma once

#include <cstdint>

typedef int (*OsAssertHandler_t)(const char *file, int line, const char *text);

// Installs the handler that every failed assertion reaches (NULL: the default).
void OsAssertSetHandler(OsAssertHandler_t handler);

// Reports a failed check. Returns 0 when the handler returns (only while the
// program's exit path is already running); never returns otherwise.
int OsAssertFailed(const char *file, int line, const char *text);

// GASSERT(cond): 1 when cond holds, else the result of the failure report (0).
// Code that must not go on past a failure writes `if (!GASSERT(p)) return 0;`.
#define GASSERT(cond) ((cond) ? 1 : OsAssertFailed(__FILE_NAME__, __LINE__, #cond))
// GASSERT_MSG(cond, text): the same with a message of its own in the report.
#define GASSERT_MSG(cond, text) ((cond) ? 1 : OsAssertFailed(__FILE_NAME__, __LINE__, (text)))
