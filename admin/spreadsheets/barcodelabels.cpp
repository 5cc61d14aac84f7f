// The barcode label document.
#include "reports.h"

#include "db/stores/readmodels/paperworkstore.h"
#include "core/safefile.h"
#include "paper/code39.h"

#include <QBuffer>
#include <QDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <QUrl>
#include <vector>

namespace vm::spreadsheets {

namespace {

constexpr int kLabelRowsPerBlock = 10; // the table grows ten rows at a time
constexpr int kLabelColumns = 5;       // labels in 1, 3 and 5; 2 and 4 are spacers

// Writes a document as an OpenDocument text, whole: a file of that name is
// replaced only once the new one is complete, and a link, folder or another
// user's file there is left alone (core/safefile.h's WriteOutputFile).
bool WriteOdt(QTextDocument &doc, const QString &path, QString *error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&doc)) {
        *error = QStringLiteral("the document could not be made");
        return false;
    }
    return WriteOutputFile(path, buffer.data(), error, 0644);
}

QTextTable *LabelTable(QTextDocument &doc)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(4);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 31), QTextLength(QTextLength::PercentageLength, 3.5),
                                      QTextLength(QTextLength::PercentageLength, 31), QTextLength(QTextLength::PercentageLength, 3.5),
                                      QTextLength(QTextLength::PercentageLength, 31)});
    QTextCursor cursor(&doc);
    return cursor.insertTable(kLabelRowsPerBlock, kLabelColumns, format);
}

} // namespace

ReportOutcome CreateBarcodeLabels(const ReportContext &ctx, bool byLastName, bool includeClass)
{
    const QString report = QStringLiteral("Barcode Sheet Labels");
    std::vector<db::PaperEntrant> entrants;
    QString error;
    if (!db::PaperworkStore(*ctx.conn)
             .entrants(byLastName ? db::EntrantOrder::LastThenFirst : db::EntrantOrder::CarNumberText, &entrants, &error))
        return ReportFailure(report, error);

    QTextDocument doc;
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(10);
    doc.setDefaultFont(captionFont);
    QTextTable *table = LabelTable(doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    int row = 0, col = 0, pictures = 0;
    for (const db::PaperEntrant &e : entrants) {
        const QString member = paper::Code39Data(e.memberId);
        QString caption = member;
        if (!byLastName)
            caption = includeClass ? e.number + QLatin1Char(' ') + e.classDes : e.number;
        QTextCursor cursor = table->cellAt(row, col).firstCursorPosition();
        cursor.setBlockFormat(centred);
        // One paragraph of four lines: both barcode lines are the member
        // number's bars (a member number Code 39 cannot hold, or none, leaves
        // them empty), then the caption line and the name.
        const paper::Code39Bars bars = paper::EncodeCode39(member);
        const QImage image = paper::Code39Image(bars, 2, 48);
        const QString name = QStringLiteral("barcode%1.png").arg(++pictures);
        if (!image.isNull())
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        for (int line = 0; line < 2; ++line) {
            if (!image.isNull()) {
                QTextImageFormat picture;
                picture.setName(name);
                picture.setWidth(image.width() * 0.5);
                picture.setHeight(image.height() * 0.5);
                cursor.insertImage(picture);
            }
            cursor.insertText(QString(QChar::LineSeparator));
        }
        cursor.insertText(caption + QChar::LineSeparator + e.name + QLatin1Char(' ') + e.lastName);
        col += 2;
        // A full tenth row brings ten more rows, whether or not a label follows.
        if ((row + 1) % kLabelRowsPerBlock == 0 && col >= kLabelColumns)
            table->appendRows(kLabelRowsPerBlock);
        if (col >= kLabelColumns) {
            ++row;
            col = 0;
        }
    }
    const QString path = QDir(ctx.folder).filePath(QStringLiteral("Barcode Labels.odt"));
    if (!WriteOdt(doc, path, &error))
        return ReportFailure(report, error);
    ReportOutcome out;
    out.kind = ReportOutcome::Kind::Written;
    out.path = path;
    return out;
}

} // namespace vm::spreadsheets
