// The Print menu's paperwork in VmAdmin's window, offscreen, on both
// engines: each command writes its file in the data folder and opens it,
// asks what its report needs first, and tells what went wrong.
#include "admintest.h"
#include "ui_frmmain.h"

#include "db/sqlexecutor.h"
#include "widgets/dlgoptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace vm::admin::test {
namespace {

class PaperworkMenu : public AdminWindowTest {
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        // The shipped sponsor texts, as an installation has them.
        const QString texts = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Paperwork.dll"));
        ASSERT_TRUE(QFile::copy(texts, dataPath(QStringLiteral("Paperwork.dll")))) << texts.toStdString();
        ASSERT_TRUE(openFixtureEvent());
        window_->setDocumentOpener([this](const QString &path) {
            opened_ << QFileInfo(path).fileName();
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
            return opens_;
        });
        window_->setInputBox([this](const QString &prompt) {
            prompts_ << prompt;
            return answers_.isEmpty() ? answer_ : answers_.takeFirst();
        });
        const QString cls = plainClass(0);
        ASSERT_FALSE(cls.isEmpty());
        exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No) VALUES (?, ?, ?, ?, ?)"),
             {cls, QStringLiteral("5"), QStringLiteral("Pat"), QStringLiteral("Lee"), QVariant()});
        messages_.messages.clear();
    }
    QStringList opened_;
    QStringList prompts_;
    QString answer_;
    QStringList answers_; // taken first, one a prompt
    bool opens_ = true;
};

TEST_P(PaperworkMenu, EachCommandWritesItsFileAndOpensIt)
{
    Ui::FrmMain &ui = window_->ui();
    const std::pair<QAction *, const char *> commands[] = {
        {ui.mnuTrophyCount, "Trophy Count.xlsx"},
        {ui.mnuMissingMembershipNumber, "Missing Membership Numbers.xlsx"},
        {ui.mnuMembershipNumberReport, "Membership Numbers.xlsx"},
        {ui.mnuRegistrationMissing, "Missing Registration.xlsx"},
        {ui.mnuKasClassesLessThanFive, "Classes Less then 5 Cars.xlsx"},
        {ui.mnuClassList, "Class List.xlsx"},
        {ui.mnuRegistrationListByClass, "Registration List By Class.xlsx"},
        {ui.mnuRegistrationByLastName, "Registration List By Last Name.xlsx"},
    };
    for (const auto &[action, file] : commands) {
        opened_.clear();
        action->trigger();
        EXPECT_EQ(opened_, QStringList(QLatin1String(file))) << action->objectName().toStdString() << ": "
                                                             << messages_.messages.join(QLatin1Char('|')).toStdString();
    }
    // The heat lists asked for their heats; the small classes said "Done".
    EXPECT_EQ(prompts_, QStringList(3, QStringLiteral("Enter Heat Number")));
    EXPECT_EQ(messages_.messages, QStringList(QStringLiteral("Done")));
}

TEST_P(PaperworkMenu, ImpoundSheetsNeedGridHeats)
{
    exec(QStringLiteral("DELETE FROM GridHeat"));
    window_->ui().mnuPrintImpound->trigger();
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(messages_.messages,
              QStringList(QStringLiteral("Grid Heats not assigned.  Please assign grid heats and re-run report")));
    messages_.messages.clear();
    exec(QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
         {QStringLiteral("1"), plainClass(0), 1});
    window_->ui().mnuPrintImpound->trigger();
    EXPECT_EQ(opened_, QStringList(QStringLiteral("Impound Sheets.xlsx")));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(PaperworkMenu, ContingencyCommandsWriteTheirWorkbooks)
{
    exec(QStringLiteral("DELETE FROM GridHeat"));
    exec(QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
         {QStringLiteral("1"), plainClass(0), 1});
    window_->ui().mnuPrintContingency->trigger();
    window_->ui().mnuPrintPace->trigger();
    EXPECT_EQ(opened_, QStringList({QStringLiteral("Contingency Sheets.xlsx"), QStringLiteral("Pace Contingency.xlsx")}));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
    // The Contingency dialog's Print writes the sign-up list.
    opened_.clear();
    hook_ = [](QDialog &d) {
        QPushButton *print = d.findChild<QPushButton *>(QStringLiteral("cmdPrint"));
        EXPECT_NE(print, nullptr);
        if (print)
            print->click();
        return false;
    };
    window_->ui().mnuContingencyCheckList->trigger();
    EXPECT_EQ(opened_, QStringList(QStringLiteral("Contingency List.xlsx")));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(PaperworkMenu, HeatSheetResultsAndAuditItemsAskAndWrite)
{
    exec(QStringLiteral("DELETE FROM GridHeat"));
    exec(QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
         {QStringLiteral("1"), plainClass(0), 1});
    Ui::FrmMain &ui = window_->ui();
    const QString heat = QStringLiteral("Enter Heat Number");
    const struct {
        QAction *action;
        QStringList answers;
        QStringList prompts;
        const char *file;
    } items[] = {
        {ui.mnuTourGridSheetsCarOrder, {"1"}, {heat}, "Grid Sheets - Car Order.xlsx"},
        {ui.mnuTourGridSheetsResultsOrder, {""}, {heat}, "Grid Sheets - Results Order.xlsx"},
        {ui.mnuSingleKasGridSheetsCarOrder, {"1"}, {heat}, "Grid Sheets - Car Order.xlsx"},
        {ui.mnuSingleKasIncidentSheets, {"1"}, {heat}, "Incident Sheets.xlsx"},
        {ui.mnuAudit, {}, {}, "Audit Results.xlsx"},
        {ui.mnuSingleKasAuditCarOrder, {}, {}, "Audit - Car Order.xlsx"},
        {ui.mnuDoubleCrossResults, {}, {}, "DoubleCross Results.xlsx"},
        {ui.mnuKasEndOfDay, {"", "1"}, {heat, "Enter Day (1 or 2)"}, "End of Heat Report.xlsx"},
        {ui.mnuSingleKasRunOrderCarOrder, {}, {}, "Run Order - Car Order.xlsx"},
        {ui.mnuSingleKasRunOrderResultsOrder, {}, {}, "Run Order - Results Order.xlsx"},
    };
    for (const auto &item : items) {
        opened_.clear();
        prompts_.clear();
        messages_.messages.clear();
        answers_ = item.answers;
        item.action->trigger();
        const std::string name = item.action->objectName().toStdString();
        EXPECT_EQ(prompts_, item.prompts) << name;
        EXPECT_EQ(opened_, QStringList(QLatin1String(item.file))) << name << ": "
                                                                 << messages_.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages_.messages.isEmpty()) << name << ": " << messages_.messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(PaperworkMenu, LaneLogItemsAskTheirQuestionsAndCancelRunsNothing)
{
    Ui::FrmMain &ui = window_->ui();
    const QString count = QStringLiteral("Enter the number of lane records to list");
    const QString from = QStringLiteral("Enter the start time (hh:mm:ss, or mm/dd/yyyy hh:mm:ss)");
    const QString to = QStringLiteral("Enter the end time (hh:mm:ss, or mm/dd/yyyy hh:mm:ss)");
    const QString cars = QStringLiteral("Enter car numbers, separated by commas");
    const struct {
        QAction *action;
        QStringList prompts;
        QStringList answers;
        const char *report;
    } items[] = {
        {ui.mnuKasLogAudit, {count}, {"5"}, "Kas Log Audit"},
        {ui.mnuSingleKasLogAudit, {count}, {"5"}, "Kas Log Audit"},
        {ui.mnuKasLogAuditFromLogFile, {from, to}, {"10:00:00", "11:00:00"}, "Kas Log Audit Start-Finish"},
        {ui.mnuSingleKasTimerLog, {from, to}, {"10:00:00", "11:00:00"}, "Timer Log"},
        {ui.mnuKasLogFindCar, {cars}, {"12"}, "Car-Class from LOG File"},
    };
    for (const auto &item : items) {
        const std::string name = item.action->objectName().toStdString();
        // Cancel at the first question: nothing runs.
        prompts_.clear();
        messages_.messages.clear();
        answers_ = {QString()};
        item.action->trigger();
        EXPECT_EQ(prompts_, item.prompts.mid(0, 1)) << name;
        EXPECT_TRUE(messages_.messages.isEmpty()) << name;
        // Answered: the event has no two-lane files yet, and the report says so.
        prompts_.clear();
        answers_ = item.answers;
        item.action->trigger();
        EXPECT_EQ(prompts_, item.prompts) << name;
        ASSERT_EQ(messages_.messages.size(), 1) << name;
        EXPECT_TRUE(messages_.messages.front().startsWith(QStringLiteral("Error creating %1 spreadsheet\nThere is no file ")
                                                              .arg(QLatin1String(item.report))))
            << messages_.messages.front().toStdString();
        EXPECT_TRUE(opened_.isEmpty()) << name;
    }
}

TEST_P(PaperworkMenu, ItemsWithoutAReportDoNothing)
{
    Ui::FrmMain &ui = window_->ui();
    for (QAction *a : {ui.mnuKasIncidentSheets, ui.mnuSingleKasGridSheetsResultsOrder, ui.mnu3RunResults})
        a->trigger();
    EXPECT_TRUE(prompts_.isEmpty());
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(PaperworkMenu, AStrayHeatIsRefusedAndNothingOpens)
{
    answer_ = QStringLiteral("1,two");
    window_->ui().mnuClassList->trigger();
    EXPECT_TRUE(opened_.isEmpty());
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages.front().contains(QStringLiteral("\"two\" is not a heat number")))
        << messages_.messages.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("Class List.xlsx"))));
}

TEST_P(PaperworkMenu, LabelsAskTheirOrderAndClass)
{
    // Cancel: nothing runs.
    hook_ = [](QDialog &) {
        OptionsChoice().clear();
        return false;
    };
    window_->ui().mnuBarCodeLabels->trigger();
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty());
    // By car number, with the class.
    QString prompt;
    hook_ = [&prompt](QDialog &) {
        prompt = OptionsPrompt();
        OptionsChoice() = QStringLiteral("OPTION2");
        return true;
    };
    messages_.answers << Answer::Yes;
    window_->ui().mnuBarCodeLabels->trigger();
    EXPECT_EQ(prompt, QStringLiteral("Select Barcode Print Order|Order By Last Name|Order By Car Number"));
    EXPECT_EQ(messages_.messages, QStringList(QStringLiteral("Include Class on Barcode?")));
    EXPECT_EQ(opened_, QStringList(QStringLiteral("Barcode Labels.odt")));
}

TEST_P(PaperworkMenu, AFileThatCannotBeOpenedIsSaid)
{
    opens_ = false;
    window_->ui().mnuTrophyCount->trigger();
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages.front().startsWith(QStringLiteral("The file was written but could not be opened: ")));
}

VM_INSTANTIATE_ENGINES(PaperworkMenu);

} // namespace
} // namespace vm::admin::test
