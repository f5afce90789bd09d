// Searches in progress. A search block carries the id of its search and its own position in
// the 21 reserved bytes; the table holds what the id stands for: the directory reading, the
// pattern and the mask. The oldest searches are dropped when many are open, or when the
// readings they hold grow large, as a program never closes a search.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/dos/dir_listing.h"
#include "platform/dos/short_names.h"

namespace dos {

struct LiveSearch {
  std::shared_ptr<const DirListing> listing;
  std::string host_dir;     // where the entries are
  std::string host_parent;  // the directory ".." stands for
  FcbName pattern{};
  uint8_t mask = 0;
  int drive = 0;
  bool label = false;  // the volume label comes first
  std::string label_name;
  bool dots = false;     // "." and ".." come next (a subdirectory)
  uint8_t required = 0;  // attributes every hit must carry
};

class SearchTable {
 public:
  uint32_t add(LiveSearch search) {
    uint32_t id = next_id_++;
    if (next_id_ == 0) next_id_ = 1;
    hold(search.listing.get(), +1);
    live_.emplace(id, std::move(search));
    order_.push_back(id);
    // Each search keeps its reading alive: the readings held stay bounded however often a
    // big directory that keeps changing is searched again.
    while (order_.size() > 1 && (order_.size() > LIMIT || held_entries_ > HELD_ENTRIES)) {
      auto it = live_.find(order_.front());
      hold(it->second.listing.get(), -1);
      live_.erase(it);
      order_.pop_front();
    }
    return id;
  }
  const LiveSearch* find(uint32_t id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : &it->second;
  }

 private:
  static constexpr size_t LIMIT = 256;
  static constexpr size_t HELD_ENTRIES = 1'000'000;

  // Counts the entries of each distinct reading once, however many searches share it.
  void hold(const DirListing* listing, int delta) {
    if (!listing) return;
    int& n = holders_[listing];
    if (n == 0) held_entries_ += listing->size();
    n += delta;
    if (n == 0) {
      held_entries_ -= listing->size();
      holders_.erase(listing);
    }
  }

  uint32_t next_id_ = 1;
  std::unordered_map<uint32_t, LiveSearch> live_;
  std::deque<uint32_t> order_;
  std::unordered_map<const DirListing*, int> holders_;
  size_t held_entries_ = 0;
};

}  // namespace dos
