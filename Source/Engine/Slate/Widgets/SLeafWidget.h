#pragma once

#include "Slate/Widgets/SWidget.h"

// A widget without children.
class SLeafWidget : public SWidget
{
protected:
    void OnArrangeChildren(const FGeometry&, FArrangedChildren&) const override {}
};
