#pragma once

// The delegate types of console variables, commands and exec handlers.

#include "Core/Delegates/Delegate.h"
#include "Core/Logging/OutputDevice.h"

#include <functional>
#include <string>
#include <vector>

class IConsoleObject;
class IConsoleVariable;
class IConsoleCommand;

DECLARE_DELEGATE_OneParam(FConsoleVariableDelegate, IConsoleVariable*);
DECLARE_MULTICAST_DELEGATE_OneParam(FConsoleVariableMulticastDelegate, IConsoleVariable*);

DECLARE_DELEGATE(FConsoleCommandDelegate);
DECLARE_DELEGATE_OneParam(FConsoleCommandWithArgsDelegate, const std::vector<std::string>&);
DECLARE_DELEGATE_OneParam(FConsoleCommandWithOutputDeviceDelegate, FOutputDevice&);
DECLARE_DELEGATE_TwoParams(FConsoleCommandWithArgsAndOutputDeviceDelegate, const std::vector<std::string>&,
                           FOutputDevice&);
// What every command kind comes down to. Returns false when the command did not run because its
// target is gone; argument errors count as run (the command printed why).
DECLARE_DELEGATE_RetVal_TwoParams(bool, FConsoleCommandExecuteDelegate, const std::vector<std::string>&,
                                  FOutputDevice&);

// A handler that later layers (the world, the player controller) add for commands they own:
// given the whole line and its tokens, it returns true when it handled the line.
DECLARE_DELEGATE_RetVal_ThreeParams(bool, FConsoleExecHandler, const std::string&, const std::vector<std::string>&,
                                    FOutputDevice&);

using FConsoleObjectVisitor = std::function<void(const std::string& Name, IConsoleObject* Object)>;

// Every command kind as the one the console runs; a target that is gone makes it return false.
FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandDelegate& Command);
FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandWithArgsDelegate& Command);
FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandWithOutputDeviceDelegate& Command);
FConsoleCommandExecuteDelegate ToConsoleCommandExecute(const FConsoleCommandWithArgsAndOutputDeviceDelegate& Command);
