#include "DescriptionBuilder.h"

#include "DescriptionLimits.h"

#include <algorithm>

DescriptionBuilder::DescriptionBuilder(Description &paOut) : fOut(paOut) {
    fOut = Description();
    fOut.fStatus = DescriptionStatus::Read;
}

std::size_t DescriptionBuilder::Reserve(std::string_view paName) {
    // Fields waiting for their value are not counted: any of them may stay empty. Once the bound
    // is full, every later field would come after it in document order and is dropped at once.
    if (fFilled >= DescriptionFields) {
        fOut.fFieldsDropped = true;
        return NoField;
    }
    auto found = fNameStarts.find(std::string(paName));
    if (found == fNameStarts.end()) {
        found = fNameStarts.emplace(paName, static_cast<std::uint32_t>(fOut.fBytes.size())).first;
        fOut.fBytes += paName;
    }
    fOut.fFields.push_back({found->second, static_cast<std::uint32_t>(paName.size()), Unfilled, 0});
    return fOut.fFields.size() - 1;
}

void DescriptionBuilder::Fill(std::size_t paField, std::string_view paValue) {
    if (paField == NoField) {
        return;
    }
    if (paValue.empty()) {
        return;
    }
    ++fFilled;
    Description::Span &span = fOut.fFields[paField];
    span.ValueStart = static_cast<std::uint32_t>(fOut.fBytes.size());
    span.ValueLength = static_cast<std::uint32_t>(paValue.size());
    fOut.fBytes += paValue;
}

void DescriptionBuilder::Add(std::string_view paName, std::string_view paValue) {
    if (!paValue.empty()) {
        Fill(Reserve(paName), paValue);
    }
}

void DescriptionBuilder::Fail(DescriptionStatus paStatus, int paLine, std::string paWhat) {
    fOut = Description();
    fOut.fStatus = paStatus;
    fOut.fLine = paLine;
    fOut.fWhat = std::move(paWhat);
}

void DescriptionBuilder::Finish() {
    auto &fields = fOut.fFields;
    fields.erase(std::remove_if(
                     fields.begin(), fields.end(),
                     [](const Description::Span &paSpan) { return paSpan.ValueStart == Unfilled; }),
                 fields.end());
    // The fields waiting when the bound filled may have pushed the last ones beyond it.
    if (fields.size() > DescriptionFields) {
        fields.resize(DescriptionFields);
        fOut.fFieldsDropped = true;
    }
    fields.shrink_to_fit();
    fOut.fBytes.shrink_to_fit();
    fNameStarts.clear();
}
