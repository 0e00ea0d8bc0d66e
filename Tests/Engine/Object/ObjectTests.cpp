/*
 * Exercises the object system from class lookup to destruction, with three small classes: a base,
 * a child that also implements a plain interface, and an unrelated one. The tests go through the
 * class registry and casts, then naming inside an outer, then what weak pointers and delegates see
 * once an object is destroyed. Destruction has two steps that the lifetime tests depend on:
 * ConditionalBeginDestroy makes the object invalid at once, and PurgeDestroyedObjects comes later.
 * Object name suffixes are counted in global state, so a test that restarts them sets them back.
 */
#include "Core/Delegates/Delegate.h"
#include "Object/ObjectGlobals.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include "Fixtures/Scopes/RootObjectScope.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace
{
// The interface does not derive from UObject, so a cast to it has to work from the object's real
// type and not from the UObject ancestry.
class ITestRecordable
{
public:
    virtual ~ITestRecordable() = default;
    virtual int GetRecordKind() const = 0;
};

class UObjectTestThing : public UObject
{
    DECLARE_CLASS(UObjectTestThing, UObject)
    int Calls = 0;
    void Touch() { ++Calls; }
};

// The interface is the second base, so its pointer need not equal the UObject pointer. Calling
// GetRecordKind through the cast result shows that the pointer was adjusted correctly.
class UObjectTestRecordable : public UObjectTestThing, public ITestRecordable
{
    DECLARE_CLASS(UObjectTestRecordable, UObjectTestThing)
    int GetRecordKind() const override { return 7; }
};

class UObjectTestUnrelated : public UObject
{
    DECLARE_CLASS(UObjectTestUnrelated, UObject)
};
} // namespace

IMPLEMENT_CLASS(UObjectTestThing);
IMPLEMENT_CLASS(UObjectTestRecordable);
IMPLEMENT_CLASS(UObjectTestUnrelated);

TEST(ObjectClassTest, RegistryFindsClassesByEitherSpellingAndKnowsAncestry)
{
    EXPECT_EQ(UClass::FindClass("UObjectTestRecordable"), UObjectTestRecordable::StaticClass());
    // The lookup ignores case and also accepts the name without its leading U.
    EXPECT_EQ(UClass::FindClass("objecttestrecordable"), UObjectTestRecordable::StaticClass());
    EXPECT_EQ(UClass::FindClass("NoSuchClass"), nullptr);
    EXPECT_TRUE(UObjectTestRecordable::StaticClass()->IsChildOf(UObjectTestThing::StaticClass()));
    EXPECT_TRUE(UObjectTestRecordable::StaticClass()->IsChildOf(UObject::StaticClass()));
    EXPECT_FALSE(UObjectTestThing::StaticClass()->IsChildOf(UObjectTestRecordable::StaticClass()));
    EXPECT_FALSE(UObjectTestUnrelated::StaticClass()->IsChildOf(UObjectTestThing::StaticClass()));

    const TSubclassOf<UObjectTestThing> Accepted(UObjectTestRecordable::StaticClass());
    // A class outside the template's ancestry is not stored, so the holder ends up null instead of
    // keeping a wrong class.
    const TSubclassOf<UObjectTestThing> Refused(UObjectTestUnrelated::StaticClass());
    EXPECT_EQ(Accepted.Get(), UObjectTestRecordable::StaticClass());
    EXPECT_EQ(Refused.Get(), nullptr);
}

TEST(ObjectClassTest, CastFollowsClassesAndInterfaces)
{
    FRootObjectScope Scope;
    UObject* Recordable = Scope.Make<UObjectTestRecordable>();
    UObject* Plain = Scope.Make<UObjectTestThing>();

    EXPECT_EQ(Cast<UObjectTestThing>(Recordable), Recordable);
    EXPECT_EQ(Cast<UObjectTestRecordable>(Plain), nullptr);
    EXPECT_EQ(Cast<UObjectTestUnrelated>(Recordable), nullptr);
    // ASSERT and not EXPECT, because the next line dereferences the result of the same cast.
    ASSERT_NE(Cast<ITestRecordable>(Recordable), nullptr);
    EXPECT_EQ(Cast<ITestRecordable>(Recordable)->GetRecordKind(), 7);
    EXPECT_EQ(Cast<ITestRecordable>(Plain), nullptr);
    EXPECT_EQ(Cast<UObjectTestThing>(static_cast<UObject*>(nullptr)), nullptr);
    // NewObject with a class outside T refuses.
    EXPECT_EQ(NewObject<UObjectTestThing>(nullptr, UObjectTestUnrelated::StaticClass()), nullptr);
}

TEST(ObjectNameTest, NamesAreUniqueWithinAnOuterIgnoringCase)
{
    FRootObjectScope Scope;
    UObject* Outer = Scope.Make<UObjectTestThing>();
    UObject* First = NewObject<UObjectTestThing>(Outer, "Rotor");
    // The name clashes with Rotor when case is ignored, so a suffix is added to the spelling asked
    // for, giving a name that begins with ROTOR_.
    UObject* Second = NewObject<UObjectTestThing>(Outer, "ROTOR");
    UObject* Unnamed = NewObject<UObjectTestThing>(Outer);
    UObject* OtherOuter = Scope.Make<UObjectTestThing>();
    UObject* SameNameElsewhere = NewObject<UObjectTestThing>(OtherOuter, "Rotor");

    EXPECT_EQ(First->GetName(), "Rotor");
    EXPECT_NE(Second->GetName(), "ROTOR");
    // rfind with position 0 can match just at the start, so a result of 0 means that the name
    // begins with this prefix.
    EXPECT_EQ(Second->GetName().rfind("ROTOR_", 0), 0u);
    // With no name given, the base is the class name without its U.
    EXPECT_EQ(Unnamed->GetName().rfind("ObjectTestThing_", 0), 0u);
    EXPECT_EQ(SameNameElsewhere->GetName(), "Rotor");
    EXPECT_EQ(StaticFindObjectFast(Outer, "rotor"), First);
    EXPECT_EQ(First->GetOuter(), Outer);
    EXPECT_EQ(First->GetFName(), FName("ROTOR"));

    // This call makes a name and no object, so looking the name up in the same outer must find
    // nothing.
    const std::string Unique = MakeUniqueObjectName(Outer, UObjectTestThing::StaticClass(), "Rotor");
    EXPECT_EQ(StaticFindObjectFast(Outer, Unique), nullptr);
}

TEST(ObjectNameTest, RestartedCountsNameAlikeAndStillSkipTakenNames)
{
    FRootObjectScope Scope;
    const auto NameTwoIn = [&Scope](UObject* Outer)
    {
        // Restarting before each pair is what makes both outers give the same names. Without it
        // the second unnamed object would count on from the first.
        RestartObjectNameSuffixes(40);
        const std::string First = NewObject<UObjectTestThing>(Outer)->GetName();
        // Blade is free in either outer, so it is used bare and takes no suffix.
        return First + " " + NewObject<UObjectTestUnrelated>(Outer, "Blade")->GetName();
    };
    UObject* const Earlier = Scope.Make<UObjectTestThing>();
    UObject* const Later = Scope.Make<UObjectTestThing>();
    EXPECT_EQ(NameTwoIn(Earlier), "ObjectTestThing_40 Blade");
    EXPECT_EQ(NameTwoIn(Later), "ObjectTestThing_40 Blade") << "a second outer named from the same counts";

    // Earlier already holds ObjectTestThing_40 from the lambda. With 41 taken here too, the count
    // restarted at 40 has to skip both and settle on 42.
    NewObject<UObjectTestThing>(Earlier, "ObjectTestThing_41");
    RestartObjectNameSuffixes(40);
    EXPECT_EQ(NewObject<UObjectTestThing>(Earlier)->GetName(), "ObjectTestThing_42");
    // A base name first seen after the restart counts from there too.
    EXPECT_EQ(NewObject<UObjectTestThing>(Earlier, "NeverUsedBefore")->GetName(), "NeverUsedBefore");
    // The first object took the bare name, so the second is the first to need a suffix and gets
    // the restart value, 40.
    EXPECT_EQ(NewObject<UObjectTestThing>(Earlier, "NeverUsedBefore")->GetName(), "NeverUsedBefore_40");
    // The counts outlive this test, so they go back to 0 for the tests that run after it.
    RestartObjectNameSuffixes(0);
}

TEST(ObjectLifetimeTest, WeakPointerIsInvalidTheMomentItsObjectIsDestroyed)
{
    FRootObjectScope Scope;
    UObjectTestThing* Outer = Scope.Make<UObjectTestThing>();
    UObjectTestThing* Inner = NewObject<UObjectTestThing>(Outer, "Inner");
    UObjectTestThing* Sibling = NewObject<UObjectTestThing>(Outer, "Sibling");
    const TWeakObjectPtr<UObjectTestThing> WeakInner(Inner);
    const TWeakObjectPtr<UObjectTestThing> WeakSibling(Sibling);
    // Weak pointers serve as hash keys here, so their hash and equality must stay the same after
    // the object dies.
    std::unordered_map<TWeakObjectPtr<UObjectTestThing>, int> Keyed{{WeakInner, 1}, {WeakSibling, 2}};

    Inner->ConditionalBeginDestroy();
    // Not yet purged: the memory is still there but the object is gone for everyone.
    EXPECT_FALSE(WeakInner.IsValid());
    // Stale tells a pointer whose object has gone from one that is merely not valid.
    EXPECT_TRUE(WeakInner.IsStale());
    EXPECT_FALSE(IsValid(Inner));
    EXPECT_EQ(StaticFindObjectFast(Outer, "Inner"), nullptr);
    // The entry is still found under the dead object's key, and the sibling's entry is not
    // mistaken for it.
    EXPECT_EQ(Keyed.at(WeakInner), 1);
    EXPECT_EQ(WeakSibling.Get(), Sibling);
    PurgeDestroyedObjects();

    // A new object taking the freed slot does not revive the old pointer.
    UObjectTestThing* Reused = NewObject<UObjectTestThing>(Outer, "Reused");
    EXPECT_FALSE(WeakInner.IsValid());
    EXPECT_EQ(TWeakObjectPtr<UObjectTestThing>(Reused).Get(), Reused);

    // Destroying the outer takes every inner object with it.
    Outer->ConditionalBeginDestroy();
    EXPECT_FALSE(WeakSibling.IsValid());
    // Reused is destroyed but not yet purged, so a weak pointer can still be built from it, and it
    // is invalid from the start.
    EXPECT_FALSE(TWeakObjectPtr<UObjectTestThing>(Reused).IsValid());
}

TEST(ObjectLifetimeTest, DelegatesBoundToADestroyedObjectAreSkipped)
{
    FRootObjectScope Scope;
    UObjectTestThing* Target = Scope.Make<UObjectTestThing>();
    TDelegate<void()> Single;
    Single.BindUObject(Target, &UObjectTestThing::Touch);
    TMulticastDelegate<void()> Multi;
    Multi.AddUObject(Target, &UObjectTestThing::Touch);

    Single.ExecuteIfBound();
    Multi.Broadcast();
    // One call came from the single delegate and one from the broadcast.
    EXPECT_EQ(Target->Calls, 2);

    Target->ConditionalBeginDestroy();
    EXPECT_FALSE(Single.IsBound());
    EXPECT_FALSE(Single.ExecuteIfBound());
    Multi.Broadcast();
    // No purge has run since the destruction, so the counter can still be read. It stays at 2
    // because neither delegate called Touch again.
    EXPECT_EQ(Target->Calls, 2);
}
