#pragma once

#include "Core/CoreTypes.h"

#include <cstddef>
#include <string_view>

namespace FCrc
{
// CRC-32 of IEEE 802.3 in the reflected form zlib computes: polynomial 0xEDB88320, all-ones
// start, complemented at the end. The empty input gives 0.
uint32 MemCrc32(const void* Data, std::size_t Length);
// The case-insensitive string hash: every UTF-16 unit with a..z taken as A..Z, its low byte and
// then its high byte folded in as H = (H >> 8) ^ Table[(H ^ byte) & 255], where Table is the
// CRC-32 table of polynomial 0x04C11DB7 in most-significant-bit-first form. Starts from 0 and is
// not inverted at the end, so stored values stay comparable with hashes made before.
uint32 Strihash(std::u16string_view Text);
// The same over the UTF-16 units of UTF-8 text.
uint32 Strihash(std::string_view Utf8);
} // namespace FCrc
