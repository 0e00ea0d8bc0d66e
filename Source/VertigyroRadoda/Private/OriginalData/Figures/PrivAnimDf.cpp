/*
 * Reads the figures, skeletons and animation clips out of a resource container. ReadPrivAnimDf
 * loads the file and ParsePrivAnimDf runs the parser, which opens the container, indexes three
 * resource types by name and then reads each BODC figure with its skeleton and clip list. Clips
 * are stored in one list for the whole file, and figures refer to them by index, so a pose array
 * used by several figures is read once. Errors go straight into the caller's string, and a failed
 * parse leaves the output empty.
 */
#include "OriginalData/Figures/PrivAnimDf.h"

#include "Core/Files/FileHelper.h"
#include "Core/Strings/Printf.h"
#include "OriginalData/Install/DfFileCandidates.h"
#include "OriginalData/Install/DfResourceFile.h"

#include <optional>
#include <unordered_map>
#include <utility>

namespace
{
constexpr const char* PrivAnimDfCandidates[] = {"X/privanim.df", "X/PrivAnim.df", "X/PRIVANIM.DF"};

constexpr int32 SkeletonRecordBytes = 40;
constexpr int32 ClipListRecordBytes = 8;
constexpr int32 PoseRecordBytes = 8;
constexpr int64 FourCharacters = 4;

// A figure's other resources are named after it with the fourth character replaced.
std::string WithFourthCharacter(const std::string& Name, char Replacement)
{
    // With 'c' as replacement, "abcd" becomes "abcc"; a name of three characters or fewer comes
    // back unchanged.
    std::string Result = Name;
    if (Result.size() > 3)
    {
        Result[3] = Replacement;
    }
    return Result;
}

// The first resource of each name in a type, ignoring case: figures look up their skeletons, clip
// lists and poses by name, and a linear search per clip would grow with the square of the file.
class FResourceNameIndex
{
public:
    // A container without the type gives an empty index, so the error surfaces later, at the
    // figure that misses its resource. The index points into the container, which must outlive it
    // and stay unchanged.
    FResourceNameIndex(const FDfResourceFile& Container, std::string_view Type)
    {
        if (const FDfResourceType* const Resources = Container.FindType(Type))
        {
            for (const FDfResource& Resource : Resources->Resources)
            {
                // emplace ignores a name that is already present, which is what keeps the first
                // resource of each name.
                ByName.emplace(Resource.Name, &Resource);
            }
        }
    }

    const FDfResource* Find(const std::string& Name) const
    {
        const auto Found = ByName.find(Name);
        return Found == ByName.end() ? nullptr : Found->second;
    }

private:
    std::unordered_map<std::string, const FDfResource*, FCaseFoldHash, FCaseFoldEqual> ByName;
};

// Parses one file in one go: Parse fills the container first, since the indexes and the record
// reads depend on it. The byte span and the error string belong to the caller and must outlive the
// parser.
class FPrivAnimParser
{
public:
    FPrivAnimParser(std::span<const uint8> InBytes, std::string& InError)
        : Bytes(InBytes), Data(InBytes), Error(InError)
    {
    }

    bool Parse(FPrivAnimData& Out)
    {
        if (!FDfResourceFile::Parse(Bytes, Container, Error))
        {
            return false;
        }
        const FDfResourceType* const Figures = Container.FindType("BODC");
        if (!Figures || Figures->Resources.empty())
        {
            Error = "No BODC figure section found (is this privanim.df?).";
            return false;
        }
        // The indexes are optional members because they can be built only after the container has
        // been parsed.
        Skeletons.emplace(Container, "ARCP");
        ClipLists.emplace(Container, "ARLU");
        PoseArrays.emplace(Container, "ARPP");
        for (const FDfResource& Body : Figures->Resources)
        {
            // One bad figure ends the parse; the figures read before it are discarded by
            // ParsePrivAnimDf.
            if (!ReadFigure(Body, Out))
            {
                return false;
            }
        }
        if (Out.Figures.empty())
        {
            Error = "privanim.df contained no figures.";
            return false;
        }
        return true;
    }

private:
    bool ReadFigure(const FDfResource& Body, FPrivAnimData& Out)
    {
        FPrivAnimFigure Figure;
        Figure.Name = Body.Name;
        const FDfResource* const Skeleton = Skeletons->Find(WithFourthCharacter(Body.Name, 'c'));
        if (!Skeleton)
        {
            Error = Printf("Figure %s has no ARCP skeleton.", Body.Name.c_str());
            return false;
        }
        if (!ReadSkeleton(*Skeleton, Figure))
        {
            return false;
        }
        const FDfResource* const ClipList = ClipLists->Find(WithFourthCharacter(Body.Name, 'L'));
        if (!ClipList)
        {
            Error = Printf("Figure %s has no ARLU clip map.", Body.Name.c_str());
            return false;
        }
        if (!ReadClipList(*ClipList, Figure, Out))
        {
            return false;
        }
        Out.Figures.push_back(std::move(Figure));
        return true;
    }

    struct FRecordArray
    {
        int32 Rows = 0;
        int32 Columns = 0;
        // Byte offset of the first record within the file's bytes.
        int64 Records = 0;
        // The records of the first row; none without rows, where the columns would lie past the payload.
        int32 FirstRowRecords() const { return Rows > 0 ? Columns : 0; }
    };

    bool ReadRecordArray(const FDfResource& Resource, int32 RecordBytes, FRecordArray& Out)
    {
        return FDfResourceFile::GetRecordArray(Bytes, Container, Resource, RecordBytes, Out.Rows, Out.Columns,
                                               Out.Records, Error);
    }

    // Only the first row of the array is read, one 40-byte record per part: part 2 starts 80 bytes
    // after Records. The names are four characters each, at offsets 8 and 12.
    bool ReadSkeleton(const FDfResource& Resource, FPrivAnimFigure& Figure)
    {
        FRecordArray Array;
        if (!ReadRecordArray(Resource, SkeletonRecordBytes, Array))
        {
            return false;
        }
        const int32 Parts = Array.FirstRowRecords();
        Figure.SkeletonRows.resize(static_cast<std::size_t>(Parts));
        for (int32 Part = 0; Part < Parts; ++Part)
        {
            const int64 At = Array.Records + int64(Part) * SkeletonRecordBytes;
            FPrivAnimSkeletonRow& Row = Figure.SkeletonRows[static_cast<std::size_t>(Part)];
            Row.Kind = Data.Byte(At);
            Row.Byte1 = Data.Byte(At + 1);
            Row.Byte2 = Data.Byte(At + 2);
            Row.ColorSlot = Data.Byte(At + 3);
            Row.Flags = Data.Byte(At + 4);
            Row.FixedColor = Data.Byte(At + 5);
            Row.PartName = Data.Text(At + 8, FourCharacters);
            Row.ParentName = Data.Text(At + 12, FourCharacters);
            Row.SizeA = Data.Float(At + 28);
            Row.SizeB = Data.Float(At + 32);
            Row.Taper = Data.Float(At + 36);
        }
        // A second pass, because a part may name a parent that comes after it. The search does not
        // stop at a match, so among parts of the same name the last one wins; -1 means that no
        // part has the name.
        for (FPrivAnimSkeletonRow& Row : Figure.SkeletonRows)
        {
            Row.ParentIndex = -1;
            for (int32 Candidate = 0; Candidate < Parts; ++Candidate)
            {
                if (EqualsIgnoreCase(Figure.SkeletonRows[static_cast<std::size_t>(Candidate)].PartName, Row.ParentName))
                {
                    Row.ParentIndex = Candidate;
                }
            }
        }
        return true;
    }

    // Each entry is a four-character clip name followed by a four-character pose key. The key
    // leads to the pose resource, whose fourth character is 'i': "walk" is looked up as "wali".
    bool ReadClipList(const FDfResource& Resource, FPrivAnimFigure& Figure, FPrivAnimData& Out)
    {
        FRecordArray Array;
        if (!ReadRecordArray(Resource, ClipListRecordBytes, Array))
        {
            return false;
        }
        const int32 Entries = Array.FirstRowRecords();
        for (int32 Entry = 0; Entry < Entries; ++Entry)
        {
            const int64 At = Array.Records + int64(Entry) * ClipListRecordBytes;
            const std::string ClipName = Data.Text(At, FourCharacters);
            const std::string PoseKey = Data.Text(At + 4, FourCharacters);
            // The map lives as long as the parser, so this also finds clips that an earlier figure
            // has read.
            const auto Built = ClipIndexByPoseKey.find(PoseKey);
            if (Built != ClipIndexByPoseKey.end())
            {
                // When a clip name occurs twice in the list, the later entry replaces the earlier
                // one.
                Figure.ClipIndexByName.insert_or_assign(ClipName, Built->second);
                continue;
            }
            const FDfResource* const Poses = PoseArrays->Find(WithFourthCharacter(PoseKey, 'i'));
            if (!Poses)
            {
                // An entry without a pose resource is skipped and its clip is simply not found
                // later, whereas a pose resource that cannot be read fails the whole file.
                continue;
            }
            FPrivAnimClip Clip;
            if (!ReadPoses(*Poses, PoseKey, Clip))
            {
                return false;
            }
            // Taken before push_back, so it is the index the new clip is about to get. Clips are
            // only appended, which keeps earlier indices valid.
            const int32 ClipIndex = static_cast<int32>(Out.Clips.size());
            Out.Clips.push_back(std::move(Clip));
            ClipIndexByPoseKey.emplace(PoseKey, ClipIndex);
            Figure.ClipIndexByName.insert_or_assign(ClipName, ClipIndex);
        }
        return true;
    }

    bool ReadPoses(const FDfResource& Resource, const std::string& PoseKey, FPrivAnimClip& Clip)
    {
        FRecordArray Array;
        if (!ReadRecordArray(Resource, PoseRecordBytes, Array))
        {
            return false;
        }
        Clip.Name = PoseKey;
        Clip.FrameCount = Array.Rows;
        Clip.PartCount = Array.Columns;
        // Rows are frames and columns are parts, so part p of frame f is at f * PartCount + p;
        // with 15 parts, part 3 of frame 2 is pose 33. ComputeHeightScale relies on this order.
        // The product is taken in 64 bits so that it cannot overflow.
        const int64 Count = int64(Array.Rows) * Array.Columns;
        Clip.Poses.resize(static_cast<std::size_t>(Count));
        for (int64 Index = 0; Index < Count; ++Index)
        {
            const int64 At = Array.Records + Index * PoseRecordBytes;
            FPrivAnimPose& Pose = Clip.Poses[static_cast<std::size_t>(Index)];
            // The order of this table is the order of the bytes in the record. The bytes are
            // signed: 255 is read as -1.
            int8* const Fields[8] = {&Pose.X1, &Pose.Y1, &Pose.Z1, &Pose.Unused1,
                                     &Pose.X2, &Pose.Y2, &Pose.Z2, &Pose.Unused2};
            for (int64 Field = 0; Field < 8; ++Field)
            {
                *Fields[Field] = static_cast<int8>(Data.Byte(At + Field));
            }
        }
        return true;
    }

    std::span<const uint8> Bytes;
    FDfBytes Data;
    std::string& Error;
    // Declared before the indexes, so that it is destroyed after them.
    FDfResourceFile Container;
    std::optional<FResourceNameIndex> Skeletons;
    std::optional<FResourceNameIndex> ClipLists;
    std::optional<FResourceNameIndex> PoseArrays;
    std::map<std::string, int32, FCaseFoldLess> ClipIndexByPoseKey;
};
} // namespace

// Returns the first figure of that name, ignoring case, or -1.
int32 FPrivAnimData::FindFigureIndex(std::string_view Name) const
{
    for (std::size_t Index = 0; Index < Figures.size(); ++Index)
    {
        if (EqualsIgnoreCase(Figures[Index].Name, Name))
        {
            return static_cast<int32>(Index);
        }
    }
    return -1;
}

const FPrivAnimClip* FPrivAnimData::FindClip(const FPrivAnimFigure& Figure, std::string_view ClipName) const
{
    const auto Found = Figure.ClipIndexByName.find(ClipName);
    // The index is checked against Clips as well, so a figure paired with other data yields null
    // instead of a read past the end.
    if (Found == Figure.ClipIndexByName.end() || Found->second < 0 || Found->second >= static_cast<int32>(Clips.size()))
    {
        return nullptr;
    }
    // Points into Clips, so it is valid only while that vector is neither changed nor destroyed.
    return &Clips[static_cast<std::size_t>(Found->second)];
}

std::string FindPrivAnimDfPath(const std::string& Root)
{
    return FindFirstExistingCandidate(Root, PrivAnimDfCandidates);
}

bool ReadPrivAnimDf(const std::string& Path, FPrivAnimData& OutData, std::string& OutError)
{
    // Cleared here as well as in ParsePrivAnimDf, because a file that cannot be loaded never gets
    // that far.
    OutData = FPrivAnimData();
    std::vector<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, Path))
    {
        OutError = Printf("Failed to read '%s'.", Path.c_str());
        return false;
    }
    return ParsePrivAnimDf(Bytes, OutData, OutError);
}

bool ParsePrivAnimDf(std::span<const uint8> Bytes, FPrivAnimData& OutData, std::string& OutError)
{
    OutData = FPrivAnimData();
    // Parsed into a local and moved out on success, so a caller never sees figures from a file
    // that failed halfway.
    FPrivAnimData Result;
    FPrivAnimParser Parser(Bytes, OutError);
    if (!Parser.Parse(Result))
    {
        return false;
    }
    OutData = std::move(Result);
    return true;
}
