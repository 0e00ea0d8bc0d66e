/*
 * Turns the world's query calls into calls on its collision scene, which does the geometric work.
 * A query looks up the scene, packs its channel or object types and parameters into a filter, and
 * picks a mode that decides how many hits come back. Single queries collect into a local list and
 * hand out its front through TakeFirst; multi queries clear the caller's list and let the scene
 * fill it. Test queries run a fuller query and keep only the yes or no. No state is held between
 * calls, and a missing scene gives the same answer as a miss.
 */
#include "Collision/Queries/WorldCollisionQueries.h"

#include "Collision/Scene/CollisionScene.h"
#include "Collision/Scene/CollisionWorldSubsystem.h"
#include "Core/Memory/ScratchArray.h"
#include "World/Components/PrimitiveComponent.h"
#include "World/World.h"

namespace
{
// Shared ending of the single queries. It reports success for whatever comes first without looking
// at bBlockingHit, so Hits must come from a query in Single mode, where only a blocking hit is
// wanted.
bool TakeFirst(const std::vector<FHitResult>& Hits, FHitResult& OutHit, const FVector& Start, const FVector& End)
{
    if (Hits.empty())
    {
        // A miss still overwrites OutHit, so nothing from an earlier query survives in it. A trace
        // from (0,0,0) to (100,0,0) that meets nothing leaves those two trace ends, Time 1 and
        // bBlockingHit false.
        OutHit = FHitResult(Start, End);
        return false;
    }
    OutHit = Hits.front();
    return true;
}
} // namespace

// The lookup runs again on each query instead of caching the pointer, so callers here must handle
// null every time.
FCollisionScene* FWorldCollisionQueries::GetCollisionScene() const
{
    // The downcast holds only because the object really is a UWorld; the protected constructor
    // keeps this class from being created on its own. Any other class deriving from it would make
    // this cast undefined behaviour.
    return UCollisionWorldSubsystem::FindScene(static_cast<const UWorld*>(this));
}

// Lets a caller keep an answer and later compare revisions to see whether it still holds. A result
// of 0 must not be used as such a key.
uint64 FWorldCollisionQueries::GetTraceChannelRevision(ECollisionChannel TraceChannel) const
{
    const FCollisionScene* const Scene = GetCollisionScene();
    return Scene ? Scene->GetChannelRevision(TraceChannel) : 0;
}

// Section: line traces ----------------------------------------------------------------------------

bool FWorldCollisionQueries::LineTraceTestByChannel(const FVector& Start, const FVector& End,
                                                    ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                                    const FCollisionResponseParams& ResponseParam) const
{
    // The full single trace runs and its hit is dropped, so the test cannot disagree with
    // LineTraceSingleByChannel.
    FHitResult Hit;
    return LineTraceSingleByChannel(Hit, Start, End, TraceChannel, Params, ResponseParam);
}

bool FWorldCollisionQueries::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                                      ECollisionChannel TraceChannel,
                                                      const FCollisionQueryParams& Params,
                                                      const FCollisionResponseParams& ResponseParam) const
{
    // The array object is const, but dereferencing it gives the list that the scene writes into.
    const TScratchArray<FHitResult> Hits;
    if (const FCollisionScene* Scene = GetCollisionScene())
    {
        // The return value is ignored because TakeFirst judges by the list, which also covers the
        // case without a scene: the list stays empty and the query is a miss.
        Scene->LineTrace(*Hits, Start, End, FCollisionQueryFilter::ByChannel(TraceChannel, Params, ResponseParam),
                         ECollisionQueryMode::Single);
    }
    return TakeFirst(*Hits, OutHit, Start, End);
}

// Goes to a dedicated scene call instead of building hit results, so there is no actor, normal or
// time to read afterwards.
bool FWorldCollisionQueries::LineTraceBlockingPointByChannel(FVector& OutImpactPoint, const FVector& Start,
                                                             const FVector& End, ECollisionChannel TraceChannel,
                                                             const FCollisionQueryParams& Params,
                                                             const FCollisionResponseParams& ResponseParam) const
{
    const FCollisionScene* Scene = GetCollisionScene();
    // Without a scene the call is skipped and OutImpactPoint keeps the caller's value, unlike the
    // single queries, which reset their output. Read the point only after a true result.
    return Scene &&
           Scene->LineTraceBlockingPoint(OutImpactPoint, Start, End,
                                         FCollisionQueryFilter::ByChannel(TraceChannel, Params, ResponseParam));
}

bool FWorldCollisionQueries::LineTraceMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start,
                                                     const FVector& End, ECollisionChannel TraceChannel,
                                                     const FCollisionQueryParams& Params,
                                                     const FCollisionResponseParams& ResponseParam) const
{
    // Cleared before the scene check, so a missing scene leaves an empty list and not the hits of
    // the previous query. Callers can reuse one vector, but cannot gather several queries in it.
    OutHits.clear();
    const FCollisionScene* Scene = GetCollisionScene();
    // A false result does not mean an empty list: overlapping hits may be in OutHits with no
    // blocking hit to end them. With overlaps at times 0.2 and 0.4 and a block at 0.7, the list
    // has three hits and the result is true; without the block it has two and the result is false.
    return Scene &&
           Scene->LineTrace(OutHits, Start, End, FCollisionQueryFilter::ByChannel(TraceChannel, Params, ResponseParam),
                            ECollisionQueryMode::Multi);
}

bool FWorldCollisionQueries::LineTraceTestByObjectType(const FVector& Start, const FVector& End,
                                                       const FCollisionObjectQueryParams& ObjectQueryParams,
                                                       const FCollisionQueryParams& Params) const
{
    // As in the channel test, only the hit's existence matters here.
    FHitResult Hit;
    return LineTraceSingleByObjectType(Hit, Start, End, ObjectQueryParams, Params);
}

// Differs from the channel version only in the filter: the listed object types decide what counts,
// so no response parameters are taken.
bool FWorldCollisionQueries::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                                         const FCollisionObjectQueryParams& ObjectQueryParams,
                                                         const FCollisionQueryParams& Params) const
{
    const TScratchArray<FHitResult> Hits;
    if (const FCollisionScene* Scene = GetCollisionScene())
    {
        Scene->LineTrace(*Hits, Start, End, FCollisionQueryFilter::ByObjectType(ObjectQueryParams, Params),
                         ECollisionQueryMode::Single);
    }
    return TakeFirst(*Hits, OutHit, Start, End);
}

bool FWorldCollisionQueries::LineTraceMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start,
                                                        const FVector& End,
                                                        const FCollisionObjectQueryParams& ObjectQueryParams,
                                                        const FCollisionQueryParams& Params) const
{
    // Emptied up front so that the early exit on a null scene leaves no old hits behind.
    OutHits.clear();
    const FCollisionScene* Scene = GetCollisionScene();
    // Every object-type hit blocks, so "all hits" is the whole list up to the far end.
    return Scene &&
           Scene->LineTrace(OutHits, Start, End, FCollisionQueryFilter::ByObjectType(ObjectQueryParams, Params),
                            ECollisionQueryMode::All);
}

// Section: sweeps ---------------------------------------------------------------------------------

bool FWorldCollisionQueries::SweepTestByChannel(const FVector& Start, const FVector& End, const FQuat& Rot,
                                                ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
                                                const FCollisionQueryParams& Params,
                                                const FCollisionResponseParams& ResponseParam) const
{
    // Needed only as the output argument; the sweep's boolean is the whole answer.
    FHitResult Hit;
    return SweepSingleByChannel(Hit, Start, End, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
}

// Same path as the single line trace, with the shape and its rotation added. Rot is one fixed
// rotation for the whole sweep, since the shape moves from Start to End without turning.
bool FWorldCollisionQueries::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                                  const FQuat& Rot, ECollisionChannel TraceChannel,
                                                  const FCollisionShape& CollisionShape,
                                                  const FCollisionQueryParams& Params,
                                                  const FCollisionResponseParams& ResponseParam) const
{
    const TScratchArray<FHitResult> Hits;
    if (const FCollisionScene* Scene = GetCollisionScene())
    {
        // Single mode asks for just the first blocking hit, which is what TakeFirst relies on.
        Scene->Sweep(*Hits, Start, End, Rot, CollisionShape,
                     FCollisionQueryFilter::ByChannel(TraceChannel, Params, ResponseParam),
                     ECollisionQueryMode::Single);
    }
    // On a miss OutHit gets the sweep's Start and End with Location still zero, so a caller that
    // wants the final position must take TraceEnd, not Location.
    return TakeFirst(*Hits, OutHit, Start, End);
}

bool FWorldCollisionQueries::SweepMultiByChannel(std::vector<FHitResult>& OutHits, const FVector& Start,
                                                 const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel,
                                                 const FCollisionShape& CollisionShape,
                                                 const FCollisionQueryParams& Params,
                                                 const FCollisionResponseParams& ResponseParam) const
{
    // The list is replaced, never appended to.
    OutHits.clear();
    const FCollisionScene* Scene = GetCollisionScene();
    // Multi mode keeps overlaps up to the first block and then that block, so surfaces behind it
    // do not show up in OutHits.
    return Scene && Scene->Sweep(OutHits, Start, End, Rot, CollisionShape,
                                 FCollisionQueryFilter::ByChannel(TraceChannel, Params, ResponseParam),
                                 ECollisionQueryMode::Multi);
}

bool FWorldCollisionQueries::SweepSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                                     const FQuat& Rot,
                                                     const FCollisionObjectQueryParams& ObjectQueryParams,
                                                     const FCollisionShape& CollisionShape,
                                                     const FCollisionQueryParams& Params) const
{
    // Stays empty when there is no scene, which TakeFirst then reports as a miss.
    const TScratchArray<FHitResult> Hits;
    if (const FCollisionScene* Scene = GetCollisionScene())
    {
        Scene->Sweep(*Hits, Start, End, Rot, CollisionShape,
                     FCollisionQueryFilter::ByObjectType(ObjectQueryParams, Params), ECollisionQueryMode::Single);
    }
    return TakeFirst(*Hits, OutHit, Start, End);
}

// Returns the objects of the listed types along the whole sweep, not just those up to the first
// one.
bool FWorldCollisionQueries::SweepMultiByObjectType(std::vector<FHitResult>& OutHits, const FVector& Start,
                                                    const FVector& End, const FQuat& Rot,
                                                    const FCollisionObjectQueryParams& ObjectQueryParams,
                                                    const FCollisionShape& CollisionShape,
                                                    const FCollisionQueryParams& Params) const
{
    OutHits.clear();
    const FCollisionScene* Scene = GetCollisionScene();
    // All mode is needed because each object-type hit blocks, and Multi would stop at the first.
    // With matching objects at times 0.2, 0.5 and 0.8, All lists three hits where Multi would list
    // one.
    return Scene &&
           Scene->Sweep(OutHits, Start, End, Rot, CollisionShape,
                        FCollisionQueryFilter::ByObjectType(ObjectQueryParams, Params), ECollisionQueryMode::All);
}

// Section: overlaps -------------------------------------------------------------------------------

bool FWorldCollisionQueries::OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot,
                                                          ECollisionChannel TraceChannel,
                                                          const FCollisionShape& CollisionShape,
                                                          const FCollisionQueryParams& Params,
                                                          const FCollisionResponseParams& ResponseParam) const
{
    // The overlaps are gathered only to satisfy the call and are thrown away on return.
    const TScratchArray<FOverlapResult> Overlaps;
    // The multi query's result already means that something blocks, so it can be passed on as it
    // is. Overlaps that do not block leave it false.
    return OverlapMultiByChannel(*Overlaps, Pos, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
}

bool FWorldCollisionQueries::OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot,
                                                     ECollisionChannel TraceChannel,
                                                     const FCollisionShape& CollisionShape,
                                                     const FCollisionQueryParams& Params,
                                                     const FCollisionResponseParams& ResponseParam) const
{
    const TScratchArray<FOverlapResult> Overlaps;
    // The result is deliberately unused: it speaks only of blocking, while this test must also
    // accept plain overlaps.
    OverlapMultiByChannel(*Overlaps, Pos, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
    // Two overlapping components that do not block give true here and false from
    // OverlapBlockingTestByChannel.
    return !Overlaps->empty();
}

bool FWorldCollisionQueries::OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos,
                                                   const FQuat& Rot, ECollisionChannel TraceChannel,
                                                   const FCollisionShape& CollisionShape,
                                                   const FCollisionQueryParams& Params,
                                                   const FCollisionResponseParams& ResponseParam) const
{
    // Both channel overlap tests depend on this list holding only the current query's findings.
    OutOverlaps.clear();
    const FCollisionScene* Scene = GetCollisionScene();
    // The result and the list answer different questions: false can come with a filled list, so
    // check OutOverlaps itself to learn whether anything was touched.
    return Scene && Scene->Overlap(OutOverlaps, Pos, Rot, CollisionShape,
                                   FCollisionQueryFilter::ByChannel(TraceChannel, Params, ResponseParam));
}

bool FWorldCollisionQueries::OverlapAnyTestByObjectType(const FVector& Pos, const FQuat& Rot,
                                                        const FCollisionObjectQueryParams& ObjectQueryParams,
                                                        const FCollisionShape& CollisionShape,
                                                        const FCollisionQueryParams& Params) const
{
    const TScratchArray<FOverlapResult> Overlaps;
    // Can return the multi query's result directly, unlike OverlapAnyTestByChannel, because the
    // object-type version already reports whether anything was found.
    return OverlapMultiByObjectType(*Overlaps, Pos, Rot, ObjectQueryParams, CollisionShape, Params);
}

bool FWorldCollisionQueries::OverlapMultiByObjectType(std::vector<FOverlapResult>& OutOverlaps, const FVector& Pos,
                                                      const FQuat& Rot,
                                                      const FCollisionObjectQueryParams& ObjectQueryParams,
                                                      const FCollisionShape& CollisionShape,
                                                      const FCollisionQueryParams& Params) const
{
    // Required for the result as well as the output, since the return below tests the list: a
    // leftover entry would turn a miss into a hit.
    OutOverlaps.clear();
    if (const FCollisionScene* Scene = GetCollisionScene())
    {
        // The scene's own return value is skipped in favour of the list's size, so the answer does
        // not depend on how blocking is judged.
        Scene->Overlap(OutOverlaps, Pos, Rot, CollisionShape,
                       FCollisionQueryFilter::ByObjectType(ObjectQueryParams, Params));
    }
    return !OutOverlaps.empty();
}

// Section: component queries ----------------------------------------------------------------------

bool FWorldCollisionQueries::ComponentSweepMulti(std::vector<FHitResult>& OutHits, UPrimitiveComponent* PrimComp,
                                                 const FVector& Start, const FVector& End, const FQuat& Rot,
                                                 const FComponentQueryParams& Params) const
{
    // Done before the null checks, so a null component or scene also yields an empty list.
    OutHits.clear();
    const FCollisionScene* Scene = GetCollisionScene();
    // The order matters: PrimComp is tested before it is dereferenced for the scene call. No
    // filter is built here, because the component itself supplies the shape, object type and
    // responses. Start and Rot set the pose to sweep from, which need not be where the component
    // is now.
    return Scene && PrimComp &&
           Scene->ComponentSweep(OutHits, *PrimComp, Start, End, Rot, Params, ECollisionQueryMode::Multi);
}
