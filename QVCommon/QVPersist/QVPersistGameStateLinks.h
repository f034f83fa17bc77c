#pragma once

// Hands the game state controller, the start-up controller, the save-game
// record and the data importer the game resource system's operations they
// use: the persist contexts, group ids, finding and saving resources, the
// group of a segment and the database segment of a package, and the start
// of the background opening.
void QVPersistInstallGameStateLinks();
