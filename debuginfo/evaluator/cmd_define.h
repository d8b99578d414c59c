// The "DEF" and "#DEFINE" commands: listing, adding, replacing and deleting
// the defines of C expressions.
#pragma once
#include "core/runtime/core_types.h"

void CmdDefine();
