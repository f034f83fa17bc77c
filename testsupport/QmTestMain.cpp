// The main of every test executable: puts the process in a private sandbox
// folder before any test runs and removes it afterwards.

#include <gtest/gtest.h>

namespace nQmTest {
void InitSandbox();
void RemoveSandbox();
} // namespace nQmTest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    nQmTest::InitSandbox();
    const int result = RUN_ALL_TESTS();
    nQmTest::RemoveSandbox();
    return result;
}
