// SPDX-License-Identifier: MIT
// The sample library's local clips: made at build time beside the host, and copied into a
// new library's directory, at the relative locations the sample library gives them.
#pragma once

#include <QString>

namespace refhost {

// Where the clips of this build are: "samples" beside the executable in the build tree, the
// host's share folder when installed.
QString SampleClipsDirectory();

// Copies every file under `from` to the same relative path under `to`, leaving files that
// are there already alone. Returns how many were copied.
int InstallSampleClips(const QString& from, const QString& to);

} // namespace refhost
