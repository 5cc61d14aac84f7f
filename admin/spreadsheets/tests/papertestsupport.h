#pragma once
// The paperwork tests' event: classes, categories, tire makers and
// entrants written straight into a fresh event on either engine, and the
// label document read back (texts of each label cell, its barcodes decoded
// by zbarimg).

#include "fixtures.h"
#include "spreadsheets/reportframe.h"
#include "workbookreader.h"

#include "db/sqlexecutor.h"
#include "entrants/manufacturers.h"

#include <QFileInfo>

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm::spreadsheets::test {

using vm::test::ReadBook;

struct Entrant {
    QString classDes, number, name;
    std::optional<QString> lastName = QStringLiteral("Last");
    std::optional<QString> member;
    std::optional<int> tire;
    QString city = QStringLiteral("Town"), state = QStringLiteral("ST");
    QString other, region, division, work, sponsor, comments;
    QString year = QStringLiteral("2001"), make = QStringLiteral("Mazda"), model = QStringLiteral("Miata"),
            color = QStringLiteral("Red");
    std::optional<QString> checkIn;
    std::optional<QString> address, zip;
};

class PaperworkTest : public vm::test::EventTest {
protected:
    void SetUp() override;
    void addCategory(int id, const QString &name);
    void addClass(int position, const QString &designation, const std::optional<QString> &name, std::optional<int> category,
                  std::optional<int> runHeat);
    void addEntrant(const Entrant &e);
    // n plain entrants of a class, cars first..first+n-1.
    void addEntrants(const QString &classDes, int n, int first = 1);
    void addTire(int code, const QString &name);
    // One run of a car: course, run number, raw time, cone field, status.
    void addRun(const QString &classDes, const QString &number, int course, int run, double time, int cones, int status);
    ReportContext context();
    vm::test::ReadBook read(const ReportOutcome &out);
};

// One label cell of the document: its paragraphs' texts and the decoded
// barcodes of its pictures.
struct LabelCell {
    QStringList texts;
    QStringList barcodes;
};
struct LabelDocument {
    std::vector<std::vector<LabelCell>> rows;
    QString error;
};
LabelDocument ReadLabels(const QString &path);

} // namespace vm::spreadsheets::test
