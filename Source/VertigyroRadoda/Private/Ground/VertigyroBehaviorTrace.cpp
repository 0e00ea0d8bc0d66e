/*
 * Decides whether a behaviour trace line goes to the log, to the replay recording or to both, and
 * writes it. A caller takes a gate for its kind of line and the person's state, then passes it
 * with the text to WritePeopleTraceLine. Logging by state follows the console switches and a state
 * list that is parsed again only when its text changes. Recording follows the replay flags alone,
 * so console settings do not alter what is recorded.
 */
#include "Ground/VertigyroBehaviorTrace.h"

#include "Core/Console/AutoConsoleVariable.h"
#include "Profile/People/VertigyroPeopleRules.h"
#include "Replay/Hooks/VertigyroReplayHooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

DEFINE_LOG_CATEGORY(LogVertigyroPeople);

namespace
{
constexpr uint8 HostLineReplayKind = 1;
constexpr uint8 RecordLineReplayKind = 2;
// Longer lines are cut; the longest fixed text with an 18-column label is far below this.
constexpr int32 LineCapacity = 512;

// The switches are read through their storage at every use, so a change applies at the next line
// and reading the state text allocates nothing.
int32 PeopleTraceSwitch = 0;
// Has no effect on the log unless the people trace switch is on as well.
int32 OpcodeTraceSwitch = 0;
std::string TraceStatesText = "8,10,11,12,13";

FAutoConsoleVariableRef CVarPeopleTrace(
    "Vertigyro.People.Trace", PeopleTraceSwitch,
    "Trace people behaviour programs to LogVertigyroPeople: object selections, goto-object\nsteps and what "
    "refused them, reaction pushes, mission outcomes and despawns.\nOff by default and free when off. Narrow it "
    "with Vertigyro.People.TraceStates.");
FAutoConsoleVariableRef CVarPeopleTraceOpcodes(
    "Vertigyro.People.TraceOpcodes", OpcodeTraceSwitch,
    "Also log every VM record as it executes, with its opcode and result. Chatty - one or two\nlines per person "
    "per behaviour tick - but it is the only way to see which edge a program\nactually took.");
FAutoConsoleVariableRef CVarPeopleTraceStates(
    "Vertigyro.People.TraceStates", TraceStatesText,
    "Which person states to trace, comma separated; * for all.\n0 ambient, 2 rooftop victim, 3 rioter, 4 transport "
    "fare, 5 hospital worker,\n6 medevac patient, 7 aerial cop, 8 foot cop, 10 robber, 11 arsonist, 12 mugger,\n13 "
    "burglar. The default is the four criminals plus the foot cop that arrests them.");

// The parsed state list, kept beside the text it came from so that a changed switch is noticed.
// While bAllStates is set, States is empty.
struct FTraceStateFilter
{
    std::string ParsedText;
    std::vector<int32> States;
    bool bAllStates = false;
};

FTraceStateFilter& GetFilter()
{
    static FTraceStateFilter Filter;
    return Filter;
}

bool IsBlank(char Character)
{
    return Character == ' ' || Character == '\t' || Character == '\r' || Character == '\n';
}

std::string_view Trim(std::string_view Text)
{
    while (!Text.empty() && IsBlank(Text.front()))
    {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlank(Text.back()))
    {
        Text.remove_suffix(1);
    }
    return Text;
}

// An optional sign, digits and at most one point; converted by its whole part, saturated to int32.
bool ParseNumericPiece(std::string_view Piece, int32& OutValue)
{
    std::size_t Index = 0;
    const bool bNegative = !Piece.empty() && Piece[0] == '-';
    if (!Piece.empty() && (Piece[0] == '-' || Piece[0] == '+'))
    {
        ++Index;
    }
    bool bSeenPoint = false;
    bool bSeenDigit = false;
    int64 Whole = 0;
    for (; Index < Piece.size(); ++Index)
    {
        const char Character = Piece[Index];
        if (Character == '.' && !bSeenPoint)
        {
            bSeenPoint = true;
        }
        else if (Character >= '0' && Character <= '9')
        {
            bSeenDigit = true;
            if (!bSeenPoint)
            {
                // Clamped at every digit to one above the int32 maximum, so a long run of digits
                // cannot overflow int64 and -2147483648 still comes out exactly.
                Whole = std::min<int64>(Whole * 10 + (Character - '0'), int64(std::numeric_limits<int32>::max()) + 1);
            }
        }
        else
        {
            return false;
        }
    }
    // A lone sign or point is refused here, while .5 has a digit and gives 0, just as 12.7 gives
    // 12.
    if (!bSeenDigit)
    {
        return false;
    }
    const int64 Signed = bNegative ? -Whole : Whole;
    OutValue = static_cast<int32>(
        std::clamp<int64>(Signed, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
    return true;
}

void RefreshTraceStateFilter()
{
    FTraceStateFilter& Filter = GetFilter();
    // Equal text alone does not prove that a parse took place: a new filter holds empty text,
    // which would match an empty switch. A finished parse leaves either some states or bAllStates,
    // so the second test forces the first one.
    if (TraceStatesText == Filter.ParsedText && (!Filter.States.empty() || Filter.bAllStates))
    {
        return;
    }
    Filter.ParsedText = TraceStatesText;
    Filter.States.clear();
    Filter.bAllStates = false;
    // Text and its pieces are views into ParsedText, which must stay unchanged until the loop
    // ends.
    const std::string_view Text = Trim(Filter.ParsedText);
    if (Text.empty() || Text == "*")
    {
        Filter.bAllStates = true;
        return;
    }
    std::size_t Start = 0;
    // For "8, 10" the comma at 1 gives piece 8 and Start 2; no further comma is found, so the end,
    // 5, closes piece 10 and Start 6 ends the loop. Start may equal the size after a trailing
    // comma, which gives an empty piece.
    while (Start <= Text.size())
    {
        const std::size_t Comma = std::min(Text.find(',', Start), Text.size());
        const std::string_view Piece = Trim(Text.substr(Start, Comma - Start));
        int32 State = 0;
        // Pieces that are empty, not numeric or already listed are skipped without spoiling the
        // rest: "8,x,8,10" leaves 8 and 10.
        if (!Piece.empty() && ParseNumericPiece(Piece, State) &&
            std::find(Filter.States.begin(), Filter.States.end(), State) == Filter.States.end())
        {
            Filter.States.push_back(State);
        }
        Start = Comma + 1;
    }
    // A list without one usable number traces all states rather than none. It also marks the parse
    // as done, so the same text is not parsed again at the next call.
    if (Filter.States.empty())
    {
        Filter.bAllStates = true;
    }
}
} // namespace

bool IsPeopleTraceEnabled()
{
    return PeopleTraceSwitch != 0;
}

bool IsOpcodeTraceEnabled()
{
    return OpcodeTraceSwitch != 0;
}

bool IsPersonStateTraced(int32 PersonState)
{
    // The refresh must come before the lookup, or a changed list would be missed.
    RefreshTraceStateFilter();
    const FTraceStateFilter& Filter = GetFilter();
    return Filter.bAllStates ||
           std::find(Filter.States.begin(), Filter.States.end(), PersonState) != Filter.States.end();
}

bool IsBehaviorRecordTraceWanted(int32 PersonState)
{
    // The state test stands last because it may parse the list; with either switch off it is not
    // reached.
    return VERTIGYRO_LOGGING_ENABLED && IsPeopleTraceEnabled() && IsOpcodeTraceEnabled() &&
           IsPersonStateTraced(PersonState);
}

FVertigyroTraceGate GetRecordTraceGate(int32 PersonState)
{
    FVertigyroTraceGate Gate;
    Gate.bLog = IsBehaviorRecordTraceWanted(PersonState);
    // Recording a record line needs both replay flags and ignores the person's state, which is
    // only passed along.
    Gate.bRecord = GVertigyroReplayRecording && GVertigyroReplayRecordOpcodes;
    Gate.ReplayKind = RecordLineReplayKind;
    Gate.PersonState = PersonState;
    return Gate;
}

FVertigyroTraceGate GetHostTraceGate(int32 PersonState)
{
    FVertigyroTraceGate Gate;
    // Unlike record lines, host lines need neither the opcode switch to be logged nor the opcode
    // flag to be recorded.
    Gate.bLog = VERTIGYRO_LOGGING_ENABLED && IsPeopleTraceEnabled() && IsPersonStateTraced(PersonState);
    Gate.bRecord = GVertigyroReplayRecording;
    Gate.ReplayKind = HostLineReplayKind;
    Gate.PersonState = PersonState;
    return Gate;
}

FVertigyroTraceGate GetLogOnlyTraceGate(bool bWanted)
{
    // Only bLog is set here; the other fields keep the gate's own defaults.
    FVertigyroTraceGate Gate;
    Gate.bLog = VERTIGYRO_LOGGING_ENABLED && bWanted;
    return Gate;
}

void WritePeopleTraceLine(const FVertigyroTraceGate& Gate, const char* Format, ...)
{
    // Checked before formatting, so a closed gate costs no text work.
    if (!Gate.IsOpen())
    {
        return;
    }
    char Line[LineCapacity];
    va_list Arguments;
    va_start(Arguments, Format);
    // Writes at most 511 characters and the terminator. The text is formatted once, so the log and
    // the replay receive the same line.
    std::vsnprintf(Line, sizeof(Line), Format, Arguments);
    va_end(Arguments);
    if (Gate.bLog)
    {
        // The line is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        UE_LOG(LogVertigyroPeople, Log, "%s", Line);
    }
    if (Gate.bRecord)
    {
        RecordReplayEvent(Gate.ReplayKind, std::string(Line), nullptr, Gate.PersonState);
    }
}

// The names are string literals: callers may keep the pointer and must not free it. A number
// without a case gives "state", so the result is never null.
const char* GetPersonStateTraceName(int32 PersonState)
{
    switch (PersonState)
    {
    case EVertigyroPersonState::Ambient:
        return "ambient";
    case EVertigyroPersonState::Rescue:
        return "rescue";
    case EVertigyroPersonState::RooftopVictim:
        return "roof-victim";
    case EVertigyroPersonState::Rioter:
        return "rioter";
    case EVertigyroPersonState::TransportFare:
        return "transport";
    case EVertigyroPersonState::HospitalWorker:
        return "hospital";
    case EVertigyroPersonState::MedevacPatient:
        return "medevac";
    case EVertigyroPersonState::AerialCop:
        return "cop-air";
    case EVertigyroPersonState::FootCop:
        return "cop-foot";
    case EVertigyroPersonState::Fireman:
        return "fireman";
    case EVertigyroPersonState::Robber:
        return "robber";
    case EVertigyroPersonState::Arsonist:
        return "arsonist";
    case EVertigyroPersonState::Mugger:
        return "mugger";
    case EVertigyroPersonState::Burglar:
        return "burglar";
    case EVertigyroPersonState::BandLeader:
        return "band-leader";
    case EVertigyroPersonState::BandMember:
        return "band-member";
    default:
        return "state";
    }
}
