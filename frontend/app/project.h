// The program's project-file state: the layouts and settings read from
// "kstdruvo.kpj" and the file's path in the current directory.
#pragma once
#include <string>

#include "frontend/app/project_file.h"

extern ProjectFile Project;

inline WindowLayoutRecord& LayoutRecord(int index) { return Project.settings.layouts[index]; }
// "kstdruvo.kpj" in the current directory, found without regard to case.
std::string ProjectFilePath();
