#include "YXFrame/FontEngine/TrueTypeInterpreter.h"
