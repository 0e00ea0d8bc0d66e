/*
 * IsRoofSpawnSupported accepts a spawn point when the traces standing round it find roof close to
 * the point's height, which is tested by moving the roof edge, the point and the radius.
 */
#include "Traffic/VertigyroTrafficSystemActor.h"

#include "Collision/Queries/CollisionQueryParams.h"

#include "Engine/Collision/CollisionTestPrimitives.h"
#include "Engine/World/WorldTestFixture.h"
#include "World/Components/ShapeComponent.h"

#include <gtest/gtest.h>

TEST(VertigyroTrafficRoofSupport, EveryTraceRoundThePointMustFindRoofAtItsHeight)
{
    struct FCase
    {
        const char* Name;
        float Radius;
        double RoofWestEdge;
        double PointHeight;
        bool bSupported;
    };
    // The traces stand 45 cm round the point; the west one (i = 4) is the only one beyond 40 cm west.
    const FCase Cases[] = {
        {"roof all round", 45.0f, -1000.0, 1000.0, true},
        {"one trace missing", 45.0f, -40.0, 1000.0, false},
        {"roof 25 cm under the point", 45.0f, -1000.0, 1025.0, false},
        {"roof 15 cm under the point", 45.0f, -1000.0, 1015.0, true},
        {"radius 0", 0.0f, 500.0, 1000.0, true},
        {"negative radius", -5.0f, 500.0, 1000.0, true},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh world for each case, so that roofs do not pile up.
        FTestWorld World(false);
        // A roof whose top is at 1000 from its west edge to x = 1000.
        ACollisionTestBoxActor* Roof = World->SpawnActor<ACollisionTestBoxActor>(
            FVector((Case.RoofWestEdge + 1000.0) * 0.5, 0.0, 950.0), FRotator::ZeroRotator);
        // With the west edge at -40 the box has its centre at x = 480 and a half width of 520, so
        // it ends at 1000. The west trace at -45 misses it.
        Roof->Box->SetBoxExtent(FVector((1000.0 - Case.RoofWestEdge) * 0.5, 1000.0, 50.0));
        Roof->Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
        AVertigyroTrafficSystemActor* Traffic = World->SpawnActor<AVertigyroTrafficSystemActor>();
        Traffic->RoofSpawnSupportRadiusCm = Case.Radius;
        const FCollisionQueryParams Params;
        EXPECT_EQ(Traffic->IsRoofSpawnSupported(FVector(0.0, 0.0, Case.PointHeight), 1000.0f, Params), Case.bSupported)
            << Case.Name;
    }
}
