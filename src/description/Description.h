#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the reading of a description ended.
enum class DescriptionStatus {
    Read,          // the fields were read (perhaps with notes)
    Empty,         // no bytes, or only whitespace
    NotText,       // NUL bytes, invalid UTF-8, control characters, an encoding not read
    NotWellFormed, // XML that breaks the rules of XML
    Refused,       // well-formed so far but beyond a bound (nesting, name length)
    Unreadable,    // the file could not be opened or read
};

// What a description says: its fields in document order, each a name and a value. The names and
// values live in one buffer that the fields point into, each distinct name once. A description
// that is not Read holds no field. The description owns its bytes.
class Description {
public:
    struct Field {
        std::string_view Name;
        std::string_view Value;
    };

    DescriptionStatus Status() const { return fStatus; }
    // The line where the reading stopped (1 is the first); 0 where no line applies.
    int Line() const { return fLine; }
    // Effects: what went wrong, as a person reads it ("not well-formed at line 3: ..."); empty
    // when Read.
    std::string Problem() const;
    // Effects: what was left out of a Read description ("only the first 1 MB of 52428800 bytes
    // read"), one note per sentence, "; " between; empty when nothing was.
    std::string Notes() const;

    std::size_t FieldCount() const { return fFields.size(); }
    // Requires: paIndex < FieldCount().
    Field FieldAt(std::size_t paIndex) const;
    // The bytes this description keeps, its buffers' capacities included.
    std::size_t MemoryBytes() const;

    // What was left out of a Read description.
    bool FileCut() const { return fFileBytes != 0; }
    bool FieldsDropped() const { return fFieldsDropped; }
    bool ValuesCut() const { return fValuesCut; }

private:
    friend class DescriptionBuilder;

    struct Span {
        std::uint32_t NameStart;
        std::uint32_t NameLength;
        std::uint32_t ValueStart;
        std::uint32_t ValueLength;
    };

    DescriptionStatus fStatus = DescriptionStatus::Empty;
    int fLine = 0;
    std::string fWhat;  // the problem's detail
    std::string fBytes; // every name and value
    std::vector<Span> fFields;
    std::uint64_t fFileBytes = 0; // the whole file's size when only its start was read, else 0
    bool fFieldsDropped = false;
    bool fValuesCut = false;
};
