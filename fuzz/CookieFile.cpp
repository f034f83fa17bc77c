// Cookie files from any bytes: the file is loaded, headers are built for a
// few URLs, and the cookies are saved and loaded again. Every cookie that was
// kept comes back, and a reloaded cookie expires when it did.

#include "YXFrame/Net/JBNetwork/JBCookieManager.h"
#include "YXFrame/Net/JBNetwork/JBNetClock.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using nFuzz::Require;

namespace {

class cFixedClock : public cJBNetClock {
public:
    uint32_t SecondsSince1970() override { return 1700000000; }
};

const char* const kURLs[] = {
    "http://www.example.com/", "https://www.example.com/app/login?x=1", "http://a.b.example.org:8080/d/e",
};

std::vector<CookieData> HeldCookies(cJBCookieManager& manager)
{
    // A load reads at most 10,000 cookies.
    std::vector<CookieData> cookies(10000);
    uint32_t count = uint32_t(cookies.size());
    manager.GetCookies(cookies.data(), count);
    cookies.resize(count);
    return cookies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::ClearScratchFolder();
    const std::string path = nFuzz::ScratchFolder() + "/CookieData.ini";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written to a file");
    cFixedClock clock;

    std::multiset<uint32_t> kept;
    {
        cJBCookieManager manager;
        manager.SetClock(&clock);
        manager.SetFilePath(cJBString(path.c_str()));
        manager.Init();
        for (const char* url : kURLs) {
            std::string header;
            manager.GetCookieHeader(cJBString(url), header);
        }
        // A text file keeps no value with a line break or NUL in it; a
        // binary one keeps every value.
        const bool binary = size > 0 && (data[0] & 1) != 0;
        manager.SetBinary(binary);
        for (const CookieData& cookie : HeldCookies(manager)) {
            const bool storable = binary || cookie.mText.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
            if (cookie.mnExpires > clock.SecondsSince1970() && storable) {
                kept.insert(cookie.mnExpires);
            }
        }
        manager.Shutdown();
    }

    cJBCookieManager reloaded;
    reloaded.SetClock(&clock);
    reloaded.SetFilePath(cJBString(path.c_str()));
    std::multiset<uint32_t> back;
    for (const CookieData& cookie : HeldCookies(reloaded)) {
        back.insert(cookie.mnExpires);
    }
    Require(back == kept, "every kept cookie comes back with its expiry");
    return 0;
}
