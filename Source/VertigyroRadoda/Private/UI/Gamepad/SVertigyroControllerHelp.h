#pragma once

#include "Core/Strings/CaseRules.h"
#include "Object/WeakObjectPtr.h"
#include "Slate/Widgets/SCompoundWidget.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class APawn;
class SVerticalBox;
struct FSlateBrush;
struct FSlateDynamicImageBrush;

// The situation the help rows are built from.
struct FVertigyroControllerHelpState
{
    // 0 flying with tools, 1 camera modifier held, 2 tool wheel, 3 dispatch wheel, 4 passenger
    // select, 5 passenger action, 6 on foot.
    uint8 Mode = 0;
    bool bHelpShown = false;
    bool bToolUsable = false;
    bool bCanExit = false;
    bool bHasPassengers = false;
    bool bHelicopterInReach = false;
    bool bCarryingPerson = false;
    // The water bucket or the rescue harness.
    bool bToolRaisesLowers = false;
    bool bMegaphone = false;
    std::string ToolActionText;
    std::string MegaphoneMessage;
};

// One button and what it does now; Glyph is the lower-case button name of its glyph files.
struct FVertigyroControllerHelpRow
{
    std::string Glyph;
    std::string Label;

    bool operator==(const FVertigyroControllerHelpRow&) const = default;
};

// Whether a pad's hardware identifier names a PlayStation-family pad, for its button glyphs.
bool IsPlayStationController(const std::string& DeviceName);

// The situation of the helicopter or the on-foot pilot; all off without the pawn.
FVertigyroControllerHelpState BuildControllerHelpState(const APawn* Pawn);

// The rows of the state's mode, then the row that shows or hides the full list.
std::vector<FVertigyroControllerHelpRow> BuildControllerHelpRows(const FVertigyroControllerHelpState& State);

// The small panel that lists, while a gamepad is in use, what its buttons do right now. The rows
// are laid out again only when they or the pad family change.
class SVertigyroControllerHelp : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroControllerHelp) : _IsPlayStation(false), _Scale(1.0f) {}
    SLATE_ATTRIBUTE(FVertigyroControllerHelpState, State)
    SLATE_ATTRIBUTE(bool, IsPlayStation)
    SLATE_ARGUMENT(float, Scale)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float InDeltaTime) override;

    // The glyph of the pad family in use, cached by file name ignoring case; a missing file gives
    // the empty image.
    const FSlateBrush* FindGlyphBrush(const std::string& Glyph);
    const std::shared_ptr<SVerticalBox>& GetRowBox() const { return RowBox; }
    const std::string& GetRowSignature() const { return RowSignature; }

private:
    void RebuildRows(const std::vector<FVertigyroControllerHelpRow>& Rows);

    FVertigyroControllerHelpState LastState;
    TAttribute<FVertigyroControllerHelpState> StateAttribute;
    TAttribute<bool> IsPlayStationAttribute;
    bool bLastIsPlayStation = false;
    std::shared_ptr<SVerticalBox> RowBox;
    std::unordered_map<std::string, std::shared_ptr<FSlateDynamicImageBrush>, FCaseFoldHash, FCaseFoldEqual>
        GlyphBrushes;
    std::string RowSignature;
    float Scale = 1.0f;
};

// The help panel for a pawn (held weakly): its state, pad family and visibility read from the pawn
// and its controller on every frame.
std::shared_ptr<SVertigyroControllerHelp> MakeControllerHelpWidget(TWeakObjectPtr<APawn> Pawn, float Scale);
