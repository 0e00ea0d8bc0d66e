// The scripted half minute flown by a pawn through the fixture world, its state and location hashed
// every sub-step against Tests/Fixtures/Flight/HelicopterFlightGoldenRun.txt: one line a second with the
// digest of that second's hashes. VERTIGYRO_UPDATE_GOLDEN=1 rewrites the list; change it only with
// a reason. The list is the same for every build type.
#include "Flight/VertigyroHelicopterPawn.h"

#include "Core/Math/MathUtility.h"
#include "Core/Strings/Printf.h"
#include "Fixtures/Flight/FlightStateHash.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Fixtures/Scopes/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
uint64 MixHash(uint64 Hash, uint64 Value)
{
    return (Hash ^ Value) * 1099511628211ull;
}

uint64 DoubleBits(double Value)
{
    uint64 Bits = 0;
    std::memcpy(&Bits, &Value, sizeof(Bits));
    return Bits;
}
} // namespace

TEST(VertigyroHelicopterFlightGoldenRun, ScriptedFlightMatchesTheHashList)
{
    FTestWorld World;
    HelicopterFlightWorld::BuildFlightWorld(World);
    AVertigyroHelicopterPawn* Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector(0.0, 0.0, 0.0));
    FMath::RandInit(ScriptedPawnFlight::RandomSeed);

    std::string Text = "# second, digest of its sub-step hashes (state and location), mode, altitude, x, y\n";
    uint64 Digest = 14695981039346656037ull;
    bool bTookOff = false;
    for (int32 Step = 0; Step < ScriptedPawnFlight::StepCount; ++Step)
    {
        ScriptedPawnFlight::ApplyInputs(*Pawn, Step);
        World.Tick(1, 1.0f / ScriptedPawnFlight::StepsPerSecond);
        const FVector Location = Pawn->GetActorLocation();
        Digest = MixHash(Digest, HashFlightState(Pawn->FlightState));
        for (const double Axis : {Location.X, Location.Y, Location.Z})
        {
            Digest = MixHash(Digest, DoubleBits(Axis));
        }
        bTookOff = bTookOff || !Pawn->bIsLanded;
        if ((Step + 1) % ScriptedPawnFlight::StepsPerSecond == 0)
        {
            Text +=
                Printf("%d %016llx mode=%d altitude=%d x=%d y=%d\n", (Step + 1) / ScriptedPawnFlight::StepsPerSecond,
                       static_cast<unsigned long long>(Digest), static_cast<int32>(Pawn->FlightState.Mode),
                       Pawn->FlightState.Altitude, Pawn->FlightState.X, Pawn->FlightState.Y);
        }
    }
    EXPECT_TRUE(bTookOff);
    EXPECT_TRUE(Pawn->bIsLanded) << "the script ends on the ground";

    std::string Message;
    EXPECT_TRUE(MatchesGoldenFile(std::vector<uint8>(Text.begin(), Text.end()),
                                  "Tests/Fixtures/Flight/HelicopterFlightGoldenRun.txt", Message))
        << Message;
}
