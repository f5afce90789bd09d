// 8.3 names in CP932 bytes: which host names keep their own name, the basis and numeric
// tail of an alias, the 11-byte blank-padded form of searches and FCBs, the parsing of a
// path component the program passes, and the MS-DOS matching of patterns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

using FcbName = std::array<uint8_t, 11>;  // 8 + 3 bytes, blank padded

// A single byte that may stand in a short name (not '.', which separates base and extension).
bool is_short_name_byte(uint8_t b);

// True for the base of a name that MS-DOS opens as a device whatever its extension and
// wherever it stands ("CON", "NUL"; any case). A host entry of such a name gets an alias,
// so that the device name always reaches the device and the entry is still reachable.
bool is_device_name(std::string_view base);

// The DOS name ("NAME.EXT", upper case) of a host name that is itself a valid 8.3 name in
// CP932, or nullopt when the host name needs an alias.
std::optional<std::string> natural_short_name(std::string_view host_name);
// The same in the 11-byte form; false when the host name needs an alias. Plain ASCII names,
// the most common, are decided without building a string.
bool natural_fcb(std::string_view host_name, FcbName& out);

// What an alias is made from: the host name upper-cased in CP932, blanks and leading dots
// taken out, characters a short name cannot hold as '_'; the primary part (at most 8
// bytes, up to the first dot) and the extension (at most 3 bytes after the last dot).
struct AliasBasis {
  std::string primary;
  std::string ext;
};
AliasBasis alias_basis(std::string_view host_name);
// The aliases of one basis in the 11-byte form. The alias with numeric tail n is the primary
// cut (never inside a double-byte character) so that primary + "~n" fits 8 bytes, then the
// extension; where the primary is cut for each length of tail is found once.
class AliasForms {
 public:
  explicit AliasForms(const AliasBasis& basis);
  FcbName with_tail(unsigned n) const;
  // What every alias with a tail of tail_length bytes ("~" and the digits) has in common: the
  // cut primary and the extension, blanks where the tail goes.
  FcbName without_tail(size_t tail_length) const;

 private:
  FcbName stem_{};                 // the primary, blank padded, and the extension
  std::array<uint8_t, 9> keep_{};  // bytes of the primary kept before a tail of that length
};

// "NAME.EXT" <-> the 11-byte form.
FcbName fcb_form(std::string_view dos_name);
std::string name_of_fcb(const uint8_t* fcb);

// One component of a DOS path as the program passes it. Blanks that end the base or the
// extension are dropped (the 12-column names of the listing reach files this way).
struct PathComponent {
  std::string base, ext;  // as typed (case kept), without their trailing blanks
  bool wildcard = false;  // holds '*' or '?'
  std::string name() const { return ext.empty() ? base : base + "." + ext; }
};
enum class ComponentError { NONE, INVALID, WILDCARD };
// Strict: a component that does not fit 8.3, holds a byte 8.3 forbids, or (unless
// allow_wildcards) a wildcard is refused. With wildcards, an over-long base or extension
// is cut to 8 and 3 bytes as MS-DOS cuts search patterns.
ComponentError parse_component(std::string_view text, bool allow_wildcards, PathComponent& out);

// The 11-byte search template of a component: '*' fills the rest of its field with '?',
// letters in upper case. "." and ".." give the names of the directory entries.
FcbName pattern_of(const PathComponent& component);
bool is_dot_component(std::string_view text);

// MS-DOS matching: '?' matches any byte, blanks included; everything else must be equal.
bool pattern_matches(const FcbName& pattern, const FcbName& name);

}  // namespace dos
