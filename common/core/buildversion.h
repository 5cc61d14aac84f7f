#pragma once
// The version of this build, shared by every program's caption.

#include <QString>

namespace vm {

inline constexpr int kBuildVersionMajor = 0;
inline constexpr int kBuildVersionMinor = 1;
inline constexpr int kBuildVersionRevision = 0;

// The version as a caption writes it: major, ".", then the minor and
// revision numbers written one after the other, read as one number and
// written with at least two digits (13, 0, 3 give "13.03"; 3, 12, 4 give
// "3.124").
QString CaptionVersion(int major, int minor, int revision);
// " v" + CaptionVersion of this build: what follows a program's title in its
// caption.
QString BuildCaptionVersion();

} // namespace vm
