#pragma once

#include "City/Actor/UrbanexCityActor.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/CityFileWriter.h"
#include "Fixtures/Writers/Files/QuorlMeshFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A small city of objects for the object-step tests: flat land at altitude 2 (surface 600 cm),
// a 2 x 2 shop (code 150) at (10, 10), three houses (code 113) at (20, 20), (22, 20) and (24, 20),
// a bridge ramp (code 64) at (40, 40), and a building whose object is missing (code 130) at
// (30, 30). The house carries a blinking light and three smoke markers, two of them equally high.
namespace ObjectTestCity
{
inline constexpr FIntPoint Shop{10, 10};
inline constexpr FIntPoint Houses[3] = {{20, 20}, {22, 20}, {24, 20}};
inline constexpr FIntPoint Ramp{40, 40};
inline constexpr FIntPoint MissingBuilding{30, 30};
inline constexpr int32 One = FQuorlMeshFileWriter::RawOne;
// 64 stored units are one tile of 400 cm at the default scale: a stored unit is 6.25 cm.
inline constexpr double CmPerStoredUnit = 6.25;

inline FQuorlMeshFileWriter::FObject MakeHouse()
{
    FQuorlMeshFileWriter::FObject House = FQuorlMeshFileWriter::MakeCube("HOUSE176", 176, 16 * One, 130);
    for (const FIntVector& Marker : {FIntVector(0, 32 * One, 0), FIntVector(8 * One, 40 * One, 0),
                                     FIntVector(-8 * One, 40 * One, 0), FIntVector(0, 20 * One, 4 * One)})
    {
        House.Vertices.push_back(Marker);
    }
    House.AddFace({8}, 252, 25);
    House.AddFace({10}, 3, 26);
    House.AddFace({9}, 1, 26);
    House.AddFace({11}, 2, 26);
    return House;
}

// A ramp body with its road face (kind 15, colour 48) at the foot of the object.
inline FQuorlMeshFileWriter::FObject MakeRamp()
{
    FQuorlMeshFileWriter::FObject Ramp = FQuorlMeshFileWriter::MakeCube("RAMP377", 377, 16 * One, 120);
    for (FIntVector& Vertex : Ramp.Vertices)
    {
        Vertex.Y += 16 * One;
    }
    const int32 Base = static_cast<int32>(Ramp.Vertices.size());
    for (const FIntVector& Corner : {FIntVector(-32 * One, 0, -32 * One), FIntVector(32 * One, 0, -32 * One),
                                     FIntVector(32 * One, 0, 32 * One), FIntVector(-32 * One, 0, 32 * One)})
    {
        Ramp.Vertices.push_back(Corner);
    }
    Ramp.AddFace({static_cast<uint16>(Base), static_cast<uint16>(Base + 1), static_cast<uint16>(Base + 2),
                  static_cast<uint16>(Base + 3)},
                 48, 15);
    return Ramp;
}

inline std::vector<FQuorlMeshFileWriter> MakeMeshFiles()
{
    std::vector<FQuorlMeshFileWriter> Files(3);
    std::vector<FQuorlMeshFileWriter::FObject>& Objects = Files[0].Objects;
    Objects.push_back(MakeHouse());
    Objects.push_back(FQuorlMeshFileWriter::MakeCube("SHOP5", 5, 30 * One, 140));
    Objects.push_back(FQuorlMeshFileWriter::MakeCube("LOT1", 1, 32 * One, 40));
    Objects.push_back(FQuorlMeshFileWriter::MakeCube("LOT361", 361, 64 * One, 41));
    for (int32 Side = 1; Side <= 4; ++Side)
    {
        Objects.push_back(
            FQuorlMeshFileWriter::MakeCube("RUBBLE" + std::to_string(334 + Side), 334 + Side, Side * 30 * One, 200));
    }
    Objects.push_back(MakeRamp());
    return Files;
}

inline FCityFileWriter MakeCityWriter()
{
    FCityFileWriter Writer;
    Writer.CityName = "OBJECT CITY";
    for (int32 Y = 0; Y < FCityFileWriter::TilesPerSide; ++Y)
    {
        for (int32 X = 0; X < FCityFileWriter::TilesPerSide; ++X)
        {
            Writer.SetAltitude(X, Y, 2, 0);
        }
    }
    for (int32 J = 0; J < 2; ++J)
    {
        for (int32 I = 0; I < 2; ++I)
        {
            Writer.SetBuilding(Shop.X + I, Shop.Y + J, 150);
            Writer.SetZone(Shop.X + I, Shop.Y + J, 3);
        }
    }
    for (const FIntPoint& House : Houses)
    {
        Writer.SetBuilding(House.X, House.Y, 113);
        Writer.SetZone(House.X, House.Y, 1);
    }
    Writer.SetBuilding(Ramp.X, Ramp.Y, 64);
    Writer.SetBuilding(MissingBuilding.X, MissingBuilding.Y, 130);
    return Writer;
}

// The city written into Folder and an actor that has built it (construction-time rebuild off, so
// a test can change settings and call RebuildCity).
class FCityObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteQuorlMeshLibrary(Folder, "Original", MakeMeshFiles());
        CityPath = Folder.File("Original/cities/objects.ux2");
        ASSERT_TRUE(MakeCityWriter().SaveToFile(CityPath));
        City = World->SpawnActorDeferred<AUrbanexCityActor>(AUrbanexCityActor::StaticClass(), FTransform());
        City->CityFile.FilePath = CityPath;
        City->OriginalGameRoot.Path = Folder.File("Original");
        City->bRenderProceduralMapExtension = false;
        City->bLoadOnConstruction = false;
        City->FinishSpawning(FTransform());
        City->RebuildCity();
        ASSERT_EQ(City->LastLoadError, "");
    }

    const FCityBuildingRecord& RecordAt(FIntPoint Tile) const
    {
        return City->BuildingRecords[City->BuildingTileMap[Tile.X + 128 * Tile.Y]];
    }

    FTemporaryFolder Folder;
    FTestWorld World;
    std::string CityPath;
    AUrbanexCityActor* City = nullptr;
};
} // namespace ObjectTestCity
