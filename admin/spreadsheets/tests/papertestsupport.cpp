#include "papertestsupport.h"

#include <QFile>

#include "db/sqlexecutor.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace vm::spreadsheets::test {

namespace {

QVariant Opt(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

void PaperworkTest::SetUp()
{
    vm::test::EventTest::SetUp();
    // The shipped sponsor texts, as the build made them.
    const QString texts = QStringLiteral("/Paperwork.dll");
    QFile::remove(folder() + texts);
    ASSERT_TRUE(QFile::copy(vm::test::baseFilesFolder() + texts, folder() + texts));
    for (const char *table : {"Driver", "Classes", "EventCategories", "Mfg_Tire", "CombTimes"})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM ") + QLatin1String(table)).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Name = ?, Event_Date = ?"),
                           {QStringLiteral("Spring Sprint"), QStringLiteral("5/4/2026")})
                    .ok());
}

void PaperworkTest::addCategory(int id, const QString &name)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position)"
                                                " VALUES (?, ?, ?)"),
                           {id, name, id})
                    .ok());
}

void PaperworkTest::addClass(int position, const QString &designation, const std::optional<QString> &name,
                             std::optional<int> category, std::optional<int> runHeat)
{
    const SqlResult r = ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name,"
                                                  " Class_Category, Class_Run_Heat) VALUES (?, ?, ?, ?, ?)"),
                                   {position, designation, Opt(name), category ? QVariant(*category) : QVariant(),
                                    runHeat ? QVariant(*runHeat) : QVariant()});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

void PaperworkTest::addEntrant(const Entrant &e)
{
    bool whole = false;
    const int value = e.number.toInt(&whole);
    const SqlResult r = ExecuteSql(
        db(),
        QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name, DR_LName, DR_ZOVA_No, DR_Manuf_1,"
                       " DR_City, DR_St, Dr_Other_Dr_Nbr, Dr_Region, Dr_Division, Dr_Work_Str, DR_Sponsor, Dr_Comments,"
                       " DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color, Dr_CheckIn, DR_Addr, DR_Zip)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.classDes, e.number, whole ? QVariant(value) : QVariant(), e.name, Opt(e.lastName), Opt(e.member),
         e.tire ? QVariant(*e.tire) : QVariant(), e.city, e.state, e.other, e.region, e.division, e.work, e.sponsor,
         e.comments, e.year, e.make, e.model, e.color, Opt(e.checkIn), Opt(e.address), Opt(e.zip)});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

void PaperworkTest::addEntrants(const QString &classDes, int n, int first)
{
    for (int i = 0; i < n; ++i) {
        Entrant e;
        e.classDes = classDes;
        e.number = QString::number(first + i);
        e.name = classDes + QString::number(first + i);
        e.member = QStringLiteral("M%1%2").arg(classDes).arg(first + i);
        addEntrant(e);
    }
}

void PaperworkTest::addRun(const QString &classDes, const QString &number, int course, int run, double time, int cones,
                           int status)
{
    const SqlResult r = ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber,"
                                                  " CT_Time, CT_Cone, CT_Stat) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   {classDes, number, course, run, time, cones, status});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

void PaperworkTest::addTire(int code, const QString &name)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (?, ?)"), {code, name}).ok());
}

ReportContext PaperworkTest::context()
{
    ReportContext ctx;
    ctx.conn = &db();
    ctx.folder = folder();
    ctx.now = QDateTime(QDate(2026, 5, 4), QTime(9, 5, 7));
    ctx.versionMajor = 13;
    ctx.versionRevision = 3;
    return ctx;
}

vm::test::ReadBook PaperworkTest::read(const ReportOutcome &out)
{
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
    vm::test::ReadBook book = vm::test::ReadWorkbook(out.path);
    EXPECT_TRUE(book.ok()) << book.error.toStdString();
    return book;
}

namespace {

const char *const kLabelReader = R"PY(
import json, os, subprocess, sys, tempfile, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
      "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
      "xlink": "http://www.w3.org/1999/xlink"}
root = ET.fromstring(z.read("content.xml"))
# Removed when the reader ends, as it leaves the labels' pictures there.
scratch = tempfile.TemporaryDirectory(prefix="velmar-labels-")
tmp = scratch.name
decoded = {}
def decode(href):
    if href not in decoded:
        path = os.path.join(tmp, os.path.basename(href))
        with open(path, "wb") as f:
            f.write(z.read(href))
        r = subprocess.run(["zbarimg", "--raw", "-q", path], capture_output=True, text=True)
        decoded[href] = r.stdout.strip()
    return decoded[href]
def flat(e):
    # The paragraph's text with "\x01" for a line break; the XML's own
    # line ends are blanks, pictures hold no text.
    out = (e.text or "").replace("\n", " ")
    for ch in e:
        if ch.tag == "{%s}line-break" % ns["text"]:
            out += "\x01"
        elif ch.tag != "{%s}frame" % ns["draw"]:
            out += flat(ch)
        out += (ch.tail or "").replace("\n", " ")
    return out
rows = []
for row in root.iter("{%s}table-row" % ns["table"]):
    cells = []
    for cell in row.findall("table:table-cell", ns):
        texts, codes = [], []
        for p in cell.iter("{%s}p" % ns["text"]):
            texts.extend(line.strip() for line in flat(p).split("\x01"))
            for img in p.iter("{%s}image" % ns["draw"]):
                codes.append(decode(img.get("{%s}href" % ns["xlink"])))
        cells.append({"texts": texts, "codes": codes})
    rows.append(cells)
scratch.cleanup()
sys.stdout.write(json.dumps(rows))
)PY";

} // namespace

LabelDocument ReadLabels(const QString &path)
{
    LabelDocument out;
    QProcess p;
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kLabelReader), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        out.error = QStringLiteral("cannot read the labels (zbar-tools): ") + QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    for (const QJsonValue &row : rows) {
        std::vector<LabelCell> cells;
        for (const QJsonValue &c : row.toArray()) {
            LabelCell cell;
            for (const QJsonValue &t : c.toObject().value(QStringLiteral("texts")).toArray())
                cell.texts << t.toString();
            for (const QJsonValue &t : c.toObject().value(QStringLiteral("codes")).toArray())
                cell.barcodes << t.toString();
            cells.push_back(cell);
        }
        out.rows.push_back(cells);
    }
    return out;
}

} // namespace vm::spreadsheets::test
