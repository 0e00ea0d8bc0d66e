#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// A widget argument that is either a fixed value or a getter asked each time the value is read,
// so a widget can follow the game's state without being told.
template <typename ObjectType> class TAttribute
{
public:
    using FGetter = std::function<ObjectType()>;

    TAttribute() = default;
    template <typename OtherType, typename = std::enable_if_t<std::is_constructible_v<ObjectType, OtherType&&> &&
                                                              !std::is_invocable_v<OtherType>>>
    TAttribute(OtherType&& InValue) : Value(std::forward<OtherType>(InValue)), bIsSet(true)
    {
    }

    template <typename FunctorType> static TAttribute CreateLambda(FunctorType&& Functor)
    {
        TAttribute Attribute;
        Attribute.Getter = FGetter(std::forward<FunctorType>(Functor));
        Attribute.bIsSet = true;
        return Attribute;
    }

    const ObjectType& Get() const
    {
        if (Getter)
        {
            Value = Getter();
        }
        return Value;
    }
    const ObjectType& Get(const ObjectType& DefaultValue) const { return bIsSet ? Get() : DefaultValue; }
    void Set(ObjectType InValue)
    {
        Getter = nullptr;
        Value = std::move(InValue);
        bIsSet = true;
    }
    bool IsSet() const { return bIsSet; }
    bool IsBound() const { return static_cast<bool>(Getter); }

private:
    mutable ObjectType Value{};
    FGetter Getter;
    bool bIsSet = false;
};
