#pragma once

// Everything the game's Windows-born code sees of Win32: include this one.
#include "mac/include/Win32Types.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Winsock.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Registry.h"
#include "mac/include/Win32Locale.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32Threads.h"
#include "mac/include/Win32FileIO.h"
#include "mac/include/GameDisplay.h"
#include "mac/include/Win32Gdi.h"
#include "mac/include/Win32User.h"
