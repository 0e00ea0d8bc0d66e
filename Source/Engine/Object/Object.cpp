/*
 * Tracks the engine's objects in one process-wide registry: a slot table behind the weak pointers,
 * a table of names per outer and a list of objects waiting to be freed. StaticConstructObject
 * settles the name, parks the arguments in GPendingConstruction and has the class build the
 * object, whose UObject constructor picks them up and registers itself. ConditionalBeginDestroy
 * undoes this: it empties the slot, destroys the inner objects, drops the name and queues the
 * memory. PurgeDestroyedObjects later deletes what was queued.
 */
#include "Object/Object.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Strings/CaseRules.h"
#include "Object/ObjectGlobals.h"
#include "Object/WeakObjectPtr.h"

#include <charconv>
#include <iterator>
#include <unordered_map>

namespace
{
struct FObjectSlot
{
    UObject* Object = nullptr;
    // 0 marks an empty slot. Add numbers occupants from 1 up, so a weak pointer to an earlier
    // occupant does not match after the slot is reused.
    int32 SerialNumber = 0;
};

// Key of the name table: names are unique per outer, ignoring letter case.
struct FNameKey
{
    const UObject* Outer;
    std::string FoldedName;
};

// A key to look up by, over a folded name held elsewhere: a lookup (every spawn makes several)
// then allocates nothing.
struct FNameKeyView
{
    const UObject* Outer;
    std::string_view FoldedName;
};

struct FNameKeyHash
{
    using is_transparent = void;

    std::size_t operator()(const FNameKeyView& Key) const
    {
        return std::hash<const void*>()(Key.Outer) ^ (std::hash<std::string_view>()(Key.FoldedName) * 31);
    }
    // Forwards to the view overload because both key forms must hash alike, or a lookup by view
    // would miss stored keys.
    std::size_t operator()(const FNameKey& Key) const { return (*this)(FNameKeyView{Key.Outer, Key.FoldedName}); }
};

struct FNameKeyEqual
{
    using is_transparent = void;

    static FNameKeyView View(const FNameKey& Key) { return {Key.Outer, Key.FoldedName}; }
    static FNameKeyView View(const FNameKeyView& Key) { return Key; }

    // Names are compared byte by byte, which ignores case only because both sides were folded
    // beforehand.
    template <typename TA, typename TB> bool operator()(const TA& A, const TB& B) const
    {
        const FNameKeyView ViewA = View(A);
        const FNameKeyView ViewB = View(B);
        return ViewA.Outer == ViewB.Outer && ViewA.FoldedName == ViewB.FoldedName;
    }
};

struct FStringHash
{
    using is_transparent = void;

    std::size_t operator()(std::string_view Text) const { return std::hash<std::string_view>()(Text); }
};

void FoldInto(std::string& Folded, std::string_view Name)
{
    Folded.assign(Name);
    for (char& Character : Folded)
    {
        Character = static_cast<char>(ToLowerAscii(Character));
    }
}

std::string FoldName(std::string_view Name)
{
    std::string Folded;
    FoldInto(Folded, Name);
    return Folded;
}

// The folded form of a name being looked up; its buffer is reused. Never destroyed, like the
// registry, because objects are still removed while the process exits, after thread-locals and
// statics are gone.
std::string_view FoldForLookup(std::string_view Name)
{
    // The returned view points into this one shared buffer and holds only until the next call;
    // code that must keep a folded name uses FoldName.
    static std::string* const Folded = new std::string();
    FoldInto(*Folded, Name);
    return *Folded;
}

// What NewObject hands to the UObject constructor, which cannot take arguments because every
// class is made through a default constructor.
struct FConstructionParams
{
    const UClass* Class = nullptr;
    UObject* Outer = nullptr;
    std::string Name;
    EObjectFlags Flags = RF_NoFlags;
    bool bPending = false;
};

// Filled by StaticConstructObject right before CreateInstance and emptied by the UObject
// constructor, so it describes one construction at a time.
FConstructionParams GPendingConstruction;
} // namespace

// The global object table, the per-outer name table and the objects waiting to be freed. Never
// destroyed, so objects a test leaves behind stay reachable instead of showing up as leaks.
class FObjectRegistry
{
public:
    static FObjectRegistry& Get()
    {
        static FObjectRegistry* Registry = new FObjectRegistry();
        return *Registry;
    }

    std::vector<FObjectSlot> Slots;
    std::vector<int32> FreeSlots;
    int32 NextSerialNumber = 1;
    int32 NumLive = 0;
    std::unordered_map<FNameKey, UObject*, FNameKeyHash, FNameKeyEqual> Names;
    // Next number to try for each folded base name, shared by all outers.
    std::unordered_map<std::string, int32, FStringHash, std::equal_to<>> NextSuffix;
    // Where a base name seen for the first time starts counting.
    int32 FirstSuffix = 0;
    std::vector<UObject*> PendingDelete;

    void Add(UObject* Object)
    {
        int32 Index;
        if (!FreeSlots.empty())
        {
            Index = FreeSlots.back();
            FreeSlots.pop_back();
        }
        else
        {
            Index = static_cast<int32>(Slots.size());
            Slots.emplace_back();
        }
        // The vector may move its slots as it grows, so objects and weak pointers keep an index
        // and not an address.
        Slots[Index].Object = Object;
        Slots[Index].SerialNumber = NextSerialNumber++;
        Object->InternalIndex = Index;
        ++NumLive;

        Names[FNameKey{Object->OuterPrivate, FoldName(Object->NamePrivate)}] = Object;
        if (UObject* Outer = Object->OuterPrivate)
        {
            Object->IndexInOuter = static_cast<int32>(Outer->Inners.size());
            Outer->Inners.push_back(Object);
        }
    }

    // ConditionalBeginDestroy has already released the slot when it calls this, so the last block
    // acts only on an object that still holds one.
    void Remove(UObject* Object)
    {
        const auto Found = Names.find(FNameKeyView{Object->OuterPrivate, FoldForLookup(Object->NamePrivate)});
        if (Found != Names.end() && Found->second == Object)
        {
            Names.erase(Found);
        }
        if (UObject* Outer = Object->OuterPrivate; Outer && Object->IndexInOuter != INDEX_NONE)
        {
            std::vector<UObject*>& Siblings = Outer->Inners;
            // Removal in constant time by moving the last sibling into the gap: taking A out of
            // [A, B, C] leaves [C, B], with C's index now 0. INDEX_NONE is written last so that it
            // also sticks when Object is itself the last sibling.
            UObject* Last = Siblings.back();
            Siblings[Object->IndexInOuter] = Last;
            Last->IndexInOuter = Object->IndexInOuter;
            Siblings.pop_back();
            Object->IndexInOuter = INDEX_NONE;
        }
        if (Object->InternalIndex != INDEX_NONE)
        {
            Slots[Object->InternalIndex] = FObjectSlot{};
            FreeSlots.push_back(Object->InternalIndex);
            --NumLive;
        }
    }

    bool IsNameTaken(const UObject* Outer, std::string_view Name) const
    {
        return Names.contains(FNameKeyView{Outer, FoldForLookup(Name)});
    }
};

UObject::UObject()
{
    if (GPendingConstruction.bPending)
    {
        NamePrivate = std::move(GPendingConstruction.Name);
        OuterPrivate = GPendingConstruction.Outer;
        ClassPrivate = const_cast<UClass*>(GPendingConstruction.Class);
        Flags = GPendingConstruction.Flags;
        // Cleared before the subclass constructor bodies run, so they can call NewObject for inner
        // objects without meeting these values again.
        GPendingConstruction = FConstructionParams{};
    }
    else
    {
        checkf(false, "Objects are made with NewObject");
    }
    FObjectRegistry::Get().Add(this);
}

UObject::~UObject() = default;

UClass* UObject::StaticClass()
{
    // Built on the first call, so the registrar below can use it during static initialization.
    static UClass Class("UObject", nullptr, &ClassDetail::Factory<UObject>, false);
    return &Class;
}
static const ClassDetail::FClassRegistrar UObject_Registrar(UObject::StaticClass());

std::string UObject::GetPathName() const
{
    return OuterPrivate ? OuterPrivate->GetPathName() + "." + NamePrivate : NamePrivate;
}

std::string UObject::GetFullName() const
{
    return ClassPrivate->GetCppName() + " " + GetPathName();
}

UWorld* UObject::GetWorld() const
{
    // Climbs outer by outer until a class overriding GetWorld answers; a chain without one gives
    // null.
    return OuterPrivate ? OuterPrivate->GetWorld() : nullptr;
}

void UObject::Serialize(FArchive& Ar)
{
    (void)Ar;
}

void UObject::ConditionalBeginDestroy()
{
    if (IsBeingDestroyed())
    {
        return;
    }
    // Set before anything else, so a call that comes back here from BeginDestroy or from an inner
    // object returns at once.
    SetFlags(RF_BeginDestroyed);
    FObjectRegistry& Registry = FObjectRegistry::Get();
    // Weak pointers to this object read null from here on, even inside BeginDestroy.
    if (InternalIndex != INDEX_NONE)
    {
        Registry.Slots[InternalIndex] = FObjectSlot{};
        Registry.FreeSlots.push_back(InternalIndex);
        // Keeps Remove from releasing the slot a second time, and makes a weak pointer created
        // from now on start out null.
        InternalIndex = INDEX_NONE;
        --Registry.NumLive;
    }
    BeginDestroy();
    while (!Inners.empty())
    {
        // The inner object's own Remove takes it out of Inners, which is what shortens the list.
        // The list is read afresh on each turn because BeginDestroy code may change it.
        Inners.back()->ConditionalBeginDestroy();
    }
    // Until this point the object can still be found by name; afterwards its name is free for a
    // new object, even though the memory waits for the purge.
    Registry.Remove(this);
    Registry.PendingDelete.push_back(this);
}

void PurgeDestroyedObjects()
{
    FObjectRegistry& Registry = FObjectRegistry::Get();
    // A destructor may destroy more objects; keep going until none is left.
    while (!Registry.PendingDelete.empty())
    {
        std::vector<UObject*> Batch;
        // Swapped out first, because a destructor that destroys objects appends to PendingDelete,
        // which would invalidate the loop below.
        Batch.swap(Registry.PendingDelete);
        for (UObject* Object : Batch)
        {
            delete Object;
        }
    }
}

std::function<bool()> MakeDelegateLivenessCheck(const UObject* Object)
{
    // The check holds a weak pointer, so it does not keep the object alive and stays callable
    // after the memory is freed. For a null object it reports false.
    const FWeakObjectPtr Weak(Object);
    return [Weak]() { return Weak.IsValid(); };
}

FWeakObjectPtr::FWeakObjectPtr(const UObject* Object)
{
    if (Object && Object->GetUniqueIndex() != INDEX_NONE)
    {
        ObjectIndex = Object->GetUniqueIndex();
        SerialNumber = FObjectRegistry::Get().Slots[ObjectIndex].SerialNumber;
    }
}

UObject* FWeakObjectPtr::Get() const
{
    // Also keeps the INDEX_NONE of a null pointer from being used as a subscript below.
    if (SerialNumber == 0)
    {
        return nullptr;
    }
    const std::vector<FObjectSlot>& Slots = FObjectRegistry::Get().Slots;
    const FObjectSlot& Slot = Slots[static_cast<std::size_t>(ObjectIndex)];
    return Slot.SerialNumber == SerialNumber ? Slot.Object : nullptr;
}

UObject* StaticConstructObject(const UClass* Class, UObject* Outer, std::string_view Name, EObjectFlags Flags)
{
    if (!Class || !Class->CanCreateInstance())
    {
        UE_LOG(LogTemp, Error, "Cannot make an object of class %s", Class ? Class->GetCppName().c_str() : "(none)");
        return nullptr;
    }
    // An object added after its outer has emptied Inners would outlive it and be left with a
    // dangling outer pointer after the purge.
    if (Outer && Outer->IsBeingDestroyed())
    {
        return nullptr;
    }
    std::string FinalName(Name);
    if (FinalName.empty() || FObjectRegistry::Get().IsNameTaken(Outer, FinalName))
    {
        // A taken name becomes the base: a second "Door" under the same outer turns into "Door_0"
        // if that base has not been counted yet, FirstSuffix is 0 and the result is free.
        FinalName = MakeUniqueObjectName(Outer, Class, Name);
    }
    GPendingConstruction = FConstructionParams{Class, Outer, std::move(FinalName), Flags, true};
    UObject* Object = Class->CreateInstance();
    return Object;
}

std::string MakeUniqueObjectName(const UObject* Outer, const UClass* Class, std::string_view BaseName)
{
    FObjectRegistry& Registry = FObjectRegistry::Get();
    const std::string_view Base =
        BaseName.empty() ? std::string_view(Class ? Class->GetName() : std::string_view("Object")) : BaseName;
    auto FoundSuffix = Registry.NextSuffix.find(FoldForLookup(Base));
    if (FoundSuffix == Registry.NextSuffix.end())
    {
        FoundSuffix = Registry.NextSuffix.emplace(FoldName(Base), Registry.FirstSuffix).first;
    }
    // A reference, so every number tried is used up for later calls too. With the count at 0 and
    // "Actor_0" taken, the loop returns "Actor_1" and leaves 2.
    int32& Suffix = FoundSuffix->second;
    // Written in place: every spawn names its actor and components here.
    std::string Candidate(Base);
    Candidate += '_';
    const std::size_t SuffixStart = Candidate.size();
    for (;;)
    {
        // Room for any int32: the longest, -2147483648, takes 11 characters.
        char Digits[16];
        const std::to_chars_result Written = std::to_chars(std::begin(Digits), std::end(Digits), Suffix++);
        Candidate.resize(SuffixStart);
        Candidate.append(Digits, Written.ptr);
        if (!Registry.IsNameTaken(Outer, Candidate))
        {
            return Candidate;
        }
    }
}

void RestartObjectNameSuffixes(int32 FirstSuffix)
{
    FObjectRegistry& Registry = FObjectRegistry::Get();
    // Known bases carry their own count and are reset one by one; bases not seen yet read
    // FirstSuffix when MakeUniqueObjectName first adds them.
    Registry.FirstSuffix = FirstSuffix;
    for (auto& [Base, Suffix] : Registry.NextSuffix)
    {
        Suffix = FirstSuffix;
    }
}

UObject* StaticFindObjectFast(const UObject* Outer, std::string_view Name)
{
    FObjectRegistry& Registry = FObjectRegistry::Get();
    const auto Found = Registry.Names.find(FNameKeyView{Outer, FoldForLookup(Name)});
    return Found != Registry.Names.end() ? Found->second : nullptr;
}

int32 GetNumLiveObjects()
{
    // Drops when destruction starts, not when the memory is purged.
    return FObjectRegistry::Get().NumLive;
}
