// The program's version record and its reader.
#include "frontend/app/version_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/console/banner.h"

namespace {
// Japanese (0x0411), code page 932.
constexpr unsigned kTranslation = 0x041103A4;

// The version text is copied on the first call, so the table keeps its value when
// TakeVersionIntoBanner later points BannerVersion elsewhere. The table is static, so the pointers
// handed out stay valid.
const VersionValue* OwnRecord(int* count) {
  static const std::string version = BannerVersion;
  static const VersionValue values[] = {
      {"\\StringFileInfo\\041103a4\\ProductName", "\"KESTRAM\""},
      {"\\StringFileInfo\\041103a4\\FileVersion", version.c_str()},
      {"\\StringFileInfo\\041103a4\\LegalCopyright", "(C) 2026 the KESTRAM developers"},
  };
  *count = static_cast<int>(sizeof values / sizeof values[0]);
  return values;
}
}  // namespace

KSVer::KSVer() {
  values_ = OwnRecord(&count_);
  translation_ = kTranslation;
}

// Keeps only the pointer: the table must outlive this object.
KSVer::KSVer(const VersionValue* values, int count, unsigned translation)
    : values_(values), count_(count), translation_(translation) {}

// Compares the whole path with case, so the translation's hex digits must be lower case in the
// table, as %08x prints them: 0x041103A4 becomes 041103a4. The first match wins, and entries with
// a null path or value are passed over.
bool KSVer::Query(const char* name, std::string* text) const {
  text->clear();
  if (!values_) return false;
  char path[128];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%08x\\%s", translation_, name);
  for (int i = 0; i < count_; ++i)
    if (values_[i].path && values_[i].value && std::strcmp(values_[i].path, path) == 0) {
      *text = values_[i].value;
      return true;
    }
  return false;
}

// Removes each double quote, not just an outer pair, so "KESTRAM" in quotes comes out bare.
bool KSVer::GetProductName(std::string* text) const {
  if (!Query("ProductName", text)) return false;
  std::erase(*text, '"');
  return true;
}

bool KSVer::GetFileVersion(std::string* text) const { return Query("FileVersion", text); }

bool KSVer::GetLegalNotice(std::string* text) const { return Query("LegalCopyright", text); }

// The banner variables receive pointers into these strings, which are static for that reason. A
// value the record lacks leaves the banner's present text in place.
void TakeVersionIntoBanner() {
  static std::string product, version, notice;
  const KSVer record;
  if (record.GetProductName(&product)) BannerProduct = product.c_str();
  if (record.GetFileVersion(&version)) BannerVersion = version.c_str();
  if (record.GetLegalNotice(&notice)) BannerLegalNotice = notice.c_str();
}
