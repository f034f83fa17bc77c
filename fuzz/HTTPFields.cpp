// Reply heads from any bytes: the fields are parsed and looked up, the
// status and version read, every value split as a list and read as a date,
// and the bytes encoded as base64 within the room the encoder's callers
// give it.

#include "YXFrame/Net/JBNetwork/HTTPMessage.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    HTTPMessage* const message = new HTTPMessage();
    message->AddRef();

    const int32_t count = message->ParseFields(text);
    Require(count == int32_t(message->mFields.size()), "the count is the number of fields");
    message->GetStatusCode();
    uint32_t major = 0;
    uint32_t minor = 0;
    message->GetVersion(major, minor);
    Require(major <= 9 && minor <= 9, "versions are single digits");

    std::string items[8];
    for (const HTTPMessage::tField& field : message->mFields) {
        std::string value;
        Require(message->GetField(field.first, &value, 0), "a parsed field is found by its name");
        Require(SplitFieldValue(field.second, items, 8, true, ',', true) <= 8, "a split stays in its room");
        SplitFieldValue(field.second, items, 8, false, ';', false);
        HTTPDateToTime(field.second);
    }
    for (int32_t id = 0; id <= 55; ++id) {
        message->GetField(HTTPFieldId(id), nullptr, 0);
    }
    HTTPDateToTime(text);

    std::vector<char> encoded(2 * size + 2);
    uint32_t encodedLength = 0;
    Base64Encode(data, uint32_t(size), encoded.data(), encodedLength);
    Require(encodedLength <= encoded.size(), "base64 stays in the room its callers give");

    Require(message->Release() == 0, "the last release deletes the message");
    return 0;
}
