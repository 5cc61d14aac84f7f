// The Print menu's paperwork in VmAdmin's window, offscreen, on both
// engines: each command writes its file in the data folder and opens it,
// asks what its report needs first, and tells what went wrong.
#include "admintest.h"
#include "ui_frmmain.h"

#include "db/sqlexecutor.h"
#include "widgets/dlgoptions.h"

#include <QFileInfo>

namespace vm::admin::test {
namespace {

class PaperworkMenu : public AdminWindowTest {
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        ASSERT_TRUE(openFixtureEvent());
        window_->setDocumentOpener([this](const QString &path) {
            opened_ << QFileInfo(path).fileName();
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
            return opens_;
        });
        window_->setInputBox([this](const QString &prompt) {
            prompts_ << prompt;
            return answer_;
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
