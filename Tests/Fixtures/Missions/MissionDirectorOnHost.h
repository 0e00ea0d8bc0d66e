#pragma once

#include "Fixtures/Missions/RecordingMissionHost.h"
#include "Missions/Director/VertigyroMissionDirector.h"

#include <algorithm>
#include <string>
#include <vector>

// A mission director on a recording host (or a test's own subclass of it), inited with Seed. The
// host takes its debris draws from the director, as the actor does, unless a test counts the
// director's draws without them.
template <typename HostType = FRecordingMissionHost> struct TMissionDirectorOnHost
{
    HostType Host;
    FVertigyroMissionDirector Director;

    explicit TMissionDirectorOnHost(uint32 Seed = 1, bool bHostDrawsFromDirector = true)
    {
        if (bHostDrawsFromDirector)
        {
            Host.Director = &Director;
        }
        Director.Init(&Host, Seed);
    }

    bool Called(const std::string& Call) const
    {
        return std::find(Host.Calls.begin(), Host.Calls.end(), Call) != Host.Calls.end();
    }

    bool CalledStartingWith(const std::string& Start) const
    {
        return std::any_of(Host.Calls.begin(), Host.Calls.end(),
                           [&Start](const std::string& Call) { return Call.rfind(Start, 0) == 0; });
    }

    // The logged calls to one host function, in order.
    std::vector<std::string> CallsTo(const std::string& Function) const
    {
        std::vector<std::string> Result;
        for (const std::string& Call : Host.Calls)
        {
            if (Call.rfind(Function, 0) == 0)
            {
                Result.push_back(Call);
            }
        }
        return Result;
    }

    int32 MessagesOfKind(int32 MessageKind) const
    {
        return static_cast<int32>(std::count_if(Host.Messages.begin(), Host.Messages.end(),
                                                [MessageKind](const FVertigyroMissionMessage& Message)
                                                { return Message.Kind == MessageKind; }));
    }
};
