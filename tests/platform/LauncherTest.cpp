// Detached starts: a program that exists starts, an empty line or a missing program does not.
#include "platform/Launcher.h"

#include <gtest/gtest.h>

namespace {

TEST(Launcher, StartsOnlyWhatCanBeStarted) {
    EXPECT_TRUE(StartDetachedCommand("true --quoted \"two words\""));
    EXPECT_FALSE(StartDetachedCommand(""));
    EXPECT_FALSE(StartDetachedCommand("   "));
    EXPECT_FALSE(StartDetachedCommand("/nonexistent/calculator-program"));
}

} // namespace
