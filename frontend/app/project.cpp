// The program's one project-file object and the file's path.
#include "frontend/app/project.h"

#include <climits>

#include "core/host/file_name_case.h"

ProjectFile Project;

std::string ProjectFilePath() {
  char path[PATH_MAX];
  if (ResolvePathNoCase(ProjectFileName, path, sizeof path)) return path;
  return ProjectFileName;
}
