#pragma once

#include "Object/ObjectGlobals.h"

// The outer of a loaded asset, named by its package path ("/Game/Materials/M_X"), so that the
// asset's path name reads "/Game/Materials/M_X.M_X".
class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject)
};
