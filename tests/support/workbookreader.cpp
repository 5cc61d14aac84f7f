// The workbook reader of the tests.
#include "workbookreader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <algorithm>

namespace vm::test {
namespace {

QString Python()
{
    // The system's interpreter, where the Debian packages are.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

const char *const kReader = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": []}
def side(s):
    return s.style if s is not None and s.style else ""
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            f = c.font
            a = c.alignment
            b = c.border
            if c.value is None and not c.has_style:
                continue
            v = c.value
            if v is not None and not isinstance(v, (str, int, float, bool)):
                v = str(v)
            cells[c.coordinate] = {
                "v": v, "t": c.data_type,
                "font": f.name or "", "size": float(f.sz or 0), "bold": bool(f.b), "italic": bool(f.i),
                "align": a.horizontal or "", "rot": int(a.textRotation or 0), "wrap": bool(a.wrapText),
                "numfmt": c.number_format,
                "top": side(b.top), "bottom": side(b.bottom), "left": side(b.left), "right": side(b.right),
            }
    widths = {}
    for k, d in ws.column_dimensions.items():
        if d.width is not None and d.customWidth:
            widths[k] = d.width
    ps = ws.page_setup
    pm = ws.page_margins
    page = {
        "titles": ws.print_title_rows or "",
        "leftFooter": ws.oddFooter.left.text or "", "centerFooter": ws.oddFooter.center.text or "",
        "rightFooter": ws.oddFooter.right.text or "",
        "leftFooterFont": ws.oddFooter.left.font or "", "leftFooterSize": ws.oddFooter.left.size or 0,
        "centerFooterFont": ws.oddFooter.center.font or "", "centerFooterSize": ws.oddFooter.center.size or 0,
        "rightFooterFont": ws.oddFooter.right.font or "", "rightFooterSize": ws.oddFooter.right.size or 0,
        "left": pm.left, "right": pm.right, "top": pm.top, "bottom": pm.bottom,
        "gridlines": bool(ws.print_options.gridLines), "hcenter": bool(ws.print_options.horizontalCentered),
        "vcenter": bool(ws.print_options.verticalCentered),
        "fitToPage": bool(ws.sheet_properties.pageSetUpPr is not None and ws.sheet_properties.pageSetUpPr.fitToPage),
        "orientation": ps.orientation or "",
    }
    out["sheets"].append({"name": ws.title, "cells": cells, "widths": widths, "page": page, "maxRow": ws.max_row})
sys.stdout.write(json.dumps(out))
)PY";

QJsonObject Sheet(const QJsonObject &json, int position)
{
    return json.value(QStringLiteral("sheets")).toArray().at(position - 1).toObject();
}

} // namespace

ReadBook ReadWorkbook(const QString &path)
{
    ReadBook out;
    QProcess p;
    p.start(Python(), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        out.error = QStringLiteral("openpyxl could not read %1 (Debian package python3-openpyxl): %2")
                        .arg(path, QString::fromUtf8(p.readAllStandardError()));
        return out;
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &e);
    if (!doc.isObject()) {
        out.error = e.errorString();
        return out;
    }
    out.json = doc.object();
    return out;
}

int ReadBook::sheetCount() const
{
    return int(json.value(QStringLiteral("sheets")).toArray().size());
}

QString ReadBook::sheetName(int position) const
{
    return Sheet(json, position).value(QStringLiteral("name")).toString();
}

QJsonObject ReadBook::cell(int position, const QString &address) const
{
    return Sheet(json, position).value(QStringLiteral("cells")).toObject().value(address).toObject();
}

QString ReadBook::text(int position, const QString &address) const
{
    const QJsonValue v = cell(position, address).value(QStringLiteral("v"));
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    return v.toString();
}

double ReadBook::width(int position, const QString &column) const
{
    // The file holds the width with the cell padding of 5 pixels of the
    // standard font's 7-pixel digits; the program shows it without.
    const double stored = Sheet(json, position).value(QStringLiteral("widths")).toObject().value(column).toDouble();
    return stored > 0 ? std::max(0.0, stored - 5.0 / 7.0) : 0;
}

QJsonObject ReadBook::page(int position) const
{
    return Sheet(json, position).value(QStringLiteral("page")).toObject();
}

int ReadBook::maxRow(int position) const
{
    return Sheet(json, position).value(QStringLiteral("maxRow")).toInt();
}

QString ZipPart(const QString &path, const QString &part, QString *error)
{
    QProcess p;
    p.start(Python(), {QStringLiteral("-c"),
                       QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode('utf-8'))"),
                       path, part});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("cannot read %1 of %2: %3").arg(part, path, QString::fromUtf8(p.readAllStandardError()));
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace vm::test
