#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserDirector.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserFileParser.h"

#include <gtest/gtest.h>

using namespace nYXCommandParser;

TEST(ParserDirector, CreatesParsersByClassId)
{
    cDllCOMDirector* const director = GetDllCOMDirector();
    EXPECT_EQ(director, GetDllCOMDirector());
    EXPECT_EQ(director->GetDirectorID(), 0x69CFC8F9u);

    void* out = nullptr;
    ASSERT_TRUE(director->GetClassObject(kCLSID_cBaseParser, kIID_cIBaseParser, &out));
    cJBAutoRefCount<cIBaseParser> parser = static_cast<cIBaseParser*>(out);
    parser->Release();
    EXPECT_FALSE(parser->IsInitialized());
    EXPECT_TRUE(parser->Init(false));

    out = nullptr;
    EXPECT_FALSE(director->GetClassObject(kCLSID_cBaseParser, 0x12345678, &out));
    EXPECT_EQ(out, nullptr);

    ASSERT_TRUE(director->GetClassObject(kCLSID_cFileParser, kIID_cIFileParser, &out));
    const cJBAutoRefCount<cIFileParser> fileParser = static_cast<cIFileParser*>(out);
    fileParser->Release();
    EXPECT_EQ(fileParser->GetParser(), nullptr);
}
