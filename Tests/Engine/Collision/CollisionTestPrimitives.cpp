/*
 * Supplies the class definitions that pair with the DECLARE_CLASS lines of the test primitives.
 */
#include "CollisionTestPrimitives.h"

IMPLEMENT_CLASS(UCollisionTestMeshComponent);
IMPLEMENT_CLASS(ACollisionTestMeshActor);
IMPLEMENT_CLASS(ACollisionTestBoxActor);
IMPLEMENT_CLASS(ACollisionTestPawnActor);
IMPLEMENT_CLASS(ACollisionTestProceduralActor);
IMPLEMENT_CLASS(ACollisionTestInstancedActor);
