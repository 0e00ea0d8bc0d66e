#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Core/Strings/CaseRules.h"
#include "OriginalData/Mesh/QuorlMeshFile.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The three GEO mesh files of an install kept together, with objects found by GEO id, by name or by
// city building code. Every user loads a library of its own; nothing is shared or cached.

// Raw 16.16 units per centimetre when a caller gives none: one 16.16 unit is 25 cm.
inline constexpr float DefaultQuorlUnitsPerCm = 2621.44f;

struct FQuorlMeshIndex
{
    int32 FileIndex = INDEX_NONE;
    int32 ObjectIndex = INDEX_NONE;
};

struct FQuorlMeshLibrary
{
    std::vector<FQuorlMeshFile> Files; // "vyr3d1.qrl", "VYR3D2.QRL", "VYR3D3.QRL" in that order
    std::unordered_map<int32, FQuorlMeshIndex> BuildingCodeIndex;
    std::unordered_map<int32, int32> BuildingCodePriorities; // priority of the object now indexed per code
    std::unordered_map<std::string, FQuorlMeshIndex, FCaseFoldHash, FCaseFoldEqual> NameIndex;

    // Empties the library, then reads GEO/<file> under Root for the three files in order. A relative
    // root is taken from the project folder. On failure the files read before the failing one stay.
    bool LoadFromOriginalGameRoot(const std::string& Root, std::string& OutError);

    // Adds the names and building codes of Files[FileIndex] to the indexes.
    void IndexFile(int32 FileIndex);
    // Keeps the offer unless the code already has an object of lower or equal priority.
    void OfferBuildingCode(int32 BuildingCode, const FQuorlMeshIndex& Index, int32 Priority);

    // First object in file order, then object order, with this GEO id and flags bit 3 clear. A
    // linear scan: for mesh building, not for per-frame use.
    const FQuorlMeshObject* FindObjectByGeoId(int32 GeoId, const std::vector<FColor>*& OutPalette) const;
    // Of equal names (ignoring case) in several files, the last loaded.
    const FQuorlMeshObject* FindObjectByName(std::string_view Name, const std::vector<FColor>*& OutPalette) const;
    const FQuorlMeshObject* FindObjectForBuildingCode(int32 BuildingCode, const std::vector<FColor>*& OutPalette) const;

    // The original palette: that of the first file, or null when no file is loaded.
    const std::vector<FColor>* GetFirstFilePalette() const;

    // Stored (x, y, z) to engine (z, x, y) in centimetres, in single precision like the original.
    // UnitsPerCm not above 0 means one 16.16 unit is 25 cm.
    static FVector ToUnrealVertex(const FIntVector& Vertex, float UnitsPerCm);

private:
    const FQuorlMeshObject* ResolveIndex(const FQuorlMeshIndex& Index, const std::vector<FColor>*& OutPalette) const;
};

// A corner's 16.16 texture coordinate as (u, 1 - v); (0, 0) when either is missing.
FVector2D FixedUvToVector2D(int32 U, int32 V);
