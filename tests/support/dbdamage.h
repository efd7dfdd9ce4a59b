// Damaged game databases for the loaders' tests: a table of cases, each a
// member of the resource archive with one damage applied, the loader run
// with an assertion handler that records the refusal and returns (so the
// loader's own way out after a refusal runs too), and the expectation that
// the refusal says the loader's text, the member's name and the reason.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"

typedef std::function<void(std::vector<uint8_t> *)> DbDamageEdit_t;

// One damaged member and the reason its loader must give.
struct DbDamage_t {
    const char *what;        // the damage, for the report of a failure
    const char *member;      // the member it is made of
    DbDamageEdit_t damage;
    const char *reason;      // a part of the reason after "<member>: "
    const char *named = nullptr;   // the member the refusal names, when not the damaged one
};

// Edits of an image.
inline DbDamageEdit_t DbDamageCut(size_t size)
{
    return [size](std::vector<uint8_t> *image) { image->resize(size < image->size() ? size : image->size()); };
}
inline DbDamageEdit_t DbDamageCutBy(size_t bytes)
{
    return [bytes](std::vector<uint8_t> *image) { image->resize(image->size() > bytes ? image->size() - bytes : 0); };
}
inline DbDamageEdit_t DbDamageAppend(size_t bytes)
{
    return [bytes](std::vector<uint8_t> *image) { image->resize(image->size() + bytes, 0); };
}
inline DbDamageEdit_t DbDamageWrite8(size_t offset, uint8_t value)
{
    return [offset, value](std::vector<uint8_t> *image) { (*image)[offset] = value; };
}
inline DbDamageEdit_t DbDamageWrite16(size_t offset, uint16_t value)
{
    return [offset, value](std::vector<uint8_t> *image) { LeWrite16(image->data() + offset, value); };
}
inline DbDamageEdit_t DbDamageWrite32(size_t offset, uint32_t value)
{
    return [offset, value](std::vector<uint8_t> *image) { LeWrite32(image->data() + offset, value); };
}
inline DbDamageEdit_t DbDamageFill(size_t offset, size_t count, uint8_t value)
{
    return [offset, count, value](std::vector<uint8_t> *image) { std::memset(image->data() + offset, value, count); };
}
// The 16-bit word at offset made larger by delta.
inline DbDamageEdit_t DbDamageAdd16(size_t offset, int delta)
{
    return [offset, delta](std::vector<uint8_t> *image) {
        LeWrite16(image->data() + offset, (uint16_t)(LeRead16(image->data() + offset) + delta));
    };
}

// Records every failed assertion and returns 0, as the exit path does while
// it runs; the default handler is back when it goes.
class DbDamageRecorder {
public:
    DbDamageRecorder()
    {
        Texts().clear();
        OsAssertSetHandler(Record);
    }
    ~DbDamageRecorder() { OsAssertSetHandler(nullptr); }
    DbDamageRecorder(const DbDamageRecorder &) = delete;
    DbDamageRecorder &operator=(const DbDamageRecorder &) = delete;
    const std::vector<std::string> &All() const { return Texts(); }

private:
    static std::vector<std::string> &Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static int Record(const char *, int, const char *text)
    {
        Texts().push_back(text != nullptr ? text : "");
        return 0;
    }
};

// The refusal the loader must have made: its result 0 and one assertion,
// failText, then "<member>: " (c.named when set) and a reason that holds
// c.reason.
inline void DbDamageExpectRefused(const DbDamage_t &c, int32_t result, const DbDamageRecorder &recorder,
                                  const std::string &failText)
{
    SCOPED_TRACE(c.what);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(recorder.All().size(), 1u) << (recorder.All().empty() ? "nothing refused" : recorder.All().back());
    const std::string &text = recorder.All()[0];
    std::string head = failText + std::string(c.named != nullptr ? c.named : c.member) + ": ";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find(c.reason, head.size()), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n') << text;
}
