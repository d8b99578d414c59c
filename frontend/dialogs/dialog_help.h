// The help topics of the dialogs' Help buttons: context ids of the help
// set's index (its contexts.txt, made from the tables in resources/help/),
// and keywords for the dialogs that have no context id of their own.
#pragma once
#include "frontend/dialogs/dialog_support.h"

namespace dialog_help {
constexpr DialogHelp IndexRange{1088};
constexpr DialogHelp ChangeData{1091};
constexpr DialogHelp RealtimeRam{1094};
constexpr DialogHelp MemoryAddress{1098};
constexpr DialogHelp MemoryEntry{1102};
constexpr DialogHelp Module{1106};
constexpr DialogHelp Colours{1109};
constexpr DialogHelp Find{1116};
constexpr DialogHelp RegisterValue{1121};
constexpr DialogHelp CommandHistory{1136};
constexpr DialogHelp SymbolExtension{1139};
constexpr DialogHelp CodeAddress{1142};
constexpr DialogHelp CodeLine{1145};
constexpr DialogHelp Inspect{1148};
constexpr DialogHelp Watch{1151};
constexpr DialogHelp States{1153};
constexpr DialogHelp BreakPoint{1154};
constexpr DialogHelp AccessBreak{1175};
constexpr DialogHelp FrameJump{1181};
constexpr DialogHelp AddressTrigger{1184};
constexpr DialogHelp AccessTrigger{1187};
constexpr DialogHelp RangeTrigger{1188};
constexpr DialogHelp TraceMode{1192};
constexpr DialogHelp Environment{2209};
constexpr DialogHelp TriggerEvents{0, "Trigger events dialog"};
constexpr DialogHelp TraceOffset{0, "Trace offset dialog"};
}  // namespace dialog_help
