/*
 * Checks the renderer's arithmetic on the CPU with inputs small enough to work out by hand. The
 * tests follow a frame's decisions: where a point lands on screen, which spheres the view keeps,
 * how meshes and instances are grouped into bounded runs, which lights are chosen and which of
 * them reach a run, and how exposure follows measured luminance. Grouping and light selection hand
 * their results on as flat arrays and bit masks, so much of the checking concerns order, offsets
 * and bounds. Each test builds its own inputs and shares no state with the others, but the
 * exposure steps build on one another.
 */
#include "Platform/OpenGL/Lighting/GLAutoExposure.h"
#include "Platform/OpenGL/Lighting/GLLightSelection.h"
#include "Platform/OpenGL/Scene/GLCoordinateFrame.h"
#include "Platform/OpenGL/Scene/GLDrawChunks.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Render/Backend/RenderScene.h"
#include "Render/Lights/DirectionalLightComponent.h"
#include "Render/Lights/PointLightComponent.h"
#include "Render/Lights/SpotLightComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The parts of the renderer that are arithmetic: no GL context needed.

namespace
{
// Where the GL matrices put an engine point (camera-relative), as normalised device coordinates.
FVector ProjectToNdc(const FVector& Point, const FRotator& CameraRotation, float Fov, float Aspect, bool bReverseZ)
{
    // The rotation applies first and the projection second, because points are multiplied in as
    // columns. There is no translation step: the point must already be relative to the camera.
    const FGLMatrix ViewProjection = GLCoordinateFrame::MakeProjection(Fov, Aspect, 10.0f, 100000.0f, bReverseZ) *
                                     GLCoordinateFrame::MakeViewRotation(CameraRotation);
    float Clip[4] = {};
    const float In[4] = {static_cast<float>(Point.X), static_cast<float>(Point.Y), static_cast<float>(Point.Z), 1.0f};
    for (int Row = 0; Row < 4; ++Row)
    {
        for (int Column = 0; Column < 4; ++Column)
        {
            Clip[Row] += ViewProjection.At(Row, Column) * In[Column];
        }
    }
    // The perspective divide needs a point off the camera's own plane, where Clip[3] would be
    // zero.
    return FVector(Clip[0] / Clip[3], Clip[1] / Clip[3], Clip[2] / Clip[3]);
}
} // namespace

TEST(GLCoordinateFrameTest, EngineForwardRightAndUpBecomeDepthAndScreenRightAndUp)
{
    // The expected depth is the near distance over the distance ahead, 10 / 1000 = 0.01, within
    // the tolerance used below. Rotators are pitch, yaw, roll: pitched to -90 the camera looks
    // down and +X becomes screen up, and rolled by 90 a point 500 above the axis moves to -0.5
    // across.
    struct FCase
    {
        FVector Point;
        FRotator Rotation;
        FVector ExpectedNdc;
    };
    // 90 degrees across, square image: a point 1000 ahead and 1000 aside sits on the image edge.
    const FCase Cases[] = {
        {{1000, 0, 0}, FRotator::ZeroRotator, {0, 0, 0.01}},     {{1000, 1000, 0}, FRotator::ZeroRotator, {1, 0, 0.01}},
        {{1000, 0, 500}, FRotator::ZeroRotator, {0, 0.5, 0.01}}, {{0, 1000, 0}, FRotator(0, 90, 0), {0, 0, 0.01}},
        {{0, 0, -1000}, FRotator(-90, 0, 0), {0, 0, 0.01}},      {{500, 0, -1000}, FRotator(-90, 0, 0), {0, 0.5, 0.01}},
        {{1000, 0, 0}, FRotator(0, 0, 90), {0, 0, 0.01}},        {{1000, 0, 500}, FRotator(0, 0, 90), {-0.5, 0, 0.01}},
    };
    for (const FCase& Case : Cases)
    {
        const FVector Ndc = ProjectToNdc(Case.Point, Case.Rotation, 90.0f, 1.0f, true);
        EXPECT_TRUE(Ndc.Equals(Case.ExpectedNdc, 1e-4))
            << Case.Point.ToString() << " seen with " << Case.Rotation.ToString() << " -> " << Ndc.ToString();
    }
    // Reversed depth: the near plane at 1, farther points towards 0; the classic mapping the other way.
    EXPECT_NEAR(ProjectToNdc({10, 0, 0}, FRotator::ZeroRotator, 90, 1, true).Z, 1.0, 1e-5);
    // This point lies beyond the far distance of 100000, and its depth must still come out near or
    // below 0.
    EXPECT_LT(ProjectToNdc({1e6, 0, 0}, FRotator::ZeroRotator, 90, 1, true).Z, 1e-4);
    // The classic mapping puts the near plane at -1, so the two modes differ in range as well as
    // in direction.
    EXPECT_NEAR(ProjectToNdc({10, 0, 0}, FRotator::ZeroRotator, 90, 1, false).Z, -1.0, 1e-4);
    EXPECT_NEAR(ProjectToNdc({1000, 0, 0}, FRotator::ZeroRotator, 90, 2, false).Y, 0.0, 1e-6);
    // At 1000 ahead, 90 degrees across gives a half width of 1000, and an aspect of 2 gives a half
    // height of 500, so 250 up lands at 0.5. A vertical field of view would give 0.25.
    EXPECT_NEAR(ProjectToNdc({1000, 0, 250}, FRotator::ZeroRotator, 90, 2, false).Y, 0.5, 1e-5)
        << "the field of view is horizontal";
}

TEST(GLCoordinateFrameTest, FrustumKeepsSpheresThatReachIntoTheViewOnly)
{
    const auto Frustum = GLCoordinateFrame::FViewFrustum::Make(FRotator::ZeroRotator, 90.0f, 2.0f);
    EXPECT_TRUE(Frustum.IntersectsSphere({1000, 0, 0}, 1));
    // The centre is behind the camera, but the side planes pass about 35 cm from it and the sphere
    // is 100 cm wide to each side, so it must be kept.
    EXPECT_TRUE(Frustum.IntersectsSphere({-50, 0, 0}, 100)) << "around the camera";
    EXPECT_FALSE(Frustum.IntersectsSphere({-500, 0, 0}, 100)) << "behind";
    // The right plane runs at 45 degrees, so the centre is (1300 - 1000) / sqrt(2) = 212 outside
    // it, more than the radius. At 1100 the distance is 71 and the sphere reaches in.
    EXPECT_FALSE(Frustum.IntersectsSphere({1000, 1300, 0}, 100)) << "right of the view";
    EXPECT_TRUE(Frustum.IntersectsSphere({1000, 1100, 0}, 100)) << "touching the right edge";
    // The top plane rises 0.5 per unit ahead, so the centre is 200 / sqrt(1.25) = 179 outside it.
    // The next case is 45 outside, less than its radius of 100.
    EXPECT_FALSE(Frustum.IntersectsSphere({1000, 0, 700}, 100)) << "above: half as tall as wide";
    EXPECT_TRUE(Frustum.IntersectsSphere({1000, 0, 550}, 100));
}

TEST(GLDrawChunksTest, BigMeshesSplitIntoBorderingRunsThatHoldEveryTriangleOnceInsideTheirSphere)
{
    using GLDrawChunks::CellSizeCm;
    using GLDrawChunks::MaxCellsPerSide;
    // A floor of Quads x Quads squares, Span cm a side, two triangles each.
    const auto MakeFloor = [](int32 Quads, double Span, std::vector<FVector>& Positions, std::vector<uint32>& Indices)
    {
        // Both vectors are emptied first because the caller's contents would otherwise shift the
        // vertex numbers computed below.
        Positions.clear();
        Indices.clear();
        for (int32 Y = 0; Y <= Quads; ++Y)
        {
            for (int32 X = 0; X <= Quads; ++X)
            {
                // Vertices are stored row by row, Quads + 1 to a row. The uneven heights, 0 to 60
                // cm, give the bounds a Z size to cover.
                Positions.emplace_back(X * Span / Quads, Y * Span / Quads, (X * Y) % 7 * 10.0);
            }
        }
        for (int32 Y = 0; Y < Quads; ++Y)
        {
            for (int32 X = 0; X < Quads; ++X)
            {
                // With 4 quads a row holds 5 vertices, so the quad at X 1, Y 2 starts at vertex 11
                // and gives the triangles 11, 12, 17 and 11, 17, 16.
                const uint32 Corner = static_cast<uint32>(Y * (Quads + 1) + X);
                const uint32 Row = static_cast<uint32>(Quads + 1);
                Indices.insert(Indices.end(),
                               {Corner, Corner + 1, Corner + Row + 1, Corner, Corner + Row + 1, Corner + Row});
            }
        }
    };
    // The first floor fits in one cell and the second covers 4 by 4 cells. The third spans four
    // times as many cells as a side may have, so the count must stop at the limit; its quads are
    // slightly narrower than the widened cells, and every cell is expected to be occupied.
    const struct
    {
        int32 Quads;
        double Span;
        std::size_t ExpectedChunks;
    } Cases[] = {{4, 0.8 * CellSizeCm, 1},
                 {40, 4.0 * CellSizeCm, 16},
                 {MaxCellsPerSide + 1, 4.0 * MaxCellsPerSide * CellSizeCm,
                  static_cast<std::size_t>(MaxCellsPerSide * MaxCellsPerSide)}};
    for (const auto& Case : Cases)
    {
        std::vector<FVector> Positions;
        std::vector<uint32> Indices;
        MakeFloor(Case.Quads, Case.Span, Positions, Indices);
        // Grouping reorders the indices in place, so a copy is needed to compare against
        // afterwards.
        std::vector<uint32> Original = Indices;
        const std::vector<FGLDrawChunk> Chunks = GLDrawChunks::GroupTriangles(Positions, Indices);
        ASSERT_EQ(Chunks.size(), Case.ExpectedChunks) << Case.Span;
        // Next is where the following run has to start. With the final check against the index
        // count, it proves that the runs cover the list without gaps or overlaps.
        uint32 Next = 0;
        for (std::size_t Index = 0; Index < Chunks.size(); ++Index)
        {
            const FGLDrawChunk& Chunk = Chunks[Index];
            EXPECT_EQ(Chunk.First, Next) << "runs follow each other without gaps";
            Next = Chunk.First + Chunk.Count;
            for (uint32 Corner = Chunk.First; Corner < Next; ++Corner)
            {
                const FVector Offset = Positions[Indices[Corner]] - Chunk.Center;
                EXPECT_LE(FVector::Dist(Positions[Indices[Corner]], Chunk.Center), Chunk.Radius + 1e-6);
                EXPECT_TRUE(std::abs(Offset.X) <= Chunk.Extent.X + 1e-6 &&
                            std::abs(Offset.Y) <= Chunk.Extent.Y + 1e-6 && std::abs(Offset.Z) <= Chunk.Extent.Z + 1e-6)
                    << "inside the run's box";
            }
            if (Index > 0)
            {
                const double Apart = FVector::Dist(Chunks[Index - 1].Center, Chunk.Center);
                // Overlapping spheres show that consecutive runs are neighbours in space, so a
                // cell order that jumped across the floor would fail.
                EXPECT_LT(Apart, Chunks[Index - 1].Radius + Chunk.Radius) << "run " << Index << " borders the last";
            }
        }
        EXPECT_EQ(Next, Indices.size());
        // The same triangles, each once, with their corners in their order.
        const auto Triangles = [](const std::vector<uint32>& List)
        {
            std::vector<std::array<uint32, 3>> Result;
            // Adding 2 to the index, instead of subtracting from the size, keeps the unsigned
            // comparison right for an empty list.
            for (std::size_t Index = 0; Index + 2 < List.size(); Index += 3)
            {
                Result.push_back({List[Index], List[Index + 1], List[Index + 2]});
            }
            // Sorting whole triangles ignores the order that grouping gave them. Corners inside a
            // triangle are left alone, so a flipped or rotated triangle still shows as a
            // difference.
            std::sort(Result.begin(), Result.end());
            return Result;
        };
        EXPECT_EQ(Triangles(Indices), Triangles(Original));
    }

    std::vector<uint32> Order;
    // Instances 0 and 2 are near each other and share a run, which makes the order 0, 2, 1. Along
    // X their spheres cover -10 to 130, so the centre is at 60 and the radius 70: 60 + 10 on one
    // side, 40 + 30 on the other.
    const std::vector<FGLDrawChunk> Spheres =
        GLDrawChunks::GroupSpheres({{0, 0, 0}, {30000, 0, 0}, {100, 0, 0}}, {10.0, 20.0, 30.0}, Order);
    ASSERT_EQ(Spheres.size(), 2u);
    EXPECT_EQ(Order, (std::vector<uint32>{0, 2, 1}));
    EXPECT_EQ(Spheres[0].Count, 2u);
    EXPECT_NEAR(Spheres[0].Radius, 40.0 + 30.0, 1e-9) << "reaches round the whole of each instance";
    // Order still holds three indices here while there are no positions, and the result must be no
    // runs at all.
    EXPECT_TRUE(GLDrawChunks::GroupTriangles({}, Order).empty());
}

TEST(GLDrawChunksTest, ACellsPartsCoverItsRunInOrderEachInsideItsOwnBounds)
{
    // Sixteen instances 10 m apart in one cell, two more at either end of a cell far off, and a
    // lone instance in a third.
    std::vector<FVector> Centers;
    std::vector<double> Radii;
    for (int32 Y = 0; Y < 4; ++Y)
    {
        for (int32 X = 0; X < 4; ++X)
        {
            Centers.emplace_back(X * 1000.0 + 500.0, Y * 1000.0 + 500.0, 0.0);
            Radii.push_back(100.0);
        }
    }
    Centers.insert(Centers.end(), {{16000.0, 500.0, 0.0}, {20000.0, 500.0, 0.0}, {20000.0, 9000.0, 0.0}});
    Radii.insert(Radii.end(), {50.0, 50.0, 50.0});
    std::vector<uint32> Order;
    const std::vector<FGLDrawChunk> Cells = GLDrawChunks::GroupSpheres(Centers, Radii, Order);
    ASSERT_TRUE(GLDrawChunks::IsSplit(Cells));
    // Counts the cells that keep a list of parts, so that the loop below cannot pass by skipping
    // all of them.
    std::size_t Split = 0;
    for (const FGLDrawChunk& Cell : Cells)
    {
        if (Cell.Parts.empty())
        {
            continue;
        }
        ++Split;
        // A part's First counts from the start of the whole order, not from its cell, so the walk
        // begins at the cell's own First.
        uint32 Next = Cell.First;
        for (const FGLDrawChunk& Part : Cell.Parts)
        {
            EXPECT_EQ(Part.First, Next) << "parts follow each other without gaps";
            // Splitting goes one level deep: a part has no parts of its own.
            EXPECT_TRUE(Part.Parts.empty());
            Next = Part.First + Part.Count;
            for (uint32 Item = Part.First; Item < Next; ++Item)
            {
                // Runs index into Order, which in turn gives the instance's place in Centers and
                // Radii.
                const FVector& Center = Centers[Order[Item]];
                // The sphere must hold the instance's full radius, while the box checks below ask
                // only that its centre lies inside.
                EXPECT_LE(FVector::Dist(Center, Part.Center) + Radii[Order[Item]], Part.Radius + 1e-6);
                EXPECT_LE(std::abs(Center.X - Part.Center.X), Part.Extent.X + 1e-6);
                EXPECT_LE(std::abs(Center.Y - Part.Center.Y), Part.Extent.Y + 1e-6);
            }
            EXPECT_LT(Part.Radius, Cell.Radius) << "a part is smaller than its cell";
        }
        EXPECT_EQ(Next, Cell.First + Cell.Count) << "the parts hold the whole cell";
    }
    EXPECT_EQ(Split, 2u) << "the cells with instances apart; the lone instance's cell has one part and keeps none";
    // Relies on the order of the cells as well: the lone instance's cell has to come last.
    EXPECT_EQ(Cells.back().Count, 1u);
    EXPECT_TRUE(Cells.back().Parts.empty());

    std::vector<uint32> One;
    EXPECT_FALSE(GLDrawChunks::IsSplit(GLDrawChunks::GroupSpheres({{0, 0, 0}, {0, 0, 0}}, {5.0, 5.0}, One)))
        << "instances all in one part draw whole";
}

TEST(GLLightSelectionTest, NearestLocalLightsWinTheBudgetAndTheBrightestSunIsTheKey)
{
    FRootObjectScope Scope;
    FRenderScene Scene;
    // Four lights more than the budget, so the number dropped is known exactly.
    const int32 NumLights = GLLightBudget::MaxLocalLights + 4;
    // Farthest first, so scene order alone would pick the wrong ones.
    for (int32 Index = 0; Index < NumLights; ++Index)
    {
        UPointLightComponent* const Light = Scope.Make<UPointLightComponent>();
        Light->SetWorldLocation(FVector(100.0 * (NumLights - Index), 0, 0));
        Scene.LocalLights.push_back(Light);
    }
    UPointLightComponent* const Dark = Scope.Make<UPointLightComponent>();
    Dark->SetIntensity(0.0f);
    // A light without intensity goes in front, where it would be taken first. It must neither use
    // a slot nor count as dropped, which is why four are dropped and not five.
    Scene.LocalLights.insert(Scene.LocalLights.begin(), Dark);
    UDirectionalLightComponent* const Moon = Scope.Make<UDirectionalLightComponent>();
    Moon->SetIntensity(0.5f);
    UDirectionalLightComponent* const Sun = Scope.Make<UDirectionalLightComponent>();
    Sun->SetIntensity(100000.0f);
    Sun->SetWorldRotation(FRotator(-30, 0, 0));
    UDirectionalLightComponent* const Third = Scope.Make<UDirectionalLightComponent>();
    // The brightest sits in the middle, so taking the first or the last as the key light would
    // fail. Three are offered and two are kept.
    Scene.DirectionalLights = {Moon, Sun, Third};

    const FGLFrameLights Lights = SelectFrameLights(Scene, FVector(0, 0, 0));
    ASSERT_EQ(Lights.NumLocal, GLLightBudget::MaxLocalLights);
    EXPECT_EQ(Lights.NumDroppedLocal, 4);
    for (int32 Index = 0; Index < Lights.NumLocal; ++Index)
    {
        // Each local light fills four floats: position relative to the camera, then radius. Index
        // * 4 is therefore its X, and the nearest light stands at 100.
        EXPECT_FLOAT_EQ(Lights.LocalPositionRadius[Index * 4], 100.0f * (Index + 1)) << "nearest first";
    }
    EXPECT_EQ(Lights.NumDirectional, 2);
    EXPECT_TRUE(Lights.bHasKeyLight);
    EXPECT_FLOAT_EQ(Lights.KeyIlluminanceLux, 100000.0f);
    // A pitch of -30 gives a forward Z of -0.5, and the stored direction is the reverse of the way
    // the light shines.
    EXPECT_NEAR(Lights.KeyDirection.Z, 0.5, 1e-6) << "towards the light, which shines 30 degrees down";
    EXPECT_NEAR(Lights.DirectionalColor[0], 100000.0f, 1.0f) << "brightest first";

    // Relative to the camera, the spot's cone and its axis.
    FRenderScene SpotScene;
    USpotLightComponent* const Spot = Scope.Make<USpotLightComponent>();
    Spot->SetWorldLocationAndRotation(FVector(500, 0, 300), FRotator(-90, 0, 0));
    Spot->SetInnerConeAngle(10.0f);
    Spot->SetOuterConeAngle(20.0f);
    SpotScene.LocalLights = {Spot};
    // The camera is 200 below the lamp, so the stored Z is 300 - 100 = 200. The axis is stored the
    // way the spot shines, unlike the key light's direction.
    const FGLFrameLights SpotLights = SelectFrameLights(SpotScene, FVector(500, 0, 100));
    ASSERT_EQ(SpotLights.NumLocal, 1);
    EXPECT_FLOAT_EQ(SpotLights.LocalPositionRadius[2], 200.0f);
    EXPECT_NEAR(SpotLights.LocalDirection[2], -1.0f, 1e-6f);
    EXPECT_NEAR(SpotLights.LocalDirection[3], std::cos(20.0 * DOUBLE_PI / 180.0), 1e-6);
    // One over the difference of the two cosines, 1 / (0.9848 - 0.9397), about 22.2. Multiplying a
    // cosine's excess over the outer one by it gives 0 at the outer angle and 1 at the inner.
    EXPECT_NEAR(SpotLights.LocalSpot[0],
                1.0 / (std::cos(10.0 * DOUBLE_PI / 180.0) - std::cos(20.0 * DOUBLE_PI / 180.0)), 1e-2);
}

TEST(GLLightSelectionTest, ALightReachesARunOnlyWhereItsSphereMeetsTheRunsBox)
{
    // A flat run of ground 100 m square; its bounding sphere reaches 71 m from the centre.
    const FVector Center(0.0, 0.0, 0.0);
    const FVector Extent(5000.0, 5000.0, 10.0);
    const double Radius = Extent.Size();
    // Distances are to the nearest point of the box. From above it is 1000 - 10 = 990, and off the
    // corner it is 600 * sqrt(2) = 849, between the two radii tried. Beside the edge it is 4000,
    // so a radius of 3000 misses the box although it overlaps the bounding sphere.
    const struct
    {
        FVector Position;
        float LightRadius;
        bool bReaches;
    } Cases[] = {
        {{0.0, 0.0, 1000.0}, 900.0f, false},    // above the middle, short of the ground
        {{0.0, 0.0, 1000.0}, 1200.0f, true},    // above the middle, down to the ground
        {{5600.0, 5600.0, 0.0}, 800.0f, false}, // off a corner: inside the sphere's reach only
        {{5600.0, 5600.0, 0.0}, 900.0f, true},  // off a corner, reaching round it
        {{9000.0, 0.0, 0.0}, 3000.0f, false},   // beside an edge, 40 m off
        {{9000.0, 0.0, 0.0}, 4100.0f, true},    {{-4000.0, 3000.0, 5.0}, 1.0f, true}, // inside the run
    };
    FGLFrameLights Lights;
    Lights.NumLocal = static_cast<int32>(std::size(Cases));
    uint32 Expected = 0;
    for (std::size_t Index = 0; Index < std::size(Cases); ++Index)
    {
        float* const Light = &Lights.LocalPositionRadius[Index * 4];
        Light[0] = static_cast<float>(Cases[Index].Position.X);
        Light[1] = static_cast<float>(Cases[Index].Position.Y);
        Light[2] = static_cast<float>(Cases[Index].Position.Z);
        Light[3] = Cases[Index].LightRadius;
        // Bit n stands for local light n, so the seven cases build the expected mask in the order
        // they are listed.
        Expected |= Cases[Index].bReaches ? 1u << Index : 0u;
    }
    EXPECT_EQ(GetLocalLightsReaching(Lights, Center, Radius, Extent), Expected);
    // The sphere still bounds a run whose box is loose (a rotated one's): only the lights that
    // reach within 1 m of the centre are left.
    EXPECT_EQ(GetLocalLightsReaching(Lights, Center, 100.0, FVector(1e6)), 1u << 1);
}

TEST(GLLightSelectionTest, ASpotLightReachesOnlyWhatMeetsItsCone)
{
    // A headlight at the origin shining along +X, 26 degrees out to its cone's edge, 18 m reach.
    FGLFrameLights Lights;
    Lights.NumLocal = 1;
    Lights.LocalPositionRadius = {0.0f, 0.0f, 0.0f, 1800.0f};
    // The fourth float is the cosine of the outer half angle, the same layout that light selection
    // fills in.
    Lights.LocalDirection = {1.0f, 0.0f, 0.0f, static_cast<float>(std::cos(26.0 * DOUBLE_PI / 180.0))};
    const double Tan26 = std::tan(26.0 * DOUBLE_PI / 180.0);
    // A centre 60 above the cone's edge is 60 * cos(26) = 54 from its surface, so a radius of 50
    // misses and 70 reaches. Behind the lamp the nearest lit point is the lamp itself, 300 away,
    // which separates 200 from 400.
    const struct
    {
        FVector Center;
        double Radius;
        bool bReaches;
    } Cases[] = {
        {{1000.0, 0.0, 0.0}, 10.0, true},                    // on the axis
        {{1000.0, 1000.0 * Tan26 - 5.0, 0.0}, 1.0, true},    // just inside the cone's edge
        {{1000.0, 0.0, 1000.0 * Tan26 + 60.0}, 50.0, false}, // just outside it, above
        {{1000.0, 0.0, 1000.0 * Tan26 + 60.0}, 70.0, true},  // reaching over the edge
        {{-300.0, 0.0, 0.0}, 200.0, false},                  // behind the lamp
        {{-300.0, 0.0, 0.0}, 400.0, true},                   // round the lamp itself
        {{0.0, 1000.0, 0.0}, 200.0, false},                  // beside it
    };
    for (const auto& Case : Cases)
    {
        // The box is a cube around the sphere, so it cannot rule out a light that the sphere would
        // meet.
        EXPECT_EQ(GetLocalLightsReaching(Lights, Case.Center, Case.Radius, FVector(Case.Radius)),
                  Case.bReaches ? 1u : 0u)
            << Case.Center.X << " " << Case.Center.Y << " " << Case.Center.Z << " r " << Case.Radius;
    }
    // A point light shines all round.
    Lights.LocalDirection = {0.0f, 0.0f, 0.0f, -2.0f};
    // No cosine is below -1, so an outer cosine of -2 admits every direction. The same run behind
    // the lamp that the spot missed is now reached.
    EXPECT_EQ(GetLocalLightsReaching(Lights, FVector(-300.0, 0.0, 0.0), 200.0, FVector(200.0)), 1u);
}

TEST(GLLightSelectionTest, IntensityUnitsBecomeLuxAtOneCentimetre)
{
    FRootObjectScope Scope;
    struct FCase
    {
        ELightUnits Units;
        float Intensity;
        bool bSpot;
        float Expected;
    };
    const float Cos20 = static_cast<float>(std::cos(20.0 * DOUBLE_PI / 180.0));
    // One candela is 10000 lux at 1 cm, since 1 / 0.01 squared is 10000. Lumens are divided by the
    // solid angle lit: 4 pi for a point light, 2 pi (1 - cos 20) for the spot, so both rows come
    // to one candela. A unitless 625 needs a factor of 16.
    const FCase Cases[] = {
        {ELightUnits::Candelas, 2.0f, false, 20000.0f},
        {ELightUnits::Unitless, 625.0f, false, 10000.0f},
        {ELightUnits::Lumens, 4.0f * PI, false, 10000.0f},
        {ELightUnits::Lumens, 2.0f * PI * (1.0f - Cos20), true, 10000.0f},
        {ELightUnits::EV, 3.0f, false, 10000.0f},
    };
    for (const FCase& Case : Cases)
    {
        UPointLightComponent* const Light =
            Case.bSpot ? Scope.Make<USpotLightComponent>() : Scope.Make<UPointLightComponent>();
        if (Case.bSpot)
        {
            // The cone has to be set before the intensity is read, because the spot's lumens are
            // spread over its outer angle.
            static_cast<USpotLightComponent*>(Light)->SetOuterConeAngle(20.0f);
        }
        Light->SetIntensityUnits(Case.Units);
        Light->SetIntensity(Case.Intensity);
        // The tolerance is relative, one part in ten thousand, so 20000 may be off by 2.
        EXPECT_NEAR(GetLocalLightShaderIntensity(*Light), Case.Expected, Case.Expected * 1e-4)
            << static_cast<int>(Case.Units) << (Case.bSpot ? " spot" : " point");
    }
    UPointLightComponent* const Exponent = Scope.Make<UPointLightComponent>();
    Exponent->SetUseInverseSquaredFalloff(false);
    Exponent->SetIntensity(20.0f);
    EXPECT_FLOAT_EQ(GetLocalLightShaderIntensity(*Exponent), 20.0f) << "an exponent falloff has no unit";
}

TEST(GLAutoExposureTest, FirstMeasurementIsTakenAtOnceThenTheEyeAdaptsAtItsSpeed)
{
    FGLAutoExposure Exposure;
    Exposure.GuessFromKeyLight(100000.0f);
    // A guess gives a usable exposure but does not count as a measurement, so the next measurement
    // is still the first.
    EXPECT_FALSE(Exposure.HasMeasurement());
    EXPECT_GT(Exposure.GetExposure(), 0.0f);

    // At 0.016 seconds an adapting eye would hardly move, so reaching 2000 in full shows that the
    // first measurement skips adaptation.
    Exposure.AddMeasurement(2000.0f, 0.016f);
    EXPECT_FLOAT_EQ(Exposure.GetAdaptedLuminanceNits(), 2000.0f);
    EXPECT_FLOAT_EQ(Exposure.GetExposure(), FGLAutoExposure::MiddleGrey / 2000.0f);
    Exposure.GuessFromKeyLight(5.0f);
    EXPECT_FLOAT_EQ(Exposure.GetAdaptedLuminanceNits(), 2000.0f) << "guesses stop once measured";

    // One second towards a scene 8 times brighter moves BrighteningSpeed light values.
    Exposure.AddMeasurement(16000.0f, 0.5f);
    // Adaptation is linear in light values, the base 2 logarithm of luminance. The target is
    // log2(16000 / 2000) = 3 away, so this check holds while half a second at BrighteningSpeed
    // covers no more than 3.
    EXPECT_NEAR(std::log2(Exposure.GetAdaptedLuminanceNits() / 2000.0f), FGLAutoExposure::BrighteningSpeed * 0.5f,
                1e-4);
    // The remaining distance must fit into one second, so with the half second before it this step
    // needs a BrighteningSpeed of at least 2.
    Exposure.AddMeasurement(16000.0f, 1.0f);
    EXPECT_FLOAT_EQ(Exposure.GetAdaptedLuminanceNits(), 16000.0f) << "never overshoots";
    Exposure.AddMeasurement(1000.0f, 1.0f);
    // Going down has its own speed. The drop to 1000 is 4 light values, so DarkeningSpeed must not
    // exceed 4 for the whole second to show.
    EXPECT_NEAR(std::log2(16000.0f / Exposure.GetAdaptedLuminanceNits()), FGLAutoExposure::DarkeningSpeed, 1e-4);

    Exposure.AddMeasurement(std::nanf(""), 1.0f);
    Exposure.AddMeasurement(-1.0f, 1.0f);
    // The last usable measurement stays in place after both a NaN and a negative value.
    EXPECT_FLOAT_EQ(Exposure.GetMeasuredLuminanceNits(), 1000.0f) << "unusable measurements are ignored";

    FGLAutoExposure Night;
    Night.AddMeasurement(0.001f, 0.016f);
    // The floor applies even to a first measurement. Exposure divides by the adapted luminance, so
    // without it a nearly black scene would be brightened enormously.
    EXPECT_FLOAT_EQ(Night.GetAdaptedLuminanceNits(), FGLAutoExposure::MinAdaptedNits);
    EXPECT_FLOAT_EQ(Night.GetMeasuredLuminanceNits(), 0.001f) << "the measurement itself is reported unclamped";
}
