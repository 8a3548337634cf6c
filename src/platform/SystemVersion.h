#pragma once
#include <optional>

// The system version in the binary-coded form the start-up checks compare (0x1068 is 10.6.8). This platform
// reports a version at which every feature is on; tests can make the query answer anything, or fail.
namespace SystemVersion {

constexpr int kReported = 0x1090;

// Writes the version into *value and returns true, or returns false when the query failed.
bool query(int* value);
// Test hook: nullopt = the real answer; a value = that answer; -1 = the query fails.
void setOverride(std::optional<int> value);

} // namespace SystemVersion
