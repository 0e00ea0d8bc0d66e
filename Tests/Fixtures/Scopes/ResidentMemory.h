#pragma once

// The resident size of this process, as the system counts it.
double ResidentMegabytes();
