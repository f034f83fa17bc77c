#include "mac/include/Win32Kernel.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

struct CountedHandle : HANDLE_Mac {
    explicit CountedHandle(int* destroyed) : mDestroyed(destroyed) {}
    ~CountedHandle() override { ++*mDestroyed; }
    int* mDestroyed;
};

struct CountedCom : IUnknown_Mac {
    explicit CountedCom(int* destroyed) : mDestroyed(destroyed) {}
    ~CountedCom() override { ++*mDestroyed; }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    int* mDestroyed;
};

} // namespace

TEST(KernelHandles, NullAndInvalidHandlesCloseAndWaitAsSuccess)
{
    EXPECT_EQ(CloseHandle(nullptr), TRUE);
    EXPECT_EQ(CloseHandle(INVALID_HANDLE_VALUE), TRUE);
    EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_OBJECT_0);
}

TEST(KernelHandles, CloseDestroysAFreshHandleAndAnswersOne)
{
    int destroyed = 0;
    HANDLE handle = new CountedHandle(&destroyed);
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(handle), TRUE);
    EXPECT_EQ(destroyed, 1);
}

TEST(KernelHandles, ComObjectLivesUntilItsLastRelease)
{
    int destroyed = 0;
    auto* object = new CountedCom(&destroyed);
    EXPECT_EQ(object->RefCount(), 0);
    EXPECT_EQ(object->AddRef(), 1u);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(KernelHandles, LastErrorBelongsToEachThread)
{
    SetLastError(122);
    DWORD seenByOtherThread = 1;
    std::thread other([&seenByOtherThread] {
        seenByOtherThread = GetLastError();
        SetLastError(87);
    });
    other.join();
    EXPECT_EQ(seenByOtherThread, 0u);
    EXPECT_EQ(GetLastError(), 122u);
}
