#pragma once

#include "Core/CoreTypes.h"
#include "Flight/Registry/VertigyroHelicopterTools.h"
#include "Object/WeakObjectPtr.h"
#include "UI/Hangar/VertigyroHangarCatalogTexts.h"

#include <string>

class AVertigyroHangar;
class AVertigyroHelicopterPawn;
class AVertigyroMissionSystemActor;
class UVertigyroCareerSubsystem;

// What the hangar store works on; any of them may be gone by the time the player buys or sells.
struct FVertigyroHangarStoreContext
{
    // Reached through its ownership face (Profile/Career/VertigyroHelicopterOwnership.h).
    TWeakObjectPtr<UVertigyroCareerSubsystem> Career;
    // Its director holds the pilot's money.
    TWeakObjectPtr<AVertigyroMissionSystemActor> MissionSystem;
    // The helicopter the pilot came with, which owns the equipment.
    TWeakObjectPtr<AVertigyroHelicopterPawn> Helicopter;
    // Where bought helicopters are placed.
    TWeakObjectPtr<AVertigyroHangar> Hangar;
};

// What the store offers in one slot now.
struct FVertigyroStoreOffer
{
    bool bOwned = false;
    // The sale value when owned, the purchase price otherwise.
    int32 Price = 0;
    bool bCanBuy = false;
    bool bCanSell = false;
    // Why the action is refused; empty when it is not.
    std::string Message;
};

// The hangar store's rules: prices, whether the pilot may buy or sell now, and what a purchase
// or sale does. Helicopter models sit in catalogue slots 0..7, equipment in slots 0..4. The menu
// shows the offers and calls the operations; every refusal is a message and a false result, and
// changes nothing. Money moves only through the director, which never lets it fall below 0.
namespace VertigyroHangarStore
{
inline constexpr int32 HelicopterSlotCount = 8;
inline constexpr int32 EquipmentSlotCount = 5;
} // namespace VertigyroHangarStore

// The director's money; 0 without the mission system.
int32 GetCurrentFunds(const FVertigyroHangarStoreContext& Context);

FVertigyroStoreOffer GetHelicopterOffer(const FVertigyroHangarStoreContext& Context, int32 CatalogSlot);
// Places the new helicopter on a free pad first and charges only once it stands there.
bool BuyHelicopter(const FVertigyroHangarStoreContext& Context, int32 CatalogSlot, std::string& OutMessage);
// Removes every helicopter of the model from the world and pays its sale value.
bool SellHelicopter(const FVertigyroHangarStoreContext& Context, int32 CatalogSlot, std::string& OutMessage);

FVertigyroStoreOffer GetEquipmentOffer(const FVertigyroHangarStoreContext& Context, int32 EquipmentSlot);
bool BuyEquipment(const FVertigyroHangarStoreContext& Context, int32 EquipmentSlot, std::string& OutMessage);
bool SellEquipment(const FVertigyroHangarStoreContext& Context, int32 EquipmentSlot, std::string& OutMessage);
