#pragma once

// The resource configuration: the sections of the configuration file copied
// into the framework's registry in named groups, then applied to the
// resource manager as factory registrations and opened database segments.

// Fills the registry from the first existing configuration file
// ("ReleaseResource.ini", else "Default.ini").
void QVLoadConfigurationFile();

// Registers the resource factories and opens the segments. A path with
// "%DataDirectory%" is tried in every product's data folder, in product
// order, or with thisEditionLast the other products' folders first.
void QVApplyConfigurationGroups(bool thisEditionLast);
