#pragma once

#include "Description.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Fills a Description as the reader walks the XML: each distinct name is kept once, fields past
// DescriptionFields are dropped with a note, and a field whose value turns out empty leaves none.
class DescriptionBuilder {
public:
    static constexpr std::size_t NoField = static_cast<std::size_t>(-1);

    // Requires: paOut outlives the builder. Effects: paOut is a Read description with no field.
    explicit DescriptionBuilder(Description &paOut);

    // Effects: a field of paName whose value Fill gives later, in this place; NoField when the
    // description holds its most fields with values already.
    std::size_t Reserve(std::string_view paName);
    // Requires: paField from Reserve, or NoField (nothing happens). Effects: paField's value is
    // paValue; an empty one leaves no field.
    void Fill(std::size_t paField, std::string_view paValue);
    // Effects: a field of paName and paValue, unless paValue is empty.
    void Add(std::string_view paName, std::string_view paValue);

    void NoteFileCut(std::uint64_t paFileBytes) { fOut.fFileBytes = paFileBytes; }
    void NoteValueCut() { fOut.fValuesCut = true; }
    // Effects: the description is paStatus at paLine because of paWhat, and holds no field.
    void Fail(DescriptionStatus paStatus, int paLine, std::string paWhat);
    // Effects: the fields stand in their places, those left empty gone, the buffers trimmed.
    void Finish();

private:
    static constexpr std::uint32_t Unfilled = UINT32_MAX;

    Description &fOut;
    std::unordered_map<std::string, std::uint32_t> fNameStarts; // name -> where it is in fBytes
    std::size_t fFilled = 0;                                    // fields with their value
};
