// The data windows' place in the frame: the constructors of the line-list
// windows by kind.
#pragma once

void RegisterDataWindows();
