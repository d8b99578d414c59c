// Numbers of the core's messages that several commands report (message n is
// string resource n + 1).
#pragma once

constexpr int kMsgBadAddress = 0;      // "アドレス指定が誤りです"
constexpr int kMsgBadData = 1;         // "データ指定が誤りです"
constexpr int kMsgBadFormat = 2;       // "コマンドのフォーマットが不正です"
constexpr int kMsgVerify = 8;          // a written value does not read back
constexpr int kMsgNoSuchSetting = 13;
constexpr int kMsgTableFull = 14;
constexpr int kMsgOddAddress = 17;
constexpr int kMsgNotFound = 28;       // search data not found
constexpr int kMsgCompareStart = 29;
constexpr int kMsgCompareEnd = 30;
constexpr int kMsgCompareOk = 31;
constexpr int kMsgCommandError = 34;   // "コマンド エラー"
constexpr int kMsgStoreFull = 45;      // the debug-information area is full
constexpr int kMsgUnreadUnits = 46;    // units of a DWARF version the reader does not read were stepped over, the program's among them
constexpr int kMsgRealtimeCount = 68;
constexpr int kMsgSideEffect = 73;     // a C expression with an assignment where none may be
constexpr int kMsgNoCVariable = 74;    // "Ｃの変数が見つかりません"
constexpr int kMsgMapError = 108;      // bus / address / map error
constexpr int kMsgBreakNumber = 110;
constexpr int kMsgTargetRunning = 125;
// BP with pass count 0 deletes: the break it removed, or that there was none
constexpr int kMsgPassZeroDeleted = 130;
constexpr int kMsgPassZeroNone = 131;
// the History window's frame jump to a number outside the trace
constexpr int kMsgFrameOutside = 132;
// units of a DWARF version the reader does not read were stepped over, all of them libgcc's
constexpr int kMsgUnreadLibraryUnits = 133;
// C expressions: a division by 0, a constant wider than 64 bits, a value
// written to or taken from a variable that has none at that point
constexpr int kMsgDivideByZero = 134;
constexpr int kMsgConstantTooLarge = 135;
constexpr int kMsgNoValueHere = 136;
// C expressions and the Inspect window's change: a value the debug
// information gives without a place, a floating-point operand of an
// operator that takes none, an expression's result, a value of a type that
// is not written as a whole (a structure, array, enumeration, function)
constexpr int kMsgFixedValue = 137;
constexpr int kMsgFloatOperand = 138;
constexpr int kMsgResultNotChanged = 139;
constexpr int kMsgTypeNotChanged = 140;
