#pragma once

// Hands the game application the game resource system's group look-ups for
// resource keys stored as properties: a local group to its portable group,
// and a package's portable group back to its local group.
void QVPersistInstallGroupLinks();
