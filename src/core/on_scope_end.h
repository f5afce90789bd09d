// Undo on the way out: a function run when the scope that made it ends, on every path out of
// it, early returns included.
#pragma once

#include <utility>

namespace kavri {

template <class F>
class OnScopeEnd {
 public:
  explicit OnScopeEnd(F undo) : undo_(std::move(undo)) {}
  ~OnScopeEnd() {
    if (armed_) undo_();
  }
  OnScopeEnd(const OnScopeEnd&) = delete;
  OnScopeEnd& operator=(const OnScopeEnd&) = delete;

  // The undo is no longer wanted (the work it guarded has been kept).
  void dismiss() { armed_ = false; }

 private:
  F undo_;
  bool armed_ = true;
};

}  // namespace kavri
