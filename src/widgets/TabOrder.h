#pragma once
// Tab through a page from top to bottom: the controls of `sheet` that take
// the focus by Tab, ordered by where they stand (rows first, left to right
// within a row), whatever order they were made in. Grids and lists leave Tab
// to this order (arrows move between their cells), so Tab never stays inside
// one grid.
//
// Positions are read from the laid-out page: call it when the page is shown.

class QWidget;

void OrderTabsTopToBottom(QWidget* sheet);
