// A plug-in library whose entry hands out no director.

class cIYXCOMDirector;

extern "C" __attribute__((visibility("default"))) cIYXCOMDirector* YXDllGetYXCOMDirector()
{
    return nullptr;
}
