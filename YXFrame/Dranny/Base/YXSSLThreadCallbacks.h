#pragma once

// Thread-safety set-up of the SSL library, called by the SSL manager service
// around its use of the library: Install in its Init, before the library is
// initialised, and Remove in its Shutdown.
//
// The SSL library this program links (OpenSSL 3) makes itself safe for
// several threads on its own: it has no locking or thread-id callbacks left
// to install (their setters are empty macros there), so both calls only keep
// track of whether the set-up is in force. They keep the shape callers rely
// on: installing twice or removing without installing is harmless, and
// removing always succeeds.

bool InstallSSLThreadCallbacks();
bool RemoveSSLThreadCallbacks();
// Whether InstallSSLThreadCallbacks ran since the last removal.
bool SSLThreadCallbacksInstalled();
