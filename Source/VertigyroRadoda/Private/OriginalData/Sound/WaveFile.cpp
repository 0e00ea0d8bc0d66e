/*
 * Finds the fmt and data chunks of a RIFF WAVE file, accepts 8- or 16-bit integer PCM and delivers
 * the samples as signed 16-bit. Decoding a whole buffer and opening a stream both run FindChunks,
 * ReadFormat and CountFrames in that order, because each step relies on what the one before has
 * checked. They differ in the ReadAt they pass, a memory copy or a file read, and in when samples
 * are converted: at once in DecodeWave, block by block in ReadFrames. A stream has to be opened
 * before ReadFrames yields anything, and its file position moves along with FramesRead.
 */
#include "OriginalData/Sound/WaveFile.h"

#include "Core/Files/FileHelper.h"
#include "Core/Serialization/ByteReader.h"
#include "Core/Strings/Printf.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace
{
constexpr uint16 WaveFormatPcm = 1;
// WAVE_FORMAT_EXTENSIBLE: the real tag is the first two bytes of the sub-format.
constexpr uint16 WaveFormatExtensible = 0xFFFE;
constexpr size_t FormatChunkMinBytes = 16;
constexpr size_t ExtensibleSubFormatOffset = 24;

// Needs four readable bytes. The comparison is exact, including case and the space in "fmt ".
bool HasTag(const uint8* Bytes, const char* Tag)
{
    return std::memcmp(Bytes, Tag, 4) == 0;
}

// Where the first fmt and data chunks lie, in bytes from the start of the file.
struct FWaveLayout
{
    // First is the offset of the chunk's body, just past its 8-byte header; second is the body's
    // size without the padding byte.
    std::optional<std::pair<uint64, uint64>> Format;
    std::optional<std::pair<uint64, uint64>> Data;
};

// ReadAt(Offset, Count, Out) reads Count bytes that lie inside the Size bytes of the file, and is
// false when it cannot. Only the chunk headers are read, so a file can be checked without its samples.
template <typename FReadAt>
bool FindChunks(uint64 Size, FReadAt&& ReadAt, FWaveLayout& OutLayout, std::string& OutError)
{
    uint8 Header[12];
    if (Size < 12 || !ReadAt(0, 12, Header) || !HasTag(Header, "RIFF") || !HasTag(Header + 8, "WAVE"))
    {
        OutError = "not a RIFF WAVE file";
        return false;
    }
    // The RIFF size is not trusted (writers often get it wrong); the chunks are walked to the end.
    uint64 Offset = 12;
    // Fewer than 8 bytes cannot hold a chunk header, so a short tail is ignored and not refused.
    while (Offset + 8 <= Size)
    {
        uint8 ChunkHeader[8];
        if (!ReadAt(Offset, 8, ChunkHeader))
        {
            OutError = Printf("the chunk at byte %llu cannot be read", static_cast<unsigned long long>(Offset));
            return false;
        }
        // Widened to 64 bits, so adding it to an offset cannot wrap around.
        const uint64 ChunkSize = FByteReader(std::span<const uint8>(ChunkHeader)).UInt32LE(4);
        // The first chunk header lies at byte 12 and its body at 20; if that is a 16-byte fmt
        // chunk, the next header is at 36.
        const uint64 Body = Offset + 8;
        // The loop condition guarantees Body <= Size, so the subtraction cannot wrap. This applies
        // to chunks of other kinds too, even after fmt and data have been found.
        if (ChunkSize > Size - Body)
        {
            OutError =
                Printf("a chunk at byte %llu runs past the end of the file", static_cast<unsigned long long>(Offset));
            return false;
        }
        // The first chunk of each kind wins, and the two may come in either order; other chunks
        // are stepped over.
        if (HasTag(ChunkHeader, "fmt ") && !OutLayout.Format)
        {
            OutLayout.Format = std::make_pair(Body, ChunkSize);
        }
        else if (HasTag(ChunkHeader, "data") && !OutLayout.Data)
        {
            OutLayout.Data = std::make_pair(Body, ChunkSize);
        }
        // Chunks are padded to an even size.
        Offset = Body + ChunkSize + (ChunkSize & 1);
    }
    if (!OutLayout.Format || !OutLayout.Data)
    {
        OutError = OutLayout.Format ? "no data chunk" : "no fmt chunk";
        return false;
    }
    return true;
}

struct FWaveFormat
{
    uint16 Channels = 0;
    uint32 Rate = 0;
    uint16 Bits = 0;
    // Bytes of one sample for each channel: 16-bit stereo gives 2 * (16 / 8) = 4. Meaningful only
    // once ReadFormat has accepted the format; before that it can be 0.
    size_t FrameBytes() const { return static_cast<size_t>(Channels) * (Bits / 8); }
};

bool ReadFormat(std::span<const uint8> Format, FWaveFormat& OutFormat, std::string& OutError)
{
    // 16 bytes cover the last field read below, the bit depth at bytes 14 and 15.
    if (Format.size() < FormatChunkMinBytes)
    {
        OutError = "the fmt chunk is too short";
        return false;
    }
    const FByteReader FormatFields(Format);
    uint16 FormatTag = FormatFields.UInt16LE(0);
    // An extensible chunk too short to hold the sub-format keeps its 0xFFFE tag and so fails the
    // PCM test.
    if (FormatTag == WaveFormatExtensible && Format.size() >= ExtensibleSubFormatOffset + 2)
    {
        FormatTag = FormatFields.UInt16LE(static_cast<int64>(ExtensibleSubFormatOffset));
    }
    OutFormat.Channels = FormatFields.UInt16LE(2);
    OutFormat.Rate = FormatFields.UInt32LE(4);
    OutFormat.Bits = FormatFields.UInt16LE(14);
    if (FormatTag != WaveFormatPcm)
    {
        OutError = Printf("format %u is not integer PCM", FormatTag);
        return false;
    }
    // Later steps depend on these limits: zero channels would make CountFrames divide by zero, a
    // zero rate would do the same to the duration, and a larger rate would not fit the int32
    // SampleRate.
    if (OutFormat.Channels == 0 || OutFormat.Rate == 0 || OutFormat.Rate > static_cast<uint32>(INT32_MAX))
    {
        OutError = Printf("unusable format: %u channels at %u Hz", OutFormat.Channels, OutFormat.Rate);
        return false;
    }
    if (OutFormat.Bits != 8 && OutFormat.Bits != 16)
    {
        OutError = Printf("%u-bit samples are not supported (8 or 16 only)", OutFormat.Bits);
        return false;
    }
    return true;
}

// Whole frames of the data chunk's samples; "no sample data" when there is not one.
bool CountFrames(const FWaveFormat& Format, uint64 DataBytes, uint64& OutFrames, std::string& OutError)
{
    // The division drops a partial frame at the end: 10 bytes of 4-byte frames count as 2.
    OutFrames = DataBytes / Format.FrameBytes();
    if (OutFrames == 0)
    {
        OutError = "no sample data";
        return false;
    }
    return true;
}

// Appends the samples as signed 16-bit little-endian.
void AppendPcm16(std::span<const uint8> Samples, uint16 Bits, std::vector<uint8>& Out)
{
    // WAVE samples of 16 bits are already signed and little-endian, so they are copied as they
    // are.
    if (Bits == 16)
    {
        Out.insert(Out.end(), Samples.begin(), Samples.end());
        return;
    }
    // Writes after what Out already holds, which lets ReadFrames add block after block to one
    // vector.
    const size_t First = Out.size();
    Out.resize(First + Samples.size() * 2);
    for (size_t Index = 0; Index < Samples.size(); ++Index)
    {
        // Unsigned 8-bit around 128 to signed 16-bit: (u - 128) * 256.
        const int16 Sample = static_cast<int16>((static_cast<int32>(Samples[Index]) - 128) * 256);
        // Split as unsigned, low byte first. Input 0 becomes -32768, stored as 00 80; 128 becomes
        // 0; 255 becomes 32512, stored as 00 7F.
        const uint16 Bits16 = static_cast<uint16>(Sample);
        Out[First + Index * 2] = static_cast<uint8>(Bits16 & 0xFF);
        Out[First + Index * 2 + 1] = static_cast<uint8>(Bits16 >> 8);
    }
}

// With Owner (the vector that holds Bytes), 16-bit samples are taken over in place instead of
// copied: a long sound then costs one buffer instead of two.
bool DecodeWave(std::span<const uint8> Bytes, std::vector<uint8>* Owner, FVertigyroDecodedWave& OutWave,
                std::string& OutError)
{
    OutWave = FVertigyroDecodedWave();
    FWaveLayout Layout;
    // Needs no bounds check of its own, since FindChunks asks only for ranges it has compared with
    // the size.
    const auto ReadAt = [Bytes](uint64 Offset, uint64 Count, uint8* Out)
    {
        std::memcpy(Out, Bytes.data() + Offset, Count);
        return true;
    };
    if (!FindChunks(Bytes.size(), ReadAt, Layout, OutError))
    {
        return false;
    }
    FWaveFormat Format;
    if (!ReadFormat(Bytes.subspan(Layout.Format->first, Layout.Format->second), Format, OutError))
    {
        return false;
    }
    uint64 Frames = 0;
    if (!CountFrames(Format, Layout.Data->second, Frames, OutError))
    {
        return false;
    }
    const std::span<const uint8> Data = Bytes.subspan(Layout.Data->first, Frames * Format.FrameBytes());
    if (Format.Bits == 16 && Owner)
    {
        // Cuts what lies before the samples, then what lies after them. Bytes and Data no longer
        // view the original layout from here on, so only Data's size may still be used.
        Owner->erase(Owner->begin(), Owner->begin() + static_cast<std::ptrdiff_t>(Layout.Data->first));
        Owner->resize(Data.size());
        OutWave.Pcm = std::move(*Owner);
    }
    else
    {
        AppendPcm16(Data, Format.Bits, OutWave.Pcm);
    }
    OutWave.SampleRate = static_cast<int32>(Format.Rate);
    OutWave.NumChannels = Format.Channels;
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
    OutWave = FVertigyroDecodedWave();
    std::vector<uint8> Bytes;
    std::string ReadError;
    if (!FFileHelper::LoadFileToArray(Bytes, Path, &ReadError))
    {
        OutError = Printf("Cannot read sound '%s': %s", Path.c_str(), ReadError.c_str());
        return false;
    }
    std::string DecodeError;
    // Bytes serves as both the view and the owner, so its buffer may have moved into OutWave; do
    // not use it after this call.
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

// Section: the stream -----------------------------------------------------------------------------

bool FVertigyroWaveFileStream::Open(const std::string& Path, std::string& OutError)
{
    *this = FVertigyroWaveFileStream();
    std::error_code SizeError;
    // The overload with an error code reports a missing file through SizeError instead of
    // throwing.
    const uintmax_t Size = std::filesystem::file_size(Path, SizeError);
    File.open(Path, std::ios::binary);
    if (SizeError || !File)
    {
        OutError = Printf("Cannot read sound '%s': %s", Path.c_str(),
                          SizeError ? SizeError.message().c_str() : "it cannot be opened");
        return false;
    }
    // Moves the stream's one file position, so the seek to the samples has to come after the last
    // use of this.
    const auto ReadAt = [this](uint64 Offset, uint64 Count, uint8* Out)
    {
        File.seekg(static_cast<std::streamoff>(Offset));
        return static_cast<bool>(File.read(reinterpret_cast<char*>(Out), static_cast<std::streamsize>(Count)));
    };
    FWaveLayout Layout;
    FWaveFormat Format;
    std::vector<uint8> FormatBytes;
    std::string DecodeError;
    bool bUsable = FindChunks(Size, ReadAt, Layout, DecodeError);
    if (bUsable)
    {
        FormatBytes.resize(Layout.Format->second);
        bUsable = ReadAt(Layout.Format->first, FormatBytes.size(), FormatBytes.data()) &&
                  ReadFormat(FormatBytes, Format, DecodeError) &&
                  CountFrames(Format, Layout.Data->second, TotalFrames, DecodeError);
        // ReadAt leaves no message, so an empty text here means that reading the fmt chunk failed.
        if (!bUsable && DecodeError.empty())
        {
            DecodeError = "the fmt chunk cannot be read";
        }
    }
    // Resetting the stream closes the file and puts the getters back to zero.
    if (!bUsable)
    {
        *this = FVertigyroWaveFileStream();
        OutError = Printf("Sound '%s' is unusable: %s", Path.c_str(), DecodeError.c_str());
        return false;
    }
    SampleRate = static_cast<int32>(Format.Rate);
    NumChannels = Format.Channels;
    BitsPerSample = Format.Bits;
    // ReadFrames does not seek, so the file must be left at the first sample.
    File.seekg(static_cast<std::streamoff>(Layout.Data->first));
    return true;
}

float FVertigyroWaveFileStream::GetDurationSeconds() const
{
    // The rate is 0 until Open succeeds, which gives a duration of 0 instead of a division by
    // zero.
    return SampleRate > 0 ? static_cast<float>(TotalFrames) / static_cast<float>(SampleRate) : 0.0f;
}

int32 FVertigyroWaveFileStream::ReadFrames(int32 MaxFrames, std::vector<uint8>& Out)
{
    // Limited to the frames left in the data chunk, so chunks after it are not taken for sound. A
    // MaxFrames of zero or less asks for nothing.
    const uint64 Frames =
        std::min<uint64>(MaxFrames > 0 ? static_cast<uint64>(MaxFrames) : 0, TotalFrames - FramesRead);
    // An unopened stream has no frames and stops here, before its frame size of 0 could be a
    // divisor. After a short read File is in a failed state, so later calls also return 0.
    if (Frames == 0 || !File)
    {
        return 0;
    }
    const size_t FrameBytes = static_cast<size_t>(NumChannels) * (BitsPerSample / 8);
    Block.resize(Frames * FrameBytes);
    File.read(reinterpret_cast<char*>(Block.data()), static_cast<std::streamsize>(Block.size()));
    // A file cut short since it was opened ends the sound at its last whole frame.
    const uint64 Whole = static_cast<uint64>(File.gcount()) / FrameBytes;
    // If 4-byte frames were wanted and only 10 bytes arrived, Whole is 2 and the last 2 bytes are
    // left out.
    AppendPcm16(std::span<const uint8>(Block.data(), Whole * FrameBytes), BitsPerSample, Out);
    FramesRead += Whole;
    return static_cast<int32>(Whole);
}
