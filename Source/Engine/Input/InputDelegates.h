#pragma once

#include "Core/Delegates/SingleCastDelegate.h"

// What input bindings call: actions and keys with no argument, axes with this frame's value.
using FInputActionHandlerSignature = TDelegate<void()>;
using FInputAxisHandlerSignature = TDelegate<void(float)>;
