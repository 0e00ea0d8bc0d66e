#pragma once

#include "Core/Logging/LogVerbosity.h"

#include <functional>
#include <string>
#include <string_view>

// A named log channel with a verbosity that can change at run time (never above the verbosity it
// was compiled with). Categories register themselves so the console can find them by name.
class FLogCategoryBase
{
public:
    FLogCategoryBase(const char* InName, ELogVerbosity::Type InDefaultVerbosity,
                     ELogVerbosity::Type InCompileTimeVerbosity);
    ~FLogCategoryBase();

    FLogCategoryBase(const FLogCategoryBase&) = delete;
    FLogCategoryBase& operator=(const FLogCategoryBase&) = delete;

    const std::string& GetCategoryName() const { return Name; }
    ELogVerbosity::Type GetVerbosity() const { return Verbosity; }
    ELogVerbosity::Type GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }
    // Clamped to the compile-time verbosity; Fatal always shows.
    void SetVerbosity(ELogVerbosity::Type NewVerbosity);
    void ResetVerbosity() { SetVerbosity(DefaultVerbosity); }

    bool IsSuppressed(ELogVerbosity::Type MessageVerbosity) const { return MessageVerbosity > Verbosity; }

    // Case-insensitive lookup among the live categories; nullptr when none has the name.
    static FLogCategoryBase* Find(std::string_view CategoryName);
    static void ForEach(const std::function<void(FLogCategoryBase&)>& Visitor);

private:
    std::string Name;
    ELogVerbosity::Type DefaultVerbosity;
    ELogVerbosity::Type CompileTimeVerbosity;
    ELogVerbosity::Type Verbosity;
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
class TLogCategory : public FLogCategoryBase
{
public:
    static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;

    explicit TLogCategory(const char* InName) : FLogCategoryBase(InName, InDefaultVerbosity, InCompileTimeVerbosity) {}
};
