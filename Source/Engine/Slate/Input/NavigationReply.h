#pragma once

#include <memory>

class SWidget;

enum class EUINavigationRule : unsigned char
{
    // Let the parent decide (and in the end the default spatial search).
    Escape,
    // Move focus to the given widget.
    Explicit,
    Wrap,
    // Handled: focus stays where it is.
    Stop,
    Invalid,
};

// A widget's answer to navigation.
class FNavigationReply
{
public:
    static FNavigationReply Escape() { return FNavigationReply(EUINavigationRule::Escape, nullptr); }
    static FNavigationReply Stop() { return FNavigationReply(EUINavigationRule::Stop, nullptr); }
    static FNavigationReply Explicit(std::shared_ptr<SWidget> InFocusRecipient)
    {
        return FNavigationReply(EUINavigationRule::Explicit, std::move(InFocusRecipient));
    }

    EUINavigationRule GetBoundaryRule() const { return Rule; }
    const std::shared_ptr<SWidget>& GetFocusRecipient() const { return FocusRecipient; }

private:
    FNavigationReply(EUINavigationRule InRule, std::shared_ptr<SWidget> InRecipient)
        : Rule(InRule), FocusRecipient(std::move(InRecipient))
    {
    }
    EUINavigationRule Rule;
    std::shared_ptr<SWidget> FocusRecipient;
};
