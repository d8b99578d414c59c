// The process's environment strings ("NAME=value", null-terminated list).
#pragma once

const char* const* GetEnvironmentBlock();
