#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace corvane {

// The names in the folder open as `folder`, without "." and "..". Read through a descriptor of its own, so
// that `folder` keeps its place and stays open; none when the folder cannot be read.
std::vector<std::string> folderEntries(int folder);

// Whether process `pid` is still there: one we may not signal (another user's) is.
bool processAlive(pid_t pid);

} // namespace corvane
