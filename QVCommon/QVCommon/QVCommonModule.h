#pragma once

// Hands the game application's own classes and links in: binds the classes
// the game's common code makes by class id and fills the application's
// links with the real operations. Called once before the framework starts.
void QVCommonInstallModule();
