#pragma once

#include "Description.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reads a recording's description, XML that the recorder wrote and that is outside input. Each
// element with text of its own and each attribute becomes a field, in document order: an
// element's field is named by the path of elements down to it ("Event › Plate"), its value the
// element's own text (its children's is theirs; text on either side of a child is joined with a
// space), and an attribute's field comes after its element's, named "Event › Camera @id". Values
// have each run of XML whitespace collapsed to one space and are trimmed; CDATA is text, comments
// and processing instructions are left out. Names keep their namespace prefixes as written
// ("ev:Plate"), which are not resolved, and namespace declarations (xmlns) are not fields.
//
// Nothing outside the bytes is ever read: no DTD is fetched and no entity resolved. The five
// predefined entities and character references are decoded; an entity that the internal subset
// declares is not expanded, its reference stays in the value as written ("&name;"), so an
// expansion bomb costs nothing and an external entity's file is never opened; a reference to an
// entity nothing declares is not well-formed. Attributes that the DTD gives defaults are not
// added. Bounds: DescriptionLimits.h.
//
// Never throws for any input: a description that cannot be read says why in its status.

// Effects: reads the description in paBytes, its first DescriptionFileBytes only (with a note).
Description ReadDescription(std::string_view paBytes);

// Effects: reads the description in the file at paPath, bounded as above; a file that is not a
// regular file (a FIFO, a folder) is not opened for reading and is Unreadable.
Description ReadDescriptionFile(const std::string &paPath);

// Effects: reads paBytes, the start of a file of paFileBytes bytes; with paFileBytes beyond
// them, input that ends early ends the fields instead of breaking the XML.
Description ReadDescriptionStart(std::string_view paBytes, std::uint64_t paFileBytes);
