/*
 * Builds tiny mesh objects by hand and checks what the city makes of their faces: buffers grouped
 * by section key, a road deck plane and a street lamp's light cone. The stored coordinates are
 * scaled so that 65536 units are one centimetre, which keeps the expected numbers small. A face's
 * kind, colour bytes and vertex indices, together with the settings and texture keys, decide its
 * section and how many triangles it adds. Some objects are changed in place between checks, so the
 * order of steps inside a test matters.
 */
#include "City/Mesh/CityObjectSections.h"
#include "City/Mesh/CityDeckPlane.h"
#include "City/Model/Tiles/CityStreetLightSpot.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int32 One = 65536;
constexpr float UnitsPerCm = 65536.0f;

FQuorlMeshFace MakeFace(uint8 Kind, std::vector<uint16> Indices, uint8 Color = 0, uint8 ColorHigh = 0)
{
    FQuorlMeshFace Face;
    Face.Kind = Kind;
    Face.ColorIndex = Color;
    Face.ColorIndexHigh = ColorHigh;
    Face.VertexIndices = std::move(Indices);
    return Face;
}

// Four corners of a unit square in the stored x-z plane, and one more vertex above.
FQuorlMeshObject MakeSquareObject(std::vector<FQuorlMeshFace> Faces)
{
    // Vertex 4 serves the line face {0, 4}. There are five vertices, so index 9, used by one case,
    // is out of range on purpose.
    FQuorlMeshObject Object;
    Object.Vertices = {{0, 0, 0}, {One, 0, 0}, {One, 0, One}, {0, 0, One}, {0, One, 0}};
    Object.Faces = std::move(Faces);
    return Object;
}

FCityObjectAppendSettings MakeSettings(bool bTwoSided)
{
    FCityObjectAppendSettings Settings;
    Settings.UnitsPerCentimeter = UnitsPerCm;
    Settings.ObjectScale = 1.0f;
    Settings.bTwoSided = bTwoSided;
    return Settings;
}

// The result comes in two parts: the return value is the number of triangles added, and Textured
// counts the textured ones among them. Callers start Textured at 0.
int32 Append(const FQuorlMeshObject& Object, const FCityObjectAppendSettings& Settings,
             const FCityObjectTextureKeys& Keys, FCitySectionMap& Sections, int32& Textured,
             const FVector& P = FVector(0.0, 0.0, 0.0))
{
    return AppendObjectToSections(Object, nullptr, P, Settings, Keys, Sections, Textured);
}
} // namespace

TEST(CityObjectSections, FacesGoToTheSectionOfTheirKeyWithTheirOwnRules)
{
    // 521 is page 2, cell 9 as one number (2 * 256 + 9), so the lookup has to combine both colour
    // bytes.
    const std::unordered_set<int32> RuntimeNumbers = {5, 2 * 256 + 9};
    FCityObjectTextureKeys Keys;
    Keys.bTexturesUsable = true;
    Keys.RuntimeTextureNumbers = &RuntimeNumbers;
    Keys.PagesWithMaterial = {3};
    Keys.ImagesWithMaterial = {7};
    struct FCase
    {
        const char* Name;
        FQuorlMeshFace Face;
        bool bTwoSided;
        int32 Key;
        int32 Triangles;
        int32 TexturedTriangles;
    };
    // A quad is two triangles, doubled to four when two-sided. Two-vertex faces give eight
    // triangles even with two-sided off. For kind 18 the high byte is the page: page 3 has a
    // material, but cell 70 is refused, and 3 * 256 + 70 = 838 is not a runtime number either, so
    // that face ends up untextured.
    const FCase Cases[] = {
        {"plain quad, two-sided", MakeFace(1, {0, 1, 2, 3}), true, VertexColorSectionKey, 4, 0},
        {"runtime texture", MakeFace(13, {0, 1, 2, 3}, 5), false, 5, 2, 2},
        {"page cell", MakeFace(18, {0, 1, 2}, 12, 3), false, PageSectionKeyBit + 3, 1, 1},
        {"page cell 70 is no page key", MakeFace(18, {0, 1, 2}, 70, 3), false, VertexColorSectionKey, 1, 0},
        {"image material", MakeFace(2, {0, 1, 2}, 7), false, ImageSectionKeyBit + 7, 1, 1},
        {"page texture number", MakeFace(18, {0, 1, 2}, 9, 2), false, 2 * 256 + 9, 1, 1},
        {"light cone stays one-sided", MakeFace(11, {0, 1, 2, 3}), true, BlurDiscSectionKey, 2, 0},
        {"sprite card", MakeFace(2, {0, 2}), false, VertexColorSectionKey, 8, 0},
        {"line as ribbons", MakeFace(1, {0, 4}), false, VertexColorSectionKey, 8, 0},
        {"two valid corners of four add nothing", MakeFace(1, {0, 1, 9, 9}), true, VertexColorSectionKey, 0, 0},
        {"page 2 cell 0 is never drawn", MakeFace(18, {0, 1, 2}, 0, 2), false, 0, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        FCitySectionMap Sections;
        int32 Textured = 0;
        const int32 Added =
            Append(MakeSquareObject({Case.Face}), MakeSettings(Case.bTwoSided), Keys, Sections, Textured);
        EXPECT_EQ(Added, Case.Triangles) << Case.Name;
        EXPECT_EQ(Textured, Case.TexturedTriangles) << Case.Name;
        // A section may exist after a rejected face, but it must be empty: corners written before
        // the rejection would stay behind without triangles.
        if (Case.Triangles == 0)
        {
            for (const auto& [Key, Section] : Sections)
            {
                EXPECT_TRUE(Section.Positions.empty()) << Case.Name;
                EXPECT_TRUE(Section.UV0.empty() && Section.Normals.empty()) << Case.Name;
            }
            continue;
        }
        ASSERT_EQ(Sections.size(), 1u) << Case.Name;
        const auto& [Key, Section] = *Sections.begin();
        EXPECT_EQ(Key, Case.Key) << Case.Name;
        EXPECT_EQ(Section.TriangleCount, Case.Triangles) << Case.Name;
        EXPECT_EQ(static_cast<int32>(Section.Triangles.size()), 3 * Case.Triangles) << Case.Name;
        const std::size_t Vertices = Section.Positions.size();
        EXPECT_EQ(Section.Normals.size(), Vertices) << Case.Name;
        EXPECT_EQ(Section.Colors.size(), Vertices) << Case.Name;
        // UV1 is filled for the page section alone, with one entry per vertex; elsewhere it stays
        // empty.
        EXPECT_EQ(Section.UV1.size(), Key == PageSectionKeyBit + 3 ? Vertices : 0u) << Case.Name;
    }

    // Without usable textures every textured face takes the fallback colour in the -1 section.
    FCityObjectTextureKeys Plain;
    FCitySectionMap Sections;
    int32 Textured = 0;
    FCityObjectAppendSettings Settings = MakeSettings(false);
    Settings.FallbackColor = FLinearColor(0.5f, 0.25f, 0.125f, 1.0f);
    // Number 5 found a texture above. Here the face must still be drawn, but it is not counted as
    // textured.
    Append(MakeSquareObject({MakeFace(13, {0, 1, 2}, 5)}), Settings, Plain, Sections, Textured);
    ASSERT_TRUE(Sections.contains(VertexColorSectionKey));
    EXPECT_EQ(Sections[VertexColorSectionKey].Colors[0], Settings.FallbackColor);
    EXPECT_EQ(Textured, 0);
}

TEST(CityObjectSections, SkipFlagsLinesAndThePlacementTurn)
{
    FCityObjectTextureKeys Keys;
    FCityObjectAppendSettings Settings = MakeSettings(false);
    Settings.bDrawLines = false;
    Settings.Skips.bSkipRoadSurfaceFaces = true;
    Settings.Skips.bSkipDeckMarkerFaces = true;
    Settings.Skips.bSkipLightConeFaces = true;
    // Only the last face survives: its colour 49 differs from 48 and 128, which are skipped on the
    // same kind. The line face goes because bDrawLines is off.
    const FQuorlMeshObject Object =
        MakeSquareObject({MakeFace(15, {0, 1, 2}, 48), MakeFace(15, {0, 1, 2}, 128), MakeFace(20, {0, 1, 2}, 112),
                          MakeFace(11, {0, 1, 2}), MakeFace(1, {0, 4}), MakeFace(15, {0, 1, 2}, 49)});
    FCitySectionMap Sections;
    int32 Textured = 0;
    EXPECT_EQ(Append(Object, Settings, Keys, Sections, Textured, FVector(100.0, 200.0, 300.0)), 1);
    // Stored (1, 0, 0) is engine (0, 1, 0): turned to (0, -1, 0) and moved by P.
    EXPECT_EQ(Sections[VertexColorSectionKey].Positions[1], FVector(100.0, 199.0, 300.0));
}

TEST(CityObjectSections, DeckPlanesTakeTheHighestRoadFaceUnderTheMarkersAndRampsStayLow)
{
    // Two horizontal road faces over the stored x-z square, at heights 1 and 3, and a marker pair
    // at height 1.5, whose ceiling of 2.5 leaves the higher face out.
    FQuorlMeshObject Object;
    Object.Vertices = {{-One, One, -One},     {One, One, -One},     {One, One, One},     {-One, One, One},
                       {-One, 3 * One, -One}, {One, 3 * One, -One}, {One, 3 * One, One}, {-One, 3 * One, One},
                       {0, 3 * One / 2, 0},   {0, 3 * One / 2, 0}};
    Object.Faces = {MakeFace(15, {0, 1, 2, 3}, 48), MakeFace(15, {4, 5, 6, 7}, 48), MakeFace(20, {8, 9}, 112)};
    const FVector P(10.0, 20.0, 0.0);
    FCityDeckPlane Plane;
    ASSERT_TRUE(ComputeDeckPlane(Object, P, UnitsPerCm, 1.0f, Plane));
    EXPECT_FLOAT_EQ(Plane.Height, 1.0f);
    EXPECT_EQ(Plane.bValid, 1);
    // The plane is anchored at the placement point, and level faces give it no slope.
    EXPECT_DOUBLE_EQ(Plane.OriginX, 10.0);
    EXPECT_DOUBLE_EQ(Plane.SlopeX, 0.0);

    // Without markers the highest face wins, unless the object is a ramp: then faces more than
    // 1 cm above the placement point do not count.
    Object.Faces.pop_back();
    ASSERT_TRUE(ComputeDeckPlane(Object, P, UnitsPerCm, 1.0f, Plane));
    EXPECT_FLOAT_EQ(Plane.Height, 3.0f);
    // P.Z is 0, so the limit is 1, and the face at exactly 1 still counts: the bound is inclusive.
    Object.GeoId = 377;
    ASSERT_TRUE(ComputeDeckPlane(Object, P, UnitsPerCm, 1.0f, Plane));
    EXPECT_FLOAT_EQ(Plane.Height, 1.0f);
    // Only the face at 3 is left, too high for a ramp. Plane still holds the valid result of the
    // call before, so a failing call has to clear bValid, or its caller could go on with a stale
    // deck.
    Object.Faces.erase(Object.Faces.begin());
    EXPECT_FALSE(ComputeDeckPlane(Object, P, UnitsPerCm, 1.0f, Plane));
    EXPECT_EQ(Plane.bValid, 0);
}

TEST(CityObjectSections, AStreetLightConeReachesFromTheLampToItsWidestFoot)
{
    // A cone of kind-11 faces: apex at stored height 8, foot a square of half side 3 at 2.
    FQuorlMeshObject Lamp;
    Lamp.Vertices = {{0, 8 * One, 0}, {3 * One, 2 * One, 0}, {0, 2 * One, 3 * One}, {-3 * One, 2 * One, 0}};
    Lamp.Faces = {MakeFace(11, {0, 1, 2}), MakeFace(11, {0, 2, 3})};
    FCityStreetLightSpot Spot;
    // Scale 0.5 puts the apex at height 4 and the foot at height 1 with radius 1.5. The cone is
    // therefore 3 tall, and its half angle is atan(1.5 / 3) = 26.565 degrees.
    ASSERT_TRUE(ExtractStreetLightSpot(Lamp, UnitsPerCm, 0.5f, true, Spot));
    EXPECT_EQ(Spot.Location, FVector(0.0, 0.0, 4.0));
    EXPECT_FLOAT_EQ(Spot.ConeHeight, 3.0f);
    EXPECT_NEAR(Spot.ConeAngleDegrees, 26.565051f, 1e-4f);

    // The foot now belongs to a kind-1 face, which does not count, and the apex alone spans no
    // cone.
    Lamp.Faces = {MakeFace(11, {0}), MakeFace(1, {1, 2, 3})};
    EXPECT_FALSE(ExtractStreetLightSpot(Lamp, UnitsPerCm, 1.0f, true, Spot));
    // All three vertices lie at height 2, so there is no apex above a foot and no height to
    // measure.
    Lamp.Faces = {MakeFace(11, {1, 2, 3})};
    EXPECT_FALSE(ExtractStreetLightSpot(Lamp, UnitsPerCm, 1.0f, true, Spot));
}
