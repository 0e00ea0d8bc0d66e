/*
 * Stores per-world overrides for a parameter collection and hands out the one instance that holds
 * them. A set or get first asks the collection, held weakly, whether the name exists; only then
 * are the instance's own values searched, with the collection's default as the fallback for reads.
 * Each successful set moves the revision on. The subsystem maps collections to instances and
 * creates them on demand, and the free function at the end reaches it through the world.
 */
#include "Render/Materials/MaterialParameterCollectionInstance.h"

#include "World/World.h"

IMPLEMENT_CLASS(UMaterialParameterCollectionInstance);
IMPLEMENT_CLASS(UMaterialParameterCollectionSubsystem);

namespace
{
// The pointer aims into the vector, so it holds only until the next value is added.
template <typename TValue> TValue* FindValue(std::vector<std::pair<FName, TValue>>& Values, FName ParameterName)
{
    for (std::pair<FName, TValue>& Value : Values)
    {
        if (Value.first == ParameterName)
        {
            return &Value.second;
        }
    }
    return nullptr;
}

template <typename TValue>
const TValue* FindValue(const std::vector<std::pair<FName, TValue>>& Values, FName ParameterName)
{
    // Casting const away picks the overload above instead of calling this one again; the search
    // writes nothing, and the result is const once more on return.
    return FindValue(const_cast<std::vector<std::pair<FName, TValue>>&>(Values), ParameterName);
}
} // namespace

bool UMaterialParameterCollectionInstance::SetScalarParameterValue(FName ParameterName, float Value)
{
    const UMaterialParameterCollection* const Owner = Collection.Get();
    // The collection decides which names exist, so a value is stored only under a name it had at
    // that moment, and a destroyed collection refuses every set.
    if (!Owner || !Owner->GetScalarParameterByName(ParameterName))
    {
        return false;
    }
    if (float* const Existing = FindValue(ScalarValues, ParameterName))
    {
        *Existing = Value;
    }
    else
    {
        ScalarValues.emplace_back(ParameterName, Value);
    }
    // Moves on even when the new value equals the old one; a refused set returns earlier and
    // leaves it alone.
    ++Revision;
    return true;
}

bool UMaterialParameterCollectionInstance::SetVectorParameterValue(FName ParameterName, const FLinearColor& Value)
{
    const UMaterialParameterCollection* const Owner = Collection.Get();
    if (!Owner || !Owner->GetVectorParameterByName(ParameterName))
    {
        return false;
    }
    if (FLinearColor* const Existing = FindValue(VectorValues, ParameterName))
    {
        *Existing = Value;
    }
    else
    {
        VectorValues.emplace_back(ParameterName, Value);
    }
    ++Revision;
    return true;
}

bool UMaterialParameterCollectionInstance::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    const UMaterialParameterCollection* const Owner = Collection.Get();
    const FCollectionScalarParameter* const Parameter =
        Owner ? Owner->GetScalarParameterByName(ParameterName) : nullptr;
    if (!Parameter)
    {
        return false;
    }
    const float* const Value = FindValue(ScalarValues, ParameterName);
    // The default is read from the collection on each call, not copied at creation: with a default
    // of 0.5 an unset parameter reads 0.5, and after a set to 2 it reads 2.
    OutValue = Value ? *Value : Parameter->DefaultValue;
    return true;
}

bool UMaterialParameterCollectionInstance::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    const UMaterialParameterCollection* const Owner = Collection.Get();
    const FCollectionVectorParameter* const Parameter =
        Owner ? Owner->GetVectorParameterByName(ParameterName) : nullptr;
    if (!Parameter)
    {
        return false;
    }
    const FLinearColor* const Value = FindValue(VectorValues, ParameterName);
    OutValue = Value ? *Value : Parameter->DefaultValue;
    return true;
}

UMaterialParameterCollectionInstance*
UMaterialParameterCollectionSubsystem::GetParameterCollectionInstance(const UMaterialParameterCollection* Collection)
{
    if (!IsValid(Collection))
    {
        return nullptr;
    }
    const FWeakObjectPtr Key(Collection);
    const auto Found = Instances.find(Key);
    // An entry whose instance is no longer valid counts as missing and is overwritten below.
    if (Found != Instances.end() && IsValid(Found->second))
    {
        return Found->second;
    }
    // The subsystem is the outer, which ties the instance to this world; the unique name keeps it
    // from colliding with another object under the same outer.
    UMaterialParameterCollectionInstance* const Instance = NewObject<UMaterialParameterCollectionInstance>(
        this, MakeUniqueObjectName(this, UMaterialParameterCollectionInstance::StaticClass(), Collection->GetName()),
        RF_Transient);
    if (!Instance)
    {
        return nullptr;
    }
    Instance->Collection = const_cast<UMaterialParameterCollection*>(Collection);
    // Stored only after creation succeeded, so a failure leaves no null entry. The index operator
    // also replaces a stale instance under the same key.
    Instances[Key] = Instance;
    return Instance;
}

void UMaterialParameterCollectionSubsystem::Deinitialize()
{
    // The instances are inner objects and go with the subsystem.
    Instances.clear();
    Super::Deinitialize();
}

UMaterialParameterCollectionInstance* GetParameterCollectionInstance(const UWorld* World,
                                                                     const UMaterialParameterCollection* Collection)
{
    UMaterialParameterCollectionSubsystem* const Subsystem =
        World ? World->GetSubsystem<UMaterialParameterCollectionSubsystem>() : nullptr;
    return Subsystem ? Subsystem->GetParameterCollectionInstance(Collection) : nullptr;
}
