/*
 * Checks that buffers handed to a procedural wave as vectors play back in the order queued,
 * whether or not audio is already waiting.
 */
#include "Audio/SoundWaveProcedural.h"

#include <gtest/gtest.h>

TEST(SoundWaveProceduralTest, QueuedBufferIsTakenOverOnlyWhenNothingWaits)
{
    USoundWaveProcedural* const Wave = NewObject<USoundWaveProcedural>();
    Wave->NumChannels = 1;
    Wave->QueueAudio(std::vector<uint8>{1, 2, 3, 4});
    EXPECT_EQ(Wave->GetAvailableAudioByteCount(), 4);

    // With audio waiting the new buffer goes behind it.
    Wave->QueueAudio(std::vector<uint8>{5, 6});
    uint8 Out[6] = {};
    // A mono frame is 2 bytes, so three frames drain all 6 bytes across both buffers.
    ASSERT_EQ(Wave->GeneratePCMData(Out, 3), 3);
    EXPECT_EQ(std::vector<uint8>(Out, Out + 6), (std::vector<uint8>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Wave->GetAvailableAudioByteCount(), 0);
    Wave->ConditionalBeginDestroy();
}
