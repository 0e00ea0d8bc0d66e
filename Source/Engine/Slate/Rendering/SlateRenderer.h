#pragma once

#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Rendering/ElementBatcher.h"

#include <memory>
#include <vector>

// The seam between painted widgets and whatever draws them. The application batches each
// window's elements and hands them over once a frame; the null renderer keeps the counts.
class FSlateRenderer
{
public:
    FSlateRenderer() : FontMeasure(FSlateFontMeasure::Create()) {}
    virtual ~FSlateRenderer() = default;

    virtual void DrawWindows(const std::vector<FSlateBatchedWindow>& Windows) = 0;
    std::shared_ptr<FSlateFontMeasure> GetFontMeasureService() const { return FontMeasure; }

private:
    std::shared_ptr<FSlateFontMeasure> FontMeasure;
};

class FSlateNullRenderer : public FSlateRenderer
{
public:
    void DrawWindows(const std::vector<FSlateBatchedWindow>& Windows) override;

    uint64 GetFramesDrawn() const { return FramesDrawn; }
    int32 GetLastDrawCalls() const { return LastDrawCalls; }

private:
    uint64 FramesDrawn = 0;
    int32 LastDrawCalls = 0;
};
