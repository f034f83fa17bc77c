#include "YXFrame/Windows/YXCursorManager.h"

bool cJBCursorManager::Init()
{
    mInitialized = true;
    return true;
}

bool cJBCursorManager::Shutdown()
{
    mInitialized = false;
    return true;
}
