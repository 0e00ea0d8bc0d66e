#pragma once

#include "Object/WeakObjectPtr.h"
#include "Render/Materials/MaterialParameterCollection.h"
#include "World/Subsystems/WorldSubsystem.h"

#include <unordered_map>
#include <vector>

class UWorld;

// The values of one parameter collection in one world. Parameters never set read as the
// collection's defaults; names the collection lacks are refused.
class UMaterialParameterCollectionInstance : public UObject
{
    DECLARE_CLASS(UMaterialParameterCollectionInstance, UObject)

    const UMaterialParameterCollection* GetCollection() const { return Collection.Get(); }

    // False when the collection is gone or has no such parameter.
    bool SetScalarParameterValue(FName ParameterName, float Value);
    bool SetVectorParameterValue(FName ParameterName, const FLinearColor& Value);
    bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
    bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;

    // Counts every change, so a back end uploads the block again only when it moved.
    uint32 GetRevision() const { return Revision; }

private:
    friend class UMaterialParameterCollectionSubsystem;

    TWeakObjectPtr<UMaterialParameterCollection> Collection;
    std::vector<std::pair<FName, float>> ScalarValues;
    std::vector<std::pair<FName, FLinearColor>> VectorValues;
    uint32 Revision = 0;
};

// Keeps a world's collection instances: made on first use, destroyed with the world.
class UMaterialParameterCollectionSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(UMaterialParameterCollectionSubsystem, UWorldSubsystem)

    // Null for a null collection.
    UMaterialParameterCollectionInstance*
    GetParameterCollectionInstance(const UMaterialParameterCollection* Collection);

    void Deinitialize() override;

private:
    std::unordered_map<FWeakObjectPtr, UMaterialParameterCollectionInstance*> Instances;
};

// The world's instance of the collection, as the world's own accessor would give it; null
// without a world or a collection.
UMaterialParameterCollectionInstance* GetParameterCollectionInstance(const UWorld* World,
                                                                     const UMaterialParameterCollection* Collection);
