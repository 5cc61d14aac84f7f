#pragma once
// Publishing one class's page: built in memory, written into the web folder
// in one replace and queued for upload; every step reported as a status line.

#include "livepage.h"

#include "net/uploadqueue.h"

#include <functional>

namespace vm::live {

// False with *error when the format setting is not one the program knows
// (nothing written) or the file cannot be written. A class without rows
// writes nothing and reports "Skipping uploading <class> (Class Empty)".
bool PublishClassPage(const LiveSettings &s, const LiveClassData &data, const QString &webFolder, UploadQueue *queue,
                      const std::function<void(const QString &)> &status, QString *error = nullptr,
                      const QString &mode = QString());

} // namespace vm::live
