/*
 * Holds the small value sets that widgets and their arguments share, from alignment to
 * invalidation. The unscoped ones are kept apart by a prefix or by a namespace, as in
 * ETextCommit::Type, and convert to integers on their own. The enum class ones need a cast for
 * that.
 */
#pragma once

#include "Core/CoreTypes.h"

// Fill is zero, which is what SLATE_ARGUMENT's {} gives a field that has no other default.
enum EHorizontalAlignment : uint8
{
    HAlign_Fill,
    HAlign_Left,
    HAlign_Center,
    HAlign_Right,
};

enum EVerticalAlignment : uint8
{
    VAlign_Fill,
    VAlign_Top,
    VAlign_Center,
    VAlign_Bottom,
};

enum EOrientation : uint8
{
    Orient_Horizontal,
    Orient_Vertical,
};

namespace ETextJustify
{
enum Type : uint8
{
    Left,
    Center,
    Right,
};
}

namespace ETextCommit
{
enum Type : uint8
{
    Default,
    OnEnter,
    OnUserMovedFocus,
    OnCleared,
};
}

namespace ESelectInfo
{
enum Type : uint8
{
    OnKeyPress,
    OnNavigation,
    OnMouseClick,
    Direct,
};
}

namespace ESelectionMode
{
enum Type : uint8
{
    None,
    Single,
};
}

namespace ETextWrappingPolicy
{
enum Type : uint8
{
    DefaultWrapping,
    // A word wider than the line is broken between characters instead of overflowing.
    AllowPerCharacterWrapping,
};
}

namespace EStretch
{
enum Type : uint8
{
    None,
    Fill,
    ScaleToFit,
    ScaleToFitX,
    ScaleToFitY,
    ScaleToFill,
    UserSpecified,
};
}

namespace EStretchDirection
{
enum Type : uint8
{
    Both,
    DownOnly,
    UpOnly,
};
}

enum class EWidgetClipping : uint8
{
    Inherit,
    ClipToBounds,
    ClipToBoundsWithoutIntersecting,
    ClipToBoundsAlways,
    OnDemand,
};

enum class EFocusCause : uint8
{
    Mouse,
    Navigation,
    SetDirectly,
    Cleared,
    OtherWidgetLostFocus,
    WindowActivate,
};

// One bit per reason, so several fit in one value: Layout and Paint together are 1 | 2 = 3. A
// scoped enum has no built-in |, so combining takes a cast or an overloaded operator.
enum class EInvalidateWidgetReason : uint8
{
    None = 0,
    Layout = 1 << 0,
    Paint = 1 << 1,
    Volatility = 1 << 2,
    ChildOrder = 1 << 3,
    RenderTransform = 1 << 4,
    Visibility = 1 << 5,
};

namespace EDescendantScrollDestination
{
enum Type : uint8
{
    IntoView,
    TopOrLeft,
    Center,
    BottomOrRight,
};
}

// Toggling in SCheckBox never yields Undetermined; it has to come from the IsChecked attribute.
enum class ECheckBoxState : uint8
{
    Unchecked,
    Checked,
    Undetermined,
};

namespace EProgressBarFillType
{
enum Type : uint8
{
    LeftToRight,
    RightToLeft,
    FillFromCenter,
    TopToBottom,
    BottomToTop,
};
}

namespace EProgressBarFillStyle
{
enum Type : uint8
{
    // The fill image is cut at the fraction.
    Mask,
    // The fill image is squeezed into the filled part.
    Scale,
};
}
