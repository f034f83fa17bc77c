#include "YXFrame/Net/JBNetwork/JBNetTempFile.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Net/JBNetwork/JBNetClock.h"

#include <string>

bool MakeUniqueTempFile(const cJBString& folder, const cJBString& extension, cJBString& path)
{
    const uint32_t now = JBNetSystemClock().SecondsSince1970();
    for (uint32_t attempt = 0; attempt < 8192; ++attempt) {
        // Counted in 64 bits so that a clock near 0 gives negative names
        // rather than wrapping.
        const int64_t stamp = int64_t(now) - int64_t(attempt);
        path = cJBString(std::string(folder.Data(), folder.Strlen()) + std::to_string(stamp) +
                         std::string(extension.Data(), extension.Strlen()));
        cJBFile file(path);
        if (file.Open(cIYXFile::kAccessWrite, cIYXFile::kCreateNew, 0)) {
            file.Close();
            return true;
        }
    }
    path = "";
    return false;
}
