#pragma once

#include <QSize>

// The window's picture area and what it is made of. The window, the components and the tests
// all take these facts from here.
namespace PictureArea {

// The area's size in the window: a larger still is cut here, so nothing beyond it is ever read.
// Full screen, the area is the screen's size.
constexpr int Width = 720;
constexpr int Height = 576;
constexpr QSize Size(Width, Height);

// Captions of the notebook's pages: stills are shown on the one, clips play on the other.
constexpr char ImagePage[] = "Image";
constexpr char VideoPage[] = "Video";

// The kinds of still the radio group chooses between, as its items in order.
constexpr int BitmapKind = 0;
constexpr int JpegKind = 1;
constexpr char BitmapKindCaption[] = "bmp";
constexpr char JpegKindCaption[] = "jpg";

// What the area says while the shown set's still is being read.
constexpr char ReadingText[] = "Reading the still\u2026";

// The overview: the area cut into a grid of cells, one set's still scaled into each.
constexpr int OverviewColumns = 4;
constexpr int OverviewRows = 4;
constexpr int OverviewPageSize = OverviewColumns * OverviewRows;
constexpr int CellWidth = Width / OverviewColumns;
constexpr int CellHeight = Height / OverviewRows;
constexpr QSize CellSize(CellWidth, CellHeight);
static_assert(CellWidth * OverviewColumns == Width && CellHeight * OverviewRows == Height,
              "the cells tile the area exactly");
// The cells of an area of paArea, as full screen cuts the screen.
constexpr QSize CellOf(QSize paArea) {
    return {paArea.width() / OverviewColumns, paArea.height() / OverviewRows};
}
static_assert(CellOf(Size) == CellSize, "the window's area is cut as any other");

} // namespace PictureArea
