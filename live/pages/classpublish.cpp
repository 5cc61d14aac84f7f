// The choice of a class's page form, its file names and its publishing:
// the page is written through the page helper (temporary name, then rename)
// into the web folder and handed to the upload queue.
#include "classpublish.h"

#include "core/pagewriter.h"
#include "tablepage.h"
#include "templatepage.h"
#include "net/pagelogo.h"

#include <QDir>
#include <QLocale>

namespace vm::live {

QString ClassPageBaseName(const QString &classDes)
{
    if (classDes == QLatin1String("FULL"))
        return QStringLiteral("FullResults");
    QString name = classDes.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('['));
    name.replace(QLatin1Char(':'), QLatin1Char(']'));
    // The one safe form of a page name; "" when it is not a plain file name.
    return PageFileName(name, QString());
}

ClassPageForm ClassPageFormOf(const LiveSettings &s, const QString &mode)
{
    const QString format = s.classResultsFormat.toUpper();
    const bool zuroru = mode == QLatin1String("ZURORU");
    if (format == QLatin1String("TEXT"))
        return ClassPageForm::FixedWidth;
    if (format == QLatin1String("TABLE") && !s.w3css)
        return zuroru ? ClassPageForm::TableTemplate : ClassPageForm::Table;
    if (s.w3css && s.runPerRow == -99)
        return ClassPageForm::Feed;
    if (s.w3css)
        return zuroru ? ClassPageForm::W3Template : ClassPageForm::W3;
    return ClassPageForm::Invalid;
}

ClassPage BuildClassPage(const LiveSettings &s, const LiveClassData &data, const QString &mode)
{
    ClassPage page;
    const QString base = ClassPageBaseName(data.classDes);
    switch (ClassPageFormOf(s, mode)) {
    case ClassPageForm::FixedWidth:
        page.text = BuildFixedWidthPageHead(s, data.classDes, data.driverCount) + BuildFixedWidthClassBody(s, data)
                    + QStringLiteral("</pre>\r\n");
        page.fileName = base + QStringLiteral(".html");
        break;
    case ClassPageForm::TableTemplate:
        page.text = BuildTemplateResultsPage(s, data, s.resultsTemplate) + QStringLiteral("</body></html>\r\n");
        page.fileName = base + QStringLiteral(".php");
        break;
    case ClassPageForm::Table:
        page.text = BuildTablePageHead(s, data, s.denyList) + BuildBorderedClassTable(s, data)
                    + QStringLiteral("</FONT></body></html>\r\n");
        page.fileName = base + QStringLiteral(".php");
        break;
    case ClassPageForm::Feed:
        page.text = BuildClassResultsFeed(s, data);
        page.fileName = base + FeedExtension(s);
        page.dateFileName = base + QStringLiteral("-date") + FeedExtension(s);
        page.dateText = QLocale::system().toString(s.now, QLocale::ShortFormat) + QStringLiteral("\r\n");
        break;
    case ClassPageForm::W3Template:
    case ClassPageForm::W3:
        if (mode == QLatin1String("ZURORU")) {
            page.text = BuildTemplateResultsPage(s, data, s.resultsTemplate);
        } else {
            page.text = BuildW3ClassHead(s, data);
            page.text += s.layout == 1 ? BuildW3LeftRightRows(s, data) : BuildW3OneDayRows(s, data);
        }
        if (s.logoPosition == QLatin1String("BOTTOM"))
            page.text += W3LogoFooter();
        page.text += QStringLiteral("</body>\r\n</html>\r\n");
        page.fileName = base + QStringLiteral(".php");
        break;
    case ClassPageForm::Invalid:
        page.error = QStringLiteral("Invalid Class Results format in VmLive.ini (") + s.classResultsFormat + QStringLiteral(")");
        return page;
    }
    if (base.isEmpty()) {
        page.fileName.clear();
        page.dateFileName.clear();
    }
    return page;
}

bool PublishClassPage(const LiveSettings &s, const LiveClassData &data, const QString &webFolder, UploadQueue *queue,
                      const std::function<void(const QString &)> &status, QString *error, const QString &mode)
{
    auto say = [&](const QString &line) {
        if (status)
            status(line);
    };
    say(QStringLiteral("Starting Format of ") + data.classDes);
    if (data.rows.empty()) {
        say(QStringLiteral("Skipping uploading ") + data.classDes.trimmed() + QStringLiteral(" (Class Empty)"));
        return true;
    }
    const ClassPage page = BuildClassPage(s, data, mode);
    if (!page.error.isEmpty()) {
        if (error)
            *error = page.error;
        return false;
    }
    if (page.fileName.isEmpty()) {
        say(QStringLiteral("Skipping uploading ") + data.classDes.trimmed() + QStringLiteral(" (no safe file name)"));
        return true;
    }
    auto put = [&](const QString &name, const QString &text) {
        const QString path = QDir(webFolder).filePath(name);
        const QByteArray bytes = text.toUtf8();
        bool queued = false;
        if (!WritePageAndQueue(path, bytes, queue, QString(), error, &queued))
            return false;
        if (queued) {
            say(QStringLiteral("Uploading...") + path);
            QueuePageLogo(*queue, bytes, QString());
        }
        return true;
    };
    if (!put(page.fileName, page.text))
        return false;
    if (!page.dateFileName.isEmpty() && !put(page.dateFileName, page.dateText))
        return false;
    return true;
}

} // namespace vm::live
