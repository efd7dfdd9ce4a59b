// The failed assertions of a test, kept as "file:line: text" while the log
// is the assertion handler; each is answered 0, so the code goes on as it
// does in a release game.
#pragma once

#include <string>
#include <vector>

#include "platform/os/osassert.h"

// The assertions kept since the log was last cleared.
inline std::vector<std::string> &Asserts()
{
    static std::vector<std::string> asserts;
    return asserts;
}

// The handler: keeps the assertion and answers 0.
inline int RecordAssert(const char *file, int line, const char *text)
{
    Asserts().push_back(std::string(file != nullptr ? file : "") + ":" + std::to_string(line) + ": " +
                        (text != nullptr ? text : ""));
    return 0;
}
