/*
 * Macros that turn a delegate name, an optional return type and a list of parameter types into a
 * using alias for TDelegate or TMulticastDelegate with the matching function signature. They
 * generate no class of their own, so two names declared with the same kind and signature are one
 * type: they are interchangeable and cannot tell two overloads apart. The parameter count is part
 * of the macro name because each macro takes a fixed argument list, from no parameters up to nine.
 * Storage, binding and calling belong to the two templates; a macro here settles only which
 * signature a name stands for.
 */
#pragma once

// Delegate declarations in the engine's style, e.g.
//
//   DECLARE_DELEGATE_OneParam(FOnRotorStalled, float);
//   DECLARE_DELEGATE_RetVal_TwoParams(bool, FCanLandAt, const FVector&, float);
//   DECLARE_MULTICAST_DELEGATE_TwoParams(FOnFuelChanged, float, float);
//   DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnClicked, int32, ButtonIndex);
//
// Each names an alias of TDelegate or TMulticastDelegate. Dynamic forms take (type, name) pairs
// like the engine's and map onto the same types; bind them with BindDynamic / AddDynamic(Object,
// &UClass::Method), which bind weakly to the object.

#include "Core/Delegates/MulticastDelegate.h"
#include "Core/Delegates/SingleCastDelegate.h"

// Single-cast.
#define DECLARE_DELEGATE(Name) using Name = TDelegate<void()>
// The expansion has no semicolon, so the declaration supplies it; being a plain alias, it may sit
// in a namespace, a class or a function. DECLARE_DELEGATE_OneParam(FOnRotorStalled, float);
// becomes using FOnRotorStalled = TDelegate<void(float)>;
#define DECLARE_DELEGATE_OneParam(Name, T1) using Name = TDelegate<void(T1)>
// The preprocessor splits arguments at commas outside parentheses, so a type such as
// std::pair<int32, float> would count as two parameters. Give such a type an alias first and pass
// the alias.
#define DECLARE_DELEGATE_TwoParams(Name, T1, T2) using Name = TDelegate<void(T1, T2)>
#define DECLARE_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TDelegate<void(T1, T2, T3)>
#define DECLARE_DELEGATE_FourParams(Name, T1, T2, T3, T4) using Name = TDelegate<void(T1, T2, T3, T4)>
#define DECLARE_DELEGATE_FiveParams(Name, T1, T2, T3, T4, T5) using Name = TDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_DELEGATE_SixParams(Name, T1, T2, T3, T4, T5, T6) using Name = TDelegate<void(T1, T2, T3, T4, T5, T6)>
// Without the backslash at the end of the line the define would stop here, and the using below
// would be compiled as ordinary code.
#define DECLARE_DELEGATE_SevenParams(Name, T1, T2, T3, T4, T5, T6, T7)                                                 \
    using Name = TDelegate<void(T1, T2, T3, T4, T5, T6, T7)>
#define DECLARE_DELEGATE_EightParams(Name, T1, T2, T3, T4, T5, T6, T7, T8)                                             \
    using Name = TDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8)>
// Nine is the largest count in each family. A longer signature can be named by writing the using
// and TDelegate directly, or can carry its values in one struct.
#define DECLARE_DELEGATE_NineParams(Name, T1, T2, T3, T4, T5, T6, T7, T8, T9)                                          \
    using Name = TDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8, T9)>

// Single-cast with a return value.
#define DECLARE_DELEGATE_RetVal(RetType, Name) using Name = TDelegate<RetType()>
// RetType comes before Name, unlike the void forms, which start with Name. A non-void result also
// changes what happens when the target is gone: a binding made by TDelegateBinding::MakeSP skips
// the call for void, but runs into check(Pinned) otherwise, as it has no value to return.
#define DECLARE_DELEGATE_RetVal_OneParam(RetType, Name, T1) using Name = TDelegate<RetType(T1)>
#define DECLARE_DELEGATE_RetVal_TwoParams(RetType, Name, T1, T2) using Name = TDelegate<RetType(T1, T2)>
// The types reach the signature as written: const FVector& stays a reference, while a plain
// FVector is taken by value.
#define DECLARE_DELEGATE_RetVal_ThreeParams(RetType, Name, T1, T2, T3) using Name = TDelegate<RetType(T1, T2, T3)>
#define DECLARE_DELEGATE_RetVal_FourParams(RetType, Name, T1, T2, T3, T4)                                              \
    using Name = TDelegate<RetType(T1, T2, T3, T4)>
#define DECLARE_DELEGATE_RetVal_FiveParams(RetType, Name, T1, T2, T3, T4, T5)                                          \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5)>
#define DECLARE_DELEGATE_RetVal_SixParams(RetType, Name, T1, T2, T3, T4, T5, T6)                                       \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6)>
#define DECLARE_DELEGATE_RetVal_SevenParams(RetType, Name, T1, T2, T3, T4, T5, T6, T7)                                 \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6, T7)>
#define DECLARE_DELEGATE_RetVal_EightParams(RetType, Name, T1, T2, T3, T4, T5, T6, T7, T8)                             \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6, T7, T8)>
#define DECLARE_DELEGATE_RetVal_NineParams(RetType, Name, T1, T2, T3, T4, T5, T6, T7, T8, T9)                          \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6, T7, T8, T9)>

// Multicast.
#define DECLARE_MULTICAST_DELEGATE(Name) using Name = TMulticastDelegate<void()>
// The multicast forms fix the return type to void and have no RetVal counterpart, since several
// bound callables would give several results and no single one to hand back.
#define DECLARE_MULTICAST_DELEGATE_OneParam(Name, T1) using Name = TMulticastDelegate<void(T1)>
// Values stored at binding time follow the signature's own parameters: a method bound through
// TDelegateBinding::MakeRaw to a void(float, float) signature with one extra int32 is called with
// (float, float, int32).
#define DECLARE_MULTICAST_DELEGATE_TwoParams(Name, T1, T2) using Name = TMulticastDelegate<void(T1, T2)>
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, T1, T2, T3) using Name = TMulticastDelegate<void(T1, T2, T3)>
#define DECLARE_MULTICAST_DELEGATE_FourParams(Name, T1, T2, T3, T4)                                                    \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4)>
#define DECLARE_MULTICAST_DELEGATE_FiveParams(Name, T1, T2, T3, T4, T5)                                                \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_MULTICAST_DELEGATE_SixParams(Name, T1, T2, T3, T4, T5, T6)                                             \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6)>
#define DECLARE_MULTICAST_DELEGATE_SevenParams(Name, T1, T2, T3, T4, T5, T6, T7)                                       \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6, T7)>
#define DECLARE_MULTICAST_DELEGATE_EightParams(Name, T1, T2, T3, T4, T5, T6, T7, T8)                                   \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8)>
#define DECLARE_MULTICAST_DELEGATE_NineParams(Name, T1, T2, T3, T4, T5, T6, T7, T8, T9)                                \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8, T9)>

// Dynamic forms: parameter names are accepted and ignored.
#define DECLARE_DYNAMIC_DELEGATE(Name) using Name = TDelegate<void()>
// P1 does not appear in the expansion, so it only informs the reader; nothing compares it with the
// bound method's parameter name. (FOnPicked, int32, Index) gives TDelegate<void(int32)>, the very
// type that DECLARE_DELEGATE_OneParam(FOnPicked, int32) gives.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(Name, T1, P1) using Name = TDelegate<void(T1)>
// Each type must be followed by its name. Leaving the names out gives the wrong argument count,
// and a pair written name first puts the name into the signature where a type is expected.
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(Name, T1, P1, T2, P2) using Name = TDelegate<void(T1, T2)>
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(Name, T1, P1, T2, P2, T3, P3) using Name = TDelegate<void(T1, T2, T3)>
#define DECLARE_DYNAMIC_DELEGATE_FourParams(Name, T1, P1, T2, P2, T3, P3, T4, P4)                                      \
    using Name = TDelegate<void(T1, T2, T3, T4)>
#define DECLARE_DYNAMIC_DELEGATE_FiveParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5)                              \
    using Name = TDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_DYNAMIC_DELEGATE_SixParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6)                       \
    using Name = TDelegate<void(T1, T2, T3, T4, T5, T6)>
#define DECLARE_DYNAMIC_DELEGATE_SevenParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, P7)             \
    using Name = TDelegate<void(T1, T2, T3, T4, T5, T6, T7)>
#define DECLARE_DYNAMIC_DELEGATE_EightParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, P7, T8, P8)     \
    using Name = TDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8)>
// Here the parameter list itself wraps: the first backslash continues the list, the second leads
// on to the using, and both are needed.
#define DECLARE_DYNAMIC_DELEGATE_NineParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, P7, T8, P8, T9,  \
                                            P9)                                                                        \
    using Name = TDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8, T9)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal(RetType, Name) using Name = TDelegate<RetType()>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(RetType, Name, T1, P1) using Name = TDelegate<RetType(T1)>
// Six arguments, of which four survive: (bool, FCanLand, float, Speed, int32, Pad) becomes using
// FCanLand = TDelegate<bool(float, int32)>. The return type has no name beside it, because pairs
// start only after Name.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(RetType, Name, T1, P1, T2, P2) using Name = TDelegate<RetType(T1, T2)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_ThreeParams(RetType, Name, T1, P1, T2, P2, T3, P3)                             \
    using Name = TDelegate<RetType(T1, T2, T3)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FourParams(RetType, Name, T1, P1, T2, P2, T3, P3, T4, P4)                      \
    using Name = TDelegate<RetType(T1, T2, T3, T4)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FiveParams(RetType, Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5)              \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_SixParams(RetType, Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6)       \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_SevenParams(RetType, Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, \
                                                    P7)                                                                \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6, T7)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_EightParams(RetType, Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, \
                                                    P7, T8, P8)                                                        \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6, T7, T8)>
// The longest list, twenty arguments: RetType, Name and nine pairs.
#define DECLARE_DYNAMIC_DELEGATE_RetVal_NineParams(RetType, Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7,  \
                                                   P7, T8, P8, T9, P9)                                                 \
    using Name = TDelegate<RetType(T1, T2, T3, T4, T5, T6, T7, T8, T9)>
// Dynamic in the name adds no state to the alias. Whether a binding is weak depends on how it is
// made, not on this declaration: one built by TDelegateBinding::MakeLambda has no liveness check
// whichever macro named the type.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) using Name = TMulticastDelegate<void()>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, P1) using Name = TMulticastDelegate<void(T1)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, P1, T2, P2) using Name = TMulticastDelegate<void(T1, T2)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, P1, T2, P2, T3, P3)                                   \
    using Name = TMulticastDelegate<void(T1, T2, T3)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, P1, T2, P2, T3, P3, T4, P4)                            \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5)                    \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6)             \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SevenParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, P7)   \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6, T7)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_EightParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, P7,   \
                                                       T8, P8)                                                         \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8)>
// Of the nineteen arguments, Name becomes the alias, the nine types form the signature in order,
// and the nine names are dropped.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_NineParams(Name, T1, P1, T2, P2, T3, P3, T4, P4, T5, P5, T6, P6, T7, P7,    \
                                                      T8, P8, T9, P9)                                                  \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4, T5, T6, T7, T8, T9)>
