/*
 * Answers what a key is called and what kind of key it is. A constant array of rows is turned, on
 * first use, into a vector of FKeyDetails plus an index by name, and is not altered after that.
 * The FKey methods here all go through GetDetails, which asks EKeys::GetKeyDetails, which searches
 * the index. The EKeys constants at the end repeat the names of the rows, and this matching text
 * alone ties a constant to its flags and display names.
 */
#include "Input/Keys/Keys.h"

#include <unordered_map>

namespace
{
// The flags as plain numbers, so that a row can combine them without casts, as in Gamepad |
// Analog. The result of | is an int, which the braces accept for a uint8 field because it is a
// constant that fits.
constexpr uint8 Gamepad = static_cast<uint8>(EKeyFlags::GamepadKey);
constexpr uint8 Mouse = static_cast<uint8>(EKeyFlags::MouseButton);
constexpr uint8 Modifier = static_cast<uint8>(EKeyFlags::ModifierKey);
constexpr uint8 Analog = static_cast<uint8>(EKeyFlags::Analog);

// One row of source data. With nothing but character pointers and a number in it, the array can be
// constexpr and is ready before any static constructor runs.
struct FKeyRow
{
    // The key's identity: it becomes the FName that lookups compare, so it must match the string
    // in the EKeys definition exactly.
    const char* Name;
    const char* LongDisplayName;
    // Empty when there is no shorter form, in which case GetDisplayName uses the long one.
    const char* ShortDisplayName;
    // Zero for a key that is neither a modifier, a mouse button, a gamepad key nor an axis.
    uint8 Flags;
};

// The engine's key names and display names. Built from strings rather than the EKeys members so
// it does not depend on the order static objects are made in.
constexpr FKeyRow KeyRows[] = {
    {"BackSpace", "Backspace", "", 0},
    {"Tab", "Tab", "", 0},
    {"Enter", "Enter", "", 0},
    {"Pause", "Pause", "", 0},
    {"CapsLock", "Caps Lock", "Caps", 0},
    {"Escape", "Escape", "Esc", 0},
    {"SpaceBar", "Space Bar", "Space", 0},
    {"PageUp", "Page Up", "PgUp", 0},
    {"PageDown", "Page Down", "PgDn", 0},
    {"End", "End", "", 0},
    {"Home", "Home", "", 0},
    {"Left", "Left", "", 0},
    {"Up", "Up", "", 0},
    {"Right", "Right", "", 0},
    {"Down", "Down", "", 0},
    {"Insert", "Insert", "Ins", 0},
    {"Delete", "Delete", "Del", 0},
    {"Zero", "0", "", 0},
    {"One", "1", "", 0},
    {"Two", "2", "", 0},
    {"Three", "3", "", 0},
    {"Four", "4", "", 0},
    {"Five", "5", "", 0},
    {"Six", "6", "", 0},
    {"Seven", "7", "", 0},
    {"Eight", "8", "", 0},
    {"Nine", "9", "", 0},
    {"A", "A", "", 0},
    {"B", "B", "", 0},
    {"C", "C", "", 0},
    {"D", "D", "", 0},
    {"E", "E", "", 0},
    {"F", "F", "", 0},
    {"G", "G", "", 0},
    {"H", "H", "", 0},
    {"I", "I", "", 0},
    {"J", "J", "", 0},
    {"K", "K", "", 0},
    {"L", "L", "", 0},
    {"M", "M", "", 0},
    {"N", "N", "", 0},
    {"O", "O", "", 0},
    {"P", "P", "", 0},
    {"Q", "Q", "", 0},
    {"R", "R", "", 0},
    {"S", "S", "", 0},
    {"T", "T", "", 0},
    {"U", "U", "", 0},
    {"V", "V", "", 0},
    {"W", "W", "", 0},
    {"X", "X", "", 0},
    {"Y", "Y", "", 0},
    {"Z", "Z", "", 0},
    {"NumPadZero", "Num 0", "", 0},
    {"NumPadOne", "Num 1", "", 0},
    {"NumPadTwo", "Num 2", "", 0},
    {"NumPadThree", "Num 3", "", 0},
    {"NumPadFour", "Num 4", "", 0},
    {"NumPadFive", "Num 5", "", 0},
    {"NumPadSix", "Num 6", "", 0},
    {"NumPadSeven", "Num 7", "", 0},
    {"NumPadEight", "Num 8", "", 0},
    {"NumPadNine", "Num 9", "", 0},
    {"Multiply", "Num *", "", 0},
    {"Add", "Num +", "", 0},
    {"Subtract", "Num -", "", 0},
    {"Decimal", "Num .", "", 0},
    {"Divide", "Num /", "", 0},
    {"F1", "F1", "", 0},
    {"F2", "F2", "", 0},
    {"F3", "F3", "", 0},
    {"F4", "F4", "", 0},
    {"F5", "F5", "", 0},
    {"F6", "F6", "", 0},
    {"F7", "F7", "", 0},
    {"F8", "F8", "", 0},
    {"F9", "F9", "", 0},
    {"F10", "F10", "", 0},
    {"F11", "F11", "", 0},
    {"F12", "F12", "", 0},
    {"NumLock", "Num Lock", "", 0},
    {"ScrollLock", "Scroll Lock", "", 0},
    {"LeftShift", "Left Shift", "", Modifier},
    {"RightShift", "Right Shift", "", Modifier},
    {"LeftControl", "Left Ctrl", "", Modifier},
    {"RightControl", "Right Ctrl", "", Modifier},
    {"LeftAlt", "Left Alt", "", Modifier},
    {"RightAlt", "Right Alt", "", Modifier},
    {"LeftCommand", "Left Cmd", "", Modifier},
    {"RightCommand", "Right Cmd", "", Modifier},
    {"Semicolon", ";", "", 0},
    {"Equals", "=", "", 0},
    {"Comma", ",", "", 0},
    {"Underscore", "_", "", 0},
    {"Hyphen", "-", "", 0},
    {"Period", ".", "", 0},
    {"Slash", "/", "", 0},
    {"Tilde", "`", "", 0},
    {"LeftBracket", "[", "", 0},
    {"Backslash", "\\", "", 0},
    {"RightBracket", "]", "", 0},
    {"Apostrophe", "'", "", 0},

    {"MouseX", "Mouse X", "", Analog},
    {"MouseY", "Mouse Y", "", Analog},
    {"MouseWheelAxis", "Mouse Wheel Axis", "", Analog},
    {"MouseScrollUp", "Mouse Wheel Up", "", Mouse},
    {"MouseScrollDown", "Mouse Wheel Down", "", Mouse},
    {"LeftMouseButton", "Left Mouse Button", "LMB", Mouse},
    {"RightMouseButton", "Right Mouse Button", "RMB", Mouse},
    {"MiddleMouseButton", "Middle Mouse Button", "MMB", Mouse},
    {"ThumbMouseButton", "Thumb Mouse Button", "", Mouse},
    {"ThumbMouseButton2", "Thumb Mouse Button 2", "", Mouse},

    {"Gamepad_LeftX", "Gamepad Left Thumbstick X-Axis", "Gamepad Left X", Gamepad | Analog},
    {"Gamepad_LeftY", "Gamepad Left Thumbstick Y-Axis", "Gamepad Left Y", Gamepad | Analog},
    {"Gamepad_RightX", "Gamepad Right Thumbstick X-Axis", "Gamepad Right X", Gamepad | Analog},
    {"Gamepad_RightY", "Gamepad Right Thumbstick Y-Axis", "Gamepad Right Y", Gamepad | Analog},
    {"Gamepad_LeftTriggerAxis", "Gamepad Left Trigger Axis", "Gamepad LT Axis", Gamepad | Analog},
    {"Gamepad_RightTriggerAxis", "Gamepad Right Trigger Axis", "Gamepad RT Axis", Gamepad | Analog},
    {"Gamepad_LeftThumbstick", "Gamepad Left Thumbstick Button", "Gamepad L3", Gamepad},
    {"Gamepad_RightThumbstick", "Gamepad Right Thumbstick Button", "Gamepad R3", Gamepad},
    {"Gamepad_Special_Left", "Gamepad Special Left", "Gamepad Back", Gamepad},
    {"Gamepad_Special_Right", "Gamepad Special Right", "Gamepad Start", Gamepad},
    {"Gamepad_FaceButton_Bottom", "Gamepad Face Button Bottom", "Gamepad A", Gamepad},
    {"Gamepad_FaceButton_Right", "Gamepad Face Button Right", "Gamepad B", Gamepad},
    {"Gamepad_FaceButton_Left", "Gamepad Face Button Left", "Gamepad X", Gamepad},
    {"Gamepad_FaceButton_Top", "Gamepad Face Button Top", "Gamepad Y", Gamepad},
    {"Gamepad_LeftShoulder", "Gamepad Left Shoulder", "Gamepad LB", Gamepad},
    {"Gamepad_RightShoulder", "Gamepad Right Shoulder", "Gamepad RB", Gamepad},
    {"Gamepad_LeftTrigger", "Gamepad Left Trigger", "Gamepad LT", Gamepad},
    {"Gamepad_RightTrigger", "Gamepad Right Trigger", "Gamepad RT", Gamepad},
    {"Gamepad_DPad_Up", "Gamepad D-pad Up", "", Gamepad},
    {"Gamepad_DPad_Down", "Gamepad D-pad Down", "", Gamepad},
    {"Gamepad_DPad_Right", "Gamepad D-pad Right", "", Gamepad},
    {"Gamepad_DPad_Left", "Gamepad D-pad Left", "", Gamepad},
    {"Gamepad_LeftStick_Up", "Gamepad Left Thumbstick Up", "", Gamepad},
    {"Gamepad_LeftStick_Down", "Gamepad Left Thumbstick Down", "", Gamepad},
    {"Gamepad_LeftStick_Right", "Gamepad Left Thumbstick Right", "", Gamepad},
    {"Gamepad_LeftStick_Left", "Gamepad Left Thumbstick Left", "", Gamepad},
    {"Gamepad_RightStick_Up", "Gamepad Right Thumbstick Up", "", Gamepad},
    {"Gamepad_RightStick_Down", "Gamepad Right Thumbstick Down", "", Gamepad},
    {"Gamepad_RightStick_Right", "Gamepad Right Thumbstick Right", "", Gamepad},
    {"Gamepad_RightStick_Left", "Gamepad Right Thumbstick Left", "", Gamepad},

    {"Virtual_Gamepad_Accept", "Gamepad Accept", "", Gamepad},
    {"Virtual_Gamepad_Back", "Gamepad Back", "", Gamepad},
};

// Gives unordered_map the engine's GetTypeHash for names in place of its default, std::hash.
struct FNameHash
{
    std::size_t operator()(FName Name) const { return GetTypeHash(Name); }
};

// The rows in searchable form. Both members are filled together by the constructor and reached
// only through a const reference later, which keeps the index in step with the vector and pointers
// into the vector valid.
struct FKeyTable
{
    // In row order, so GetAllKeys lists BackSpace first and Virtual_Gamepad_Back last.
    std::vector<FKeyDetails> Keys;
    // Holds positions in Keys, not pointers.
    std::unordered_map<FName, std::size_t, FNameHash> IndexByName;

    FKeyTable()
    {
        Keys.reserve(std::size(KeyRows));
        for (const FKeyRow& Row : KeyRows)
        {
            // Keys.size() is read before the push below, so it is the position the new entry is
            // about to take: 0 for BackSpace, 1 for Tab, 2 for Enter. With the two statements
            // swapped, every index would be one too high. If a name were repeated, emplace would
            // keep the first position, and the second row would be listed but not found by name.
            IndexByName.emplace(FName(Row.Name), Keys.size());
            Keys.push_back(FKeyDetails{FKey(Row.Name), Row.LongDisplayName, Row.ShortDisplayName, Row.Flags});
        }
    }
};

// Built by the first call and shared by the later ones. Because a local static is made when
// control first reaches it, a key query from another file's static initializer still gets a filled
// table, and the language guarantees a single construction even when threads arrive together.
const FKeyTable& GetKeyTable()
{
    static const FKeyTable Table;
    return Table;
}
} // namespace

// Returns the table's own vector, not a copy, so walking all keys costs no allocation once the
// table exists.
const std::vector<FKeyDetails>& EKeys::GetAllKeys()
{
    return GetKeyTable().Keys;
}

// Compares names only, so a key built elsewhere from the same text finds the same row as the EKeys
// constant. A name without a row gives null. Otherwise the pointer leads into the shared table:
// the caller must not delete it, and it stays good until static objects are destroyed at exit.
const FKeyDetails* EKeys::GetKeyDetails(const FKey& Key)
{
    const FKeyTable& Table = GetKeyTable();
    const auto Found = Table.IndexByName.find(Key.GetFName());
    return Found != Table.IndexByName.end() ? &Table.Keys[Found->second] : nullptr;
}

// A key whose name is None gets null without a search. Other keys may get null too, when their
// name has no row, so callers have to check the result.
const FKeyDetails* FKey::GetDetails() const
{
    return KeyName.IsNone() ? nullptr : EKeys::GetKeyDetails(*this);
}

// Valid means listed in the table, not merely named: a key built from an invented name is not
// valid even though its name is set.
bool FKey::IsValid() const
{
    return GetDetails() != nullptr;
}

// A key without details has no flags, so the answer is false for every flag; the && also keeps the
// null pointer from being followed.
bool FKey::HasFlag(EKeyFlags Flag) const
{
    const FKeyDetails* Details = GetDetails();
    return Details && Details->HasFlag(Flag);
}

// Picks one of three texts: the raw name for a key without a row, the short form when it is asked
// for and not empty, otherwise the long form. LeftMouseButton gives LMB for false and Left Mouse
// Button for true, while Gamepad_DPad_Up gives Gamepad D-pad Up for both, as it has no short form.
FText FKey::GetDisplayName(bool bLongDisplayName) const
{
    const FKeyDetails* Details = GetDetails();
    if (!Details)
    {
        return FText::FromString(KeyName.ToString());
    }
    if (!bLongDisplayName && !Details->ShortDisplayName.empty())
    {
        return FText::FromString(Details->ShortDisplayName);
    }
    return FText::FromString(Details->LongDisplayName);
}

// Made without a name, unlike the constants that follow, and has no row in KeyRows.
const FKey EKeys::Invalid;
// A new key needs a row in KeyRows as well as a definition here, with the same string in both. If
// the row is missing or spelled differently, the constant still compiles, but IsValid returns
// false and GetDisplayName shows the raw name.
const FKey EKeys::BackSpace("BackSpace");
const FKey EKeys::Tab("Tab");
const FKey EKeys::Enter("Enter");
const FKey EKeys::Pause("Pause");
const FKey EKeys::CapsLock("CapsLock");
const FKey EKeys::Escape("Escape");
const FKey EKeys::SpaceBar("SpaceBar");
const FKey EKeys::PageUp("PageUp");
const FKey EKeys::PageDown("PageDown");
const FKey EKeys::End("End");
const FKey EKeys::Home("Home");
const FKey EKeys::Left("Left");
const FKey EKeys::Up("Up");
const FKey EKeys::Right("Right");
const FKey EKeys::Down("Down");
const FKey EKeys::Insert("Insert");
const FKey EKeys::Delete("Delete");
// Digits are named in words but displayed as figures, so Zero is shown as 0.
const FKey EKeys::Zero("Zero");
const FKey EKeys::One("One");
const FKey EKeys::Two("Two");
const FKey EKeys::Three("Three");
const FKey EKeys::Four("Four");
const FKey EKeys::Five("Five");
const FKey EKeys::Six("Six");
const FKey EKeys::Seven("Seven");
const FKey EKeys::Eight("Eight");
const FKey EKeys::Nine("Nine");
const FKey EKeys::A("A");
const FKey EKeys::B("B");
const FKey EKeys::C("C");
const FKey EKeys::D("D");
const FKey EKeys::E("E");
const FKey EKeys::F("F");
const FKey EKeys::G("G");
const FKey EKeys::H("H");
const FKey EKeys::I("I");
const FKey EKeys::J("J");
const FKey EKeys::K("K");
const FKey EKeys::L("L");
const FKey EKeys::M("M");
const FKey EKeys::N("N");
const FKey EKeys::O("O");
const FKey EKeys::P("P");
const FKey EKeys::Q("Q");
const FKey EKeys::R("R");
const FKey EKeys::S("S");
const FKey EKeys::T("T");
const FKey EKeys::U("U");
const FKey EKeys::V("V");
const FKey EKeys::W("W");
const FKey EKeys::X("X");
const FKey EKeys::Y("Y");
const FKey EKeys::Z("Z");
// Separate keys from the digits above: NumPadThree and Three have different names, and their
// display names, Num 3 and 3, differ as well.
const FKey EKeys::NumPadZero("NumPadZero");
const FKey EKeys::NumPadOne("NumPadOne");
const FKey EKeys::NumPadTwo("NumPadTwo");
const FKey EKeys::NumPadThree("NumPadThree");
const FKey EKeys::NumPadFour("NumPadFour");
const FKey EKeys::NumPadFive("NumPadFive");
const FKey EKeys::NumPadSix("NumPadSix");
const FKey EKeys::NumPadSeven("NumPadSeven");
const FKey EKeys::NumPadEight("NumPadEight");
const FKey EKeys::NumPadNine("NumPadNine");
// Displayed with the Num prefix, so Subtract and Divide are not the keys shown as - and /; those
// are Hyphen and Slash below.
const FKey EKeys::Multiply("Multiply");
const FKey EKeys::Add("Add");
const FKey EKeys::Subtract("Subtract");
const FKey EKeys::Decimal("Decimal");
const FKey EKeys::Divide("Divide");
const FKey EKeys::F1("F1");
const FKey EKeys::F2("F2");
const FKey EKeys::F3("F3");
const FKey EKeys::F4("F4");
const FKey EKeys::F5("F5");
const FKey EKeys::F6("F6");
const FKey EKeys::F7("F7");
const FKey EKeys::F8("F8");
const FKey EKeys::F9("F9");
const FKey EKeys::F10("F10");
const FKey EKeys::F11("F11");
const FKey EKeys::F12("F12");
const FKey EKeys::NumLock("NumLock");
const FKey EKeys::ScrollLock("ScrollLock");
// These eight are the keys whose rows carry the Modifier flag. Left and right are distinct keys,
// so code that accepts either Shift has to test for both.
const FKey EKeys::LeftShift("LeftShift");
const FKey EKeys::RightShift("RightShift");
const FKey EKeys::LeftControl("LeftControl");
const FKey EKeys::RightControl("RightControl");
const FKey EKeys::LeftAlt("LeftAlt");
const FKey EKeys::RightAlt("RightAlt");
const FKey EKeys::LeftCommand("LeftCommand");
const FKey EKeys::RightCommand("RightCommand");
const FKey EKeys::Semicolon("Semicolon");
const FKey EKeys::Equals("Equals");
const FKey EKeys::Comma("Comma");
const FKey EKeys::Underscore("Underscore");
const FKey EKeys::Hyphen("Hyphen");
const FKey EKeys::Period("Period");
const FKey EKeys::Slash("Slash");
// Its row displays the backquote character, not the tilde the name suggests.
const FKey EKeys::Tilde("Tilde");
const FKey EKeys::LeftBracket("LeftBracket");
const FKey EKeys::Backslash("Backslash");
const FKey EKeys::RightBracket("RightBracket");
const FKey EKeys::Apostrophe("Apostrophe");
// The three mouse axes are flagged Analog but not Mouse, so a test for the MouseButton flag is
// false for them.
const FKey EKeys::MouseX("MouseX");
const FKey EKeys::MouseY("MouseY");
const FKey EKeys::MouseWheelAxis("MouseWheelAxis");
// The wheel directions count as mouse buttons by their flag, unlike MouseWheelAxis above, which is
// an axis.
const FKey EKeys::MouseScrollUp("MouseScrollUp");
const FKey EKeys::MouseScrollDown("MouseScrollDown");
const FKey EKeys::LeftMouseButton("LeftMouseButton");
const FKey EKeys::RightMouseButton("RightMouseButton");
const FKey EKeys::MiddleMouseButton("MiddleMouseButton");
const FKey EKeys::ThumbMouseButton("ThumbMouseButton");
const FKey EKeys::ThumbMouseButton2("ThumbMouseButton2");
// The six gamepad axes carry both Gamepad and Analog. Each trigger has two keys:
// Gamepad_LeftTriggerAxis is the analog one, Gamepad_LeftTrigger further down is a button without
// the Analog flag.
const FKey EKeys::Gamepad_LeftX("Gamepad_LeftX");
const FKey EKeys::Gamepad_LeftY("Gamepad_LeftY");
const FKey EKeys::Gamepad_RightX("Gamepad_RightX");
const FKey EKeys::Gamepad_RightY("Gamepad_RightY");
const FKey EKeys::Gamepad_LeftTriggerAxis("Gamepad_LeftTriggerAxis");
const FKey EKeys::Gamepad_RightTriggerAxis("Gamepad_RightTriggerAxis");
// The buttons of the two sticks, L3 and R3 in short form, distinct from the axes above and the
// stick directions below.
const FKey EKeys::Gamepad_LeftThumbstick("Gamepad_LeftThumbstick");
const FKey EKeys::Gamepad_RightThumbstick("Gamepad_RightThumbstick");
const FKey EKeys::Gamepad_Special_Left("Gamepad_Special_Left");
const FKey EKeys::Gamepad_Special_Right("Gamepad_Special_Right");
// Named by position, with the letter only in the short display name: bottom, right, left and top
// are shown as A, B, X and Y.
const FKey EKeys::Gamepad_FaceButton_Bottom("Gamepad_FaceButton_Bottom");
const FKey EKeys::Gamepad_FaceButton_Right("Gamepad_FaceButton_Right");
const FKey EKeys::Gamepad_FaceButton_Left("Gamepad_FaceButton_Left");
const FKey EKeys::Gamepad_FaceButton_Top("Gamepad_FaceButton_Top");
const FKey EKeys::Gamepad_LeftShoulder("Gamepad_LeftShoulder");
const FKey EKeys::Gamepad_RightShoulder("Gamepad_RightShoulder");
const FKey EKeys::Gamepad_LeftTrigger("Gamepad_LeftTrigger");
const FKey EKeys::Gamepad_RightTrigger("Gamepad_RightTrigger");
const FKey EKeys::Gamepad_DPad_Up("Gamepad_DPad_Up");
const FKey EKeys::Gamepad_DPad_Down("Gamepad_DPad_Down");
const FKey EKeys::Gamepad_DPad_Right("Gamepad_DPad_Right");
const FKey EKeys::Gamepad_DPad_Left("Gamepad_DPad_Left");
// Stick directions are flagged Gamepad without Analog, so a test for analog keys passes for
// Gamepad_LeftY but not for Gamepad_LeftStick_Up.
const FKey EKeys::Gamepad_LeftStick_Up("Gamepad_LeftStick_Up");
const FKey EKeys::Gamepad_LeftStick_Down("Gamepad_LeftStick_Down");
const FKey EKeys::Gamepad_LeftStick_Right("Gamepad_LeftStick_Right");
const FKey EKeys::Gamepad_LeftStick_Left("Gamepad_LeftStick_Left");
const FKey EKeys::Gamepad_RightStick_Up("Gamepad_RightStick_Up");
const FKey EKeys::Gamepad_RightStick_Down("Gamepad_RightStick_Down");
const FKey EKeys::Gamepad_RightStick_Right("Gamepad_RightStick_Right");
const FKey EKeys::Gamepad_RightStick_Left("Gamepad_RightStick_Left");
// Flagged as gamepad keys like the ones above. The long display name of Virtual_Gamepad_Back,
// Gamepad Back, is also the short one of Gamepad_Special_Left, so display text cannot serve to
// identify a key.
const FKey EKeys::Virtual_Gamepad_Accept("Virtual_Gamepad_Accept");
const FKey EKeys::Virtual_Gamepad_Back("Virtual_Gamepad_Back");
