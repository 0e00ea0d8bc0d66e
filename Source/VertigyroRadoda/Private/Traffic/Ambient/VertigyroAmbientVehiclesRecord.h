#pragma once

#include "Core/CoreTypes.h"
#include "Traffic/Ambient/VertigyroAmbientAirVehicle.h"
#include "Traffic/Ambient/VertigyroAmbientBoat.h"
#include "Traffic/Ambient/VertigyroAmbientTrain.h"
#include "Traffic/Ambient/VertigyroAmbientWreck.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// The ambient vehicles' live state as a saved game keeps it: the 'AMBI' record (magic 0x414D4249,
// bytes "IBMA" in the file, version 1), the crash effects' 'PFXS' record nested at its end.
namespace VertigyroAmbientRecord
{
inline constexpr int32 Magic = 0x414D4249;
inline constexpr int32 Version = 1;
// The save game's cap on the field; checked before a byte is read.
inline constexpr int64 MaxBytes = 4 * 1024 * 1024;
inline constexpr int32 MaxTrailPoints = AmbientMaxTrailPoints;
// At most 30 events of three wrecks each can live at once; the writer refuses more, so every
// record it writes can be read.
inline constexpr int32 MaxWrecks = 128;
// Stream sizes, without the train's trail points and the effects record's bytes.
inline constexpr int64 HeaderBytes = 20;
inline constexpr int64 AirVehicleBytes = 91;
inline constexpr int64 BoatBytes = 105;
inline constexpr int64 TrainBytes = 108;
inline constexpr int64 TrailPointBytes = 24;
inline constexpr int64 WreckBytes = 69;
// Two aircraft, three boats, the train, and the trail, wreck and effects counts.
inline constexpr int64 FixedBytes = HeaderBytes + 2 * AirVehicleBytes + 3 * BoatBytes + TrainBytes + 3 * 4;
} // namespace VertigyroAmbientRecord

// Every value the record carries, decoded aside from the actor. The vehicles' meshes stay null
// here: they belong to the actor and are never saved.
struct FVertigyroAmbientVehiclesRecord
{
    int32 Seed = 0;
    float UfoStepAccumulator = 0.0f;
    int32 NextWreckNumber = 1;
    std::array<FVertigyroAmbientAirVehicle, 2> AirVehicles;
    std::array<FVertigyroAmbientBoat, 3> Boats;
    FVertigyroAmbientTrain Train;
    std::vector<FVertigyroAmbientWreck> Wrecks;
    std::vector<uint8> EffectsRecord;
};

// Empty on success, else the reason, "AMBI: " and the check that refused. Out is cleared first.
// Record is not changed, beyond its flags becoming 0 or 1 (the shared layout takes it by reference).
std::string WriteAmbientVehiclesRecord(FVertigyroAmbientVehiclesRecord& Record, std::vector<uint8>& Out);
// Decodes and checks the whole stream (not the nested effects record's contents); empty when sound,
// else the reason as the writer gives it.
std::string ReadAmbientVehiclesRecord(const std::vector<uint8>& Bytes, FVertigyroAmbientVehiclesRecord& Out);
// As ReadAmbientVehiclesRecord, the nested effects record left where it lies: Out.EffectsRecord
// stays empty and, for a sound record, OutEffects views those bytes in Bytes.
std::string ReadAmbientVehiclesRecordInPlace(const std::vector<uint8>& Bytes, FVertigyroAmbientVehiclesRecord& Out,
                                             std::span<const uint8>& OutEffects);
