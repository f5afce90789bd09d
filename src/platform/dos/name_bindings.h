// The run-wide memory of DOS names: which host name each alias was given to (an alias never
// names two host names in one run), the alias a host name got first (so it keeps it in
// every directory), and the host spelling of names listed in another case (Makefile for
// MAKEFILE), so that a file made under a listed DOS name gets the listed host name.
#pragma once

#include <string>
#include <unordered_map>

namespace dos {

struct NameBindings {
  std::unordered_map<std::string, std::string> alias_owner;      // alias key -> host name
  std::unordered_map<std::string, std::string> preferred_alias;  // host name -> alias
  std::unordered_map<std::string, std::string> listed_spelling;  // DOS key -> host name

  // The host name a new entry called key (dos_key form) should get, "" when nothing was
  // listed under that name in this run.
  std::string host_name_for(const std::string& key) const {
    auto a = alias_owner.find(key);
    if (a != alias_owner.end()) return a->second;
    auto s = listed_spelling.find(key);
    if (s != listed_spelling.end()) return s->second;
    return "";
  }
};

}  // namespace dos
