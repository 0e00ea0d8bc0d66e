/*
 * Keeps a process-wide list of live categories, which the constructor joins and the destructor
 * leaves. Lookup and visiting read that list, under the same mutex.
 */
#include "Core/Logging/LogCategory.h"

#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// Function-local so categories defined in other files' static initialisers can register.
struct FLogCategoryRegistry
{
    std::mutex Mutex;
    std::vector<FLogCategoryBase*> Categories;
};

FLogCategoryRegistry& GetRegistry()
{
    // Built during the first category's constructor, so it is complete before that category is
    // and, for static categories, is destroyed after them.
    static FLogCategoryRegistry Registry;
    return Registry;
}
} // namespace

FLogCategoryBase::FLogCategoryBase(const char* InName, ELogVerbosity::Type InDefaultVerbosity,
                                   ELogVerbosity::Type InCompileTimeVerbosity)
    : Name(InName), DefaultVerbosity(InDefaultVerbosity), CompileTimeVerbosity(InCompileTimeVerbosity),
      Verbosity(std::min(InDefaultVerbosity, InCompileTimeVerbosity))
{
    FLogCategoryRegistry& Registry = GetRegistry();
    const std::lock_guard Lock(Registry.Mutex);
    Registry.Categories.push_back(this);
}

FLogCategoryBase::~FLogCategoryBase()
{
    FLogCategoryRegistry& Registry = GetRegistry();
    const std::lock_guard Lock(Registry.Mutex);
    std::erase(Registry.Categories, this);
}

void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type NewVerbosity)
{
    // Lower values are more severe. With a compile-time limit of Warning (3), VeryVerbose (7) is
    // cut to 3, and NoLogging (0) is raised to Fatal (1).
    Verbosity = std::max(ELogVerbosity::Fatal, std::min(NewVerbosity, CompileTimeVerbosity));
}

FLogCategoryBase* FLogCategoryBase::Find(std::string_view CategoryName)
{
    FLogCategoryRegistry& Registry = GetRegistry();
    const std::lock_guard Lock(Registry.Mutex);
    for (FLogCategoryBase* Category : Registry.Categories)
    {
        if (EqualsIgnoreCase(Category->Name, CategoryName))
        {
            return Category;
        }
    }
    return nullptr;
}

void FLogCategoryBase::ForEach(const std::function<void(FLogCategoryBase&)>& Visitor)
{
    std::vector<FLogCategoryBase*> Snapshot;
    {
        FLogCategoryRegistry& Registry = GetRegistry();
        const std::lock_guard Lock(Registry.Mutex);
        // The visitor runs on a copy with the mutex released, so it may call Find without
        // deadlocking on this non-recursive mutex.
        Snapshot = Registry.Categories;
    }
    for (FLogCategoryBase* Category : Snapshot)
    {
        Visitor(*Category);
    }
}
