/*
 * Edits a body's keyed collision elements and tells the scene, if there is one, about each change.
 * Additions and moves are reported after the map is updated, removals before.
 */
#include "Collision/BodyInstance.h"

#include "Collision/Scene/CollisionScene.h"

void FBodyInstance::SetElement(int32 Key, const FCollisionElement& Element)
{
    Elements[Key] = Element;
    if (Scene)
    {
        Scene->OnElementSet(*this, Key);
    }
}

void FBodyInstance::RemoveElement(int32 Key)
{
    const auto Found = Elements.find(Key);
    if (Found == Elements.end())
    {
        return;
    }
    if (Scene)
    {
        // The element is still in the map during this call, so the scene can look it up by Key.
        Scene->OnElementRemoving(*this, Key);
    }
    Elements.erase(Found);
}

void FBodyInstance::ClearElements()
{
    while (!Elements.empty())
    {
        // Each removal invalidates its iterator, so the loop fetches the first element afresh.
        RemoveElement(Elements.begin()->first);
    }
}

bool FBodyInstance::SetElementTransform(int32 Key, const FTransform& LocalTransform)
{
    const auto Found = Elements.find(Key);
    if (Found == Elements.end())
    {
        return false;
    }
    Found->second.LocalTransform = LocalTransform;
    if (Scene)
    {
        Scene->OnElementMoved(*this, Key);
    }
    return true;
}

const FCollisionElement* FBodyInstance::FindElement(int32 Key) const
{
    const auto Found = Elements.find(Key);
    return Found != Elements.end() ? &Found->second : nullptr;
}
