#include "YXFrame/Net/JBNetwork/JBCookieManager.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Net/JBNetwork/HTTPMessage.h"
#include "YXFrame/Net/JBNetwork/JBNetClock.h"
#include "YXFrame/Net/JBNetwork/JBURL.h"

#include "mac/include/Win32Kernel.h"

#include <algorithm>
#include <cstdio>

namespace {

const char kCookieSection[] = "CookieData";
const char kCookieAdminSection[] = "Admin";
const char kCookieBinaryKey[] = "Binary";
constexpr uint32_t kCookieMaxKeys = 10000;
constexpr uint32_t kCookieBinaryBufferSize = 16384;
constexpr int32_t kCookieMaxParts = 40;
constexpr uint32_t kCookieLatestTime = 0x7FFFFFFF;

std::string CookieLower(std::string text)
{
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') {
            character = char(character - 'A' + 'a');
        }
    }
    return text;
}

bool CookieNameIs(const std::string& name, const char* wanted)
{
    return _stricmp(name.c_str(), wanted) == 0;
}

// A decimal number as atoi reads it, in 64 bits and held to the 32-bit range.
int64_t CookieReadNumber(const std::string& text)
{
    std::string::size_type index = 0;
    while (index < text.size() && (text[index] == ' ' || text[index] == '\t')) {
        ++index;
    }
    bool negative = false;
    if (index < text.size() && (text[index] == '-' || text[index] == '+')) {
        negative = text[index] == '-';
        ++index;
    }
    int64_t value = 0;
    for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
        value = std::min<int64_t>(value * 10 + (text[index] - '0'), int64_t(1) << 40);
    }
    value = negative ? -value : value;
    return std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value));
}

// now + seconds, held to the 32-bit times the cookies keep.
uint32_t CookieTimeAfter(uint32_t now, int64_t seconds)
{
    const int64_t sum = int64_t(now) + seconds;
    return uint32_t(std::max<int64_t>(0, std::min<int64_t>(kCookieLatestTime, sum)));
}

uint32_t CookiePortOf(const cJBURL& url)
{
    return url.GetPort() != 0 ? url.GetPort() : 80;
}

bool CookiePortAllowed(const uint32_t* ports, uint32_t port)
{
    if (ports[0] == 0) {
        return true;
    }
    for (uint32_t index = 0; index < 16 && ports[index] != 0; ++index) {
        if (ports[index] == port) {
            return true;
        }
    }
    return false;
}

bool CookieBeginsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Where the first occurrence of the domain in the host ends at the host's
// end, the position it starts at; npos otherwise.
std::string::size_type CookieDomainTail(const std::string& host, const std::string& domain)
{
    const std::string::size_type found = host.find(domain);
    if (found == std::string::npos || found + domain.size() != host.size()) {
        return std::string::npos;
    }
    return found;
}

std::string CookieText(const cJBString& text)
{
    return std::string(text.Data(), text.Strlen());
}

// The RFC 1123 form of a time, which the date parser reads back.
std::string CookieHTTPDate(uint32_t time)
{
    static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int64_t days = time / 86400;
    const uint32_t secondOfDay = time % 86400;
    // Civil date of a day count since 1970.
    const int64_t shifted = days + 719468;
    const int64_t era = shifted / 146097;
    const int64_t dayOfEra = shifted - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthShifted = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthShifted + 2) / 5 + 1;
    const int64_t month = monthShifted < 10 ? monthShifted + 3 : monthShifted - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02u:%02u:%02u GMT", kDays[days % 7], int(day),
                  kMonths[month - 1], int(year), secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return text;
}

// The text split at the ';' characters outside double quotes, every byte
// kept.
std::vector<std::string> CookieRawParts(const std::string& text)
{
    std::vector<std::string> parts(1);
    bool inQuotes = false;
    for (const char character : text) {
        if (character == '"') {
            inQuotes = !inQuotes;
        } else if (character == ';' && !inQuotes) {
            parts.emplace_back();
            inQuotes = false;
            continue;
        }
        parts.back().push_back(character);
    }
    return parts;
}

// The name of a raw part as the parse reads it.
std::string CookiePartName(const std::string& part)
{
    std::string name;
    for (const char character : part.substr(0, part.find('='))) {
        if (character != '"') {
            name.push_back(character);
        }
    }
    const std::string::size_type begin = name.find_first_not_of(" \t");
    const std::string::size_type end = name.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : name.substr(begin, end - begin + 1);
}

} // namespace

cJBCookieManager::cJBCookieManager() : mFilePath("CookieData.ini") {}

cJBCookieManager::~cJBCookieManager()
{
    Shutdown();
}

void cJBCookieManager::SetClock(cJBNetClock* clock)
{
    cJBLock lock(&mLock);
    mClock = clock;
}

uint32_t cJBCookieManager::Now()
{
    return (mClock ? *mClock : JBNetSystemClock()).SecondsSince1970();
}

bool cJBCookieManager::Init()
{
    cJBLock lock(&mLock);
    if (!mbInitialized) {
        if (mCookies.empty()) {
            Load();
        }
        mbInitialized = true;
    }
    return true;
}

bool cJBCookieManager::Shutdown()
{
    cJBLock lock(&mLock);
    if (mbInitialized) {
        Save();
        mCookies.clear();
        mbInitialized = false;
    }
    return true;
}

uint32_t cJBCookieManager::AddRef()
{
    cJBLock lock(&mLock);
    return mnRefCount.Add();
}

uint32_t cJBCookieManager::Release()
{
    uint32_t left = 0;
    bool destroy = false;
    {
        cJBLock lock(&mLock);
        destroy = mnRefCount.Drop(left);
    }
    if (destroy) {
        delete this;
        return 0;
    }
    return left;
}

void cJBCookieManager::SetBinary(bool binary)
{
    cJBLock lock(&mLock);
    mbBinary = binary;
}

bool cJBCookieManager::GetFilePath(cIYXString& out)
{
    cJBLock lock(&mLock);
    out.Copy(mFilePath);
    return true;
}

bool cJBCookieManager::SetFilePath(const cIYXString& path)
{
    cJBLock lock(&mLock);
    if (!mFilePath.IsEqual(path, true)) {
        mFilePath = cJBString(path);
        Load();
    }
    return true;
}

bool cJBCookieManager::SetCookie(const std::string& headerValue, const cIYXString* urlText)
{
    cJBLock lock(&mLock);
    if (headerValue.empty()) {
        return false;
    }
    CookieData cookie;
    cookie.mText = headerValue;
    ParseCookie(cookie, urlText);
    return AddCookie(cookie, urlText);
}

bool cJBCookieManager::ParseCookie(CookieData& cookie, const cIYXString* urlText)
{
    cJBLock lock(&mLock);
    // The sending URL and the time.
    cJBURL url(urlText ? cJBString(*urlText) : cJBString());
    if (urlText) {
        url.GetHost();
    }
    const uint32_t now = Now();

    cookie.mAttributes.clear();
    cookie.mComment.clear();
    cookie.mCommentURL.clear();
    cookie.mDomain.clear();
    cookie.mPath.clear();
    cookie.mnVersion = 0;
    cookie.mnExpires = CookieData::kExpiresTransient;
    std::fill(std::begin(cookie.mnPorts), std::end(cookie.mnPorts), 0u);
    cookie.mbSecure = 0;

    // The parts, each a name and a value.
    std::string parts[kCookieMaxParts];
    const int32_t partCount = SplitFieldValue(cookie.mText, parts, kCookieMaxParts, true, ';', true);
    for (int32_t index = 0; index < partCount; ++index) {
        const std::string::size_type equals = parts[index].find('=');
        if (equals == std::string::npos) {
            cookie.mAttributes.emplace_back(parts[index], std::string());
        } else {
            cookie.mAttributes.emplace_back(parts[index].substr(0, equals), parts[index].substr(equals + 1));
        }
    }

    // The attributes, a later one overriding an earlier one.
    for (const auto& attribute : cookie.mAttributes) {
        const std::string& name = attribute.first;
        const std::string& value = attribute.second;
        if (CookieNameIs(name, "Comment")) {
            cookie.mComment = value;
        } else if (CookieNameIs(name, "CommentURL")) {
            cookie.mCommentURL = value;
        } else if (CookieNameIs(name, "Path")) {
            cookie.mPath = value;
        } else if (CookieNameIs(name, "Domain")) {
            cookie.mDomain = value;
            if (!value.empty() && value[0] != '.') {
                cookie.mDomain.insert(0, ".");
            }
        } else if (CookieNameIs(name, "Secure")) {
            cookie.mbSecure = 1;
        } else if (CookieNameIs(name, "Version")) {
            cookie.mnVersion = int32_t(CookieReadNumber(value));
        } else if (CookieNameIs(name, "Discard")) {
            cookie.mnExpires = CookieData::kExpiresDiscard;
        } else if (CookieNameIs(name, "Expires")) {
            int32_t weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
            cookie.mnExpires = ParseHTTPDate(value, weekday, day, month, year, hour, minute, second)
                                   ? HTTPDateToTime(value)
                                   : CookieTimeAfter(now, 86400);
        } else if (CookieNameIs(name, "Max-Age")) {
            // The server chooses the age: the sum is held to the latest
            // 32-bit time rather than wrapping into the past.
            cookie.mnExpires = CookieTimeAfter(now, CookieReadNumber(value));
        } else if (CookieNameIs(name, "Port")) {
            std::fill(std::begin(cookie.mnPorts), std::end(cookie.mnPorts), 0u);
            if (value.empty()) {
                cookie.mnPorts[0] = urlText ? CookiePortOf(url) : 80;
            } else {
                std::string ports[16];
                const int32_t portCount = SplitFieldValue(value, ports, 16, false, ',', true);
                const int32_t kept = std::min<int32_t>(portCount, CookieData::kMaxPorts);
                for (int32_t index = 0; index < kept; ++index) {
                    cookie.mnPorts[index] = uint32_t(std::max<int64_t>(0, CookieReadNumber(ports[index])));
                }
            }
        }
    }

    // The default domain: the host from its first '.' on.
    if (cookie.mDomain.empty() && urlText) {
        std::string domain = CookieText(url.GetHost());
        if (domain.empty() || domain[0] != '.') {
            const std::string::size_type dot = domain.find('.');
            domain = dot == std::string::npos ? std::string() : domain.substr(dot);
        }
        cookie.mDomain = domain;
        if (!domain.empty()) {
            cookie.mText += ";  domain=" + domain;
        }
    }

    // The default path: the whole path of the URL.
    if (cookie.mPath.empty()) {
        cookie.mPath = urlText ? CookieText(url.GetPath()) : std::string("/");
        if (!cookie.mPath.empty()) {
            cookie.mText += "; path=" + cookie.mPath;
        }
    }
    return true;
}

bool cJBCookieManager::AddCookie(const CookieData& cookie, const cIYXString* urlText)
{
    cJBLock lock(&mLock);
    // A cookie never parsed is parsed against the same URL first. A text
    // that yields no parts at all is refused, since parsing it again would
    // never give it any.
    if (cookie.mAttributes.empty()) {
        if (cookie.mText.empty()) {
            return false;
        }
        CookieData parsed;
        parsed.mText = cookie.mText;
        ParseCookie(parsed, urlText);
        if (parsed.mAttributes.empty()) {
            return false;
        }
        return AddCookie(parsed, urlText);
    }

    // The cookie must suit the URL that sent it.
    if (urlText) {
        cJBURL url{cJBString(*urlText)};
        const std::string host = CookieText(url.GetHost());
        const std::string path = CookieText(url.GetPath());
        const std::string& domain = cookie.mDomain;
        if (cookie.mPath.empty() || !CookieBeginsWith(path, cookie.mPath)) {
            return false;
        }
        if (domain.size() <= 2 || domain.back() == '.' || domain.find('.') == std::string::npos ||
            (domain[0] == '.' && domain.find('.', 1) == std::string::npos)) {
            return false;
        }
        const std::string::size_type tail = CookieDomainTail(host, domain);
        if (tail == std::string::npos || host.substr(0, tail).find('.') != std::string::npos) {
            return false;
        }
        if (!CookiePortAllowed(cookie.mnPorts, CookiePortOf(url))) {
            return false;
        }
    }

    // The held cookie of the same name, domain and path goes.
    const int32_t held = FindCookie(cookie);
    if (held >= 0) {
        mCookies.erase(mCookies.begin() + held);
    }

    // An expired cookie only deletes.
    if (cookie.mnExpires != CookieData::kExpiresTransient && cookie.mnExpires <= Now()) {
        return false;
    }

    if (mCookies.size() >= mnMaxCookies) {
        MakeRoom(4);
    }
    mCookies.push_back(cookie);
    return true;
}

bool cJBCookieManager::RemoveAllCookies()
{
    cJBLock lock(&mLock);
    mCookies.clear();
    return true;
}

int32_t cJBCookieManager::FindCookie(const CookieData& cookie)
{
    cJBLock lock(&mLock);
    if (cookie.mAttributes.empty()) {
        return -1;
    }
    for (size_t index = 0; index < mCookies.size(); ++index) {
        const CookieData& held = mCookies[index];
        if (!held.mAttributes.empty() && held.mAttributes[0].first == cookie.mAttributes[0].first &&
            held.mDomain == cookie.mDomain && held.mPath == cookie.mPath) {
            return int32_t(index);
        }
    }
    return -1;
}

bool cJBCookieManager::MatchCookie(const cJBURL& url, CookieData*& out, uint32_t index)
{
    cJBLock lock(&mLock);
    cJBURL target(url);
    const std::string host = CookieText(target.GetHost());
    const std::string path = CookieText(target.GetPath());
    const bool secureURL = target.GetType() == cJBURL::kURLTypeHTTPS;
    const uint32_t port = CookiePortOf(target);
    const uint32_t now = Now();
    uint32_t matched = 0;
    for (CookieData& cookie : mCookies) {
        if (cookie.mnExpires != CookieData::kExpiresTransient && cookie.mnExpires <= now) {
            continue;
        }
        if (cookie.mbSecure && !secureURL) {
            continue;
        }
        if (cookie.mDomain.empty() || CookieDomainTail(host, cookie.mDomain) == std::string::npos) {
            continue;
        }
        if (cookie.mPath.empty() || !CookieBeginsWith(path, cookie.mPath)) {
            continue;
        }
        if (!CookiePortAllowed(cookie.mnPorts, port)) {
            continue;
        }
        if (matched == index) {
            out = &cookie;
            return true;
        }
        ++matched;
    }
    return false;
}

bool cJBCookieManager::GetCookieHeader(const cIYXString& urlText, std::string& out)
{
    const cJBURL url{cJBString(urlText)};
    return GetCookieHeader(url, out);
}

bool cJBCookieManager::GetCookieHeader(const cJBURL& url, std::string& out)
{
    cJBLock lock(&mLock);
    out.clear();
    bool versionWritten = false;
    // The pairs of every matching cookie, in order.
    for (uint32_t position = 0; position < 1000; ++position) {
        CookieData* cookie = nullptr;
        if (!MatchCookie(url, cookie, position)) {
            break;
        }
        for (size_t pair = 0; pair < cookie->mAttributes.size(); ++pair) {
            const std::string& name = cookie->mAttributes[pair].first;
            const std::string& value = cookie->mAttributes[pair].second;
            const std::string lowered = CookieLower(name);
            if (lowered == "comment" || lowered == "commenturl" || lowered == "discard" ||
                lowered == "expires" || lowered == "max-age" || lowered == "secure" ||
                (lowered == "version" && versionWritten)) {
                continue;
            }
            if (lowered == "version") {
                // One version pair, at the very front.
                const std::string versionPair = "$" + name + "=" + value;
                out = out.empty() ? versionPair : versionPair + "; " + out;
                versionWritten = true;
                continue;
            }
            if (position != 0 || pair != 0) {
                out += "; ";
            }
            if (lowered == "domain" || lowered == "path" || lowered == "port") {
                out += "$" + name + "=" + value;
            } else {
                out += name + "=" + value;
            }
        }
    }
    return !out.empty();
}

bool cJBCookieManager::GetCookies(CookieData* cookies, uint32_t& count)
{
    cJBLock lock(&mLock);
    count = std::min<uint32_t>(count, uint32_t(mCookies.size()));
    for (uint32_t index = 0; index < count; ++index) {
        cookies[index] = mCookies[index];
    }
    return true;
}

bool cJBCookieManager::GetCookie(const cIYXString& urlText, CookieData& out, uint32_t index)
{
    const cJBURL url{cJBString(urlText)};
    return GetCookie(url, out, index);
}

bool cJBCookieManager::GetCookie(const cJBURL& url, CookieData& out, uint32_t index)
{
    cJBLock lock(&mLock);
    CookieData* found = nullptr;
    if (!MatchCookie(url, found, index)) {
        return false;
    }
    out = *found;
    return true;
}

uint32_t cJBCookieManager::RemoveExpiredCookies()
{
    cJBLock lock(&mLock);
    const uint32_t now = Now();
    const size_t before = mCookies.size();
    mCookies.erase(std::remove_if(mCookies.begin(), mCookies.end(),
                                  [now](const CookieData& cookie) {
                                      return cookie.mnExpires != CookieData::kExpiresTransient &&
                                             cookie.mnExpires < now;
                                  }),
                   mCookies.end());
    return uint32_t(before - mCookies.size());
}

void cJBCookieManager::MakeRoom(uint32_t count)
{
    cJBLock lock(&mLock);
    const uint32_t removed = RemoveExpiredCookies();
    if (removed >= count) {
        return;
    }
    const size_t wanted = std::min<size_t>(count - removed, mCookies.size());
    // The cookies expiring soonest go, a transient one counting as expiring
    // now.
    const uint32_t now = Now();
    std::vector<std::pair<uint32_t, size_t>> ranked;
    for (size_t index = 0; index < mCookies.size(); ++index) {
        const uint32_t expires = mCookies[index].mnExpires;
        ranked.emplace_back(expires == CookieData::kExpiresTransient ? now : expires, index);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<size_t> doomed;
    for (size_t index = 0; index < wanted; ++index) {
        doomed.push_back(ranked[index].second);
    }
    std::sort(doomed.rbegin(), doomed.rend());
    for (const size_t index : doomed) {
        mCookies.erase(mCookies.begin() + std::ptrdiff_t(index));
    }
}

bool cJBCookieManager::DeleteFile()
{
    cJBLock lock(&mLock);
    if (cJBFile::Exists(mFilePath)) {
        return cJBFile::Remove(mFilePath);
    }
    return true;
}

bool cJBCookieManager::Load()
{
    cJBLock lock(&mLock);
    mCookies.clear();
    if (!cJBFile::Exists(mFilePath)) {
        return true;
    }
    cJBIniFile ini(mFilePath);
    cJBString binaryFlag;
    const bool binary = ini.GetValue(cJBString(kCookieAdminSection), cJBString(kCookieBinaryKey), binaryFlag);
    const cJBString section(kCookieSection);
    std::vector<uint8_t> buffer(binary ? kCookieBinaryBufferSize : 0);
    for (uint32_t number = 0; number < kCookieMaxKeys; ++number) {
        cJBString key;
        key.Sprintf("CookieData%05u", number);
        if (binary) {
            const uint32_t length = ini.GetBinary(section, key, buffer.data(), kCookieBinaryBufferSize);
            if (length == 0) {
                break;
            }
            SetCookie(std::string(reinterpret_cast<const char*>(buffer.data()), length), nullptr);
        } else {
            cJBString value;
            if (!ini.GetValue(section, key, value)) {
                break;
            }
            SetCookie(CookieText(value), nullptr);
        }
    }
    return true;
}

std::string cJBCookieManager::StoredText(const CookieData& cookie) const
{
    std::vector<std::string> parts = CookieRawParts(cookie.mText);
    std::string text;
    for (size_t index = 0; index < parts.size(); ++index) {
        // The first part is the cookie's own name and value.
        if (index > 0 && CookieNameIs(CookiePartName(parts[index]), "Max-Age")) {
            parts[index] = " Expires=" + CookieHTTPDate(cookie.mnExpires);
        }
        text += (index > 0 ? ";" : "") + parts[index];
    }
    return text;
}

bool cJBCookieManager::Save()
{
    cJBLock lock(&mLock);
    DeleteFile();
    if (mCookies.empty()) {
        return true;
    }
    cJBIniFile ini(mFilePath);
    if (mbBinary) {
        ini.SetValue(cJBString(kCookieAdminSection), cJBString(kCookieBinaryKey), cJBString("1"));
    }
    const cJBString section(kCookieSection);
    const uint32_t now = Now();
    uint32_t number = 0;
    for (const CookieData& cookie : mCookies) {
        // Transient and discarded cookies carry marks below any real time.
        if (cookie.mnExpires <= now) {
            continue;
        }
        const std::string text = StoredText(cookie);
        cJBString key;
        key.Sprintf("CookieData%05u", number);
        if (mbBinary) {
            ini.SetBinary(section, key, text.data(), uint32_t(text.size()));
        } else {
            // A line break would end the value and start a line of its own.
            if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
                continue;
            }
            ini.SetValue(section, key, cJBString(text));
        }
        ++number;
    }
    return true;
}
