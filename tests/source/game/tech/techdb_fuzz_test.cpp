// Inputs the fuzz target fuzz_gamedb found, fed to the technology loaders as
// the game reads them: each is refused at load with its reason, and no file
// is held after the refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/game/tech/techdb.h"
#include "tests/support/techfixture.h"

namespace {

std::vector<ResMember_t> RealMembers()
{
    std::vector<uint8_t> desc;
    std::vector<uint8_t> edifice = TechFixtureEdifice(TechFixtureAllStructures(), &desc);
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EXPECT_EQ(TechFixtureCompile(TechFixtureSourceText("techtree.txt"), TechFixtureSourceText("tecfield.txt"),
                                 TechFixtureSourceText("racetech.txt"), &edifice, &members, &errors),
              1)
        << TechFixtureJoined(errors);
    return members;
}

// fuzz_gamedb, selector 16: "techdesc.tec" of one empty text. The tree's
// description offsets lie past it; the first description looked up ended
// the program ("offset < (uint32_t)_techdesc.size") instead of the load.
const std::vector<uint8_t> kOneEmptyText = {0x00};

struct OrderCase {
    const char *what;
    int descFirst;  // 1: the descriptions are loaded before the tree
};

const OrderCase kOrders[] = {
    {"tree, then the short descriptions", 0},
    {"the short descriptions, then the tree", 1},
};

TEST(TechDbFuzz, DescriptionsShorterThanTheTreeAreRefusedAtLoad)
{
    std::vector<ResMember_t> members = RealMembers();
    for (ResMember_t &m : members)
        if (m.name == "techdesc.tec")
            m.data = kOneEmptyText;
    TechFixtureOpenArchive(members);
    for (const OrderCase &c : kOrders) {
        TechAssertRecorder recorder;
        int32_t first = c.descFirst ? TechDescLoad("techdesc.tec") : TechTreeLoad("techtree.tec");
        EXPECT_EQ(first, 1) << c.what;
        int32_t second = c.descFirst ? TechTreeLoad("techtree.tec") : TechDescLoad("techdesc.tec");
        EXPECT_EQ(second, 0) << c.what;
        EXPECT_EQ(recorder.Count(), 1) << c.what;
        EXPECT_NE(recorder.Last().find("the description of techtree.tec record "), std::string::npos)
            << c.what << ": " << recorder.Last();
        EXPECT_NE(recorder.Last().find("techdesc.tec (1 bytes)"), std::string::npos) << recorder.Last();
        // The refused file is not held; the other one is.
        EXPECT_EQ(TechTreeIsLoaded(), c.descFirst ? 0 : 1) << c.what;
        TechTreeFree();
        TechDescFree();
    }
    TechFixtureCloseArchive();
}

}  // namespace
