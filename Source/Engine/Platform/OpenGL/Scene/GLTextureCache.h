#pragma once

#include "Core/CoreTypes.h"
#include "Object/WeakObjectPtr.h"

#include <epoxy/gl.h>

#include <unordered_map>

class UTexture;

// GPU copies of the engine's textures. A texture is uploaded when first drawn and again whenever
// its resource revision moves (UpdateResource) or its size or format changes; its filter,
// addressing and sRGB flag are applied every time it is bound, as they are plain fields that game
// code may change at any moment. Copies of destroyed textures are freed by CollectGarbage.
class FGLTextureCache
{
public:
    FGLTextureCache();
    ~FGLTextureCache();
    FGLTextureCache(const FGLTextureCache&) = delete;
    FGLTextureCache& operator=(const FGLTextureCache&) = delete;

    // The texture to sample for Texture: its GPU copy, or the 1x1 white texture for null, for a
    // texture without pixels and while its mip is locked for writing before the first upload.
    GLuint Resolve(const UTexture* Texture);
    // Binds Texture (or white) to the unit with the sampling the texture asks for.
    void Bind(const UTexture* Texture, int32 Unit);
    GLuint GetWhiteTexture() const { return WhiteTexture; }

    void CollectGarbage();
    int32 GetNumTextures() const { return static_cast<int32>(Entries.size()); }
    // Uploads since the cache was made, for tests of the revision rule.
    int32 GetNumUploads() const { return NumUploads; }
    // Of those, the ones that replaced the pixels of storage of the same size and format.
    int32 GetNumInPlaceUploads() const { return NumInPlaceUploads; }

private:
    struct FEntry
    {
        GLuint Texture = 0;
        uint32 Revision = 0;
        int32 SizeX = 0;
        int32 SizeY = 0;
        int32 PixelFormat = 0;
        bool bSRGB = false;
        bool bHasMips = false;
        bool bUploaded = false;
    };

    bool Upload(const UTexture* Texture, FEntry& Entry);

    std::unordered_map<FWeakObjectPtr, FEntry> Entries;
    GLuint WhiteTexture = 0;
    int32 NumUploads = 0;
    int32 NumInPlaceUploads = 0;
};
