/*
 * Checks Utf16ToUtf8 against a table of texts and the exact bytes each must give. The rows sit on
 * both sides of the limits where the encoded length changes, then cover surrogates that do not
 * form a pair. Those become the replacement character, except the range that stands for raw bytes,
 * which turns back into single bytes.
 */
#include "Utf16ToUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodingCase {
    const char *name;
    std::u16string text;
    // Compared with its length, so a NUL counts as a byte; the Nul row builds its strings by count
    // because a plain literal would end at the NUL.
    std::string bytes;
};

class Utf16ToUtf8Test : public testing::TestWithParam<EncodingCase> {};

TEST_P(Utf16ToUtf8Test, EncodesEveryUnit) {
    EXPECT_EQ(Utf16ToUtf8(GetParam().text), GetParam().bytes);
}

// U+FFFD in UTF-8, expected once for each unpaired surrogate outside U+DC80..U+DCFF.
const std::string replacement = "\xEF\xBF\xBD";

// Pairing goes before the raw-byte rule: D83C DC80 is 0x10000 + (0x3C << 10) + 0x80 = U+1F080,
// four bytes, and not a replacement followed by byte 80. In TwoHighsThenLow only the first high is
// replaced, since the second still finds its low. Some literals are split in two because a hex
// escape swallows every hex digit after it, so "\xA5b" would read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16ToUtf8Test,
    testing::Values(EncodingCase{"Empty", u"", ""},
                    EncodingCase{"Ascii", u"/rec/north_0301.avi", "/rec/north_0301.avi"},
                    EncodingCase{"Nul", std::u16string(1, u'\0'), std::string(1, '\0')},
                    EncodingCase{"LastOfOneByte", u"\u007f", "\x7F"},
                    EncodingCase{"FirstOfTwoBytes", u"\u0080", "\xC2\x80"},
                    EncodingCase{"TwoBytes", u"z\u00e1", "z\xC3\xA1"},
                    EncodingCase{"LastOfTwoBytes", u"\u07ff", "\xDF\xBF"},
                    EncodingCase{"FirstOfThreeBytes", u"\u0800", "\xE0\xA0\x80"},
                    EncodingCase{"ThreeBytes", u"\u20ac", "\xE2\x82\xAC"},
                    EncodingCase{"LastBelowSurrogates", u"\ud7ff", "\xED\x9F\xBF"},
                    EncodingCase{"FirstAboveSurrogates", u"\ue000", "\xEE\x80\x80"},
                    EncodingCase{"LastOfPlane", u"\uffff", "\xEF\xBF\xBF"},
                    EncodingCase{"FirstPair", u"\U00010000", "\xF0\x90\x80\x80"},
                    EncodingCase{"Pair", u"a\U0001F3A5b",
                                 "a\xF0\x9F\x8E\xA5"
                                 "b"},
                    EncodingCase{"LastPair", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
                    EncodingCase{"HighAtEnd", u"a\xD83C", "a" + replacement},
                    EncodingCase{"LowAlone", u"\xDFA5z", replacement + "z"},
                    EncodingCase{"HighBeforeLetter",
                                 u"\xD83C"
                                 u"a",
                                 replacement + "a"},
                    EncodingCase{"TwoHighsThenLow", u"\xD83C\xD83C\xDFA5",
                                 replacement + "\xF0\x9F\x8E\xA5"},
                    EncodingCase{"LowThenHigh", u"\xDFA5\xD83C", replacement + replacement},
                    // Lone U+DC80..U+DCFF carry the raw bytes of names that are not UTF-8.
                    EncodingCase{"RawBytes", u"a\xDC80\xDCFFz", "a\x80\xFFz"},
                    EncodingCase{"RawBytesFormingUtf8", u"\xDCC3\xDCA1", "\xC3\xA1"},
                    EncodingCase{"BelowRawBytes", u"\xDC7F", replacement},
                    EncodingCase{"AboveRawBytes", u"\xDD00", replacement},
                    EncodingCase{"PairWithLowInRawRange", u"\xD83C\xDC80", "\xF0\x9F\x82\x80"}),
    [](const testing::TestParamInfo<EncodingCase> &paInfo) { return paInfo.param.name; });

} // namespace
