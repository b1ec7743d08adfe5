// The state of a setting that the checks need only as absent, zero or not zero.
#ifndef ZOOCHECK_PROFILE_SETTING_FLAG_H_
#define ZOOCHECK_PROFILE_SETTING_FLAG_H_

namespace zoocheck {

enum class SettingFlag {
  kNotSet,    // no line with a value for the key was met
  kZeroOnly,  // every such line had the value exactly "0"
  kNonZero,   // some line had another value; final
};

// A setting counts as not 0 only when some line gave it another value than exactly "0".
inline bool isNonZero(SettingFlag flag) { return flag == SettingFlag::kNonZero; }

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_SETTING_FLAG_H_
