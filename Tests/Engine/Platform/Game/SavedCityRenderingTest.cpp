// The city the player saved looks the same once loaded: the scripted city of the golden save test
// drawn at its save and again after the front end loaded that save, from one camera behind the
// player's helicopter, the two pictures within the golden-image tolerance of each other.
#include "Engine/Platform/Support/GoldenImage.h"
#include "Engine/Platform/Support/MissingDevice.h"
#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Fixtures/Saves/ScriptedCityRun.h"
#include "Fixtures/Scopes/ScopedEnvironmentVariable.h"
#include "Fixtures/Scopes/TemporaryFolder.h"
#include "Game/Save/VertigyroSaveSlots.h"
#include "Platform/OpenGL/OpenGLRenderBackend.h"
#include "Platform/OpenGL/PlatformRenderer.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr int32 Width = 960;
constexpr int32 Height = 540;
constexpr const char* SaveName = "Picture";
} // namespace

TEST(SavedCityRendering, TheLoadedCityLooksAsItDidWhenSaved)
{
    std::string Reason;
    const std::unique_ptr<FPlatformRenderer> Renderer = MakeOffscreenRenderer(Width, Height, Reason);
    if (!Renderer)
    {
        VERTIGYRO_END_TEST_WITHOUT_DEVICE("No OpenGL context: " + Reason);
    }
    FTemporaryFolder Folder;
    const FScopedEnvironmentVariable SavedDir("VERTIGYRO_SAVED_DIR", Folder.File("Saved"));
    std::string Error;

    FMinimalViewInfo View;
    FRenderedImage AtSave;
    {
        FScriptedCityRun Saving(false);
        ASSERT_TRUE(Saving.Start(Error)) << Error;
        while (Saving.GetFrame() < ScriptedCitySaveFrame)
        {
            Saving.PlayFrame();
        }
        ASSERT_TRUE(Saving.SaveAs(SaveName, Error)) << Error;
        // Behind and above the helicopter, looking down past it into the town.
        const FVector Craft = Saving.Helicopters[0]->GetActorLocation();
        View.Location = Craft + FVector(-2400.0, -900.0, 1400.0);
        View.Rotation = (Craft - View.Location).Rotation();
        View.FOV = 75.0f;
        AtSave = RenderWorld(Renderer->GetBackend(), Saving.City.World.World, View);
    }

    FScriptedCityRun Loaded(false, VertigyroSaveSlots::MakeSaveSlotName(EVertigyroSessionKind::User, SaveName));
    ASSERT_TRUE(Loaded.Start(Error)) << Error;
    const FRenderedImage AfterLoad = RenderWorld(Renderer->GetBackend(), Loaded.City.World.World, View);
    ASSERT_GT(AtSave.CountDistinctColors(), 50) << "the city is drawn";
    std::string Message;
    EXPECT_TRUE(MatchesDrawnImage(AfterLoad, AtSave, "SavedCityAfterLoad", Message)) << Message;
}
