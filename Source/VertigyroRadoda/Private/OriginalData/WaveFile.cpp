/*
 * Turns RIFF WAVE bytes into 16-bit little-endian PCM with its rate, channel count and duration.
 * The public functions all end in DecodeWave, which has FindChunks locate the format and data
 * chunks, checks the format fields and only then fills the output. The chunk spans point into the
 * caller's bytes and own nothing, so those bytes must outlive them. A failure leaves the wave
 * empty and puts the reason in the error string.
 */
#include "OriginalData/WaveFile.h"

#include "Core/Files/FileHelper.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/Printf.h"

#include <cstring>
#include <optional>
#include <utility>

namespace
{
constexpr uint16 WaveFormatPcm = 1;
// WAVE_FORMAT_EXTENSIBLE: the real tag is the first two bytes of the sub-format.
constexpr uint16 WaveFormatExtensible = 0xFFFE;
constexpr size_t FormatChunkMinBytes = 16;
constexpr size_t ExtensibleSubFormatOffset = 24;

// Does no bounds check: the caller must already know that four bytes exist at Offset.
bool HasTag(std::span<const uint8> Bytes, size_t Offset, const char* Tag)
{
    return std::memcmp(Bytes.data() + Offset, Tag, 4) == 0;
}

struct FWaveChunks
{
    std::optional<std::span<const uint8>> Format;
    std::optional<std::span<const uint8>> Data;
};

bool FindChunks(std::span<const uint8> Bytes, FWaveChunks& OutChunks, std::string& OutError)
{
    if (Bytes.size() < 12 || !HasTag(Bytes, 0, "RIFF") || !HasTag(Bytes, 8, "WAVE"))
    {
        OutError = "not a RIFF WAVE file";
        return false;
    }
    // The RIFF size is not trusted (writers often get it wrong); the chunks are walked to the end.
    size_t Offset = 12;
    // The loop needs a whole 8-byte chunk header, so a shorter tail is ignored. The same condition
    // keeps the subtraction in the size check below from going under zero.
    while (Offset + 8 <= Bytes.size())
    {
        const size_t Size = FByteReader(Bytes).UInt32LE(static_cast<int64>(Offset + 4));
        const size_t Body = Offset + 8;
        if (Size > Bytes.size() - Body)
        {
            OutError = Printf("a chunk at byte %zu runs past the end of the file", Offset);
            return false;
        }
        const std::span<const uint8> Chunk = Bytes.subspan(Body, Size);
        // The first chunk of each kind wins; later duplicates and unknown chunks are stepped over.
        if (HasTag(Bytes, Offset, "fmt ") && !OutChunks.Format)
        {
            OutChunks.Format = Chunk;
        }
        else if (HasTag(Bytes, Offset, "data") && !OutChunks.Data)
        {
            OutChunks.Data = Chunk;
        }
        // Chunks are padded to an even size.
        Offset = Body + Size + (Size & 1);
    }
    if (!OutChunks.Format || !OutChunks.Data)
    {
        OutError = OutChunks.Format ? "no data chunk" : "no fmt chunk";
        return false;
    }
    return true;
}

// With Owner (the vector that holds Bytes), 16-bit samples are taken over in place instead of
// copied: a long radio item then costs one buffer instead of two.
bool DecodeWave(std::span<const uint8> Bytes, std::vector<uint8>* Owner, FVertigyroDecodedWave& OutWave,
                std::string& OutError)
{
    OutWave = FVertigyroDecodedWave();
    FWaveChunks Chunks;
    if (!FindChunks(Bytes, Chunks, OutError))
    {
        return false;
    }
    const std::span<const uint8> Format = *Chunks.Format;
    if (Format.size() < FormatChunkMinBytes)
    {
        OutError = "the fmt chunk is too short";
        return false;
    }
    const FByteReader FormatFields(Format);
    uint16 FormatTag = FormatFields.UInt16LE(0);
    // An extensible format too short to hold the sub-format keeps its tag and is then refused as
    // not PCM.
    if (FormatTag == WaveFormatExtensible && Format.size() >= ExtensibleSubFormatOffset + 2)
    {
        FormatTag = FormatFields.UInt16LE(static_cast<int64>(ExtensibleSubFormatOffset));
    }
    const uint16 Channels = FormatFields.UInt16LE(2);
    const uint32 Rate = FormatFields.UInt32LE(4);
    const uint16 Bits = FormatFields.UInt16LE(14);
    if (FormatTag != WaveFormatPcm)
    {
        OutError = Printf("format %u is not integer PCM", FormatTag);
        return false;
    }
    // Zero channels would make the frame size below 0 and the division by it undefined; the rate
    // must fit the int32 SampleRate.
    if (Channels == 0 || Rate == 0 || Rate > static_cast<uint32>(INT32_MAX))
    {
        OutError = Printf("unusable format: %u channels at %u Hz", Channels, Rate);
        return false;
    }
    if (Bits != 8 && Bits != 16)
    {
        OutError = Printf("%u-bit samples are not supported (8 or 16 only)", Bits);
        return false;
    }
    const std::span<const uint8> Data = *Chunks.Data;
    const size_t InFrameBytes = static_cast<size_t>(Channels) * (Bits / 8);
    // Division drops an incomplete last frame: 10 data bytes of 16-bit stereo, at 4 bytes a frame,
    // give 2 frames and 4 samples, so 8 bytes are kept.
    const size_t Frames = Data.size() / InFrameBytes;
    if (Frames == 0)
    {
        OutError = "no sample data";
        return false;
    }
    const size_t Samples = Frames * Channels;
    if (Bits == 16 && Owner)
    {
        // The offset has to be taken before the erase, which shifts the samples to the front and
        // leaves the Data and Format spans stale. The resize then cuts off an incomplete frame and
        // any chunks after the data.
        const std::ptrdiff_t DataOffset = Data.data() - Owner->data();
        Owner->erase(Owner->begin(), Owner->begin() + DataOffset);
        Owner->resize(Samples * 2);
        OutWave.Pcm = std::move(*Owner);
    }
    else if (Bits == 16)
    {
        OutWave.Pcm.assign(Data.begin(), Data.begin() + static_cast<std::ptrdiff_t>(Samples * 2));
    }
    else
    {
        OutWave.Pcm.resize(Samples * 2);
        for (size_t Index = 0; Index < Samples; ++Index)
        {
            // Unsigned 8-bit around 128 to signed 16-bit: (u - 128) * 256.
            const int16 Sample = static_cast<int16>((static_cast<int32>(Data[Index]) - 128) * 256);
            // Going through an unsigned type lets the two bytes be split off without shifting a
            // negative value. Input 0 becomes -32768, or 0x8000, and is stored as 0x00, 0x80.
            const uint16 Bits16 = static_cast<uint16>(Sample);
            OutWave.Pcm[Index * 2] = static_cast<uint8>(Bits16 & 0xFF);
            OutWave.Pcm[Index * 2 + 1] = static_cast<uint8>(Bits16 >> 8);
        }
    }
    OutWave.SampleRate = static_cast<int32>(Rate);
    OutWave.NumChannels = Channels;
    OutWave.DurationSeconds = static_cast<float>(Frames) / static_cast<float>(OutWave.SampleRate);
    return true;
}

} // namespace

bool DecodeWaveBytes(std::span<const uint8> Bytes, FVertigyroDecodedWave& OutWave, std::string& OutError)
{
    return DecodeWave(Bytes, nullptr, OutWave, OutError);
}

bool DecodeWaveFile(const std::string& Path, FVertigyroDecodedWave& OutWave, std::string& OutError)
{
    // Reset here as well, because a failed load returns before DecodeWave can clear the old
    // contents.
    OutWave = FVertigyroDecodedWave();
    std::vector<uint8> Bytes;
    std::string ReadError;
    if (!FFileHelper::LoadFileToArray(Bytes, Path, &ReadError))
    {
        OutError = Printf("Cannot read sound '%s': %s", Path.c_str(), ReadError.c_str());
        return false;
    }
    std::string DecodeError;
    // Bytes is both the input and the buffer to take over. After a 16-bit success it has been
    // moved from, so nothing below may read it.
    if (!DecodeWave(Bytes, &Bytes, OutWave, DecodeError))
    {
        OutError = Printf("Sound '%s' is unusable: %s", Path.c_str(), DecodeError.c_str());
        return false;
    }
    return true;
}

bool DecodeWaveFile(const std::string& Path, FVertigyroDecodedWave& OutWave)
{
    std::string Ignored;
    return DecodeWaveFile(Path, OutWave, Ignored);
}
