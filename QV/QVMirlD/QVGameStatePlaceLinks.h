#pragma once

// Hands the game state controller the lot and neighbourhood records'
// operations it uses: ids, names, the lot's type and package name.
void QVMirlInstallGameStatePlaceLinks();
