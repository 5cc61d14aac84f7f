#pragma once
// The maker's logo the results pages name beside themselves, and its copy
// beside the pages written on this PC. The picture is shipped beside the
// programs; net/pagelogo.h sends it along with the pages it follows.

#include <QByteArray>
#include <QString>

namespace vm {

inline constexpr const char *kPageLogoFile = "VelmarLogo.jpg";

// When the page just written at `pagePath` (`pageBytes`) names the logo and
// its folder holds no file of that name, the shipped picture is written
// there (whole, under a temporary name, then renamed), so a page opened from
// the disk shows it. True when the picture is there afterwards; false
// without a shipped picture or when it cannot be written.
bool PlacePageLogo(const QString &pagePath, const QByteArray &pageBytes);

// A page written on this PC (WritePageFile), then the logo it names placed
// beside it (PlacePageLogo): every program's local pages go through here.
// False (with *error) only when the page itself cannot be written.
bool WriteLocalPage(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace vm
