/*
 * Turns one expression into a finished widget. MakeSlateDecl holds the type name and extra values
 * on the left of <<=, while a temporary FArguments on the right collects the chained calls, which
 * return that same struct. Once the chain is done, operator<<= creates the widget, hands over the
 * shared arguments, fills the SAssignNew variable and runs Construct, in that order. The SLATE_
 * macros generate the underscored fields that Construct reads and the setters that fill them.
 */
#pragma once

// The declarative way widgets are made:
//   SNew(STextBlock).Text(FText::FromString("Hi")).Font(Font)
//   SAssignNew(Button, SButton).OnClicked_Lambda([] { return FReply::Handled(); })[ SNew(SImage) ]
//   SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[ ... ]
// Each widget declares its FArguments with the macros below; SNew makes the widget, applies the
// arguments every widget shares and calls the widget's Construct.

#include "Core/Strings/Text.h"
#include "Slate/Layout/SlateRenderTransform.h"
#include "Slate/Types/Attribute.h"
#include "Slate/Types/SlateEnums.h"
#include "Slate/Types/Visibility.h"

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class SWidget;
class ISlateMetaData;

// The arguments every widget takes.
struct FSlateBaseNamedArgs
{
    TAttribute<EVisibility> _Visibility = EVisibility::Visible;
    TAttribute<bool> _IsEnabled = true;
    TAttribute<FText> _ToolTipText;
    TAttribute<std::optional<FSlateRenderTransform>> _RenderTransform;
    TAttribute<FVector2D> _RenderTransformPivot = FVector2D::ZeroVector;
    float _RenderOpacity = 1.0f;
    EWidgetClipping _Clipping = EWidgetClipping::Inherit;
    FName _Tag;
    bool _ForceVolatile = false;
    std::vector<std::shared_ptr<ISlateMetaData>> _MetaData;
};

// The setters must return the widget's own FArguments, not this base, or a call such as
// .Visibility(...).Text(...) would not compile. The derived struct therefore passes itself in as
// ArgsType.
template <typename ArgsType> struct TSlateBaseNamedArgs : FSlateBaseNamedArgs
{
    // Valid only while ArgsType is the struct that derives from this instance of the template;
    // nothing checks the cast at run time.
    ArgsType& Me() { return static_cast<ArgsType&>(*this); }
    ArgsType& Visibility(TAttribute<EVisibility> In)
    {
        _Visibility = std::move(In);
        return Me();
    }
    // The functor is kept and called when the value is read, so whatever it captures by reference
    // or raw pointer must live as long as the widget may read it.
    template <typename F> ArgsType& Visibility_Lambda(F&& Functor)
    {
        _Visibility = TAttribute<EVisibility>::CreateLambda(std::forward<F>(Functor));
        return Me();
    }
    ArgsType& IsEnabled(TAttribute<bool> In)
    {
        _IsEnabled = std::move(In);
        return Me();
    }
    ArgsType& ToolTipText(TAttribute<FText> In)
    {
        _ToolTipText = std::move(In);
        return Me();
    }
    template <typename F> ArgsType& ToolTipText_Lambda(F&& Functor)
    {
        _ToolTipText = TAttribute<FText>::CreateLambda(std::forward<F>(Functor));
        return Me();
    }
    ArgsType& RenderTransform(TAttribute<std::optional<FSlateRenderTransform>> In)
    {
        _RenderTransform = std::move(In);
        return Me();
    }
    ArgsType& RenderTransformPivot(TAttribute<FVector2D> In)
    {
        _RenderTransformPivot = std::move(In);
        return Me();
    }
    ArgsType& RenderOpacity(float In)
    {
        _RenderOpacity = In;
        return Me();
    }
    ArgsType& Clipping(EWidgetClipping In)
    {
        _Clipping = In;
        return Me();
    }
    ArgsType& Tag(FName In)
    {
        _Tag = In;
        return Me();
    }
    ArgsType& ForceVolatile(bool In)
    {
        _ForceVolatile = In;
        return Me();
    }
    // Adds to the list, so repeated calls accumulate, while the other setters here replace the
    // earlier value.
    ArgsType& AddMetaData(std::shared_ptr<ISlateMetaData> In)
    {
        _MetaData.push_back(std::move(In));
        return Me();
    }
};

// Ends in an open constructor header, so the widget must follow it with a body, with or without an
// initialiser list, as in SLATE_BEGIN_ARGS(SImage) : _ColorAndOpacity(FLinearColor::White) {}. The
// alias lets the macros below name the struct. It belongs in a public section, since SNew names
// FArguments from outside the class.
#define SLATE_BEGIN_ARGS(WidgetType)                                                                                   \
    struct FArguments : public TSlateBaseNamedArgs<FArguments>                                                         \
    {                                                                                                                  \
        using WidgetArgsType = FArguments;                                                                             \
        FArguments()

#define SLATE_END_ARGS()                                                                                               \
    }                                                                                                                  \
    ;

// SLATE_ATTRIBUTE(FText, Text) declares _Text, Text(...) and Text_Lambda(...). A field that was
// never set can be told apart through IsSet, which is how SButton sees whether a text was given.
#define SLATE_ATTRIBUTE(AttrType, AttrName)                                                                            \
    TAttribute<AttrType> _##AttrName;                                                                                  \
    WidgetArgsType& AttrName(TAttribute<AttrType> InAttribute)                                                         \
    {                                                                                                                  \
        _##AttrName = std::move(InAttribute);                                                                          \
        return *this;                                                                                                  \
    }                                                                                                                  \
    template <typename FunctorType> WidgetArgsType& AttrName##_Lambda(FunctorType&& InFunctor)                         \
    {                                                                                                                  \
        _##AttrName = TAttribute<AttrType>::CreateLambda(std::forward<FunctorType>(InFunctor));                        \
        return *this;                                                                                                  \
    }

// The braces zero a plain value, so a default other than false, 0 or null has to come from the
// FArguments constructor. SButton does this for IsFocusable, which would otherwise start as false.
#define SLATE_ARGUMENT(ArgType, ArgName)                                                                               \
    ArgType _##ArgName{};                                                                                              \
    WidgetArgsType& ArgName(ArgType InArg)                                                                             \
    {                                                                                                                  \
        _##ArgName = std::move(InArg);                                                                                 \
        return *this;                                                                                                  \
    }

// Only the pointer is kept, so the style must outlive the widget. Null means none was given, and
// SButton and SCheckBox then fall back to the core style.
#define SLATE_STYLE_ARGUMENT(ArgType, ArgName)                                                                         \
    const ArgType* _##ArgName = nullptr;                                                                               \
    WidgetArgsType& ArgName(const ArgType* InArg)                                                                      \
    {                                                                                                                  \
        _##ArgName = InArg;                                                                                            \
        return *this;                                                                                                  \
    }

// An event that is not set leaves an unbound delegate, so widgets test it or call ExecuteIfBound.
#define SLATE_EVENT(DelegateType, EventName)                                                                           \
    DelegateType _##EventName;                                                                                         \
    WidgetArgsType& EventName(const DelegateType& InDelegate)                                                          \
    {                                                                                                                  \
        _##EventName = InDelegate;                                                                                     \
        return *this;                                                                                                  \
    }                                                                                                                  \
    template <typename FunctorType> WidgetArgsType& EventName##_Lambda(FunctorType&& InFunctor)                        \
    {                                                                                                                  \
        _##EventName = DelegateType::CreateLambda(std::forward<FunctorType>(InFunctor));                               \
        return *this;                                                                                                  \
    }

// The field stays null when no child is given.
#define SLATE_NAMED_SLOT(DeclarationType, SlotName)                                                                    \
    std::shared_ptr<SWidget> _##SlotName;                                                                              \
    WidgetArgsType& SlotName(std::shared_ptr<SWidget> InChild)                                                         \
    {                                                                                                                  \
        _##SlotName = std::move(InChild);                                                                              \
        return *this;                                                                                                  \
    }

// Writes to the same field as the named setter, so in SButton [ Child ] and .Content(Child) mean
// the same and the later one wins. A struct can have only one default slot, because a second would
// declare operator[] again.
#define SLATE_DEFAULT_SLOT(DeclarationType, SlotName)                                                                  \
    SLATE_NAMED_SLOT(DeclarationType, SlotName)                                                                        \
    WidgetArgsType& operator[](std::shared_ptr<SWidget> InChild)                                                       \
    {                                                                                                                  \
        _##SlotName = std::move(InChild);                                                                              \
        return *this;                                                                                                  \
    }

// Slots keep the order in which they are added. Since + binds tighter than <<=, they all reach the
// arguments before the widget is made.
#define SLATE_SLOT_ARGUMENT(SlotType, SlotName)                                                                        \
    std::vector<SlotType> _##SlotName;                                                                                 \
    WidgetArgsType& operator+(SlotType InSlot)                                                                         \
    {                                                                                                                  \
        _##SlotName.push_back(std::move(InSlot));                                                                      \
        return *this;                                                                                                  \
    }

// Makes the widget once the arguments are complete (operator<<= binds after the argument chain).
// Extra values given to SNew after the type go to Construct after the arguments.
template <typename WidgetType, typename... ExtraTypes> class TSlateDecl
{
public:
    explicit TSlateDecl(const char* InTypeName, ExtraTypes... InExtra)
        : TypeName(InTypeName), Extra(std::move(InExtra)...)
    {
    }
    // Holds the caller's variable by reference until operator<<= runs, which for SAssignNew is
    // within the same expression. ExposedType may be a base of WidgetType, since the assignment
    // converts the pointer.
    template <typename ExposedType> TSlateDecl& Expose(std::shared_ptr<ExposedType>& OutWidget)
    {
        Assign = [&OutWidget](const std::shared_ptr<WidgetType>& Made) { OutWidget = Made; };
        return *this;
    }
    // Args is normally a temporary that dies at the end of the full expression, so Construct must
    // copy what it wants to keep.
    std::shared_ptr<WidgetType> operator<<=(const typename WidgetType::FArguments& Args)
    {
        // The shared_ptr exists before Construct runs, so shared_from_this works there, which it
        // would not in a constructor.
        std::shared_ptr<WidgetType> Widget = std::make_shared<WidgetType>();
        // Shared arguments go in first, so Construct can still override them.
        Widget->SWidgetConstruct(TypeName, Args);
        // Filled before Construct, so code run from there can already use the variable. Children
        // written in the argument chain were built earlier and cannot read it during their own
        // construction.
        if (Assign)
        {
            Assign(Widget);
        }
        // Each extra value is passed as an lvalue from the tuple, so Construct can take it by
        // value or lvalue reference but not by &&. With no extras this is just Construct(Args).
        std::apply([&](auto&... Values) { Widget->Construct(Args, Values...); }, Extra);
        return Widget;
    }

private:
    const char* TypeName;
    std::tuple<ExtraTypes...> Extra;
    std::function<void(const std::shared_ptr<WidgetType>&)> Assign;
};

// Decay turns references into copies and string literals into const char*, so the tuple holds no
// reference to a caller's temporary. To let Construct change the caller's object, pass a pointer
// or std::ref.
template <typename WidgetType, typename... ExtraTypes>
TSlateDecl<WidgetType, std::decay_t<ExtraTypes>...> MakeSlateDecl(const char* TypeName, ExtraTypes&&... Extra)
{
    return TSlateDecl<WidgetType, std::decay_t<ExtraTypes>...>(TypeName, std::forward<ExtraTypes>(Extra)...);
}

// The type may not contain a comma outside parentheses; name such types with an alias first.
#define SNew(WidgetType, ...)                                                                                          \
    MakeSlateDecl<WidgetType>(#WidgetType __VA_OPT__(, ) __VA_ARGS__) <<= typename WidgetType::FArguments()
// SAssignNew(Button, SButton) becomes MakeSlateDecl<SButton>("SButton").Expose(Button) <<=
// typename SButton::FArguments(), and calls written after it attach to that last FArguments. The
// comma is added only when extra values are given. The expression still yields the widget, so it
// can sit inside another widget's slot.
#define SAssignNew(ExposeAs, WidgetType, ...)                                                                          \
    MakeSlateDecl<WidgetType>(#WidgetType __VA_OPT__(, ) __VA_ARGS__).Expose(ExposeAs) <<=                             \
        typename WidgetType::FArguments()
