#pragma once

// The HTTP cookies of the WWW system: "Set-Cookie" values parsed, checked
// against the URL that sent them and stored; the "Cookie" header built for a
// request; the cookies kept from one run to the next in an ini file.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cJBNetClock;
class cJBURL;

// One cookie.
struct CookieData {
    // Expiry marks.
    static constexpr uint32_t kExpiresDiscard = 1;
    static constexpr uint32_t kExpiresTransient = 2;
    static constexpr uint32_t kMaxPorts = 15;

    // The header value as received, with the default domain and path the
    // parse appends; what the file keeps.
    std::string mText;
    // The ';'-separated parts of mText; the first is the cookie's own name
    // and value. Empty until parsed.
    std::vector<std::pair<std::string, std::string>> mAttributes;
    std::string mComment;
    std::string mCommentURL;
    // Begins with '.' when it came from a "Domain" attribute.
    std::string mDomain;
    std::string mPath;
    int32_t mnVersion = 0;
    // Seconds since 1970, or one of the marks: transient (never expires while
    // the program runs, never saved) or discarded (already past).
    uint32_t mnExpires = kExpiresTransient;
    // Ended by the first 0; a 0 first means any port.
    uint32_t mnPorts[16] = {};
    uint32_t mbSecure = 0;
};

class cJBCookieManager {
public:
    static constexpr uint32_t kMaxCookiesDefault = 16384;

    cJBCookieManager();
    cJBCookieManager(const cJBCookieManager&) = delete;
    cJBCookieManager& operator=(const cJBCookieManager&) = delete;
    // Shutdown, which saves when initialised.
    virtual ~cJBCookieManager();

    // Loads when no cookie is held.
    virtual bool Init();
    // Saves and forgets every cookie.
    virtual bool Shutdown();
    // The shared counting rule under the manager's lock: a Release that finds
    // a count below 2 destroys the manager.
    virtual uint32_t AddRef();
    virtual uint32_t Release();

    // Save values as hexadecimal bytes.
    virtual void SetBinary(bool binary);
    virtual bool GetFilePath(cIYXString& out);
    // A different path (compared with case) is taken and loaded.
    virtual bool SetFilePath(const cIYXString& path);
    // Parses the header value and adds it; false for an empty value and for a
    // cookie AddCookie refuses.
    virtual bool SetCookie(const std::string& headerValue, const cIYXString* urlText);
    // With a URL, the cookie must suit it. A held cookie of the same name,
    // domain and path is replaced; an expired cookie deletes it and is not
    // stored (false).
    virtual bool AddCookie(const CookieData& cookie, const cIYXString* urlText);
    virtual bool RemoveAllCookies();
    virtual bool GetCookieHeader(const cIYXString& urlText, std::string& out);
    // True when the header is not empty.
    virtual bool GetCookieHeader(const cJBURL& url, std::string& out);
    // The first count cookies; count is first lowered to the number held.
    virtual bool GetCookies(CookieData* cookies, uint32_t& count);
    // Fills the cookie's fields from its mText, appending a default domain
    // and path to the text. True.
    virtual bool ParseCookie(CookieData& cookie, const cIYXString* urlText);
    virtual bool GetCookie(const cIYXString& urlText, CookieData& out, uint32_t index);
    // The index-th (from 0) cookie that matches the URL.
    virtual bool GetCookie(const cJBURL& url, CookieData& out, uint32_t index);
    virtual bool DeleteFile();
    virtual bool Load();
    virtual bool Save();

    // The index of the held cookie with the same name, domain and path, or -1.
    int32_t FindCookie(const CookieData& cookie);
    bool MatchCookie(const cJBURL& url, CookieData*& out, uint32_t index);
    // Removes the cookies whose expiry has passed; answers how many.
    uint32_t RemoveExpiredCookies();
    // Makes room for count cookies at the store's limit: the expired ones go
    // first, then those expiring soonest.
    void MakeRoom(uint32_t count);

    // The clock the expiries are read against; null is the system's. A
    // test's clock must outlive the manager.
    void SetClock(cJBNetClock* clock);

private:
    uint32_t Now();
    // The text the file keeps for a cookie: each Max-Age pair becomes an
    // Expires pair with the cookie's expiry, so a reloaded cookie expires
    // when it would have.
    std::string StoredText(const CookieData& cookie) const;

    bool mbInitialized = false;
    cJBCountPlain mnRefCount;
    bool mbBinary = false;
    uint32_t mnMaxCookies = kMaxCookiesDefault;
    cJBCriticalSection mLock;
    std::vector<CookieData> mCookies;
    cJBString mFilePath;
    cJBNetClock* mClock = nullptr;
};
