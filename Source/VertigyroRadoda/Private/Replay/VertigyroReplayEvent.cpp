/*
 * Turns an event kind's number into its display name through a table indexed by the enum's values.
 * Compile-time checks tie the table's size and the hooks' plain numbers to the enum.
 */
#include "Replay/VertigyroReplayEvent.h"

#include "Replay/Hooks/VertigyroReplayHooks.h"

#include <array>

namespace
{
constexpr std::array<const char*, 8> EventKindNames = {"EVENT", "DECISION", "OPCODE",  "MISSION",
                                                       "MARK",  "SOUND",    "SND-OFF", "SND-POS"};
static_assert(EventKindNames.size() == static_cast<std::size_t>(EVertigyroReplayEventKind::SoundPosition) + 1);

// The floors below report with the plain numbers; they must stay the enum's.
static_assert(EVertigyroReplayEventKindValue::Mission == static_cast<uint8>(EVertigyroReplayEventKind::Mission));
static_assert(EVertigyroReplayEventKindValue::Sound == static_cast<uint8>(EVertigyroReplayEventKind::Sound));
static_assert(EVertigyroReplayEventKindValue::SoundOff == static_cast<uint8>(EVertigyroReplayEventKind::SoundOff));
} // namespace

const char* GetReplayEventKindName(uint8 Kind)
{
    // The bound is checked before indexing: 7 gives "SND-POS", 8 and above give "EVENT".
    return Kind < EventKindNames.size() ? EventKindNames[Kind] : EventKindNames[0];
}
