/*
 * Keeps one atomic handler pointer. A failure loads it once, so the null test and the call use the
 * same value even if another thread replaces the handler in between.
 */
#include "platform/os/osassert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

static std::atomic<OsAssertHandler_t> _osAssertHandler{nullptr};

void OsAssertSetHandler(OsAssertHandler_t handler)
{
    _osAssertHandler.store(handler);
}

int OsAssertFailed(const char *file, int line, const char *text)
{
    OsAssertHandler_t handler = _osAssertHandler.load();
    if (handler != nullptr)
        return handler(file, line, text);
    std::fprintf(stderr, "Assertion failed: File: %s, Line: %d, %s\n", file ? file : "?", line,
                 text ? text : "");
    // _Exit need not flush stdio streams, so the report is flushed first.
    std::fflush(stderr);
    std::_Exit(-1);
}
