#include "YXFrame/Net/JBNetwork/JBURL.h"

#include <algorithm>
#include <cstdio>

namespace {

const std::string::size_type kNone = std::string::npos;

std::string UrlText(const cJBString& text)
{
    return std::string(text.Data(), text.Strlen());
}

bool UrlIsDigit(char character)
{
    return character >= '0' && character <= '9';
}

bool UrlIsLetterOrDigit(char character)
{
    return UrlIsDigit(character) || (character >= 'a' && character <= 'z') ||
           (character >= 'A' && character <= 'Z');
}

int UrlHexValue(char character)
{
    if (UrlIsDigit(character)) {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

bool UrlBeginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

char UrlSeparatorOf(uint32_t code)
{
    switch (code) {
    case cJBURL::kSeparatorBackslash:
        return '\\';
    case cJBURL::kSeparatorColon:
        return ':';
    default:
        return '/';
    }
}

uint32_t UrlTypeOfScheme(const std::string& scheme)
{
    static const struct {
        const char* name;
        uint32_t type;
    } kSchemes[] = {
        {"http", cJBURL::kURLTypeHTTP},     {"https", cJBURL::kURLTypeHTTPS},
        {"file", cJBURL::kURLTypeFile},     {"ftp", cJBURL::kURLTypeFTP},
        {"mailto", cJBURL::kURLTypeMailto}, {"news", cJBURL::kURLTypeNews},
        {"nntp", cJBURL::kURLTypeNews},     {"irc", cJBURL::kURLTypeIRC},
    };
    for (const auto& known : kSchemes) {
        if (scheme == known.name) {
            return known.type;
        }
    }
    return cJBURL::kURLTypeNone;
}

} // namespace

cJBURL::cJBURL() = default;

cJBURL::cJBURL(const cJBString& text) : mAllowRelative(true), mURL(text) {}

void cJBURL::SetURL(const cJBString& text, bool reset)
{
    mURL = text;
    if (reset) {
        mParsed = false;
    }
}

void cJBURL::ParseIfNeeded()
{
    if (!mParsed) {
        cJBString copy(mURL);
        Parse(copy);
    }
}

uint32_t cJBURL::GetType()
{
    ParseIfNeeded();
    return mType;
}

bool cJBURL::IsRelative()
{
    return GetType() == kURLTypeRelative;
}

const cJBString& cJBURL::GetScheme()
{
    ParseIfNeeded();
    return mScheme;
}

const cJBString& cJBURL::GetUser()
{
    ParseIfNeeded();
    return mUser;
}

const cJBString& cJBURL::GetPassword()
{
    ParseIfNeeded();
    return mPassword;
}

const cJBString& cJBURL::GetHost()
{
    ParseIfNeeded();
    return mHost;
}

const cJBString& cJBURL::GetPath()
{
    ParseIfNeeded();
    return mPath;
}

const cJBString& cJBURL::GetParams()
{
    ParseIfNeeded();
    return mParams;
}

const cJBString& cJBURL::GetQuery()
{
    ParseIfNeeded();
    return mQuery;
}

const cJBString& cJBURL::GetFragment()
{
    ParseIfNeeded();
    return mFragment;
}

bool cJBURL::Parse(cJBString& text)
{
    // Everything starts empty.
    mType = kURLTypeNone;
    for (cJBString* part : {&mScheme, &mUser, &mPassword, &mHost, &mPath, &mParams, &mQuery, &mFragment}) {
        *part = "";
    }
    mPort = 0;
    std::string remainder = UrlText(text);

    // The scheme decides the type.
    ParseScheme(remainder);

    // The steps of the type; the last one's result is the parse's.
    bool result = false;
    switch (mType) {
    case kURLTypeHTTP:
    case kURLTypeHTTPS:
    case kURLTypeIRC:
        ParseUserInfo(remainder);
        ParseHost(remainder);
        result = ParsePath(remainder);
        break;
    case kURLTypeRelative:
        ParseHost(remainder);
        result = ParsePath(remainder);
        break;
    case kURLTypeFile:
        ParseHost(remainder);
        result = ParseFilePath(remainder);
        break;
    case kURLTypeFTP:
        ParseUserInfo(remainder);
        ParseHost(remainder);
        result = ParseFTPPath(remainder);
        break;
    case kURLTypeMailto:
        result = ParseMailto(remainder);
        break;
    case kURLTypeNews:
        result = ParseNews(remainder);
        break;
    case kURLTypeOther:
        result = ParseOpaque(remainder);
        break;
    default:
        result = false;
        break;
    }
    text = cJBString(remainder);
    mParsed = result;
    return result;
}

void cJBURL::ParseScheme(std::string& remainder)
{
    // An "URL:" label goes (these two spellings only).
    mScheme = "";
    if (UrlBeginsWith(remainder, "URL:") || UrlBeginsWith(remainder, "url:")) {
        remainder.erase(0, 4);
    }

    // Mailto has no "//".
    if (UrlBeginsWith(remainder, "mailto:")) {
        mScheme = "mailto";
        mType = kURLTypeMailto;
        remainder.erase(0, 7);
        return;
    }

    // A scheme written before "://" is lower-cased; the remainder keeps
    // the "//".
    const std::string::size_type marker = remainder.find("://");
    std::string scheme;
    if (marker != kNone) {
        scheme = remainder.substr(0, marker);
        for (char& character : scheme) {
            if (character >= 'A' && character <= 'Z') {
                character = char(character - 'A' + 'a');
            }
        }
        mScheme = cJBString(scheme);
        remainder.erase(0, marker + 1);
    }

    // A known scheme name sets the type.
    if (!scheme.empty()) {
        mType = UrlTypeOfScheme(scheme);
        if (mType != kURLTypeNone) {
            return;
        }
    }

    if (!mAllowRelative) {
        // Scheme guessing from the host name; the scheme name stays as
        // read (empty for a guessed URL).
        if (UrlBeginsWith(remainder, "www.")) {
            mType = kURLTypeHTTP;
        } else if (UrlBeginsWith(remainder, "ftp.")) {
            mType = kURLTypeFTP;
        } else if (UrlBeginsWith(remainder, "news.") || UrlBeginsWith(remainder, "nntp.")) {
            mType = kURLTypeNews;
        } else if (UrlBeginsWith(remainder, "irc.")) {
            mType = kURLTypeIRC;
        }
        remainder.insert(0, "//");
        return;
    }

    // A relative reference, unless a scheme name and a lone ':' begin it.
    mType = kURLTypeRelative;
    const std::string::size_type colon = remainder.find(':');
    if (colon == kNone || colon == 0) {
        return;
    }
    for (std::string::size_type index = colon; index-- > 0;) {
        const char character = remainder[index];
        if (!UrlIsLetterOrDigit(character) && character != '+' && character != '.' && character != '-') {
            return;
        }
    }
    mType = kURLTypeOther;
    mScheme = cJBString(remainder.substr(0, colon));
    remainder.erase(0, colon + 1);
}

bool cJBURL::ParseUserInfo(std::string& remainder)
{
    mUser = "";
    mPassword = "";
    if (!UrlBeginsWith(remainder, "//")) {
        return true;
    }
    // Only an '@' in the authority separates a user: one in the path, the
    // query or the fragment ('http://h/p?mail=a@b.com') is theirs, and taking
    // it would send the request, and the host's cookies, to another host.
    const std::string::size_type authorityEnd = remainder.find_first_of("/?#", 2);
    const std::string::size_type at = remainder.find('@', 2);
    if (at == kNone || (authorityEnd != kNone && at > authorityEnd)) {
        return true;
    }
    std::string user = remainder.substr(2, at - 2);
    remainder.erase(2, at - 1);
    const std::string::size_type colon = user.find(':');
    if (colon != kNone) {
        mPassword = cJBString(user.substr(colon + 1));
        user.erase(colon);
    }
    mUser = cJBString(user);
    return true;
}

bool cJBURL::ParseHost(std::string& remainder)
{
    // Without "//" there is no host.
    mHost = "";
    mPort = 0;
    if (!UrlBeginsWith(remainder, "//")) {
        return true;
    }
    // A file URL's "//" leads straight to its path.
    remainder.erase(0, 2);
    if (mType == kURLTypeFile) {
        return true;
    }

    const std::string::size_type colon = remainder.find(':');
    const std::string::size_type slash = remainder.find('/');
    if (colon != kNone && (slash == kNone || colon < slash)) {
        // A port: at most its first 15 digits count, read in 64 bits and
        // held at the largest 32-bit value.
        std::string::size_type digitsEnd = colon + 1;
        while (digitsEnd < remainder.size() && UrlIsDigit(remainder[digitsEnd])) {
            ++digitsEnd;
        }
        const std::string::size_type kept = std::min<std::string::size_type>(digitsEnd - colon - 1, 15);
        uint64_t port = 0;
        for (std::string::size_type index = 0; index < kept; ++index) {
            port = port * 10 + uint64_t(remainder[colon + 1 + index] - '0');
        }
        mPort = port > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(port);
        mHost = cJBString(remainder.substr(0, colon));
        remainder.erase(0, digitsEnd);
        return true;
    }
    if (slash != kNone) {
        // The host ends at the path.
        mHost = cJBString(remainder.substr(0, slash));
        remainder.erase(0, slash);
        return true;
    }
    // No path: an http host may end at the parameters, the query or the
    // fragment.
    std::string host;
    if (mType == kURLTypeHTTP || mType == kURLTypeHTTPS) {
        for (const char separator : {';', '?', '#'}) {
            const std::string::size_type found = remainder.find(separator);
            if (found != kNone && found > 0) {
                host = remainder.substr(0, found);
                remainder.erase(0, found);
                break;
            }
        }
    }
    if (host.empty()) {
        host = remainder;
        remainder.clear();
    }
    mHost = cJBString(host);
    return true;
}

bool cJBURL::ParsePath(std::string& remainder)
{
    mPath = "";
    mParams = "";
    mQuery = "";
    mFragment = "";

    // An empty remainder is the root, except for a relative reference.
    if (remainder.empty()) {
        if (mType != kURLTypeRelative) {
            mPath = "/";
        }
        return true;
    }

    std::string path;
    // Parameters that come before the query and the fragment.
    const std::string::size_type semicolon = remainder.find(';');
    const std::string::size_type question = remainder.find('?');
    const std::string::size_type hash = remainder.find('#');
    if (semicolon != kNone && (question == kNone || semicolon < question) &&
        (hash == kNone || semicolon < hash)) {
        const std::string::size_type end =
            question != kNone ? question : (hash != kNone ? hash : remainder.size());
        path = remainder.substr(0, semicolon);
        mParams = cJBString(remainder.substr(semicolon, end - semicolon));
        remainder.erase(0, end);
    }

    // A query that comes before the fragment.
    const std::string::size_type queryStart = remainder.find('?');
    const std::string::size_type fragmentStart = remainder.find('#');
    if (queryStart != kNone && (fragmentStart == kNone || fragmentStart > queryStart)) {
        const std::string::size_type end = fragmentStart != kNone ? fragmentStart : remainder.size();
        mQuery = cJBString(remainder.substr(queryStart, end - queryStart));
        if (path.empty()) {
            path = remainder.substr(0, queryStart);
        }
        remainder.erase(0, end);
    }

    // The fragment runs to the end.
    const std::string::size_type fragment = remainder.find('#');
    if (fragment != kNone) {
        mFragment = cJBString(remainder.substr(fragment));
        if (path.empty()) {
            path = remainder.substr(0, fragment);
        }
        remainder.clear();
    }

    if (path.empty()) {
        path = remainder;
    }
    remainder.clear();
    mPath = cJBString(path);
    return true;
}

bool cJBURL::ParseFilePath(std::string& remainder)
{
    mParams = "";
    mQuery = "";
    mFragment = "";
    // 'file:///C:/x' names the drive path 'C:/x'.
    if (remainder.size() > 2 && remainder[0] == '/' && remainder[2] == ':' &&
        ((remainder[1] >= 'a' && remainder[1] <= 'z') || (remainder[1] >= 'A' && remainder[1] <= 'Z'))) {
        remainder.erase(0, 1);
    }
    mPath = cJBString(remainder);
    remainder.clear();
    return true;
}

bool cJBURL::ParseFTPPath(std::string& remainder)
{
    mPath = "";
    mParams = "";
    mQuery = "";
    mFragment = "";
    if (remainder.empty()) {
        mPath = "/";
        return true;
    }
    const std::string::size_type semicolon = remainder.find(';');
    if (semicolon != kNone) {
        mPath = cJBString(remainder.substr(0, semicolon));
        mParams = cJBString(remainder.substr(semicolon));
    } else {
        mPath = cJBString(remainder);
    }
    remainder.clear();
    return true;
}

bool cJBURL::ParseMailto(std::string& remainder)
{
    mParams = "";
    mQuery = "";
    mFragment = "";
    mPath = cJBString(remainder);
    remainder.clear();
    return !mPath.IsEmpty();
}

bool cJBURL::ParseNews(std::string& remainder)
{
    return ParseMailto(remainder);
}

bool cJBURL::ParseOpaque(std::string& remainder)
{
    mPath = cJBString(remainder);
    remainder.clear();
    return true;
}

bool cJBURL::BuildURL()
{
    ParseIfNeeded();
    std::string text = UrlText(mScheme) + ":";
    if (mType != kURLTypeMailto) {
        text += "//";
    }
    if (!mUser.IsEmpty() || !mPassword.IsEmpty()) {
        text += UrlText(mUser);
        if (!mPassword.IsEmpty()) {
            text += ":" + UrlText(mPassword);
        }
        text += "@";
    }
    text += UrlText(mHost);
    if (mPort != 0) {
        char port[16];
        std::snprintf(port, sizeof(port), ":%u", mPort);
        text += port;
    }
    text += UrlText(mPath) + UrlText(mParams) + UrlText(mQuery) + UrlText(mFragment);
    mURL = cJBString(text);
    return true;
}

bool cJBURL::Resolve(const cJBString& reference, const cJBURL* base)
{
    if (!base || base->mURL.IsEmpty()) {
        return Resolve(reference, static_cast<const cJBString*>(nullptr));
    }
    return Resolve(reference, &base->mURL);
}

bool cJBURL::Resolve(const cJBString& reference, const cJBString* base)
{
    mParsed = false;
    mType = kURLTypeNone;
    mPort = 0;
    for (cJBString* part : {&mURL, &mScheme, &mPassword, &mHost, &mPath}) {
        *part = "";
    }

    // No base: the reference read in the record's own mode.
    if (!base) {
        mURL = reference;
        cJBString copy(reference);
        return Parse(copy);
    }
    // An empty reference is the base.
    if (reference.IsEmpty()) {
        mURL = *base;
        return true;
    }

    cJBURL resolved(reference);
    resolved.ParseIfNeeded();
    cJBURL baseURL(*base);
    baseURL.ParseIfNeeded();

    // A reference with a scheme name is absolute.
    if (!resolved.mScheme.IsEmpty()) {
        mURL = reference;
        return true;
    }

    // What the reference lacks comes from the base.
    resolved.mScheme = baseURL.mScheme;
    if (resolved.mHost.IsEmpty()) {
        resolved.mHost = baseURL.mHost;
    }
    if (resolved.mUser.IsEmpty()) {
        resolved.mUser = baseURL.mUser;
    }
    if (resolved.mPassword.IsEmpty()) {
        resolved.mPassword = baseURL.mPassword;
    }
    if (resolved.mPort == 0) {
        resolved.mPort = baseURL.mPort;
    }

    // The path.
    if (resolved.mPath.IsEmpty()) {
        resolved.mPath = baseURL.mPath;
        if (resolved.mParams.IsEmpty()) {
            resolved.mParams = baseURL.mParams;
            if (resolved.mQuery.IsEmpty()) {
                resolved.mQuery = baseURL.mQuery;
                if (resolved.mFragment.IsEmpty()) {
                    resolved.mFragment = baseURL.mFragment;
                }
            }
        }
    } else if (resolved.mPath.Data()[0] != '/') {
        std::string basePath = UrlText(baseURL.mPath);
        const std::string::size_type lastSlash = basePath.rfind('/');
        if (lastSlash != kNone) {
            basePath.erase(lastSlash + 1);
        }
        cJBString joined(basePath + UrlText(resolved.mPath));
        NormalizePath(joined);
        resolved.mPath = joined;
    }

    // The record takes the composed text and the parts. Its type is that of
    // the absolute text, which decides how a resolved URL is fetched; the
    // reference's own type was the relative one.
    resolved.BuildURL();
    cJBURL absolute(resolved.mURL);
    resolved.mType = absolute.GetType();
    *this = resolved;
    mParsed = true;
    return true;
}

bool cJBURL::IsRelativeURL(const cJBString& text)
{
    cJBURL url(text);
    return url.GetType() == kURLTypeRelative;
}

bool cJBURL::NormalizePath(cJBString& path)
{
    std::string text = UrlText(path);

    // "./" goes where it is a whole segment: at the start or right after a
    // '/'. Elsewhere it ends a name ('x./y') or belongs to "../". The next
    // search starts one past the find, so 'a/././b' keeps one "./".
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type found = text.find("./", from);
        if (found == kNone) {
            break;
        }
        if (found == 0 || text[found - 1] == '/') {
            text.erase(found, 2);
        }
        from = found + 1;
    }

    // A trailing "." segment.
    if (text == ".") {
        text.clear();
    } else if (text.size() >= 2 && text.compare(text.size() - 2, 2, "/.") == 0) {
        text.pop_back();
    }

    // Each "/../" takes the segment before it.
    if (text.size() > 3) {
        for (;;) {
            const std::string::size_type up = text.find("/../");
            if (up == kNone) {
                break;
            }
            if (up == 0) {
                text.erase(0, 3);
                continue;
            }
            const std::string::size_type previous = text.rfind('/', up - 1);
            const std::string::size_type segment = previous == kNone ? 0 : previous + 1;
            text.erase(segment, up + 4 - segment);
        }
    }

    // A trailing "/.." takes the segment before it, once.
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "/..") == 0) {
        const std::string::size_type up = text.size() - 3;
        const std::string::size_type previous = up > 0 ? text.rfind('/', up - 1) : kNone;
        text.erase(previous == kNone ? 0 : previous + 1);
    }

    path = cJBString(text);
    return true;
}

bool cJBURL::ConvertSeparators(cJBString& text, uint32_t fromCode, uint32_t toCode)
{
    std::string converted = UrlText(text);
    const char from = UrlSeparatorOf(fromCode);
    const char to = UrlSeparatorOf(toCode);
    for (char& character : converted) {
        if (character == from) {
            character = to;
        }
    }
    text = cJBString(converted);
    return true;
}

bool cJBURL::Unescape(const cJBString& in, cJBString& out)
{
    const std::string text = UrlText(in);
    std::string decoded;
    decoded.reserve(text.size());
    for (std::string::size_type index = 0; index < text.size(); ++index) {
        const char character = text[index];
        // A '%' without two characters after it is copied as it is.
        if (character != '%' || text.size() - index < 3) {
            decoded.push_back(character);
            continue;
        }
        const int high = UrlHexValue(text[index + 1]);
        const int low = UrlHexValue(text[index + 2]);
        decoded.push_back(high >= 0 && low >= 0 ? char(high * 16 + low) : ' ');
        index += 2;
    }
    out = cJBString(decoded);
    return true;
}

bool cJBURL::URLPathToFilePath(const cJBString& urlPath, cJBString& filePath)
{
    std::string text = UrlText(urlPath);
    if (text.size() > 2 && text[0] == '/' && text[2] == '|') {
        text[2] = ':';
        text.erase(0, 1);
    }
    cJBString unescaped;
    Unescape(cJBString(text), unescaped);
    text = UrlText(unescaped);
    for (char& character : text) {
        if (character == '/') {
            character = '\\';
        }
    }
    filePath = cJBString(text);
    return true;
}
