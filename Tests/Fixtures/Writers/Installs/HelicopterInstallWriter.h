#pragma once

#include "Core/CoreTypes.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"
#include "Fixtures/Writers/Files/TweakFileWriter.h"

#include <string_view>
#include <vector>

class FTemporaryFolder;

// A synthetic original install for the helicopter: "tweak/heli.twk" with a section per listed type
// and the shared sections, and GEO files with each listed type's body and rotor, the separate tail
// rotor, the four tool objects, the armed type's missile and the tear-gas canister.
class FHelicopterInstallWriter
{
public:
    struct FType
    {
        int32 TypeIndex = 0;
        double FuelGallons = 100.0;
        double MaxLoadPounds = 1000.0;
        double MaxDamage = 600.0;
        // Half the body cube's side in raw 16.16 units (6.25 cm each at the pawn's default scale).
        int32 BodyHalfSizeRaw = 8 * FQuorlMeshFileWriter::RawOne;
    };

    std::vector<FType> Types;
    bool bSharedSections = true;
    // Spare controls fill each type's section up to this many, as the original editor writes it.
    int32 ControlsPerTypeSection = 0;
    // The missile (GEO object 0x0AE), a box 50 cm long.
    bool bMissile = true;
    // The tear-gas canister (GEO object 327), a box 25 cm long.
    bool bTearGasCanister = true;
    // Plain cubes added after the helicopter's objects, for libraries of a realistic size.
    int32 FillerObjects = 0;

    FHelicopterInstallWriter& AddType(const FType& Type);

    FTweakFileWriter MakeTweakFile() const;
    FQuorlMeshFileWriter MakeMeshFile() const;
    // Writes both under Root inside Folder ("" for the folder itself).
    void Write(const FTemporaryFolder& Folder, std::string_view Root = "") const;

    // A rotor: one blade quad level at Height and a kind-11 disc of Radius around the origin.
    static FQuorlMeshFileWriter::FObject MakeRotor(std::string Name, int32 GeoId, int32 RadiusRaw, int32 HeightRaw);
};
