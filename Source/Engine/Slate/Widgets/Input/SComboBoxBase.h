#pragma once

#include "Slate/Widgets/SCompoundWidget.h"

// What every combo box answers whatever its option type, for code that meets one only as a
// widget (navigation over a screen, tests).
class SComboBoxBase : public SCompoundWidget
{
public:
    virtual bool IsOpen() const = 0;
    virtual void SetIsOpen(bool bOpen) = 0;
};
