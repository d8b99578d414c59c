// The "DEF" and "#DEFINE" commands: listing, adding, replacing and deleting
#pragma once
#include "core/runtime/core_types.h"

void CmdDefine();
