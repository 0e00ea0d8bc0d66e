/*
 * Declares the callback signatures widgets share. FOnClicked must return an FReply and
 * FOnGetContent a widget; the others return nothing. SWidget needs only a forward declaration,
 * because shared_ptr accepts an incomplete type here.
 */
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Strings/Text.h"
#include "Slate/Input/Reply.h"
#include "Slate/Types/SlateEnums.h"

#include <memory>

class SWidget;

DECLARE_DELEGATE(FSimpleDelegate);
DECLARE_DELEGATE_RetVal(FReply, FOnClicked);
DECLARE_DELEGATE_OneParam(FOnCheckStateChanged, ECheckBoxState);
DECLARE_DELEGATE_OneParam(FOnFloatValueChanged, float);
DECLARE_DELEGATE_OneParam(FOnTextChanged, const FText&);
DECLARE_DELEGATE_TwoParams(FOnTextCommitted, const FText&, ETextCommit::Type);
DECLARE_DELEGATE_RetVal(std::shared_ptr<SWidget>, FOnGetContent);
DECLARE_DELEGATE_OneParam(FOnIsOpenChanged, bool);
