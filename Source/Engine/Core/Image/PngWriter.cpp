/*
 * Encodes blue-green-red-alpha pixels as a PNG in memory and then saves the bytes in one call. The
 * FColor overload reinterprets its pixels as bytes and leaves the checking to the byte overload,
 * which tests the size, reorders the channels and runs the encoder. The file is not touched until
 * encoding has succeeded.
 */
#include "Core/Image/PngWriter.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/Printf.h"

#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace
{
constexpr int BytesPerPixel = 4;

// The encoder hands its output to this callback, and Context is the vector given to it beside the
// function pointer. Appending keeps the result whole even if it arrives in pieces.
void AppendToBuffer(void* Context, void* Data, int Size)
{
    std::vector<uint8>& Buffer = *static_cast<std::vector<uint8>*>(Context);
    const uint8* const Bytes = static_cast<const uint8*>(Data);
    Buffer.insert(Buffer.end(), Bytes, Bytes + Size);
}

// Returns false so that a caller can report and leave in one statement; OutError may be null.
bool Fail(std::string* OutError, std::string Message)
{
    if (OutError != nullptr)
    {
        *OutError = std::move(Message);
    }
    return false;
}
} // namespace

bool FPngWriter::WriteBgra8(const std::string& Path, int32 Width, int32 Height, std::span<const FColor> Pixels,
                            std::string* OutError)
{
    // FColor lies in memory as blue, green, red, alpha.
    static_assert(sizeof(FColor) == BytesPerPixel);
    const std::span<const uint8> Bytes(reinterpret_cast<const uint8*>(Pixels.data()), Pixels.size() * BytesPerPixel);
    return WriteBgra8(Path, Width, Height, Bytes, OutError);
}

bool FPngWriter::WriteBgra8(const std::string& Path, int32 Width, int32 Height, std::span<const uint8> BgraBytes,
                            std::string* OutError)
{
    if (Width < 1 || Height < 1)
    {
        return Fail(OutError, Printf("Cannot write PNG '%s' of %dx%d pixels.", Path.c_str(), Width, Height));
    }
    // The cast makes the product 64-bit: 30000x30000 pixels need 3600000000 bytes, more than an
    // int32 holds.
    const int64 PixelBytes = static_cast<int64>(Width) * Height * BytesPerPixel;
    // One filter byte per row joins the pixels in the encoder's buffer.
    if (PixelBytes + Height > MaxEncodedPixelBytes)
    {
        return Fail(OutError, Printf("Cannot write PNG '%s': %dx%d pixels is too large.", Path.c_str(), Width, Height));
    }
    // An exact match keeps the swap loop and the encoder inside the buffer.
    if (static_cast<int64>(BgraBytes.size()) != PixelBytes)
    {
        return Fail(OutError, Printf("Cannot write PNG '%s': %dx%d pixels need %lld bytes but %lld were given.",
                                     Path.c_str(), Width, Height, static_cast<long long>(PixelBytes),
                                     static_cast<long long>(BgraBytes.size())));
    }

    std::vector<uint8> Rgba(BgraBytes.begin(), BgraBytes.end());
    for (std::size_t Offset = 0; Offset < Rgba.size(); Offset += BytesPerPixel)
    {
        // PNG stores red first: bytes 10, 20, 30, 255 become 30, 20, 10, 255. The swap works on a
        // copy because the input is const.
        std::swap(Rgba[Offset], Rgba[Offset + 2]);
    }
    std::vector<uint8> Encoded;
    // The last argument is the row stride; rows follow one another without padding.
    if (stbi_write_png_to_func(&AppendToBuffer, &Encoded, Width, Height, BytesPerPixel, Rgba.data(),
                               Width * BytesPerPixel) == 0)
    {
        return Fail(OutError, Printf("Could not encode PNG '%s'.", Path.c_str()));
    }
    return FFileHelper::SaveArrayToFile(Encoded, Path, OutError);
}
