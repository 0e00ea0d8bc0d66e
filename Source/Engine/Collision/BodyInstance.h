#pragma once

#include "Collision/CollisionChannels.h"
#include "Collision/CollisionElement.h"
#include "Collision/CollisionProfile.h"
#include "Collision/CollisionResponseContainer.h"
#include "Core/Strings/Name.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

class FCollisionScene;
class UPrimitiveComponent;
struct FCollisionSceneBody;

// The collision state of one primitive component: its settings (enabled mode, object type,
// per-channel responses, overlap events, complex as simple) and its geometry, a set of elements
// keyed by the owner (a section index, an instance index, 0 for a shape component).
//
// Geometry changes reach the world's query scene at once; the component's own setters on
// UPrimitiveComponent change the settings (and keep the scene and the overlaps in step).
class FBodyInstance
{
public:
    FBodyInstance() = default;
    FBodyInstance(const FBodyInstance&) = delete;
    FBodyInstance& operator=(const FBodyInstance&) = delete;

    // Section: settings (read freely; change through the component).
    ECollisionEnabled::Type GetCollisionEnabled() const { return CollisionEnabled; }
    ECollisionChannel GetObjectType() const { return ObjectType; }
    const FCollisionResponseContainer& GetResponseToChannels() const { return ResponseToChannels; }
    ECollisionResponse GetResponseToChannel(ECollisionChannel Channel) const
    {
        return ResponseToChannels.GetResponse(Channel);
    }
    FName GetCollisionProfileName() const { return CollisionProfileName; }
    bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }
    // Every triangle mesh of the body also serves as its simple collision.
    bool bUseComplexAsSimpleCollision = false;

    // Section: geometry, for the components that provide it.
    // Adds or replaces the element under Key.
    void SetElement(int32 Key, const FCollisionElement& Element);
    void RemoveElement(int32 Key);
    void ClearElements();
    // Moves one element (an instance) without rebuilding its shape; false when there is none.
    bool SetElementTransform(int32 Key, const FTransform& LocalTransform);
    const FCollisionElement* FindElement(int32 Key) const;
    const std::map<int32, FCollisionElement>& GetElements() const { return Elements; }
    int32 GetNumElements() const { return static_cast<int32>(Elements.size()); }
    // True while a mesh component whose own collision is off has let its elements fall behind
    // its data; switching its collision on rebuilds them.
    bool bMeshGeometryDeferred = false;

    // Seen by a query of that kind (complex or simple), with the body's complex-as-simple flag.
    bool IsElementQueried(const FCollisionElement& Element, bool bTraceComplex) const
    {
        return bTraceComplex ? Element.bComplexCollision
                             : (Element.bSimpleCollision || (bUseComplexAsSimpleCollision &&
                                                             Element.Shape == ECollisionElementShape::TriangleMesh));
    }

    // True while the body is in a world's query scene.
    bool IsInScene() const { return SceneBody != nullptr; }

private:
    friend class FCollisionScene;
    friend class FPrimitiveComponentCollision;

    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer ResponseToChannels;
    FName CollisionProfileName = UCollisionProfile::CustomCollisionProfileName;
    bool bGenerateOverlapEvents = true;

    std::map<int32, FCollisionElement> Elements;

    FCollisionScene* Scene = nullptr;
    FCollisionSceneBody* SceneBody = nullptr;

    // Current overlaps, kept on both sides of every pair.
    struct FOverlapRecord
    {
        TWeakObjectPtr<UPrimitiveComponent> Other;
        int32 OtherItem = INDEX_NONE;
        int32 MyItem = INDEX_NONE;
        bool bFromSweep = false;
    };
    std::vector<FOverlapRecord> Overlaps;
};
