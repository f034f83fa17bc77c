#include "YXFrame/Math/Transforms.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"

#include <gtest/gtest.h>

#include <string>

using namespace nYXCommandParser;

TEST(ParserError, FormattedMessagesAreCutComposedOnesAreNot)
{
    const std::string longText(3000, 'x');
    const cError formatted("%s!", longText.c_str());
    EXPECT_EQ(std::string(formatted.GetText()), longText.substr(0, 2047));
    const cError composed(cError::kComposed, longText + "%s%d");
    EXPECT_EQ(std::string(composed.GetText()), longText + "%s%d");
    const cError numbers("have %d, need %d", 3, 4);
    EXPECT_STREQ(numbers.GetText(), "have 3, need 4");
    // Caught through the framework's exception base.
    try {
        throw cError("boom");
    } catch (const cIYXExceptionBase& error) {
        EXPECT_STREQ(error.GetText(), "boom");
    }
}

TEST(ParserError, VerifyThrowsOnlyForFalseValues)
{
    int object = 0;
    EXPECT_NO_THROW(Verify(true, "unused"));
    EXPECT_NO_THROW(Verify(&object, "unused"));
    const int* const none = nullptr;
    try {
        Verify(none, "missing %s number %d", "thing", 7);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "missing thing number 7");
    }
    EXPECT_THROW(Verify(false, "no"), cError);
}

TEST(RigidTransformInverse, UndoesTheTransform)
{
    typedef nYXCompGeom::cOrthogonalTransform<nYXNumerics::cTypeTraits<float>> tTransform;
    typedef nYXNumerics::cVector<3, nYXNumerics::cTypeTraits<float>> tVector;
    const tTransform identity;
    const tTransform identityInverse = nYXCompGeom::Inverse(identity);
    const tVector point(1.5f, -2.0f, 3.0f);
    const tVector same = identityInverse.TransformPoint(point);
    for (unsigned index = 0; index < 3; ++index) {
        EXPECT_FLOAT_EQ(same[index], point[index]);
    }

    const tTransform turn(tTransform::tQuaternion::FromAngleAxis(tVector(0.0f, 0.0f, 1.0f), 1.0f),
                          tVector(4.0f, 5.0f, 6.0f));
    tTransform composed = turn;
    composed *= nYXCompGeom::Inverse(turn);
    const tVector back = composed.TransformPoint(point);
    for (unsigned index = 0; index < 3; ++index) {
        EXPECT_NEAR(back[index], point[index], 1e-5f);
    }
    // The argument is not changed.
    EXPECT_FLOAT_EQ(turn.translation[0], 4.0f);
}
