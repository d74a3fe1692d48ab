#pragma once
// The image list of the command table: twelve 16 × 16 icons, by index, drawn from the SVG
// pictures of the resources; also the program's icon and the menus' expand button.

#include <QIcon>

constexpr int kCommandIconCount = 12;
// The bars' size; the pictures are rendered at it and at twice it when the program is built
// (resources/CMakeLists.txt).
constexpr int kCommandIconSize = 16;

// index 0 .. kCommandIconCount - 1; a null icon for any other index. When the palette's
// bars are dark, each icon has a light outline.
QIcon CommandIcon(int index);
QIcon ProgramIcon();
QIcon ExpandButtonIcon();
