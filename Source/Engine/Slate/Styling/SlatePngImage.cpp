#include "Slate/Styling/SlatePngImage.h"

#include "Core/Files/FileHelper.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/Printf.h"
#include "Render/Texture/Texture2D.h"
#include "Slate/Styling/SlateImageTexture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// A UI image's decoded size stays below this (16384 x 16384 would be a gigabyte).
constexpr int64 MaxDecodedBytes = 256LL * 1024 * 1024;

constexpr int64 PngSignatureBytes = 8;
constexpr int64 PngChunkFrameBytes = 12; // length, type, CRC

// The decoder grows its buffer to a chunk's declared length before reading it, so a few bytes
// claiming a huge chunk would cost gigabytes: every chunk up to IEND must lie inside the file.
bool ChunksLieInsideTheFile(std::span<const uint8> Bytes)
{
    const FByteReader Reader(Bytes);
    int64 Position = PngSignatureBytes;
    while (Reader.Has(Position, PngChunkFrameBytes))
    {
        const int64 Length = Reader.UInt32BE(Position);
        if (!Reader.Has(Position, PngChunkFrameBytes + Length))
        {
            return false;
        }
        const bool bEnd = std::memcmp(Bytes.data() + Position + 4, "IEND", 4) == 0;
        Position += PngChunkFrameBytes + Length;
        if (bEnd)
        {
            return true;
        }
    }
    return false;
}

// An empty IDAT chunk is legal, but the decoder then copies zero bytes from a null pointer, which
// the sanitizers stop on: the bytes it reads leave such chunks out. Empty when there is none.
// Call only on bytes whose chunks lie inside the file.
std::vector<uint8> WithoutEmptyImageDataChunks(std::span<const uint8> Bytes)
{
    const FByteReader Reader(Bytes);
    std::vector<uint8> Kept;
    int64 Position = PngSignatureBytes;
    int64 CopiedUpTo = 0;
    while (Reader.Has(Position, PngChunkFrameBytes))
    {
        const int64 Length = Reader.UInt32BE(Position);
        const uint8* const Type = Bytes.data() + Position + 4;
        const int64 Next = Position + PngChunkFrameBytes + Length;
        if (Length == 0 && std::memcmp(Type, "IDAT", 4) == 0)
        {
            Kept.insert(Kept.end(), Bytes.begin() + CopiedUpTo, Bytes.begin() + Position);
            CopiedUpTo = Next;
        }
        if (std::memcmp(Type, "IEND", 4) == 0)
        {
            break;
        }
        Position = Next;
    }
    if (CopiedUpTo > 0)
    {
        Kept.insert(Kept.end(), Bytes.begin() + CopiedUpTo, Bytes.end());
    }
    return Kept;
}
} // namespace

UTexture2D* DecodePngToTexture(std::span<const uint8> Bytes, UObject* Outer, std::string& OutError)
{
    if (Bytes.empty() || Bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        OutError = "not a PNG image";
        return nullptr;
    }
    const int Length = static_cast<int>(Bytes.size());
    int Width = 0;
    int Height = 0;
    int Channels = 0;
    if (!stbi_info_from_memory(Bytes.data(), Length, &Width, &Height, &Channels))
    {
        OutError = Printf("not a PNG image (%s)", stbi_failure_reason());
        return nullptr;
    }
    if (Width < 1 || Height < 1 || Width > MaxSlateImageSide || Height > MaxSlateImageSide)
    {
        OutError = Printf("%d x %d is larger than %d a side", Width, Height, MaxSlateImageSide);
        return nullptr;
    }
    if (static_cast<int64>(Width) * Height * 4 > MaxDecodedBytes)
    {
        OutError = Printf("%d x %d is too large to decode", Width, Height);
        return nullptr;
    }
    if (!ChunksLieInsideTheFile(Bytes))
    {
        OutError = "the PNG data does not decode (a chunk runs past the end of the file)";
        return nullptr;
    }
    const std::vector<uint8> Stripped = WithoutEmptyImageDataChunks(Bytes);
    const std::span<const uint8> Decoded = Stripped.empty() ? Bytes : std::span<const uint8>(Stripped);
    stbi_uc* const Pixels =
        stbi_load_from_memory(Decoded.data(), static_cast<int>(Decoded.size()), &Width, &Height, &Channels, 4);
    if (!Pixels)
    {
        OutError = Printf("the PNG data does not decode (%s)", stbi_failure_reason());
        return nullptr;
    }
    UTexture2D* const Texture = MakeSlateImageTexture(Width, Height, Pixels, Outer);
    stbi_image_free(Pixels);
    if (!Texture)
    {
        OutError = "no texture could be made";
        return nullptr;
    }
    return Texture;
}

UTexture2D* LoadPngFileToTexture(const std::string& Path, UObject* Outer, std::string& OutError)
{
    std::vector<uint8> Bytes;
    std::string ReadError;
    // Loading refuses anything but regular files, and files above its cap.
    if (!FFileHelper::LoadFileToArray(Bytes, Path, &ReadError, 64LL * 1024 * 1024))
    {
        OutError = ReadError.empty() ? Printf("'%s' could not be read", Path.c_str()) : ReadError;
        return nullptr;
    }
    std::string DecodeError;
    UTexture2D* const Texture = DecodePngToTexture(Bytes, Outer, DecodeError);
    if (!Texture)
    {
        OutError = Printf("'%s': %s", Path.c_str(), DecodeError.c_str());
    }
    return Texture;
}
