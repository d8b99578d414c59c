// The version text: the program name and version the banner shows.
#include <gtest/gtest.h>
#include <cstring>
#include "core/runtime/version.h"

TEST(Version, NamesTheProduct) { EXPECT_EQ(0, std::strncmp(KestramVersionText(), "KESTRAM", 7)); }
