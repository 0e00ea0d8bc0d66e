#pragma once

// Everything delegates: single-cast, multicast, handles and the DECLARE_* macros.

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Delegates/DelegateHandle.h"
#include "Core/Delegates/MulticastDelegate.h"
#include "Core/Delegates/SingleCastDelegate.h"
