#include "desktest.h"

#include "recording/deskauditlog.h"

#include "core/profile.h"
#include "core/textcipher.h"
#include "db/sqlexecutor.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace vm::test
{

void WriteDeskProfile(const QString &folder, const QStringList &lines)
{
    QString error;
    ASSERT_TRUE(SaveProfileText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
        folder + QStringLiteral("/VmEntry.ECF"), &error))
        << error.toStdString();
}

void AddEntrant(DbConnection &conn, const Entrant &e)
{
    const SqlResult r = ExecuteSql(conn,
        QStringLiteral(
            "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_Car_Year,"
            " DR_Car_Make, DR_Car_Model, DR_Car_Color, Dr_DSQ) VALUES (?,?,?,?,?,?,?,?,?,0)"),
        { e.classDes, e.number, e.member, e.first, e.last, e.year, e.make, e.model, e.color });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

void SetEventColumns(DbConnection &conn, const QList<QPair<QString, QVariant>> &values)
{
    for (const auto &[column, value] : values) {
        const SqlResult r = ExecuteSql(
            conn, QStringLiteral("UPDATE Event SET ") + column + QStringLiteral(" = ?"), { value });
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
}

QStringList ReadDeskAudit(const QString &eventName)
{
    QFile f(DeskAuditLogPath(eventName, 0));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    const QByteArray all = f.readAll();
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf("\r\n", from);
        if (end < 0)
            end = all.size();
        const QByteArray l = all.mid(from, end - from);
        from = end + 2;
        if (l.isEmpty())
            continue;
        const QString text = QString::fromLatin1(DecipherBytes(l));
        out << text.mid(20); // after "mm/dd/yy hh:mm:ss - "
    }
    return out;
}

bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QVariant Scalar(DbConnection &conn, const QString &sql, const QVariantList &binds)
{
    const SqlResult r = ExecuteSql(conn, sql, binds);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.scalar();
}

QList<Entrant> ThreeEntrants()
{
    return {
        { QStringLiteral("STR"), QStringLiteral("12"), QStringLiteral("1001"), QStringLiteral("Ann"),
            QStringLiteral("Archer"), QStringLiteral("2019"), QStringLiteral("Mazda"), QStringLiteral("MX-5"),
            QStringLiteral("Red") },
        { QStringLiteral("STS"), QStringLiteral("57"), QStringLiteral("1002"), QStringLiteral("Bo"),
            QStringLiteral("Baker"), QStringLiteral("2005"), QStringLiteral("Honda"), QStringLiteral("S2000"),
            QStringLiteral("Blue") },
        { QStringLiteral("AS"), QStringLiteral("8"), QStringLiteral("123-456"), QStringLiteral("Cy"),
            QStringLiteral("Cole"), QStringLiteral("1999"), QStringLiteral("BMW"), QStringLiteral("M3"),
            QStringLiteral("Black") },
    };
}

} // namespace vm::test
