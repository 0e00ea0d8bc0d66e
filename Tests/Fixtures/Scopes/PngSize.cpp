/*
 * Takes a PNG's size from its first 24 bytes without decoding the image. The file variant hands
 * over the whole content, so an unreadable file arrives as empty bytes and fails the length check.
 */
#include "Fixtures/Scopes/PngSize.h"

#include "Core/Serialization/ByteReader.h"

#include <fstream>
#include <iterator>
#include <span>

FIntPoint ReadPngSize(std::string_view Bytes)
{
    const FByteReader Reader(std::span(reinterpret_cast<const uint8*>(Bytes.data()), Bytes.size()));
    // The length is tested first because substr throws when its start lies past the end.
    if (!Reader.Has(0, 24) || Bytes.substr(1, 3) != "PNG" || Bytes.substr(12, 4) != "IHDR")
    {
        return FIntPoint(0, 0);
    }
    return FIntPoint(static_cast<int32>(Reader.UInt32BE(16)), static_cast<int32>(Reader.UInt32BE(20)));
}

FIntPoint ReadPngFileSize(const std::string& Path)
{
    std::ifstream Stream(Path, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
    return ReadPngSize(Bytes);
}
