#pragma once

// The URL value type of the network library: a URL text and its parts,
// worked out from the text on demand.
//
// The splitter is hand-written, not a general URI grammar. Its rules:
// - No default port is filled in: port 0 means the text gave none, and each
//   user applies its own default.
// - Only a scheme written before "://" is lower-cased; every other part keeps
//   its case, and escapes stay as written until Unescape decodes them.
// - ';', '?' and '#' stay with the parts they begin; the scheme loses its
//   ':', the host its "//" and the port its ':'.
//
// Every getter except GetPort parses a copy of the text when the record is
// not parsed, and so changes the record: a record is used by one thread at a
// time.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <string>

class cJBURL {
public:
    enum : uint32_t {
        kURLTypeNone = 0,
        kURLTypeOther = 1,
        kURLTypeHTTP = 2,
        kURLTypeHTTPS = 3,
        kURLTypeFile = 4,
        kURLTypeFTP = 5,
        kURLTypeMailto = 6,
        kURLTypeNews = 7,
        kURLTypeIRC = 8,
        kURLTypeRelative = 9,
    };

    // Separator codes of ConvertSeparators.
    enum : uint32_t {
        kSeparatorSlash = 0,
        kSeparatorBackslash = 1,
        kSeparatorColon = 2,
    };

    // Empty text, with scheme guessing ("www." is http, "ftp." ftp, ...).
    cJBURL();
    // The text, with relative references allowed.
    explicit cJBURL(const cJBString& text);
    cJBURL(const cJBURL& other) = default;
    cJBURL& operator=(const cJBURL& other) = default;
    ~cJBURL() = default;

    // The text as it stands; never parses.
    const cJBString& GetURL() const { return mURL; }
    // With reset, the parts are worked out again at the next getter; without,
    // the old parts and mark stay.
    void SetURL(const cJBString& text, bool reset);
    // Parses when needed, then rebuilds the text from the parts. True.
    bool BuildURL();

    uint32_t GetType();
    bool IsRelative();
    const cJBString& GetScheme();
    const cJBString& GetUser();
    const cJBString& GetPassword();
    const cJBString& GetHost();
    const cJBString& GetPath();
    const cJBString& GetParams();
    const cJBString& GetQuery();
    const cJBString& GetFragment();
    // The port of the last parse as it stands: callers read it after a getter
    // that parses.
    uint32_t GetPort() const { return mPort; }

    // Parses the text into the parts, consuming it from the front; the
    // record's own text is not touched. False when the type stays
    // kURLTypeNone, or a mailto or news URL has no path.
    bool Parse(cJBString& text);
    // Makes the record the reference resolved against the base. A null base
    // (or, for the record form, one with an empty text) means no base.
    bool Resolve(const cJBString& reference, const cJBString* base);
    bool Resolve(const cJBString& reference, const cJBURL* base);
    // Whether the text, read with relative references allowed, is a relative
    // reference.
    static bool IsRelativeURL(const cJBString& text);

    // Resolves "./" and "/../" in place. True.
    static bool NormalizePath(cJBString& path);
    static bool ConvertSeparators(cJBString& text, uint32_t fromCode, uint32_t toCode);
    // Decodes "%hh" escapes; in and out may be the same string. True.
    static bool Unescape(const cJBString& in, cJBString& out);
    // '/C|/dir' becomes 'C:\dir', with escapes decoded. True.
    static bool URLPathToFilePath(const cJBString& urlPath, cJBString& filePath);

    // The steps of Parse, each taking what is left of the text.
    void ParseScheme(std::string& remainder);
    bool ParseUserInfo(std::string& remainder);
    bool ParseHost(std::string& remainder);
    bool ParsePath(std::string& remainder);
    bool ParseFilePath(std::string& remainder);
    bool ParseFTPPath(std::string& remainder);
    bool ParseMailto(std::string& remainder);
    bool ParseNews(std::string& remainder);
    bool ParseOpaque(std::string& remainder);

private:
    void ParseIfNeeded();

    bool mAllowRelative = false;
    bool mParsed = false;
    uint32_t mType = kURLTypeNone;
    cJBString mURL;
    cJBString mScheme;
    cJBString mUser;
    cJBString mPassword;
    cJBString mHost;
    cJBString mPath;
    cJBString mParams;
    cJBString mQuery;
    cJBString mFragment;
    uint32_t mPort = 0;
};
