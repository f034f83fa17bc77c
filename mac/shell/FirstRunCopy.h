#pragma once

// The first run: the starting user data is copied from the installed game
// data into the player's documents folder while a small window shows the
// item being copied. The copy goes into a staging folder beside the user
// data folder and is renamed into place only when every item was copied, so
// an interrupted or failed copy never leaves a user data folder that later
// starts would take as complete.

#include <string>

enum class eFirstRunCopy {
    // The user data folder exists: nothing happened.
    kNotNeeded,
    kCopied,
    // The copy failed and was thrown away; the next start tries again.
    kFailed,
    // The copy was stopped before it finished (a killed run); the staging
    // folder it leaves is removed by the next start.
    kInterrupted,
};

// "<documents>/Korvane/Quillmoor"; empty when there is no documents folder.
std::string FirstRunUserDataFolder();

// Copies the first-run items when the user data folder does not exist. A
// failure shows the caution alert "kErrUserDataCopyFailed" and start-up goes
// on.
eFirstRunCopy CopyUserDataOnFirstRun();
