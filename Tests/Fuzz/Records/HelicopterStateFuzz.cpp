#include "PoolRecordFuzz.h"

#include "Flight/VertigyroHelicopterPawn.h"

namespace
{
std::vector<uint8> CaptureHelicopter(const AVertigyroHelicopterPawn& Pawn)
{
    std::vector<uint8> Bytes;
    if (!Pawn.CaptureStateToBytes(Bytes))
    {
        __builtin_trap();
    }
    return Bytes;
}

void LeaveAsBuilt(AVertigyroHelicopterPawn&) {}
} // namespace

// A helicopter's record from a player's saved game, fed to a fresh headless craft with its effects,
// tear-gas and weapon pools: refused without touching it (and refused alike by the check alone),
// or restored into a craft whose record restores back into it unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // Every craft starts alike, so a fresh one is looked at once.
    static const std::vector<uint8> FreshRecord =
        CaptureHelicopter(*TFreshPool<AVertigyroHelicopterPawn>("FuzzHelicopter", LeaveAsBuilt).Pool);
    const TFreshPool<AVertigyroHelicopterPawn> Fresh("FuzzHelicopter", LeaveAsBuilt);
    AVertigyroHelicopterPawn* const Pawn = Fresh.Pool;
    const std::vector<uint8> Bytes(Data, Data + Size);
    std::string CheckReason;
    const bool bChecked = Pawn->CheckStateFromBytes(Bytes, CheckReason);
    if (!Pawn->RestoreStateFromBytes(Bytes))
    {
        if (bChecked || Pawn->LastStateRecordError.empty() || Pawn->LastStateRecordError != CheckReason ||
            CaptureHelicopter(*Pawn) != FreshRecord)
        {
            __builtin_trap();
        }
        return 0;
    }
    const std::vector<uint8> Restored = CaptureHelicopter(*Pawn);
    if (!bChecked || !Pawn->RestoreStateFromBytes(Restored) || CaptureHelicopter(*Pawn) != Restored)
    {
        __builtin_trap();
    }
    return 0;
}
