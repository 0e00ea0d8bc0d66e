#pragma once

#include "Core/CoreTypes.h"
#include "Core/Math/Vector2D.h"
#include "Core/Strings/CaseRules.h"
#include "Object/Object.h"
#include "UI/Art/VertigyroHangarArtRules.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FSlateBrush;
class UMediaPlayer;
class UMediaTexture;
class UTexture2D;

// The original game's menu and cockpit art as UI brushes. A bitmap of the player's install is
// read once, turned into a texture and cached under its key; an upscaled replacement picture of
// the project's content folder ("Slate") wins over it wherever one exists. It also plays the
// career cities' preview movies and the menu sky as brushes.
//
// Every brush function may give null; callers then draw plain panels. Failures are cached like
// brushes and are not retried until the original game root changes. Brush pointers stay valid
// for the life of the object, also across a root change (the old ones then draw nothing).
class UVertigyroHangarArt : public UObject
{
    DECLARE_CLASS(UVertigyroHangarArt, UObject)

public:
    static constexpr int32 CatalogPictureCount = 8;
    static constexpr int32 CareerCityCount = 30;

    // The same root in any letter case keeps everything; another closes every movie player and
    // forgets every texture and brush, so all is rebuilt from the new install.
    void SetOriginalGameRoot(const std::string& InRoot);
    const std::string& GetOriginalGameRoot() const { return Root; }
    bool HasOriginalBmpFolder() const;

    // The whole picture. The transparency of the first call for a name holds for later ones.
    const FSlateBrush* GetBrush(const std::string& Name, bool bUseTransparentIndex);
    // A piece of the picture in the original bitmap's pixels; a replacement picture serves the
    // same rectangle, mapped back onto the original's size. Null for a negative origin or an
    // empty rectangle.
    const FSlateBrush* GetSubRectBrush(const std::string& Name, const FVertigyroArtRect& Rect,
                                       bool bUseTransparentIndex, int32 Rotation = VertigyroArtRotation::None,
                                       bool bPointFiltering = false);
    // Frame FrameIndex of a picture holding FrameCount frames side by side.
    const FSlateBrush* GetStripFrameBrush(const std::string& Name, int32 FrameIndex, int32 FrameCount);
    // A picture of the content folder's "Slate", loaded once.
    const FSlateBrush* LoadSlatePngBrush(const std::string& PngFileName);

    const FSlateBrush* FindCachedBrush(std::string_view Key) const;
    UTexture2D* FindTexture(std::string_view Name) const;
    // Keeps a caller's texture referenced with the art's own; null is ignored.
    void RegisterTexture(const std::string& Name, UTexture2D* Texture);

    // Null outside 0..7.
    const FSlateBrush* GetCatalogPictureBrush(int32 CatalogIndex);
    // The equipment text picture outside 0..7.
    const FSlateBrush* GetCatalogTextBrush(int32 CatalogIndex);

    // The looping preview of career city 0..29, or null (tried again on the next call).
    const FSlateBrush* GetCareerCityMovieBrush(int32 CityNumber);
    // The looping menu sky, opened again on every call.
    const FSlateBrush* GetMenuSkyBrush();
    void CloseMenuSkyMovie();
    // Closes every career player; the brushes stay cached.
    void ClearCareerMovies();

    // Lookups, empty when nothing is found.
    std::string FindOriginalBitmapPath(const std::string& Name) const;
    // The file name (no folder) under the content folder's "Slate".
    std::string FindPngReplacement(const std::string& Name) const;
    std::string FindCareerCityMovie(int32 CityNumber) const;
    std::string FindMenuSkyMovie() const;

    UMediaPlayer* GetMenuSkyPlayer() const { return MenuSkyPlayer; }
    UMediaTexture* GetMenuSkyTexture() const { return MenuSkyTexture; }
    const std::map<int32, UMediaPlayer*>& GetCareerCityPlayers() const { return CareerCityPlayers; }
    const std::map<int32, UMediaTexture*>& GetCareerCityTextures() const { return CareerCityTextures; }

private:
    using FBrushCache = std::unordered_map<std::string, std::shared_ptr<FSlateBrush>, FCaseFoldHash, FCaseFoldEqual>;

    // Looks Key up; false when it is not cached yet, OutBrush the entry (null for a failure) otherwise.
    bool FindCacheEntry(std::string_view Key, const FSlateBrush*& OutBrush) const;
    const FSlateBrush* CacheBrush(const std::string& Key, std::shared_ptr<FSlateBrush> Brush);
    const FSlateBrush* BuildBitmapBrush(const std::string& Key, const std::string& Name, bool bUseTransparentIndex,
                                        const FVertigyroArtRect& Rect, int32 Rotation, bool bPointFiltering);
    // An unturned, smoothly filtered piece draws a region of its bitmap's one texture, so the
    // pieces of one bitmap batch into one draw call.
    const FSlateBrush* BuildSharedPieceBrush(const std::string& Key, const std::string& Name,
                                             const FVertigyroArtRect& Rect, bool bUseTransparentIndex);
    // The replacement picture's brush when one exists and loads.
    const FSlateBrush* FindReplacementBrush(const std::string& Name);
    static std::shared_ptr<FSlateBrush> MakeImageBrush(UObject* Resource, const FVector2D& ImageSize);
    void ForgetCareerCityMovie(int32 CityNumber);
    void ForgetMenuSkyMovie();
    void ForgetEverything();
    // Brushes handed out earlier outlive the cache that made them.
    void Retire(std::shared_ptr<FSlateBrush> Brush);

    std::unordered_map<std::string, UTexture2D*, FCaseFoldHash, FCaseFoldEqual> Textures;
    UMediaPlayer* MenuSkyPlayer = nullptr;
    UMediaTexture* MenuSkyTexture = nullptr;
    std::map<int32, UMediaPlayer*> CareerCityPlayers;
    std::map<int32, UMediaTexture*> CareerCityTextures;
    FBrushCache BrushCache;
    std::map<int32, std::shared_ptr<FSlateBrush>> CareerMovieBrushes;
    std::shared_ptr<FSlateBrush> MenuSkyBrush;
    std::vector<std::shared_ptr<FSlateBrush>> RetiredBrushes;
    std::string Root;
};

UVertigyroHangarArt* NewHangarArt(UObject* Outer, std::string_view Name);

// The helicopter registry's store catalogue: -1 for a type without a row, or for a catalogue
// index outside 0..7 that no row has.
int32 GetCatalogIndexOfHelicopter(int32 HelicopterTypeIndex);
int32 GetHelicopterOfCatalogIndex(int32 CatalogIndex);
