#include "printframe.h"

#include "core/numformat.h"

#include <cmath>

namespace vm::printing {

QString PrintCaption(int kind, int classScope, const QString &currentClassDes)
{
    QString caption;
    switch (kind) {
    case 0: caption = QStringLiteral("Print Entrants"); break;
    case 1: caption = QStringLiteral("Print Results"); break;
    case 2: caption = QStringLiteral("Print Grid Sheets"); break;
    case 3: caption = QStringLiteral("Print Challenge Info"); break;
    case 4: caption = QStringLiteral("Print Special"); break;
    default: caption = QStringLiteral("Print "); break;
    }
    switch (classScope) {
    case 0: caption += QStringLiteral(", All Classes"); break;
    case 1: caption += QStringLiteral(", selected classes"); break;
    case 2: caption += QStringLiteral(" for ") + currentClassDes; break;
    default: break;
    }
    return caption;
}

QString EntrantLoadCaption(int classScope, const QString &currentClassDes)
{
    switch (classScope) {
    case 0: return QStringLiteral("Print entrants, All Classes");
    case 1: return QStringLiteral("Print entrants, selected classes");
    case 2: return QStringLiteral("Print entrants of ") + currentClassDes;
    default: return QStringLiteral("Print");
    }
}

// ---- Heat labels -------------------------------------------------------------------------------

namespace {

QString prefixOf(Heat heat)
{
    return heat == Heat::Run ? QStringLiteral("Run heat: ") : QStringLiteral("Work heat: ");
}

} // namespace

QString HeatLabelText(Heat heat, int number)
{
    return prefixOf(heat) + (number > 0 ? QString::number(number) : QStringLiteral("All"));
}

int HeatNumberOf(const QString &label)
{
    const int colon = label.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int n = label.mid(colon + 1).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

int HeatFilterOf(const QString &label)
{
    const double n = Val(label.right(2).trimmed());
    return n > 0 ? int(n) : 0;
}

HeatLabels PressHeat(HeatLabels labels, Heat heat, bool up, bool exclusive)
{
    QString &pressed = heat == Heat::Run ? labels.run : labels.work;
    QString &other = heat == Heat::Run ? labels.work : labels.run;
    const Heat otherHeat = heat == Heat::Run ? Heat::Work : Heat::Run;
    const int n = HeatNumberOf(pressed);
    if (up) {
        if (n >= 10)
            return labels;
        pressed = HeatLabelText(heat, n + 1);
        if (exclusive)
            other = HeatLabelText(otherHeat, 0);
    } else {
        if (n == 0)
            return labels;
        pressed = HeatLabelText(heat, n - 1);
        if (exclusive && n >= 2)
            other = HeatLabelText(otherHeat, 0);
    }
    return labels;
}

// ---- The Print button --------------------------------------------------------------------------

reports::PrintRequest TakePrintChoice(const FrameChoice &choice, PrintSettings &settings)
{
    settings.lastReportNumber = choice.reportNumber;
    settings.destination = choice.destination;
    reports::PrintRequest request;
    request.number = choice.reportNumber;
    request.kind = static_cast<reports::ReportKind>(settings.kind);
    request.destination = static_cast<reports::Destination>(choice.destination);
    switch (choice.destination) {
    case 0:
        settings.windowSize = choice.windowSize;
        break;
    case 1:
        settings.copies = int(std::lround(Val(choice.copies.trimmed())));
        break;
    case 2:
        request.diskType = static_cast<reports::DiskType>(choice.diskType);
        break;
    default:
        break;
    }
    request.halfScreen = settings.windowSize == 0;
    request.copies = settings.copies;
    request.runHeat = HeatFilterOf(choice.heats.run);
    request.workHeat = HeatFilterOf(choice.heats.work);
    return request;
}

} // namespace vm::printing
