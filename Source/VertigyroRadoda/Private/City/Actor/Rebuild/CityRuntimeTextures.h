#pragma once

#include "Core/CoreTypes.h"

#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;
class UObject;
class UTexture;
class UTexture2D;
struct FQuorlImage;

// The city's textured art: optional prebuilt atlas materials, or runtime textures cut from the
// original bitmaps. Texture numbers: image i of BMP/VYR3D.BMP is number i (as one byte); cell n of
// a 256 x 256 page p is p * 256 + n; the low terrain atlas is 100000. Images 0 to 63 share their
// numbers with the cells of page 0, and the first texture made for a number keeps it.

inline constexpr const char* CityAtlasPackageFolder = "/Game/Generated/CityAtlas/";
inline constexpr int32 CityAtlasMaterialCount = 256;
inline constexpr int32 LowTerrainTextureNumber = 100000;
// The high terrain atlas is this image of BMP/VYR3D.BMP.
inline constexpr int32 HighTerrainImageIndex = 13;
// Pages are cut into 8 x 8 cells of 32 x 32 texels.
inline constexpr int32 CityPageSide = 256;
inline constexpr int32 CityTexturesPerPage = 256;

struct FCityAtlasMaterials
{
    std::map<int32, UMaterialInterface*> PageMaterials;
    std::map<int32, UMaterialInterface*> ImageMaterials;
    UMaterialInterface* TerrainLow = nullptr;
    UMaterialInterface* TerrainHigh = nullptr;
};

// What the textured faces of a rebuild may use, and where new runtime textures go.
struct FCityTextureState
{
    FCityAtlasMaterials AtlasMaterials;
    bool bTexturesUsable = false;
    std::unordered_map<int32, UTexture2D*> RuntimeTextures;
    std::unordered_set<int32> RuntimeTextureNumbers;
    // New textures are owned by this object and kept alive by this cache (the city's).
    UObject* TextureOuter = nullptr;
    std::vector<UTexture2D*>* TextureCache = nullptr;

    // Null when the number has no runtime texture.
    UTexture2D* FindRuntimeTexture(int32 Number) const;
};

// "MI_CityPage_%d" and "MI_CityImage_%d" for 0..255 and the two terrain atlases, each when its
// package exists under /Game/Generated/CityAtlas/.
FCityAtlasMaterials LoadGeneratedCityAtlasMaterials();
UMaterialInterface* LoadGeneratedCityAtlasMaterial(std::string_view Name);

// An sRGB texture of the image with nearest filtering that wraps both ways; with an outer it is
// owned by it and named uniquely from "VertigyroTexture_<number>". Null for an empty image, one
// whose pixel count is not Width * Height, or one the engine cannot hold.
UTexture2D* CreateRuntimeTexture(const FQuorlImage& Image, UObject* Outer, int32 Number);

// True at once when Number already has a texture; otherwise makes one, caches it and records the
// number. False when no texture could be made.
bool MakeImageTexture(int32 Number, const FQuorlImage& Image, FCityTextureState& State);

// A texture per 32 x 32 cell of the page (eight to a row, as the atlas tiles count them), numbered
// Page * 256 + cell, page and cell each taken as one byte. Returns how many cells have a texture.
int32 MakePageCellTextures(int32 Page, const FQuorlImage& Image, FCityTextureState& State);

// A dynamic instance of Parent (owned by Outer) whose "Texture" is Texture, appended to
// KeptInstances so it lives with the city; null without a parent.
UMaterialInstanceDynamic* MakeTexturedMaterialInstance(UMaterialInterface* Parent, UTexture* Texture, UObject* Outer,
                                                       std::vector<UMaterialInstanceDynamic*>& KeptInstances);
