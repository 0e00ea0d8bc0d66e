/*
 * Declares a single-line text box that keeps its own copy of the text and reports edits and
 * commits to its owner. Key, mouse and focus handlers change EditText, Caret and Anchor; the const
 * layout and paint methods just read them. Caret and Anchor must stay within 0 and the length in
 * code points, because ReplaceSelection uses them as offsets unchecked. An error message takes
 * part in layout as well as painting.
 */
#pragma once

#include "Slate/Styling/SlateTypes.h"
#include "Slate/Types/SlateDelegates.h"
#include "Slate/Widgets/SLeafWidget.h"

#include <optional>

// One line of editable text on a background: a hint while empty, everything selected when focus
// arrives (optionally), a caret moved by Left, Right, Home and End (Shift selects), BackSpace and
// Delete. Enter commits (OnEnter), losing focus commits (OnUserMovedFocus), Escape restores the
// text focus arrived with (OnCleared). SetError shows a message under the box until cleared.
class SEditableTextBox : public SLeafWidget
{
public:
    SLATE_BEGIN_ARGS(SEditableTextBox)
        : _Style(nullptr), _SelectAllTextWhenFocused(false), _IsReadOnly(false), _ClearKeyboardFocusOnCommit(true),
          _RevertTextOnEscape(false), _MinDesiredWidth(0.0f)
    {
    }
    SLATE_STYLE_ARGUMENT(FEditableTextBoxStyle, Style)
    SLATE_ATTRIBUTE(FText, Text)
    SLATE_ATTRIBUTE(FText, HintText)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
    SLATE_ARGUMENT(bool, SelectAllTextWhenFocused)
    SLATE_ATTRIBUTE(bool, IsReadOnly)
    SLATE_ARGUMENT(bool, ClearKeyboardFocusOnCommit)
    SLATE_ARGUMENT(bool, RevertTextOnEscape)
    SLATE_ARGUMENT(float, MinDesiredWidth)
    SLATE_ARGUMENT(int32, MaxLength)
    SLATE_EVENT(FOnTextChanged, OnTextChanged)
    SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);
    // The text as edited so far, whether or not it has been committed.
    FText GetText() const { return FText::FromString(EditText); }
    // Replaces the text and puts the caret at its end, without raising OnTextChanged.
    void SetText(TAttribute<FText> InText);
    void SetHintText(TAttribute<FText> InHint) { HintText = std::move(InHint); }
    // An empty message clears the error.
    void SetError(const FText& InError) { ErrorText = InError.ToString(); }
    void SetError(const std::string& InError) { ErrorText = InError; }
    bool HasError() const { return !ErrorText.empty(); }
    const std::string& GetError() const { return ErrorText; }
    // Code points before the caret, and the selection as [start, end) code points.
    int32 GetCaretPosition() const { return Caret; }
    int32 GetSelectionStart() const { return std::min(Caret, Anchor); }
    int32 GetSelectionEnd() const { return std::max(Caret, Anchor); }
    bool AnyTextSelected() const { return Caret != Anchor; }
    void SelectAllText();

    // Holds for a read-only box too, so its caret can move and its text can be selected.
    bool SupportsKeyboardFocus() const override { return true; }
    bool IsInteractable() const override { return IsEnabled(); }
    FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
    FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
    FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
    FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
    void OnFocusLost(const FFocusEvent& InFocusEvent) override;
    FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;

protected:
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    // Reports the current text to OnTextCommitted; calls made while that handler is running are
    // ignored.
    void Commit(ETextCommit::Type CommitType);
    // Puts the text in place of the selection, or at the caret when there is none, shortened to
    // fit MaxLength.
    void ReplaceSelection(const std::u32string& Inserted);
    int32 GetLength() const;
    // Width of the first Codepoints characters in the current font, without padding.
    float MeasurePrefix(int32 Codepoints) const;
    FSlateFontInfo GetFont() const;

    // Not owned: the style must outlive the widget. Construct falls back to the core style when
    // none is given.
    const FEditableTextBoxStyle* Style = nullptr;
    TAttribute<FText> BoundText;
    TAttribute<FText> HintText;
    TAttribute<FSlateFontInfo> Font;
    TAttribute<FSlateColor> ForegroundColorOverride;
    TAttribute<bool> IsReadOnly;
    FOnTextChanged OnTextChanged;
    FOnTextCommitted OnTextCommitted;
    // UTF-8, so Caret and Anchor are not byte offsets into it.
    std::string EditText;
    // Snapshot taken when focus arrives, restored by Escape if bRevertTextOnEscape is set.
    std::string TextAtFocus;
    std::string ErrorText;
    float MinDesiredWidth = 0.0f;
    // In code points; 0 or less means no limit.
    int32 MaxLength = 0;
    int32 Caret = 0;
    // The fixed end of the selection while Shift moves Caret; it may lie on either side of it.
    int32 Anchor = 0;
    bool bSelectAllTextWhenFocused = false;
    bool bClearKeyboardFocusOnCommit = true;
    bool bRevertTextOnEscape = false;
    bool bCommitting = false;
    // Set by Enter and Escape just before they give up focus, and cleared by OnFocusLost.
    bool bCommittedBeforeFocusLoss = false;
};
