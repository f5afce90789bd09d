// Positions on the 80 x 25 text screen: columns 0-79 from the left, rows 0-24 from the top
// (row 24 is the message line). A column and a row are distinct types, so the two can never be
// passed in each other's place.
#pragma once

namespace kavri {

struct Column {
  constexpr explicit Column(int v = 0) : value(v) {}
  int value;
};

struct Row {
  constexpr explicit Row(int v = 0) : value(v) {}
  int value;
};

}  // namespace kavri
