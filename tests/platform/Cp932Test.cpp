// CP932 round trips and pair-aware scans.
#include "platform/Cp932.h"

#include <gtest/gtest.h>

TEST(Cp932, JapaneseTextSurvivesRoundTrip) {
    const QString texts[] = {QString::fromUtf8("ＭＳ ゴシック①Ⅱ～ｱﾞ"), QString::fromUtf8("表")};
    for (const QString& text : texts) {
        std::string bytes = QStringToCp932(text);
        EXPECT_EQ(Cp932ToQString(bytes), text) << text.toStdString();
    }
}

TEST(Cp932, BackslashSearchStepsOverTrailBytes) {
    std::string bytes = Cp932Literal("表\\x");
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x5C); // the trail byte of 表
    EXPECT_EQ(Cp932Find(bytes, '\\'), 2u);
}
