#pragma once

#include "Input/Keys/Keys.h"

// A key with the modifiers it needs held. Modifiers the chord does not name may be held too.
struct FInputChord
{
    FKey Key;
    bool bShift = false;
    bool bCtrl = false;
    bool bAlt = false;
    bool bCmd = false;

    FInputChord() = default;
    FInputChord(const FKey InKey, bool bInShift = false, bool bInCtrl = false, bool bInAlt = false, bool bInCmd = false)
        : Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
    {
    }

    enum class ERelationshipType : uint8
    {
        None,
        Same,
        // This chord needs every modifier the other needs, and more.
        Masks,
        Masked,
    };

    // Chords of different keys have no relationship.
    ERelationshipType GetRelationship(const FInputChord& Other) const
    {
        if (Key != Other.Key)
        {
            return ERelationshipType::None;
        }
        const bool bCoversOther =
            (bShift || !Other.bShift) && (bCtrl || !Other.bCtrl) && (bAlt || !Other.bAlt) && (bCmd || !Other.bCmd);
        const bool bCoveredByOther =
            (Other.bShift || !bShift) && (Other.bCtrl || !bCtrl) && (Other.bAlt || !bAlt) && (Other.bCmd || !bCmd);
        if (bCoversOther && bCoveredByOther)
        {
            return ERelationshipType::Same;
        }
        if (bCoversOther)
        {
            return ERelationshipType::Masks;
        }
        if (bCoveredByOther)
        {
            return ERelationshipType::Masked;
        }
        return ERelationshipType::None;
    }

    bool operator==(const FInputChord& Other) const
    {
        return Key == Other.Key && bShift == Other.bShift && bCtrl == Other.bCtrl && bAlt == Other.bAlt &&
               bCmd == Other.bCmd;
    }
};
