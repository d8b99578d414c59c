/*
 * Checks that the version text begins with the expected seven-letter name.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "core/version.h"

TEST(Version, NamesTheProduct) { EXPECT_EQ(0, std::strncmp(KestramVersionText(), "KESTRAM", 7)); }
