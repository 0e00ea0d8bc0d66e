/*
 * Expands a run-length coded chunk in a single pass, checking before each run that the input still
 * holds its bytes. With a fixed size, writing stops at that size but measuring goes on, and the
 * length is judged once the input is used up. Without one, going past the ceiling ends the pass at
 * once.
 */
#include "OriginalData/City/CityChunkRle.h"

#include "Core/Strings/Printf.h"

#include <algorithm>
#include <cstring>

bool DecodeCityChunkRle(std::span<const uint8> Stored, int32 ExpectedSize, std::vector<uint8>& OutDecoded,
                        std::string& OutError)
{
    // A size of 0 or below means that none is fixed, as with the -1 from GetExpectedCityChunkSize;
    // the ceiling then serves as the capacity.
    const bool bHasExpectedSize = ExpectedSize >= 1;
    const std::size_t Capacity = bHasExpectedSize ? static_cast<std::size_t>(ExpectedSize)
                                                  : static_cast<std::size_t>(MaxUnsizedCityChunkDecodedBytes);

    OutDecoded.clear();
    OutDecoded.reserve(bHasExpectedSize ? Capacity : std::min(Stored.size(), Capacity));

    // Bytes the input decodes to, counted even past Capacity so a size mismatch reports the true length.
    int64 DecodedLength = 0;
    const std::size_t StoredLength = Stored.size();
    std::size_t Position = 0;
    while (Position < StoredLength)
    {
        const uint8 Control = Stored[Position];
        std::size_t RunLength = 0;
        if (Control < 128)
        {
            RunLength = Control;
            // Position is below StoredLength here, so the subtraction cannot wrap. A control byte
            // of 3 with two bytes left after it fails, as 3 > 2.
            if (RunLength > StoredLength - Position - 1)
            {
                OutError = "Literal run exceeds compressed data length.";
                return false;
            }
            // With 10 bytes expected and 8 written, a run of 5 stores 2 bytes but still adds 5, so
            // the final message reports 13.
            const std::size_t Writable = std::min(RunLength, Capacity - OutDecoded.size());
            OutDecoded.insert(OutDecoded.end(), Stored.begin() + static_cast<std::ptrdiff_t>(Position + 1),
                              Stored.begin() + static_cast<std::ptrdiff_t>(Position + 1 + Writable));
            // A control byte of 0 writes nothing yet still moves on by one, so the loop always
            // advances.
            Position += RunLength + 1;
        }
        else if (Control == 128)
        {
            OutError = "RLE control byte 128 is reserved and not valid in UX2 data.";
            return false;
        }
        else
        {
            if (Position + 1 >= StoredLength)
            {
                OutError = "Repeat run is missing its byte value.";
                return false;
            }
            RunLength = static_cast<std::size_t>(Control) - 127;
            const std::size_t Writable = std::min(RunLength, Capacity - OutDecoded.size());
            OutDecoded.insert(OutDecoded.end(), Writable, Stored[Position + 1]);
            Position += 2;
        }

        DecodedLength += static_cast<int64>(RunLength);
        if (!bHasExpectedSize && DecodedLength > MaxUnsizedCityChunkDecodedBytes)
        {
            OutError = Printf("Decoded RLE size exceeds the limit of %d bytes.", MaxUnsizedCityChunkDecodedBytes);
            return false;
        }
    }

    if (bHasExpectedSize && DecodedLength != ExpectedSize)
    {
        OutError = Printf("Decoded RLE size was %lld bytes, expected %d.", static_cast<long long>(DecodedLength),
                          ExpectedSize);
        return false;
    }
    return true;
}
