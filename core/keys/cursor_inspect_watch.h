// The code view's inspect and add-watch keys: the expression under the
// cursor goes to an Inspect window or to the watch list.
#pragma once
#include "core/runtime/core_types.h"

// The expression under the code view's cursor (source view) inspected in
// an Inspect window or added to the watch list; when there is none the
// refusal's status is left ("ｲﾝｽﾍﾟｸﾄできません", "ｳｫｯﾁ登録できません").
void InspectUnderCursor();
// The text (an expression) inspected as if it stood under the cursor.
void InspectText(const char* text);
void WatchUnderCursor();
