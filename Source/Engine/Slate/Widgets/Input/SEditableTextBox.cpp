/*
 * Edits, measures and paints a single line of text held as UTF-8, with positions counted in code
 * points. Typed characters and deletions both go through ReplaceSelection, which applies the
 * length limit, moves the caret and reports OnTextChanged. Commit reports the finished text, and
 * bCommitting and bCommittedBeforeFocusLoss keep one edit from being committed twice when focus
 * leaves as a result. Caret and Anchor are the two ends of the selection and are equal when
 * nothing is selected. Painting and mouse hits share MeasurePrefix, so the caret is drawn where
 * clicks are resolved.
 */
#include "Slate/Widgets/Input/SEditableTextBox.h"

#include "Core/Strings/Utf.h"
#include "Slate/Application/SlateApplication.h"
#include "Slate/Fonts/FontMeasure.h"
#include "Slate/Fonts/SlateFontCache.h"
#include "Slate/Rendering/DrawEffects.h"
#include "Slate/Styling/CoreStyle.h"

#include <algorithm>

void SEditableTextBox::Construct(const FArguments& InArgs)
{
    Style = InArgs._Style ? InArgs._Style
                          : &FCoreStyle::Get().GetWidgetStyle<FEditableTextBoxStyle>("NormalEditableTextBox");
    HintText = InArgs._HintText;
    Font = InArgs._Font;
    ForegroundColorOverride = InArgs._ForegroundColor;
    IsReadOnly = InArgs._IsReadOnly;
    OnTextChanged = InArgs._OnTextChanged;
    OnTextCommitted = InArgs._OnTextCommitted;
    MinDesiredWidth = InArgs._MinDesiredWidth;
    MaxLength = InArgs._MaxLength;
    bSelectAllTextWhenFocused = InArgs._SelectAllTextWhenFocused;
    bClearKeyboardFocusOnCommit = InArgs._ClearKeyboardFocusOnCommit;
    bRevertTextOnEscape = InArgs._RevertTextOnEscape;
    SetText(InArgs._Text);
    SetCursor(EMouseCursor::TextEditBeam);
}

void SEditableTextBox::SetText(TAttribute<FText> InText)
{
    // The attribute is read once, here. OnTextChanged does not run and MaxLength is not applied,
    // so an owner may set text from inside its own change handler without a loop.
    BoundText = std::move(InText);
    EditText = BoundText.IsSet() ? BoundText.Get().ToString() : std::string();
    Caret = Anchor = GetLength();
}

int32 SEditableTextBox::GetLength() const
{
    // Counts code points, not bytes: "é" stored as one code point takes two bytes in UTF-8 but
    // counts as 1.
    return static_cast<int32>(Utf8ToCodepoints(EditText).size());
}

FSlateFontInfo SEditableTextBox::GetFont() const
{
    return Font.IsSet() ? Font.Get() : Style->Font;
}

float SEditableTextBox::MeasurePrefix(int32 Codepoints) const
{
    // Cuts on code points so that a multi-byte character is never split, then measures the prefix
    // as a whole. Counts outside the text are clamped to its ends.
    const std::u32string All = Utf8ToCodepoints(EditText);
    const std::u32string Prefix =
        All.substr(0, static_cast<std::size_t>(std::clamp(Codepoints, 0, static_cast<int32>(All.size()))));
    return static_cast<float>(FSlateFontMeasure().Measure(CodepointsToUtf8(Prefix), GetFont()).X);
}

void SEditableTextBox::SelectAllText()
{
    Anchor = 0;
    Caret = GetLength();
}

void SEditableTextBox::ReplaceSelection(const std::u32string& Inserted)
{
    // With "hello" and [1, 3) selected, inserting "XY" gives "hXYlo" and puts the caret at 3. An
    // empty insertion simply deletes the selection.
    std::u32string All = Utf8ToCodepoints(EditText);
    const int32 Start = GetSelectionStart();
    const int32 End = GetSelectionEnd();
    std::u32string Insert = Inserted;
    if (MaxLength > 0)
    {
        // Selected text is about to go, so it frees room: 5 code points with 2 selected and
        // MaxLength 6 leave 6 - (5 - 2) = 3. Text set longer than the limit makes this negative,
        // and the clamp then inserts nothing.
        const int32 Room = MaxLength - (static_cast<int32>(All.size()) - (End - Start));
        Insert.resize(static_cast<std::size_t>(std::clamp(Room, 0, static_cast<int32>(Insert.size()))));
    }
    All.replace(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start), Insert);
    EditText = CodepointsToUtf8(All);
    Caret = Anchor = Start + static_cast<int32>(Insert.size());
    // Comes last, when text and caret already agree, since the handler may read or replace the
    // text.
    OnTextChanged.ExecuteIfBound(FText::FromString(EditText));
}

void SEditableTextBox::Commit(ETextCommit::Type CommitType)
{
    // A handler that moves focus away brings OnFocusLost back in here; the nested commit is
    // dropped.
    if (bCommitting)
    {
        return;
    }
    bCommitting = true;
    // The handler may release the last outside reference to this widget, for example by closing
    // its dialog. This one keeps it alive until bCommitting has been written. It requires the
    // widget to be owned by a shared_ptr.
    const std::shared_ptr<SWidget> KeepAlive = shared_from_this();
    OnTextCommitted.ExecuteIfBound(FText::FromString(EditText), CommitType);
    bCommitting = false;
}

FReply SEditableTextBox::OnKeyChar(const FGeometry&, const FCharacterEvent& InCharacterEvent)
{
    const char32_t Character = InCharacterEvent.GetCharacter();
    // Control characters and DEL are not text; Enter, BackSpace and Delete do their work in
    // OnKeyDown.
    if (IsReadOnly.Get(false) || Character < 0x20 || Character == 0x7F)
    {
        return FReply::Unhandled();
    }
    ReplaceSelection(std::u32string(1, Character));
    return FReply::Handled();
}

FReply SEditableTextBox::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
    const FKey& Key = InKeyEvent.GetKey();
    const int32 Length = GetLength();
    // Without Shift the anchor follows the caret and the selection collapses; with Shift it stays
    // put and the selection grows. From 2, Shift+Right twice gives caret 4, anchor 2 and the
    // selection [2, 4).
    const auto MoveCaret = [&](int32 To)
    {
        Caret = std::clamp(To, 0, Length);
        if (!InKeyEvent.IsShiftDown())
        {
            Anchor = Caret;
        }
    };
    if (Key == EKeys::Left)
    {
        // A plain Left on a selection jumps to its start instead of moving one step: with [2, 4)
        // selected the caret lands on 2. Right does the same with the end.
        MoveCaret(AnyTextSelected() && !InKeyEvent.IsShiftDown() ? GetSelectionStart() : Caret - 1);
    }
    else if (Key == EKeys::Right)
    {
        MoveCaret(AnyTextSelected() && !InKeyEvent.IsShiftDown() ? GetSelectionEnd() : Caret + 1);
    }
    else if (Key == EKeys::Home)
    {
        MoveCaret(0);
    }
    else if (Key == EKeys::End)
    {
        MoveCaret(Length);
    }
    else if (Key == EKeys::BackSpace || Key == EKeys::Delete)
    {
        if (IsReadOnly.Get(false))
        {
            // Handled although nothing changes, so the key does not travel on to a parent widget.
            return FReply::Handled();
        }
        if (!AnyTextSelected())
        {
            // Deleting one character is done by first selecting it. At caret 3, BackSpace selects
            // [2, 3) and Delete selects [3, 4). At the ends of the text the clamp leaves the
            // selection empty, so nothing is replaced and no change is reported.
            Anchor = Key == EKeys::BackSpace ? std::max(0, Caret - 1) : std::min(Length, Caret + 1);
        }
        if (AnyTextSelected())
        {
            ReplaceSelection(std::u32string());
        }
    }
    else if (Key == EKeys::A && InKeyEvent.IsControlDown())
    {
        SelectAllText();
    }
    else if (Key == EKeys::Enter)
    {
        Commit(ETextCommit::OnEnter);
        // A commit that moved focus on (a dialog's OK showing the next page) keeps that focus.
        if (bClearKeyboardFocusOnCommit && HasAnyUserFocus())
        {
            // Clearing focus leads to OnFocusLost, which would otherwise commit the same text
            // again as OnUserMovedFocus.
            bCommittedBeforeFocusLoss = true;
            return FReply::Handled().ClearUserFocus(EFocusCause::SetDirectly);
        }
    }
    else if (Key == EKeys::Escape && bRevertTextOnEscape)
    {
        EditText = TextAtFocus;
        Caret = Anchor = GetLength();
        // The owner hears the restored text as a change first and then gets the OnCleared commit,
        // so live previews are undone too.
        OnTextChanged.ExecuteIfBound(FText::FromString(EditText));
        Commit(ETextCommit::OnCleared);
        bCommittedBeforeFocusLoss = true;
        return FReply::Handled().ClearUserFocus(EFocusCause::Cleared);
    }
    else
    {
        // Other keys, including Escape when reverting is off, are left for parent widgets.
        return FReply::Unhandled();
    }
    return FReply::Handled();
}

FReply SEditableTextBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
    if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
        return FReply::Unhandled();
    }
    // The click that brings focus does not place the caret, because OnFocusReceived sets caret and
    // selection itself; a later click does.
    if (HasKeyboardFocus())
    {
        // Place the caret at the nearest character boundary.
        const double X = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()).X - Style->Padding.Left;
        int32 Best = 0;
        for (int32 Index = 0; Index <= GetLength(); ++Index)
        {
            // With boundaries at 0, 8 and 16, a click at 13 is 5 from the second and 3 from the
            // third, so Best is 2. The strict comparison keeps the earlier boundary on a tie.
            if (std::abs(MeasurePrefix(Index) - X) < std::abs(MeasurePrefix(Best) - X))
            {
                Best = Index;
            }
        }
        Caret = Anchor = Best;
    }
    return FReply::Handled().SetUserFocus(shared_from_this(), EFocusCause::Mouse);
}

FReply SEditableTextBox::OnFocusReceived(const FGeometry&, const FFocusEvent&)
{
    // The text that Escape goes back to, so it must be taken before any key edits it.
    TextAtFocus = EditText;
    if (bSelectAllTextWhenFocused)
    {
        SelectAllText();
    }
    else
    {
        Caret = Anchor = GetLength();
    }
    return FReply::Handled();
}

void SEditableTextBox::OnFocusLost(const FFocusEvent& InFocusEvent)
{
    (void)InFocusEvent;
    // Drops the selection but keeps the caret where it was.
    Anchor = Caret;
    // Enter and Escape commit before they give focus up; only other losses commit here.
    if (!bCommittedBeforeFocusLoss)
    {
        Commit(ETextCommit::OnUserMovedFocus);
    }
    // Reset for the next time focus is held; left set, it would swallow that commit.
    bCommittedBeforeFocusLoss = false;
}

FCursorReply SEditableTextBox::OnCursorQuery(const FGeometry&, const FPointerEvent&) const
{
    return FCursorReply::Cursor(EMouseCursor::TextEditBeam);
}

FVector2D SEditableTextBox::ComputeDesiredSize(float) const
{
    FSlateFontMeasure Measure;
    const FSlateFontInfo TextFont = GetFont();
    const double Height = FSlateFontCache::Get().GetMetrics(TextFont, 1.0f).LineHeight;
    const std::string& Shown = EditText.empty() ? HintText.Get(FText::GetEmpty()).ToString() : EditText;
    // The caret is 1 unit wide and drawn just past the last character, inside the 2 extra units.
    // With a minimum of 100, text 60 wide gives 100 and text 120 wide gives 122, before padding.
    const double Width = std::max(static_cast<double>(MinDesiredWidth), Measure.Measure(Shown, TextFont).X + 2.0);
    FVector2D Size = FVector2D(Width, Height) + Style->Padding.GetDesiredSize();
    if (HasError())
    {
        // OnPaint takes the same line height off again for the box, so the two must change
        // together. A 24-unit box with a 16-unit line asks for 40; the box is then painted 24 high
        // and the message starts at 24.
        Size.Y += Height;
    }
    return Size;
}

int32 SEditableTextBox::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&,
                                FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const ESlateDrawEffect Effects = GetDrawEffects(bParentEnabled);
    const FLinearColor& Inherited = InWidgetStyle.GetColorAndOpacityTint();
    const bool bFocused = HasKeyboardFocus();
    const FSlateFontInfo TextFont = GetFont();
    const double LineHeight = FSlateFontCache::Get().GetMetrics(TextFont, 1.0f).LineHeight;
    FVector2D BoxSize = AllottedGeometry.GetLocalSize();
    if (HasError())
    {
        BoxSize.Y = std::max(0.0, BoxSize.Y - LineHeight);
    }
    // Read-only wins over focused, and focused over hovered.
    const FSlateBrush* Background = IsReadOnly.Get(false) ? &Style->BackgroundImageReadOnly
                                    : bFocused            ? &Style->BackgroundImageFocused
                                    : IsHovered()         ? &Style->BackgroundImageHovered
                                                          : &Style->BackgroundImageNormal;
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId,
                               AllottedGeometry.ToPaintGeometry(FVector2D::ZeroVector, BoxSize), Background, Effects,
                               Inherited);
    const FVector2D TextOrigin(Style->Padding.Left, Style->Padding.Top);
    const FSlateColor Foreground =
        ForegroundColorOverride.IsSet() ? ForegroundColorOverride.Get() : Style->ForegroundColor;
    // Drawn one layer below the text so that the characters stay readable on top of it.
    if (AnyTextSelected() && bFocused)
    {
        const double Start = MeasurePrefix(GetSelectionStart());
        const double End = MeasurePrefix(GetSelectionEnd());
        FSlateDrawElement::MakeBox(
            OutDrawElements, LayerId + 1,
            AllottedGeometry.ToPaintGeometry(TextOrigin + FVector2D(Start, 0.0), FVector2D(End - Start, LineHeight)),
            FCoreStyle::Get().GetBrush("WhiteBrush"), Effects,
            MultiplyColors(FLinearColor(0.2f, 0.45f, 0.9f, 0.6f), Inherited));
    }
    // A focused empty box shows just the caret, not the hint.
    if (EditText.empty() && !bFocused)
    {
        FSlateDrawElement::MakeText(
            OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(TextOrigin, BoxSize),
            HintText.Get(FText::GetEmpty()).ToString(), TextFont, Effects,
            MultiplyColors(Style->HintColor.GetColor(InWidgetStyle.GetForegroundColor()), Inherited));
    }
    else
    {
        FSlateDrawElement::MakeText(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(TextOrigin, BoxSize),
                                    EditText, TextFont, Effects,
                                    MultiplyColors(Foreground.GetColor(InWidgetStyle.GetForegroundColor()), Inherited));
    }
    if (bFocused)
    {
        const double X = TextOrigin.X + MeasurePrefix(Caret);
        FSlateDrawElement::MakeBox(
            OutDrawElements, LayerId + 2,
            AllottedGeometry.ToPaintGeometry(FVector2D(X, TextOrigin.Y), FVector2D(1.0, LineHeight)),
            FCoreStyle::Get().GetBrush("WhiteBrush"), Effects,
            MultiplyColors(Foreground.GetColor(InWidgetStyle.GetForegroundColor()), Inherited));
    }
    if (HasError())
    {
        FSlateDrawElement::MakeText(OutDrawElements, LayerId + 2,
                                    AllottedGeometry.ToPaintGeometry(FVector2D(Style->Padding.Left, BoxSize.Y),
                                                                     FVector2D(BoxSize.X, LineHeight)),
                                    ErrorText, TextFont, Effects, MultiplyColors(Style->ErrorColor, Inherited));
    }
    // The highest layer used, so that whatever the caller draws next can go above the text.
    return LayerId + 2;
}
