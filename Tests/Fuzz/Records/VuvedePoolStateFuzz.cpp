#include "PoolRecordFuzz.h"

#include "Core/Math/Rotator.h"
#include "Flight/Pools/VertigyroVuvedePoolComponent.h"
#include "Render/Mesh/ProceduralMeshComponent.h"

// A weapon pool's record: refused untouched, or restored, written back alike and flown three
// frames with its tracers drawn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    return RunPoolRecordInput<UVertigyroVuvedePoolComponent>(
        "FuzzWeapons",
        [](UVertigyroVuvedePoolComponent& Pool)
        { Pool.BulletMesh = NewObject<UProceduralMeshComponent>(&Pool, "VuvedeMachineGunTracers"); },
        3,
        [](UVertigyroVuvedePoolComponent& Pool)
        {
            Pool.AdvanceFrame(0.1f);
            Pool.RebuildTracers(FVector(0.0), FRotator(10.0, 20.0, 0.0));
        },
        Data, Size);
}
