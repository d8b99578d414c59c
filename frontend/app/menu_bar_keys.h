// The menu bar's keys: a key the bar has no use for, pressed while the bar
// holds the keyboard (a menu closed with Esc), goes back to the active child.
#pragma once

class QMenuBar;

// Watches the bar's keys: navigation keys and the letters of its menus
// stay with it; any other key gives the keyboard back to the active child
// window and is delivered there, as is the focus after the bar's own Esc.
void GiveUnusedMenuBarKeysToChild(QMenuBar* bar);
