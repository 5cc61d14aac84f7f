// VmKas's dialogs at the size they open with: every label and button shows
// its whole text inside its frame and the dialog, in each timer type's
// layout of the options, and with long driver names and cars in the ladder
// dialogs.
#include "lanes/dlgoptions.h"
#include "widgets/chalentrydialogs.h"

#include "guitexts.h"

#include <QApplication>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::twolane;

namespace {

// The dialog shown at its own size, then what it cuts.
QStringList CutWhenShown(QDialog &dlg)
{
    dlg.show();
    QApplication::processEvents();
    QStringList cut = test::CutShortTexts(&dlg) + test::ClippedTexts(&dlg);
    dlg.hide();
    return cut;
}

// A driver and car as long as the entrant form takes them.
const QString kLongName = QStringLiteral("Christopher Montgomery-Wells");
const QString kLongCar = QStringLiteral("2019 Chevrolet Corvette Z06");

TEST(KasDialogs, OptionsShowEveryTextWholeInEachTimerTypesLayout)
{
    KasSettings settings;
    DlgOptions dlg(settings, {});
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        auto *option = dlg.findChild<QRadioButton *>(QStringLiteral("opTimerType_%1").arg(type));
        ASSERT_NE(option, nullptr);
        option->click();
        const QStringList cut = CutWhenShown(dlg);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
}

TEST(KasDialogs, LadderSlotEditShowsEveryTextWhole)
{
    ChalEditHooks hooks;
    hooks.lookupCar = [](const QString &, QString *name, QString *car) {
        *name = kLongName;
        *car = kLongCar;
    };
    hooks.dialInOf = [](const QString &) { return std::optional<double>(12.345); };
    DlgChalEdit dlg({QStringLiteral("1234STH"), QStringLiteral("12.345"), kLongName, kLongCar, QStringLiteral("49")},
                    hooks);
    const QStringList cut = CutWhenShown(dlg);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST(KasDialogs, ManualEntryShowsEveryTextWhole)
{
    const ChalManualLane lane{QStringLiteral("1234 STH"), kLongName, kLongCar, QStringLiteral("12.345"),
                              QStringLiteral("12.678"), QStringLiteral("0.512"), QStringLiteral("1")};
    DlgChalManual dlg({lane, lane});
    const QStringList cut = CutWhenShown(dlg);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

} // namespace
