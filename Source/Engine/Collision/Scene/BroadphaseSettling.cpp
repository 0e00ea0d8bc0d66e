/*
 * Advances the broadphase's stage by one and empties the list it lands on, moving those proxies
 * from the moving tree (set 0) to the resting tree (set 1). Proxies moved since the previous step
 * sit under another stage and stay put.
 */
#include "Collision/Scene/BroadphaseSettling.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace
{
// The broadphase's stage lists, doubly linked through the proxies, as Bullet keeps them.
void RemoveFromList(btDbvtProxy* Item, btDbvtProxy*& List)
{
    if (Item->links[0])
    {
        Item->links[0]->links[1] = Item->links[1];
    }
    else
    {
        List = Item->links[1];
    }
    if (Item->links[1])
    {
        Item->links[1]->links[0] = Item->links[0];
    }
}

void AppendToList(btDbvtProxy* Item, btDbvtProxy*& List)
{
    Item->links[0] = nullptr;
    Item->links[1] = List;
    if (List)
    {
        List->links[0] = Item;
    }
    List = Item;
}
} // namespace

int SettleIdleProxies(btDbvtBroadphase& Broadphase)
{
    constexpr int RestingStage = btDbvtBroadphase::STAGECOUNT;
    Broadphase.m_stageCurrent = (Broadphase.m_stageCurrent + 1) % btDbvtBroadphase::STAGECOUNT;
    int Settled = 0;
    btDbvtProxy* Current = Broadphase.m_stageRoots[Broadphase.m_stageCurrent];
    while (Current)
    {
        // Read before relinking, because AppendToList overwrites links[1].
        btDbvtProxy* const Next = Current->links[1];
        // Must run while Current->stage still names the old list, whose root may need updating.
        RemoveFromList(Current, Broadphase.m_stageRoots[Current->stage]);
        AppendToList(Current, Broadphase.m_stageRoots[RestingStage]);
        Broadphase.m_sets[0].remove(Current->leaf);
        Current->leaf =
            Broadphase.m_sets[1].insert(btDbvtVolume::FromMM(Current->m_aabbMin, Current->m_aabbMax), Current);
        // FCollisionScene::LinkElement reads this stage to tell which tree a removed leaf wears.
        Current->stage = RestingStage;
        Current = Next;
        ++Settled;
    }
    return Settled;
}
