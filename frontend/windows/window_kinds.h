// The window kinds: title, project-file key, legend, menu and class name of
// each, and the Ctrl+Alt hot keys that activate them.
#pragma once
#include <QString>

#include "frontend/app/window_layout.h"

struct WindowKindInfo {
  int titleId;            // string resource; 0 none (the memo window)
  int legendId;           // function-key legend while the kind is active
  const char* className;  // the window class name
  char menuLetter;        // the access letter of its own menu in the bar; 0 none
};

// Kinds 0-13.
const WindowKindInfo& WindowKindOf(int kind);
// The kind's title (the memo window's is empty).
QString WindowTitleOf(int kind);
// The title of the kind's own menu in the menu bar, with its access letter.
QString WindowMenuTitleOf(int kind);
// The menu and icon resource of a kind.
inline int WindowMenuId(int kind) { return 4096 + kind; }

// The kind a Ctrl+Alt key chooses (Qt key code), or -1.
int HotKeyKind(int qtKey);
