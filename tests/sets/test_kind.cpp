/*
 * Checks that the last three UTF-16 units of a path, compared with regard to letter case, decide
 * which entry of Kinds KindOfPath returns. Each row of the table becomes one test, which asks
 * KindOfPath directly and then goes by way of CutString and KindOfSuffix, so the two routes cannot
 * drift apart on these paths.
 */
#include "CutString.h"
#include "Kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KindCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char *name;
    std::u16string path;
    // Compared by address: KindOfPath has to return a pointer into Kinds itself, as an equal copy
    // would fail.
    const KindInfo *expected; // none: of no kind
};

class KindOfPathTest : public testing::TestWithParam<KindCase> {};

TEST_P(KindOfPathTest, JudgesTheSuffixAsTheCollectionFilesIt) {
    const KindCase &kindCase = GetParam();
    EXPECT_EQ(KindOfPath(kindCase.path), kindCase.expected);
    // The collection cuts the suffix with CutString; both must agree on every path.
    std::u16string prefix;
    std::u16string suffix;
    CutString(kindCase.path, prefix, suffix);
    EXPECT_EQ(KindOfPath(kindCase.path), KindOfSuffix(suffix));
}

// "/rec/north_0301_2215.jpg.part" ends in "art", so it has no kind although ".jpg" occurs earlier.
// \xDCFF is a single unit: standing last, it makes the final three "b", "m" and itself, which
// match nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, KindOfPathTest,
    testing::Values(KindCase{"Clip", u"/rec/north_0301_2215.avi", &Kinds[0]},
                    KindCase{"Description", u"/rec/north_0301_2215.xml", &Kinds[1]},
                    KindCase{"Bitmap", u"/rec/north_0301_2215.bmp", &Kinds[2]},
                    KindCase{"Jpeg", u"/rec/north_0301_2215.jpg", &Kinds[3]},
                    KindCase{"UpperCase", u"/rec/north_0301_2215.AVI", nullptr},
                    KindCase{"MixedCase", u"/rec/north_0301_2215.Jpg", nullptr},
                    KindCase{"LongJpeg", u"/rec/north_0301.jpeg", nullptr},
                    KindCase{"Notes", u"/rec/notes.txt", nullptr},
                    KindCase{"DoneMarker", u"/rec/.done", nullptr},
                    KindCase{"KindThenMore", u"/rec/north_0301_2215.jpg.part", nullptr},
                    // Only the last three units count, dot or not.
                    KindCase{"NoDot", u"/rec/clipavi", &Kinds[0]},
                    KindCase{"JustTheSuffix", u"xml", &Kinds[1]},
                    KindCase{"Shorter", u"pg", nullptr}, KindCase{"Empty", u"", nullptr},
                    KindCase{"RawByteBefore", u"/rec/raw\xDCFF.bmp", &Kinds[2]},
                    KindCase{"RawByteLast", u"/rec/raw.bm\xDCFF", nullptr}),
    [](const testing::TestParamInfo<KindCase> &paInfo) { return std::string(paInfo.param.name); });

} // namespace
