/*
 * Ties a console variable to the lifetime of a C++ object. The derived constructors build a
 * TConsoleVariable and pass it to Register, which gives ownership to the console manager and keeps
 * a raw pointer for unregistering later. TAutoConsoleVariable holds the value inside the console
 * object and also keeps a typed pointer for direct reads, while FAutoConsoleVariableRef binds to a
 * variable the caller owns.
 */
#pragma once

// Console variables registered for the lifetime of a (usually static) object:
//
//   static TAutoConsoleVariable<int32> CVarVertigyroFlightAssist(
//       "Vertigyro.Flight.Assist", 1, "0: off, 1: on. Damps the helicopter's roll rate.");
//   if (CVarVertigyroFlightAssist.GetValueOnGameThread() != 0) { ... }
//
//   static float GVertigyroFogScale = 1.0f;
//   static FAutoConsoleVariableRef CVarVertigyroFogScale("Vertigyro.Render.FogScale", GVertigyroFogScale, "...");

#include "Core/Console/ConsoleVariable.h"
#include "Core/Console/IConsoleManager.h"

#include <memory>
#include <string>
#include <type_traits>

// Registers on construction and unregisters (destroying the object) on destruction.
class FAutoConsoleObject
{
public:
    // A copy would hold the same Target and unregister it a second time. Deleting the copy
    // operations also rules out moves.
    FAutoConsoleObject(const FAutoConsoleObject&) = delete;
    FAutoConsoleObject& operator=(const FAutoConsoleObject&) = delete;

    IConsoleObject* AsConsoleObject() const { return Target; }

protected:
    FAutoConsoleObject() = default;
    // Protected and not virtual: objects are destroyed as their derived type, not through a
    // pointer to this base.
    ~FAutoConsoleObject()
    {
        if (Target)
        {
            IConsoleManager::Get().UnregisterConsoleObject(Target);
        }
    }

    // Called once from the derived constructor.
    void Register(std::unique_ptr<IConsoleObject> Object)
    {
        // The manager takes ownership here; Target only observes the object and serves as the
        // handle for unregistering it.
        Target = IConsoleManager::Get().AddConsoleObject(std::move(Object));
    }

private:
    // Null until Register has run, in which case the destructor has nothing to remove.
    IConsoleObject* Target = nullptr;
};

// T sets the stored type, except that const char* is stored as std::string, so the variable owns
// its text and does not point at the caller's.
template <typename T> class TAutoConsoleVariable : public FAutoConsoleObject
{
    // String literals as defaults still make a std::string variable.
    using FValueType = std::conditional_t<std::is_same_v<T, const char*>, std::string, T>;

public:
    TAutoConsoleVariable(const std::string& Name, const FValueType& DefaultValue, const std::string& Help,
                         EConsoleVariableFlags Flags = ECVF_Default)
    {
        auto Object = std::make_unique<TConsoleVariable<FValueType>>(Name, DefaultValue, Help, Flags);
        // Has to be taken before the move below, which leaves Object empty.
        Variable = Object.get();
        Register(std::move(Object));
    }

    // The delegated constructor registers the variable first, so Callback is not yet in place
    // during registration.
    TAutoConsoleVariable(const std::string& Name, const FValueType& DefaultValue, const std::string& Help,
                         const FConsoleVariableDelegate& Callback, EConsoleVariableFlags Flags = ECVF_Default)
        : TAutoConsoleVariable(Name, DefaultValue, Help, Flags)
    {
        Variable->SetOnChangedCallback(Callback);
    }

    // Reads through the typed pointer, with no lookup by name and no conversion from text.
    FValueType GetValueOnGameThread() const { return Variable->GetValue(); }

    IConsoleVariable& operator*() const { return *Variable; }
    IConsoleVariable* operator->() const { return Variable; }
    IConsoleVariable* AsVariable() const { return Variable; }

private:
    // Not an owner: it points to the object handed to the manager and is valid only while that
    // stays registered.
    TConsoleVariable<FValueType>* Variable;
};

// The referenced variable must outlive this object, because the console variable works on it by
// reference. For a static, that means defining it first in the same source file, as statics there
// are destroyed in reverse order.
class FAutoConsoleVariableRef : public FAutoConsoleObject
{
public:
    template <typename T>
    FAutoConsoleVariableRef(const std::string& Name, T& Ref, const std::string& Help,
                            EConsoleVariableFlags Flags = ECVF_Default)
    {
        // The FByReference tag selects the constructor that binds to Ref, where the plain one
        // takes a default value.
        Register(std::make_unique<TConsoleVariable<T>>(typename TConsoleVariable<T>::FByReference{}, Name, Ref, Help,
                                                       Flags));
    }

    template <typename T>
    FAutoConsoleVariableRef(const std::string& Name, T& Ref, const std::string& Help,
                            const FConsoleVariableDelegate& Callback, EConsoleVariableFlags Flags = ECVF_Default)
        : FAutoConsoleVariableRef(Name, Ref, Help, Flags)
    {
        // The class is not a template and so keeps no typed pointer; the callback is set through
        // the general interface once registration is done.
        AsVariable()->SetOnChangedCallback(Callback);
    }

    IConsoleVariable& operator*() const { return *AsVariable(); }
    IConsoleVariable* operator->() const { return AsVariable(); }
    // Goes through the registered object on each call, so it must not be used before Register has
    // run.
    IConsoleVariable* AsVariable() const { return AsConsoleObject()->AsVariable(); }
};
