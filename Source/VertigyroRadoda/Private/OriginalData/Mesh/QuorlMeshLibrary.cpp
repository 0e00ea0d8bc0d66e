/*
 * Loads the mesh files of one install in a fixed order and, after each, enters its objects in two
 * indexes, one by name and one by building code. The indexes hold positions in Files and Objects,
 * not addresses, so Files may grow while they are filled; ResolveIndex turns a position into an
 * object and its file's palette at lookup. GEO ids have no index and are found by scanning Files.
 * Loading has to come before any lookup, and the pointers handed out lead into Files, so they end
 * with the next load or with the library.
 */
#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/City/QuorlBuildingCodes.h"
#include "OriginalData/Install/OriginalGameFiles.h"

#include <array>

namespace
{

// One 16.16 unit is 25 cm; exact in single precision.
constexpr float DefaultCmPerRawUnit = 25.0f / 65536.0f;
constexpr float RawUnitsPerOne = 65536.0f;

std::string MakeAbsoluteRoot(const std::string& Root)
{
    // A relative root is joined to the project folder before it is made absolute, so no other base
    // folder is used for it.
    const std::string Joined = FPaths::IsRelative(Root) ? FPaths::Combine(FPaths::ProjectDir(), Root) : Root;
    return FPaths::NormalizeDirectoryName(FPaths::ConvertRelativePathToFull(Joined));
}
} // namespace

bool FQuorlMeshLibrary::LoadFromOriginalGameRoot(const std::string& Root, std::string& OutError)
{
    // All four go together: the indexes hold positions in Files, so an entry left from an earlier
    // load would resolve to an unrelated object of the new one.
    Files.clear();
    BuildingCodeIndex.clear();
    BuildingCodePriorities.clear();
    NameIndex.clear();

    if (Root.empty())
    {
        OutError = "No original game root is configured.";
        return false;
    }
    const std::string GeoFolder = FPaths::Combine(MakeAbsoluteRoot(Root), OriginalGameFiles::CityMeshFolder);
    if (!IFileManager::Get().DirectoryExists(GeoFolder))
    {
        OutError = Printf("Original game GEO folder was not found at '%s'.", GeoFolder.c_str());
        return false;
    }

    Files.reserve(OriginalGameFiles::CityMeshFileNames.size());
    for (const char* FileName : OriginalGameFiles::CityMeshFileNames)
    {
        FQuorlMeshFile File;
        if (!FQuorlMeshFile::Read(FPaths::Combine(GeoFolder, FileName), File, OutError))
        {
            // OutError already holds the reader's message. The index entries of the files before
            // this one stay too, so lookups still work on them.
            return false;
        }
        Files.push_back(std::move(File));
        // The file has to be in Files first, because IndexFile reads it from there and stores its
        // position.
        IndexFile(static_cast<int32>(Files.size()) - 1);
    }
    return true;
}

void FQuorlMeshLibrary::IndexFile(int32 FileIndex)
{
    if (FileIndex < 0 || FileIndex >= static_cast<int32>(Files.size()))
    {
        return;
    }
    const FQuorlMeshFile& File = Files[static_cast<std::size_t>(FileIndex)];
    const std::string Stem = FPaths::GetBaseFilename(File.Path);
    for (int32 ObjectIndex = 0; ObjectIndex < static_cast<int32>(File.Objects.size()); ++ObjectIndex)
    {
        const std::string& Name = File.Objects[static_cast<std::size_t>(ObjectIndex)].Name;
        const FQuorlMeshIndex Index{FileIndex, ObjectIndex};
        // A later object replaces an earlier one of the same name, within one file as well as
        // across files. FQuorlMeshFile::FindObjectByName differs: it returns the first.
        NameIndex.insert_or_assign(Name, Index);

        const int32 NamePriority = GetMeshNamePriority(Name);
        // Table rows count from 1 for objects because row 0 describes none. With EntryCount 5,
        // object 3 is row 4, while an object 4 would have no row and get INDEX_NONE.
        const int32 Ordinal = ObjectIndex + 1 < File.EntryCount ? ObjectIndex + 1 : INDEX_NONE;
        if (const std::optional<int32> TableCode = FindGeoBuildingCode(Stem, Ordinal))
        {
            OfferBuildingCode(*TableCode, Index, NamePriority);
        }
        if (const std::optional<int32> NameCode = ParseBuildingCodeFromMeshName(Name))
        {
            // Offers from names compete with those from the table on one scale, shifted by
            // NameDerivedBuildingCodePriority. Both offers are made, so one object can be indexed
            // under two different codes.
            OfferBuildingCode(*NameCode, Index, NamePriority + NameDerivedBuildingCodePriority);
        }
    }
}

void FQuorlMeshLibrary::OfferBuildingCode(int32 BuildingCode, const FQuorlMeshIndex& Index, int32 Priority)
{
    if (BuildingCode < MinBuildingCode || BuildingCode > MaxBuildingCode || Index.FileIndex == INDEX_NONE ||
        Index.ObjectIndex == INDEX_NONE)
    {
        return;
    }
    const auto Existing = BuildingCodePriorities.find(BuildingCode);
    // Lower numbers win and a tie keeps the earlier object. For one code offered at priorities 2,
    // 2 and 1, the first is stored, the second is dropped and the third replaces the first.
    if (Existing != BuildingCodePriorities.end() && Existing->second <= Priority)
    {
        return;
    }
    // Both maps change together; otherwise the next offer would be compared with the priority of
    // an object that is no longer indexed.
    BuildingCodeIndex[BuildingCode] = Index;
    BuildingCodePriorities[BuildingCode] = Priority;
}

const FQuorlMeshObject* FQuorlMeshLibrary::FindObjectByGeoId(int32 GeoId, const std::vector<FColor>*& OutPalette) const
{
    for (const FQuorlMeshFile& File : Files)
    {
        for (const FQuorlMeshObject& Object : File.Objects)
        {
            // A hidden object does not end the search, so a later visible one with the same id can
            // still be returned.
            if (Object.GeoId == GeoId && (Object.Flags & FQuorlMeshObject::HiddenFromGeoIdFlag) == 0)
            {
                OutPalette = &File.Palette;
                return &Object;
            }
        }
    }
    OutPalette = nullptr;
    return nullptr;
}

const FQuorlMeshObject* FQuorlMeshLibrary::FindObjectByName(std::string_view Name,
                                                            const std::vector<FColor>*& OutPalette) const
{
    // Searching with a string_view, without building a std::string, needs both FCaseFoldHash and
    // FCaseFoldEqual to be transparent.
    const auto Found = NameIndex.find(Name);
    if (Found == NameIndex.end())
    {
        OutPalette = nullptr;
        return nullptr;
    }
    return ResolveIndex(Found->second, OutPalette);
}

const FQuorlMeshObject* FQuorlMeshLibrary::FindObjectForBuildingCode(int32 BuildingCode,
                                                                     const std::vector<FColor>*& OutPalette) const
{
    const auto Found = BuildingCodeIndex.find(BuildingCode);
    if (Found == BuildingCodeIndex.end())
    {
        OutPalette = nullptr;
        return nullptr;
    }
    return ResolveIndex(Found->second, OutPalette);
}

const FQuorlMeshObject* FQuorlMeshLibrary::ResolveIndex(const FQuorlMeshIndex& Index,
                                                        const std::vector<FColor>*& OutPalette) const
{
    // Cleared first so that each failing return below leaves a null palette with the null object.
    // The range checks also cover default indexes and a Files array changed after indexing, as it
    // is public.
    OutPalette = nullptr;
    if (Index.FileIndex < 0 || Index.FileIndex >= static_cast<int32>(Files.size()))
    {
        return nullptr;
    }
    const FQuorlMeshFile& File = Files[static_cast<std::size_t>(Index.FileIndex)];
    if (Index.ObjectIndex < 0 || Index.ObjectIndex >= static_cast<int32>(File.Objects.size()))
    {
        return nullptr;
    }
    OutPalette = &File.Palette;
    return &File.Objects[static_cast<std::size_t>(Index.ObjectIndex)];
}

const std::vector<FColor>* FQuorlMeshLibrary::GetFirstFilePalette() const
{
    return Files.empty() ? nullptr : &Files.front().Palette;
}

FVector FQuorlMeshLibrary::ToUnrealVertex(const FIntVector& Vertex, float UnitsPerCm)
{
    // Zero, negative and NaN values all fail this test and take the default. With it, the stored
    // vertex (65536, 131072, 0) becomes (0, 25, 50) in engine centimetres.
    const float CmPerRawUnit = UnitsPerCm > 0.0f ? 1.0f / UnitsPerCm : DefaultCmPerRawUnit;
    return FVector(static_cast<float>(Vertex.Z) * CmPerRawUnit, static_cast<float>(Vertex.X) * CmPerRawUnit,
                   static_cast<float>(Vertex.Y) * CmPerRawUnit);
}

FVector2D FixedUvToVector2D(int32 U, int32 V)
{
    // The marker has to be caught before the division, which would turn it into -32768. An
    // ordinary pair such as U 32768 and V 16384 gives (0.5, 0.75).
    if (U == QuorlMissingTexCoord || V == QuorlMissingTexCoord)
    {
        return FVector2D(0.0, 0.0);
    }
    return FVector2D(static_cast<float>(U) / RawUnitsPerOne, 1.0f - static_cast<float>(V) / RawUnitsPerOne);
}
