#pragma once
// Opening a written file with the desktop's application for it, for every
// program that hands the user a file it has just written.

#include <QString>

namespace vm {

// The desktop's application for the file, through xdg-open. Its refusal
// (no application for the type, no desktop at all) comes after it has
// started, and is said with the file's path then; only a launcher that
// cannot be started at all gives false here.
bool OpenWithDesktop(const QString &path);

} // namespace vm
