#include "reportlist.h"

#include "layout.h"

namespace vm::reports {

ReportList FillReportList(ReportKind kind, int family, const QString &eventTypeName, int lastReportNumber)
{
    ReportList list;
    auto add = [&list](const QString &text, int number) { list.entries.append({text, number}); };
    auto file = [](const QString &name) { return ReportFileExists(name); };
    const bool castovar = eventTypeName == QLatin1String("Castovar Challenge");
    switch (kind) {
    case ReportKind::Entrants:
        add(QStringLiteral("Class List"), 4);
        if (family == 1)
            add(QStringLiteral("Kas Web Class List"), 3);
        add(QStringLiteral("Reg List By Last Name"), 44);
        add(QStringLiteral("Reg List By Car Number"), 47);
        if (family == 1)
            add(QStringLiteral("Payout summary"), 40);
        if (file(QStringLiteral("MemNumcl")))
            add(QStringLiteral("Membership Number Report"), 53);
        if (file(QStringLiteral("MissMemNumcl")))
            add(QStringLiteral("Missing Membership Number Report"), 54);
        if (file(QStringLiteral("MemNumcl")))
            add(QStringLiteral("Missing Registration Report"), 55);
        break;
    case ReportKind::Results:
        if (family == 5)
            add(castovar ? QStringLiteral("Castovar Challenge Class Results") : QStringLiteral("ShootOut Results"), 120);
        else
            add(QStringLiteral("Full Results"), 101);
        if (family == 1)
            add(QStringLiteral("Column Results"), 130);
        if (file(QStringLiteral("Res3SepByClass.rpt")))
            add(QStringLiteral("Results Separated by Class"), 118);
        if (file(QStringLiteral("resaud.rpt")))
            add(QStringLiteral("Audit"), 100);
        if (file(QStringLiteral("resAudByNumber.rpt")))
            add(QStringLiteral("Audit by Car Number"), 132);
        if (file(QStringLiteral("resAudByTimeStamp.rpt")))
            add(QStringLiteral("Audit by TimeStamp"), 128);
        if (file(QStringLiteral("resAudByStartTime.rpt")))
            add(QStringLiteral("Audit by Start Time"), 129);
        if (family == 1)
            add(QStringLiteral("Kas Display Audit"), 125);
        if (file(QStringLiteral("TrophyCount.rpt")))
            add(QStringLiteral("Trophy Count Report"), 108);
        add(QStringLiteral("CSV Results"), 117);
        if (family == 5)
            add(castovar ? QStringLiteral("Castovar Challenge Index") : QStringLiteral("Super Shootout Index"), 122);
        if (file(QStringLiteral("resinx.rpt")))
            add(QStringLiteral("Overall Index"), 102);
        if (file(QStringLiteral("resGroupInx.rpt")))
            add(QStringLiteral("Overall Index By Class"), 116);
        if (file(QStringLiteral("resraw.rpt")))
            add(QStringLiteral("Overall Raw Time"), 127);
        if (file(QStringLiteral("resinxRookie.rpt")))
            add(QStringLiteral("Rookie Index"), 115);
        if (file(QStringLiteral("resinxLadies.rpt")))
            add(QStringLiteral("Ladies Index"), 126);
        if (family == 1)
            add(QStringLiteral("Kas Results with RT/60ft"), 112);
        break;
    case ReportKind::GridSheets:
        add(QStringLiteral("Grid Sheets - Car Order"), 1);
        add(QStringLiteral("Grid Sheets - Compact"), 17);
        break;
    case ReportKind::Challenge:
        add(QStringLiteral("Qualifiers"), 50);
        add(QStringLiteral("Pairings"), 51);
        add(QStringLiteral("Challenge Cards"), 52);
        break;
    case ReportKind::Special:
        add(QStringLiteral("Class trophy/index/heat"), 24);
        add(QStringLiteral("Run Heat Summary"), 45);
        add(QStringLiteral("Work Heat Summary"), 46);
        add(QStringLiteral("Class make stats"), 28);
        add(QStringLiteral("Confirmation cards (5389 Avery)"), 23);
        add(QStringLiteral("Worker Conf cards (5389 Avery)"), 43);
        add(QStringLiteral("Cash receipts"), 21);
        break;
    }
    if (!list.entries.isEmpty())
        list.selected = 0;
    for (int i = 0; i < list.entries.size(); ++i)
        if (list.entries.at(i).number == lastReportNumber) {
            list.selected = i;
            break;
        }
    return list;
}

} // namespace vm::reports
