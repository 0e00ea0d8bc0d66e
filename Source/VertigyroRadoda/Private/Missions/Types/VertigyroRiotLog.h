#pragma once

// The riot log switches: they gate the rioters' reaction lines, and both must be on for the
// people's riot census line. The first follows "Vertigyro.Riot.Log" once it is registered; both are
// on until then.
bool IsRiotLogEnabled();
bool IsRiotAgitationLogEnabled();
