#pragma once

// Internal to the collision layer: a cheap test that a sweep or a contact test can meet nothing.

#include "Collision/Scene/CollisionBullet.h"

class FElementColumnIndex;
struct FCollisionQueryFilter;

// False only when nothing the filter keeps has any part inside the box: no convex element's bounds
// and no triangle of a mesh. Most of a walker's short sweeps meet nothing near, and a look at the
// few elements filed where the box stands and their triangles there costs less than the exact
// start-overlap test and the sweep.
bool MayMeetWithinBounds(const FElementColumnIndex& Columns, const btVector3& Min, const btVector3& Max,
                         const FCollisionQueryFilter& Filter);
