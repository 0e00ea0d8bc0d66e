#pragma once

// The riot log switches ("Vertigyro.Riot.Log", "Vertigyro.Riot.LogAgitation",
// "Vertigyro.Riot.LogCensusSeconds"): the director, the people and the tools ask them before
// writing their riot lines. Diagnostics only.
bool IsRiotLogEnabled();
bool IsRiotAgitationLogEnabled();
// 0 or below: no census.
float GetRiotCensusSeconds();
