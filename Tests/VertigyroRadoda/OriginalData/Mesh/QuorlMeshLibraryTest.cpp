#include "OriginalData/Mesh/QuorlMeshLibrary.h"

#include "Core/Files/Paths.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using FWriter = FQuorlMeshFileWriter;

// A parsed file record without bytes behind it, for the indexing rules.
FQuorlMeshFile MakeFileRecord(const std::string& Path, int32 ObjectCount)
{
    FQuorlMeshFile File;
    File.Path = Path;
    File.ObjectCount = ObjectCount;
    File.EntryCount = ObjectCount + 1;
    for (int32 Index = 0; Index < ObjectCount; ++Index)
    {
        File.Objects.emplace_back().Name = "OBJ" + std::to_string(Index);
    }
    return File;
}

FQuorlMeshLibrary MakeIndexedLibrary(std::vector<FQuorlMeshFile> Files)
{
    FQuorlMeshLibrary Library;
    Library.Files = std::move(Files);
    for (int32 Index = 0; Index < static_cast<int32>(Library.Files.size()); ++Index)
    {
        Library.IndexFile(Index);
    }
    return Library;
}

// The file and object a building code resolves to, or (-1, -1).
std::pair<int32, int32> CodeTarget(const FQuorlMeshLibrary& Library, int32 Code)
{
    const auto Found = Library.BuildingCodeIndex.find(Code);
    if (Found == Library.BuildingCodeIndex.end())
    {
        return {-1, -1};
    }
    return {Found->second.FileIndex, Found->second.ObjectIndex};
}

std::array<FWriter, 3> MakeLibraryWriters()
{
    std::array<FWriter, 3> Writers;
    FWriter::FObject& Hidden = Writers[0].AddObject("SHARED", 500);
    Hidden.Flags = FQuorlMeshObject::HiddenFromGeoIdFlag;
    Writers[0].AddObject("RD5", 501);
    Writers[1].Palette[0] = FColor(1, 2, 3, 255);
    Writers[1].AddObject("HELI", 500);
    Writers[2].AddObject("shared", 502);
    return Writers;
}
} // namespace

TEST(QuorlMeshLibrary, LoadsTheThreeFilesInAnyLetterCase)
{
    const FTemporaryFolder Folder;
    const std::array<FWriter, 3> Writers = MakeLibraryWriters();
    Folder.WriteBytes("Install/geo/VYR3D1.QRL", Writers[0].Build());
    Folder.WriteBytes("Install/geo/vyr3d2.qrl", Writers[1].Build());
    Folder.WriteBytes("Install/geo/Vyr3d3.Qrl", Writers[2].Build());

    FQuorlMeshLibrary Library;
    std::string Error;
    ASSERT_TRUE(Library.LoadFromOriginalGameRoot(Folder.File("Install"), Error)) << Error;
    ASSERT_EQ(Library.Files.size(), 3u);
    EXPECT_EQ(FPaths::GetCleanFilename(Library.Files[1].Path), "VYR3D2.QRL");
    EXPECT_EQ(Library.GetFirstFilePalette(), &Library.Files[0].Palette);

    // A hidden object is skipped by GEO id, yet found by name and by building code.
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* ById = Library.FindObjectByGeoId(500, Palette);
    ASSERT_NE(ById, nullptr);
    EXPECT_EQ(ById->Name, "HELI");
    EXPECT_EQ(Palette, &Library.Files[1].Palette);
    EXPECT_EQ((*Palette)[0], FColor(1, 2, 3, 255));
    EXPECT_EQ(Library.FindObjectByGeoId(499, Palette), nullptr);
    EXPECT_EQ(Palette, nullptr);

    // Of equal names the last loaded wins; a single file gives its own first.
    const FQuorlMeshObject* ByName = Library.FindObjectByName("Shared", Palette);
    ASSERT_NE(ByName, nullptr);
    EXPECT_EQ(ByName->GeoId, 502);
    EXPECT_EQ(Palette, &Library.Files[2].Palette);
    EXPECT_EQ(Library.Files[0].FindObjectByName("Shared")->GeoId, 500);
    EXPECT_EQ(Library.FindObjectByName("SHARE", Palette), nullptr);
    EXPECT_EQ(Palette, nullptr);

    // VYR3D1 ordinal 1 carries code 210 in the table, whatever the object's name.
    const FQuorlMeshObject* ByCode = Library.FindObjectForBuildingCode(210, Palette);
    ASSERT_NE(ByCode, nullptr);
    EXPECT_EQ(ByCode->GeoId, 500);
    EXPECT_EQ(Palette, &Library.Files[0].Palette);
    ASSERT_NE(Library.FindObjectForBuildingCode(5, Palette), nullptr);
    EXPECT_EQ(Library.FindObjectForBuildingCode(5, Palette)->Name, "RD5");
    EXPECT_EQ(Library.FindObjectForBuildingCode(6, Palette), nullptr);
    EXPECT_EQ(Palette, nullptr);
}

TEST(QuorlMeshLibrary, ReportsWhatStoppedTheLoad)
{
    const FTemporaryFolder Folder;
    FQuorlMeshLibrary Library;
    std::string Error;

    EXPECT_FALSE(Library.LoadFromOriginalGameRoot("", Error));
    EXPECT_EQ(Error, "No original game root is configured.");

    EXPECT_FALSE(Library.LoadFromOriginalGameRoot(Folder.Path(), Error));
    EXPECT_EQ(Error, "Original game GEO folder was not found at '" + Folder.File("GEO") + "'.");

    // A missing second file keeps the first; a broken third keeps two and passes on the parser's message.
    const std::array<FWriter, 3> Writers = MakeLibraryWriters();
    WriteQuorlMeshLibrary(Folder, "", std::span<const FWriter>(Writers).first(1));
    EXPECT_FALSE(Library.LoadFromOriginalGameRoot(Folder.Path(), Error));
    EXPECT_EQ(Error, "Could not read Quorl mesh file '" + Folder.File("GEO/VYR3D2.QRL") + "'.");
    EXPECT_EQ(Library.Files.size(), 1u);

    WriteQuorlMeshLibrary(Folder, "", Writers);
    std::vector<uint8> Broken = Writers[2].Build();
    Broken[0] = 'X';
    Folder.WriteBytes("GEO/VYR3D3.QRL", Broken);
    EXPECT_FALSE(Library.LoadFromOriginalGameRoot(Folder.Path() + "/", Error));
    EXPECT_EQ(Error, "'" + Folder.File("GEO/VYR3D3.QRL") + "' expected marker 'DIRC' at byte 0 but found 'XIRC'.");
    EXPECT_EQ(Library.Files.size(), 2u);
    const std::vector<FColor>* Palette = nullptr;
    EXPECT_NE(Library.FindObjectByName("HELI", Palette), nullptr);

    // Every load starts empty.
    EXPECT_FALSE(Library.LoadFromOriginalGameRoot("", Error));
    EXPECT_TRUE(Library.Files.empty());
    EXPECT_TRUE(Library.NameIndex.empty());
    EXPECT_TRUE(Library.BuildingCodeIndex.empty());
    EXPECT_TRUE(Library.BuildingCodePriorities.empty());
}

TEST(QuorlMeshLibrary, TakesARelativeRootFromTheProjectFolder)
{
    const FTemporaryFolder Folder;
    Folder.MakeFolder("Project/Content");
    Folder.MakeFolder("Project/Config");
    WriteQuorlMeshLibrary(Folder, "Install", MakeLibraryWriters());
    const FScopedEnvironmentVariable ProjectDir("VERTIGYRO_PROJECT_DIR", Folder.File("Project"));

    FQuorlMeshLibrary Library;
    std::string Error;
    ASSERT_TRUE(Library.LoadFromOriginalGameRoot("../Install", Error)) << Error;
    EXPECT_EQ(Library.Files[0].Path, Folder.File("Install/GEO/vyr3d1.qrl"));
}

TEST(QuorlMeshLibrary, TableRowsBeatNamesAndTheLowestPriorityWins)
{
    std::vector<FQuorlMeshFile> Files = {MakeFileRecord("a/VYR3D1.QRL", 128), MakeFileRecord("b/vyr3d2.qrl", 4),
                                         MakeFileRecord("c/Vyr3d3.qrl", 4)};
    // Code 29 is VYR3D1 ordinal 60 (object 59) in the table; a name RD29 elsewhere does not take it.
    Files[0].Objects[120].Name = "RD29";
    // Names ending in F, H or L lose to other names: code 50 goes to the later plain name.
    Files[1].Objects[3].Name = "TR50H";
    Files[2].Objects[0].Name = "TR50";
    // Among equal priorities the first offer wins.
    Files[1].Objects[0].Name = "TR51";
    Files[2].Objects[1].Name = "tr51";
    FQuorlMeshLibrary Library = MakeIndexedLibrary(Files);

    EXPECT_EQ(CodeTarget(Library, 29), std::make_pair(0, 59));
    EXPECT_EQ(Library.BuildingCodePriorities.at(29), 0);
    EXPECT_EQ(CodeTarget(Library, 221), std::make_pair(0, 11)); // ordinals 12 and 13 both carry 221
    EXPECT_EQ(CodeTarget(Library, 50), std::make_pair(2, 0));
    EXPECT_EQ(Library.BuildingCodePriorities.at(50), 100);
    EXPECT_EQ(CodeTarget(Library, 51), std::make_pair(1, 0));
    EXPECT_EQ(CodeTarget(Library, 132), std::make_pair(1, 0)); // VYR3D2 ordinal 1, stem in any case
    EXPECT_EQ(CodeTarget(Library, 165), std::make_pair(2, 0));
    EXPECT_EQ(CodeTarget(Library, 13), std::make_pair(-1, -1)); // VYR3D3 ordinal 104 is absent here

    // A name ending in F, H or L gives its table row priority 5, so ordinal 13 takes 221 from 12.
    Files[0].Objects[11].Name = "GATEF";
    Library = MakeIndexedLibrary(Files);
    EXPECT_EQ(CodeTarget(Library, 221), std::make_pair(0, 12));
    EXPECT_EQ(Library.BuildingCodePriorities.at(221), 0);

    // Offers outside 1..255 or with no object are ignored.
    Library.OfferBuildingCode(0, {0, 0}, -10);
    Library.OfferBuildingCode(256, {0, 0}, -10);
    Library.OfferBuildingCode(29, {INDEX_NONE, 0}, -10);
    EXPECT_EQ(Library.BuildingCodeIndex.count(0), 0u);
    EXPECT_EQ(Library.BuildingCodeIndex.count(256), 0u);
    EXPECT_EQ(CodeTarget(Library, 29), std::make_pair(0, 59));
}

TEST(QuorlMeshLibrary, StaleIndexesFindNothing)
{
    FQuorlMeshLibrary Library = MakeIndexedLibrary({MakeFileRecord("VYR3D1.QRL", 2)});
    Library.NameIndex["GHOST"] = {0, 5};
    Library.BuildingCodeIndex[7] = {3, 0};
    const std::vector<FColor>* Palette = &Library.Files[0].Palette;
    EXPECT_EQ(Library.FindObjectByName("ghost", Palette), nullptr);
    EXPECT_EQ(Palette, nullptr);
    EXPECT_EQ(Library.FindObjectForBuildingCode(7, Palette), nullptr);
    EXPECT_EQ(FQuorlMeshLibrary().GetFirstFilePalette(), nullptr);
}

TEST(QuorlMeshLibrary, ConvertsVerticesInSinglePrecision)
{
    const FVector Default = FQuorlMeshLibrary::ToUnrealVertex({65536, 0, 0}, 0.0f);
    EXPECT_EQ(Default, FVector(0.0, 25.0, 0.0));
    EXPECT_EQ(FQuorlMeshLibrary::ToUnrealVertex({1, 2, -65536}, -1.0f), FVector(-25.0, 25.0 / 65536, 50.0 / 65536));

    // 123456789 is not a float: it becomes 123456792 before the float product.
    const FVector Large = FQuorlMeshLibrary::ToUnrealVertex({0, 123456789, 0}, 0.0f);
    EXPECT_EQ(Large.Z, static_cast<double>(123456792.0f * (25.0f / 65536.0f)));
    EXPECT_NE(Large.Z, 123456789.0 * 25.0 / 65536.0);

    const FVector Scaled = FQuorlMeshLibrary::ToUnrealVertex({0, 0, 65536}, 2621.44f);
    EXPECT_EQ(Scaled.X, static_cast<double>(65536.0f * (1.0f / 2621.44f)));
    EXPECT_EQ(FQuorlMeshLibrary::ToUnrealVertex({0, 0, 100}, 100.0f).X, static_cast<double>(1.0f));
}

TEST(QuorlMeshLibrary, ConvertsTextureCoordinates)
{
    EXPECT_EQ(FixedUvToVector2D(65536, 0), FVector2D(1.0, 1.0));
    EXPECT_EQ(FixedUvToVector2D(32768, 16384), FVector2D(0.5, 0.75));
    EXPECT_EQ(FixedUvToVector2D(QuorlMissingTexCoord, 5), FVector2D(0.0, 0.0));
    EXPECT_EQ(FixedUvToVector2D(5, QuorlMissingTexCoord), FVector2D(0.0, 0.0));
    // 16777217 / 65536 is 256.0000153 in double; single precision makes it 256.
    EXPECT_EQ(FixedUvToVector2D(16777217, -65536), FVector2D(256.0, 2.0));
}
