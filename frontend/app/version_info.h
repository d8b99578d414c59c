// KSVer: the texts of the program's own version record (product name, file
// version, legal notice) for the About box and the start-up banner.
#pragma once
#include <string>

// The record: "\StringFileInfo\<translation>\<name>" values under one
// translation (language and code page).
struct VersionValue {
  const char* path;
  const char* value;
};

class KSVer {
 public:
  // Reads the program's own record; the given one instead (tests).
  KSVer();
  KSVer(const VersionValue* values, int count, unsigned translation);

  bool HasBlock() const { return values_ != nullptr; }
  // Each false (and text left empty) when the record lacks the value.
  bool GetProductName(std::string* text) const;  // without double quotes
  bool GetFileVersion(std::string* text) const;
  bool GetLegalNotice(std::string* text) const;

 private:
  bool Query(const char* name, std::string* text) const;

  const VersionValue* values_ = nullptr;
  int count_ = 0;
  unsigned translation_ = 0;  // language in the high half, code page in the low
};

// Copies the record's texts into the start-up banner (those it holds).
void TakeVersionIntoBanner();
