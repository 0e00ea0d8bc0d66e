/*
 * Turns picture names into cached UI brushes, taking a replacement PNG where one loads and the
 * install's 8-bit bitmap otherwise. A request checks its key in BrushCache, marks that key as
 * failed, then reads, cuts and uploads the picture and overwrites the mark on success. Plain
 * pieces and strip frames are copies of a whole picture's brush with a smaller UV region, while
 * turned or point-filtered pieces get a texture of their own. Textures and BrushCache are emptied
 * together when the root changes, but brushes already handed out move to RetiredBrushes so their
 * raw pointers stay valid.
 */
#include "UI/Art/VertigyroHangarArt.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"
#include "Flight/Registry/VertigyroHelicopterRegistry.h"
#include "Object/ObjectGlobals.h"
#include "OriginalAssets/RuntimeTextures.h"
#include "OriginalData/Images/OriginalBitmapFile.h"
#include "OriginalData/Images/WindowsBitmap8.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/ImageUtils.h"
#include "Slate/Styling/SlateBrush.h"
#include "UI/Art/VertigyroArtPiece.h"

#include <algorithm>
#include <array>

IMPLEMENT_CLASS(UVertigyroHangarArt);

DEFINE_LOG_CATEGORY_STATIC(LogVertigyroHangarArt, Log, All);

// Sections: root and caches, lookups, replacement pictures, original bitmaps, catalogue.

namespace
{
// By catalogue index, as the helicopter registry numbers the store's pages.
constexpr std::array<std::string_view, UVertigyroHangarArt::CatalogPictureCount> CatalogPictures = {
    "CAT_SCHW.BMP", "CAT_JET.BMP", "CAT_HUGH.BMP", "CAT_MD5.BMP",
    "CAT_BELL.BMP", "CAT_AUG.BMP", "CAT_DAUP.BMP", "CAT_MDE.BMP"};
// Same order as CatalogPictures, so one catalogue index selects a picture and its text.
constexpr std::array<std::string_view, UVertigyroHangarArt::CatalogPictureCount> CatalogTextPictures = {
    "CAT_SCHT.BMP", "CAT_JETT.BMP", "CAT_HUGT.BMP", "CAT_MD5T.BMP",
    "CAT_BELT.BMP", "CAT_AUGT.BMP", "CAT_DAUT.BMP", "CAT_MDET.BMP"};
constexpr std::string_view EquipmentTextPicture = "CAT_EQUT.BMP";

// A rectangle of zero size is how CutArtPiece is told to take the whole picture.
const FVertigyroArtRect WholePicture{0, 0, 0, 0};

std::string GetSlateFolder()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Slate");
}

// Has to pass before a catalogue index is used on the arrays above, which do no bounds check of
// their own.
bool IsInCatalog(int32 CatalogIndex)
{
    return CatalogIndex >= 0 && CatalogIndex < UVertigyroHangarArt::CatalogPictureCount;
}

// Converts a pixel position to a 0..1 texture coordinate: 160 of 640 gives 0.25, and 700 of 640 is
// held at 1. Size must be above zero, which the caller checks first.
double ToRegion(double Pixels, double Size)
{
    return std::clamp(Pixels / Size, 0.0, 1.0);
}
} // namespace

// ---- Root and caches ----

void UVertigyroHangarArt::SetOriginalGameRoot(const std::string& InRoot)
{
    // Leaving early also keeps cached failures, so a bitmap that could not be read stays failed
    // when the same root is set again.
    if (EqualsIgnoreCase(InRoot, Root))
    {
        return;
    }
    Root = InRoot;
    ForgetEverything();
}

bool UVertigyroHangarArt::HasOriginalBmpFolder() const
{
    return Root.size() >= 2 && IFileManager::Get().DirectoryExists(FPaths::Combine(Root, "BMP"));
}

// Movies go first, then textures, then brushes. The brushes are retired rather than freed, because
// widgets may still hold pointers to them.
void UVertigyroHangarArt::ForgetEverything()
{
    ForgetMenuSkyMovie();
    // A city may be present in only some of the three maps, so the next number comes from
    // whichever still has one. The loop ends only if ForgetCareerCityMovie removes the city from
    // all three; taking begin() afresh on each pass avoids iterating a map while it is being
    // erased from.
    while (!CareerCityPlayers.empty() || !CareerCityTextures.empty() || !CareerMovieBrushes.empty())
    {
        const int32 CityNumber = !CareerCityPlayers.empty()    ? CareerCityPlayers.begin()->first
                                 : !CareerCityTextures.empty() ? CareerCityTextures.begin()->first
                                                               : CareerMovieBrushes.begin()->first;
        ForgetCareerCityMovie(CityNumber);
    }
    for (const auto& [Key, Texture] : Textures)
    {
        // Callers' textures belong to them; only the art's own go with the install.
        if (IsValid(Texture) && Texture->GetOuter() == this)
        {
            Texture->ConditionalBeginDestroy();
        }
    }
    Textures.clear();
    for (auto& [Key, Brush] : BrushCache)
    {
        Retire(std::move(Brush));
    }
    BrushCache.clear();
}

void UVertigyroHangarArt::Retire(std::shared_ptr<FSlateBrush> Brush)
{
    // Null entries are failure marks with no brush behind them, so there is nothing to keep alive.
    if (Brush)
    {
        RetiredBrushes.push_back(std::move(Brush));
    }
}

// Separates "not tried yet" (false) from "tried and failed" (true with a null brush). Callers must
// test the return value and not the pointer, or failures would be read from disk again.
bool UVertigyroHangarArt::FindCacheEntry(std::string_view Key, const FSlateBrush*& OutBrush) const
{
    const auto Found = BrushCache.find(Key);
    if (Found == BrushCache.end())
    {
        return false;
    }
    OutBrush = Found->second.get();
    return true;
}

const FSlateBrush* UVertigyroHangarArt::CacheBrush(const std::string& Key, std::shared_ptr<FSlateBrush> Brush)
{
    std::shared_ptr<FSlateBrush>& Entry = BrushCache[Key];
    // Any earlier brush under this key is retired before being overwritten, since its pointer may
    // be in use. Usually the entry is still the null failure mark and nothing is kept.
    Retire(std::move(Entry));
    Entry = std::move(Brush);
    return Entry.get();
}

// Null here means either a failed key or one never asked for; nothing is loaded.
const FSlateBrush* UVertigyroHangarArt::FindCachedBrush(std::string_view Key) const
{
    const FSlateBrush* Brush = nullptr;
    return FindCacheEntry(Key, Brush) ? Brush : nullptr;
}

UTexture2D* UVertigyroHangarArt::FindTexture(std::string_view Name) const
{
    const auto Found = Textures.find(Name);
    // A texture that is no longer valid counts as absent, although its entry stays in the map.
    return Found != Textures.end() && IsValid(Found->second) ? Found->second : nullptr;
}

// Shares one map with the art's own textures, which are stored under their brush keys. A name
// equal to such a key replaces that entry, and a repeated name keeps the last texture.
void UVertigyroHangarArt::RegisterTexture(const std::string& Name, UTexture2D* Texture)
{
    if (Texture)
    {
        Textures[Name] = Texture;
    }
}

std::shared_ptr<FSlateBrush> UVertigyroHangarArt::MakeImageBrush(UObject* Resource, const FVector2D& ImageSize)
{
    auto Brush = std::make_shared<FSlateBrush>();
    Brush->SetResourceObject(Resource);
    Brush->SetImageSize(ImageSize);
    return Brush;
}

// ---- Lookups ----

std::string UVertigyroHangarArt::FindOriginalBitmapPath(const std::string& Name) const
{
    return FindOriginalBitmapFile(Root, Name);
}

std::string UVertigyroHangarArt::FindPngReplacement(const std::string& Name) const
{
    if (Name.empty())
    {
        return {};
    }
    const std::string Folder = GetSlateFolder();
    const IFileManager& FileManager = IFileManager::Get();
    // Candidates are tried in the order given and the first existing file wins. The result is not
    // cached, so each lookup goes to the disk again.
    for (std::string& Candidate : GetPngReplacementCandidates(Name))
    {
        if (FileManager.FileExists(FPaths::Combine(Folder, Candidate)))
        {
            return std::move(Candidate);
        }
    }
    return {};
}

// ---- Replacement pictures ----

const FSlateBrush* UVertigyroHangarArt::LoadSlatePngBrush(const std::string& PngFileName)
{
    const std::string Key = VertigyroArtKeys::SlatePng(PngFileName);
    const FSlateBrush* Cached = nullptr;
    if (FindCacheEntry(Key, Cached))
    {
        return Cached;
    }
    // Marked failed before the import, so a damaged picture is imported and warned about once.
    BrushCache[Key] = nullptr;
    // The import warns about a damaged picture itself.
    UTexture2D* const Texture =
        FImageUtils::ImportFileAsTexture2D(FPaths::Combine(GetSlateFolder(), PngFileName), this);
    if (!Texture)
    {
        return nullptr;
    }
    // Set before UpdateResource so that the resource is built with this filter.
    Texture->Filter = TF_Bilinear;
    Texture->UpdateResource();
    Textures[Key] = Texture;
    return CacheBrush(Key, MakeImageBrush(Texture, FVector2D(Texture->GetSizeX(), Texture->GetSizeY())));
}

// Also null when the PNG exists but does not load, which lets callers fall back to the original
// bitmap.
const FSlateBrush* UVertigyroHangarArt::FindReplacementBrush(const std::string& Name)
{
    const std::string PngFileName = FindPngReplacement(Name);
    return PngFileName.empty() ? nullptr : LoadSlatePngBrush(PngFileName);
}

// ---- Original bitmaps ----

const FSlateBrush* UVertigyroHangarArt::BuildBitmapBrush(const std::string& Key, const std::string& Name,
                                                         bool bUseTransparentIndex, const FVertigyroArtRect& Rect,
                                                         int32 Rotation, bool bPointFiltering)
{
    // Key names the variant and Name the file, so one bitmap can be cached several times with
    // different cuts, turns or filters. On a hit the remaining arguments are ignored.
    const FSlateBrush* Cached = nullptr;
    if (FindCacheEntry(Key, Cached))
    {
        return Cached;
    }
    // Marked failed first: whatever goes wrong below is not tried again.
    BrushCache[Key] = nullptr;
    // A missing file is not logged, unlike one that is found but cannot be read.
    const std::string Path = FindOriginalBitmapPath(Name);
    if (Path.empty())
    {
        return nullptr;
    }
    FQuorlImage Picture;
    std::string Error;
    if (!ReadWindowsBitmap8(Path, Picture, Error,
                            bUseTransparentIndex ? WindowsBitmapTransparentPaletteIndex : NoTransparentPaletteIndex))
    {
        UE_LOG(LogVertigyroHangarArt, Warning, "Original art not used: %s", Error.c_str());
        return nullptr;
    }
    FQuorlImage Piece;
    // Fails when the rectangle lies wholly outside the picture; the key then stays marked as
    // failed.
    if (!CutArtPiece(std::move(Picture), Rect, Rotation, Piece))
    {
        return nullptr;
    }
    // This object becomes the texture's outer, which is how ForgetEverything tells it from a
    // texture registered by a caller.
    UTexture2D* const Texture = CreateTransientTextureFromImage(this, Piece, RuntimeTextureNames::HangarArt);
    if (!Texture)
    {
        UE_LOG(LogVertigyroHangarArt, Warning, "Original art not used: no texture for '%s'", Path.c_str());
        return nullptr;
    }
    Texture->Filter = bPointFiltering ? TF_Nearest : TF_Bilinear;
    Texture->UpdateResource();
    Textures[Key] = Texture;
    return CacheBrush(Key, MakeImageBrush(Texture, FVector2D(Piece.Width, Piece.Height)));
}

const FSlateBrush* UVertigyroHangarArt::GetBrush(const std::string& Name, bool bUseTransparentIndex)
{
    // The replacement is cached under its own PNG key, while the bitmap below uses the plain Name.
    // FindCachedBrush(Name) therefore finds only the bitmap's brush.
    if (const FSlateBrush* const Replacement = FindReplacementBrush(Name))
    {
        return Replacement;
    }
    return BuildBitmapBrush(Name, Name, bUseTransparentIndex, WholePicture, VertigyroArtRotation::None, false);
}

const FSlateBrush* UVertigyroHangarArt::GetSubRectBrush(const std::string& Name, const FVertigyroArtRect& Rect,
                                                        bool bUseTransparentIndex, int32 Rotation, bool bPointFiltering)
{
    // Empty rectangles have to stop here, because CutArtPiece would take them as a request for the
    // whole picture.
    if (Rect.Left < 0 || Rect.Top < 0 || Rect.Width() <= 0 || Rect.Height() <= 0)
    {
        return nullptr;
    }
    const std::string Key = VertigyroArtKeys::SubRect(Name, Rect, bUseTransparentIndex, Rotation, bPointFiltering);
    const FSlateBrush* Cached = nullptr;
    if (FindCacheEntry(Key, Cached))
    {
        return Cached;
    }
    // Turned and point-filtered pieces skip the replacement and are cut from the original bitmap.
    const FSlateBrush* const Replacement =
        !bPointFiltering && Rotation == VertigyroArtRotation::None ? FindReplacementBrush(Name) : nullptr;
    if (Replacement)
    {
        // Replacements may have any resolution: the rectangle is a proportion of the original.
        const FSlateBrush* const Original =
            BuildBitmapBrush(VertigyroArtKeys::OriginalDimensionsOnly(Name), Name, bUseTransparentIndex, WholePicture,
                             VertigyroArtRotation::None, false);
        FVector2D OriginalSize = Original ? Original->ImageSize : FVector2D::ZeroVector;
        // Without a readable original its size comes from the built-in table. If that gives none
        // either, the replacement cannot be mapped and the code falls through to the bitmap path.
        if (OriginalSize.X <= 0.0 || OriginalSize.Y <= 0.0)
        {
            const FIntPoint BuiltIn = GetBuiltInOriginalSize(Name);
            OriginalSize = FVector2D(BuiltIn.X, BuiltIn.Y);
        }
        if (OriginalSize.X > 0.0 && OriginalSize.Y > 0.0)
        {
            // The copy keeps the replacement's texture and changes only region and size. On a 640
            // by 480 original, the rectangle 160,120 to 320,240 becomes the region 0.25..0.5 both
            // ways, whatever the PNG's resolution, and the brush still measures 160 by 120 as
            // layouts expect.
            auto Piece = std::make_shared<FSlateBrush>(*Replacement);
            Piece->SetUVRegion(
                FBox2D(FVector2D(ToRegion(Rect.Left, OriginalSize.X), ToRegion(Rect.Top, OriginalSize.Y)),
                       FVector2D(ToRegion(Rect.Right, OriginalSize.X), ToRegion(Rect.Bottom, OriginalSize.Y))));
            Piece->SetImageSize(FVector2D(Rect.Width(), Rect.Height()));
            return CacheBrush(Key, std::move(Piece));
        }
    }
    // These need pixels or a filter of their own, so they cannot share the whole bitmap's smooth,
    // unturned texture.
    if (Rotation != VertigyroArtRotation::None || bPointFiltering)
    {
        return BuildBitmapBrush(Key, Name, bUseTransparentIndex, Rect, Rotation, bPointFiltering);
    }
    return BuildSharedPieceBrush(Key, Name, Rect, bUseTransparentIndex);
}

const FSlateBrush* UVertigyroHangarArt::BuildSharedPieceBrush(const std::string& Key, const std::string& Name,
                                                              const FVertigyroArtRect& Rect, bool bUseTransparentIndex)
{
    // Marked failed first, like every other piece.
    BrushCache[Key] = nullptr;
    // The first piece loads the whole bitmap and later pieces find it cached. Transparency is part
    // of the shared key, so both variants can exist side by side. A failed bitmap fails all its
    // pieces without another read.
    const FSlateBrush* const Whole =
        BuildBitmapBrush(VertigyroArtKeys::SharedBitmap(Name, bUseTransparentIndex), Name, bUseTransparentIndex,
                         WholePicture, VertigyroArtRotation::None, false);
    if (!Whole)
    {
        return nullptr;
    }
    const double Width = Whole->ImageSize.X;
    const double Height = Whole->ImageSize.Y;
    // Clamped to the picture as a cut piece is.
    const int32 Left = std::max(Rect.Left, 0);
    const int32 Top = std::max(Rect.Top, 0);
    const int32 Right = std::min(Rect.Right, static_cast<int32>(Width));
    const int32 Bottom = std::min(Rect.Bottom, static_cast<int32>(Height));
    // Nothing is left when the rectangle starts beyond the right or bottom edge. Passing this test
    // also means Width and Height are above zero for the divisions below.
    if (Right <= Left || Bottom <= Top)
    {
        return nullptr;
    }
    auto Piece = std::make_shared<FSlateBrush>(*Whole);
    // A rectangle from 600 to 700 on a bitmap 640 wide is clamped to 600..640, giving the region
    // 0.9375..1 and a brush 40 wide.
    Piece->SetUVRegion(FBox2D(FVector2D(Left / Width, Top / Height), FVector2D(Right / Width, Bottom / Height)));
    Piece->SetImageSize(FVector2D(Right - Left, Bottom - Top));
    return CacheBrush(Key, std::move(Piece));
}

const FSlateBrush* UVertigyroHangarArt::GetStripFrameBrush(const std::string& Name, int32 FrameIndex, int32 FrameCount)
{
    if (FrameCount < 1 || FrameIndex < 0 || FrameIndex >= FrameCount)
    {
        return nullptr;
    }
    // Frames are equal fractions of the width, so a replacement needs no original size here.
    if (const FSlateBrush* const Replacement = FindReplacementBrush(Name))
    {
        const std::string Key = VertigyroArtKeys::StripFrame(Name, FrameIndex, FrameCount);
        const FSlateBrush* Cached = nullptr;
        if (FindCacheEntry(Key, Cached))
        {
            return Cached;
        }
        // Every frame is drawn this high, keeping its own proportions.
        constexpr double FrameHeight = 28.0;
        const double Count = FrameCount;
        // At least 1, so that a picture without height cannot cause a division by zero.
        const double PngHeight = std::max(Replacement->ImageSize.Y, 1.0);
        auto Frame = std::make_shared<FSlateBrush>(*Replacement);
        // Frame 1 of 4 covers 0.25..0.5. With an 800 by 100 PNG each frame is 200 by 100, so the
        // brush becomes 28 * 800 / (4 * 100) = 56 wide and 28 high.
        Frame->SetUVRegion(FBox2D(FVector2D(FrameIndex / Count, 0.0), FVector2D((FrameIndex + 1) / Count, 1.0)));
        Frame->SetImageSize(FVector2D(FrameHeight * Replacement->ImageSize.X / (Count * PngHeight), FrameHeight));
        return CacheBrush(Key, std::move(Frame));
    }
    // Loaded whole first, because the frame width follows from the bitmap's real size.
    const FSlateBrush* const Whole = BuildBitmapBrush(VertigyroArtKeys::WholeOriginal(Name), Name, true, WholePicture,
                                                      VertigyroArtRotation::None, false);
    if (!Whole)
    {
        return nullptr;
    }
    // Rounds down: 130 pixels in 4 frames give 32 each, and the last 2 columns are not drawn. More
    // frames than pixels gives 0 and is refused.
    const int32 FrameWidth = static_cast<int32>(Whole->ImageSize.X) / FrameCount;
    if (FrameWidth < 1)
    {
        return nullptr;
    }
    // Frame 1 at a width of 32 asks for columns 32 up to 64, the right edge being exclusive.
    return GetSubRectBrush(
        Name, {FrameIndex * FrameWidth, 0, (FrameIndex + 1) * FrameWidth, static_cast<int32>(Whole->ImageSize.Y)},
        true);
}

// ---- Catalogue ----

const FSlateBrush* UVertigyroHangarArt::GetCatalogPictureBrush(int32 CatalogIndex)
{
    return IsInCatalog(CatalogIndex) ? GetBrush(std::string(CatalogPictures[CatalogIndex]), false) : nullptr;
}

const FSlateBrush* UVertigyroHangarArt::GetCatalogTextBrush(int32 CatalogIndex)
{
    return GetBrush(std::string(IsInCatalog(CatalogIndex) ? CatalogTextPictures[CatalogIndex] : EquipmentTextPicture),
                    false);
}

UVertigyroHangarArt* NewHangarArt(UObject* Outer, std::string_view Name)
{
    return NewObject<UVertigyroHangarArt>(Outer, Name);
}

int32 GetCatalogIndexOfHelicopter(int32 HelicopterTypeIndex)
{
    const FVertigyroHelicopterDefinition* const Definition = GetHelicopterDefinitionByIndex(HelicopterTypeIndex);
    // Type index and catalogue index are separate numberings; this maps the first to the second,
    // and the function below maps back.
    return Definition ? Definition->CatalogIndex : -1;
}

int32 GetHelicopterOfCatalogIndex(int32 CatalogIndex)
{
    // Refused before the search, so that -1 cannot match a row whose own CatalogIndex is -1.
    if (!IsInCatalog(CatalogIndex))
    {
        return -1;
    }
    for (const FVertigyroHelicopterDefinition& Definition : GetHelicopterRegistry())
    {
        // The first matching row wins if several share a catalogue index.
        if (Definition.CatalogIndex == CatalogIndex)
        {
            return Definition.InternalTypeIndex;
        }
    }
    return -1;
}
