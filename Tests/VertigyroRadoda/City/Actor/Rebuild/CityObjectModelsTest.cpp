/*
 * Checks how an object and its section buffers become a shared building model on the city actor.
 * The cache maps a key to a model index, building the mesh and its instance component on first
 * use; the mesh builder sorts sections into material slots and asks the resolver for each
 * material. The fixture has already built the city, so new models are appended behind existing
 * ones and counts are compared with those taken beforehand.
 */
#include "City/Actor/Rebuild/CityObjectModels.h"
#include "City/Actor/Rebuild/CityRuntimeTextures.h"
#include "OriginalData/Images/QuorlImage.h"
#include "OriginalData/Mesh/QuorlMeshLibrary.h"
#include "Render/Mesh/InstancedStaticMeshComponent.h"
#include "Render/Mesh/StaticMesh.h"
#include "Render/Texture/Texture2D.h"

#include "VertigyroRadoda/City/Actor/CityObjectTestCity.h"

using namespace ObjectTestCity;

namespace
{
class CityObjectModelsTest : public FCityObjectTest
{
protected:
    FQuorlMeshLibrary Library;
    FCityTextureState Textures;
    FCityObjectTextureKeys Keys;

    // Must run before objects are looked up: the test's own library starts empty and reads the
    // mesh files the fixture wrote.
    void LoadLibrary()
    {
        std::string Error;
        ASSERT_TRUE(Library.LoadFromOriginalGameRoot(Folder.File("Original"), Error)) << Error;
    }
};

// The geometry is the same for each section, so the slots can differ only by key and material.
FCityMeshBuffer MakeTriangle()
{
    FCityMeshBuffer Buffer;
    Buffer.Positions = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0)};
    Buffer.Triangles = {0, 1, 2};
    return Buffer;
}
} // namespace

TEST_F(CityObjectModelsTest, AKeyIsBuiltOnceAndAFailedKeyIsRemembered)
{
    LoadLibrary();
    FCitySectionMaterialResolver Resolver(*City, Textures);
    FCityBuildingModelCache Cache({*City, Library, Keys, Resolver, 2621.44f, 0.25f});
    const std::vector<FColor>* Palette = nullptr;
    const FQuorlMeshObject* House = Library.FindObjectByGeoId(176, Palette);
    ASSERT_NE(House, nullptr);
    const std::size_t ModelsBefore = City->BuildingInstanceComponents.size();

    const int32 First = Cache.FindOrCreateBuildingModel({176, 1, -1}, *House, Palette);
    EXPECT_EQ(First, static_cast<int32>(ModelsBefore));
    EXPECT_EQ(Cache.FindOrCreateBuildingModel({176, 1, -1}, *House, Palette), First);
    // The companion is part of the key: another one is another model.
    EXPECT_EQ(Cache.FindOrCreateBuildingModel({176, -1, -1}, *House, Palette), First + 1);
    EXPECT_EQ(City->BuildingInstanceComponents.size(), ModelsBefore + 2);
    EXPECT_EQ(City->BuildingInstanceOwners.size(), ModelsBefore + 2);
    // The cache counts only the models it built itself, while the index it returns also counts
    // those already on the actor.
    ASSERT_EQ(Cache.ModelTriangleCounts.size(), 2u);
    // House and lot plate, both two-sided.
    EXPECT_EQ(Cache.ModelTriangleCounts[0], 48);

    FQuorlMeshObject Empty;
    // An object without geometry fails and stores -1 under its key. The next call passes a usable
    // house with that key and still gets -1, so a bad object is tried only once; neither call adds
    // a component.
    EXPECT_EQ(Cache.FindOrCreateBuildingModel({999, -1, -1}, Empty, nullptr), -1);
    EXPECT_EQ(Cache.FindOrCreateBuildingModel({999, -1, -1}, *House, Palette), -1);
    EXPECT_EQ(City->BuildingInstanceComponents.size(), ModelsBefore + 2);
}

TEST_F(CityObjectModelsTest, SectionsBecomeSlotsByAscendingKeyAndEachKeyResolvesOnce)
{
    ASSERT_NE(City->TexturedMaterial, nullptr);
    ASSERT_NE(City->BlurDiscMaterial, nullptr);
    FQuorlImage Image{2, 2, std::vector<FColor>(4, FColor(10, 20, 30, 255))};
    Textures.TextureOuter = City;
    Textures.TextureCache = &City->OriginalTextureCache;
    ASSERT_TRUE(MakeImageTexture(5, Image, Textures));
    // Page 3 borrows the vertex colour material, a known pointer that slot 2 can be compared with.
    Textures.AtlasMaterials.PageMaterials[3] = City->VertexColorMaterial;
    FCitySectionMaterialResolver Resolver(*City, Textures);

    FCitySectionMap Sections;
    // Inserted in descending order, so the slots come out right only if they follow the key and
    // not the insertion.
    for (const int32 Key : {BlurDiscSectionKey, PageSectionKeyBit + 3, 5, VertexColorSectionKey})
    {
        Sections[Key] = MakeTriangle();
    }
    // Without a texture, number 6 has no material and is left out.
    Sections[6] = MakeTriangle();
    const std::size_t InstancesBefore = City->OriginalTextureMaterials.size();
    UStaticMesh* Mesh = BuildModelMesh(City, Sections, Resolver);
    ASSERT_NE(Mesh, nullptr);
    const std::vector<FStaticMaterial>& Slots = Mesh->GetStaticMaterials();
    // Five sections went in. Number 6 sorts between 5 and the page, and dropping it leaves no gap:
    // the page moves up to slot 2.
    ASSERT_EQ(Slots.size(), 4u);
    const char* Names[] = {"Slot_0", "Slot_1", "Slot_2", "Slot_3"};
    for (int32 Slot = 0; Slot < 4; ++Slot)
    {
        EXPECT_EQ(Slots[Slot].MaterialSlotName, FName(Names[Slot]));
    }
    EXPECT_EQ(Mesh->GetMaterial(0), City->VertexColorMaterial);
    EXPECT_EQ(Mesh->GetMaterial(2), City->VertexColorMaterial);
    EXPECT_EQ(Mesh->GetMaterial(3), City->BlurDiscMaterial);
    EXPECT_NE(Mesh->GetMaterial(1), nullptr);
    // Only texture 5 needs a new material instance; the other three slots use materials that
    // already exist.
    EXPECT_EQ(City->OriginalTextureMaterials.size(), InstancesBefore + 1);
    EXPECT_TRUE(Mesh->bUseComplexAsSimpleCollision);

    // The same keys again reuse what was resolved, the texture's instance included.
    ASSERT_NE(BuildModelMesh(City, Sections, Resolver), nullptr);
    EXPECT_EQ(City->OriginalTextureMaterials.size(), InstancesBefore + 1);
    FCitySectionMap Unresolvable;
    Unresolvable[6] = MakeTriangle();
    // When no section has a material there is no mesh at all, rather than an empty one.
    EXPECT_EQ(BuildModelMesh(City, Unresolvable, Resolver), nullptr);
}
