// The listing pause: "中断：＾Ｃキー，継続：その他のキー" and a key.
#pragma once

// 1 to stop the listing, 0 to go on. A key already waiting decides at once
// (after a newline); otherwise the prompt waits for one and is erased.
// Ctrl+C and Esc stop.
int PausePrompt();
