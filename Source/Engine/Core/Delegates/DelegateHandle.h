#pragma once

#include "Core/CoreTypes.h"

// Names one binding of a multicast delegate so it can be removed later. A default handle is
// invalid; every generated handle is unique in the process.
class FDelegateHandle
{
public:
    enum EGenerateNewHandleType
    {
        GenerateNewHandle
    };

    FDelegateHandle() = default;
    explicit FDelegateHandle(EGenerateNewHandleType);

    bool IsValid() const { return Id != 0; }
    void Reset() { Id = 0; }

    friend bool operator==(const FDelegateHandle&, const FDelegateHandle&) = default;

private:
    uint64 Id = 0;
};
