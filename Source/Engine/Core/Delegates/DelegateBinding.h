#pragma once

// What a delegate is bound to: the callable, an optional liveness check and, for RemoveAll and
// RemoveDynamic, the object and method it names. Shared by TDelegate and TMulticastDelegate.
//
// Weak bindings to engine objects (BindUObject, BindWeakLambda and their Add forms) ask the
// object's own layer whether it is still alive. The core knows nothing of those types, so it calls
//
//     std::function<bool()> MakeDelegateLivenessCheck(const T* Object);
//
// unqualified; argument-dependent lookup finds the overload the object's layer declares next to
// its type (for a class in the global namespace, any overload in the global namespace). A type
// without one cannot be bound weakly: it fails to compile rather than binding unsafely.

#include "Core/Logging/AssertionMacros.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// The bytes of a member function pointer, so a binding can be found again by (object, method).
struct FDelegateMethodId
{
    std::array<unsigned char, 32> Bytes{};
    size_t Size = 0;

    template <typename MethodType> static FDelegateMethodId From(MethodType Method)
    {
        static_assert(std::is_member_function_pointer_v<MethodType>);
        static_assert(sizeof(MethodType) <= sizeof(Bytes));
        FDelegateMethodId Id;
        std::memcpy(Id.Bytes.data(), &Method, sizeof(MethodType));
        Id.Size = sizeof(MethodType);
        return Id;
    }

    friend bool operator==(const FDelegateMethodId&, const FDelegateMethodId&) = default;
};

template <typename FuncType> class TDelegateBinding;

template <typename RetType, typename... ParamTypes> class TDelegateBinding<RetType(ParamTypes...)>
{
public:
    using FCallable = std::function<RetType(ParamTypes...)>;

    FCallable Callable;
    // Empty for bindings that cannot die (lambdas, statics, raw pointers).
    std::function<bool()> IsAliveCheck;
    const void* Object = nullptr;
    FDelegateMethodId Method;

    bool IsAlive() const { return Callable && (!IsAliveCheck || IsAliveCheck()); }

    template <typename FunctorType> static TDelegateBinding MakeLambda(FunctorType&& Functor)
    {
        TDelegateBinding Binding;
        Binding.Callable = std::forward<FunctorType>(Functor);
        return Binding;
    }

    template <typename FunctionType, typename... VarTypes>
    static TDelegateBinding MakeStatic(FunctionType* Function, VarTypes... Vars)
    {
        TDelegateBinding Binding;
        Binding.Callable = [Function, ... Vars = std::move(Vars)](ParamTypes... Params) -> RetType
        { return std::invoke(Function, std::forward<ParamTypes>(Params)..., Vars...); };
        return Binding;
    }

    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegateBinding MakeRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        TDelegateBinding Binding;
        Binding.Callable = [Object, Method, ... Vars = std::move(Vars)](ParamTypes... Params) -> RetType
        { return std::invoke(Method, Object, std::forward<ParamTypes>(Params)..., Vars...); };
        Binding.Object = Object;
        Binding.Method = FDelegateMethodId::From(Method);
        return Binding;
    }

    // Holds the object weakly; the call pins it for its duration.
    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegateBinding MakeSP(const std::shared_ptr<UserClass>& Object, MethodType Method, VarTypes... Vars)
    {
        TDelegateBinding Binding;
        std::weak_ptr<UserClass> Weak = Object;
        Binding.Callable = [Weak, Method, ... Vars = std::move(Vars)](ParamTypes... Params) -> RetType
        {
            const std::shared_ptr<UserClass> Pinned = Weak.lock();
            if constexpr (std::is_void_v<RetType>)
            {
                if (Pinned)
                {
                    std::invoke(Method, Pinned.get(), std::forward<ParamTypes>(Params)..., Vars...);
                }
            }
            else
            {
                check(Pinned);
                return std::invoke(Method, Pinned.get(), std::forward<ParamTypes>(Params)..., Vars...);
            }
        };
        Binding.IsAliveCheck = [Weak] { return !Weak.expired(); };
        Binding.Object = Object.get();
        Binding.Method = FDelegateMethodId::From(Method);
        return Binding;
    }

    template <typename UserClass, typename FunctorType>
    static TDelegateBinding MakeSPLambda(const std::shared_ptr<UserClass>& Object, FunctorType&& Functor)
    {
        TDelegateBinding Binding;
        Binding.Callable = std::forward<FunctorType>(Functor);
        std::weak_ptr<UserClass> Weak = Object;
        Binding.IsAliveCheck = [Weak] { return !Weak.expired(); };
        Binding.Object = Object.get();
        return Binding;
    }

    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegateBinding MakeUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        TDelegateBinding Binding = MakeRaw(Object, Method, std::move(Vars)...);
        Binding.IsAliveCheck = MakeDelegateLivenessCheck(static_cast<const UserClass*>(Object));
        return Binding;
    }

    template <typename UserClass, typename FunctorType>
    static TDelegateBinding MakeWeakLambda(UserClass* Object, FunctorType&& Functor)
    {
        TDelegateBinding Binding;
        Binding.Callable = std::forward<FunctorType>(Functor);
        Binding.IsAliveCheck = MakeDelegateLivenessCheck(static_cast<const UserClass*>(Object));
        Binding.Object = Object;
        return Binding;
    }
};
