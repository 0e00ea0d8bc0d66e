/*
 * Remembers which install the original art comes from, and creates the object that holds it.
 */
#include "UI/VertigyroHangarArt.h"

#include "Core/Strings/CaseRules.h"
#include "Object/ObjectGlobals.h"

IMPLEMENT_CLASS(UVertigyroHangarArt);

void UVertigyroHangarArt::SetOriginalGameRoot(const std::string& Root)
{
    // A root differing only in letter case keeps the spelling already stored.
    if (EqualsIgnoreCase(Root, OriginalGameRoot))
    {
        return;
    }
    OriginalGameRoot = Root;
}

UVertigyroHangarArt* NewHangarArt(UObject* Outer, std::string_view ObjectName)
{
    return NewObject<UVertigyroHangarArt>(Outer, ObjectName);
}
