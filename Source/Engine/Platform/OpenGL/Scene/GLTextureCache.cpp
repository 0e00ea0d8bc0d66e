/*
 * Keeps one GL texture per engine texture and decides at each use whether that copy is still
 * current. Bind calls Resolve, which compares the entry's recorded state with the texture and
 * calls Upload on a difference; Upload records the new state only once the pixels have been handed
 * over. A texture that has never been uploaded resolves to the shared white one. Entries are keyed
 * by weak pointer, so the cache does not keep textures alive, and CollectGarbage has to run to
 * free the copies of dead ones. A GL context must be current throughout, including construction
 * and destruction.
 */
#include "Platform/OpenGL/Scene/GLTextureCache.h"

#include "Core/Logging/LogMacros.h"
#include "Render/Texture/Texture2D.h"

#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogGLTextures, Log, All);

namespace
{
// How one engine pixel format maps to GL: the internal format is picked by the texture's sRGB
// flag, while Format and Type describe the bytes in memory.
struct FGLPixelLayout
{
    GLint LinearInternalFormat = 0;
    GLint SRGBInternalFormat = 0;
    GLenum Format = 0;
    GLenum Type = 0;
    // The single channel is to be spread over red, green and blue by a swizzle when sampled.
    bool bGrey = false;
};

// False for a format the back end cannot upload.
bool GetPixelLayout(EPixelFormat Format, FGLPixelLayout& OutLayout)
{
    switch (Format)
    {
    case PF_B8G8R8A8:
        // Stored just like PF_R8G8B8A8; GL_BGRA only tells the driver the byte order of the source
        // pixels.
        OutLayout = {GL_RGBA8, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        return true;
    case PF_R8G8B8A8:
        OutLayout = {GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        return true;
    case PF_G8:
        // There is no single-channel sRGB format; grey textures are read as linear values.
        OutLayout = {GL_R8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, true};
        return true;
    case PF_A32B32G32R32F:
        // Float pixels have no sRGB storage, so both choices are the same linear format and the
        // flag changes nothing.
        OutLayout = {GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, false};
        return true;
    default:
        return false;
    }
}

GLint ToGLAddress(TextureAddress Address)
{
    switch (Address)
    {
    case TA_Clamp:
        return GL_CLAMP_TO_EDGE;
    case TA_Mirror:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

bool WantsMips(const UTexture* Texture)
{
    return Texture->Filter == TF_Trilinear;
}

// Sets parameters on whatever is bound to GL_TEXTURE_2D on the active unit, so the texture must be
// bound first.
void ApplySampling(const UTexture* Texture, bool bHasMips)
{
    const bool bNearest = Texture->Filter == TF_Nearest;
    GLint MinFilter = bNearest ? GL_NEAREST : GL_LINEAR;
    // bHasMips tells what the last upload built, which can lag behind the filter field; without a
    // mip chain a trilinear texture falls back to GL_LINEAR.
    if (bHasMips && Texture->Filter == TF_Trilinear)
    {
        MinFilter = GL_LINEAR_MIPMAP_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bNearest ? GL_NEAREST : GL_LINEAR);
    TextureAddress AddressX = TA_Wrap;
    TextureAddress AddressY = TA_Wrap;
    // Other kinds of texture have no addressing fields to read here and keep wrapping.
    if (const UTexture2D* const Texture2D = Cast<const UTexture2D>(Texture))
    {
        AddressX = Texture2D->AddressX;
        AddressY = Texture2D->AddressY;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ToGLAddress(AddressX));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, ToGLAddress(AddressY));
}
} // namespace

FGLTextureCache::FGLTextureCache()
{
    const uint8 White[4] = {255, 255, 255, 255};
    glGenTextures(1, &WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, White);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

FGLTextureCache::~FGLTextureCache()
{
    for (const auto& [Key, Entry] : Entries)
    {
        // Entries that never got pixels hold the name 0, which GL ignores.
        glDeleteTextures(1, &Entry.Texture);
    }
    glDeleteTextures(1, &WhiteTexture);
}

// Copies mip 0 into the entry's GL texture. False means there was nothing usable, and the entry is
// then untouched, so an earlier copy stays drawable. True means the entry has a copy to draw,
// though not always a fresh one.
bool FGLTextureCache::Upload(const UTexture* Texture, FEntry& Entry)
{
    const UTexture2D* const Texture2D = Cast<const UTexture2D>(Texture);
    const FTexturePlatformData* const Data = Texture2D ? Texture2D->GetPlatformData() : nullptr;
    FGLPixelLayout Layout;
    if (!Data || Data->Mips.empty() || !GetPixelLayout(Data->PixelFormat, Layout))
    {
        return false;
    }
    const FTexture2DMipMap& Mip = Data->Mips[0];
    // Widened before multiplying: 32768 x 32768 at 4 bytes is 4294967296, too large for 32 bits.
    // The exact match matters because GL reads that many bytes from the pointer without knowing
    // where the data ends.
    const int64 ExpectedBytes = static_cast<int64>(Mip.SizeX) * Mip.SizeY * GetPixelFormatBytes(Data->PixelFormat);
    if (Mip.SizeX < 1 || Mip.SizeY < 1 || Mip.BulkData.GetBulkDataSize() != ExpectedBytes)
    {
        return false;
    }
    // Pixels being written are not taken half done; the old copy stays until the unlock.
    if (Mip.BulkData.IsLocked() && Entry.bUploaded)
    {
        // Revision is left as it was, so a pending change is noticed again at the next Resolve and
        // uploaded after the unlock.
        return true;
    }
    if (!Entry.Texture)
    {
        glGenTextures(1, &Entry.Texture);
    }
    glBindTexture(GL_TEXTURE_2D, Entry.Texture);
    // Rows are tightly packed. With GL's default alignment of 4, a PF_G8 row 3 pixels wide would
    // be read as 4 bytes and each later row would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Same storage (a movie's next frame): the pixels are replaced in place.
    const bool bSameStorage = Entry.bUploaded && Entry.SizeX == Mip.SizeX && Entry.SizeY == Mip.SizeY &&
                              Entry.PixelFormat == Data->PixelFormat && Entry.bSRGB == Texture->SRGB;
    if (bSameStorage)
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Mip.SizeX, Mip.SizeY, Layout.Format, Layout.Type,
                        Mip.BulkData.GetBytes().data());
        ++NumInPlaceUploads;
    }
    else
    {
        // The sRGB flag is part of the storage format, which is why a change of it alone rules out
        // replacing pixels in place.
        const GLint InternalFormat = Texture->SRGB ? Layout.SRGBInternalFormat : Layout.LinearInternalFormat;
        glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, Mip.SizeX, Mip.SizeY, 0, Layout.Format, Layout.Type,
                     Mip.BulkData.GetBytes().data());
    }
    // Set every time: a texture may change format between uploads.
    const GLint GreySwizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    const GLint PlainSwizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, Layout.bGrey ? GreySwizzle : PlainSwizzle);
    Entry.bHasMips = WantsMips(Texture);
    if (Entry.bHasMips)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Entry.bHasMips ? 1000 : 0);
    // From here the entry records what was uploaded; Resolve compares these fields to find the
    // next change.
    Entry.Revision = Texture->GetResourceRevision();
    Entry.SizeX = Mip.SizeX;
    Entry.SizeY = Mip.SizeY;
    Entry.PixelFormat = Data->PixelFormat;
    Entry.bSRGB = Texture->SRGB;
    Entry.bUploaded = true;
    ++NumUploads;
    return true;
}

// Makes an entry even for a texture that cannot be uploaded, so the attempt is repeated at each
// call until pixels appear.
GLuint FGLTextureCache::Resolve(const UTexture* Texture)
{
    if (!IsValid(Texture))
    {
        return WhiteTexture;
    }
    FEntry& Entry = Entries[FWeakObjectPtr(Texture)];
    const UTexture2D* const Texture2D = Cast<const UTexture2D>(Texture);
    // The size and format are compared as well as the revision, so a change of either is caught
    // even if the revision did not move.
    const bool bChanged = !Entry.bUploaded || Entry.Revision != Texture->GetResourceRevision() ||
                          Entry.bSRGB != Texture->SRGB || Entry.bHasMips != WantsMips(Texture) ||
                          (Texture2D && (Entry.SizeX != Texture2D->GetSizeX() || Entry.SizeY != Texture2D->GetSizeY() ||
                                         Entry.PixelFormat != Texture2D->GetPixelFormat()));
    // A failed refresh is silent when an older copy exists, and that copy goes on being drawn.
    if (bChanged && !Upload(Texture, Entry))
    {
        if (!Entry.bUploaded)
        {
            UE_LOG(LogGLTextures, Verbose, "Texture %s has no pixels to upload; drawn white",
                   Texture->GetName().c_str());
        }
    }
    return Entry.bUploaded ? Entry.Texture : WhiteTexture;
}

void FGLTextureCache::Bind(const UTexture* Texture, int32 Unit)
{
    // Must come before the bind below: an upload inside Resolve binds its texture on whichever
    // unit is active at that moment.
    const GLuint Handle = Resolve(Texture);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(Unit));
    glBindTexture(GL_TEXTURE_2D, Handle);
    // White keeps the sampling set in the constructor, and Texture may be null in that case. Any
    // other handle means the entry exists.
    if (Handle != WhiteTexture)
    {
        ApplySampling(Texture, Entries[FWeakObjectPtr(Texture)].bHasMips);
    }
}

void FGLTextureCache::CollectGarbage()
{
    for (auto It = Entries.begin(); It != Entries.end();)
    {
        if (!It->first.IsValid())
        {
            glDeleteTextures(1, &It->second.Texture);
            // erase returns the next iterator; advancing the erased one would be invalid.
            It = Entries.erase(It);
        }
        else
        {
            ++It;
        }
    }
}
