/*
 * Checks that Utf8ToUtf16 decodes well-formed UTF-8 and keeps each other byte as the lone unit
 * 0xDC00 + byte, which Utf16ToUtf8 turns back into that byte. A table fixes the exact units for
 * chosen inputs, and Utf8SequenceLength is measured by itself. The round-trip tests then go
 * through short strings, random mixtures and all code points but zero and the surrogates, where
 * only getting the input back counts.
 */
#include "Utf16ToUtf8.h"
#include "Utf8ToUtf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

struct DecodingCase {
    const char *name;
    std::string bytes;
    std::u16string text;
};

class Utf8ToUtf16Test : public testing::TestWithParam<DecodingCase> {};

// Each row is used in both directions, so a row may only pair bytes and text that convert into
// each other exactly.
TEST_P(Utf8ToUtf16Test, DecodesAndKeepsEveryOtherByte) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().bytes), GetParam().text);
    EXPECT_EQ(Utf16ToUtf8(GetParam().text), GetParam().bytes);
}

// A sequence that fails is kept byte by byte, and decoding resumes at the next byte that can start
// one: F0 9F 8E E2 82 AC gives DCF0 DC9F DC8E and then U+20AC. ED B2 80 must not decode to the
// unit DC80, because that unit encodes to the single byte 80 and two bytes would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16Test,
    testing::Values(
        DecodingCase{"Empty", "", u""},
        DecodingCase{"Ascii", "/rec/north_0301.avi", u"/rec/north_0301.avi"},
        DecodingCase{"Controls", "\x01\t\n\x7F", u"\x01\t\n\x7F"},
        DecodingCase{"FirstOfTwoBytes", "\xC2\x80", u"\u0080"},
        DecodingCase{"LastOfTwoBytes", "\xDF\xBF", u"\u07ff"},
        DecodingCase{"FirstOfThreeBytes", "\xE0\xA0\x80", u"\u0800"},
        DecodingCase{"LastBelowSurrogates", "\xED\x9F\xBF", u"\ud7ff"},
        DecodingCase{"FirstAboveSurrogates", "\xEE\x80\x80", u"\ue000"},
        DecodingCase{"LastOfPlane", "\xEF\xBF\xBF", u"\uffff"},
        DecodingCase{"FirstPair", "\xF0\x90\x80\x80", u"\U00010000"},
        DecodingCase{"PairWithLowInRawRange", "\xF0\x9F\x82\x80", u"\U0001F080"},
        DecodingCase{"LastPair", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        DecodingCase{"Latin1Name", "z\xE1znam_1_2.avi", u"z\xDCE1znam_1_2.avi"},
        DecodingCase{"LoneContinuations", "\x80\xBF", u"\xDC80\xDCBF"},
        DecodingCase{"NeverLeads", "\xC0\xC1\xF5\xFF", u"\xDCC0\xDCC1\xDCF5\xDCFF"},
        DecodingCase{"OverlongTwo", "\xC0\xAF", u"\xDCC0\xDCAF"},
        DecodingCase{"OverlongThree", "\xE0\x9F\xBF", u"\xDCE0\xDC9F\xDCBF"},
        DecodingCase{"OverlongFour", "\xF0\x8F\xBF\xBF", u"\xDCF0\xDC8F\xDCBF\xDCBF"},
        DecodingCase{"EncodedSurrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        DecodingCase{"EncodedRawByteUnit", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
        DecodingCase{"BeyondLastCodePoint", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        DecodingCase{"CutShortAtEnd", "a\xE2\x82", u"a\xDCE2\xDC82"},
        DecodingCase{"CutShortByAscii",
                     "\xE2\x82"
                     "b",
                     u"\xDCE2\xDC82"
                     u"b"},
        DecodingCase{"FourCutShortByLead", "\xF0\x9F\x8E\xE2\x82\xAC", u"\xDCF0\xDC9F\xDC8E\u20ac"},
        DecodingCase{"ValidAfterInvalid", "\xFF\xC3\xA1", u"\xDCFF\u00e1"}),
    [](const testing::TestParamInfo<DecodingCase> &paInfo) { return paInfo.param.name; });

// The length is that of the first sequence alone, whatever follows it. Zero means that no
// well-formed sequence starts here, which also holds for empty input, a sequence cut short, an
// encoded surrogate and a stray continuation byte.
TEST(Utf8SequenceLengthTest, MeasuresOnlyWellFormedSequences) {
    EXPECT_EQ(Utf8SequenceLength(""), 0u);
    EXPECT_EQ(Utf8SequenceLength("ab"), 1u);
    EXPECT_EQ(Utf8SequenceLength("\xC3\xA1z"), 2u);
    EXPECT_EQ(Utf8SequenceLength("\xE2\x82\xAC"), 3u);
    EXPECT_EQ(Utf8SequenceLength("\xF0\x9F\x8E\xA5"), 4u);
    EXPECT_EQ(Utf8SequenceLength("\xF0\x9F\x8E"), 0u);
    EXPECT_EQ(Utf8SequenceLength("\xED\xA0\x80"), 0u);
    EXPECT_EQ(Utf8SequenceLength("\x80"), 0u);
}

// Every string of up to two bytes, then random longer ones drawn so that valid sequences, cut
// sequences and stray bytes all appear: bytes -> UTF-16 -> bytes must give the input back.
TEST(Utf8RoundTripTest, EveryByteStringComesBackExactly) {
    for (int first = 1; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        ASSERT_EQ(Utf16ToUtf8(Utf8ToUtf16(one)), one) << first;
        for (int second = 1; second < 256; ++second) {
            // Values above 127 are bytes that no ASCII text holds; the messages print the numbers,
            // as such bytes may not be readable.
            const std::string two = one + static_cast<char>(second);
            ASSERT_EQ(Utf16ToUtf8(Utf8ToUtf16(two)), two) << first << ' ' << second;
        }
    }

    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(20261214);
    // Gives 0 to paCount - 1, so paCount must not be zero.
    const auto pick = [&random](std::uint32_t paCount) { return random() % paCount; };
    static const char *const pieces[] = {"\xC3\xA1",     "\xE2\x82\xAC", "\xF0\x9F\x8E\xA5",
                                         "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF"};
    for (int round = 0; round < 200000; ++round) {
        std::string bytes;
        const std::uint32_t length = pick(24);
        // The length, 0 to 23, is a lower bound: a four-byte piece added at 22 bytes ends at 26.
        // Length 0 tests the empty string.
        while (bytes.size() < length) {
            const std::uint32_t roll = pick(4);
            if (roll == 0) {
                bytes += static_cast<char>(1 + pick(255));
            } else if (roll == 1) {
                // 0x80 to 0xFF: continuation bytes, lead bytes and bytes that are never valid.
                bytes += static_cast<char>(0x80 + pick(0x80));
            } else if (roll == 2) {
                const std::string piece = pieces[pick(std::size(pieces))];
                // Takes 1 to all bytes of the piece, so a four-byte sequence is whole in one draw
                // of four and otherwise cut short before whatever comes next.
                bytes += piece.substr(0, 1 + pick(static_cast<std::uint32_t>(piece.size())));
            } else {
                bytes += static_cast<char>(0x20 + pick(0x60));
            }
        }
        ASSERT_EQ(Utf16ToUtf8(Utf8ToUtf16(bytes)), bytes) << testing::PrintToString(bytes);
    }
}

// Well-formed text the other way round: every code point, encoded and decoded again.
TEST(Utf8RoundTripTest, EveryCodePointDecodesToItself) {
    for (char32_t codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
        // Surrogates are not characters and need not survive: a lone D83C encodes as the
        // replacement character and would come back as U+FFFD.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue;
        }
        std::u16string text;
        if (codePoint < 0x10000) {
            text = std::u16string(1, static_cast<char16_t>(codePoint));
        } else {
            // Above U+FFFF a code point takes two units: U+1F3A5 less 0x10000 is 0xF3A5, whose
            // upper bits 0x3C give D83C and whose lower ten bits 0x3A5 give DFA5.
            text = {static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)),
                    static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF))};
        }
        ASSERT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text) << std::hex << codePoint;
    }
}

} // namespace
