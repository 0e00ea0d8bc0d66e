#pragma once

#include "Core/CoreTypes.h"

#include <span>
#include <string>
#include <vector>

// Run-length coding of city file chunks. A control byte k of 0..127 is followed by k literal
// bytes; 129..255 is followed by one byte repeated k - 127 times (2..128 copies); 128 is reserved.

// A chunk without a fixed size may decode to at most this many bytes. The largest fixed chunk is
// 32 KiB; a city file's coded chunk can expand 64 times, so without a ceiling a large crafted file
// could ask for gigabytes.
inline constexpr int32 MaxUnsizedCityChunkDecodedBytes = 4 * 1024 * 1024;

// Decodes Stored into OutDecoded. With ExpectedSize >= 1 the result must have exactly that length
// (nothing beyond it is written, but the whole input is still measured for the message); with no
// expected size any length up to MaxUnsizedCityChunkDecodedBytes is accepted.
bool DecodeCityChunkRle(std::span<const uint8> Stored, int32 ExpectedSize, std::vector<uint8>& OutDecoded,
                        std::string& OutError);
