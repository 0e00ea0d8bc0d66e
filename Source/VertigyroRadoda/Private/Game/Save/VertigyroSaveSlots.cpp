/*
 * Builds the slot names under which saved games are stored and opens a slot only after its name
 * has passed the same rules. For a named save, the readable part and the checksum both come from
 * the cleaned text, so two inputs that clean to the same text share one slot. Quick and exit saves
 * have one fixed slot for each kind, so a new one takes the place of the last.
 */
#include "Game/Save/VertigyroSaveSlots.h"

#include "Core/Strings/Printf.h"
#include "Game/Save/VertigyroSaveGame.h"
#include "Profile/Save/VertigyroSaveNames.h"
#include "World/GameplayStatics.h"

namespace
{
bool IsAsciiAlphanumeric(char Character)
{
    return (Character >= 'a' && Character <= 'z') || (Character >= 'A' && Character <= 'Z') ||
           (Character >= '0' && Character <= '9');
}

std::string ReadablePart(const std::string& CleanedName)
{
    std::string Readable;
    for (const char Character : CleanedName)
    {
        // Every byte of a multi-byte character is one to replace; the collapse below makes it one "_".
        const char Kept = IsAsciiAlphanumeric(Character) ? Character : '_';
        // Drops a "_" that would follow another one, so "Bay - City" becomes "Bay_City".
        if (Kept != '_' || Readable.empty() || Readable.back() != '_')
        {
            Readable.push_back(Kept);
        }
    }
    const std::size_t First = Readable.find_first_not_of('_');
    if (First == std::string::npos)
    {
        // A name without one ASCII letter or digit ends up here; such names then differ only in
        // their checksum.
        return "Saved_Game";
    }
    // Last minus first plus one is the length: "_Bay_City_" gives substr(1, 8 - 1 + 1), which is
    // "Bay_City".
    Readable = Readable.substr(First, Readable.find_last_not_of('_') - First + 1);
    // The cut follows the trim, so a shortened part may end in "_", which IsSaveSlotName allows.
    return Readable.substr(0, VertigyroSaveSlots::MaxReadablePartLength);
}

const char* KindLetter(EVertigyroSessionKind Kind)
{
    return Kind == EVertigyroSessionKind::Career ? "C" : "U";
}
} // namespace

uint32 VertigyroSaveSlots::SaveNameChecksum(const std::string& CleanedName)
{
    return VertigyroSaveNames::NameChecksum(CleanedName);
}

std::string VertigyroSaveSlots::MakeSaveSlotName(EVertigyroSessionKind Kind, const std::string& Name)
{
    const std::string Cleaned = VertigyroSaveNames::CleanDisplayName(Name);
    return Printf("%s%s_%s_%08x", Prefix, KindLetter(Kind), ReadablePart(Cleaned).c_str(), SaveNameChecksum(Cleaned));
}

std::string VertigyroSaveSlots::QuickSaveSlotName(EVertigyroSessionKind Kind)
{
    return Printf("%s%s_QuickSave", Prefix, KindLetter(Kind));
}

std::string VertigyroSaveSlots::ExitSaveSlotName(EVertigyroSessionKind Kind)
{
    return Printf("%s%s_ExitSave", Prefix, KindLetter(Kind));
}

bool VertigyroSaveSlots::IsSaveSlotName(const std::string& SlotName)
{
    if (SlotName.size() > static_cast<std::size_t>(MaxSlotNameLength) || !SlotName.starts_with(Prefix))
    {
        return false;
    }
    for (const char Character : SlotName)
    {
        if (!IsAsciiAlphanumeric(Character) && Character != '_')
        {
            return false;
        }
    }
    return true;
}

UVertigyroSaveGame* VertigyroSaveSlots::LoadSaveFromSlot(const std::string& SlotName)
{
    if (!IsSaveSlotName(SlotName) || !UGameplayStatics::DoesSaveGameExist(SlotName, 0))
    {
        return nullptr;
    }
    USaveGame* const Loaded = UGameplayStatics::LoadGameFromSlot(SlotName, 0);
    UVertigyroSaveGame* const Save = Cast<UVertigyroSaveGame>(Loaded);
    // An object of another class is destroyed here, because the caller only sees null and could
    // not release it.
    if (!Save && Loaded)
    {
        Loaded->ConditionalBeginDestroy();
    }
    return Save;
}
