/*
 * Puts a description's outcome into words and hands out its fields. Problem speaks for a reading
 * that failed, Notes for one that succeeded with something left out. Fields are kept as offsets
 * into fBytes, so they stay right when the description is copied or moved.
 */
#include "Description.h"

#include "DescriptionLimits.h"

std::string Description::Problem() const {
    const std::string where = fLine > 0 ? " at line " + std::to_string(fLine) : std::string();
    switch (fStatus) {
    case DescriptionStatus::Read:
        return {};
    case DescriptionStatus::Empty:
        return "empty";
    case DescriptionStatus::NotText:
        return "not text" + where + ": " + fWhat;
    case DescriptionStatus::NotWellFormed:
        return "not well-formed" + where + ": " + fWhat;
    case DescriptionStatus::Refused:
        return "not read" + where + ": " + fWhat;
    case DescriptionStatus::Unreadable:
        return "cannot be read: " + fWhat;
    }
    return {};
}

std::string Description::Notes() const {
    std::string notes;
    const auto add = [&notes](const std::string &paNote) {
        notes += notes.empty() ? "" : "; ";
        notes += paNote;
    };
    if (FileCut()) {
        add("only the first " + std::to_string(DescriptionFileBytes / (1024 * 1024)) + " MB of " +
            std::to_string(fFileBytes) + " bytes read");
    }
    if (fFieldsDropped) {
        add("only the first " + std::to_string(DescriptionFields) + " fields kept");
    }
    if (fValuesCut) {
        add("values cut to " + std::to_string(DescriptionValueBytes) + " bytes");
    }
    return notes;
}

Description::Field Description::FieldAt(std::size_t paIndex) const {
    // The index is not checked, and the views returned last only as long as fBytes is unchanged.
    const Span &span = fFields[paIndex];
    const std::string_view bytes(fBytes);
    return {bytes.substr(span.NameStart, span.NameLength),
            bytes.substr(span.ValueStart, span.ValueLength)};
}

std::size_t Description::MemoryBytes() const {
    return sizeof(*this) + fBytes.capacity() + fWhat.capacity() + fFields.capacity() * sizeof(Span);
}
