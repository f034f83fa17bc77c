// The entry point of Quillmoor. The application shell that prepares the
// platform, shows the preferences and starts the game's main loop is not
// built yet, so the program says so plainly and ends.

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char kGameName[] = "Quillmoor";

void PrintUsage()
{
    std::printf("%s, a life-simulation game.\n"
                "Usage: quillmoor [--help]\n",
                kGameName);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            std::fflush(stdout);
            _exit(0);
        }
    }

    std::printf("%s\n", kGameName);
    std::printf("The game cannot start yet: the application shell and the game itself are\n"
                "still being built. The platform layer, the base library, the framework core\n"
                "and the resource layer exist so far.\n");
    std::fflush(stdout);
    // The process ends without running static destructors, as the game does.
    _exit(0);
}
