#include "Missions/Director/VertigyroMissionDirector.h"

// The dispatcher's spoken announcement of a new event. It says nothing yet: the words come with
// the scheduler.
void FVertigyroMissionDirector::PlayDispatcherCall(const FVertigyroMissionEvent& /*Event*/) {}
