#pragma once
// The event lock: an official locks the open event with a password of their
// own and unlocks it with the same password. The event stores a salted
// SHA-256 digest of the password ("$s256$" salt "$" digest, hex), never the
// password; a stored value in any other form is a password kept in plain
// text by an older program and is compared with the typed text exactly.
// While locked the program treats the event as read-only (the caller keeps
// that flag; the time editors and run saves refuse).

#include <QString>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::heats {

QString MakeLockValue(const QString &password);
// A NULL value counts as an empty text.
bool LockValueMatches(const std::optional<QString> &stored, const QString &typed);

enum class LockOutcome { Done, Mismatch, TooShort, WrongPassword, Failed };

// Lock: both boxes equal (exactly) and at least 5 characters without the
// blanks at either end; the value is made from the text as typed.
LockOutcome LockEvent(DbConnection &conn, const QString &password, const QString &confirm, QString *error = nullptr);
// Unlock: clears the value when the typed text matches it.
LockOutcome UnlockEvent(DbConnection &conn, const QString &typed, QString *error = nullptr);
// Whether the event holds a lock value.
bool EventIsLocked(DbConnection &conn, bool *locked, QString *error = nullptr);

// The message of a refusal ("Passwords do not match", "Lock password too
// short", "Unlock password incorrect"); empty for Done.
QString LockMessage(LockOutcome outcome);

} // namespace vm::heats
