/*
 * Feeds generated wave files to the decoder, both as bytes in memory and from disk, and checks the
 * 16-bit PCM, format fields and duration that come out. The file decoder is expected to give the
 * same samples as the byte decoder and to add the path to its errors. A rejected file must leave
 * the output wave cleared, whatever it held before.
 */
#include "OriginalData/Sound/WaveFile.h"

#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Writers/Files/WaveFileWriter.h"

#include <gtest/gtest.h>

#include <functional>

TEST(WaveFileTest, Converts8BitToSigned16Bit)
{
    FWaveFileWriter Writer;
    Writer.BitsPerSample = 8;
    // 8-bit samples are unsigned around 128 and become (sample - 128) x 256, stored low byte
    // first: 0 gives -32768 (00 80), 128 gives 0, and 255 gives 127 x 256 = 0x7F00 (00 7F).
    Writer.SampleBytes = {0, 128, 255};
    FVertigyroDecodedWave Wave;
    std::string Error;
    ASSERT_TRUE(DecodeWaveBytes(Writer.ToBytes(), Wave, Error)) << Error;
    EXPECT_EQ(Wave.Pcm, (std::vector<uint8>{0x00, 0x80, 0x00, 0x00, 0x00, 0x7F}));
}

TEST(WaveFileTest, DecodesRateChannelsAndDuration)
{
    struct FCase
    {
        const char* Name;
        uint16 Channels;
        uint16 Bits;
        size_t DataBytes;
        size_t ExpectedPcmBytes;
        float ExpectedSeconds;
    };
    // Duration is whole frames divided by the rate. The 8-bit case doubles in size, 22050 bytes to
    // 44100, because each sample widens to 16 bits, while its length stays one second. Six bytes
    // of 16-bit mono are three frames.
    const FCase Cases[] = {
        {"8-bit mono second", 1, 8, 22050, 44100, 1.0f},
        // Cut to whole frames: a 10-byte stereo 16-bit chunk holds two frames and a half.
        {"16-bit stereo partial frame", 2, 16, 10, 8, 2.0f / 22050.0f},
        {"16-bit mono", 1, 16, 6, 6, 3.0f / 22050.0f},
    };
    for (const FCase& Case : Cases)
    {
        FWaveFileWriter Writer;
        Writer.NumChannels = Case.Channels;
        Writer.BitsPerSample = Case.Bits;
        // Another chunk in the file makes the decoder walk the chunk list instead of assuming a
        // fixed offset for the samples.
        Writer.bExtraChunk = true;
        Writer.SampleBytes.assign(Case.DataBytes, 0x11);
        FVertigyroDecodedWave Wave;
        std::string Error;
        ASSERT_TRUE(DecodeWaveBytes(Writer.ToBytes(), Wave, Error)) << Case.Name << ": " << Error;
        EXPECT_EQ(Wave.Pcm.size(), Case.ExpectedPcmBytes) << Case.Name;
        EXPECT_EQ(Wave.SampleRate, 22050) << Case.Name;
        EXPECT_EQ(Wave.NumChannels, Case.Channels) << Case.Name;
        EXPECT_FLOAT_EQ(Wave.DurationSeconds, Case.ExpectedSeconds) << Case.Name;
    }
}

TEST(WaveFileTest, RejectsUnsupportedAndDamagedFilesLeavingNothing)
{
    struct FCase
    {
        const char* Name;
        std::function<void(FWaveFileWriter&)> Break;
        const char* ExpectedError;
    };
    // Each edit spoils one property of a writer that is otherwise decodable. A single byte is less
    // than one 16-bit mono frame, so after cutting to whole frames it counts as no data. Byte 36
    // is where the data chunk starts: 12 bytes of RIFF header, 8 of format chunk header and 16 of
    // format fields.
    const FCase Cases[] = {
        {"24-bit", [](FWaveFileWriter& W) { W.BitsPerSample = 24; }, "24-bit samples are not supported (8 or 16 only)"},
        {"32-bit", [](FWaveFileWriter& W) { W.BitsPerSample = 32; }, "32-bit samples are not supported (8 or 16 only)"},
        {"float format", [](FWaveFileWriter& W) { W.FormatTag = 3; }, "format 3 is not integer PCM"},
        {"no channels", [](FWaveFileWriter& W) { W.NumChannels = 0; }, "unusable format: 0 channels at 22050 Hz"},
        {"zero rate", [](FWaveFileWriter& W) { W.SampleRate = 0; }, "unusable format: 1 channels at 0 Hz"},
        {"empty data", [](FWaveFileWriter& W) { W.SampleBytes.clear(); }, "no sample data"},
        {"less than a frame", [](FWaveFileWriter& W) { W.SampleBytes = {1}; }, "no sample data"},
        {"data past the end", [](FWaveFileWriter& W) { W.DataSizeSurplus = 100; },
         "a chunk at byte 36 runs past the end of the file"},
    };
    for (const FCase& Case : Cases)
    {
        FWaveFileWriter Writer;
        Writer.Silence(16);
        Case.Break(Writer);
        FVertigyroDecodedWave Wave;
        // Stale contents go in first, so the check below proves that a failed decode resets the
        // wave rather than merely not filling it.
        Wave.Pcm = {1, 2};
        Wave.SampleRate = 7;
        std::string Error;
        EXPECT_FALSE(DecodeWaveBytes(Writer.ToBytes(), Wave, Error)) << Case.Name;
        EXPECT_EQ(Error, Case.ExpectedError) << Case.Name;
        EXPECT_TRUE(Wave.Pcm.empty() && Wave.SampleRate == 0 && Wave.NumChannels == 0) << Case.Name;
    }
}

TEST(WaveFileTest, RejectsNonWaveBytes)
{
    // The RIFF tag is right but the form type is AVI, so checking the first four bytes alone would
    // not be enough.
    const std::vector<uint8> Text = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    FVertigyroDecodedWave Wave;
    std::string Error;
    EXPECT_FALSE(DecodeWaveBytes(Text, Wave, Error));
    EXPECT_EQ(Error, "not a RIFF WAVE file");
    // Empty input has to fail as well, without reading a header that is not there.
    EXPECT_FALSE(DecodeWaveBytes({}, Wave, Error));
}

TEST(WaveFileTest, FileErrorsQuoteThePath)
{
    FTemporaryFolder Folder;
    FVertigyroDecodedWave Wave;
    std::string Error;
    Folder.WriteFile("bad.wav", "not a wave");
    EXPECT_FALSE(DecodeWaveFile(Folder.File("bad.wav"), Wave, Error));
    // The file decoder wraps the reason given by the byte decoder, so the inner text is the same
    // as in the test above.
    EXPECT_EQ(Error, "Sound '" + Folder.File("bad.wav") + "' is unusable: not a RIFF WAVE file");
    EXPECT_FALSE(DecodeWaveFile(Folder.File("missing.wav"), Wave, Error));
    // Only the start of the message is pinned; text may follow the quoted path.
    EXPECT_NE(Error.find("Cannot read sound '" + Folder.File("missing.wav") + "'"), std::string::npos);
}

TEST(WaveFileTest, FileDecodeTakesTheSamplesOverExactlyAsTheByteDecode)
{
    // Stereo with an extra chunk before the data and a stray byte after the last whole frame.
    FWaveFileWriter Writer;
    Writer.NumChannels = 2;
    Writer.bExtraChunk = true;
    // Five 16-bit samples take ten bytes. At four bytes per stereo frame two frames fit, so eight
    // bytes of PCM remain and the value 5 is dropped.
    Writer.Samples16({1, -2, 300, -400, 5});
    FTemporaryFolder Folder;
    Folder.WriteBytes("stereo.wav", Writer.ToBytes());

    FVertigyroDecodedWave FromBytes;
    FVertigyroDecodedWave FromFile;
    std::string Error;
    ASSERT_TRUE(DecodeWaveBytes(Writer.ToBytes(), FromBytes, Error));
    ASSERT_TRUE(DecodeWaveFile(Folder.File("stereo.wav"), FromFile, Error));
    EXPECT_EQ(FromFile.Pcm, FromBytes.Pcm);
    EXPECT_EQ(FromFile.Pcm.size(), 8u);
    EXPECT_EQ(FromFile.NumChannels, 2);
    EXPECT_FLOAT_EQ(FromFile.DurationSeconds, FromBytes.DurationSeconds);
}
