#include "UI/Hangar/SVertigyroHangarMenu.h"

void SVertigyroHangarMenu::Construct(const FArguments& InArgs)
{
    HangarArt = InArgs._HangarArt;
    Store = InArgs._Store;
    OnClose = InArgs._OnClose;
}

void SVertigyroHangarMenu::OnDone()
{
    // The owner may drop the last reference to this screen while it closes it.
    const FSimpleDelegate Close = OnClose;
    Close.ExecuteIfBound();
}
