/*
 * Spot-checks the two fixed sound tables: numbered slots, each with one name and a folder
 * preference, and voice groups, each with a list of variant names. Rows are fetched by id, and ids
 * outside a table must give null. Slot ids start at 0, group ids at 1.
 */
#include "Audio/VertigyroSoundTables.h"

#include <gtest/gtest.h>

#include <string>

TEST(VertigyroSoundTablesTest, SlotRowsAndTheirFolderPreference)
{
    struct FCase
    {
        int32 SlotId;
        const char* Name;
        bool bPreferLanguageFolder;
    };
    // Several rows sit on the edges of the ranges that prefer the language folder: 46 and 47, 110
    // and 111, 129 and 130.
    const FCase Cases[] = {
        {0, "COPLOOP", false},   {17, "AMBSRN11", false}, {28, "CESSLP1", false},   {29, "HELP1", true},
        {30, "CA_CHING", false}, {32, "AMBSRN11", false}, {46, "AL02", false},      {47, "D1000", true},
        {74, "L009", true},      {110, "DIS068", true},   {111, "aDrOpen", false},  {113, "xWhoa", false},
        {126, "xWhoa", false},   {127, "BLIP1", false},   {129, "FIRESTAR", false}, {130, "D1019", true},
        {131, "D1020", true},
    };
    for (const FCase& Case : Cases)
    {
        const FVertigyroSoundSlotDef* const Def = FindSoundSlotDef(Case.SlotId);
        // Has to be an ASSERT, since the pointer is dereferenced right after.
        ASSERT_NE(Def, nullptr) << Case.SlotId;
        EXPECT_EQ(std::string(Def->Name), Case.Name) << Case.SlotId;
        EXPECT_EQ(Def->bPreferLanguageFolder, Case.bPreferLanguageFolder) << Case.SlotId;
    }
    int32 Preferring = 0;
    for (int32 SlotId = 0; SlotId < NumVertigyroSoundSlots; ++SlotId)
    {
        // Dereferenced without a null check, so every id below the slot count needs a row.
        Preferring += FindSoundSlotDef(SlotId)->bPreferLanguageFolder ? 1 : 0;
    }
    // Slot 29, then 47 to 110, which is 64 slots, then 130 and 131.
    EXPECT_EQ(Preferring, 1 + 64 + 2);
    EXPECT_EQ(FindSoundSlotDef(132), nullptr);
    EXPECT_EQ(FindSoundSlotDef(-1), nullptr);
}

TEST(VertigyroSoundTablesTest, VoiceGroupRows)
{
    ASSERT_EQ(GetVoiceGroupDefs().size(), 62u);
    EXPECT_EQ(FindVoiceGroupDef(0), nullptr);
    EXPECT_EQ(FindVoiceGroupDef(63), nullptr);
    EXPECT_EQ(FindVoiceGroupDef(1)->Variants, (std::vector<std::string>{"assert1", "assert2", "assert3", "assert4"}));
    // Names such as "trbnc_" keep their trailing underscore here; turning it into "#" is left to
    // the path lookup.
    EXPECT_EQ(FindVoiceGroupDef(37)->Variants, (std::vector<std::string>{"trbna", "trbnc_", "trbng", "trptb", "trpte",
                                                                         "trptf_", "tubab", "tubae", "tubaf_"}));
    EXPECT_EQ(FindVoiceGroupDef(46)->Variants.size(), 9u);
    EXPECT_EQ(FindVoiceGroupDef(60)->Variants, (std::vector<std::string>{"doropn"}));
    EXPECT_EQ(FindVoiceGroupDef(62)->Variants, (std::vector<std::string>{"REPAIR"}));
    for (const FVertigyroVoiceGroupDef& Def : GetVoiceGroupDefs())
    {
        EXPECT_FALSE(Def.Variants.empty()) << Def.Id;
    }
}
