/*
 * Parses, edits and writes an in-memory ini file. Parsed lines and typed setters end in the same
 * section edit methods, so both follow one set of replace and compare rules. Names are found by
 * linear scan, which keeps file order and lets the first match win. The edit methods report
 * whether they changed anything, and the typed setters and removers turn that into bDirty, while
 * parsing ignores it and leaves bDirty alone. Stored values stay raw: setters quote on the way in
 * and getters unquote on the way out.
 */
#include "Core/Config/ConfigFile.h"

#include "Core/Config/ConfigValueParsing.h"
#include "Core/Strings/CaseRules.h"

#include <algorithm>
#include <utility>

// [section]

const std::string* FConfigSection::FindValue(std::string_view Key) const
{
    for (const FConfigPair& Pair : Pairs)
    {
        if (EqualsIgnoreCase(Pair.Key, Key))
        {
            // Points into Pairs, so a later edit of the section can leave it dangling; GetString
            // uses the value at once and keeps no pointer.
            return &Pair.Value;
        }
    }
    return nullptr;
}

std::vector<std::string> FConfigSection::FindValues(std::string_view Key) const
{
    std::vector<std::string> Values;
    for (const FConfigPair& Pair : Pairs)
    {
        if (EqualsIgnoreCase(Pair.Key, Key))
        {
            Values.push_back(Pair.Value);
        }
    }
    return Values;
}

bool FConfigSection::SetValue(std::string_view Key, std::string_view RawValue)
{
    return SetValues(Key, {std::string(RawValue)});
}

bool FConfigSection::SetValues(std::string_view Key, const std::vector<std::string>& RawValues)
{
    // Values compare exactly, case and order included, so storing the same list again reports no
    // change. An empty list for an absent key also stops here; for a present key it goes on and
    // removes the entries.
    if (FindValues(Key) == RawValues)
    {
        return false;
    }
    // The new entries take the place of the first old one, so the key keeps its position.
    auto Position = std::find_if(Pairs.begin(), Pairs.end(),
                                 [Key](const FConfigPair& Pair) { return EqualsIgnoreCase(Pair.Key, Key); });
    // Name and index are taken before the erase, which invalidates Position. An existing key keeps
    // its spelling: setting "width" where "Width" is stored still yields Width.
    const std::string KeyName = Position != Pairs.end() ? Position->Key : std::string(Key);
    const size_t InsertAt = static_cast<size_t>(Position - Pairs.begin());
    std::erase_if(Pairs, [Key](const FConfigPair& Pair) { return EqualsIgnoreCase(Pair.Key, Key); });
    std::vector<FConfigPair> NewPairs;
    for (const std::string& Value : RawValues)
    {
        NewPairs.push_back({KeyName, Value});
    }
    // Entries ahead of the first match survive the erase, so the index still fits. With A=1, K=2,
    // B=3, K=4 and new values 5 and 6 for K, InsertAt is 1, the erase leaves A and B, and the
    // result is A=1, K=5, K=6, B=3.
    Pairs.insert(Pairs.begin() + static_cast<std::ptrdiff_t>(std::min(InsertAt, Pairs.size())), NewPairs.begin(),
                 NewPairs.end());
    return true;
}

bool FConfigSection::AddValue(std::string_view Key, std::string_view RawValue)
{
    Pairs.push_back({std::string(Key), std::string(RawValue)});
    return true;
}

bool FConfigSection::AddUniqueValue(std::string_view Key, std::string_view RawValue)
{
    // Case is ignored for the key but not for the value, so adding "Paths" with A and then "paths"
    // with a keeps both entries.
    const bool bPresent =
        std::any_of(Pairs.begin(), Pairs.end(),
                    [&](const FConfigPair& Pair) { return EqualsIgnoreCase(Pair.Key, Key) && Pair.Value == RawValue; });
    return !bPresent && AddValue(Key, RawValue);
}

bool FConfigSection::RemoveValue(std::string_view Key, std::string_view RawValue)
{
    const auto Found = std::find_if(Pairs.begin(), Pairs.end(),
                                    [&](const FConfigPair& Pair)
                                    { return EqualsIgnoreCase(Pair.Key, Key) && Pair.Value == RawValue; });
    if (Found == Pairs.end())
    {
        return false;
    }
    Pairs.erase(Found);
    return true;
}

bool FConfigSection::RemoveKey(std::string_view Key)
{
    return std::erase_if(Pairs, [Key](const FConfigPair& Pair) { return EqualsIgnoreCase(Pair.Key, Key); }) > 0;
}

bool FConfigSection::Empty()
{
    const bool bHadPairs = !Pairs.empty();
    Pairs.clear();
    return bHadPairs;
}

// [file: text]

void FConfigFile::ProcessInputFileContents(std::string_view Text)
{
    FConfigSection* Current = nullptr;
    size_t LineStart = 0;
    // A last line without a newline ends at Text.size(), which moves LineStart one past the size
    // and stops the loop. For "A\n", of size 2, LineStart goes 0, 2, 3, the second pass seeing an
    // empty line.
    while (LineStart <= Text.size())
    {
        size_t LineEnd = Text.find('\n', LineStart);
        if (LineEnd == std::string_view::npos)
        {
            LineEnd = Text.size();
        }
        const std::string_view Line = TrimConfigWhitespace(Text.substr(LineStart, LineEnd - LineStart));
        LineStart = LineEnd + 1;

        if (Line.empty() || Line.front() == ';' || Line.front() == '#')
        {
            continue;
        }
        if (Line.front() == '[')
        {
            const size_t Close = Line.find(']');
            if (Close != std::string_view::npos)
            {
                // Adding a section may reallocate Sections and invalidate the old Current, which
                // this same assignment replaces. A repeated header returns to the existing
                // section, which is how a user file merges into the sections of its defaults.
                Current = &FindOrAddSection(TrimConfigWhitespace(Line.substr(1, Close - 1)));
            }
            continue;
        }
        if (!Current)
        {
            continue;
        }

        const char Command = Line.front();
        const bool bHasCommand = Command == '+' || Command == '-' || Command == '.' || Command == '!';
        const std::string_view Body = bHasCommand ? Line.substr(1) : Line;
        const size_t Equals = Body.find('=');
        // Only "!" may stand without "=". In that case Equals is npos, and the substr below takes
        // the whole body as the key.
        if (Equals == std::string_view::npos && Command != '!')
        {
            continue;
        }
        const std::string_view Key = TrimConfigWhitespace(Body.substr(0, Equals));
        if (Key.empty())
        {
            continue;
        }
        const std::string_view Value =
            Equals == std::string_view::npos ? std::string_view() : TrimConfigWhitespace(Body.substr(Equals + 1));
        switch (Command)
        {
        case '+':
            Current->AddUniqueValue(Key, Value);
            break;
        case '.':
            Current->AddValue(Key, Value);
            break;
        case '-':
            Current->RemoveValue(Key, Value);
            break;
        case '!':
            Current->RemoveKey(Key);
            break;
        // Here Command is just the first character of the key, and Body is the whole line. "K=1"
        // followed by "K=2" leaves only 2, while "K=1" followed by ".K=2" keeps both.
        default:
            Current->SetValue(Key, Value);
            break;
        }
    }
}

std::string FConfigFile::WriteToString(const FConfigFile* Defaults) const
{
    std::string Text;
    for (const FConfigSection& Section : Sections)
    {
        if (!Text.empty())
        {
            Text += '\n';
        }
        Text += '[' + Section.GetName() + "]\n";
        if (const FConfigSection* DefaultSection = Defaults ? Defaults->FindSection(Section.GetName()) : nullptr)
        {
            // Remembers the names already written, because an array in the defaults repeats its
            // key: K=1 and K=2 there, with K gone here, give a single "!K" line.
            std::vector<std::string> Cleared;
            for (const FConfigPair& Pair : DefaultSection->GetPairs())
            {
                const bool bAlreadyCleared =
                    std::any_of(Cleared.begin(), Cleared.end(),
                                [&](const std::string& Key) { return EqualsIgnoreCase(Key, Pair.Key); });
                if (!Section.ContainsKey(Pair.Key) && !bAlreadyCleared)
                {
                    Cleared.push_back(Pair.Key);
                    Text += '!' + Pair.Key + '\n';
                }
            }
        }
        // The plain first line replaces whatever the defaults hold for the key. Later entries need
        // "." because "+" would drop repeats on reading: two entries K=a become "K=a" and ".K=a".
        // The views point at keys in this section, which stays unmodified during the loop.
        std::vector<std::string_view> Written;
        for (const FConfigPair& Pair : Section.GetPairs())
        {
            const bool bRepeat = std::any_of(Written.begin(), Written.end(),
                                             [&](std::string_view Key) { return EqualsIgnoreCase(Key, Pair.Key); });
            if (bRepeat)
            {
                Text += '.';
            }
            else
            {
                Written.push_back(Pair.Key);
            }
            Text += Pair.Key + '=' + Pair.Value + '\n';
        }
    }
    return Text;
}

// [file: sections]

const FConfigSection* FConfigFile::FindSection(std::string_view SectionName) const
{
    for (const FConfigSection& Section : Sections)
    {
        if (EqualsIgnoreCase(Section.GetName(), SectionName))
        {
            return &Section;
        }
    }
    return nullptr;
}

FConfigSection* FConfigFile::FindSection(std::string_view SectionName)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting the const away is allowed because this object is not const here.
    return const_cast<FConfigSection*>(std::as_const(*this).FindSection(SectionName));
}

FConfigSection& FConfigFile::FindOrAddSection(std::string_view SectionName)
{
    if (FConfigSection* Found = FindSection(SectionName))
    {
        return *Found;
    }
    // The reference lasts only until another section is added, since that may move the vector's
    // storage.
    return Sections.emplace_back(std::string(SectionName));
}

std::vector<std::string> FConfigFile::GetSectionNames() const
{
    std::vector<std::string> Names;
    for (const FConfigSection& Section : Sections)
    {
        Names.push_back(Section.GetName());
    }
    return Names;
}

void FConfigFile::Empty()
{
    // Worked out before the clear, while Sections still shows whether there was anything to lose.
    // An earlier dirty flag is kept.
    bDirty = bDirty || !Sections.empty();
    Sections.clear();
}

// [file: typed values]

bool FConfigFile::GetString(std::string_view Section, std::string_view Key, std::string& OutValue) const
{
    const FConfigSection* Found = FindSection(Section);
    // For a key with several entries this reads the first one; GetArray reads them all.
    const std::string* Value = Found ? Found->FindValue(Key) : nullptr;
    if (!Value)
    {
        return false;
    }
    OutValue = UnquoteConfigValue(*Value);
    return true;
}

bool FConfigFile::GetInt(std::string_view Section, std::string_view Key, int32& OutValue) const
{
    std::string Text;
    // Parsing sees the unquoted text and runs only when the key exists. A false result therefore
    // does not tell a missing key from an unreadable value.
    return GetString(Section, Key, Text) && ParseConfigInt32(Text, OutValue);
}

bool FConfigFile::GetFloat(std::string_view Section, std::string_view Key, float& OutValue) const
{
    std::string Text;
    return GetString(Section, Key, Text) && ParseConfigFloat(Text, OutValue);
}

bool FConfigFile::GetDouble(std::string_view Section, std::string_view Key, double& OutValue) const
{
    std::string Text;
    return GetString(Section, Key, Text) && ParseConfigDouble(Text, OutValue);
}

bool FConfigFile::GetBool(std::string_view Section, std::string_view Key, bool& OutValue) const
{
    std::string Text;
    return GetString(Section, Key, Text) && ParseConfigBool(Text, OutValue);
}

bool FConfigFile::GetArray(std::string_view Section, std::string_view Key, std::vector<std::string>& OutValues) const
{
    // Cleared before the lookup, so unlike with the single-value getters, a default list passed in
    // does not survive a missing key.
    OutValues.clear();
    const FConfigSection* Found = FindSection(Section);
    if (!Found)
    {
        return false;
    }
    for (const std::string& Value : Found->FindValues(Key))
    {
        OutValues.push_back(UnquoteConfigValue(Value));
    }
    return !OutValues.empty();
}

void FConfigFile::SetString(std::string_view Section, std::string_view Key, std::string_view Value)
{
    // Quoting comes first so that raw text is compared with raw text. If the key held several
    // entries, they collapse into this one.
    if (FindOrAddSection(Section).SetValue(Key, QuoteConfigValueIfNeeded(Value)))
    {
        bDirty = true;
    }
}

void FConfigFile::SetInt(std::string_view Section, std::string_view Key, int32 Value)
{
    // Numbers are compared as text, so setting 80 over a stored "0080" rewrites the entry and
    // marks the file dirty.
    SetString(Section, Key, std::to_string(Value));
}

void FConfigFile::SetFloat(std::string_view Section, std::string_view Key, float Value)
{
    SetString(Section, Key, FormatConfigFloat(Value));
}

void FConfigFile::SetDouble(std::string_view Section, std::string_view Key, double Value)
{
    SetString(Section, Key, FormatConfigDouble(Value));
}

void FConfigFile::SetBool(std::string_view Section, std::string_view Key, bool bValue)
{
    SetString(Section, Key, FormatConfigBool(bValue));
}

void FConfigFile::SetArray(std::string_view Section, std::string_view Key, const std::vector<std::string>& Values)
{
    std::vector<std::string> RawValues;
    for (const std::string& Value : Values)
    {
        RawValues.push_back(QuoteConfigValueIfNeeded(Value));
    }
    // An empty Values removes every entry of the key, and the file becomes dirty only if there
    // were some.
    if (FindOrAddSection(Section).SetValues(Key, RawValues))
    {
        bDirty = true;
    }
}

bool FConfigFile::RemoveKey(std::string_view Section, std::string_view Key)
{
    // Looks up without adding, so removing from an unknown section does not create it.
    FConfigSection* Found = FindSection(Section);
    if (Found && Found->RemoveKey(Key))
    {
        bDirty = true;
        return true;
    }
    return false;
}

void FConfigFile::EmptySection(std::string_view Section)
{
    FConfigSection* Found = FindSection(Section);
    if (Found && Found->Empty())
    {
        bDirty = true;
    }
}
