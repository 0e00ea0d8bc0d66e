/*
 * Saves or loads a string according to the archive's direction. The sign of the stored length
 * tells the loader which character width follows. Loading checks the length against the bytes left
 * before it sizes a buffer, then checks the terminator, and any failure sets the archive's error
 * flag and leaves the string empty.
 */
#include "Core/Serialization/Archive.h"

#include "Core/Strings/Utf.h"

#include <climits>
#include <vector>

namespace
{
void SaveString(FArchive& Ar, const std::string& Value)
{
    if (Value.empty())
    {
        int32 Zero = 0;
        Ar << Zero;
        return;
    }
    if (IsSevenBitAscii(Value))
    {
        // Equality is refused too, because the terminator adds one to the stored length.
        if (Value.size() >= static_cast<std::size_t>(INT32_MAX))
        {
            Ar.SetError();
            return;
        }
        int32 Length = static_cast<int32>(Value.size() + 1);
        Ar << Length;
        // c_str() supplies the terminator.
        Ar.Serialize(const_cast<char*>(Value.c_str()), Length);
        return;
    }
    std::u16string Units = Utf8ToUtf16(Value);
    if (Units.size() >= static_cast<std::size_t>(INT32_MAX))
    {
        Ar.SetError();
        return;
    }
    // Counts UTF-16 units, not characters: "é" is one unit plus the terminator, so -2 is stored
    // and four bytes follow.
    int32 Length = -static_cast<int32>(Units.size() + 1);
    Ar << Length;
    // Little-endian hosts only (asserted in FArchive), so the units go out as they are held.
    Ar.Serialize(Units.data(), static_cast<int64>(Units.size() + 1) * 2);
}

void LoadString(FArchive& Ar, std::string& Value)
{
    Value.clear();
    int32 Length = 0;
    Ar << Length;
    if (Ar.IsError() || Length == 0)
    {
        return;
    }
    // SaveString's limits stop at -INT32_MAX, so it can't have written this length.
    if (Length == INT32_MIN)
    {
        Ar.SetError();
        return;
    }
    if (Length > 0)
    {
        if (Length > Ar.BytesLeft())
        {
            Ar.SetError();
            return;
        }
        std::vector<uint8> Bytes(static_cast<std::size_t>(Length));
        Ar.Serialize(Bytes.data(), Length);
        // back() needs a non-empty vector, which Length > 0 ensures.
        if (Ar.IsError() || Bytes.back() != 0)
        {
            Ar.SetError();
            return;
        }
        // One-byte strings from other writers may hold Latin-1; they are widened so the result is UTF-8.
        Value.reserve(Bytes.size() - 1);
        // Stops short of the terminator; zero bytes before it are kept as content.
        for (std::size_t Index = 0; Index + 1 < Bytes.size(); ++Index)
        {
            const uint8 Byte = Bytes[Index];
            if (Byte < 0x80)
            {
                Value += static_cast<char>(Byte);
            }
            else
            {
                // Splits the byte into a two-byte UTF-8 sequence: 0xE9 becomes 0xC3 0xA9.
                Value += static_cast<char>(0xC0 | (Byte >> 6));
                Value += static_cast<char>(0x80 | (Byte & 0x3F));
            }
        }
        return;
    }
    // Widened before negating, so that doubling it for the byte count can't overflow.
    const int64 UnitCount = -static_cast<int64>(Length);
    if (UnitCount * 2 > Ar.BytesLeft())
    {
        Ar.SetError();
        return;
    }
    std::u16string Units(static_cast<std::size_t>(UnitCount), u'\0');
    Ar.Serialize(Units.data(), UnitCount * 2);
    if (Ar.IsError() || Units.back() != u'\0')
    {
        Ar.SetError();
        return;
    }
    // The terminator was read as an ordinary unit and would otherwise become part of the text.
    Units.pop_back();
    Value = Utf16ToUtf8(Units);
}
} // namespace

FArchive& operator<<(FArchive& Ar, std::string& Value)
{
    if (Ar.IsLoading())
    {
        LoadString(Ar, Value);
    }
    else
    {
        SaveString(Ar, Value);
    }
    return Ar;
}
