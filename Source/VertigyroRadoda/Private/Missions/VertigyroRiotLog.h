#pragma once

// The riot log switches: they gate the rioters' reaction lines, and both must be on for the
// people's riot census line. On until their console variables come with the riot logs.
bool IsRiotLogEnabled();
bool IsRiotAgitationLogEnabled();
