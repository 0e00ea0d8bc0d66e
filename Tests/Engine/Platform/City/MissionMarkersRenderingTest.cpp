// The mission markers over the fixture city as the pilot sees them: the hangar and a fire on screen,
// a riot behind the camera pushed to the bottom edge and faded, and a burglar's police car behind
// the message log moved off it, each card with its icon and its colour's accent line.
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"
#include "Engine/Platform/Support/RenderTestScenes.h"

#include "City/Hangar/VertigyroHangar.h"
#include "Fixtures/Cities/MissionSystemCity.h"
#include "Fixtures/Scopes/GameViewportScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Ground/Agent/VertigyroGroundAgent.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/Markers/SVertigyroMissionMarkerCard.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "Platform/OpenGL/Slate/GLSlateRenderer.h"
#include "Render/Backend/RenderScene.h"
#include "Slate/Application/SlateApplication.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/Components/SceneComponent.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/PlayerController.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
namespace Type = EVertigyroMissionEventType;

constexpr int32 Width = 1280;
constexpr int32 Height = 720;
constexpr uint8 HouseCode = 113;
constexpr float CameraFov = 60.0f;
// Layout units per pixel at 720 lines.
constexpr double UnitsPerPixel = 1080.0 / Height;
// The accent line's middle, from the card's top, in layout units: above the panel's padding.
constexpr double AccentFromTop = 55.0;

enum class EHue
{
    None,
    Blue,
    Red,
    Purple,
    Amber,
};

EHue Classify(const FColor& Pixel)
{
    const int32 R = Pixel.R;
    const int32 G = Pixel.G;
    const int32 B = Pixel.B;
    if (B > R + 30 && B > G)
    {
        return EHue::Blue;
    }
    if (R > G + 30 && B > G + 30)
    {
        return EHue::Purple;
    }
    if (R > G + 60 && R > B + 60)
    {
        return EHue::Red;
    }
    if (R > B + 60 && G > B + 40)
    {
        return EHue::Amber;
    }
    return EHue::None;
}

// The hue of the accent line across the card's middle: the most colourful of the rows about it.
EHue AccentHue(const FRenderedImage& Image, const SVertigyroMissionMarkerCard& Card)
{
    const FVector2D TopLeft = Card.GetTopLeft();
    const int32 X = static_cast<int32>((TopLeft.X + Card.GetCardSize().X / 2.0) / UnitsPerPixel);
    const int32 Y = static_cast<int32>((TopLeft.Y + AccentFromTop) / UnitsPerPixel);
    EHue Best = EHue::None;
    int32 BestSpread = -1;
    for (int32 Row = Y - 2; Row <= Y + 2; ++Row)
    {
        if (Row < 0 || Row >= Image.Size.Y || X < 0 || X >= Image.Size.X)
        {
            continue;
        }
        const FColor& Pixel = Image.At(X, Row);
        const int32 Spread = std::max({Pixel.R, Pixel.G, Pixel.B}) - std::min({Pixel.R, Pixel.G, Pixel.B});
        if (Spread > BestSpread)
        {
            BestSpread = Spread;
            Best = Classify(Pixel);
        }
    }
    return Best;
}

// A tile of the city straight behind the camera, more than a few tiles back.
FIntPoint TileBehind(const FMissionSystemCity& City, const FMinimalViewInfo& View)
{
    const FVector Forward = View.Rotation.RotateVector(FVector(1.0, 0.0, 0.0));
    const FVector Right = View.Rotation.RotateVector(FVector(0.0, 1.0, 0.0));
    for (int32 Y = 0; Y < 128; ++Y)
    {
        for (int32 X = 0; X < 128; ++X)
        {
            FVector Centre;
            if (!City.Traffic->TileToWorld(X, Y, Centre))
            {
                continue;
            }
            const FVector Delta = Centre - View.Location;
            if ((Delta | Forward) < -1500.0 && std::abs(Delta | Right) < 300.0)
            {
                return FIntPoint(X, Y);
            }
        }
    }
    return FIntPoint(-1, -1);
}

// A world point the camera sees at the screen pixel, Depth cm away along the view.
FVector PointAtPixel(const FMinimalViewInfo& View, double X, double Y, double Depth)
{
    const double TanHalf = std::tan(View.FOV * 0.5 * PI / 180.0);
    const double Aspect = static_cast<double>(Width) / Height;
    const FVector Forward = View.Rotation.RotateVector(FVector(1.0, 0.0, 0.0));
    const FVector Right = View.Rotation.RotateVector(FVector(0.0, 1.0, 0.0));
    const FVector Up = View.Rotation.RotateVector(FVector(0.0, 0.0, 1.0));
    const double Across = (X / Width * 2.0 - 1.0) * TanHalf;
    const double Rise = (1.0 - Y / Height * 2.0) * TanHalf / Aspect;
    return View.Location + (Forward + Right * Across + Up * Rise) * Depth;
}
} // namespace

TEST(MissionMarkersRendering, FourCardsOverTheFixtureCity)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    const FGameViewportScope Viewport(FVector2D(Width, Height), Renderer->GetBackend().GetSlateRenderer());
    FShippedFontsScope Fonts;
    // The icons are cached for the process on first use: from the shipped folder, before the city
    // points the project folder at its temporary one.
    for (const char* Label : {"HANGAR", "FIRE", "RIOT", "BURGLAR"})
    {
        ASSERT_NE(AVertigyroMissionSystemActor::GetMissionIconBrush(Label)->GetTexture(), nullptr) << Label;
        ASSERT_NE(AVertigyroMissionSystemActor::GetMissionIconShadowBrush(Label)->GetTexture(), nullptr) << Label;
    }
    ASSERT_NE(AVertigyroMissionSystemActor::GetMissionAccentBrush()->GetTexture(), nullptr);

    FMissionSystemCity City;
    City.Traffic->MaxVehicleAgents = 0;
    City.Traffic->MaxPedestrianAgents = 0;
    SpawnFixtureCitySun(*City.World.World);
    AActor* const Camera = City.World->SpawnActor<AActor>();
    USceneComponent* const CameraRoot = NewObject<USceneComponent>(Camera);
    Camera->SetRootComponent(CameraRoot);
    CameraRoot->RegisterComponent();
    City.BeginPlay();
    AVertigyroMissionSystemActor* const Missions = City.Missions;
    Missions->StartFreeRoam(0);
    Missions->Director.Events.clear();

    const FIntPoint House = City.FindTileWithCode(HouseCode);
    ASSERT_GE(House.X, 0);
    const FVector Focus = City.TileCentre(House.X, House.Y) + FVector(0.0, 0.0, 150.0);
    FMinimalViewInfo View;
    View.Location = Focus + FVector(-2600.0, -2200.0, 1400.0);
    View.Rotation = (Focus - View.Location).Rotation();
    View.FOV = CameraFov;
    Camera->SetActorLocationAndRotation(View.Location, View.Rotation);
    // Without a pawn the distances run from the view point.
    City.Player->UnPossess();
    City.Player->SetViewTarget(Camera);
    City.Player->PlayerCameraManager->SetFOV(CameraFov);

    // The hangar two blocks to the right of the house, the fire on the house, the riot behind the
    // camera, and the burglar's police car where the message log stands.
    AVertigyroHangar* const Hangar = City.World->SpawnActor<AVertigyroHangar>();
    Hangar->SetActorLocation(City.TileCentre(House.X + 3, House.Y - 3));
    auto AddEvent = [Missions](int32 Id, int32 Flags, FIntPoint Tile)
    {
        FVertigyroMissionEvent& Event = Missions->Director.Events.emplace_back();
        Event.bActive = true;
        Event.Id = Id;
        Event.TypeFlags = Flags;
        Event.TileX = Tile.X;
        Event.TileY = Tile.Y;
    };
    AddEvent(101, Type::BuildingFire, House);
    AddEvent(102, Type::Riot, TileBehind(City, View));
    AddEvent(103, Type::Burglar, House);
    AVertigyroGroundAgent* const PoliceCar = City.World->SpawnActor<AVertigyroGroundAgent>();
    PoliceCar->SetActorTickEnabled(false);
    PoliceCar->SetActorLocation(PointAtPixel(View, 80.0, 60.0, 3000.0));
    FVertigyroStationUnit Unit;
    Unit.Vehicle = PoliceCar;
    Unit.State = EVertigyroDispatchUnitState::EnRoute;
    Unit.EventId = 103;
    City.Traffic->StationUnits[1].push_back(Unit);
    Missions->AddMessageLogEntry("Mission started: Harbour Fire", FLinearColor(0.65f, 0.9f, 1.0f, 1.0f), false);
    Missions->AddMessageLogEntry("Fire Doused!: +25 points (Harbour Fire)", FLinearColor(0.55f, 1.0f, 0.55f, 1.0f),
                                 false);

    FRenderedImage Image;
    Renderer->GetBackend().ResetExposure();
    // The log's border is painted in the first frame; the cards keep clear of it from the second.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        City.Player->PlayerCameraManager->UpdateCamera(0.016f);
        Missions->UpdateMissionMarkers();
        FSlateApplication::Get().Tick(0.016f);
        FSlateApplication::Get().TickAndDrawWidgets();
        Renderer->GetBackend().RenderFrame(GatherRenderScene(City.World.World), View);
    }
    Renderer->GetBackend().ReadFramePixels(Image.Pixels, Image.Size);
    ASSERT_EQ(Image.Size, FIntPoint(Width, Height));
    SCOPED_TRACE("drawn image: " + KeepArtifact(Image, "MissionMarkers"));

    const auto& Cards = Missions->GetMarkerCards();
    ASSERT_EQ(Missions->GetShownMarkerCount(), 4);
    EXPECT_EQ(Cards[0]->GetText().rfind("HANGAR / ", 0), 0u) << Cards[0]->GetText();
    EXPECT_EQ(Cards[1]->GetText().rfind("FIRE / ", 0), 0u) << Cards[1]->GetText();
    EXPECT_EQ(Cards[2]->GetText().rfind("RIOT / ", 0), 0u) << Cards[2]->GetText();
    EXPECT_EQ(Cards[3]->GetText().rfind("BURGLAR / ", 0), 0u) << Cards[3]->GetText();
    EXPECT_FLOAT_EQ(Cards[0]->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Cards[1]->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Cards[2]->GetAlpha(), 0.7f) << "behind the camera";
    EXPECT_FLOAT_EQ(Cards[3]->GetAlpha(), 0.7f) << "moved off the log";
    EXPECT_NEAR(Cards[2]->GetTopLeft().Y + Cards[2]->GetCardSize().Y, 1080.0 - 9.0, 1e-3) << "at the bottom edge";
    const std::vector<EHue> Hues = {AccentHue(Image, *Cards[0]), AccentHue(Image, *Cards[1]),
                                    AccentHue(Image, *Cards[2]), AccentHue(Image, *Cards[3])};
    EXPECT_EQ(Hues, (std::vector<EHue>{EHue::Blue, EHue::Red, EHue::Purple, EHue::Amber}));
    std::string Message;
    EXPECT_TRUE(MatchesGoldenImage(Image, "MissionMarkers", Message)) << Message;
}
