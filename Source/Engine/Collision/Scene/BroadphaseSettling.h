#pragma once

// Internal to the collision layer: keeping what stands still apart from what moves.

class btDbvtBroadphase;

// Moves the elements not moved since the call before the last into the broadphase's tree of
// resting elements (Bullet moves one back by itself when it moves again). The city's thousands of
// elements then stay in a tree built once, and the moving ones in a small tree of their own:
// queries walk both, and a moving element's updates touch only the small one. Returns how many
// elements came to rest.
int SettleIdleProxies(btDbvtBroadphase& Broadphase);
