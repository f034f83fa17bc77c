// URL texts from any bytes: each is read in both modes, taken apart, built
// back, resolved against a base and used as a base, and its path is
// normalised and decoded. No text fails with relative references allowed,
// and the string operations never lengthen what they are given.

#include "YXFrame/Net/JBNetwork/JBURL.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

using nFuzz::Require;

namespace {

void TakeApart(cJBURL& url)
{
    url.GetType();
    url.GetScheme();
    url.GetUser();
    url.GetPassword();
    url.GetHost();
    url.GetPath();
    url.GetParams();
    url.GetQuery();
    url.GetFragment();
    url.GetPort();
    url.BuildURL();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cJBString text(reinterpret_cast<const char*>(data), uint32_t(size));

    cJBURL relative(text);
    Require(relative.GetType() != cJBURL::kURLTypeNone, "with relative references allowed every text parses");
    TakeApart(relative);

    cJBURL guessing;
    guessing.SetURL(text, true);
    TakeApart(guessing);

    const cJBURL base(cJBString("http://host.example/a/b/c.html?q#f"));
    cJBURL resolved;
    Require(resolved.Resolve(text, &base), "a reference resolves against a base");
    TakeApart(resolved);
    cJBURL againstText;
    againstText.Resolve(cJBString("../x/./y?z"), &text);
    TakeApart(againstText);
    cJBURL::IsRelativeURL(text);

    cJBString path(text);
    cJBURL::NormalizePath(path);
    Require(path.Strlen() <= text.Strlen(), "normalising never lengthens a path");
    cJBString unescaped;
    cJBURL::Unescape(text, unescaped);
    Require(unescaped.Strlen() <= text.Strlen(), "decoding never lengthens a text");
    cJBString filePath;
    cJBURL::URLPathToFilePath(text, filePath);
    Require(filePath.Strlen() <= text.Strlen(), "a file path is no longer than its URL path");
    return 0;
}
