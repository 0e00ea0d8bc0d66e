// The mission markers drawn over the world: one card on the hangar and on every active event.
// Sections: labels and icons, targets, HUD rectangles, projection, placement, the overlay.
#include "City/Hangar/VertigyroHangar.h"
#include "Core/Files/Paths.h"
#include "Core/Strings/CaseRules.h"
#include "Missions/Director/VertigyroMissionEventType.h"
#include "Missions/Faces/VertigyroMissionHelicopter.h"
#include "Missions/Markers/SVertigyroMissionMarkerCard.h"
#include "Missions/Markers/VertigyroMarkerPlacement.h"
#include "Missions/VertigyroMissionSystemActor.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Styling/SlateDynamicImageBrush.h"
#include "Slate/Styling/SlateVectorImageBrush.h"
#include "Slate/Widgets/Layout/SBox.h"
#include "Slate/Widgets/Layout/SConstraintCanvas.h"
#include "Slate/Widgets/Layout/SOverlay.h"
#include "Slate/Widgets/SWindow.h"
#include "Traffic/VertigyroTrafficSystemActor.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/GameFramework/Camera/PlayerCameraManager.h"
#include "World/GameFramework/Pawn.h"
#include "World/GameFramework/PlayerController.h"
#include "World/Viewport/GameViewportClient.h"
#include "World/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <numbers>

namespace
{
namespace Type = EVertigyroMissionEventType;

// Lower than the message log's 20, so the log draws over the cards where the two meet.
constexpr int32 MarkerZOrder = 15;
// ClampedCardSize holds the configured card size inside these four bounds, in layout units, before
// anything measures or places a card.
constexpr double MinCardWidth = 104.0;
constexpr double MaxCardWidth = 160.0;
constexpr double MinCardHeight = 63.0;
constexpr double MaxCardHeight = 88.0;
constexpr float FadedAlpha = 0.7f;
// In front means more than this far along the view (cm).
constexpr double InFrontCm = 1.0;
// With both the right and up offsets this small, a target behind the view has no usable screen
// direction, and normalising it would divide by almost nothing.
constexpr double StraightAxisEpsilon = 0.0001;
constexpr double DefaultFovDegrees = 90.0;
constexpr double MinFovDegrees = 5.0;
constexpr double MaxFovDegrees = 170.0;
constexpr double MinAspect = 0.01;
// A centre nearer than this to another counts as the same one.
constexpr double MovedPixels = 0.5;
// Compared after the division by the UI scale, so it is measured in layout units. A widget clamped
// down to a sliver at the screen edge falls under it.
constexpr double MinHudExtentPixels = 0.5;

// This text is also the key of the icon table, so it has to keep matching a row there or the
// hangar falls back to the plain icon.
constexpr const char* HangarLabel = "HANGAR";
constexpr const char* HangarDetail = "Base Location";
const FLinearColor HangarColour(0.16f, 0.52f, 0.72f, 1.0f);
const FLinearColor CriminalRed(0.86f, 0.18f, 0.18f, 1.0f);
const FLinearColor ServiceAmber(1.0f, 0.78f, 0.12f, 1.0f);
const FLinearColor DeliveryGreen(0.05f, 0.72f, 0.32f, 1.0f);

// The first row whose flags match wins; bAboard rows need the people aboard and a target tile in
// the grid. bAll asks for every flag of Flags, otherwise any one.
struct FMarkerLabelRow
{
    int32 Flags;
    bool bAll;
    bool bAboard;
    AVertigyroMissionSystemActor::FMarkerLabel Label;
};
// Order decides. A transport event with its people aboard and a valid target matches both
// Transport rows, so the aboard row has to come first; swapped, the card would stay on the pickup
// tile. For the same reason ROOFTOP stands before the broader RESCUE row, and DROP before both.
const FMarkerLabelRow MarkerLabelRows[] = {
    {Type::Transport, false, true, {"DROPOFF", DeliveryGreen, true, false}},
    {Type::Transport, false, false, {"TRANSPORT", FLinearColor(0.08f, 0.46f, 0.95f, 1.0f), false, false}},
    {Type::MedEvac, false, true, {"HOSPITAL", DeliveryGreen, true, false}},
    {Type::MedEvac, false, false, {"PATIENT", FLinearColor(0.8f, 0.12f, 0.55f, 1.0f), false, false}},
    {Type::Rescue, false, true, {"DROP", DeliveryGreen, true, false}},
    {Type::RooftopRescue, true, false, {"ROOFTOP", FLinearColor(0.95f, 0.55f, 0.08f, 1.0f), false, false}},
    {Type::Rescue, false, false, {"RESCUE", FLinearColor(0.95f, 0.55f, 0.08f, 1.0f), false, false}},
    {Type::BuildingFire | Type::CarFire, false, false, {"FIRE", FLinearColor(0.96f, 0.14f, 0.08f, 1.0f), false, false}},
    {Type::TrafficJam, false, false, {"JAM", ServiceAmber, false, false}},
    {Type::Riot, false, false, {"RIOT", FLinearColor(0.68f, 0.22f, 0.82f, 1.0f), false, false}},
    {Type::Burglar, false, false, {"BURGLAR", CriminalRed, false, true}},
    {Type::Robber, false, false, {"ROBBER", CriminalRed, false, false}},
    {Type::Arsonist, false, false, {"ARSONIST", CriminalRed, false, false}},
    {Type::Mugger, false, false, {"MUGGER", CriminalRed, false, false}},
};
// Used when no row matches, so every active event with some type flag still gets a label.
const AVertigyroMissionSystemActor::FMarkerLabel OtherMissionLabel = {"MISSION", FLinearColor(0.15f, 0.55f, 1.0f, 1.0f),
                                                                      false, false};

struct FMissionIconRow
{
    const char* Label;
    const char* Icon;
};
// Keyed by label text. The icon name is also the file stem: "flag" loads flag.svg and
// flag_shadow.png, so a new row needs both images in the icon folder. Labels may share an icon, as
// ROBBER, ARSONIST and MUGGER do, and then share one cached brush.
constexpr FMissionIconRow MissionIconRows[] = {
    {"HANGAR", "warehouse"},
    {"TRANSPORT", "local_shipping"},
    {"DROPOFF", "flag"},
    {"PATIENT", "personal_injury"},
    {"HOSPITAL", "local_hospital"},
    {"RESCUE", "hail"},
    {"FIRE", "local_fire_department"},
    {"JAM", "traffic"},
    {"RIOT", "campaign"},
    {"BURGLAR", "directions_car"},
    {"ROBBER", "my_location"},
    {"ARSONIST", "my_location"},
    {"MUGGER", "my_location"},
    {"ROOFTOP", "hail"},
};
// For labels with no row above, such as MISSION.
constexpr const char* PlainMarkerIcon = "location_on";

constexpr const char* MissionIconFolder = "Slate/MissionIcons";
constexpr const char* AccentGlowFile = "label_accent_glow.png";
constexpr double IconPixels = 39.0;
constexpr double IconShadowPixels = 43.0;
const FVector2D AccentGlowSize(128.0, 2.0);

// Brushes own their textures and outlive every world; kept for the process (never destroyed, so no
// texture is let go after the object system at exit).
struct FMissionIconCache
{
    // Keyed by icon name, not by label. The transparent comparator lets a lookup use a string_view
    // without building a string on every call.
    std::map<std::string, std::unique_ptr<FSlateVectorImageBrush>, std::less<>> Icons;
    std::map<std::string, std::unique_ptr<FSlateDynamicImageBrush>, std::less<>> Shadows;
    std::unique_ptr<FSlateDynamicImageBrush> AccentGlow;
};
FMissionIconCache& GetMissionIconCache()
{
    static FMissionIconCache* const Cache = new FMissionIconCache();
    return *Cache;
}

std::string MissionIconPath(std::string_view FileName)
{
    return FPaths::Combine(FPaths::ProjectContentDir(), MissionIconFolder, std::string(FileName));
}

FVector2D ClampedCardSize(const FVector2D& Size)
{
    return FVector2D(std::clamp(Size.X, MinCardWidth, MaxCardWidth), std::clamp(Size.Y, MinCardHeight, MaxCardHeight));
}

bool IsFinite(const FVector& Location)
{
    return std::isfinite(Location.X) && std::isfinite(Location.Y) && std::isfinite(Location.Z);
}

// The game viewport in its layout units (window pixels over the window's UI scale), the units the
// HUD is laid out in, so the cards' sizes and paddings sit with it at any window size. The viewport
// fills its window. A zero size without one.
struct FMarkerViewport
{
    // Zero doubles as the sign that there is no usable viewport; the projection and the HUD
    // collection both test for it and give up.
    FVector2D Size = FVector2D::ZeroVector;
    // Stays 1 when there is no window, so dividing by it is harmless.
    double PixelsPerUnit = 1.0;
};
FMarkerViewport GetMarkerViewport()
{
    const UGameViewportClient* const Client = GEngine ? GEngine->GameViewport : nullptr;
    const SWindow* const Window = Client ? Client->GetWindow().get() : nullptr;
    if (!Window)
    {
        return {};
    }
    // Without Slate running there is no application scale to ask for, so it counts as 1.
    const double ApplicationScale =
        FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetApplicationScale() : 1.0;
    const double Scale = Window->GetDPIScale() * ApplicationScale;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // scales; the size below is divided by it.
    if (!(Scale > 0.0) || !std::isfinite(Scale))
    {
        return {};
    }
    // A 1920 by 1080 window at a DPI scale of 1.5 and an application scale of 1 gives 1280 by 720
    // units.
    return {Window->GetSizeInScreen() / Scale, Scale};
}

// A card's text built in place, cut where the card's text always was: 95 characters, its distance
// at 31.
constexpr size_t MaxCardTextChars = 95;
constexpr size_t MaxDistanceChars = 31;
struct FMarkerText
{
    // Neither initialised nor null-terminated: only the first Length characters mean anything, so
    // read it through View.
    char Chars[MaxCardTextChars];
    size_t Length = 0;

    void Append(std::string_view Part, size_t Limit)
    {
        // Limit is an end position in the whole text, not a count for this part. With 93
        // characters held and a limit of 95, a part of five adds two. A text already at or past
        // the end adds none, which also keeps the unsigned subtraction from wrapping.
        const size_t End = std::min(Limit, MaxCardTextChars);
        const size_t Count = Length < End ? std::min(Part.size(), End - Length) : 0;
        std::memcpy(Chars + Length, Part.data(), Count);
        Length += Count;
    }
    std::string_view View() const { return std::string_view(Chars, Length); }
};

// "1.2 KM", "15 KM", "350 M", "-- M". to_chars writes the digits printf's "%.1f", "%.0f" and "%d"
// would, without its cost per card.
void AppendMarkerDistance(FMarkerText& Text, bool bHasReference, double DistanceCm)
{
    // The distance's own limit counts from where it starts. After "FIRE / ", seven characters, it
    // may run to position 38, and Append still stops it at 95.
    const size_t Limit = Text.Length + MaxDistanceChars;
    if (!bHasReference || !std::isfinite(DistanceCm))
    {
        Text.Append("-- M", Limit);
        return;
    }
    // Centimetres to metres, with negative input held at zero.
    const double Metres = std::max(DistanceCm / 100.0, 0.0);
    // Room for every digit of the largest distance.
    char Digits[320];
    std::to_chars_result Written;
    std::string_view Unit;
    // The unit is chosen before rounding, so 999.6 metres reads "1000 M", not "1.0 KM".
    if (Metres >= 1000.0)
    {
        const double Kilometres = Metres / 1000.0;
        // One decimal below ten kilometres and none from there on: 123400 cm is 1.234 km and reads
        // "1.2 KM", while 12.4 km reads "12 KM". This too is decided before rounding, so 9.96 km
        // reads "10.0 KM".
        Written = std::to_chars(std::begin(Digits), std::end(Digits), Kilometres, std::chars_format::fixed,
                                Kilometres < 10.0 ? 1 : 0);
        Unit = " KM";
    }
    else
    {
        Written = std::to_chars(std::begin(Digits), std::end(Digits), static_cast<int32>(std::lround(Metres)));
        Unit = " M";
    }
    // Digits holds no terminator; to_chars reports the end through ptr, and the view's length
    // comes from that.
    Text.Append(std::string_view(Digits, static_cast<size_t>(Written.ptr - Digits)), Limit);
    Text.Append(Unit, Limit);
}

// Tests the widget's own visibility only; a collapsed parent goes unnoticed here.
bool IsShown(const SWidget& Widget)
{
    const EVisibility Visibility = Widget.GetVisibility();
    return Visibility != EVisibility::Collapsed && Visibility != EVisibility::Hidden;
}
} // namespace

// Section: labels and icons

AVertigyroMissionSystemActor::FMarkerLabel AVertigyroMissionSystemActor::ChooseMarkerLabel(int32 TypeFlags,
                                                                                           bool bAboardWithValidTarget)
{
    for (const FMarkerLabelRow& Row : MarkerLabelRows)
    {
        // For a row with flags 6 and an event with flag 2, the any-flag test matches and the
        // all-flags test doesn't.
        const bool bFlags = Row.bAll ? (TypeFlags & Row.Flags) == Row.Flags : (TypeFlags & Row.Flags) != 0;
        if (bFlags && (!Row.bAboard || bAboardWithValidTarget))
        {
            return Row.Label;
        }
    }
    return OtherMissionLabel;
}

// Compares without regard to case and returns a string literal, so the caller may keep the
// pointer.
const char* AVertigyroMissionSystemActor::GetMissionIconName(std::string_view Label)
{
    for (const FMissionIconRow& Row : MissionIconRows)
    {
        if (EqualsIgnoreCase(Label, Row.Label))
        {
            return Row.Icon;
        }
    }
    return PlainMarkerIcon;
}

// Loads the icon on its first use and answers from the cache afterwards. Entries are never erased
// and each brush sits behind its own pointer, so the returned address stays good while the map
// grows.
const FSlateBrush* AVertigyroMissionSystemActor::GetMissionIconBrush(std::string_view Label)
{
    const char* const Icon = GetMissionIconName(Label);
    auto& Icons = GetMissionIconCache().Icons;
    auto Found = Icons.find(std::string_view(Icon));
    if (Found == Icons.end())
    {
        Found = Icons
                    .emplace(Icon, std::make_unique<FSlateVectorImageBrush>(MissionIconPath(std::string(Icon) + ".svg"),
                                                                            FVector2D(IconPixels, IconPixels)))
                    .first;
    }
    return Found->second.get();
}

// The same caching as the icon brush, in a map of its own because both use the icon name as key.
// The shadow image is larger than the icon, 43 units against 39.
const FSlateBrush* AVertigyroMissionSystemActor::GetMissionIconShadowBrush(std::string_view Label)
{
    const char* const Icon = GetMissionIconName(Label);
    auto& Shadows = GetMissionIconCache().Shadows;
    auto Found = Shadows.find(std::string_view(Icon));
    if (Found == Shadows.end())
    {
        Found =
            Shadows
                .emplace(Icon,
                         std::make_unique<FSlateDynamicImageBrush>(MissionIconPath(std::string(Icon) + "_shadow.png"),
                                                                   FVector2D(IconShadowPixels, IconShadowPixels)))
                .first;
    }
    return Found->second.get();
}

const FSlateBrush* AVertigyroMissionSystemActor::GetMissionAccentBrush()
{
    std::unique_ptr<FSlateDynamicImageBrush>& AccentGlow = GetMissionIconCache().AccentGlow;
    if (!AccentGlow)
    {
        AccentGlow = std::make_unique<FSlateDynamicImageBrush>(MissionIconPath(AccentGlowFile), AccentGlowSize);
    }
    return AccentGlow.get();
}

// The distance part of a card on its own. The text starts empty, so the limit of 31 characters
// applies to the whole result.
std::string AVertigyroMissionSystemActor::FormatMarkerDistance(bool bHasReference, double DistanceCm)
{
    FMarkerText Text;
    AppendMarkerDistance(Text, bHasReference, DistanceCm);
    return std::string(Text.View());
}

// Section: targets

void AVertigyroMissionSystemActor::CollectMarkerTargets(std::vector<FVertigyroMarkerTarget>& OutTargets) const
{
    // The list's entries are written over in place, so their strings keep their storage from frame
    // to frame; what is left over goes at the end.
    size_t Count = 0;
    const auto Add = [&OutTargets, &Count](const FVector& Location, std::string_view Label, std::string_view Detail,
                                           const FLinearColor& Colour)
    {
        // The list grows only when this frame has more targets than it has entries; otherwise the
        // next old entry is reused.
        if (Count == OutTargets.size())
        {
            OutTargets.emplace_back();
        }
        FVertigyroMarkerTarget& Target = OutTargets[Count++];
        Target.Location = Location;
        Target.Label.assign(Label);
        Target.Detail.assign(Detail);
        Target.Colour = Colour;
    };
    const UWorld* const World = GetWorld();
    if (!World)
    {
        // Count is still zero here, so this empties the list and no card from an earlier frame
        // survives.
        OutTargets.resize(Count);
        return;
    }
    // Only the first hangar found gets a card. It goes in first, so it is also the first to be
    // placed.
    if (TActorIterator<AVertigyroHangar> Hangar(World); Hangar)
    {
        Add((*Hangar)->GetRoofLocation(), HangarLabel, HangarDetail, HangarColour);
    }
    const AVertigyroTrafficSystemActor* const Traffic = GetTrafficSystem();
    for (const FVertigyroMissionEvent& Event : Director.Events)
    {
        // An event without type flags would match no row and show as MISSION, so it is skipped
        // along with the inactive ones.
        if (!Event.bActive || Event.TypeFlags == 0)
        {
            continue;
        }
        FVector Target;
        // Target holds a usable position only when this is true. The passenger check in the next
        // statement runs only then, so an aboard label is never chosen without a place to put it.
        const bool bTargetValid = Traffic && Traffic->TileToWorld(Event.TargetX, Event.TargetY, Target);
        const FMarkerLabel Label = ChooseMarkerLabel(Event.TypeFlags, bTargetValid && HasEventPassengersAboard(Event));
        FVector Location;
        FLinearColor Colour = Label.Colour;
        int32 ServiceKind = 0;
        bool bOnScene = false;
        // A burglar's card follows the dispatched vehicle while it is still on its way, red for a
        // service kind below 1 and amber otherwise. Once the vehicle is on scene, or if there is
        // none, the card falls through to the event's tile, which overwrites whatever this call
        // left in Location.
        if (Label.bBurglar && Traffic && Traffic->GetDispatchedVehicleInfo(Event.Id, Location, ServiceKind, bOnScene) &&
            !bOnScene)
        {
            Colour = ServiceKind < 1 ? CriminalRed : ServiceAmber;
        }
        else if (Label.bAtTarget)
        {
            // Only the aboard rows send a card to the target, and they need a valid target to
            // match, so Target has been filled in.
            Location = Target;
        }
        else if (!Traffic || !Traffic->TileToWorld(Event.TileX, Event.TileY, Location))
        {
            // No traffic system or no world position for the tile means there is nowhere to draw,
            // so the event gets no card this frame.
            continue;
        }
        Add(Location, Label.Label, Event.Name, Colour);
    }
    // Drops the entries left over from a frame with more targets. Without this, cards of finished
    // events would stay up.
    OutTargets.resize(Count);
}

// Section: HUD rectangles

void AVertigyroMissionSystemActor::CollectHudRects(std::vector<FVertigyroScreenRect>& OutRects) const
{
    // Appends to OutRects without clearing it, so a caller that reuses its list has to empty it
    // first, as UpdateMissionMarkers does.
    const UWorld* const World = GetWorld();
    const FMarkerViewport MarkerViewport = GetMarkerViewport();
    const FVector2D Viewport = MarkerViewport.Size;
    if (!World || !(Viewport.X > 0.0) || !(Viewport.Y > 0.0))
    {
        return;
    }
    // A scratch list kept as a member for its storage. It is emptied again at the end so that it
    // does not keep HUD widgets alive between frames.
    MarkerHudWidgets.clear();
    if (MessageLogOverlay && IsShown(*MessageLogOverlay) && MessageLogOverlay->GetNumChildren() > 0)
    {
        // Takes the backdrop inside the overlay, not the overlay box itself, whose screen padding
        // would block space where nothing is drawn.
        MarkerHudWidgets.push_back(MessageLogOverlay->GetChildAt(0));
    }
    const APlayerController* const Player = World->GetFirstPlayerController();
    // The player may have no pawn, or one that is no mission helicopter; the cast gives null in
    // both cases and only the log is collected.
    if (const auto* const Helicopter =
            Player ? dynamic_cast<const IVertigyroMissionHelicopter*>(Player->GetPawn()) : nullptr)
    {
        Helicopter->CollectHudWidgets(MarkerHudWidgets);
    }
    for (const std::shared_ptr<SWidget>& Widget : MarkerHudWidgets)
    {
        if (!Widget || !IsShown(*Widget))
        {
            continue;
        }
        const FGeometry& Geometry = Widget->GetPaintSpaceGeometry();
        // A geometry that is not finite or has collapsed to nothing gives no meaningful bounds, so
        // the widget blocks no space.
        if (!Geometry.IsFinite() || !Geometry.AccumulatedRenderTransform.IsInvertible())
        {
            continue;
        }
        const FSlateRect Bounds = Geometry.GetRenderBoundingRect();
        const double Unit = MarkerViewport.PixelsPerUnit;
        FVertigyroScreenRect Rect;
        // Window pixels become layout units and are cut to the viewport: at a scale of 1.5 a left
        // edge of 150 becomes 100. A widget wholly off screen ends up with no width or height and
        // fails the test below.
        Rect.MinX = std::clamp(Bounds.Left / Unit, 0.0, Viewport.X);
        Rect.MinY = std::clamp(Bounds.Top / Unit, 0.0, Viewport.Y);
        Rect.MaxX = std::clamp(Bounds.Right / Unit, 0.0, Viewport.X);
        Rect.MaxY = std::clamp(Bounds.Bottom / Unit, 0.0, Viewport.Y);
        if (Rect.MaxX - Rect.MinX > MinHudExtentPixels && Rect.MaxY - Rect.MinY > MinHudExtentPixels)
        {
            Rect.bActive = true;
            Rect.Padding = MissionMarkerUiPadding;
            OutRects.push_back(Rect);
        }
    }
    MarkerHudWidgets.clear();
}

// Section: projection

namespace
{
// What projecting a frame's targets needs, set up once: the view, the engine's projection where the
// renderer has a drawable, the hand projection's terms, and where a card's centre may stand.
struct FMarkerProjection
{
    // Stays false without a player or a viewport size, and ProjectMarkerWith then refuses every
    // target.
    bool bValid = false;
    double Width = 0.0;
    double Height = 0.0;
    double PixelsPerUnit = 1.0;
    FVector ViewLocation = FVector::ZeroVector;
    FVector Forward = FVector::ZeroVector;
    FVector Right = FVector::ZeroVector;
    FVector Up = FVector::ZeroVector;
    bool bEngineProjection = false;
    FWorldToScreenProjection Engine;
    double Aspect = 1.0;
    double TanHalfFov = 1.0;
    double HalfWidth = 0.0;
    double HalfHeight = 0.0;
    double Edge = 0.0;
    // The gap in layout units between a target's point and the bottom edge of its card.
    double Raise = 0.0;
};

FMarkerProjection MakeMarkerProjection(const APlayerController* Player, const FMarkerViewport& Viewport,
                                       const FVector2D& CardSize, double EdgePadding, double ScreenOffset)
{
    FMarkerProjection Projection;
    Projection.Width = Viewport.Size.X;
    Projection.Height = Viewport.Size.Y;
    if (!Player || !(Projection.Width > 0.0) || !(Projection.Height > 0.0))
    {
        return Projection;
    }
    Projection.bValid = true;
    Projection.PixelsPerUnit = Viewport.PixelsPerUnit;
    FRotator ViewRotation;
    Player->GetPlayerViewPoint(Projection.ViewLocation, ViewRotation);
    Projection.Forward = ViewRotation.RotateVector(FVector(1.0, 0.0, 0.0));
    Projection.Right = ViewRotation.RotateVector(FVector(0.0, 1.0, 0.0));
    Projection.Up = ViewRotation.RotateVector(FVector(0.0, 0.0, 1.0));
    // When this fails, the field of view and aspect worked out below carry the projection by hand.
    Projection.bEngineProjection = Player->GetWorldToScreenProjection(Projection.Engine);
    Projection.Aspect = std::max(Projection.Width / std::max(Projection.Height, 1.0), MinAspect);
    // The limits keep the tangent below positive and finite; at 180 degrees it would blow up.
    // Without a camera manager the angle is 90.
    const double Fov =
        std::clamp(Player->PlayerCameraManager ? static_cast<double>(Player->PlayerCameraManager->GetFOVAngle())
                                               : DefaultFovDegrees,
                   MinFovDegrees, MaxFovDegrees);
    // Dividing by 360 instead of 180 gives half the angle in radians: 90 degrees gives the tangent
    // of 45, which is 1.
    Projection.TanHalfFov = std::tan(Fov * std::numbers::pi / 360.0);
    const FVector2D Card = ClampedCardSize(CardSize);
    Projection.HalfWidth = Card.X / 2.0;
    Projection.HalfHeight = Card.Y / 2.0;
    Projection.Edge = EdgePadding;
    Projection.Raise = ScreenOffset;
    return Projection;
}

// False means no card at all. True gives a centre that keeps the card inside the edges, with
// bOutClamped telling whether the card had to leave the target's true place.
bool ProjectMarkerWith(const FMarkerProjection& Projection, const FVector& Location, FVector2D& OutCentre,
                       bool& bOutClamped)
{
    if (!Projection.bValid || !IsFinite(Location))
    {
        return false;
    }
    const double Width = Projection.Width;
    const double Height = Projection.Height;
    const FVector Delta = Location - Projection.ViewLocation;
    // The dot products split the offset from the camera into distances along the view's three
    // axes.
    const double Forward = Delta | Projection.Forward;
    const double Right = Delta | Projection.Right;
    const double Up = Delta | Projection.Up;
    // Being past the 1 cm plane also keeps the divisions by Forward further down away from zero.
    const bool bBehind = !(Forward > InFrontCm);
    FVector2D Screen;
    if (!bBehind)
    {
        if (Projection.bEngineProjection && Projection.Engine.Project(Location, Screen))
        {
            // The engine answers in window pixels, while everything after this works in layout
            // units.
            Screen = Screen / Projection.PixelsPerUnit;
        }
        else
        {
            const double TanHalf = Projection.TanHalfFov;
            // On a 1280 by 720 viewport at 90 degrees, a target 1000 ahead, 500 right and 250 up
            // lands at X = (0.5 + 1) * 640 = 960 and Y = 360 - 160 = 200. The vertical half
            // angle's tangent is the horizontal one divided by the aspect.
            Screen.X = (Right / (TanHalf * Forward) + 1.0) * Width / 2.0;
            Screen.Y = Height / 2.0 - Up / (TanHalf / Projection.Aspect * Forward) * Height / 2.0;
        }
    }
    else
    {
        // Up is negated because screen Y grows downward. A target behind and to the right
        // therefore pulls its card to the right edge.
        FVector2D Direction(Right, -Up);
        if (std::abs(Right) <= StraightAxisEpsilon && std::abs(Up) <= StraightAxisEpsilon)
        {
            // Straight behind has no side of its own, so the card goes to the bottom edge.
            Direction = FVector2D(0.0, 1.0);
        }
        else
        {
            Direction = Direction / std::sqrt(Direction.X * Direction.X + Direction.Y * Direction.Y);
        }
        // The longer side of the viewport is more than the distance from the centre to a corner,
        // so the point always lands off screen and the clamp below pulls it back to an edge.
        Screen = FVector2D(Width / 2.0, Height / 2.0) + Direction * std::max(Width, Height);
    }
    if (!std::isfinite(Screen.X) || !std::isfinite(Screen.Y))
    {
        return false;
    }
    const double HalfWidth = Projection.HalfWidth;
    const double HalfHeight = Projection.HalfHeight;
    const double Edge = Projection.Edge;
    // Lifts the card so that its bottom edge, not its centre, sits Raise above the target's point.
    const FVector2D Raised(Screen.X, Screen.Y - HalfHeight - Projection.Raise);
    // A screen too small for the card keeps the low bound, as the clamp's order gives it.
    OutCentre.X = std::max(HalfWidth + Edge, std::min(Raised.X, Width - Edge - HalfWidth));
    // With a height of 720, a half height of 44 and an edge of 10, the centre stays between 54 and
    // 666.
    OutCentre.Y = std::max(HalfHeight + Edge, std::min(Raised.Y, Height - Edge - HalfHeight));
    const FVector2D Moved = OutCentre - Raised;
    // Compares squared lengths, which spares the root. A target behind counts as clamped whatever
    // the distance.
    bOutClamped = bBehind || Moved.X * Moved.X + Moved.Y * Moved.Y > MovedPixels * MovedPixels;
    return true;
}
} // namespace

// Sets up a whole projection for one target. The per-frame update builds it once and shares it
// among all its targets.
bool AVertigyroMissionSystemActor::ProjectMarker(const FVertigyroMarkerTarget& Target, FVector2D& OutCentre,
                                                 bool& bOutClamped) const
{
    const UWorld* const World = GetWorld();
    const FMarkerProjection Projection =
        MakeMarkerProjection(World ? World->GetFirstPlayerController() : nullptr, GetMarkerViewport(),
                             MissionMarkerSize, MissionMarkerEdgePadding, MissionMarkerScreenOffset);
    return ProjectMarkerWith(Projection, Target.Location, OutCentre, bOutClamped);
}

// Section: placement

FVector2D AVertigyroMissionSystemActor::PlaceMissionMarkerRect(const FVector2D& DesiredCentre, const FVector2D& Size,
                                                               const FVector2D& ViewportSize, double EdgePadding,
                                                               std::span<const FVertigyroScreenRect> HudRects,
                                                               std::span<const FVertigyroScreenRect> PlacedRects,
                                                               double AllowedOverlap, bool& bOutMoved)
{
    // A throwaway placement, so the result depends on the arguments alone. BeginFrame has to come
    // first since it sets the sizes and HUD rectangles the search works with, then the placed
    // cards, and the search last.
    FVertigyroMarkerPlacement Placement;
    Placement.BeginFrame(Size, ViewportSize, EdgePadding, AllowedOverlap, HudRects);
    for (const FVertigyroScreenRect& Rect : PlacedRects)
    {
        Placement.AddPlacedRect(Rect);
    }
    return Placement.FindCentre(DesiredCentre, bOutMoved);
}

// Section: the overlay

void AVertigyroMissionSystemActor::BuildMarkerOverlay()
{
    UGameViewportClient* const Viewport = GEngine ? GEngine->GameViewport : nullptr;
    // Does nothing when markers are switched off, the window is not there yet or the overlay
    // already stands, so UpdateMissionMarkers can call it each frame until it succeeds.
    if (!bShowMissionWorldMarkers || !Viewport || !Viewport->GetWindow() || MarkerOverlay)
    {
        return;
    }
    MarkerCanvas = SNew(SConstraintCanvas).Visibility(EVisibility::HitTestInvisible);
    // Starts collapsed; the end of UpdateMissionMarkers decides whether it shows.
    MarkerOverlay = SNew(SOverlay).Visibility(EVisibility::Collapsed) + SOverlay::Slot()[MarkerCanvas];
    Viewport->AddViewportWidgetContent(MarkerOverlay, MarkerZOrder);
}

void AVertigyroMissionSystemActor::RemoveMarkerOverlay()
{
    if (UGameViewportClient* const Viewport = GEngine ? GEngine->GameViewport : nullptr; Viewport && MarkerOverlay)
    {
        Viewport->RemoveViewportWidgetContent(MarkerOverlay);
    }
    // The widgets are let go even when the viewport is already gone. The cards must go with the
    // canvas: kept, they would count as pooled, and a new canvas would never get slots for them.
    MarkerOverlay.reset();
    MarkerCanvas.reset();
    MarkerCards.clear();
    ShownMarkerCount = 0;
}

void AVertigyroMissionSystemActor::UpdateMarkerOverlay(float DeltaSeconds)
{
    (void)DeltaSeconds;
    UpdateMissionMarkers();
}

void AVertigyroMissionSystemActor::UpdateMissionMarkers()
{
    if (!MarkerCanvas)
    {
        BuildMarkerOverlay();
    }
    // Checked again because the build may have declined.
    if (!MarkerCanvas)
    {
        return;
    }
    MarkerHudRects.clear();
    CollectMarkerTargets(MarkerTargets);
    CollectHudRects(MarkerHudRects);
    // The same clamp that MakeMarkerProjection applies, so the projected centre and the placed
    // card agree on the card's size.
    const FVector2D CardSize = ClampedCardSize(MissionMarkerSize);
    const FMarkerViewport Viewport = GetMarkerViewport();
    // Must run before the first PlaceCard of the frame, and after the HUD rectangles are
    // collected.
    MarkerPlacement.BeginFrame(CardSize, Viewport.Size, MissionMarkerEdgePadding, MissionMarkerAllowedOverlap,
                               MarkerHudRects);

    bool bHasReference = false;
    FVector Reference = FVector::ZeroVector;
    const UWorld* const World = GetWorld();
    const APlayerController* const Player = World ? World->GetFirstPlayerController() : nullptr;
    if (Player)
    {
        // Distances are measured from the pawn, or from the view point when the player has none.
        // Without a player each card would read "-- M".
        bHasReference = true;
        if (const APawn* const Pawn = Player->GetPawn())
        {
            Reference = Pawn->GetActorLocation();
        }
        else
        {
            FRotator Unused;
            Player->GetPlayerViewPoint(Reference, Unused);
        }
    }
    const FMarkerProjection Projection =
        MakeMarkerProjection(Player, Viewport, MissionMarkerSize, MissionMarkerEdgePadding, MissionMarkerScreenOffset);

    // Both the count and the next free card in the pool. A target that can't be projected doesn't
    // advance it, so the cards in use stay packed at the front.
    int32 Shown = 0;
    FMarkerText Text;
    for (const FVertigyroMarkerTarget& Target : MarkerTargets)
    {
        FVector2D Projected;
        bool bClamped = false;
        if (!ProjectMarkerWith(Projection, Target.Location, Projected, bClamped))
        {
            continue;
        }
        bool bMoved = false;
        // Cards are placed in the order of the targets, the hangar first when there is one.
        const FVector2D Centre = MarkerPlacement.PlaceCard(Projected, bMoved);
        const FVector2D TopLeft = Centre - CardSize / 2.0;
        // A card pinned to an edge or pushed aside no longer marks the exact spot, and fades to
        // show it.
        const float Alpha = bClamped || bMoved ? FadedAlpha : 1.0f;
        Text.Length = 0;
        Text.Append(Target.Label, MaxCardTextChars);
        Text.Append(" / ", MaxCardTextChars);
        AppendMarkerDistance(Text, bHasReference, bHasReference ? (Target.Location - Reference).Size() : 0.0);

        // Shown never passes the pool's size, so adding one card here is enough for the index
        // below to be valid.
        if (Shown == static_cast<int32>(MarkerCards.size()))
        {
            std::shared_ptr<SVertigyroMissionMarkerCard> Card = SNew(SVertigyroMissionMarkerCard);
            // The slot's callback adds no owner to the card; should the card be gone, it gives an
            // empty margin.
            const std::weak_ptr<SVertigyroMissionMarkerCard> Weak = Card;
            MarkerCanvas->AddSlot()
                .Anchors(FAnchors(0.0, 0.0))
                .Offset_Lambda(
                    [Weak]
                    {
                        const std::shared_ptr<SVertigyroMissionMarkerCard> Pinned = Weak.lock();
                        if (!Pinned)
                        {
                            return FMargin();
                        }
                        const FVector2D Corner = Pinned->GetTopLeft();
                        const FVector2D Extent = Pinned->GetCardSize();
                        // Anchored to the top left corner, so the margin reads as left, top, width
                        // and height. The slot asks the card each time, and SetPlacement is all it
                        // takes to move it.
                        return FMargin(static_cast<float>(Corner.X), static_cast<float>(Corner.Y),
                                       static_cast<float>(Extent.X), static_cast<float>(Extent.Y));
                    })[Card];
            MarkerCards.push_back(std::move(Card));
        }
        SVertigyroMissionMarkerCard& Card = *MarkerCards[static_cast<size_t>(Shown)];
        Card.SetPlacement(TopLeft, CardSize);
        // Cards belong to positions in the list, not to events. When an earlier target drops out,
        // the later ones move up a card, and only then do icons need changing.
        if (!Card.ShowsIconsFor(Target.Label))
        {
            Card.SetIcons(Target.Label, GetMissionIconBrush(Target.Label), GetMissionIconShadowBrush(Target.Label),
                          GetMissionAccentBrush());
        }
        Card.SetCard(Text.View(), Target.Colour, Alpha);
        Card.SetVisibility(EVisibility::HitTestInvisible);
        ++Shown;
    }
    // Spare cards are collapsed and kept, ready for a later frame with more targets.
    for (size_t Index = static_cast<size_t>(Shown); Index < MarkerCards.size(); ++Index)
    {
        MarkerCards[Index]->SetVisibility(EVisibility::Collapsed);
    }
    ShownMarkerCount = Shown;
    // Asks whether there are targets, not whether any were shown; if none could be projected, the
    // overlay stays up with all its cards collapsed.
    const bool bCollapsed = bOverlaysHidden || MarkerTargets.empty();
    MarkerOverlay->SetVisibility(bCollapsed ? EVisibility::Collapsed : EVisibility::HitTestInvisible);
}
