#pragma once

// The description panel's texts, shared by the window and its tests.
namespace DescriptionText {

// The picture area's context menu entry; its key stands beside it.
constexpr char MenuText[] = "Description";
// What the panel says of a set without a description, and while the shown set's is read.
constexpr char NoDescription[] = "This set has no description.";
constexpr char Reading[] = "Reading the description\u2026";
// How many fields may be pinned to the overview's cells at once.
constexpr int MostPinned = 3;
// Between a set's name and its pinned values on the overview's cells.
constexpr char PinnedSeparator[] = " \u00b7 ";

} // namespace DescriptionText
