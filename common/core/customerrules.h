#pragma once
// The customer rules: which club, edition or client an installation or an
// event belongs to, told from the words its settings and its Event row hold.
// Every place that behaves differently for one customer asks one of these
// predicates; the words themselves are written only here (the check
// scripts/check_customer_words.py keeps it that way).
//
// Three sources, each compared as the programs always compared it:
//  - the event's chair (`Event_Chair`): exact, case-sensitive;
//  - the installation's edition setting (`EditionName`, `Edition`, the desk's
//    edition word): exact, case-sensitive;
//  - the event's client (`Event_Client`): "Dunmere" exact, MIRB in any case.
// None trims: a caller that reads a padded value trims it first.

#include <QString>

namespace vm::customer {

// Event chair.
bool IsFarholtChair(const QString &chair);
bool IsNorvaleChair(const QString &chair);
bool IsQxbChair(const QString &chair);
bool IsFellmarkChair(const QString &chair);

// Edition setting of the installation.
bool IsMirbEdition(const QString &edition);
bool IsFarholtEdition(const QString &edition);
bool IsTarnwickEdition(const QString &edition);
bool IsDunmereEdition(const QString &edition);

// Event client.
bool IsDunmereClient(const QString &client);
bool IsMirbClient(const QString &client); // any letter case

} // namespace vm::customer
