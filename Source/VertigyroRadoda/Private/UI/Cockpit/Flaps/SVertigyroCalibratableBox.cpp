#include "UI/Cockpit/Flaps/SVertigyroCalibratableBox.h"

void SVertigyroCalibratableBox::Construct(const FArguments& InArgs)
{
    Name = InArgs._Name;
    Owner = InArgs._Owner;
    SetContent(InArgs._Content);
}
