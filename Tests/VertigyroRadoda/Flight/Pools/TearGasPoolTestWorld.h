#pragma once

#include "City/Effects/Particles/VertigyroParticleFXComponent.h"
#include "Fixtures/Flight/HelicopterFlightWorld.h"
#include "Flight/Pools/VertigyroTearGasPoolComponent.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"

#include "Engine/World/WorldTestFixture.h"

#include <string>
#include <utility>
#include <vector>

// Records the replay's effect spawns for the scope, as a take would: the pool's launches and the
// puffs it asks of the particle pool.
struct FRecordedTearGasSpawns
{
    FRecordedTearGasSpawns()
    {
        Spawns().clear();
        GVertigyroReplayRecording = true;
        SetReplayEffectSpawnHook([](const std::string& Id, const FVertigyroReplayEffectSpawn& Spawn)
                                 { Spawns().emplace_back(Id, Spawn); });
    }
    ~FRecordedTearGasSpawns()
    {
        GVertigyroReplayRecording = false;
        SetReplayEffectSpawnHook(nullptr);
    }
    static std::vector<std::pair<std::string, FVertigyroReplayEffectSpawn>>& Spawns()
    {
        static std::vector<std::pair<std::string, FVertigyroReplayEffectSpawn>> Recorded;
        return Recorded;
    }
    // The puffs of that kind recorded since the last call to TakePuffs.
    int32 TakePuffs(uint8 Kind)
    {
        int32 Count = 0;
        for (std::size_t Index = Seen; Index < Spawns().size(); ++Index)
        {
            const FVertigyroReplayEffectSpawn& Spawn = Spawns()[Index].second;
            Count += Spawn.Form == 1 && Spawn.IntA == Kind ? 1 : 0;
        }
        return Count;
    }
    void MarkSeen() { Seen = Spawns().size(); }
    std::size_t Seen = 0;
};

// The helicopter's collision world (flat land at Z 0, a roof, a leaning wall, two water tiles)
// with a flight pawn whose own tear-gas pool is under test, its puffs going to a particle pool.
struct FTearGasFlightWorld
{
    FTearGasFlightWorld() : World(false)
    {
        City = HelicopterFlightWorld::BuildFlightWorld(World);
        Pawn = HelicopterFlightWorld::SpawnFlightPawn(World, FVector(0.0, 0.0, 0.0));
        Pool = Pawn->TearGasPool;
        Effects = NewObject<UVertigyroParticleFXComponent>(Pawn, "TestEffects");
        Pool->SetEffectsComponent(Effects);
    }

    // Slot 0 holds a canister at Location along the unit Direction at Speed units per second.
    FVertigyroTearGasCanister& Place(const FVector& Location, const FIntVector& Direction, int32 Speed)
    {
        FVertigyroTearGasCanister& Canister = Pool->Canisters[0];
        Canister.bActive = 1;
        Canister.Location = Location;
        Canister.Projectile.Direction = Direction;
        Canister.Projectile.Speed = Speed;
        return Canister;
    }

    FTestWorld World;
    AUrbanexCityActor* City = nullptr;
    AVertigyroHelicopterPawn* Pawn = nullptr;
    UVertigyroTearGasPoolComponent* Pool = nullptr;
    UVertigyroParticleFXComponent* Effects = nullptr;
};
