/*
 * Turns font requests into FreeType faces, glyph bitmaps in a shared atlas, and metrics. A sized
 * query takes the mutex, resolves the face, converts the size to 26.6 fixed point and then reads
 * or fills that face's caches; the private helpers expect the lock to be held already. GetGlyphs
 * is the central path: it rasterises what is missing and walks the pen, and GetAdvances derives
 * its numbers from the result. A face has one active FreeType size at a time, so SelectSize must
 * come before sized data is read from it.
 */
#include "Slate/Fonts/SlateFontCache.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/Paths.h"
#include "Core/Logging/LogMacros.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogSlateFonts, Log, All);

struct FSlateFontCache::FFace
{
    // FreeType reads from this buffer for as long as Face is open, so it must not change or be
    // freed before FT_Done_Face.
    std::vector<uint8> FileBytes;
    FT_Face Face = nullptr;
    bool bLoaded = false;
    // The size last given to FreeType; -1 equals no valid size, so the first SelectSize sets it.
    int32 CurrentSize26Dot6 = -1;
    bool bHasKerning = false;
    // Glyphs by (size in 26.6 pixels, code point).
    std::unordered_map<uint64, FSlateGlyph> Glyphs;
    std::unordered_map<int32, FSlateFontMetrics> Metrics;
};

namespace
{
// Size in 1/64 pixel, or 0 for a size that cannot be drawn. Size 12 at scale 1 is 16 pixels and
// gives 1024; anything above 512 pixels gives 32768.
int32 ToSize26Dot6(const FSlateFontInfo& Font, float Scale)
{
    const float Pixels = FSlateFontCache::GetPixelSize(Font, Scale);
    if (!std::isfinite(Pixels) || Pixels <= 0.0f)
    {
        return 0;
    }
    // Sizes above a few hundred pixels gain nothing and cost atlas room.
    return static_cast<int32>(std::lround(std::min(Pixels, 512.0f) * 64.0f));
}

uint64 GlyphKey(int32 Size26Dot6, char32_t Codepoint)
{
    // The size fills the high 32 bits and the code point the low 32, so no two pairs share a key:
    // size 1024 with 'A' (0x41) gives 0x0000040000000041.
    return (static_cast<uint64>(static_cast<uint32>(Size26Dot6)) << 32) | static_cast<uint64>(Codepoint);
}
} // namespace

FSlateFontCache& FSlateFontCache::Get()
{
    static FSlateFontCache Cache;
    return Cache;
}

FSlateFontCache::FSlateFontCache()
{
    FT_Library FreeType = nullptr;
    if (FT_Init_FreeType(&FreeType) != 0)
    {
        UE_LOG(LogSlateFonts, Error, "FreeType did not start; text will not be drawn.");
    }
    Library = FreeType;
}

FSlateFontCache::~FSlateFontCache()
{
    // Faces belong to the library, so they are closed before it is shut down.
    for (auto& Entry : Faces)
    {
        if (Entry.second->Face)
        {
            FT_Done_Face(Entry.second->Face);
        }
    }
    Faces.clear();
    if (Library)
    {
        FT_Done_FreeType(static_cast<FT_Library>(Library));
    }
}

void FSlateFontCache::SetFontFolder(const std::string& Folder)
{
    std::lock_guard Lock(Mutex);
    // FFace does not close its own handle, so this must happen before the map is cleared, which
    // also frees the bytes the handle reads.
    for (auto& Entry : Faces)
    {
        if (Entry.second->Face)
        {
            FT_Done_Face(Entry.second->Face);
        }
    }
    Faces.clear();
    // The forgotten glyphs' room is given back.
    Atlas.Reset();
    NumGlyphs = 0;
    FontFolder = Folder;
}

FSlateFontCache::FFace* FSlateFontCache::ResolveFace(const FSlateFontInfo& Font)
{
    // Any typeface name other than "Bold" gets the regular file.
    const char* const FileName = Font.TypefaceFontName == FName("Bold") ? BoldFileName : RegularFileName;
    std::unique_ptr<FFace>& Slot = Faces[FileName];
    // The slot is filled before loading is tried, so a failed face is remembered: later calls
    // return null without reading the file or logging again, until SetFontFolder clears the map.
    if (Slot)
    {
        return Slot->bLoaded ? Slot.get() : nullptr;
    }
    Slot = std::make_unique<FFace>();
    if (FontFolder.empty())
    {
        FontFolder = FPaths::Combine(FPaths::ProjectContentDir(), "Slate/Fonts");
    }
    const std::string Path = FPaths::Combine(FontFolder, FileName);
    std::string Error;
    if (!Library || !FFileHelper::LoadFileToArray(Slot->FileBytes, Path, &Error))
    {
        UE_LOG(LogSlateFonts, Error, "The UI font '%s' could not be read (%s); its text measures as nothing.",
               Path.c_str(), Error.c_str());
        return nullptr;
    }
    if (FT_New_Memory_Face(static_cast<FT_Library>(Library), Slot->FileBytes.data(),
                           static_cast<FT_Long>(Slot->FileBytes.size()), 0, &Slot->Face) != 0)
    {
        UE_LOG(LogSlateFonts, Error, "The UI font '%s' is not a font FreeType reads; its text measures as nothing.",
               Path.c_str());
        // The destructor and SetFontFolder close every non-null handle, so a failed one must be
        // null.
        Slot->Face = nullptr;
        return nullptr;
    }
    FT_Select_Charmap(Slot->Face, FT_ENCODING_UNICODE);
    Slot->bHasKerning = FT_HAS_KERNING(Slot->Face);
    Slot->bLoaded = true;
    return Slot.get();
}

bool FSlateFontCache::SelectSize(FFace& Face, int32 PixelSize26Dot6)
{
    if (PixelSize26Dot6 <= 0)
    {
        return false;
    }
    if (Face.CurrentSize26Dot6 != PixelSize26Dot6)
    {
        // At 72 dpi a point is a pixel, so the char size is the pixel em.
        if (FT_Set_Char_Size(Face.Face, 0, PixelSize26Dot6, 72, 72) != 0)
        {
            return false;
        }
        Face.CurrentSize26Dot6 = PixelSize26Dot6;
    }
    return true;
}

// The returned reference stays valid while other glyphs are added, since unordered_map does not
// move its elements; SetFontFolder ends its life.
const FSlateGlyph& FSlateFontCache::FindOrRasterise(FFace& Face, int32 PixelSize26Dot6, char32_t Codepoint)
{
    auto [It, bInserted] = Face.Glyphs.try_emplace(GlyphKey(PixelSize26Dot6, Codepoint));
    FSlateGlyph& Glyph = It->second;
    // A glyph is rasterised only when its key is new. If the size cannot be set, the empty entry
    // stays in the cache and is returned from then on.
    if (!bInserted || !SelectSize(Face, PixelSize26Dot6))
    {
        return Glyph;
    }
    Glyph.GlyphIndex = FT_Get_Char_Index(Face.Face, Codepoint);
    if (Glyph.GlyphIndex == 0)
    {
        // A code point the face lacks is drawn as U+FFFD, the replacement character. If that is
        // absent too the index stays 0, which is the face's own missing-glyph shape.
        Glyph.GlyphIndex = FT_Get_Char_Index(Face.Face, 0xFFFD);
    }
    if (FT_Load_Glyph(Face.Face, Glyph.GlyphIndex, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(Face.Face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    {
        return Glyph;
    }
    const FT_GlyphSlot Slot = Face.Face->glyph;
    // FreeType gives the advance in 26.6 pixels, hence the division by 64; the bearings are whole
    // pixels already.
    Glyph.Advance = static_cast<float>(Slot->advance.x) / 64.0f;
    Glyph.BearingX = Slot->bitmap_left;
    Glyph.BearingY = Slot->bitmap_top;
    const FT_Bitmap& Bitmap = Slot->bitmap;
    const int32 Width = static_cast<int32>(Bitmap.width);
    const int32 Height = static_cast<int32>(Bitmap.rows);
    // A blank glyph such as a space, or one too large for a page, keeps its advance but has zero
    // width and height and no atlas page.
    if (Width > 0 && Height > 0 && Bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
        Atlas.Allocate(Width, Height, Glyph.AtlasPage, Glyph.AtlasX, Glyph.AtlasY))
    {
        Glyph.Width = Width;
        Glyph.Height = Height;
        for (int32 Row = 0; Row < Height; ++Row)
        {
            // Pitch is the byte step between bitmap rows and can differ from Width, so rows are
            // copied one at a time.
            const uint8* const Source = Bitmap.buffer + static_cast<std::ptrdiff_t>(Row) * Bitmap.pitch;
            std::copy_n(Source, Width, Atlas.GetTexels(Glyph.AtlasPage, Glyph.AtlasX, Glyph.AtlasY + Row));
        }
        Atlas.MarkChanged(Glyph.AtlasPage);
    }
    ++NumGlyphs;
    return Glyph;
}

float FSlateFontCache::KerningLocked(FFace& Face, uint32 LeftGlyph, uint32 RightGlyph)
{
    // Index 0 means there is no real glyph on that side, so there is no pair to kern.
    if (!Face.bHasKerning || LeftGlyph == 0 || RightGlyph == 0)
    {
        return 0.0f;
    }
    FT_Vector Kerning{};
    if (FT_Get_Kerning(Face.Face, LeftGlyph, RightGlyph, FT_KERNING_DEFAULT, &Kerning) != 0)
    {
        return 0.0f;
    }
    return static_cast<float>(Kerning.x) / 64.0f;
}

FSlateFontMetrics FSlateFontCache::GetMetrics(const FSlateFontInfo& Font, float Scale)
{
    std::lock_guard Lock(Mutex);
    FFace* const Face = ResolveFace(Font);
    const int32 Size = ToSize26Dot6(Font, Scale);
    // The metrics below are read from the face's active size, so it must be selected even when
    // they are cached for another size.
    if (!Face || !SelectSize(*Face, Size))
    {
        return {};
    }
    auto [It, bInserted] = Face->Metrics.try_emplace(Size);
    if (bInserted)
    {
        const FT_Size_Metrics& SizeMetrics = Face->Face->size->metrics;
        It->second.Ascender = static_cast<float>(SizeMetrics.ascender) / 64.0f;
        // FreeType's descender is negative below the baseline; it is stored here as a positive
        // depth.
        It->second.Descender = static_cast<float>(-SizeMetrics.descender) / 64.0f;
        It->second.LineHeight = static_cast<float>(SizeMetrics.height) / 64.0f;
    }
    return It->second;
}

void FSlateFontCache::GetGlyphs(const FSlateFontInfo& Font, float Scale, std::span<const char32_t> Codepoints,
                                std::vector<FSlateGlyph>& OutGlyphs, std::vector<float>& OutPenX)
{
    OutGlyphs.clear();
    OutPenX.clear();
    std::lock_guard Lock(Mutex);
    FFace* const Face = ResolveFace(Font);
    const int32 Size = ToSize26Dot6(Font, Scale);
    if (!Face || Size <= 0)
    {
        // Without a usable face or size the outputs keep their normal lengths, filled with empty
        // glyphs and zeros, so callers can index them as usual.
        OutGlyphs.resize(Codepoints.size());
        OutPenX.resize(Codepoints.size() + 1, 0.0f);
        return;
    }
    // LetterSpacing 100 at a 16-pixel em (Size 1024) gives 1.6 pixels. It is added between glyphs
    // only, not before the first or after the last.
    const float Spacing = static_cast<float>(Font.LetterSpacing) / 1000.0f * static_cast<float>(Size) / 64.0f;
    float Pen = 0.0f;
    uint32 Previous = 0;
    OutGlyphs.reserve(Codepoints.size());
    OutPenX.reserve(Codepoints.size() + 1);
    for (std::size_t Index = 0; Index < Codepoints.size(); ++Index)
    {
        const FSlateGlyph& Glyph = FindOrRasterise(*Face, Size, Codepoints[Index]);
        if (Index > 0)
        {
            // A glyph found in the cache returns without touching the face, which may still be at
            // another size; kerning is scaled by the active size, so it is set here.
            SelectSize(*Face, Size);
            Pen += KerningLocked(*Face, Previous, Glyph.GlyphIndex) + Spacing;
        }
        OutPenX.push_back(Pen);
        OutGlyphs.push_back(Glyph);
        Pen += Glyph.Advance;
        Previous = Glyph.GlyphIndex;
    }
    // One position more than there are glyphs: the last is the width of the run.
    OutPenX.push_back(Pen);
}

void FSlateFontCache::GetAdvances(const FSlateFontInfo& Font, float Scale, std::span<const char32_t> Codepoints,
                                  std::vector<float>& OutAdvances)
{
    std::vector<FSlateGlyph> Glyphs;
    std::vector<float> PenX;
    GetGlyphs(Font, Scale, Codepoints, Glyphs, PenX);
    OutAdvances.resize(Codepoints.size());
    for (std::size_t Index = 0; Index < Codepoints.size(); ++Index)
    {
        // Kerning and spacing between two glyphs fall to the left one. With advances 10 and 9 and
        // kerning -1 the pen stops are 0, 9 and 18, so both advances come out as 9.
        OutAdvances[Index] = PenX[Index + 1] - PenX[Index];
    }
}

bool FSlateFontCache::HasGlyph(const FSlateFontInfo& Font, char32_t Codepoint)
{
    std::lock_guard Lock(Mutex);
    FFace* const Face = ResolveFace(Font);
    // Asks the face directly, so a code point that would be drawn as the replacement character
    // counts as missing.
    return Face && FT_Get_Char_Index(Face->Face, Codepoint) != 0;
}

bool FSlateFontCache::IsFaceAvailable(const FSlateFontInfo& Font)
{
    std::lock_guard Lock(Mutex);
    return ResolveFace(Font) != nullptr;
}

void FSlateFontCache::VisitAtlas(const std::function<void(const FSlateFontAtlas&)>& Visitor)
{
    // The mutex is not recursive and is held while Visitor runs, so Visitor must not call back
    // into a method that locks it.
    std::lock_guard Lock(Mutex);
    Visitor(Atlas);
}

int32 FSlateFontCache::GetNumCachedGlyphs()
{
    std::lock_guard Lock(Mutex);
    return NumGlyphs;
}
