// A value that one thread replaces while others read it: every read gets a
// whole copy of either the old or the new value, never a mix of the two.
#pragma once
#include <mutex>
#include <utility>

template <class T>
class SharedValue {
 public:
  SharedValue() = default;
  explicit SharedValue(T v) : value_(std::move(v)) {}
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T Get() const {
    std::lock_guard lock(m_);
    return value_;
  }
  void Set(T v) {
    std::lock_guard lock(m_);
    value_ = std::move(v);
  }
  operator T() const { return Get(); }
  SharedValue& operator=(T v) {
    Set(std::move(v));
    return *this;
  }

 private:
  mutable std::mutex m_;
  T value_{};
};
