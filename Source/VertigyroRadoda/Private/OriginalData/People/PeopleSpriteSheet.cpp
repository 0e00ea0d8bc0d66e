/*
 * Decides from a mesh name whether it means the PEOPLE1 sheet and which column it asks for, and
 * builds the path of the sheet's bitmap. It works on strings alone and opens no file, so a
 * returned path may name a file that does not exist.
 */
#include "OriginalData/People/PeopleSpriteSheet.h"

#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <limits>

namespace
{
// As the C library's atoi reads a number: leading blanks, a sign, then digits up to the first
// other character; no digits give 0. Values beyond int32 saturate instead of overflowing.
int32 ParseLeadingInt(std::string_view Text)
{
    std::size_t Position = Text.find_first_not_of(" \t\n\v\f\r");
    if (Position == std::string_view::npos)
    {
        return 0;
    }
    bool bNegative = false;
    // One sign at most is taken, so "+-5" stops at the second sign and gives 0.
    if (Text[Position] == '+' || Text[Position] == '-')
    {
        bNegative = Text[Position] == '-';
        ++Position;
    }
    int64 Value = 0;
    for (; Position < Text.size() && Text[Position] >= '0' && Text[Position] <= '9'; ++Position)
    {
        // The cap is one above the int32 maximum, so that "-2147483648" survives the negation
        // below, while "99999999999" ends as 2147483647. Capping at each digit also keeps the
        // int64 from overflowing on long input.
        Value = std::min<int64>(Value * 10 + (Text[Position] - '0'), int64(std::numeric_limits<int32>::max()) + 1);
    }
    Value = bNegative ? -Value : Value;
    return static_cast<int32>(
        std::clamp<int64>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}
} // namespace

bool IsPeople1MeshName(std::string_view Name)
{
    // The separator belongs to each prefix, so a longer name that merely starts with the same
    // letters is not matched by it.
    return EqualsIgnoreCase(Name, People1Sheet::MeshName) || StartsWithIgnoreCase(Name, "PEOPLE1:") ||
           StartsWithIgnoreCase(Name, "PEOPLE1_");
}

std::optional<int32> GetPeople1NamedColumn(std::string_view MeshName)
{
    // A colon takes precedence: an underscore splits the name only when there is no colon anywhere
    // in it.
    std::size_t Split = MeshName.find(':');
    if (Split == std::string_view::npos)
    {
        Split = MeshName.find('_');
    }
    if (Split != std::string_view::npos && EqualsIgnoreCase(MeshName.substr(0, Split), People1Sheet::MeshName))
    {
        const int32 Number = ParseLeadingInt(MeshName.substr(Split + 1));
        // Only -1 means no column. Other negative numbers clamp to column 0, which is also the
        // result when no digits follow the separator.
        if (Number != -1)
        {
            return std::clamp(Number, 0, People1Sheet::Columns - 1);
        }
    }
    return std::nullopt;
}

std::string GetPeople1BmpPath(const std::string& OriginalGameRoot)
{
    // The empty path tells the caller that no root is configured.
    if (OriginalGameRoot.empty())
    {
        return std::string();
    }
    const std::string FullRoot =
        FPaths::IsRelative(OriginalGameRoot)
            ? FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectDir(), OriginalGameRoot))
            : FPaths::ConvertRelativePathToFull(OriginalGameRoot);
    return FPaths::Combine(FullRoot, "BMP", "PEOPLE1.BMP");
}
