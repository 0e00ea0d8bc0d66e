// The check-up dialog and the hangar store's offers. The dialog is laid out and painted on the
// fixture art at 1920 x 1080 while one of its sliders steps every frame, so the costs are
// rewritten each time ("us_per_frame"). The offers are those of all thirteen store slots, eight
// helicopter models and five pieces of equipment, for a career owning two models and a helicopter
// with some equipment ("us_per_pass").
#include "Flight/VertigyroHelicopterPawn.h"
#include "Game/Career/VertigyroCareerSubsystem.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "UI/Hangar/VertigyroHangarStore.h"
#include "UI/Menu/SVertigyroCheckupMenu.h"

#include "Engine/World/WorldTestFixture.h"

#include "Support/FrontEndBenchStage.h"
#include "Support/PageFrameTiming.h"
#include "Support/PerItemTiming.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 FixedOne = 1 << 16;
constexpr int32 HelicopterTypeCount = 9;

void BM_CheckupMenuFrame(benchmark::State& State)
{
    FFrontEndBenchStage Stage;
    {
        WriteCheckupBitmaps(Stage.Folders);
        FVertigyroCheckupQuote Quote;
        Quote.Condition = 150;
        Quote.FullCondition = 600;
        Quote.RepairUnitCost = FixedOne;
        Quote.FuelLevel = 10 * FixedOne;
        Quote.FuelCapacity = 100 * FixedOne;
        Quote.FuelUnitCost = 2 * FixedOne;
        Quote.bHasTearGasLauncher = true;
        Quote.bOnHangarPad = true;
        Quote.Funds = 600;
        const std::shared_ptr<SVertigyroCheckupMenu> Dialog =
            SNew(SVertigyroCheckupMenu).Quote(Quote).Art(Stage.MakeArt());
        SVertigyroCheckupSlider& Slider = *Dialog->GetRowSlider(SVertigyroCheckupMenu::DamageRow);
        float Direction = 1.0f;
        RunPageFrames(State, Dialog,
                      [&]
                      {
                          if ((Direction > 0.0f && Slider.GetValue() >= 1.0f) ||
                              (Direction < 0.0f && Slider.GetValue() <= 0.0f))
                          {
                              Direction = -Direction;
                          }
                          // Each step rewrites the costs through the slider's change handler.
                          Slider.ApplyAnalogInput(FVector2D(0.0, -Direction));
                      });
    }
}
BENCHMARK(BM_CheckupMenuFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_HangarStoreOffers(benchmark::State& State)
{
    FTestWorld World;
    UVertigyroCareerSubsystem* const Career = UVertigyroCareerSubsystem::Get(World.GameInstance);
    Career->HelicopterPrices.assign(HelicopterTypeCount, 0);
    Career->HelicopterDepreciation.assign(HelicopterTypeCount, 0);
    for (int32 Type = 0; Type < HelicopterTypeCount; ++Type)
    {
        Career->HelicopterPrices[Type] = 4000 + 1500 * Type;
    }
    Career->OwnedHelicopterMask = 0;
    Career->SetHelicopterOwned(4, true);
    Career->SetHelicopterOwned(0, true);
    AVertigyroMissionSystemActor* const Missions = World->SpawnActor<AVertigyroMissionSystemActor>();
    Missions->Director.Money = 12000;
    AVertigyroHelicopterPawn* const Helicopter = World->SpawnActor<AVertigyroHelicopterPawn>();
    Helicopter->SetCareerEquipmentOwned(EVertigyroHelicopterTool::WaterBucket, true);
    Helicopter->SetCareerEquipmentOwned(EVertigyroHelicopterTool::TearGas, true);
    FVertigyroHangarStoreContext Context;
    Context.Career = Career;
    Context.MissionSystem = Missions;
    Context.Helicopter = Helicopter;

    int32 Allowed = 0;
    TimeCalls(State, "us_per_pass", MicrosecondsPerSecond,
              [&]
              {
                  for (int32 Slot = 0; Slot < VertigyroHangarStore::HelicopterSlotCount; ++Slot)
                  {
                      const FVertigyroStoreOffer Offer = GetHelicopterOffer(Context, Slot);
                      Allowed += Offer.bCanBuy || Offer.bCanSell ? 1 : 0;
                  }
                  for (int32 Slot = 0; Slot < VertigyroHangarStore::EquipmentSlotCount; ++Slot)
                  {
                      const FVertigyroStoreOffer Offer = GetEquipmentOffer(Context, Slot);
                      Allowed += Offer.bCanBuy || Offer.bCanSell ? 1 : 0;
                  }
              });
    benchmark::DoNotOptimize(Allowed);
}
BENCHMARK(BM_HangarStoreOffers)->Unit(benchmark::kMicrosecond);
} // namespace
