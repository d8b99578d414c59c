// The program's icon, drawn at start-up (the frame and every child window).
#pragma once
#include <QIcon>

QIcon KestramIcon();
