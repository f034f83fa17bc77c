// The string-set body reader over any bytes: counts read from the data never
// size anything, every string read lies inside the data, and the English
// strings read write back to a body that reads the same strings again.

#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVStringSet.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;

namespace {

size_t TotalLength(const std::vector<std::string>& strings)
{
    size_t total = 0;
    for (const std::string& text : strings) {
        total += text.size();
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t length = static_cast<uint32_t>(size);
    for (const int32_t code : {0, 3, 18}) {
        std::vector<std::string> values;
        std::vector<std::string> descriptions;
        QVReadStringSetValues(data, length, code, values);
        QVReadStringSetDescriptions(data, length, code, descriptions);
        Require(values.size() <= size && TotalLength(values) <= size, "every value read lies inside the data");
        Require(descriptions.size() <= size && TotalLength(descriptions) <= size,
                "every description read lies inside the data");
    }

    std::vector<std::string> english;
    QVReadStringSetValues(data, length, 0, english);
    const cJBAutoRefCount<cQVStringSet> set(new cQVStringSet());
    for (size_t index = 0; index < english.size(); ++index) {
        set->SetString(cJBString(english[index].data(), uint32_t(english[index].size())), int32_t(index + 1), 0);
    }
    const cJBAutoRefCount<cQVPersistDBRecord> written(new cQVPersistDBRecord());
    Require(set->WriteRecord(*written->AsOStream()), "a read set writes");
    Require(written->GetDataSize() >= kStringSetNameSize, "the name field is written whole");
    std::vector<std::string> reread;
    Require(QVReadStringSetValues(written->GetData() + kStringSetNameSize, written->GetDataSize() - kStringSetNameSize,
                                  0, reread),
            "a written body gives English");
    // Strings with a NUL inside end there once written.
    std::vector<std::string> expected;
    for (const std::string& text : english) {
        expected.push_back(text.substr(0, text.find('\0')));
    }
    Require(reread == expected, "the strings read back equal");
    return 0;
}
