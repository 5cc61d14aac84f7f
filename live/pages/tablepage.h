#pragma once
// The PHP table class page: an optional deny block (fixed PHP code; the
// addresses and the class's plain page name are PHP string data, escaped),
// the page head and the bordered standings table (or its sponsor variant).

#include "livepage.h"

namespace vm::live {

// A text as a PHP single-quoted string literal.
QString PhpString(const QString &text);

// denyList: the deny list file's text; a null string when there is no file.
QString BuildTablePageHead(const LiveSettings &s, const LiveClassData &data, const QString &denyList);
QString BuildBorderedClassTable(const LiveSettings &s, const LiveClassData &data);
QString BuildBorderedSponsorTable(const LiveSettings &s, const LiveClassData &data);

} // namespace vm::live
