#include "admintest.h"

#include "ui_frmmain.h"

#include "eventconfigwindow.h"

#include "core/registry.h"
#include "db/eventdatabase.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace vm::admin::test {

void AdminWindowTest::SetUp()
{
    EventTest::SetUp();
    registryBefore_ = registryFilePath();
    setRegistryFilePath(dataPath(QStringLiteral("registry.ini")));
    // The shipped event-type list, as an installation has it.
    const QString types = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("EventTypes.dll"));
    ASSERT_TRUE(QFile::copy(types, dataPath(QStringLiteral("EventTypes.dll")))) << types.toStdString();
    config::modalRunner() = [this](QDialog &d) { return hook_ ? hook_(d) : false; };
    controller_ = std::make_unique<AdminController>();
    ASSERT_EQ(controller_->startUp(dataPath(QStringLiteral("VmAdmin.ECF"))), StartupEnd::Ready)
        << messages_.messages.join(QLatin1Char('\n')).toStdString();
    window_ = std::make_unique<FrmMain>(*controller_);
    realFileChooser_ = window_->fileChooser();
    window_->setFileChooser([this](int, const QString &) { return chosenFile_; });
    window_->setProgramStarter([](const QString &, const QStringList &) { return true; });
    window_->show();
}

void AdminWindowTest::TearDown()
{
    window_.reset();
    EventDatabase::current().setFileToRecordOnClose(QString());
    EventDatabase::current().CloseEventDatabase();
    MasterDatabase::program().CloseMasterDatabase();
    controller_.reset();
    config::modalRunner() = [](QDialog &d) { return d.exec() == QDialog::Accepted; };
    setRegistryFilePath(registryBefore_);
    EventTest::TearDown();
}

void AdminWindowTest::exec(const QString &sql, const QVariantList &binds)
{
    const SqlResult r = ExecuteSql(db(), sql, binds);
    ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
}

QStringList AdminWindowTest::shownTree() const
{
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    QTreeWidget *tree = window_->ui().tvwClassDriver;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

QString AdminWindowTest::plainClass(int nth)
{
    const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT Class_Designation FROM Classes WHERE Class_Scoring = 0 "
                                                        "ORDER BY Cl_Array_Position"));
    return r.ok() && nth < int(r.size()) ? r.value(nth, 0).toString().trimmed() : QString();
}

bool AdminWindowTest::openFixtureEvent()
{
    const bool ok = controller_->OpenEvent(event().name());
    window_->draw();
    return ok;
}

} // namespace vm::admin::test
