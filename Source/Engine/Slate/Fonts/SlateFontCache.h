#pragma once

#include "Core/CoreTypes.h"
#include "Slate/Fonts/SlateFontAtlas.h"
#include "Slate/Fonts/SlateFontInfo.h"

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// One rasterised glyph: where it sits in the atlas and how it is placed on the baseline (pixels).
struct FSlateGlyph
{
    int32 AtlasPage = -1;
    int32 AtlasX = 0;
    int32 AtlasY = 0;
    int32 Width = 0;
    int32 Height = 0;
    // Offset of the bitmap's top-left from the pen position; Y up from the baseline.
    int32 BearingX = 0;
    int32 BearingY = 0;
    float Advance = 0.0f;
    uint32 GlyphIndex = 0;
};

// Vertical metrics in pixels at a size: the baseline sits Ascender below a line's top.
struct FSlateFontMetrics
{
    float Ascender = 0.0f;
    float Descender = 0.0f;
    float LineHeight = 0.0f;
};

// The shipped font family through FreeType: faces loaded on first use from the font folder
// (<ProjectContentDir>/Slate/Fonts), glyphs rasterised into the atlas once per size. Every call
// takes one lock, so measuring and painting on one other thread (the loading-screen painter) is
// safe. A face that does not load logs one error and measures as zero.
class FSlateFontCache
{
public:
    static constexpr float PointsToPixels = 96.0f / 72.0f;
    static constexpr const char* RegularFileName = "DejaVuSans.ttf";
    static constexpr const char* BoldFileName = "DejaVuSans-Bold.ttf";

    static FSlateFontCache& Get();

    FSlateFontCache();
    ~FSlateFontCache();
    FSlateFontCache(const FSlateFontCache&) = delete;
    FSlateFontCache& operator=(const FSlateFontCache&) = delete;

    // Forgets every face and glyph (emptying the atlas) and reads faces from Folder from now on;
    // empty: the shipped folder.
    void SetFontFolder(const std::string& Folder);
    static float GetPixelSize(const FSlateFontInfo& Font, float Scale) { return Font.Size * PointsToPixels * Scale; }

    FSlateFontMetrics GetMetrics(const FSlateFontInfo& Font, float Scale);
    // The pen advance of each code point at Scale, kerning against the one before and letter
    // spacing included (pixels).
    void GetAdvances(const FSlateFontInfo& Font, float Scale, std::span<const char32_t> Codepoints,
                     std::vector<float>& OutAdvances);
    // Glyphs of a run with the pen position of each (pixels from the run's start), under one lock.
    void GetGlyphs(const FSlateFontInfo& Font, float Scale, std::span<const char32_t> Codepoints,
                   std::vector<FSlateGlyph>& OutGlyphs, std::vector<float>& OutPenX);
    bool HasGlyph(const FSlateFontInfo& Font, char32_t Codepoint);
    // Whether the face behind Font loaded.
    bool IsFaceAvailable(const FSlateFontInfo& Font);

    // The atlas under the cache's lock, for a renderer copying changed pages.
    void VisitAtlas(const std::function<void(const FSlateFontAtlas&)>& Visitor);
    int32 GetNumCachedGlyphs();

private:
    struct FFace;
    struct FSizeKey;
    FFace* ResolveFace(const FSlateFontInfo& Font);
    bool SelectSize(FFace& Face, int32 PixelSize26Dot6);
    const FSlateGlyph& FindOrRasterise(FFace& Face, int32 PixelSize26Dot6, char32_t Codepoint);
    float KerningLocked(FFace& Face, uint32 LeftGlyph, uint32 RightGlyph);

    std::mutex Mutex;
    void* Library = nullptr;
    std::string FontFolder;
    std::unordered_map<std::string, std::unique_ptr<FFace>> Faces;
    FSlateFontAtlas Atlas;
    int32 NumGlyphs = 0;
};
