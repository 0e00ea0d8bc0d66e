/*
 * Names tools and megaphone messages by using the number as an index, so both arrays must stay in
 * the order of their enumerators.
 */
#include "Flight/Registry/VertigyroHelicopterTools.h"

#include <array>

namespace
{
constexpr std::array<std::string_view, 7> ToolDisplayNames = {
    "Water Bucket", "Water Cannon", "Megaphone", "Rescue Harness", "Tear Gas", "Vuvede Missile", "Vuvede Machine Gun",
};

constexpr std::array<std::string_view, 5> MegaphoneMessageNames = {
    "Report Traffic", "Stop Criminal", "Evacuate", "Disperse", "Greet",
};

template <std::size_t N> std::string_view NameOrLast(const std::array<std::string_view, N>& Names, uint8 Number)
{
    // Tool 7, the stored "no tool", reads entry 6, "Vuvede Machine Gun".
    return Names[Number < N ? Number : N - 1];
}
} // namespace

std::string_view GetToolDisplayName(uint8 ToolNumber)
{
    return NameOrLast(ToolDisplayNames, ToolNumber);
}

std::string_view GetMegaphoneMessageName(uint8 MessageNumber)
{
    return NameOrLast(MegaphoneMessageNames, MessageNumber);
}
