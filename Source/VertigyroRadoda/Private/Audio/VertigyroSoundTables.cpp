/*
 * Holds two constant tables and hands out read-only views of them: sound slots, found by position,
 * and voice groups, found by searching for their id. The slot table is a compile-time array, so
 * the order of its rows is the slot numbering itself. The voice groups own strings and vectors, so
 * they are built at run time on first use and shared by the search and the span getter. Both
 * lookups answer null for a number they do not hold, and what they return points into the tables
 * rather than at copies.
 */
#include "Audio/VertigyroSoundTables.h"

#include <algorithm>
#include <array>

namespace
{
// Slots 17 and 32 share a file and are still two slots; 113 to 126 are the voice slots, whose
// table name only stands in until a variant is assigned; D1019 and D1020 continue the D1000 run
// after them.
constexpr std::array<FVertigyroSoundSlotDef, NumVertigyroSoundSlots> SoundSlotDefs = {{
    {"COPLOOP", false},  // 0
    {"EXPLODE", false},  // 1
    {"CHOPSTOP", false}, // 2
    {"CHOPSTAR", false}, // 3
    {"BLDEXPL", false},  // 4
    {"MACHGUN1", false}, // 5
    {"MISSILE", false},  // 6
    {"BOOM1", false},    // 7
    {"PUNCH3", false},   // 8
    {"KAPOW4", false},   // 9
    {"SPLISH", false},   // 10
    {"FIREMIS2", false}, // 11
    {"MEVAC", false},    // 12
    {"FIRELP11", false}, // 13
    {"MOTOROLD", false}, // 14
    {"DOUSE", false},    // 15
    {"FIREDMG", false},  // 16
    {"AMBSRN11", false}, // 17
    {"FIRESIRE", false}, // 18
    {"POLICESI", false}, // 19
    {"FIRHOSLP", false}, // 20
    {"WINCHLP", false},  // 21
    {"SOFTBMP2", false}, // 22
    {"TGSHWH", false},   // 23
    {"TGPOP", false},    // 24
    {"TRAIN1", false},   // 25
    {"CRSH2", false},    // 26
    {"DIVE1", false},    // 27
    {"CESSLP1", false},  // 28
    {"HELP1", true},     // 29
    {"CA_CHING", false}, // 30
    {"WATERCAN", false}, // 31
    {"AMBSRN11", false}, // 32
    {"CHEER", false},    // 33
    {"BOO", false},      // 34
    {"UFO", false},      // 35
    {"LASER", false},    // 36
    {"DOROPN", false},   // 37
    {"DORCLS", false},   // 38
    {"HORN1", false},    // 39
    {"HORN2", false},    // 40
    {"HORN3", false},    // 41
    {"ACCEL2", false},   // 42
    {"TSCREECH", false}, // 43
    {"GASOUT", false},   // 44
    {"AL01", false},     // 45
    {"AL02", false},     // 46
    {"D1000", true},     // 47
    {"D1001", true},     // 48
    {"D1002", true},     // 49
    {"D1003", true},     // 50
    {"D1004", true},     // 51
    {"D1005", true},     // 52
    {"D1006", true},     // 53
    {"D1007", true},     // 54
    {"D1008", true},     // 55
    {"D1009", true},     // 56
    {"D1010", true},     // 57
    {"D1011", true},     // 58
    {"D1012", true},     // 59
    {"D1013", true},     // 60
    {"D1014", true},     // 61
    {"D1015", true},     // 62
    {"D1016", true},     // 63
    {"D1017", true},     // 64
    {"D1018", true},     // 65
    {"L001", true},      // 66
    {"L002", true},      // 67
    {"L003", true},      // 68
    {"L004", true},      // 69
    {"L005", true},      // 70
    {"L006", true},      // 71
    {"L007", true},      // 72
    {"L008", true},      // 73
    {"L009", true},      // 74
    {"D2001", true},     // 75
    {"D2002", true},     // 76
    {"D2003", true},     // 77
    {"D2004", true},     // 78
    {"D2005", true},     // 79
    {"D2006", true},     // 80
    {"D2007", true},     // 81
    {"D2008", true},     // 82
    {"D2009", true},     // 83
    {"D2010", true},     // 84
    {"D2011", true},     // 85
    {"D2012", true},     // 86
    {"D2013", true},     // 87
    {"D2014", true},     // 88
    {"D2015", true},     // 89
    {"D2016", true},     // 90
    {"D2017", true},     // 91
    {"D2018", true},     // 92
    {"D2019", true},     // 93
    {"D2020", true},     // 94
    {"DIS053", true},    // 95
    {"DIS054", true},    // 96
    {"DIS055", true},    // 97
    {"DIS056", true},    // 98
    {"DIS057", true},    // 99
    {"DIS058", true},    // 100
    {"DIS059", true},    // 101
    {"DIS060", true},    // 102
    {"DIS061", true},    // 103
    {"DIS062", true},    // 104
    {"DIS063", true},    // 105
    {"DIS064", true},    // 106
    {"DIS065", true},    // 107
    {"DIS066", true},    // 108
    {"DIS067", true},    // 109
    {"DIS068", true},    // 110
    {"aDrOpen", false},  // 111
    {"aDrClose", false}, // 112
    {"xWhoa", false},    // 113
    {"xWhoa", false},    // 114
    {"xWhoa", false},    // 115
    {"xWhoa", false},    // 116
    {"xWhoa", false},    // 117
    {"xWhoa", false},    // 118
    {"xWhoa", false},    // 119
    {"xWhoa", false},    // 120
    {"xWhoa", false},    // 121
    {"xWhoa", false},    // 122
    {"xWhoa", false},    // 123
    {"xWhoa", false},    // 124
    {"xWhoa", false},    // 125
    {"xWhoa", false},    // 126
    {"BLIP1", false},    // 127
    {"NOEQUIP", false},  // 128
    {"FIRESTAR", false}, // 129
    {"D1019", true},     // 130
    {"D1020", true},     // 131
}};

// A trailing underscore in a variant stands for "#" in the file name.
const std::vector<FVertigyroVoiceGroupDef>& VoiceGroupDefs()
{
    // Built on the first call, and the language guarantees a single initialisation even when
    // several threads arrive together. Being const, the vector never reallocates, so pointers and
    // spans into it stay valid after this function returns. A group has from one to nine variants,
    // and a variant may belong to more than one group: "spacidle" is the whole of group 45 and
    // also one of the nine in group 46, whose other eight each have a group of their own in 47 to
    // 54.
    static const std::vector<FVertigyroVoiceGroupDef> Defs = {
        {1, {"assert1", "assert2", "assert3", "assert4"}},
        {2, {"duno1", "duno2", "duno3", "duno4"}},
        {3, {"hohum1", "hohum2", "hohum3", "hohum4", "hohum5"}},
        {4, {"query1", "query2"}},
        {5, {"sad1", "sad2", "sad3"}},
        {6, {"titer1", "titer2", "titer3", "titer4", "titer5", "titer6"}},
        {7, {"gogirl1", "gogirl2", "gogirl3", "gogirl4", "gogirl5", "gogirl6"}},
        {8, {"grunt1", "grunt2", "grunt3", "grunt4", "grunt5", "grunt6"}},
        {9, {"woh1", "woh2", "woh3", "woh4"}},
        {10, {"hey1", "hey2", "hey3"}},
        {11, {"hithere1", "hithere2", "hithere3"}},
        {12, {"ah1", "ah2"}},
        {13, {"achdie1", "achdie2", "achdie3"}},
        {14, {"xFtShoes"}},
        {15, {"arrest1", "arrest2"}},
        {16, {"gimme1", "gimme2"}},
        {17, {"sinistr1", "sinistr2", "sinistr3", "sinistr4"}},
        {18, {"hicute1", "hicute2", "hicute3", "hicute4"}},
        {19, {"mdvc1"}},
        {20, {"mdvc2"}},
        {21, {"mdvc3"}},
        {22, {"mdvc4"}},
        {23, {"pol1"}},
        {24, {"pol2"}},
        {25, {"pol3"}},
        {26, {"pol4"}},
        {27, {"pol5"}},
        {28, {"pol6"}},
        {29, {"grntsplt"}},
        {30, {"grnthit1", "grnthit2"}},
        {31, {"Bodyhit2"}},
        {32, {"FallWhsl"}},
        {33, {"UFOup"}},
        {34, {"bowang"}},
        {35, {"ohdrat"}},
        {36, {"chewgum1"}},
        {37, {"trbna", "trbnc_", "trbng", "trptb", "trpte", "trptf_", "tubab", "tubae", "tubaf_"}},
        {38, {"march"}},
        {39, {"kissA", "kissB", "kissG"}},
        {40, {"xFtHeels"}},
        {41, {"xFtBoots"}},
        {42, {"Bnghyt", "Bnggng", "bngthrm"}},
        {43, {"btchmp"}},
        {44, {"hithead"}},
        {45, {"spacidle"}},
        {46, {"atomchg", "ftrchkbr", "hum", "decphum", "popon", "trnsfrm", "spacidle", "pasfstB", "passlwB"}},
        {47, {"atomchg"}},
        {48, {"ftrchkbr"}},
        {49, {"hum"}},
        {50, {"decphum"}},
        {51, {"popon"}},
        {52, {"trnsfrm"}},
        {53, {"pasfstB"}},
        {54, {"passlwB"}},
        {55, {"doorah"}},
        {56, {"MORITURI"}},
        {57, {"hgun1", "hgun2", "hgun3"}},
        {58, {"EKG"}},
        {59, {"spray"}},
        {60, {"doropn"}},
        {61, {"slide"}},
        {62, {"REPAIR"}},
    };
    return Defs;
}
} // namespace

// The id is used directly as the row index, so inserting or removing a row would renumber every
// slot after it. Slot 47 gives "D1000" with the language folder preferred, and slot 130 gives
// "D1019" although "D1018" sits at 65.
const FVertigyroSoundSlotDef* FindSoundSlotDef(int32 SlotId)
{
    // Both ends must be refused before the cast below: -1 would turn into a huge size_t, and the
    // array's operator[] is not obliged to check its index. With 132 rows, 131 is the last id that
    // passes.
    if (SlotId < 0 || SlotId >= NumVertigyroSoundSlots)
    {
        return nullptr;
    }
    return &SoundSlotDefs[static_cast<size_t>(SlotId)];
}

// Compares ids instead of computing an index, so the result depends on each row's Id and not on
// its place. The search is linear over a few dozen rows, and an id such as 0 or 63 reaches the end
// and gives null.
const FVertigyroVoiceGroupDef* FindVoiceGroupDef(int32 GroupId)
{
    const std::vector<FVertigyroVoiceGroupDef>& Defs = VoiceGroupDefs();
    const auto Found = std::find_if(Defs.begin(), Defs.end(),
                                    [GroupId](const FVertigyroVoiceGroupDef& Def) { return Def.Id == GroupId; });
    // The end iterator has to be ruled out before it is dereferenced. "&*" then turns the iterator
    // into a plain pointer to the element inside the static vector.
    return Found == Defs.end() ? nullptr : &*Found;
}

// The span views the same static vector that the search uses, so nothing is copied and it may be
// kept. Whichever of the two functions is called first builds the table.
std::span<const FVertigyroVoiceGroupDef> GetVoiceGroupDefs()
{
    return VoiceGroupDefs();
}
