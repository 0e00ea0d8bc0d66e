#pragma once

#include "Core/Files/Paths.h"
#include "Slate/Fonts/SlateFontCache.h"

#include <string>

// Text measures with the shipped faces while a test points the project folder elsewhere (the
// cache would otherwise remember the temporary folder for the tests after it). Make it before
// the temporary project folder.
class FShippedFontsScope
{
public:
    FShippedFontsScope()
    {
        FSlateFontCache::Get().SetFontFolder(FPaths::Combine(FPaths::ProjectContentDir(), "Slate/Fonts"));
    }
    ~FShippedFontsScope() { FSlateFontCache::Get().SetFontFolder(""); }
    FShippedFontsScope(const FShippedFontsScope&) = delete;
    FShippedFontsScope& operator=(const FShippedFontsScope&) = delete;
};
