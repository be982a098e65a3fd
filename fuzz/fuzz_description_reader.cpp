// Feeds arbitrary bytes to the description reader, whole and as the start of a longer file: it
// must never crash, hang or read out of bounds, and what it gives must keep its promises: a
// description not read holds no field and says why; one read holds at most the bounds, each
// field a name and a non-empty value of valid UTF-8 with its whitespace collapsed. Each value's
// words, put to the find index, must find the set.

#include "DescriptionLimits.h"
#include "DescriptionReader.h"
#include "DescriptionText.h"
#include "FindIndex.h"
#include "FindQuery.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool paHolds) {
    if (!paHolds) {
        std::abort();
    }
}

bool IsValidUtf8(std::string_view paText) {
    return DecodeDescriptionText(paText, false).IsText;
}

void Check(const Description &paDescription) {
    if (paDescription.Status() != DescriptionStatus::Read) {
        Require(paDescription.FieldCount() == 0);
        Require(!paDescription.Problem().empty());
        return;
    }
    Require(paDescription.FieldCount() <= DescriptionFields);
    FindIndex index;
    index.Add("set", paDescription);
    for (std::size_t number = 0; number < paDescription.FieldCount(); ++number) {
        const Description::Field field = paDescription.FieldAt(number);
        Require(!field.Name.empty() && !field.Value.empty());
        Require(field.Value.size() <= DescriptionValueBytes);
        Require(field.Value.front() != ' ' && field.Value.back() != ' ');
        Require(field.Value.find("  ") == std::string_view::npos);
        Require(field.Value.find_first_of("\t\n\r") == std::string_view::npos);
        Require(IsValidUtf8(field.Name) && IsValidUtf8(field.Value));
        // The value as one word, and the field's own name:value, find the set.
        const std::string word(field.Value.substr(0, field.Value.find(' ')));
        Require(FindMatcher(index, FindQuery(word)).Matches(0));
        // The name's last part holds no space ("Plate" of "Event › Plate", "@id").
        const std::string_view last = field.Name.substr(field.Name.rfind(' ') + 1);
        if (last.find(':') == std::string_view::npos && word.find(':') == std::string::npos) {
            Require(FindMatcher(index, FindQuery(std::string(last) + ":" + word)).Matches(0));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *paData, std::size_t paSize) {
    const std::string_view bytes(reinterpret_cast<const char *>(paData), paSize);
    Check(ReadDescription(bytes));
    // As the first part of a file that goes on: whatever ends early ends the fields.
    Check(ReadDescriptionStart(bytes, paSize + 1));
    return 0;
}
