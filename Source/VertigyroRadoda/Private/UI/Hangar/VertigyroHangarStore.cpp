/*
 * Prices each slot of the store and carries out the purchase or sale that its offer allows. The
 * buy and sell calls take no offer from the menu but work out a new one, so price and permission
 * match the money and ownership of that moment. They then resolve the context's weak pointers,
 * refuse if one they need is gone, and only after that move money and change ownership. Helicopter
 * ownership is kept by the career and equipment ownership by the helicopter pawn, while both are
 * paid for through the mission director.
 */
#include "UI/Hangar/VertigyroHangarStore.h"

#include "City/Hangar/VertigyroHangar.h"
#include "Flight/Helipads/VertigyroHelipadSpawn.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Profile/Career/VertigyroHelicopterOwnership.h"
#include "UI/Art/VertigyroHangarArt.h"
#include "World/ActorIterator.h"

#include <vector>

namespace
{
namespace Messages
{
constexpr const char* NotForSale = "This model is not for sale.";
constexpr const char* LastHelicopter = "Selling your last helicopter must leave enough to buy another.";
constexpr const char* NotEnoughFunds = "Not enough funds.";
constexpr const char* NoPrice = "No price for this model.";
constexpr const char* PurchaseUnavailable = "That purchase is not available.";
constexpr const char* SaleUnavailable = "That sale is not available.";
constexpr const char* HelicopterInUse = "Empty and park the helicopter before selling it.";
constexpr const char* NoHelicopter = "No helicopter to fit this to.";
} // namespace Messages

// The career's class lives on the game flow's floor; only its face is known here.
IVertigyroHelicopterOwnership* FindOwnership(const FVertigyroHangarStoreContext& Context)
{
    // The cast gives null both when the career is gone and when its object lacks the ownership
    // interface, so callers need to test only one pointer.
    return dynamic_cast<IVertigyroHelicopterOwnership*>(Context.Career.GetWeakPtr().Get());
}

// The cheapest price above 0 among the catalogue's models; 0 when none has one.
int32 FindCheapestCatalogPrice(const IVertigyroHelicopterOwnership& Ownership)
{
    // Zero doubles as "none found yet", which is why prices of 0 must be skipped rather than
    // compared. Prices of 0, 900, 400 and 700 leave 900, then 400, which stays.
    int32 Cheapest = 0;
    for (int32 Slot = 0; Slot < VertigyroHangarStore::HelicopterSlotCount; ++Slot)
    {
        const int32 Type = GetHelicopterOfCatalogIndex(Slot);
        const int32 Price = Type >= 0 ? Ownership.GetHelicopterPrice(Type) : 0;
        if (Price > 0 && (Cheapest == 0 || Price < Cheapest))
        {
            Cheapest = Price;
        }
    }
    return Cheapest;
}

// The refusal's own words, or the general one when the offer gave none.
bool Refuse(const FVertigyroStoreOffer& Offer, const char* General, std::string& OutMessage)
{
    OutMessage = Offer.Message.empty() ? std::string(General) : Offer.Message;
    return false;
}

// The verb carries any article, because model names are used bare and equipment names are not:
// "Bought the" with an item called Bucket at 200 gives "Bought the Bucket for 200 Bucks."
std::string Receipt(std::string_view Verb, std::string_view Item, int32 Money)
{
    return std::string(Verb) + " " + std::string(Item) + " for " + std::to_string(Money) + " Bucks.";
}

// A helicopter counts as in use while a controller possesses it, a mission passenger sits in it or
// a person hangs on its harness. A sale destroys the pawn, so each of these would lose what it
// depends on.
bool IsInUse(const AVertigyroHelicopterPawn& Helicopter)
{
    return Helicopter.GetController() != nullptr || !Helicopter.MissionPassengerSlots.empty() ||
           Helicopter.bPersonOnHarness;
}
} // namespace

int32 GetCurrentFunds(const FVertigyroHangarStoreContext& Context)
{
    const AVertigyroMissionSystemActor* const Missions = Context.MissionSystem.Get();
    return Missions ? Missions->Director.Money : 0;
}

FVertigyroStoreOffer GetHelicopterOffer(const FVertigyroHangarStoreContext& Context, int32 CatalogSlot)
{
    FVertigyroStoreOffer Offer;
    const IVertigyroHelicopterOwnership* const Ownership = FindOwnership(Context);
    const int32 Type = GetHelicopterOfCatalogIndex(CatalogSlot);
    if (!Ownership || Type < 0)
    {
        Offer.Message = Messages::NotForSale;
        return Offer;
    }
    // Held in 64 bits so that adding the sale value to the funds below cannot overflow.
    const int64 Funds = GetCurrentFunds(Context);
    Offer.bOwned = Ownership->IsHelicopterOwned(Type);
    if (Offer.bOwned)
    {
        // The sale value is reported even when the sale is refused, so the menu can still show it.
        Offer.Price = Ownership->GetHelicopterSaleValue(Type);
        if (Ownership->CountOwnedHelicopters() > 1)
        {
            Offer.bCanSell = true;
        }
        else
        {
            // The pilot must be able to buy some model again with what the sale brings.
            const int32 Cheapest = FindCheapestCatalogPrice(*Ownership);
            // With a sale value of 300 and a cheapest model at 400, a pilot holding 150 may sell,
            // since 450 covers 400, but one holding 50 may not, since 350 does not. If no model
            // has a price, the last helicopter cannot be sold at all.
            Offer.bCanSell = Cheapest > 0 && Funds + Offer.Price >= Cheapest;
        }
        if (!Offer.bCanSell)
        {
            Offer.Message = Messages::LastHelicopter;
        }
        return Offer;
    }
    Offer.Price = Ownership->GetHelicopterPrice(Type);
    // A price of 0 or less marks a model that cannot be bought, not a free one.
    Offer.bCanBuy = Offer.Price > 0 && Funds >= Offer.Price;
    if (!Offer.bCanBuy)
    {
        Offer.Message = Offer.Price > 0 ? Messages::NotEnoughFunds : Messages::NoPrice;
    }
    return Offer;
}

bool BuyHelicopter(const FVertigyroHangarStoreContext& Context, int32 CatalogSlot, std::string& OutMessage)
{
    const FVertigyroStoreOffer Offer = GetHelicopterOffer(Context, CatalogSlot);
    IVertigyroHelicopterOwnership* const Ownership = FindOwnership(Context);
    AVertigyroMissionSystemActor* const Missions = Context.MissionSystem.Get();
    const int32 Type = GetHelicopterOfCatalogIndex(CatalogSlot);
    // The offer does not look at whether the mission system exists, so that is tested here before
    // the director is used. The offer's own message may be empty in that case, and the general one
    // then takes its place.
    if (!Ownership || !Missions || Type < 0 || !Offer.bCanBuy)
    {
        return Refuse(Offer, Messages::PurchaseUnavailable, OutMessage);
    }
    // A purchase that finds no pad costs nothing.
    std::string PlacementError;
    if (!SpawnHelicopterAtHangarPad(Context.Hangar.Get(), nullptr, Type, PlacementError))
    {
        OutMessage = PlacementError;
        return false;
    }
    // The price comes from the offer made before the purchase. Asking again after the next line
    // would give the sale value, because the model would then be owned.
    Missions->Director.AddMoney(-Offer.Price);
    Ownership->SetHelicopterOwned(Type, true);
    OutMessage = Receipt("Bought", GetHelicopterModelName(Type), Offer.Price);
    return true;
}

bool SellHelicopter(const FVertigyroHangarStoreContext& Context, int32 CatalogSlot, std::string& OutMessage)
{
    const FVertigyroStoreOffer Offer = GetHelicopterOffer(Context, CatalogSlot);
    IVertigyroHelicopterOwnership* const Ownership = FindOwnership(Context);
    AVertigyroMissionSystemActor* const Missions = Context.MissionSystem.Get();
    const int32 Type = GetHelicopterOfCatalogIndex(CatalogSlot);
    if (!Ownership || !Missions || Type < 0 || !Offer.bCanSell)
    {
        return Refuse(Offer, Messages::SaleUnavailable, OutMessage);
    }
    // The helicopters are gathered first and destroyed in a second pass. If the third of three is
    // in use, the sale is refused while the first two still stand, and no actor is destroyed while
    // the iterator is walking the world.
    std::vector<AVertigyroHelicopterPawn*> OfModel;
    for (TActorIterator<AVertigyroHelicopterPawn> It(Missions->GetWorld()); It; ++It)
    {
        AVertigyroHelicopterPawn* const Helicopter = *It;
        if (Helicopter->ActiveHelicopterTypeIndex != Type)
        {
            continue;
        }
        if (IsInUse(*Helicopter))
        {
            OutMessage = Messages::HelicopterInUse;
            return false;
        }
        OfModel.push_back(Helicopter);
    }
    for (AVertigyroHelicopterPawn* const Helicopter : OfModel)
    {
        Helicopter->Destroy();
    }
    // Paid once for the model, however many helicopters of it were removed, because ownership is
    // recorded by type and not by pawn.
    Missions->Director.AddMoney(Offer.Price);
    Ownership->SetHelicopterOwned(Type, false);
    OutMessage = Receipt("Sold", GetHelicopterModelName(Type), Offer.Price);
    return true;
}

FVertigyroStoreOffer GetEquipmentOffer(const FVertigyroHangarStoreContext& Context, int32 EquipmentSlot)
{
    FVertigyroStoreOffer Offer;
    const AVertigyroHelicopterPawn* const Helicopter = Context.Helicopter.Get();
    const EVertigyroHelicopterTool Tool = GetToolForEquipmentSlot(EquipmentSlot);
    // A slot outside the equipment range yields Count, which must stop here because it is no tool
    // and has no price or mask to look up.
    if (!Helicopter || Tool == EVertigyroHelicopterTool::Count)
    {
        Offer.Message = Messages::NoHelicopter;
        return Offer;
    }
    const uint8 ToolNumber = static_cast<uint8>(Tool);
    const int32 Mask = GetEquipmentMask(ToolNumber);
    // A tool whose mask is 0 has no ownership bit and reads as not owned.
    Offer.bOwned = Mask != 0 && (Helicopter->EquipmentState.CareerEquipmentMask & Mask) != 0;
    if (Offer.bOwned)
    {
        Offer.Price = GetEquipmentResaleValue(ToolNumber);
        Offer.bCanSell = true;
        return Offer;
    }
    // Ownership is read from this one helicopter, so the same slot can be for sale with one
    // helicopter and owned with another.
    Offer.Price = GetEquipmentPrice(ToolNumber);
    Offer.bCanBuy = GetCurrentFunds(Context) >= Offer.Price;
    if (!Offer.bCanBuy)
    {
        Offer.Message = Messages::NotEnoughFunds;
    }
    return Offer;
}

bool BuyEquipment(const FVertigyroHangarStoreContext& Context, int32 EquipmentSlot, std::string& OutMessage)
{
    const FVertigyroStoreOffer Offer = GetEquipmentOffer(Context, EquipmentSlot);
    AVertigyroMissionSystemActor* const Missions = Context.MissionSystem.Get();
    AVertigyroHelicopterPawn* const Helicopter = Context.Helicopter.Get();
    const EVertigyroHelicopterTool Tool = GetToolForEquipmentSlot(EquipmentSlot);
    // The offer already refuses a missing helicopter or tool. The pointers are tested again
    // because this function resolves them for itself and dereferences them below.
    if (!Missions || !Helicopter || Tool == EVertigyroHelicopterTool::Count || !Offer.bCanBuy)
    {
        return Refuse(Offer, Messages::PurchaseUnavailable, OutMessage);
    }
    Missions->Director.AddMoney(-Offer.Price);
    // Sets the ownership that the next offer reads from the career equipment mask, turning the
    // slot from buying to selling.
    Helicopter->SetCareerEquipmentOwned(Tool, true);
    OutMessage = Receipt("Bought the", GetToolDisplayName(static_cast<uint8>(Tool)), Offer.Price);
    return true;
}

bool SellEquipment(const FVertigyroHangarStoreContext& Context, int32 EquipmentSlot, std::string& OutMessage)
{
    const FVertigyroStoreOffer Offer = GetEquipmentOffer(Context, EquipmentSlot);
    AVertigyroMissionSystemActor* const Missions = Context.MissionSystem.Get();
    AVertigyroHelicopterPawn* const Helicopter = Context.Helicopter.Get();
    const EVertigyroHelicopterTool Tool = GetToolForEquipmentSlot(EquipmentSlot);
    if (!Missions || !Helicopter || Tool == EVertigyroHelicopterTool::Count || !Offer.bCanSell)
    {
        return Refuse(Offer, Messages::SaleUnavailable, OutMessage);
    }
    // The offer was made while the tool was still owned, so this is the resale value and not the
    // purchase price.
    Missions->Director.AddMoney(Offer.Price);
    Helicopter->SetCareerEquipmentOwned(Tool, false);
    OutMessage = Receipt("Sold the", GetToolDisplayName(static_cast<uint8>(Tool)), Offer.Price);
    return true;
}
