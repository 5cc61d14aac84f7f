// main() of test executables that build windows: a QApplication (on the
// offscreen platform the tests are run with) instead of a QCoreApplication.
// A test target lists this file among its sources; the plain main of the test
// support library is then not linked.
//
// With VELMAR_CAPTION_SURVEY=<file>, the screen is 1280 x 1024 and every
// window a test shows is checked as it opens (guitexts.h): one line per
// window and per cut caption is appended to <file> ("window", "window-cut"
// as it opens; "settled", "settled-cut" once it has laid itself out);
// with VELMAR_CAPTION_SURVEY_GRABS=<folder> too, a picture of each kind of
// window is kept there.
#include "guitexts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

class CaptionSurvey : public QObject {
public:
    explicit CaptionSurvey(const QString &path) : path_(path) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->isWindow() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            return false;
        if (!qobject_cast<QDialog *>(w) && !qobject_cast<QMainWindow *>(w) && w->objectName().isEmpty())
            return false;
        if (qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w))
            return false; // Qt's own, laid out by Qt
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString where = QCoreApplication::applicationName() + QLatin1Char('\t')
                              + (test ? QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.')
                                            + QString::fromLatin1(test->name())
                                      : QString())
                              + QLatin1Char('\t') + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/')
                              + w->objectName() + QStringLiteral(" \"") + w->windowTitle()
                              + QStringLiteral("\" %1x%2").arg(w->width()).arg(w->height());
        // Checked as it opens, and again once the window has laid itself
        // out (a window sizing its columns when it is resized) when it is
        // still open then ("settled" lines).
        write(QStringLiteral("window"), where, vm::test::CutCaptions(*w));
        QPointer<QWidget> shown(w);
        QTimer::singleShot(0, this, [this, shown, where] {
            if (!shown || !shown->isVisible())
                return;
            write(QStringLiteral("settled"), where, vm::test::CutCaptions(*shown));
            grab(shown.data());
        });
        return false;
    }

private:
    void write(const QString &kind, const QString &where, const QStringList &cut) const
    {
        QFile f(path_);
        if (!f.open(QIODevice::Append | QIODevice::Text))
            return;
        QTextStream out(&f);
        out << kind << '\t' << where << '\n';
        for (const QString &line : cut)
            out << kind << "-cut\t" << where << '\t' << line << '\n';
    }

    // With VELMAR_CAPTION_SURVEY_GRABS=<folder>: the first window of each
    // class as it opened, <folder>/<class>.png, to look at.
    void grab(QWidget *w)
    {
        const QString folder = qEnvironmentVariable("VELMAR_CAPTION_SURVEY_GRABS");
        if (!w || folder.isEmpty())
            return;
        const QString name = QString::fromLatin1(w->metaObject()->className()).replace(QStringLiteral("::"), QStringLiteral("_"));
        const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (!QFile::exists(file))
            w->grab().save(file);
    }

    QString path_;
};

} // namespace

int main(int argc, char **argv)
{
    const QString survey = qEnvironmentVariable("VELMAR_CAPTION_SURVEY");
    if (!survey.isEmpty()) {
        const QString screen = survey + QStringLiteral(".screen.json");
        QFile f(screen);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(R"({"screens": [{"name": "S1280", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + screen).toLocal8Bit());
    }
    QApplication app(argc, argv);
    CaptionSurvey check(survey);
    if (!survey.isEmpty())
        app.installEventFilter(&check);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
