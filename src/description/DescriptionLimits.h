#pragma once

#include <cstddef>

// How much of a description is read and kept: descriptions are outside input.

// A file longer than this is read to this many bytes, with a note.
inline constexpr std::size_t DescriptionFileBytes = 1024 * 1024;
// Elements nested deeper than this stop the reading.
inline constexpr std::size_t DescriptionDepth = 64;
// Fields beyond this many are dropped, with a note.
inline constexpr std::size_t DescriptionFields = 1000;
// A value (after its whitespace is collapsed) is cut to this many bytes, with a note.
inline constexpr std::size_t DescriptionValueBytes = 4096;
// An element or attribute name longer than this stops the reading.
inline constexpr std::size_t DescriptionNameBytes = 256;

// How a field's name joins an element to the one inside it ("Event › Plate", U+203A) and an
// element to its attribute ("Camera @id").
inline constexpr const char *DescriptionElementJoin = " \u203a ";
inline constexpr const char *DescriptionAttributeJoin = " @";
