/*
 * Checks the thin quads that form dashed centre lines on road tiles, from the number of dashes for
 * a tile code down to the height of their corners. BuildTileRoadMarkings picks the dashes of a
 * whole tile, while AddRoadMarkingDash is called directly for a single dash on a deck, on flat
 * ground and on uneven ground. Dash ends are tile-local, and heights come from a 129 by 129 corner
 * grid in which 32 units make one level of 200 cm.
 */
#include "City/Mesh/CityRoadMarkings.h"

#include "City/Mesh/CityDeckPlane.h"

#include <gtest/gtest.h>

namespace
{
// Tile (64, 64) has its centre at (200, -200) of the city's space.
constexpr int32 Tile = 64;
const FVector2D Centre(200.0, -200.0);

FCityRoadMarkingSettings MakeSettings()
{
    FCityRoadMarkingSettings Settings;
    Settings.TerrainLift = 10.0f;
    Settings.DeckLift = 8.0f;
    return Settings;
}
} // namespace

TEST(CityRoadMarkingsTest, StraightPiecesGetTwoDashesAndBendsOneAlongTheChord)
{
    const std::vector<int16> Flat(129 * 129, 64);
    struct FCase
    {
        uint8 Code;
        int32 Quads;
        // The first dash's centre line, tile-local.
        FVector2D From;
        FVector2D To;
    };
    const FCase Cases[] = {
        {29, 2, {152.0, 0.0}, {48.0, 0.0}},  // from x + 1 (the lower bit) towards x - 1
        {30, 2, {0.0, 152.0}, {0.0, 48.0}},  // y - 1 to y + 1
        {37, 1, {0.0, 200.0}, {200.0, 0.0}}, // y - 1 to x + 1, a dash of 0.52 of the chord at its middle
        {43, 0, {}, {}},
        {40, 0, {}, {}},
        {50, 0, {}, {}},
    };
    for (const FCase& Case : Cases)
    {
        FCityMeshBuffer Buffer;
        BuildTileRoadMarkings(Buffer, Flat, Case.Code, Tile, Tile, nullptr, MakeSettings());
        ASSERT_EQ(Buffer.TriangleCount, 2 * Case.Quads) << int32(Case.Code);
        ASSERT_EQ(Buffer.Positions.size(), static_cast<std::size_t>(4 * Case.Quads));
        if (Case.Quads == 0)
        {
            continue;
        }
        // Corners 0 and 3 form the start edge of a dash, 1 and 2 its end edge, so their midpoints
        // give back the centre line whatever the width.
        const FVector Start = (Buffer.Positions[0] + Buffer.Positions[3]) / 2.0;
        const FVector End = (Buffer.Positions[1] + Buffer.Positions[2]) / 2.0;
        FVector2D From = Case.From;
        FVector2D To = Case.To;
        if (Case.Quads == 1)
        {
            // For code 37 the middle is (100, 100), and 0.52 of the chord puts the ends at (48,
            // 152) and (152, 48).
            const FVector2D Mid = (From + To) / 2.0;
            From = Mid + (From - Mid) * 0.52;
            To = Mid + (To - Mid) * 0.52;
        }
        EXPECT_NEAR(Start.X, Centre.X + From.X, 1e-3) << int32(Case.Code);
        EXPECT_NEAR(Start.Y, Centre.Y + From.Y, 1e-3) << int32(Case.Code);
        EXPECT_NEAR(End.X, Centre.X + To.X, 1e-3) << int32(Case.Code);
        EXPECT_NEAR(End.Y, Centre.Y + To.Y, 1e-3) << int32(Case.Code);
        // Two levels of 200 cm and the terrain lift.
        EXPECT_NEAR(Start.Z, 410.0, 1e-3);
        EXPECT_NEAR((Buffer.Positions[0] - Buffer.Positions[3]).Size(), 5.0, 1e-3);
    }

    FCityRoadMarkingSettings NoWidth = MakeSettings();
    NoWidth.Width = 0.0f;
    FCityMeshBuffer Buffer;
    BuildTileRoadMarkings(Buffer, Flat, 29, Tile, Tile, nullptr, NoWidth);
    EXPECT_TRUE(Buffer.Positions.empty());
}

TEST(CityRoadMarkingsTest, DashesFollowAValidDeckWithItsOwnLiftElseTheTerrain)
{
    const std::vector<int16> Flat(129 * 129, 64);
    FCityDeckPlane Deck;
    Deck.OriginX = 200.0;
    Deck.OriginY = -200.0;
    Deck.Height = 900.0f;
    Deck.SlopeX = 0.5;
    Deck.bValid = 1;
    FCityMeshBuffer OnDeck;
    // Ten centimetres either side of the origin, the slope of 0.5 gives -5 and +5. The deck's lift
    // of 8 is added, not the terrain's 10.
    AddRoadMarkingDash(OnDeck, Flat, Tile, Tile, FVector2D(-10.0, 0.0), FVector2D(10.0, 0.0), &Deck, MakeSettings());
    ASSERT_EQ(OnDeck.Positions.size(), 4u);
    EXPECT_FLOAT_EQ(static_cast<float>(OnDeck.Positions[0].Z), 900.0f - 5.0f + 8.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(OnDeck.Positions[1].Z), 900.0f + 5.0f + 8.0f);

    Deck.bValid = 0;
    FCityMeshBuffer OnGround;
    // The deck pointer is still passed, so bValid alone sends the dash back to the ground: 400 +
    // 10 = 410.
    AddRoadMarkingDash(OnGround, Flat, Tile, Tile, FVector2D(-10.0, 0.0), FVector2D(10.0, 0.0), &Deck, MakeSettings());
    EXPECT_FLOAT_EQ(static_cast<float>(OnGround.Positions[0].Z), 410.0f);
}

TEST(CityRoadMarkingsTest, ADashOnUnevenGroundIsNotPlanarButFacesUp)
{
    // The tile's corners at 0, 1, 3 and 7 levels.
    std::vector<int16> Grid(129 * 129, 0);
    // The grid index is x + 129 * y, and 32, 96 and 224 are 1, 3 and 7 levels of 32 units.
    Grid[Tile + 1 + 129 * Tile] = 32;
    Grid[Tile + 1 + 129 * (Tile + 1)] = 96;
    Grid[Tile + 129 * (Tile + 1)] = 224;
    for (const bool bReversed : {false, true})
    {
        FCityMeshBuffer Buffer;
        const FVector2D A(-150.0, 150.0);
        const FVector2D B(150.0, -150.0);
        AddRoadMarkingDash(Buffer, Grid, Tile, Tile, bReversed ? B : A, bReversed ? A : B, nullptr, MakeSettings());
        ASSERT_EQ(Buffer.Positions.size(), 4u);
        const FVector& P0 = Buffer.Positions[0];
        // Corners 0, 1 and 3 span a plane. A product with corner 2 clearly away from zero shows
        // that the quad is bent, so the normals below are not tested on a flat one.
        const FVector Plane = (Buffer.Positions[3] - P0) ^ (Buffer.Positions[1] - P0);
        EXPECT_GT(std::abs(Plane | (Buffer.Positions[2] - P0)), 0.1) << "the fourth corner leaves the plane";
        for (const FVector& Normal : Buffer.Normals)
        {
            EXPECT_GT(Normal.Z, 0.0);
            EXPECT_NEAR(Normal.Size(), 1.0, 1e-9);
        }
    }
}
