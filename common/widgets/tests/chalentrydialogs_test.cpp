// The slot edit dialog hands back what was typed: a car typed over the
// opening car and confirmed with OK without Enter or Tab comes back with its
// own driver, not the opening car's; a looked-up car keeps its look-up; a bye
// and an empty box.
#include "widgets/chalentrydialogs.h"
#include "guitexts.h"

#include <QCoreApplication>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vm {
namespace {

struct EditCase {
    const char *what;
    const char *typed;      // replaces the car box's text; null: left as opened
    bool enter;             // Enter pressed in the car box before OK
    const char *dialIn;     // typed into the dial-in box
    const char *name;       // handed back
    const char *carDesc;    // handed back
    int lookUps;            // look-ups made
};

// Edit Challenge Entry, with a long driver and car, and the manual entry
// dialog open at a size where every caption reads whole on a screen of
// 1280 x 1024.
TEST(ChallengeEntryWindows, EveryCaptionReadsWholeOnAScreenOf1280By1024)
{
    DlgChalEdit edit({QStringLiteral("112STR"), QStringLiteral("145.100"), QStringLiteral("Maximilian Oberhollenzer-Smythe"),
                      QStringLiteral("2004 Mitsubishi Lancer Evolution VIII MR Silver"), QStringLiteral("49")},
                     {});
    ChalManualLane lane{QStringLiteral("112STR"), QStringLiteral("Maximilian Oberhollenzer-Smythe"),
                        QStringLiteral("2004 Mitsubishi Lancer Evolution VIII MR Silver"), QStringLiteral("45.100"),
                        QStringLiteral("46.321"), QStringLiteral("0.512"), QStringLiteral("2")};
    DlgChalManual manual({lane, lane});
    for (QDialog *d : std::initializer_list<QDialog *>{&edit, &manual}) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(test::CutCaptions(*d).join(QLatin1Char('\n')).toStdString(), "");
        d->hide();
    }
}

TEST(DlgChalEditStoresWhatWasTyped, NameBelongsToTheTypedCar)
{
    const EditCase cases[] = {
        {"opening car left as it was", nullptr, false, "45.1", "Opening Driver", "Opening Car", 0},
        {"car typed, OK without Enter", "57STS", false, "44.6", "Driver of 57STS", "Car of 57STS", 1},
        {"car typed and looked up", "57STS", true, "44.6", "Driver of 57STS", "Car of 57STS", 1},
        {"unknown car typed", "99XX", false, "44.6", "", "", 1},
        {"bye", "bye", false, "", "BYE", "Opening Car", 0},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        int lookUps = 0;
        ChalEditHooks hooks;
        hooks.lookupCar = [&](const QString &text, QString *name, QString *car) {
            ++lookUps;
            if (text == QLatin1String("57STS")) {
                *name = QStringLiteral("Driver of ") + text;
                *car = QStringLiteral("Car of ") + text;
            }
        };
        hooks.dialInOf = [](const QString &) { return std::optional<double>(); };
        DlgChalEdit dlg({QStringLiteral("12STR"), QStringLiteral("45.100"), QStringLiteral("Opening Driver"),
                         QStringLiteral("Opening Car"), QStringLiteral("49")},
                        hooks);
        dlg.show();
        auto *car = dlg.findChild<QLineEdit *>(QStringLiteral("tbCarInput"));
        auto *dial = dlg.findChild<QLineEdit *>(QStringLiteral("tbDialIn"));
        if (c.typed) {
            car->clear();
            QTest::keyClicks(car, QString::fromLatin1(c.typed));
        }
        if (c.enter)
            QTest::keyClick(car, Qt::Key_Return);
        dial->setText(QString::fromLatin1(c.dialIn));
        dlg.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        const ChalEditValues v = dlg.values();
        EXPECT_EQ(v.name, QString::fromLatin1(c.name));
        EXPECT_EQ(v.carDesc, QString::fromLatin1(c.carDesc));
        EXPECT_EQ(lookUps, c.lookUps);
        EXPECT_EQ(dlg.slot(), 49);
        if (c.typed && QLatin1String(c.typed) != QLatin1String("bye")) {
            EXPECT_EQ(v.carText, QString::fromLatin1(c.typed).toUpper());
        }
    }
}

// Enter takes an entry as OK does: a bye with its empty dial-in, and a car
// with its dial-in, each typed and confirmed with Enter alone; Tab from the
// dial-in goes back to the car box.
TEST(DlgChalEditStoresWhatWasTyped, EnterTakesAnEntryAsOkDoes)
{
    struct Case {
        const char *typed;
        const char *dialIn; // typed after the first Enter
        const char *carText;
        const char *name;
        const char *dial;
    };
    const Case cases[] = {{"bye", "", "BYE", "BYE", "0"}, {"57STS", "44.600", "57STS", "Driver of 57STS", "44.600"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ChalEditHooks hooks;
        hooks.lookupCar = [](const QString &text, QString *name, QString *car) {
            *name = QStringLiteral("Driver of ") + text;
            *car = QString();
        };
        hooks.dialInOf = [](const QString &) { return std::optional<double>(); };
        DlgChalEdit dlg({QStringLiteral("12STR"), QStringLiteral("45.100"), QStringLiteral("Opening Driver"),
                         QStringLiteral("Opening Car"), QStringLiteral("49")},
                        hooks);
        dlg.show();
        dlg.activateWindow();
        auto *car = dlg.findChild<QLineEdit *>(QStringLiteral("tbCarInput"));
        auto *dial = dlg.findChild<QLineEdit *>(QStringLiteral("tbDialIn"));
        car->clear();
        QTest::keyClicks(car, QString::fromLatin1(c.typed));
        QTest::keyClick(car, Qt::Key_Return);
        EXPECT_EQ(dlg.focusWidget(), dial);
        if (QLatin1String(c.typed) == QLatin1String("bye")) {
            EXPECT_TRUE(dial->text().isEmpty());
        }
        dial->clear();
        QTest::keyClicks(dial, QString::fromLatin1(c.dialIn));
        QTest::keyClick(dial, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        const ChalEditValues v = dlg.values();
        EXPECT_EQ(v.carText, QLatin1String(c.carText));
        EXPECT_EQ(v.name, QLatin1String(c.name));
        EXPECT_EQ(v.dialIn, QLatin1String(c.dial));
    }
    // Tab from the dial-in: back to the car box, its text selected.
    DlgChalEdit dlg({QStringLiteral("12STR"), QStringLiteral("45.100"), QString(), QString(), QStringLiteral("49")}, {});
    dlg.show();
    dlg.activateWindow();
    auto *car = dlg.findChild<QLineEdit *>(QStringLiteral("tbCarInput"));
    auto *dial = dlg.findChild<QLineEdit *>(QStringLiteral("tbDialIn"));
    dial->setFocus();
    QTest::keyClick(dial, Qt::Key_Tab);
    EXPECT_EQ(dlg.focusWidget(), car);
    EXPECT_EQ(car->selectedText(), QStringLiteral("12STR"));
}

} // namespace
} // namespace vm
