#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

#include <string>

class SVertigyroToolFlaps;

// The wrapper of one layout element of the tool flaps, named so that the layout calibration can
// find, select and move it. In normal play it passes everything through to its content.
class SVertigyroCalibratableBox : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroCalibratableBox) : _Owner(nullptr) {}
    SLATE_ARGUMENT(std::string, Name)
    // The flaps that hold this box in their tree, so they outlive it.
    SLATE_ARGUMENT(SVertigyroToolFlaps*, Owner)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    const std::string& GetElementName() const { return Name; }

private:
    std::string Name;
    SVertigyroToolFlaps* Owner = nullptr;
};
