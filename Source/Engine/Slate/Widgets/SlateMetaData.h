/*
 * Lets a widget's attached data be looked up by type name instead of by C++ run-time type
 * information. Each type has one static name, and IsOfTypeName compares against it and then
 * against the parent's names. The metadata lookups in SWidget rely on a match before they cast
 * statically.
 */
#pragma once

#include "Core/Strings/Name.h"

// Data a widget carries for others to find by the data's type name.
class ISlateMetaData
{
public:
    virtual ~ISlateMetaData() = default;
    static const FName& GetTypeId()
    {
        static const FName Id("ISlateMetaData");
        return Id;
    }
    virtual bool IsOfTypeName(const FName& Type) const { return Type == GetTypeId(); }
};

// The name is the spelling of ThisType, so two types spelled alike would match each other and make
// that static cast wrong. FTagMetaData answers to "FTagMetaData" and, through its parent, to
// "ISlateMetaData".
#define SLATE_METADATA_TYPE(ThisType, ParentType)                                                                      \
    static const FName& GetTypeId()                                                                                    \
    {                                                                                                                  \
        static const FName Id(#ThisType);                                                                              \
        return Id;                                                                                                     \
    }                                                                                                                  \
    bool IsOfTypeName(const FName& Type) const override                                                                \
    {                                                                                                                  \
        return Type == GetTypeId() || ParentType::IsOfTypeName(Type);                                                  \
    }

// A name a widget is tagged with.
class FTagMetaData : public ISlateMetaData
{
public:
    SLATE_METADATA_TYPE(FTagMetaData, ISlateMetaData)
    explicit FTagMetaData(FName InTag) : Tag(InTag) {}
    FName Tag;
};
