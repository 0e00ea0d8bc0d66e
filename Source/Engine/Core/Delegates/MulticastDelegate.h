#pragma once

#include "Core/Delegates/DelegateHandle.h"
#include "Core/Delegates/SingleCastDelegate.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A multicast delegate: any number of bindings, called in the order they were added.
//
// Broadcast is safe against callbacks that change the list: a binding removed during a broadcast
// is not called afterwards in it, and a binding added during a broadcast is first called by the
// next one. Bindings to dead objects are skipped (and dropped by the next change to the list).
template <typename FuncType> class TMulticastDelegate;

template <typename... ParamTypes> class TMulticastDelegate<void(ParamTypes...)>
{
public:
    using FDelegate = TDelegate<void(ParamTypes...)>;
    using FBinding = TDelegateBinding<void(ParamTypes...)>;

    FDelegateHandle Add(const FDelegate& Delegate)
    {
        const FBinding* Binding = Delegate.GetBinding();
        if (!Binding)
        {
            return FDelegateHandle();
        }
        return AddBinding(FBinding(*Binding));
    }

    template <typename FunctorType> FDelegateHandle AddLambda(FunctorType&& Functor)
    {
        return AddBinding(FBinding::MakeLambda(std::forward<FunctorType>(Functor)));
    }
    template <typename FunctionType, typename... VarTypes>
    FDelegateHandle AddStatic(FunctionType* Function, VarTypes... Vars)
    {
        return AddBinding(FBinding::MakeStatic(Function, std::move(Vars)...));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    FDelegateHandle AddRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        return AddBinding(FBinding::MakeRaw(Object, Method, std::move(Vars)...));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    FDelegateHandle AddSP(const std::shared_ptr<UserClass>& Object, MethodType Method, VarTypes... Vars)
    {
        return AddBinding(FBinding::MakeSP(Object, Method, std::move(Vars)...));
    }
    template <typename UserClass, typename FunctorType>
    FDelegateHandle AddSPLambda(const std::shared_ptr<UserClass>& Object, FunctorType&& Functor)
    {
        return AddBinding(FBinding::MakeSPLambda(Object, std::forward<FunctorType>(Functor)));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    FDelegateHandle AddUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        return AddBinding(FBinding::MakeUObject(Object, Method, std::move(Vars)...));
    }
    template <typename UserClass, typename FunctorType>
    FDelegateHandle AddWeakLambda(UserClass* Object, FunctorType&& Functor)
    {
        return AddBinding(FBinding::MakeWeakLambda(Object, std::forward<FunctorType>(Functor)));
    }

    // Behind the AddDynamic, AddUniqueDynamic, RemoveDynamic and IsAlreadyBound macros.
    template <typename UserClass, typename MethodType>
    FDelegateHandle Internal_AddDynamic(UserClass* Object, MethodType Method)
    {
        return AddUObject(Object, Method);
    }
    template <typename UserClass, typename MethodType>
    FDelegateHandle Internal_AddUniqueDynamic(UserClass* Object, MethodType Method)
    {
        if (Internal_IsAlreadyBound(Object, Method))
        {
            return FDelegateHandle();
        }
        return AddUObject(Object, Method);
    }
    template <typename UserClass, typename MethodType> bool Internal_RemoveDynamic(UserClass* Object, MethodType Method)
    {
        const FDelegateMethodId MethodId = FDelegateMethodId::From(Method);
        return RemoveWhere([&](const FBinding& Binding)
                           { return Binding.Object == Object && Binding.Method == MethodId; }) > 0;
    }
    template <typename UserClass, typename MethodType>
    bool Internal_IsAlreadyBound(UserClass* Object, MethodType Method) const
    {
        const FDelegateMethodId MethodId = FDelegateMethodId::From(Method);
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Binding && Entry.Binding->Object == Object && Entry.Binding->Method == MethodId)
            {
                return true;
            }
        }
        return false;
    }

    // True when the handle named a binding that was still there.
    bool Remove(FDelegateHandle Handle)
    {
        if (!Handle.IsValid())
        {
            return false;
        }
        for (FEntry& Entry : Entries)
        {
            if (Entry.Handle == Handle && Entry.Binding)
            {
                Entry.Binding.reset();
                Compact();
                return true;
            }
        }
        return false;
    }

    // Removes every binding to Object; returns how many went.
    int32 RemoveAll(const void* Object)
    {
        if (!Object)
        {
            return 0;
        }
        return RemoveWhere([Object](const FBinding& Binding) { return Binding.Object == Object; });
    }

    void Clear()
    {
        for (FEntry& Entry : Entries)
        {
            Entry.Binding.reset();
        }
        Compact();
    }

    // True when at least one binding is alive.
    bool IsBound() const
    {
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Binding && Entry.Binding->IsAlive())
            {
                return true;
            }
        }
        return false;
    }

    bool IsBoundToObject(const void* Object) const
    {
        for (const FEntry& Entry : Entries)
        {
            if (Object && Entry.Binding && Entry.Binding->Object == Object)
            {
                return true;
            }
        }
        return false;
    }

    void Broadcast(ParamTypes... Params) const
    {
        ++BroadcastDepth;
        // Bindings added by callbacks land past this count and wait for the next broadcast.
        const size_t CountAtStart = Entries.size();
        for (size_t Index = 0; Index < CountAtStart; ++Index)
        {
            // A copy: the list may reallocate, or this entry be removed, while the callback runs.
            const std::shared_ptr<const FBinding> Binding = Entries[Index].Binding;
            if (Binding && Binding->IsAlive())
            {
                Binding->Callable(Params...);
            }
        }
        --BroadcastDepth;
        Compact();
    }

private:
    struct FEntry
    {
        FDelegateHandle Handle;
        // Null once removed; the entry itself stays until no broadcast is walking the list.
        std::shared_ptr<const FBinding> Binding;
    };

    FDelegateHandle AddBinding(FBinding&& Binding)
    {
        Compact();
        FEntry Entry;
        Entry.Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        Entry.Binding = std::make_shared<const FBinding>(std::move(Binding));
        Entries.push_back(std::move(Entry));
        return Entries.back().Handle;
    }

    template <typename PredicateType> int32 RemoveWhere(const PredicateType& Predicate)
    {
        int32 Removed = 0;
        for (FEntry& Entry : Entries)
        {
            if (Entry.Binding && Predicate(*Entry.Binding))
            {
                Entry.Binding.reset();
                ++Removed;
            }
        }
        Compact();
        return Removed;
    }

    // Drops removed and dead entries, but never while a broadcast is walking the list.
    void Compact() const
    {
        if (BroadcastDepth == 0)
        {
            std::erase_if(Entries, [](const FEntry& Entry) { return !Entry.Binding || !Entry.Binding->IsAlive(); });
        }
    }

    mutable std::vector<FEntry> Entries;
    mutable int32 BroadcastDepth = 0;
};

#define AddDynamic(UserObject, FuncName) Internal_AddDynamic(UserObject, FuncName)
#define AddUniqueDynamic(UserObject, FuncName) Internal_AddUniqueDynamic(UserObject, FuncName)
#define RemoveDynamic(UserObject, FuncName) Internal_RemoveDynamic(UserObject, FuncName)
#define IsAlreadyBound(UserObject, FuncName) Internal_IsAlreadyBound(UserObject, FuncName)
