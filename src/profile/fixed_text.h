// Fixed-capacity texts: the short setting values and the long name and item lists of a run live in
// areas of a fixed size, so that recording a line never allocates.
#ifndef ZOOCHECK_PROFILE_FIXED_TEXT_H_
#define ZOOCHECK_PROFILE_FIXED_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zoocheck {

// A text of at most Capacity bytes. Bytes are bytes: NUL and bytes above 127 are kept as they are.
template <std::size_t Capacity>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  std::string_view view() const { return std::string_view(data_, size_); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Replaces the text; a longer text is cut to the capacity.
  void assign(std::string_view text) {
    size_ = text.size() < Capacity ? text.size() : Capacity;
    if (size_ != 0) std::memcpy(data_, text.data(), size_);
  }

  // Appends when the result fits; returns whether it did.
  bool append(std::string_view text) {
    if (text.size() > Capacity - size_) return false;
    if (!text.empty()) std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
    return true;
  }

  // Short texts, compared for every pair and setting line, are compared here rather than in a call.
  bool operator==(std::string_view other) const {
    if constexpr (Capacity <= 16) {
      if (other.size() != size_) return false;
      for (std::size_t i = 0; i < size_; ++i) {
        if (data_[i] != other[i]) return false;
      }
      return true;
    } else {
      return view() == other;
    }
  }

 private:
  char data_[Capacity];
  std::size_t size_ = 0;
};

// The recorded text of a setting: the scanned value of at most 8 characters.
using ShortText = FixedText<8>;

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_FIXED_TEXT_H_
