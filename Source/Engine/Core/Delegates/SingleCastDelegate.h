/*
 * Wraps one immutable, shared binding in a value type. The Create functions build a binding with
 * the matching Make function and wrap it; the Bind functions assign such a new delegate over the
 * current one, so an earlier binding is replaced rather than added to. Copies of a delegate share
 * the binding object, yet rebinding or unbinding one copy leaves the others as they were.
 */
#pragma once

#include "Core/Delegates/DelegateBinding.h"

#include <memory>
#include <type_traits>
#include <utility>

// A single-cast delegate: at most one binding. Bindings to objects that can die (shared pointers,
// engine objects, weak lambdas) stop counting as bound when the object dies: IsBound reports
// false and ExecuteIfBound skips the call. Extra trailing arguments given at bind time ("payload")
// are passed after the call's own arguments.
template <typename FuncType> class TDelegate;

// Splits a function signature into result and parameters. The primary template is only declared,
// so a type that is not a function signature does not compile.
template <typename RetType, typename... ParamTypes> class TDelegate<RetType(ParamTypes...)>
{
public:
    using FBinding = TDelegateBinding<RetType(ParamTypes...)>;

    TDelegate() = default;

    template <typename FunctorType> static TDelegate CreateLambda(FunctorType&& Functor)
    {
        return TDelegate(FBinding::MakeLambda(std::forward<FunctorType>(Functor)));
    }
    // Payload arguments are taken by value and moved on, so the binding does not depend on the
    // caller's variables staying in scope.
    template <typename FunctionType, typename... VarTypes>
    static TDelegate CreateStatic(FunctionType* Function, VarTypes... Vars)
    {
        return TDelegate(FBinding::MakeStatic(Function, std::move(Vars)...));
    }
    // A raw pointer is not among the targets whose death is noticed, so Object must outlive the
    // binding or be unbound first.
    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegate CreateRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        return TDelegate(FBinding::MakeRaw(Object, Method, std::move(Vars)...));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegate CreateSP(const std::shared_ptr<UserClass>& Object, MethodType Method, VarTypes... Vars)
    {
        return TDelegate(FBinding::MakeSP(Object, Method, std::move(Vars)...));
    }
    template <typename UserClass, typename FunctorType>
    static TDelegate CreateSPLambda(const std::shared_ptr<UserClass>& Object, FunctorType&& Functor)
    {
        return TDelegate(FBinding::MakeSPLambda(Object, std::forward<FunctorType>(Functor)));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegate CreateUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        return TDelegate(FBinding::MakeUObject(Object, Method, std::move(Vars)...));
    }
    template <typename UserClass, typename FunctorType>
    static TDelegate CreateWeakLambda(UserClass* Object, FunctorType&& Functor)
    {
        return TDelegate(FBinding::MakeWeakLambda(Object, std::forward<FunctorType>(Functor)));
    }

    // The new binding is complete before the assignment releases the old one, so an exception
    // while building it leaves the delegate unchanged.
    template <typename FunctorType> void BindLambda(FunctorType&& Functor)
    {
        *this = CreateLambda(std::forward<FunctorType>(Functor));
    }
    template <typename FunctionType, typename... VarTypes> void BindStatic(FunctionType* Function, VarTypes... Vars)
    {
        *this = CreateStatic(Function, std::move(Vars)...);
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    void BindRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        *this = CreateRaw(Object, Method, std::move(Vars)...);
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    void BindSP(const std::shared_ptr<UserClass>& Object, MethodType Method, VarTypes... Vars)
    {
        *this = CreateSP(Object, Method, std::move(Vars)...);
    }
    template <typename UserClass, typename FunctorType>
    void BindSPLambda(const std::shared_ptr<UserClass>& Object, FunctorType&& Functor)
    {
        *this = CreateSPLambda(Object, std::forward<FunctorType>(Functor));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    void BindUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        *this = CreateUObject(Object, Method, std::move(Vars)...);
    }
    template <typename UserClass, typename FunctorType> void BindWeakLambda(UserClass* Object, FunctorType&& Functor)
    {
        *this = CreateWeakLambda(Object, std::forward<FunctorType>(Functor));
    }
    // Behind the BindDynamic macro.
    template <typename UserClass, typename MethodType> void Internal_BindDynamic(UserClass* Object, MethodType Method)
    {
        BindUObject(Object, Method);
    }

    // Drops this delegate's reference only; a copy or a running call that shares the binding keeps
    // it alive.
    void Unbind() { Binding.reset(); }

    // Asked afresh each time: the answer can turn false with no change to this delegate.
    bool IsBound() const { return Binding && Binding->IsAlive(); }
    // Does not test liveness, so it can be true while IsBound is false. A null Object gives false
    // even when the binding's own Object is null.
    bool IsBoundToObject(const void* Object) const { return Binding && Object && Binding->Object == Object; }

    // The delegate must be bound to a live target.
    RetType Execute(ParamTypes... Params) const
    {
        checkf(IsBound(), "Executing an unbound or dead delegate");
        // Pinned so a callback that rebinds or unbinds this delegate does not destroy itself mid-call.
        const std::shared_ptr<const FBinding> Pinned = Binding;
        // Forwarding lets by-value parameters be moved into the single receiver; a broadcast must
        // pass them as lvalues because several receivers share them.
        return Pinned->Callable(std::forward<ParamTypes>(Params)...);
    }

    // True when the call was made.
    bool ExecuteIfBound(ParamTypes... Params) const requires std::is_void_v<RetType>
    {
        if (!IsBound())
        {
            // With a result type there would be no value to return here, hence the void-only
            // constraint.
            return false;
        }
        const std::shared_ptr<const FBinding> Pinned = Binding;
        Pinned->Callable(std::forward<ParamTypes>(Params)...);
        return true;
    }

    // Null when unbound, and says nothing about liveness. The pointer is borrowed: it stays valid
    // only while some delegate still holds the binding.
    const FBinding* GetBinding() const { return Binding.get(); }

private:
    explicit TDelegate(FBinding&& InBinding) : Binding(std::make_shared<const FBinding>(std::move(InBinding))) {}

    // Null means unbound. The const pointee is what lets copies share one binding without
    // affecting each other.
    std::shared_ptr<const FBinding> Binding;
};

// Plain text replacement: D.BindDynamic(Object, Method) becomes D.Internal_BindDynamic(Object,
// Method).
#define BindDynamic(UserObject, FuncName) Internal_BindDynamic(UserObject, FuncName)
