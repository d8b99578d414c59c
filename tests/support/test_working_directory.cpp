// Every run of the core tests works in a fresh directory of its own: the
// core reads and writes files of the current directory ("KSTDRUVO.DAT",
// "Memo.KS", key files), and test processes run side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class WorkingDirectory : public ::testing::Environment {
 public:
  void SetUp() override {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) saved_ = cwd;
    char pattern[] = "/tmp/kestram-core-tests-XXXXXX";
    if (!mkdtemp(pattern)) return;
    path_ = pattern;
    if (chdir(path_.c_str()) != 0) path_.clear();
  }
  void TearDown() override {
    if (!saved_.empty() && chdir(saved_.c_str()) != 0) return;
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string saved_, path_;
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new WorkingDirectory);

}  // namespace
