/*
 * Pins the label for each event kind number, with 0 and the numbers past the last known kind, here
 * 8 and 255, giving EVENT.
 */
#include "Replay/VertigyroReplayEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(VertigyroReplayEventTest, KindNamesWithUnknownKindsAsEvent)
{
    const std::pair<uint8, std::string> Cases[] = {{0, "EVENT"}, {1, "DECISION"}, {2, "OPCODE"},  {3, "MISSION"},
                                                   {4, "MARK"},  {5, "SOUND"},    {6, "SND-OFF"}, {7, "SND-POS"},
                                                   {8, "EVENT"}, {255, "EVENT"}};
    for (const auto& [Kind, Name] : Cases)
    {
        // The cast prints the kind as a number on failure; a uint8 would be written as a
        // character.
        EXPECT_EQ(GetReplayEventKindName(Kind), Name) << int32(Kind);
    }
}
