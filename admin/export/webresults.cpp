#include "webresults.h"

#include "export/resultshelpers.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/profile.h"
#include "core/textutil.h"
#include "results/classranking.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vm::resultspages {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString escaped(const QString &text)
{
    return HtmlEscape(text);
}

int trophiesOf(int n)
{
    if (n >= 1 && n <= 3)
        return 1;
    if (n >= 4 && n <= 6)
        return 2;
    if (n >= 7 && n <= 9)
        return 3;
    return int(std::floor((n - 10) / 4.0)) + 4;
}

// The runs-per-course box as a count; none when it holds no whole number.
std::optional<int> runsPerCourse(const QString &box)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,3}\\s*$"));
    if (!digits.match(box).hasMatch())
        return std::nullopt;
    return box.trimmed().toInt();
}

class Writer {
public:
    Writer(const PageData &data, int courses, int form, const WebOptions &o, const WebTexts &t)
        : d_(data), courses_(courses), form_(form), o_(o), t_(t)
    {
    }

    void line(const QString &text = QString()) { out_ += text + kLineEnd; }
    void put(const QString &text) { out_ += text; }
    QString text() const { return out_; }

    bool page() const { return form_ == PageForm || form_ == ClipboardForm; }

    void WriteWebPageHeader()
    {
        if (!d_.hasEventRow)
            return;
        const bool k = o_.twoLaneSeries;
        const QString year = o_.eventDate.right(4);
        if (form_ == ClipboardForm) {
            line(QStringLiteral("<autoformat=\"off\">"));
        } else {
            line(QStringLiteral("<html><head><title>") + escaped(o_.eventTitle) + QStringLiteral(" - ") + escaped(year) + QLatin1Char(' ')
                 + escaped(k ? t_.twoLaneTitle : t_.tourTitle) + QStringLiteral(" - RESULTS</title>"));
            line(QStringLiteral("<meta http-equiv=\"author \" content=\"") + escaped(t_.clubAuthor) + QStringLiteral("\">"));
            line();
            line(QStringLiteral("<link rel=\"STYLESHEET\" href=\"") + escaped(t_.stylesheet) + QStringLiteral("\" type=\"text/css\"></head>"));
            line();
            line(QStringLiteral("<body bgcolor=\"#ffffff \" text=\"#000000 \" link=\"#003399 \" alink=\"#cccccc \" vlink=\"#996600 \" "
                                "background=\"")
                 + escaped(k ? t_.twoLaneBackground : t_.tourBackground) + QStringLiteral("\">"));
        }
        if (!o_.turnOffGraphics)
            banner();
        line();
        line(QStringLiteral("<!--- embedded 4  header - black box---->"));
        line(QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"85%\"><tbody><tr><td valign=\"top \" "
                            "align=\"center\">"));
        line(QStringLiteral("  <!--- embedded 5 ---->"));
        line(QStringLiteral("  <table cellspacing=\"0\" cellpadding=\"2\" border=\"0\" width=\"85%\"><tbody><tr><td align=\"center \" "
                            "bgcolor=\"#ffffff\">"));
        line(QStringLiteral("      <!--- embedded 6 ---->"));
        line(QStringLiteral("      <table cellspacing=\"1\" cellpadding=\"8\" border=\"0\" width=\"85%\">"));
        line(QStringLiteral("      <tbody><tr>"));
        line(k ? QStringLiteral("      <td align=\"center\" bgcolor=\"#000000\">") : QStringLiteral("      <td align=\"center\" bgcolor=\"#ffffff\">"));
        line(QStringLiteral("          <font size=\"4\">"));
        if (k)
            line(QStringLiteral("          <div class=\"location\"><b>Round ") + escaped(o_.roundTour) + QStringLiteral(" &#8226; ")
                 + escaped(o_.eventCity) + QStringLiteral("<br>") + escaped(o_.eventDate) + QStringLiteral("</b></div>"));
        else
            line(QStringLiteral("          <div class=\"location\"><b>") + escaped(o_.roundTour) + QStringLiteral("<br>") + escaped(o_.eventCity)
                 + QStringLiteral("<br>") + escaped(o_.eventDate) + QStringLiteral("</b></div>"));
        line(QStringLiteral("          <div class=\"loc-subhead\"><b>") + escaped(o_.eventLocation) + QStringLiteral("</b></div>"));
        line(QStringLiteral("          </font>"));
        line(QStringLiteral("      </td>"));
        line(QStringLiteral("      </tr>"));
        line(QStringLiteral("      </tbody></table>"));
        line(QStringLiteral("  </td></tr></tbody></table>"));
        line(QStringLiteral("</td></tr></tbody></table>"));
        line();
        line(QStringLiteral("</p><p> <b>RESULTS</b>"));
        line(QStringLiteral("</p><p><font size=\"2 \" face=\"Arial, Helvetica, sans-serif \">Results posted - ")
             + QLocale::c().toString(o_.today, QStringLiteral("dddd MMMM d, yyyy")));
        line(QStringLiteral("<br>"));
        if (!o_.eventComments.isEmpty()) {
            line(QStringLiteral("        ") + escaped(o_.eventComments));
            line(QStringLiteral("        <br>"));
        }
        line(QStringLiteral("        <!--This is the link for the PDF file of results -->"));
        line(QStringLiteral("</font> "));
        line(QStringLiteral("<pre>"));
    }

    void banner()
    {
        line(QStringLiteral("<table border=\"0\" cellpadding=\"8\" cellspacing=\"0\" width=\"100%\">"));
        line(QStringLiteral("<tbody><tr>"));
        line(QStringLiteral("<td rowspan=\"5\"><img src=\"") + escaped(t_.spacerImage)
             + QStringLiteral("\" width=\"55\" height=\"1 \" border=\"0 \" alt=\"spacer\"></td>"));
        line(QStringLiteral("<td>"));
        line(QStringLiteral("<a name=\"top\"><img src=\"") + escaped(t_.bannerImage) + QStringLiteral("\" width=\"400\" height=\"90\" border=\"0\" alt=\"")
             + escaped(t_.bannerText) + QStringLiteral("\"></a>"));
        line(QStringLiteral("<!--- embedded 2  navigation tabs (2a) and event header in black box--->"));
        line(QStringLiteral("<table cellpadding=\"0 \" cellspacing=\"0\" border=\"0\" width=\"620\"><tbody><tr><td colspan=\"1\">"));
        line();
        line(QStringLiteral("<!--- embedded 2a navigation tabs--->"));
        line(QStringLiteral("<table cellpadding=\"0 \" cellspacing=\"0\" border=\"0\" width=\"48\" align=\"right\">"));
        line(QStringLiteral("<tbody><tr align=\"center \">"));
        line(QStringLiteral("<td><a href=\"index.html\"><img src=\"") + escaped(t_.homeTabImage)
             + QStringLiteral("\" width=\"48 \" height=\"21\" border=\"0\" alt=\"HOME\"></a></td>"));
        line(QStringLiteral("</tr>"));
        line(QStringLiteral("</tbody></table>"));
        line(QStringLiteral("</td></tr>"));
        line(QStringLiteral("<tr><td bgcolor=\"#3300cc\"><img src=\"") + escaped(t_.ruleImage)
             + QStringLiteral("\" width=\"1\" height=\"2\" border=\"0\" alt=\"*\"></td></tr>"));
        line(QStringLiteral("<tr><td bgcolor=\"#003366\"><img src=\"") + escaped(t_.ruleImage)
             + QStringLiteral("\" width=\"1\" height=\"2\" border=\"0\" alt=\"*\"></td></tr>"));
        line(QStringLiteral("<tr><td colspan=\"1\">"));
    }

    void GetFooter()
    {
        line(QStringLiteral("</p><pre>"));
        line();
        line(QStringLiteral("</pre><strong> "));
        line(QStringLiteral("</strong><p></p>"));
        line(QStringLiteral("<div align=\"center\">"));
        line();
        line(form_ == ClipboardForm ? QStringLiteral("</pre></td></tr></tbody></table>")
                                    : QStringLiteral("</pre></td></tr></tbody></table></body></html>"));
    }

    QString tire(const PageDriver &d) const
    {
        const int code = d.manuf1.trimmed().isEmpty() ? 0 : int(RoundHalfEven(Val(d.manuf1)));
        return csvexport::GetTireMakerName(d_.tireMakers, code, 10);
    }

    double LookupClassIndex(const PageDriver &d) const
    {
        if (d.classInxDes.trimmed().isEmpty())
            return 1;
        const PageClass *c = d_.classOf(d.classInxDes);
        // An index class the event does not hold leaves the entrant unindexed.
        return c ? c->index.value_or(1) : 1;
    }

    double effectiveTotal(const PageDriver &d) const
    {
        const double total = d.total.value_or(0);
        return d.classInxDes.trimmed().isEmpty() ? total : total * LookupClassIndex(d);
    }

    // The first line's identification (the form's own text, not escaped).
    QString FormatDriverLine1(const PageDriver &d, int p, int trophies, QStringList *cells) const
    {
        const QString mark = p <= trophies ? QStringLiteral("T") : QStringLiteral(" ");
        const QString pos = FormatText(QString::number(p), QStringLiteral("@@"));
        const QString name = d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed();
        const QString car = d.carYear + QLatin1Char(' ') + d.carMake + QLatin1Char(' ') + d.carModel + QLatin1Char(' ') + d.carColor;
        if (form_ == TableForm) {
            (*cells)[1] = mark;
            (*cells)[2] = QString::number(p);
            (*cells)[3] = d.number.trimmed();
            (*cells)[4] = name.trimmed();
            (*cells)[5] = car.trimmed();
            (*cells)[6] = tire(d).trimmed();
            return QString();
        }
        if (form_ == TextForm)
            return mark + QLatin1Char(' ') + lJustify(d.classDes.trimmed(), 5) + pos + QStringLiteral("  ") + rJustify(d.number, 3)
                   + QLatin1Char(' ') + name + QLatin1Char(' ') + car + QStringLiteral("  ") + tire(d) + QLatin1Char(' ');
        if (o_.rt60)
            return mark + pos + QStringLiteral("  ") + rJustify(d.number, 3) + QLatin1Char(' ') + name + QLatin1Char(' ');
        return mark + pos + QStringLiteral("  ") + rJustify(d.number, 3) + QLatin1Char(' ') + lJustify(name, 20) + QLatin1Char(' ')
               + (car + QString(23, QLatin1Char(' '))).left(23) + QStringLiteral("  ") + tire(d) + QLatin1Char(' ');
    }

    QString FormatDriverLine2(const PageDriver &d) const
    {
        if (form_ == TextForm)
            return QStringLiteral("   ");
        const QString other = d.otherDrNbr.trimmed();
        QString out = other.isEmpty() ? QString(8, QLatin1Char(' ')) : rJustify(QStringLiteral("   [") + other + QLatin1Char(']'), 8);
        QString town = d.city.trimmed() + QLatin1Char(',') + d.state.trimmed();
        if (town == QLatin1String(","))
            town.clear();
        const QString region = d.region.isEmpty() ? QString() : d.region + QLatin1Char('/') + d.division;
        if (!region.isEmpty())
            out += QLatin1Char(' ') + lJustify(town, 20) + QLatin1Char(' ') + lJustify(d.sponsor, 24) + QLatin1Char(' ')
                   + lJustify(region, 10) + QLatin1Char(' ');
        else
            out += QLatin1Char(' ') + lJustify(town, 20) + QLatin1Char(' ') + lJustify(d.sponsor, 33) + QStringLiteral("   ");
        return out;
    }

    // The start of a line, escaped in the page forms.
    QString shown(const QString &text) const { return form_ == TextForm ? text : escaped(text); }

    // A class's heading (its name, drivers and trophies) in the page or
    // table, the status line and the workbook.
    void classHeading(const PageClass &c, int n, int t, paper::Workbook *book, int *bookRow,
                      const std::function<void(const QString &)> &status)
    {
        if (page())
            line(QStringLiteral("<b>") + escaped(c.name) + QStringLiteral("   Drivers: ") + QString::number(n)
                 + QStringLiteral("       Trophies: ") + QString::number(t) + QStringLiteral("</b>"));
        else if (form_ == TableForm) {
            line(QStringLiteral("<tr>"));
            line(QStringLiteral("<td div align=\"left\" colspan=\"5\"><font size=\"3\"><b>") + escaped(c.name.trimmed())
                 + QStringLiteral("</b></font></div></td>"));
            line(QStringLiteral("<td div align=\"center\" colspan=\"2\"><font size=\"3\"><b>Drivers: ") + QString::number(n)
                 + QStringLiteral("</b></font></div></td>"));
            line(QStringLiteral("<td div align=\"center\" colspan=\"2\"><font size=\"3\"><b>Trophies: ") + QString::number(t)
                 + QStringLiteral("</b></font></div></td>"));
            line(QStringLiteral("</tr>"));
        }
        if (status) {
            QString name = c.name;
            while (name.startsWith(QLatin1Char(' ')))
                name.remove(0, 1);
            status(QStringLiteral("Generating Web Results for ") + name + QStringLiteral(" (") + QString::number(n)
                   + QStringLiteral(" Drivers)"));
        }
        if (book) {
            ++*bookRow;
            book->sheet(1).setValue(*bookRow, 0,
                                    c.name.trimmed() + QStringLiteral("       Drivers: ") + QString::number(n)
                                        + QStringLiteral("     Trophies:") + QString::number(t));
            ++*bookRow;
        }
    }

    // The entrants by total (an indexed class by total times the index
    // class's factor); an entrant without a total comes last.
    void orderByTotal(std::vector<const PageDriver *> &entrants, bool indexed) const
    {
        auto orderKey = [&](const PageDriver *d) -> std::optional<double> {
            if (!d->total)
                return std::nullopt;
            return indexed && !d->classInxDes.isEmpty() ? *d->total * LookupClassIndex(*d) : *d->total;
        };
        entrants = InRankedOrder(std::move(entrants), [&](const PageDriver *d) {
            const std::optional<double> key = orderKey(d);
            RankEntry e;
            e.timed = key.has_value();
            e.time = key.value_or(0);
            return e;
        });
    }

    void classBlock(const PageClass &c, int runsShown, paper::Workbook *book, int *bookRow,
                    const std::function<void(const QString &)> &status)
    {
        const QString key = DesignationKey(c.designation);
        std::vector<const PageDriver *> entrants;
        for (const PageDriver &d : d_.drivers)
            if (DesignationKey(d.classDes) == key)
                entrants.push_back(&d);
        const int n = int(entrants.size());
        int r = 0;
        for (const PageRun &run : d_.runs)
            if (DesignationKey(run.classDes) == key)
                ++r;
        const int t = n > 0 ? trophiesOf(n) : 0;
        if (n > 0 && r > 0)
            classHeading(c, n, t, book, bookRow, status);
        orderByTotal(entrants, c.scoring != 0);
        double remembered = 0;
        int p = 0;
        for (const PageDriver *d : entrants) {
            ++p;
            QStringList cells;
            for (int i = 0; i < 21; ++i)
                cells << QString();
            const double eff = effectiveTotal(*d);
            const double total = d->total.value_or(0);
            for (int j = 1; j <= std::max(1, courses_); ++j) {
                if (j == 1)
                    put(shown(FormatDriverLine1(*d, p, t, &cells)));
                else if (form_ != TableForm)
                    put(shown(FormatDriverLine2(*d)));
                std::vector<const PageRun *> runs;
                for (const PageRun &run : d_.runs)
                    if (run.memberId == d->memberId && run.course == j && DesignationKey(run.classDes) == key)
                        runs.push_back(&run);
                std::stable_sort(runs.begin(), runs.end(), [](const PageRun *a, const PageRun *b) { return a->order < b->order; });
                const std::optional<double> best = j == 1 ? d->bestCourse1 : d->bestCourse2;
                int k = 0;
                for (const PageRun *run : runs) {
                    if (++k > runsShown)
                        break;
                    const QString time = lJustify(run->correctedTime, 9);
                    if (form_ == TextForm)
                        put(time);
                    else if (form_ == TableForm) {
                        if (j == 1 && 13 + k <= 20)
                            cells[13 + k] = time.trimmed();
                    } else if (best && std::fabs(Val(time) - *best) < 0.0005)
                        put(QStringLiteral("<b>") + escaped(time) + QStringLiteral("</b> "));
                    else
                        put(escaped(time) + QLatin1Char(' '));
                }
                if (j == 1) {
                    const QString shownTotal = total > 999 ? QStringLiteral("No Time") : FormatNum(eff, 7);
                    if (form_ == TableForm) {
                        if (runsShown + 7 <= 20)
                            cells[runsShown + 7] = shownTotal.trimmed();
                    } else if (form_ != TextForm) {
                        line(total > 999 ? QStringLiteral(" No Time") : FormatNum(eff, 7) + QLatin1Char(' '));
                    }
                } else {
                    if (page()) {
                        if (p == 1 || total > 888)
                            line();
                        else
                            line(QStringLiteral("  (") + FormatNumber(eff - remembered, QStringLiteral("0.000")).trimmed()
                                 + QLatin1Char(')'));
                    }
                    remembered = eff;
                }
            }
            if (form_ == TextForm)
                line(); // each entrant's text ends its line
            if (form_ == TableForm) {
                line(QStringLiteral("<tr>"));
                for (const QString &cell : cells) {
                    line(QStringLiteral("<td>"));
                    line(escaped(cell));
                    line(QStringLiteral("</td>"));
                }
                line(QStringLiteral("</tr>"));
            }
        }
        if (form_ == TextForm)
            line();
        else if (form_ == TableForm)
            line(QStringLiteral("<td><pre> </pre></td>"));
    }

private:
    const PageData &d_;
    int courses_;
    int form_;
    const WebOptions &o_;
    const WebTexts &t_;
    QString out_;
};

QString replaceTmr(const QString &path, const QString &ext)
{
    if (!path.contains(QLatin1String(".TMR"), Qt::CaseInsensitive))
        return path + ext;
    QString out = path;
    out.replace(QLatin1String(".TMR"), ext, Qt::CaseInsensitive);
    return out;
}

} // namespace

WebTexts ReadWebTexts(const QString &text)
{
    const QString section = QStringLiteral("WEBRESULTS");
    auto v = [&](const char *key) { return GetProfileValue(section, QLatin1String(key), QString(), text); };
    WebTexts t;
    t.clubAuthor = v("ClubAuthor");
    t.tourTitle = v("TourSeriesTitle");
    t.twoLaneTitle = v("TwoLaneSeriesTitle");
    t.tourBackground = v("TourBackground");
    t.twoLaneBackground = v("TwoLaneBackground");
    t.stylesheet = v("Stylesheet");
    t.spacerImage = v("SpacerImage");
    t.bannerImage = v("BannerImage");
    t.bannerText = v("BannerText");
    t.homeTabImage = v("HomeTabImage");
    t.ruleImage = v("RuleImage");
    for (int i = 0;; ++i) {
        const QString name = GetProfileValue(section, QStringLiteral("Category") + QString::number(i), QStringLiteral("\x01"), text);
        if (name == QLatin1String("\x01"))
            break;
        t.categoryNames << name;
    }
    return t;
}

QString rJustify(const QString &text, int width)
{
    return (QString(width, QLatin1Char(' ')) + text).right(width);
}

QString lJustify(const QString &text, int width)
{
    return (text + QString(width, QLatin1Char(' '))).left(width);
}

QString FormatNum(double value, int width)
{
    return FormatText(FormatNumber(value, QStringLiteral("###.000")), QString(width, QLatin1Char('@')));
}

QString WebOutputPath(const QString &eventFile, int form, bool rt60)
{
    // Each form has its own file: the text and clipboard forms never take
    // the page's name.
    const QString ext = form == TextForm ? QStringLiteral(".TXT")
                        : form == ClipboardForm ? QStringLiteral(".TMP")
                        : rt60 ? QStringLiteral("_RT60.HTM")
                               : QStringLiteral(".HTM");
    return replaceTmr(eventFile, ext);
}

QString WebWorkbookPath(const QString &eventFile)
{
    return replaceTmr(eventFile, QStringLiteral(".xlsx"));
}

QString CheckWebBoxes(const WebOptions &o, int form)
{
    if (form != TextForm || o.outputExcel) {
        if (o.roundTour.isEmpty())
            return QStringLiteral("Please specify Event Round # or Tour Name");
        if (o.eventCity.isEmpty())
            return QStringLiteral("Please specify Event City");
        if (o.eventLocation.isEmpty())
            return QStringLiteral("Please specify Event Location");
    }
    if (!runsPerCourse(o.runsPerDay))
        return QStringLiteral("Please specify Runs Per Day/Side as a number");
    return QString();
}

WebRun WebGenerateResults(const PageData &data, int courses, int form, const WebOptions &options, const WebTexts &texts,
                          const std::function<void(const QString &)> &status)
{
    WebRun run;
    const int m = options.outputExcel ? TableForm : form;
    run.form = m;
    run.checkMessage = CheckWebBoxes(options, form);
    if (!run.checkMessage.isEmpty())
        return run;
    const int shownRuns = *runsPerCourse(options.runsPerDay);
    run.outputPath = WebOutputPath(options.eventFile, m, options.rt60);
    Writer w(data, courses, m, options, texts);
    if (m != TextForm)
        w.WriteWebPageHeader();
    if (m == TableForm)
        w.line(QStringLiteral("<table width=\"95%\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"#000000\">"
                              "<font face=\"CourierNew,Courier,Fixed\">"));
    // The classes by category, then their place in it.
    std::vector<const PageClass *> classes;
    for (const PageClass &c : data.classes)
        classes.push_back(&c);
    std::stable_sort(classes.begin(), classes.end(), [](const PageClass *a, const PageClass *b) {
        if (a->category != b->category)
            return a->category < b->category;
        return a->arrayPosition < b->arrayPosition;
    });
    int bookRow = 1;
    bool first = true;
    int lastCategory = 0;
    for (const PageClass *c : classes) {
        if (first || c->category != lastCategory) {
            if (!first)
                w.line();
            const QString name = c->category >= 0 && c->category < texts.categoryNames.size()
                                     ? texts.categoryNames[c->category]
                                     : QString::number(c->category);
            w.line(QStringLiteral("<b><font size=\"4\">") + escaped(name) + QStringLiteral(" Category</font></b>"));
            w.line();
            first = false;
            lastCategory = c->category;
        }
        w.classBlock(*c, shownRuns, options.outputExcel ? &run.book : nullptr, &bookRow, status);
    }
    if (m != TextForm) {
        if (m == TableForm)
            w.line(QStringLiteral("</table>"));
        w.GetFooter();
    }
    run.text = w.text();
    if (options.outputExcel) {
        paper::Worksheet &sheet = run.book.sheet(1);
        int lastCol = 0;
        int lastRow = 1;
        for (const auto &[at, cell] : sheet.cells()) {
            lastRow = std::max(lastRow, at.first);
            lastCol = std::max(lastCol, at.second);
        }
        for (int col = 0; col <= std::max(lastCol, 13); ++col)
            sheet.autoFitColumn(col);
        sheet.setColumnWidth(0, 2.5);
        sheet.setAlignment(1, 1, lastRow, 1, paper::xlCenter);
        sheet.setAlignment(1, 5, lastRow, 13, paper::xlCenter);
    }
    return run;
}

QByteArray WebOutputBytes(const WebRun &run)
{
    QByteArray out;
    out.reserve(run.text.size());
    for (const char32_t u : run.text.toUcs4()) {
        bool ok = false;
        const uchar byte = u <= 0xFFFF ? charToCp1252(QChar(char16_t(u)), &ok) : 0;
        if (ok)
            out += char(byte);
        else if (run.form == TextForm)
            out += '?';
        else
            out += "&#" + QByteArray::number(quint32(u)) + ';';
    }
    return out;
}

QString WebFinishMessage(const WebRun &run, const WebOptions &options, const QString &workbookPath)
{
    if (options.outputExcel)
        return options.eventTitle + QStringLiteral(" Excel Results generated.  Filename: ") + workbookPath;
    if (run.form == ClipboardForm)
        return options.eventTitle
               + QStringLiteral(" Web Results generated and copied to Clipboard.  Open the ZOVA Website and paste into HTML page");
    return options.eventTitle + QStringLiteral(" Web Results generated.  Filename: ") + run.outputPath;
}

} // namespace vm::resultspages
