// The SSL library's thread-safety set-up: with a library that locks by itself
// it only tracks whether it is in force, and keeps its callers' contract.

#include "YXFrame/Dranny/Base/YXSSLThreadCallbacks.h"

#include <gtest/gtest.h>

TEST(SSLThreadCallbacks, RemovingWithoutInstallingSucceedsAndChangesNothing)
{
    ASSERT_TRUE(RemoveSSLThreadCallbacks());
    EXPECT_TRUE(RemoveSSLThreadCallbacks());
    EXPECT_FALSE(SSLThreadCallbacksInstalled());
}

TEST(SSLThreadCallbacks, InstallRemoveInstallLeavesOneSetUp)
{
    EXPECT_TRUE(InstallSSLThreadCallbacks());
    EXPECT_TRUE(SSLThreadCallbacksInstalled());
    EXPECT_TRUE(RemoveSSLThreadCallbacks());
    EXPECT_FALSE(SSLThreadCallbacksInstalled());
    EXPECT_TRUE(InstallSSLThreadCallbacks());
    EXPECT_TRUE(InstallSSLThreadCallbacks()) << "a second install is harmless";
    EXPECT_TRUE(SSLThreadCallbacksInstalled());
    EXPECT_TRUE(RemoveSSLThreadCallbacks());
    EXPECT_FALSE(SSLThreadCallbacksInstalled());
}
