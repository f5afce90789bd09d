// The run-wide memory of DOS names: which host name each alias was given to (an alias never
// names two host names in one run), the host spelling of names listed in another case
// (Makefile for MAKEFILE), and the host name a path last reached under each DOS name, so that
// a file made under a listed DOS name (as a copy or a move makes it) gets the host name of
// its source.
#pragma once

#include <string>
#include <unordered_map>

namespace dos {

struct NameBindings {
  std::unordered_map<std::string, std::string> alias_owner;      // alias key -> host name
  std::unordered_map<std::string, std::string> listed_spelling;  // DOS key -> host name
  std::unordered_map<std::string, std::string> last_reached;     // DOS key -> host name

  // The host name a new entry called key (dos_key form) should get, "" when nothing was
  // listed under that name in this run. The entry a path reached last under the name comes
  // first: a real file named like an alias elsewhere is copied under its own name.
  std::string host_name_for(const std::string& key) const {
    auto r = last_reached.find(key);
    if (r != last_reached.end()) return r->second;
    auto a = alias_owner.find(key);
    if (a != alias_owner.end()) return a->second;
    auto s = listed_spelling.find(key);
    if (s != listed_spelling.end()) return s->second;
    return "";
  }
  // The host name that owns an alias key, "" when the alias was given to none in this run.
  std::string owner_of(const std::string& key) const {
    auto a = alias_owner.find(key);
    return a == alias_owner.end() ? std::string() : a->second;
  }
};

}  // namespace dos
