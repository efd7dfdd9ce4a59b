// Territory borders: influence of systems and starbases, the claims and the
// passage they close, and the owner the galaxy map shows.
#include "source/game/map/border.h"

#include <set>
#include <utility>

#include "tests/source/game/map/mapfixture.h"

namespace {

using Cells = std::set<std::pair<int32_t, int32_t>>;

// Each test places its systems and starbases first and then calls borderCalculate, because the
// influence, masks, claims and passage it checks are results of that call.
class Borders : public MapTest {
protected:
    // The sectors whose territoryMask holds the empire.
    static Cells Held(int32_t empire)
    {
        Cells held;
        for (int32_t i = 0; i < GGalaxy.sectorCount; i++) {
            const Sector_t &s = GGalaxy.sectors[i];
            // Mask and claim must agree: a held sector carries the empire's own number in its
            // claim slot, and a sector it does not hold carries -1. Checking both here makes each
            // call of Held test the whole grid, even where the caller expects an empty set.
            if (s.territoryMask & (1u << empire)) {
                held.insert({s.sectorPos.row, s.sectorPos.col});
                EXPECT_EQ(s.claim[empire], empire) << s.sectorPos.row << ", " << s.sectorPos.col;
            } else {
                EXPECT_EQ(s.claim[empire], -1) << s.sectorPos.row << ", " << s.sectorPos.col;
            }
        }
        return held;
    }

    static double Influence(int32_t empire, int32_t row, int32_t col)
    {
        return GridMapGet(borderGetGridMap(empire), row, col);
    }
};

TEST_F(Borders, ALoneSystemClaimsOnlyItsOwnSector)
{
    Colony(2, 0, 4, 6);
    borderCalculate();
    for (int32_t row = 0; row < MAP_ROWS; row++) {
        for (int32_t col = 0; col < MAP_COLS; col++) {
            // One system gives 11 to its own sector, 10 to the eight around it and 1 to the four
            // that lie two straight steps away, such as (4, 8). A sector like (2, 7) gets nothing.
            double expected = 0.0;
            const int32_t dr = row - 4, dc = col - 6;
            if (dr == 0 && dc == 0)
                expected = 11.0;
            else if (dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1)
                expected = 10.0;   // exactly the threshold: not claimed
            else if ((dr == 0 && (dc == 2 || dc == -2)) || (dc == 0 && (dr == 2 || dr == -2)))
                expected = 1.0;
            EXPECT_EQ(Influence(2, row, col), expected) << row << ", " << col;
        }
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Held(2), (Cells{{4, 6}}));
    for (int32_t e : {0, 1, 3, 4})
        EXPECT_TRUE(Held(e).empty()) << e;
    EXPECT_EQ(borderGetSectorOwner(At(4, 6)), 2);
    EXPECT_EQ(borderGetSectorOwner(At(4, 7)), BORDER_OWNER_NONE);
    EXPECT_EQ(borderGetSectorOwner(At(0, 0)), BORDER_OWNER_NONE);
}

TEST_F(Borders, TwoSystemsTwoApartClaimTheSectorsBetween)
{
    Colony(2, 0, 4, 4);
    Colony(2, 1, 4, 6);
    borderCalculate();
    // (4, 5) and (3, 5) touch both systems, so 10 + 10 passes the threshold. (3, 4) touches only
    // the first and stays at 10, unclaimed.
    EXPECT_EQ(Influence(2, 4, 5), 20.0);
    EXPECT_EQ(Influence(2, 3, 5), 20.0);
    EXPECT_EQ(Influence(2, 4, 4), 12.0);   // its own 11.0 and the other's 1.0
    EXPECT_EQ(Influence(2, 3, 4), 10.0);
    EXPECT_EQ(Held(2), (Cells{{4, 4}, {4, 6}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(borderGetSectorOwner(At(4, 5)), 2);
    EXPECT_EQ(borderGetSectorOwner(At(3, 4)), BORDER_OWNER_NONE);
}

TEST_F(Borders, ANativeRaceHoldsItsOwnSectorInsideAnEmpire)
{
    Colony(0, 0, 4, 4);
    Colony(0, 2, 4, 6);
    Place(1, 4, 5);
    GalaxyGetSystem(1)->inhabitants = ALIENS_MINOR_SHIPS;
    borderCalculate();
    // The empire's influence still adds up under the native race; only the claim is withheld.
    EXPECT_EQ(Influence(0, 4, 5), 20.0);
    const Sector_t *native = GalaxyGetSector(At(4, 5));
    EXPECT_EQ(native->territoryMask, 0);
    EXPECT_EQ(native->minorRaceId, ALIENS_MINOR_SHIPS);
    EXPECT_EQ(native->claim[0], -1);
    EXPECT_EQ(borderGetSectorOwner(At(4, 5)), SOLAR_OWNER_NONE);
    EXPECT_EQ(Held(0), (Cells{{4, 4}, {4, 6}, {3, 5}, {5, 5}}));
    EXPECT_EQ(GalaxyGetSector(At(3, 5))->minorRaceId, -1);
}

TEST_F(Borders, AnEmpireClosesWhatItHoldsToThoseItRefuses)
{
    // The first index is the empire that holds the sector, the second the one that wants to pass.
    GEmpires[1].passage[3] = 0;
    Colony(1, 0, 4, 4);
    Colony(1, 1, 4, 6);
    // Empire 0 also holds (3, 5), and lets everyone pass.
    Colony(0, 2, 2, 4);
    Colony(0, 3, 2, 6);
    borderCalculate();
    const Cells heldBy1 = Held(1);
    EXPECT_EQ(heldBy1, (Cells{{4, 4}, {4, 6}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(Held(0), (Cells{{2, 4}, {2, 6}, {1, 5}, {2, 5}, {3, 5}}));
    for (int32_t i = 0; i < GGalaxy.sectorCount; i++) {
        const Sector_t &s = GGalaxy.sectors[i];
        // One refusal is enough: (3, 5) is closed to empire 3 because empire 1 holds it, although
        // empire 0 holds it too and would let it pass.
        const bool closed = heldBy1.count({s.sectorPos.row, s.sectorPos.col}) != 0;
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            EXPECT_EQ(s.passage[e], e == 3 && closed ? 0 : 1)
                << s.sectorPos.row << ", " << s.sectorPos.col << " empire " << e;
    }
    const Sector_t *shared = GalaxyGetSector(At(3, 5));
    EXPECT_EQ(shared->territoryMask, 0x03);
    EXPECT_EQ(borderGetSectorOwner(At(3, 5)), BORDER_OWNER_CONTESTED);
    EXPECT_EQ(borderGetSectorOwner(At(2, 5)), 0);
}

TEST_F(Borders, EveryTurnStartsFromAClearGrid)
{
    GEmpires[1].passage[3] = 0;
    Colony(1, 0, 4, 4);
    Colony(1, 1, 4, 6);
    borderCalculate();
    ASSERT_EQ(GalaxyGetSector(At(4, 5))->passage[3], 0);
    // The second system is lost and left empty.
    GalaxyGetSystem(1)->owner = SOLAR_OWNER_NONE;
    GalaxyGetSystem(1)->inhabitants = SOLAR_INHABITANTS_NONE;
    borderCalculate();
    // Without the second system (4, 5) falls from 20 to 10, and (4, 6) keeps just the 1.0 that
    // comes from (4, 4). Nothing of the first calculation may remain in the sums, claims or
    // passage.
    EXPECT_EQ(Held(1), (Cells{{4, 4}}));
    EXPECT_EQ(Influence(1, 4, 5), 10.0);
    EXPECT_EQ(Influence(1, 4, 6), 1.0);
    EXPECT_EQ(GalaxyGetSector(At(4, 5))->passage[3], 1);
    EXPECT_EQ(GalaxyGetSector(At(4, 4))->passage[3], 0);
}

TEST_F(Borders, FinishedStarbasesSpreadAndClaimTheirSector)
{
    // A starbase counts once built reaches cost: 150 of 100 and 80 of 80 do, 99 of 100 does not.
    // Its own sector gets 11 in both roles, but the neighbours get 10 from the main role and 1
    // from role 6.
    Starbases({
        {4, BORDER_STARBASE_MAIN_ROLE, At(6, 6), 100.0, 150.0},
        {4, BORDER_STARBASE_MAIN_ROLE, At(2, 2), 100.0, 99.0},   // unfinished
        {3, 6, At(6, 10), 80.0, 80.0},                              // just finished, another role
    });
    borderCalculate();
    EXPECT_EQ(Influence(4, 6, 6), 11.0);
    EXPECT_EQ(Influence(4, 5, 5), 10.0);
    EXPECT_EQ(Influence(4, 7, 7), 10.0);
    EXPECT_EQ(Influence(4, 6, 8), 0.0);   // no far cells for a starbase
    EXPECT_EQ(Influence(4, 2, 2), 0.0);
    EXPECT_EQ(Influence(3, 6, 10), 11.0);
    EXPECT_EQ(Influence(3, 5, 11), 1.0);
    EXPECT_EQ(Held(4), (Cells{{6, 6}}));
    EXPECT_EQ(Held(3), (Cells{{6, 10}}));
    EXPECT_EQ(borderGetSectorOwner(At(6, 6)), 4);
    EXPECT_EQ(borderGetSectorOwner(At(2, 2)), BORDER_OWNER_NONE);
}

TEST_F(Borders, EveryOtherRaceSharesTheSixthMap)
{
    // A set drops repeated pointers, so a size of 5 shows that no two empires share a map.
    std::set<const GridMap_t *> maps;
    for (int32_t e = 0; e < MAX_EMPIRES; e++)
        maps.insert(borderGetGridMap(e));
    EXPECT_EQ(maps.size(), 5u);
    const GridMap_t *sixth = borderGetGridMap(5);
    EXPECT_EQ(maps.count(sixth), 0u);
    for (int32_t race : {6, 34, 35, 44, -1})
        EXPECT_EQ(borderGetGridMap(race), sixth) << race;
    EXPECT_EQ(GridMapNumRow(sixth), MAP_ROWS);
    EXPECT_EQ(GridMapNumCol(sixth), MAP_COLS);
}

TEST_F(Borders, MapsComeAndGoWithTheGame)
{
    EXPECT_EQ(borderGridMapsExist(), 1);
    borderFreeGridMaps();
    EXPECT_EQ(borderGridMapsExist(), 0);
    EXPECT_EQ(borderGetGridMap(0), nullptr);
    // This colony would claim (4, 4) if anything were computed, so the empty mask below proves
    // that the calculation did not run.
    Colony(0, 0, 4, 4);
    borderCalculate();   // no maps: nothing is computed
    EXPECT_EQ(GalaxyGetSector(At(4, 4))->territoryMask, 0);
    borderFreeGridMaps();
    borderCreateGridMaps();
    for (int32_t i = 0; i < MAP_ROWS * MAP_COLS; i++)
        EXPECT_EQ(borderGetGridMap(2)->cells[i], 0.0);
}

}  // namespace
