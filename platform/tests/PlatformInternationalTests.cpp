#include "platform/PlatformInternational.h"

#include <cstdlib>

#include <gtest/gtest.h>

using namespace nPlatform;

TEST(PlatformInternational, TheCLocaleGivesTheUSShortDateAndEnglishNames)
{
    setenv("LC_ALL", "C", 1);
    InternationalSettings settings;
    ASSERT_TRUE(GetInternationalSettings(settings));
    unsetenv("LC_ALL");
    EXPECT_EQ(settings.decimalPoint, ".");
    EXPECT_EQ(settings.dateOrder, 0);
    EXPECT_EQ(settings.dateSeparator, "/");
    EXPECT_FALSE(settings.shortDateCentury);
    EXPECT_TRUE(settings.shortDateMonthLeadingZero);
    EXPECT_EQ(settings.dayNames[0], "Sunday");
    EXPECT_EQ(settings.monthNames[11], "December");
    EXPECT_EQ(settings.abbreviationLength, 3);
}

TEST(PlatformInternational, AnOverrideIsAnsweredUntilCleared)
{
    InternationalSettings fixed;
    fixed.dateOrder = 2;
    fixed.dateSeparator = "-";
    SetInternationalSettingsOverride(&fixed);
    InternationalSettings read;
    ASSERT_TRUE(GetInternationalSettings(read));
    EXPECT_EQ(read.dateOrder, 2);
    EXPECT_EQ(read.dateSeparator, "-");
    SetInternationalSettingsOverride(nullptr);
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(GetInternationalSettings(read));
    unsetenv("LC_ALL");
    EXPECT_EQ(read.dateOrder, 0);
}
