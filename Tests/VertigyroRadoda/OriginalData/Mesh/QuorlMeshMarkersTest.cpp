#include "OriginalData/Mesh/QuorlMeshFile.h"
#include "OriginalData/Mesh/VertigyroFlashingLight.h"
#include "OriginalData/Mesh/VertigyroSmokeMarker.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 One = 65536;
// One 16.16 unit is 1 cm at this many units per centimetre.
constexpr float UnitsPerCm = 65536.0f;

FQuorlMeshFace MakeFace(uint8 Kind, uint8 Color, std::vector<uint16> Indices)
{
    FQuorlMeshFace Face;
    Face.Kind = Kind;
    Face.ColorIndex = Color;
    Face.VertexIndices = std::move(Indices);
    return Face;
}
} // namespace

TEST(QuorlMeshMarkers, LightsAndSmokeMarkersComeFromTheirFacesFirstVertexScaledAndTurned)
{
    FQuorlMeshObject Object;
    // Stored (x, y, z) is engine (z, x, y).
    Object.Vertices = {{1 * One, 2 * One, 3 * One}, {4 * One, 9 * One, 0}, {0, 9 * One, 5 * One}};
    Object.Faces = {MakeFace(25, 7, {0}), MakeFace(25, 200, {1, 0}), MakeFace(25, 1, {3}), MakeFace(25, 1, {}),
                    MakeFace(26, 4, {1}), MakeFace(26, 5, {2}),      MakeFace(26, 6, {0}), MakeFace(1, 0, {0, 1, 2})};
    std::vector<FColor> Palette(8, FColor(0, 0, 0, 255));
    Palette[7] = FColor(255, 0, 0, 51);

    std::vector<FVertigyroFlashingLight> Lights(1);
    EXPECT_EQ(Object.CollectFlashingLights(&Palette, UnitsPerCm, 2.0f, true, Lights), 2);
    ASSERT_EQ(Lights.size(), 3u);
    EXPECT_EQ(Lights[1].Location, FVector(-6.0, -2.0, 4.0));
    EXPECT_EQ(Lights[1].PaletteIndex, 7);
    EXPECT_FLOAT_EQ(Lights[1].Color.R, 1.0f);
    EXPECT_FLOAT_EQ(Lights[1].Color.A, 0.2f);
    EXPECT_TRUE(Lights[1].bCastPointLight);
    // An index beyond the palette keeps white; without the turn x and y keep their sign.
    EXPECT_EQ(Lights[2].Color, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
    std::vector<FVertigyroFlashingLight> Unturned;
    Object.CollectFlashingLights(nullptr, UnitsPerCm, 1.0f, false, Unturned);
    EXPECT_EQ(Unturned[0].Location, FVector(3.0, 1.0, 2.0));

    // The two markers at height 9 tie; the first of them is the top.
    std::vector<FVertigyroSmokeMarker> Markers(1);
    Markers[0].bTopOfObject = true;
    EXPECT_EQ(Object.CollectSmokeMarkers(UnitsPerCm, 1.0f, true, Markers), 3);
    ASSERT_EQ(Markers.size(), 4u);
    EXPECT_EQ(Markers[1].BurstKind, 4);
    EXPECT_EQ(Markers[1].Location, FVector(0.0, -4.0, 9.0));
    EXPECT_TRUE(Markers[0].bTopOfObject);
    EXPECT_TRUE(Markers[1].bTopOfObject);
    EXPECT_FALSE(Markers[2].bTopOfObject);
    EXPECT_FALSE(Markers[3].bTopOfObject);
}
