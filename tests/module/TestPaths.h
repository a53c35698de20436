// SPDX-License-Identifier: MIT
// Where the test binaries and the test modules built beside them lie.
#pragma once

#include <climits>
#include <string>
#include <unistd.h>

// The bin folder, with a final slash.
inline std::string BinDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/') + 1);
}

// The same folder as the module sees paths: with backslashes.
inline std::string WindowsStyle(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}
