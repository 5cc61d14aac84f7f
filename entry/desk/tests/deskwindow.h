#pragma once
// A desk window started against a fresh test event with a small finish
// list, and the list and its stored rows as short texts the tests compare.
#include "desktest.h"

#include <QTableView>

namespace vm::test
{

class DeskWindowTest : public EventTest
{
protected:
    // Starts the window. `rows`: "12STR=45.123" (a timed car) or "8AS" (a
    // waiting car), timed cars first.
    void start(const QStringList &rows, int eventType = 0, const QStringList &profile = {});
    // The window ends (writing its exit line to the audit log) while the
    // test's data folder is still the data folder.
    void TearDown() override;
    Mainform &w() { return *launch_.window; }
    QTableView *list() const;
    void select(int row);
    // "12 STR 45.123 +1" per row, rows joined by " | ".
    QString listText() const;
    // The same of the finish table.
    QString storedText();
    // "12:1=45.123" per run (car, run number, raw time), sorted.
    QString runsText();

    DeskLaunch launch_;
};

} // namespace vm::test
