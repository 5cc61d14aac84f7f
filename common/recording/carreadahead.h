#pragma once
// The next car's entrant and runs, read while the desk waits for its time.

#include <QString>

#include <memory>

namespace vm {

class DbConnection;
namespace db {
struct HeldEntrant;
struct HeldRuns;
}

// What a store of a car's new run reads first under the car's lock (its
// Driver row and its runs), read ahead while the car is still on course, so
// that the store, once the time comes, need not read them again. Kept only
// for SQLite: there the write transaction holds the whole file, and the file
// is known to hold the same rows as long as its content mark is unchanged.
// On MariaDB the lock read is the row lock itself, so nothing is read ahead.
class CarReadAhead {
public:
    CarReadAhead();
    ~CarReadAhead();
    CarReadAhead(const CarReadAhead &) = delete;
    CarReadAhead &operator=(const CarReadAhead &) = delete;

    // Reads the car's Driver row and runs in one consistent read, as
    // LockCarRuns and NextRunNumberOnCourse read them. Nothing is kept (false)
    // on MariaDB, on a read-only file, inside a transaction, for a car
    // without a Driver row, or when a read fails.
    bool read(DbConnection &conn, const QString &car, const QString &classDes);
    // Called first in the store's write transaction, before anything is
    // written: true with the entrant and runs when they are of this car and
    // the file holds the rows it held when they were read. Used up either way.
    bool take(DbConnection &conn, const QString &car, const QString &classDes, db::HeldEntrant *entrant,
              db::HeldRuns *runs);
    bool holds() const { return bool(kept_); }
    void clear();

private:
    struct Kept;
    std::unique_ptr<Kept> kept_;
};

} // namespace vm
