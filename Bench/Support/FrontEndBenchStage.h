#pragma once

// What a front-end page needs around it in a benchmark: the shipped fonts, a temporary install and
// content folder holding the fixture bitmaps, the null media back end and Slate, undone in reverse.

#include "Media/MediaModule.h"
#include "Media/NullMediaBackend.h"
#include "Slate/Application/SlateApplication.h"
#include "UI/Art/VertigyroHangarArt.h"

#include "Fixtures/Scopes/RootObjectScope.h"
#include "Fixtures/Scopes/ShippedFontsScope.h"
#include "Fixtures/Writers/Installs/FrontEndArtWriter.h"
#include "Fixtures/Writers/Installs/HangarArtFolders.h"

struct FFrontEndBenchStage
{
    FShippedFontsScope Fonts;
    FHangarArtFolders Folders;
    FRootObjectScope Objects;
    FNullMediaBackend Media;

    FFrontEndBenchStage()
    {
        FMediaModule::Get().SetBackend(&Media);
        FSlateApplication::Create();
        WriteFrontEndBitmaps(Folders);
    }
    ~FFrontEndBenchStage()
    {
        FSlateApplication::Shutdown();
        FMediaModule::Get().SetBackend(nullptr);
    }

    // The art over the stage's install, kept alive by the stage.
    UVertigyroHangarArt* MakeArt()
    {
        UVertigyroHangarArt* const Art = Objects.Keep(NewHangarArt(nullptr, "BenchArt"));
        Art->SetOriginalGameRoot(Folders.InstallRoot());
        return Art;
    }
};
