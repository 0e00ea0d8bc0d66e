/*
 * Computes two unrelated 32-bit hashes, a case-insensitive one for strings and the standard CRC-32
 * for raw bytes. Each uses its own 256-entry table, built at compile time, and the two cannot be
 * exchanged without changing the results.
 */
#include "Core/Misc/Crc.h"

#include "Core/Strings/Utf.h"

#include <array>

namespace
{
constexpr uint32 CrcPolynomial = 0x04C11DB7u;

constexpr std::array<uint32, 256> MakeMsbFirstTable()
{
    std::array<uint32, 256> Table{};
    for (uint32 Index = 0; Index < 256; ++Index)
    {
        // The byte starts in the top bits because this form shifts left and tests bit 31. For
        // Index 1 the bit falls out on the eighth step, leaving CrcPolynomial itself.
        uint32 Crc = Index << 24;
        for (int32 Bit = 0; Bit < 8; ++Bit)
        {
            Crc = (Crc & 0x80000000u) ? (Crc << 1) ^ CrcPolynomial : Crc << 1;
        }
        Table[Index] = Crc;
    }
    return Table;
}

constexpr std::array<uint32, 256> MsbFirstTable = MakeMsbFirstTable();

constexpr std::array<uint32, 256> MakeReflectedTable()
{
    std::array<uint32, 256> Table{};
    for (uint32 Index = 0; Index < 256; ++Index)
    {
        uint32 Crc = Index;
        for (int32 Bit = 0; Bit < 8; ++Bit)
        {
            // The constant is CrcPolynomial with its bits reversed, matching the shift to the
            // right.
            Crc = (Crc & 1u) ? (Crc >> 1) ^ 0xEDB88320u : Crc >> 1;
        }
        Table[Index] = Crc;
    }
    return Table;
}

constexpr std::array<uint32, 256> ReflectedTable = MakeReflectedTable();

uint32 FoldByte(uint32 Hash, uint32 Byte)
{
    return (Hash >> 8) ^ MsbFirstTable[(Hash ^ Byte) & 0xFFu];
}
} // namespace

uint32 FCrc::Strihash(std::u16string_view Text)
{
    uint32 Hash = 0;
    for (char16_t Unit : Text)
    {
        // Only ASCII letters are folded; accented letters keep their case.
        if (Unit >= u'a' && Unit <= u'z')
        {
            Unit = static_cast<char16_t>(Unit - u'a' + u'A');
        }
        Hash = FoldByte(Hash, static_cast<uint32>(Unit) & 0xFFu);
        Hash = FoldByte(Hash, static_cast<uint32>(Unit) >> 8);
    }
    return Hash;
}

uint32 FCrc::Strihash(std::string_view Utf8)
{
    return Strihash(std::u16string_view(Utf8ToUtf16(Utf8)));
}

uint32 FCrc::MemCrc32(const void* Data, std::size_t Length)
{
    const uint8* const Bytes = static_cast<const uint8*>(Data);
    // With Length 0 the loop never reads Data, and the final inversion cancels this start value to
    // 0.
    uint32 Crc = 0xFFFFFFFFu;
    for (std::size_t Index = 0; Index < Length; ++Index)
    {
        Crc = ReflectedTable[(Crc ^ Bytes[Index]) & 0xFFu] ^ (Crc >> 8);
    }
    return Crc ^ 0xFFFFFFFFu;
}
