#pragma once

#include "Engine/Platform/Support/OffscreenRendering.h"

#include "Engine/World/WorldTestFixture.h"
#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"
#include "Platform/OpenGL/PlatformRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class AVertigyroHelicopterPawn;
class SWidget;
class SWindow;
class UVertigyroHangarArt;

// A cockpit piece drawn offscreen in a window of a fixed size over an empty scene, for a pilot in
// a world that has not begun, on art written to temporary folders. Without a GL context Renderer
// stays null (with Reason) and nothing else is made.
// The world starts after WriteInstall, so its subsystems find what a test writes there.
class CockpitRenderingFixture : public testing::Test
{
protected:
    CockpitRenderingFixture(int32 InWidth, int32 InHeight) : Width(InWidth), Height(InHeight) {}
    void SetUp() override;
    void TearDown() override;
    virtual void WriteInstall() {}
    // Art that reads the folders' install.
    UVertigyroHangarArt* MakeArt(const char* Name);
    // Content fills the window; the drawn image is kept as the artefact Name.
    FRenderedImage Draw(const std::shared_ptr<SWidget>& Content, const std::string& Name);

    const int32 Width;
    const int32 Height;
    std::string Reason;
    std::string Artifact;
    std::unique_ptr<FPlatformRenderer> Renderer;
    std::unique_ptr<FHangarArtFolders> Folders;
    FShippedFontsScope Fonts;
    FRootObjectScope Objects;
    std::unique_ptr<FTestWorld> World;
    AVertigyroHelicopterPawn* Pawn = nullptr;
    std::shared_ptr<SWindow> Window;
};
