/*
 * Checks how CutString splits a path into a prefix and a suffix. A case pairs a path with the two
 * strings expected from it, and one parameterised test runs over two tables of cases. Together the
 * tables fix the rule: the prefix ends just before the second underscore of the file name, or is
 * the whole path when the name has fewer than two, and the suffix is the last three UTF-16 units,
 * whatever they are. The disk is not touched, so the paths need not exist.
 */
#include "CutString.h"
#include "Utf16ToUtf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CutCase {
    std::u16string path;
    std::u16string prefix;
    // The last three units as they stand in the path: no dot is looked for and letter case is
    // kept.
    std::u16string suffix;
};

// GoogleTest prints the parameter of a failing case through this operator. The path is converted
// first because a narrow stream cannot write UTF-16 text.
std::ostream &operator<<(std::ostream &paStream, const CutCase &paCase) {
    return paStream << '"' << Utf16ToUtf8(paCase.path) << '"';
}

class CutStringTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutStringTest, GivesPrefixAndSuffix) {
    const CutCase &cutCase = GetParam();
    // Whatever the outputs held before must be replaced.
    std::u16string prefix = u"stale prefix";
    std::u16string suffix = u"stale suffix";
    CutString(cutCase.path, prefix, suffix);
    EXPECT_EQ(prefix, cutCase.prefix);
    EXPECT_EQ(suffix, cutCase.suffix);
}

// In D:\rec\north_0301_2215_still.jpg the underscores stand at units 12, 17 and 22. The cut falls
// at 17, so the third changes nothing and the still shares its prefix with north_0301_2215.avi.
// The suffix of .jpeg is "peg" and that of .xavi is "avi", since three units are taken without
// regard to the dot.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CutStringTest,
    testing::Values(CutCase{u"D:\\rec\\north_0301_2215.avi", u"D:\\rec\\north_0301", u"avi"},
                    CutCase{u"D:\\rec\\north_0301_2215_still.jpg", u"D:\\rec\\north_0301", u"jpg"},
                    CutCase{u"D:\\rec\\north_0301_2215.xml", u"D:\\rec\\north_0301", u"xml"},
                    CutCase{u"D:\\my_rec\\north_0301_2215.bmp", u"D:\\my_rec\\north", u"bmp"},
                    CutCase{u"D:\\rec\\north_0301.xml", u"D:\\rec\\north_0301.xml", u"xml"},
                    CutCase{u"D:\\rec\\north.bmp", u"D:\\rec\\north.bmp", u"bmp"},
                    CutCase{u"D:\\rec\\north__0301.jpg", u"D:\\rec\\north_", u"jpg"},
                    CutCase{u"D:\\rec\\north_0301_2215.AVI", u"D:\\rec\\north_0301", u"AVI"},
                    CutCase{u"D:\\rec\\north_0301_2215.jpeg", u"D:\\rec\\north_0301", u"peg"},
                    CutCase{u"D:\\rec\\north_0301_2215.xavi", u"D:\\rec\\north_0301", u"avi"},
                    CutCase{u"/data/rec/south_7_b.bmp", u"/data/rec/south_7", u"bmp"}));

// The second underscore cuts even when it touches the first: "__" gives the prefix "_". A path
// ending in a slash has an empty file name, so nothing is cut from it. After north_1_ a camera
// sign takes two units, which leaves room for the underscore in the suffix; two such signs take
// four, so the suffix begins in the middle of the first pair.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CutStringTest,
    testing::Values(
        // Only the file name's underscores count, so a folder's own merge nothing.
        CutCase{u"/data/site_a_2024/north_0301_2215.avi", u"/data/site_a_2024/north_0301", u"avi"},
        CutCase{u"/data/site_a_2024/south_0301_2230_still.jpg", u"/data/site_a_2024/south_0301",
                u"jpg"},
        CutCase{u"/data/site_a_2024/north.avi", u"/data/site_a_2024/north.avi", u"avi"},
        CutCase{u"/data/site_a_2024/north_0301.jpg", u"/data/site_a_2024/north_0301.jpg", u"jpg"},
        CutCase{u"/srv/site_a/cam_1_2.xml", u"/srv/site_a/cam_1", u"xml"},
        CutCase{u"/a_b_c/d_e_f/g.bmp", u"/a_b_c/d_e_f/g.bmp", u"bmp"},
        CutCase{u"/rec/site_a_2024/", u"/rec/site_a_2024/", u"24/"},
        CutCase{u"site_a_2024/north_1_2.avi", u"site_a_2024/north_1", u"avi"},
        CutCase{u"north_0301_2215.avi", u"north_0301", u"avi"},
        // A backslash is an ordinary character of a Linux file name, not a separator.
        CutCase{u"D:\\site_a_2024\\north.avi", u"D:\\site_a", u"avi"},
        CutCase{u"/rec/site\\a_1_2.jpg", u"/rec/site\\a_1", u"jpg"},
        CutCase{u"/rec/north__.bmp", u"/rec/north_", u"bmp"},
        CutCase{u"/rec/north___x.bmp", u"/rec/north_", u"bmp"},
        CutCase{u"/rec/north_0301.avi", u"/rec/north_0301.avi", u"avi"},
        CutCase{u"/rec/north_0301.jpg", u"/rec/north_0301.jpg", u"jpg"},
        CutCase{u"/rec/north.xml", u"/rec/north.xml", u"xml"},
        CutCase{u"/rec/_leading_x.jpg", u"/rec/_leading", u"jpg"},
        CutCase{u"/rec/north_0301_2215.Jpg", u"/rec/north_0301", u"Jpg"},
        CutCase{u"/rec/north_0301_2215.bMp", u"/rec/north_0301", u"bMp"},
        CutCase{u"/rec/north_0301_2215avi", u"/rec/north_0301", u"avi"},
        CutCase{u"/rec/north_0301_2215.txt", u"/rec/north_0301", u"txt"},
        // Characters are 16-bit units: a character outside the basic plane counts twice.
        CutCase{u"/z\u00e1znamy/sever_\u010dl\u00e1nok_1.jpg",
                u"/z\u00e1znamy/sever_\u010dl\u00e1nok", u"jpg"},
        CutCase{u"/rec/\U0001F3A5_1_2.avi", u"/rec/\U0001F3A5_1", u"avi"},
        CutCase{u"/rec/north_1_\U0001F3A5", u"/rec/north_1", u"_\U0001F3A5"},
        CutCase{u"/rec/north_1_\U0001F3A5\U0001F3A5", u"/rec/north_1",
                std::u16string(u"\U0001F3A5\U0001F3A5").substr(1)},
        // Paths shorter than a suffix: the suffix is the whole path, which is of no kind.
        CutCase{u"", u"", u""}, CutCase{u"a", u"a", u"a"}, CutCase{u"_b", u"_b", u"_b"},
        CutCase{u"__", u"_", u"__"}, CutCase{u"avi", u"avi", u"avi"},
        CutCase{u"a_b_", u"a_b", u"_b_"}));

} // namespace
