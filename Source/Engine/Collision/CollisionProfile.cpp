/*
 * Keeps a fixed table of named collision presets and finds them by name. Each row is built from
 * one response for all channels plus a few exceptions, the table is filled on the first lookup,
 * and callers get pointers straight into it. The name constants and the names in the table are
 * written out separately, so a constant finds its preset only while both spellings agree.
 */
#include "Collision/CollisionProfile.h"

#include <initializer_list>
#include <utility>
#include <vector>

const FName UCollisionProfile::NoCollision_ProfileName("NoCollision");
const FName UCollisionProfile::BlockAll_ProfileName("BlockAll");
const FName UCollisionProfile::BlockAllDynamic_ProfileName("BlockAllDynamic");
const FName UCollisionProfile::OverlapAll_ProfileName("OverlapAll");
const FName UCollisionProfile::OverlapAllDynamic_ProfileName("OverlapAllDynamic");
const FName UCollisionProfile::IgnoreOnlyPawn_ProfileName("IgnoreOnlyPawn");
const FName UCollisionProfile::OverlapOnlyPawn_ProfileName("OverlapOnlyPawn");
const FName UCollisionProfile::Pawn_ProfileName("Pawn");
const FName UCollisionProfile::Spectator_ProfileName("Spectator");
const FName UCollisionProfile::CharacterMesh_ProfileName("CharacterMesh");
const FName UCollisionProfile::PhysicsActor_ProfileName("PhysicsActor");
const FName UCollisionProfile::Vehicle_ProfileName("Vehicle");
const FName UCollisionProfile::InvisibleWall_ProfileName("InvisibleWall");
const FName UCollisionProfile::InvisibleWallDynamic_ProfileName("InvisibleWallDynamic");
const FName UCollisionProfile::Trigger_ProfileName("Trigger");
const FName UCollisionProfile::UI_ProfileName("UI");
// No row of the table has this name, so looking it up gives null, and passing it to
// SetCollisionProfileName leaves a component as it was.
const FName UCollisionProfile::CustomCollisionProfileName("Custom");

namespace
{
using FOverride = std::pair<ECollisionChannel, ECollisionResponse>;

UCollisionProfile::FProfile MakeProfile(const char* Name, ECollisionEnabled::Type Enabled, ECollisionChannel ObjectType,
                                        ECollisionResponse AllChannels, std::initializer_list<FOverride> Overrides = {})
{
    UCollisionProfile::FProfile Profile;
    Profile.Name = FName(Name);
    Profile.CollisionEnabled = Enabled;
    Profile.ObjectType = ObjectType;
    // The common response has to be written first, because it covers all channels and would wipe
    // out the exceptions. For Spectator all channels become Ignore, then WorldStatic and
    // WorldDynamic are set to Block. If a channel were listed twice, the later entry would win.
    Profile.Responses.SetAllChannels(AllChannels);
    for (const FOverride& Override : Overrides)
    {
        Profile.Responses.SetResponse(Override.first, Override.second);
    }
    return Profile;
}

const std::vector<UCollisionProfile::FProfile>& GetProfiles()
{
    using namespace ECollisionEnabled;
    // Built once, on the first call, and const from then on, so the addresses of its rows stay
    // valid until the program shuts down. A preset can cover more than its name says:
    // IgnoreOnlyPawn also ignores vehicles, and OverlapOnlyPawn also overlaps vehicles and the
    // camera.
    static const std::vector<UCollisionProfile::FProfile> Profiles = {
        MakeProfile("NoCollision", NoCollision, ECC_WorldStatic, ECR_Ignore),
        MakeProfile("BlockAll", QueryAndPhysics, ECC_WorldStatic, ECR_Block),
        MakeProfile("BlockAllDynamic", QueryAndPhysics, ECC_WorldDynamic, ECR_Block),
        MakeProfile("OverlapAll", QueryOnly, ECC_WorldStatic, ECR_Overlap),
        MakeProfile("OverlapAllDynamic", QueryOnly, ECC_WorldDynamic, ECR_Overlap),
        MakeProfile("IgnoreOnlyPawn", QueryOnly, ECC_WorldDynamic, ECR_Block,
                    {{ECC_Pawn, ECR_Ignore}, {ECC_Vehicle, ECR_Ignore}}),
        MakeProfile("OverlapOnlyPawn", QueryOnly, ECC_WorldDynamic, ECR_Ignore,
                    {{ECC_Pawn, ECR_Overlap}, {ECC_Vehicle, ECR_Overlap}, {ECC_Camera, ECR_Overlap}}),
        MakeProfile("Pawn", QueryAndPhysics, ECC_Pawn, ECR_Block, {{ECC_Visibility, ECR_Ignore}}),
        MakeProfile("Spectator", QueryOnly, ECC_Pawn, ECR_Ignore,
                    {{ECC_WorldStatic, ECR_Block}, {ECC_WorldDynamic, ECR_Block}}),
        MakeProfile("CharacterMesh", QueryOnly, ECC_Pawn, ECR_Block,
                    {{ECC_Pawn, ECR_Ignore}, {ECC_Vehicle, ECR_Ignore}, {ECC_Visibility, ECR_Ignore}}),
        MakeProfile("PhysicsActor", QueryAndPhysics, ECC_PhysicsBody, ECR_Block),
        MakeProfile("Vehicle", QueryAndPhysics, ECC_Vehicle, ECR_Block),
        MakeProfile("InvisibleWall", QueryAndPhysics, ECC_WorldStatic, ECR_Block, {{ECC_Visibility, ECR_Ignore}}),
        MakeProfile("InvisibleWallDynamic", QueryAndPhysics, ECC_WorldDynamic, ECR_Block,
                    {{ECC_Visibility, ECR_Ignore}}),
        MakeProfile("Trigger", QueryOnly, ECC_WorldDynamic, ECR_Overlap, {{ECC_Visibility, ECR_Ignore}}),
        MakeProfile("UI", QueryOnly, ECC_WorldDynamic, ECR_Overlap, {{ECC_Visibility, ECR_Block}}),
    };
    return Profiles;
}
} // namespace

// Compares row by row and returns the first match. The result points into the shared table, so
// callers copy what they need and must not free it.
const UCollisionProfile::FProfile* UCollisionProfile::FindProfile(FName ProfileName)
{
    for (const FProfile& Profile : GetProfiles())
    {
        if (Profile.Name == ProfileName)
        {
            return &Profile;
        }
    }
    return nullptr;
}
