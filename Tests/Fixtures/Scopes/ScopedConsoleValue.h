#pragma once

#include "Core/Console/IConsoleManager.h"

#include <string>

// Sets a console variable for a scope and gives it back its old value afterwards.
class FScopedConsoleValue
{
public:
    FScopedConsoleValue(const char* Name, const char* Value)
        : Variable(IConsoleManager::Get().FindConsoleVariable(Name)), Saved(Variable ? Variable->GetString() : "")
    {
        if (Variable)
        {
            Variable->Set(Value);
        }
    }
    ~FScopedConsoleValue()
    {
        if (Variable)
        {
            Variable->Set(Saved.c_str());
        }
    }
    FScopedConsoleValue(const FScopedConsoleValue&) = delete;
    FScopedConsoleValue& operator=(const FScopedConsoleValue&) = delete;

    IConsoleVariable* Variable;
    std::string Saved;
};
