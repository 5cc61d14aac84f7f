#pragma once
// The report tests' event: classes and cars put in by SQL, the layouts of
// ours shipped into the test's own folder, a recording preview and printer.

#include "reports/reportengine.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace vm::test {

// What a Window or Printer report handed over.
class RecordingOutput : public reports::ReportOutput {
public:
    void preview(QTextDocument &document, const QString &title, bool halfScreen) override
    {
        previews << document.toPlainText();
        titles << title;
        half = halfScreen;
    }
    bool print(QTextDocument &document, int copies, QString *) override
    {
        printed << document.toPlainText();
        this->copies = copies;
        return true;
    }
    QStringList previews, titles, printed;
    bool half = false;
    int copies = 0;
};

class ReportTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        const QDir source(QStringLiteral(VELMAR_REPORT_LAYOUT_DIR));
        for (const QString &file : source.entryList({QStringLiteral("*.layout")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(file),
                                    dataPath(QFileInfo(file).completeBaseName() + QStringLiteral(".dll"))));
        run("DELETE FROM Classes");
        run("DELETE FROM Driver");
        run("DELETE FROM crRuns");
    }
    void run(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void cls(const QString &designation, int position, int runHeat = 1, int workHeat = 2, int scoring = 0,
             double index = 1.0, int category = 1, const QString &categoryName = QStringLiteral("Street"))
    {
        run("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Run_Heat, Class_Work_Heat,"
            " Class_Scoring, Class_Index, Class_Category, Class_CategoryName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {position, designation, designation + QStringLiteral(" class"), runHeat, workHeat, scoring, index, category,
             categoryName});
    }
    void car(const QString &cls, const QString &number, const QString &first, const QString &last,
             const QVariant &member, const QVariant &total = QVariant(), const QString &make = QStringLiteral("Mazda"))
    {
        run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_Total, DR_Car_Year,"
            " DR_Car_Make, DR_Car_Model, DR_Car_Color) VALUES (?, ?, ?, ?, ?, ?, '1999', ?, 'MX5', 'Red')",
            {cls, number, first, last, member, total, make});
    }
    QStringList column(const QString &sql)
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), sql);
        for (const QSqlRecord &rec : r.rows)
            out << StoredValueText(rec.value(0));
        return out;
    }
    // The crRuns rows as "col01|col02|..." up to the last column with text.
    QStringList scratch()
    {
        QStringList out;
        QString select = QStringLiteral("SELECT col01");
        for (int i = 2; i <= 50; ++i)
            select += QStringLiteral(", col%1").arg(i, 2, 10, QLatin1Char('0'));
        const SqlResult r = ExecuteSql(db(), select + QStringLiteral(" FROM crRuns ORDER BY CR_ID"));
        for (const QSqlRecord &rec : r.rows) {
            QStringList cols;
            for (int i = 0; i < rec.count(); ++i)
                cols << (rec.value(i).isNull() ? QStringLiteral("~") : rec.value(i).toString());
            while (!cols.isEmpty() && cols.last() == QLatin1String("~"))
                cols.removeLast();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }
    reports::ReportEnvironment env(int family = 0, int style = 0)
    {
        reports::ReportEnvironment e;
        e.event = &db();
        e.family = family;
        e.style = style;
        e.eventFilePath = QStringLiteral("/events/Reg1.TMR");
        e.now = QDateTime(QDate(2025, 3, 14), QTime(10, 0));
        e.output = &output_;
        return e;
    }
    void removeLayout(const QString &file) { ASSERT_TRUE(QFile::remove(dataPath(file))); }

    RecordingOutput output_;
};

} // namespace vm::test
