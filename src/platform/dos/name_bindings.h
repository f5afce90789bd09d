// The run-wide memory of DOS names beside the directory readings: the host name a path last
// reached under each DOS name, so that a file made under a listed DOS name (as a copy or a
// move makes it) gets the host name of its source.
#pragma once

#include "platform/dos/dos_name_map.h"

namespace dos {

struct NameBindings {
  DosNameMap last_reached;  // DOS name -> the host name a path last reached under it
};

}  // namespace dos
