#pragma once
// The template results page: the installation's results template (shipped
// enciphered as "FullHtmlResults.dll") with the event's values filled in,
// then one header row per class and one row per driver.

#include "livepage.h"

namespace vm::live {

inline constexpr const char *kResultsTemplateFile = "FullHtmlResults.dll";

// The deciphered template; a null string when the file does not exist.
QString LoadResultsTemplate(const QString &path);
QString BuildTemplateClassHeader(const LiveClassData &data, const QString &classDes, int runColumns);
// The page; a null templ gives empty text (the caller shows "Missing HTML
// Results Module").
QString BuildTemplateResultsPage(const LiveSettings &s, const LiveClassData &data, const QString &templ);

} // namespace vm::live
