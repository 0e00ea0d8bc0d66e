/*
 * Saves a texture's first mip: it checks data and format, holds the mip's read lock during the
 * write, and reports each early refusal through Fail.
 */
#include "Render/Texture/TexturePng.h"

#include "Core/Image/PngWriter.h"
#include "Core/Strings/Printf.h"
#include "Render/Texture/Texture2D.h"

namespace
{
bool Fail(std::string* OutError, std::string Message)
{
    if (OutError)
    {
        *OutError = std::move(Message);
    }
    return false;
}
} // namespace

bool WriteTextureToPng(const UTexture2D* Texture, const std::string& Path, std::string* OutError)
{
    const FTexturePlatformData* const Data = Texture ? Texture->GetPlatformData() : nullptr;
    if (!Data)
    {
        return Fail(OutError, Printf("Cannot write '%s': no texture data.", Path.c_str()));
    }
    if (Data->PixelFormat != PF_B8G8R8A8)
    {
        return Fail(OutError, Printf("Cannot write '%s': only B8G8R8A8 textures are written.", Path.c_str()));
    }
    // Mip 0 exists here because GetPlatformData gives null for an empty mip list.
    const FTexture2DMipMap& Mip = Data->Mips[0];
    // A writer holding the lock may be halfway through its rows.
    const void* const Pixels = Mip.BulkData.LockReadOnly();
    if (!Pixels)
    {
        return Fail(OutError, Printf("Cannot write '%s': the texture is locked.", Path.c_str()));
    }
    const bool bWritten = FPngWriter::WriteBgra8(Path, Mip.SizeX, Mip.SizeY, Mip.BulkData.GetBytes(), OutError);
    // The result is kept in a local so the lock is released whether the write returned true or
    // false.
    Mip.BulkData.Unlock();
    return bWritten;
}
