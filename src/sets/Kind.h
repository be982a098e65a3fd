#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The four kinds of file a set holds, in the order in which a set lists and deletes them.
enum class Kind { Avi, Xml, Bmp, Jpg };

// What makes a path of one kind.
struct KindInfo {
    Kind Value;
    std::u16string_view Suffix; // a path's last three characters, compared exactly
    std::string_view Name;      // the kind as text shows it to people and scripts
};

inline constexpr std::array<KindInfo, 4> Kinds{{
    {Kind::Avi, u"avi", "avi"},
    {Kind::Xml, u"xml", "xml"},
    {Kind::Bmp, u"bmp", "bmp"},
    {Kind::Jpg, u"jpg", "jpg"},
}};

// Kinds is indexed by the enumeration's value.
static_assert([] {
    for (std::size_t index = 0; index < Kinds.size(); ++index) {
        if (Kinds[index].Value != static_cast<Kind>(index)) {
            return false;
        }
    }
    return true;
}());

// Effects: the kind whose suffix equals paSuffix exactly (letter case counts), or none.
const KindInfo *KindOfSuffix(std::u16string_view paSuffix);

// Effects: the kind of paPath's suffix as CutString cuts it and KindOfSuffix compares it, or none.
const KindInfo *KindOfPath(std::u16string_view paPath);

// Requires: paName is a file name (no '/'), as bytes. Effects: the kind KindOfPath gives any path
// that ends in "/" + paName decoded by Utf8ToUtf16: the suffixes are ASCII, which only ASCII
// bytes decode to, and a name shorter than a suffix leaves the '/' in the path's.
const KindInfo *KindOfName(std::string_view paName);
