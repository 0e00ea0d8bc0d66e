#pragma once

#include "Object/WeakObjectPtr.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SCompoundWidget.h"
#include "UI/Hangar/VertigyroHangarStore.h"

class UVertigyroHangarArt;

// The hangar screen, where the pilot buys and sells helicopters and equipment. So far it keeps
// what it is opened with and can be left; its pages come with their own part.
class SVertigyroHangarMenu : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SVertigyroHangarMenu) {}
    SLATE_ARGUMENT(TWeakObjectPtr<UVertigyroHangarArt>, HangarArt)
    SLATE_ARGUMENT(FVertigyroHangarStoreContext, Store)
    // The owner takes the screen away.
    SLATE_EVENT(FSimpleDelegate, OnClose)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    bool SupportsKeyboardFocus() const override { return true; }

    // The player leaves the screen.
    void OnDone();

    const TWeakObjectPtr<UVertigyroHangarArt>& GetHangarArt() const { return HangarArt; }
    const FVertigyroHangarStoreContext& GetStore() const { return Store; }

private:
    TWeakObjectPtr<UVertigyroHangarArt> HangarArt;
    FVertigyroHangarStoreContext Store;
    FSimpleDelegate OnClose;
};
