#pragma once

#include "Object/Object.h"

#include <string>
#include <string_view>

// The source of the original menu and cockpit art for the screens. So far it only holds the
// install it reads from; the brushes, textures and movies it caches come with their own part.
class UVertigyroHangarArt : public UObject
{
    DECLARE_CLASS(UVertigyroHangarArt, UObject)

    // Nothing when Root names the current install (letter case aside); else keeps it and forgets
    // everything made from the previous one.
    void SetOriginalGameRoot(const std::string& Root);
    const std::string& GetOriginalGameRoot() const { return OriginalGameRoot; }

private:
    std::string OriginalGameRoot;
};

UVertigyroHangarArt* NewHangarArt(UObject* Outer, std::string_view ObjectName);
