/*
 * Runs the hangar store's functions against a live test world and compares what they say with what
 * they change. The fixture tests write prices, ownership and money straight into the career and
 * the mission system, ask for an offer by slot, then buy or sell and look at the message, the
 * balance, the ownership and the pawns left standing. All of a deal's inputs travel in one context
 * struct, so a test reaches another branch by changing or clearing a member of it. The catalogue
 * test at the end needs no world: it checks texts and the mappings between slots, types and name
 * indices.
 */
#include "UI/Hangar/VertigyroHangarStore.h"

#include "City/Hangar/VertigyroHangar.h"
#include "Flight/Helipads/VertigyroHelipadSpawn.h"
#include "Flight/Registry/VertigyroEquipment.h"
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "World/ActorIterator.h"
#include "World/GameFramework/Controller.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Fixtures/Traffic/HelipadTraffic.h"
#include "Fixtures/Writers/Installs/HelicopterInstallWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Prices and depreciation are sized to this, so valid types run from 0 to 8, and a name asked for
// type 9 is empty.
constexpr int32 TypeCount = 9;
// Catalogue slot 0 holds type 4, slot 1 type 0.
constexpr int32 TrainerSlot = 0;
// Slot and type are separate numberings. The store functions take the slot, while ownership,
// prices and pawns go by type, so passing one for the other would silently address a different
// model.
constexpr int32 TrainerType = 4;
constexpr int32 SkylarkSlot = 1;
constexpr int32 SkylarkType = 0;

// A world with the career, the mission system's money, the player's helicopter and a hangar beside
// the pads; an install in the project folder lets a bought helicopter take its model.
class VertigyroHangarStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FHelicopterInstallWriter Install;
        for (int32 Type = 0; Type < TypeCount; ++Type)
        {
            Install.AddType({.TypeIndex = Type});
        }
        Install.Write(Folder, "Vertigyro");

        Career = UVertigyroCareerSubsystem::Get(World.GameInstance);
        ASSERT_NE(Career, nullptr);
        // Every model starts unpriced and unowned. A price of 0 counts as not for sale, so a test
        // has to set each price it relies on.
        Career->HelicopterPrices.assign(TypeCount, 0);
        Career->HelicopterDepreciation.assign(TypeCount, 0);
        Career->OwnedHelicopterMask = 0;
        Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
        Helicopter = SpawnHelicopter(TrainerType);
        // Clears whatever the pawn starts with, so a tool is owned only where a test grants it.
        Helicopter->EquipmentState.CareerEquipmentMask = 0;
        Context.Career = Career;
        Context.MissionSystem = Missions;
        Context.Helicopter = Helicopter;
    }

    // The type is written after the spawn returns, so anything the pawn does while spawning still
    // sees its default type. The store and CountHelicopters match craft by this field.
    AVertigyroHelicopterPawn* SpawnHelicopter(int32 Type)
    {
        AVertigyroHelicopterPawn* const Spawned = World->SpawnActor<AVertigyroHelicopterPawn>();
        Spawned->ActiveHelicopterTypeIndex = Type;
        return Spawned;
    }
    // Resale value is price less depreciation: 8000 and 4000 give 4000, and with the default of 0
    // the model sells at its full price.
    void Own(int32 Type, int32 Price, int32 Depreciation = 0)
    {
        Career->SetHelicopterOwned(Type, true);
        Career->HelicopterPrices[Type] = Price;
        Career->HelicopterDepreciation[Type] = Depreciation;
    }
    // Reads the balance from the director itself rather than through GetCurrentFunds, so the
    // checks do not lean on the store code under test.
    int32 Money() const { return Missions->Director.Money; }
    // Counts craft standing in the world, which is separate from the career's ownership mask. A
    // deal has to change both, so the tests check both.
    int32 CountHelicopters(int32 Type) const
    {
        int32 Count = 0;
        for (TActorIterator<AVertigyroHelicopterPawn> It(World.World); It; ++It)
        {
            Count += (*It)->ActiveHelicopterTypeIndex == Type ? 1 : 0;
        }
        return Count;
    }

    // The declaration order matters. Folder must exist before ProjectDir asks it for a path, and
    // the variable must be set before World is constructed. Destruction runs backwards, so the
    // world is gone before the variable is restored and the folder removed.
    FTemporaryFolder Folder;
    FScopedEnvironmentVariable ProjectDir{"VERTIGYRO_PROJECT_DIR", Folder.File("Game")};
    FTestWorld World;
    UVertigyroCareerSubsystem* Career = nullptr;
    AVertigyroMissionSystemActor* Missions = nullptr;
    AVertigyroHelicopterPawn* Helicopter = nullptr;
    FVertigyroHangarStoreContext Context;
    // Filled by the buy and sell calls and shared by a whole test, so a check on it belongs right
    // after the call it is about.
    std::string Message;
};
} // namespace

// The rule under test is that the money plus the resale value must reach the cheapest other model
// the catalogue offers.
TEST_F(VertigyroHangarStoreTest, TheLastHelicopterSellsOnlyWhenTheSaleBuysAnother)
{
    // Priced 8000, worth 4000 after depreciation; the cheapest other model costs 5000.
    Own(TrainerType, 8000, 4000);
    Career->HelicopterPrices[SkylarkType] = 5000;
    // If this price counted, 500 + 4000 = 4500 would cover it and the refusal below would not
    // happen.
    Career->HelicopterPrices[2] = 1000; // the Vuvede is in no catalogue slot

    // 500 + 4000 = 4500 falls 500 short of the 5000 needed.
    Missions->Director.Money = 500;
    FVertigyroStoreOffer Offer = GetHelicopterOffer(Context, TrainerSlot);
    EXPECT_TRUE(Offer.bOwned);
    EXPECT_EQ(Offer.Price, 4000);
    EXPECT_FALSE(Offer.bCanSell);
    EXPECT_FALSE(Offer.bCanBuy);
    EXPECT_EQ(Offer.Message, "Selling your last helicopter must leave enough to buy another.");
    // The sale repeats the offer's reason and leaves money and ownership as they were.
    EXPECT_FALSE(SellHelicopter(Context, TrainerSlot, Message));
    EXPECT_EQ(Message, Offer.Message);
    EXPECT_EQ(Money(), 500);
    EXPECT_TRUE(Career->IsHelicopterOwned(TrainerType));

    // 1000 + 4000 = 5000 meets the price exactly, so the limit is inclusive.
    Missions->Director.Money = 1000;
    Offer = GetHelicopterOffer(Context, TrainerSlot);
    EXPECT_TRUE(Offer.bCanSell);
    EXPECT_EQ(Offer.Message, "");

    // With no model priced at all nothing could be bought back.
    Career->HelicopterPrices.assign(TypeCount, 0);
    Missions->Director.Money = 1000000;
    EXPECT_FALSE(GetHelicopterOffer(Context, TrainerSlot).bCanSell);

    // A second owned model lifts the rule.
    Own(SkylarkType, 0);
    // No money and no prices, yet the sale is open: with another model owned, the ability to buy
    // one back is not asked for.
    Missions->Director.Money = 0;
    EXPECT_TRUE(GetHelicopterOffer(Context, TrainerSlot).bCanSell);
}

// A sale covers the whole model, so one busy craft blocks it even while the player's own craft of
// that type stands idle.
TEST_F(VertigyroHangarStoreTest, AHelicopterInUseIsNotSoldAndAParkedModelLeavesWithEveryCraftOfIt)
{
    Own(TrainerType, 6000);
    Own(SkylarkType, 3000);
    Missions->Director.Money = 100;
    AVertigyroHelicopterPawn* const Second = SpawnHelicopter(TrainerType);
    // The control craft of another type, which has to survive the sale.
    AVertigyroHelicopterPawn* const Other = SpawnHelicopter(SkylarkType);
    AController* const Pilot = World->SpawnActor<AController>();

    // Each row pairs a way to occupy the craft with the way to undo it. The lambdas capture
    // nothing, since only then do they convert to plain function pointers, so craft and controller
    // come in as arguments.
    const struct
    {
        const char* Name;
        void (*Use)(AVertigyroHelicopterPawn&, AController&);
        void (*Leave)(AVertigyroHelicopterPawn&, AController&);
    } Uses[] = {
        {"possessed", [](AVertigyroHelicopterPawn& Craft, AController& By) { By.Possess(&Craft); },
         [](AVertigyroHelicopterPawn&, AController& By) { By.UnPossess(); }},
        {"passengers aboard",
         [](AVertigyroHelicopterPawn& Craft, AController&) { Craft.MissionPassengerSlots.emplace_back(); },
         [](AVertigyroHelicopterPawn& Craft, AController&) { Craft.MissionPassengerSlots.clear(); }},
        {"someone on the harness", [](AVertigyroHelicopterPawn& Craft, AController&) { Craft.bPersonOnHarness = true; },
         [](AVertigyroHelicopterPawn& Craft, AController&) { Craft.bPersonOnHarness = false; }},
    };
    for (const auto& Use : Uses)
    {
        SCOPED_TRACE(Use.Name);
        Use.Use(*Second, *Pilot);
        EXPECT_TRUE(GetHelicopterOffer(Context, TrainerSlot).bCanSell) << "the offer does not look at the world";
        // Only the sale itself looks for craft in use. An offer with bCanSell set can therefore
        // still be refused, and a caller has to heed the return value.
        EXPECT_FALSE(SellHelicopter(Context, TrainerSlot, Message));
        EXPECT_EQ(Message, "Empty and park the helicopter before selling it.");
        EXPECT_EQ(Money(), 100);
        EXPECT_TRUE(Career->IsHelicopterOwned(TrainerType));
        EXPECT_EQ(CountHelicopters(TrainerType), 2);
        // Undoing the use lets the next row fail for its own reason and leaves the craft free for
        // the sale after the loop.
        Use.Leave(*Second, *Pilot);
    }

    // Nothing was depreciated, so 100 + 6000 = 6100. Both trainers leave the world, the player's
    // and the second one.
    ASSERT_TRUE(SellHelicopter(Context, TrainerSlot, Message));
    EXPECT_EQ(Message, "Sold Trainer 300 for 6000 Bucks.");
    EXPECT_EQ(Money(), 6100);
    EXPECT_FALSE(Career->IsHelicopterOwned(TrainerType));
    EXPECT_EQ(CountHelicopters(TrainerType), 0);
    // The context's handle notices that its pawn is gone. The fixture's raw Helicopter pointer
    // gives no such sign and must not be used from here on.
    EXPECT_FALSE(Context.Helicopter.IsValid()) << "the pilot's parked craft went with its model";
    EXPECT_EQ(CountHelicopters(SkylarkType), 1);
    EXPECT_TRUE(IsValid(Other));

    // The pilot came in that craft: the equipment has nothing to be fitted to now.
    EXPECT_EQ(GetEquipmentOffer(Context, 0).Message, "No helicopter to fit this to.");
}

// Walks the refusals in turn: no price, too little money, no place to stand. Only a purchase that
// passes them all takes money and grants ownership.
TEST_F(VertigyroHangarStoreTest, BuyingPlacesTheHelicopterFirstAndChargesOnlyWhenItStands)
{
    Own(TrainerType, 6000);
    Missions->Director.Money = 5000;

    Career->HelicopterPrices[SkylarkType] = 0;
    FVertigyroStoreOffer Offer = GetHelicopterOffer(Context, SkylarkSlot);
    EXPECT_FALSE(Offer.bOwned);
    EXPECT_FALSE(Offer.bCanBuy);
    EXPECT_EQ(Offer.Message, "No price for this model.");
    EXPECT_FALSE(BuyHelicopter(Context, SkylarkSlot, Message));
    EXPECT_EQ(Message, "No price for this model.");

    // 5001 is one more than the balance and is refused. 5000 matches it and is allowed, leaving 0.
    Career->HelicopterPrices[SkylarkType] = 5001;
    EXPECT_EQ(GetHelicopterOffer(Context, SkylarkSlot).Message, "Not enough funds.");
    Career->HelicopterPrices[SkylarkType] = 5000;
    Offer = GetHelicopterOffer(Context, SkylarkSlot);
    EXPECT_TRUE(Offer.bCanBuy);
    EXPECT_EQ(Offer.Price, 5000);

    // No hangar, then every edge pad taken: the placement's own words, nothing charged.
    EXPECT_FALSE(BuyHelicopter(Context, SkylarkSlot, Message));
    // The context has no hangar yet, so the purchase passes the offer's checks and fails at the
    // placement.
    EXPECT_EQ(Message, "The airport pads are unavailable.");
    SpawnHelipadTraffic(World.World);
    AVertigyroHangar* const Hangar = World->SpawnActor<AVertigyroHangar>();
    Context.Hangar = Hangar;
    std::vector<AVertigyroHelicopterPawn*> Parked;
    std::string PlacementError;
    // Parks craft until the placement returns null, which ends the loop. They are trainers so that
    // the count of Skylarks stays at 0 for the checks below.
    while (AVertigyroHelicopterPawn* const Craft =
               SpawnHelicopterAtHangarPad(Hangar, nullptr, TrainerType, PlacementError))
    {
        Parked.push_back(Craft);
    }
    // If nothing could be parked at all, the next refusal would not show that the pads had filled
    // up.
    ASSERT_FALSE(Parked.empty());
    EXPECT_FALSE(BuyHelicopter(Context, SkylarkSlot, Message));
    EXPECT_EQ(Message, "No clear helicopter pad is available near the hangar. Move a parked helicopter first.");
    EXPECT_EQ(Money(), 5000);
    EXPECT_FALSE(Career->IsHelicopterOwned(SkylarkType));
    EXPECT_EQ(CountHelicopters(SkylarkType), 0);

    // Frees a single pad, which is enough for the same purchase to go through.
    Parked.back()->Destroy();
    ASSERT_TRUE(BuyHelicopter(Context, SkylarkSlot, Message)) << Message;
    EXPECT_EQ(Message, "Bought Skylark for 5000 Bucks.");
    EXPECT_EQ(Money(), 0);
    EXPECT_TRUE(Career->IsHelicopterOwned(SkylarkType));
    EXPECT_EQ(CountHelicopters(SkylarkType), 1);
    EXPECT_FALSE(GetHelicopterOffer(Context, SkylarkSlot).bCanBuy) << "owned now";
}

// Takes each slot through a full round: grant, sell, fail to buy back, then buy with enough money.
// The balance is set anew inside the loop, so no slot depends on the one before it.
TEST_F(VertigyroHangarStoreTest, EquipmentSellsAtThreeQuartersAndBuysBackAtFullPrice)
{
    for (int32 Slot = 0; Slot < VertigyroHangarStore::EquipmentSlotCount; ++Slot)
    {
        const EVertigyroHelicopterTool Tool = GetToolForEquipmentSlot(Slot);
        SCOPED_TRACE(GetToolDisplayName(static_cast<uint8>(Tool)));
        // Price and mask bit are looked up by tool, so the expected figures follow the registry
        // instead of being repeated here.
        const int32 Price = GetEquipmentPrice(static_cast<uint8>(Tool));
        const int32 Bit = GetEquipmentMask(static_cast<uint8>(Tool));
        // With a price of 0 the money checks would hold even if nothing was paid.
        ASSERT_GT(Price, 0);
        Helicopter->SetCareerEquipmentOwned(Tool, true);
        Missions->Director.Money = 0;

        FVertigyroStoreOffer Offer = GetEquipmentOffer(Context, Slot);
        EXPECT_TRUE(Offer.bOwned);
        EXPECT_TRUE(Offer.bCanSell);
        // Multiplying before the integer division matters and the result rounds down: a price of
        // 1001 would give 3003 / 4 = 750, whereas 3 / 4 taken first would be 0.
        EXPECT_EQ(Offer.Price, Price * 3 / 4);
        ASSERT_TRUE(SellEquipment(Context, Slot, Message));
        EXPECT_EQ(Message, "Sold the " + std::string(GetToolDisplayName(static_cast<uint8>(Tool))) + " for " +
                               std::to_string(Price * 3 / 4) + " Bucks.");
        EXPECT_EQ(Money(), Price * 3 / 4);
        // Equipment belongs to the pawn's own mask, not to the career as helicopters do.
        EXPECT_EQ(Helicopter->EquipmentState.CareerEquipmentMask & Bit, 0);

        Offer = GetEquipmentOffer(Context, Slot);
        EXPECT_FALSE(Offer.bOwned);
        EXPECT_EQ(Offer.Price, Price);
        // The proceeds are three quarters of the price, so they cannot buy the same item back.
        EXPECT_FALSE(Offer.bCanBuy);
        EXPECT_EQ(Offer.Message, "Not enough funds.");
        EXPECT_FALSE(BuyEquipment(Context, Slot, Message));
        EXPECT_EQ(Message, "Not enough funds.");
        // An unowned item has an offer about buying, so the refused sale hands on that offer's
        // message about funds.
        EXPECT_FALSE(SellEquipment(Context, Slot, Message));
        EXPECT_EQ(Message, "Not enough funds.") << "the offer's reason";

        Missions->Director.Money = Price;
        ASSERT_TRUE(BuyEquipment(Context, Slot, Message));
        EXPECT_EQ(Message, "Bought the " + std::string(GetToolDisplayName(static_cast<uint8>(Tool))) + " for " +
                               std::to_string(Price) + " Bucks.");
        EXPECT_EQ(Money(), 0);
        EXPECT_NE(Helicopter->EquipmentState.CareerEquipmentMask & Bit, 0);
    }
}

// The good context is copied for each case and one member cleared, so the fixture's own context
// stays whole for comparison.
TEST_F(VertigyroHangarStoreTest, AMissingPartOfTheContextAnswersWithItsMessage)
{
    // Owning two models keeps the last-helicopter rule out of the way, so the refusals below come
    // from the cleared member or the slot.
    Own(TrainerType, 6000);
    Own(SkylarkType, 3000);
    Missions->Director.Money = 100000;

    FVertigyroHangarStoreContext NoHelicopter = Context;
    NoHelicopter.Helicopter = nullptr;
    // Slots -1 and 5 lie outside the equipment range, yet they get the same answer, so the missing
    // helicopter takes precedence over a bad slot.
    for (const int32 Slot : {-1, 0, 1, 2, 3, 4, 5})
    {
        SCOPED_TRACE(Slot);
        const FVertigyroStoreOffer Offer = GetEquipmentOffer(NoHelicopter, Slot);
        EXPECT_FALSE(Offer.bCanBuy || Offer.bCanSell || Offer.bOwned);
        EXPECT_EQ(Offer.Message, "No helicopter to fit this to.");
        EXPECT_FALSE(BuyEquipment(NoHelicopter, Slot, Message));
        EXPECT_EQ(Message, "No helicopter to fit this to.");
        EXPECT_FALSE(SellEquipment(NoHelicopter, Slot, Message));
        EXPECT_EQ(Message, "No helicopter to fit this to.");
    }

    FVertigyroHangarStoreContext NoCareer = Context;
    NoCareer.Career = nullptr;
    EXPECT_EQ(GetHelicopterOffer(NoCareer, TrainerSlot).Message, "This model is not for sale.");
    EXPECT_FALSE(BuyHelicopter(NoCareer, SkylarkSlot, Message));
    EXPECT_EQ(Message, "This model is not for sale.");
    EXPECT_EQ(GetHelicopterOffer(Context, 8).Message, "This model is not for sale.") << "no model in slot 8";

    // Without the mission system there is no money to take or to pay into.
    FVertigyroHangarStoreContext NoMissions = Context;
    NoMissions.MissionSystem = nullptr;
    EXPECT_EQ(GetCurrentFunds(NoMissions), 0);
    EXPECT_EQ(GetCurrentFunds(Context), 100000);
    // The offer stays open because a second model is owned and no funds are needed to sell. The
    // sale is what refuses, having nowhere to pay the money.
    EXPECT_TRUE(GetHelicopterOffer(NoMissions, TrainerSlot).bCanSell);
    EXPECT_FALSE(SellHelicopter(NoMissions, TrainerSlot, Message));
    EXPECT_EQ(Message, "That sale is not available.");
    // The water bucket sits in equipment slot 0. Owning it makes that slot a sale, so the refusal
    // is about the mission system and not about ownership.
    Helicopter->SetCareerEquipmentOwned(EVertigyroHelicopterTool::WaterBucket, true);
    EXPECT_FALSE(SellEquipment(NoMissions, 0, Message));
    EXPECT_EQ(Message, "That sale is not available.");
    // A refusal must come before anything is removed, or the player would lose the model without
    // being paid.
    EXPECT_TRUE(Career->IsHelicopterOwned(TrainerType));
    EXPECT_EQ(CountHelicopters(TrainerType), 1);
}

TEST(VertigyroHangarCatalog, SlotsNamesAndTextsFollowTheCatalogue)
{
    const EVertigyroHelicopterTool BySlot[] = {
        EVertigyroHelicopterTool::WaterBucket,   EVertigyroHelicopterTool::Megaphone,
        EVertigyroHelicopterTool::TearGas,       EVertigyroHelicopterTool::WaterCannon,
        EVertigyroHelicopterTool::RescueHarness,
    };
    // This list has an order of its own: name 0 is the harness, while slot 0 is the water bucket.
    // Slot and name have to be linked through the tool.
    const char* const Names[] = {"Rescue Harness", "Water Bucket", "Water Cannon", "Megaphone", "Teargas"};
    for (int32 Index = 0; Index < 5; ++Index)
    {
        SCOPED_TRACE(Index);
        EXPECT_EQ(GetToolForEquipmentSlot(Index), BySlot[Index]);
        EXPECT_EQ(GetEquipmentName(Index), Names[Index]);
        // The description names the slot's item before a dash.
        const EVertigyroHelicopterTool Tool = GetToolForEquipmentSlot(Index);
        int32 NameIndex = 0;
        while (GetToolForEquipmentName(NameIndex) != Tool)
        {
            // Steps the search and bounds it at once. After name 4 the index becomes 5 and the
            // test stops instead of looping on.
            ASSERT_LT(++NameIndex, 5);
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(GetEquipmentDescription(Index).rfind(std::string(GetEquipmentName(NameIndex)) + " - ", 0), 0u);
    }
    // Indices out of range yield Count, which serves as "no tool", and empty texts.
    for (const int32 Outside : {-1, 5, 7})
    {
        EXPECT_EQ(GetToolForEquipmentSlot(Outside), EVertigyroHelicopterTool::Count);
        EXPECT_EQ(GetToolForEquipmentName(Outside), EVertigyroHelicopterTool::Count);
        EXPECT_EQ(GetEquipmentName(Outside), "");
        EXPECT_EQ(GetEquipmentDescription(Outside), "");
    }

    // Indexed by type, not by slot, so the trainer is at 4 and the Skylark at 0.
    const char* const Models[] = {"Skylark", "Scout 500", "Vuvede",     "Twin Ridge 212", "Trainer 300",
                                  "Aquila",  "Marlin",    "Pathfinder", "Scout 520"};
    for (int32 Type = 0; Type < TypeCount; ++Type)
    {
        EXPECT_EQ(GetHelicopterModelName(Type), Models[Type]);
    }
    EXPECT_EQ(GetHelicopterModelName(9), "");
    EXPECT_EQ(GetHelicopterModelName(-1), "");

    EXPECT_EQ(GetCatalogSpecText(0), "Engine: Single piston, 190 hp\nEmpty Weight: 470 kg (1036 lb)\n"
                                     "Capacity: 280 kg (617 lb)\nSeating: 2 passengers\nSpeed: 150 km/h (81 knots)");
    for (int32 Slot = 0; Slot < VertigyroHangarStore::HelicopterSlotCount; ++Slot)
    {
        SCOPED_TRACE(Slot);
        const std::string Spec = GetCatalogSpecText(Slot);
        // Offset of the current line's start. After the last line find returns npos, and npos + 1
        // wraps to 0, so ending on 0 after five labels means exactly four line breaks. A text with
        // fewer lines would wrap early and fail on the next label.
        std::size_t Line = 0;
        for (const char* Label : {"Engine: ", "Empty Weight: ", "Capacity: ", "Seating: ", "Speed: "})
        {
            EXPECT_EQ(Spec.compare(Line, std::string(Label).size(), Label), 0) << Label;
            Line = Spec.find('\n', Line) + 1;
        }
        EXPECT_EQ(Line, 0u) << "five lines, no more";
        // Begin and end come from two separate calls, so the function has to refer to the same
        // storage each time. Returning a fresh string would make the pair of iterators invalid.
        // One line break means two lines of text.
        EXPECT_EQ(std::count(GetCatalogHistoryText(Slot).begin(), GetCatalogHistoryText(Slot).end(), '\n'), 1);
        EXPECT_EQ(std::count(GetCatalogSpecialtiesText(Slot).begin(), GetCatalogSpecialtiesText(Slot).end(), '\n'), 1);
    }
    EXPECT_EQ(GetCatalogSpecText(8), "");
    EXPECT_EQ(GetCatalogHistoryText(-1), "");
    EXPECT_EQ(GetCatalogSpecialtiesText(8), "");
    for (int32 Card = 0; Card < VertigyroHangarCatalog::VendorCardCount; ++Card)
    {
        EXPECT_FALSE(GetVendorCardText(Card).empty());
    }
    EXPECT_EQ(GetVendorCardText(3), "");
}
