#pragma once
// The serial time display beside the course: the message each new time
// sends (0x80, five digits in reverse order, CR LF; or a clock text and
// CR LF), the hours-minutes-seconds texts, and the FELLMARK figure.

#include <QByteArray>
#include <QString>
#include <optional>

namespace vm
{

struct DeskSettings;

// 0x80, the first five characters of v formatted "00.000" without its
// point, reversed, CR LF.
QByteArray ZdxDigitMessage(double value);

// FormatTimeHMS: "H:MM.SS", "H:MM:SS.MMM" or "H:MM:SS.M" (any case); empty
// for any other format name.
QString FormatTimeHMS(const QString &format, const QString &timeText);

struct ZdxOutput {
    std::optional<QByteArray> message; // what goes to the display port
    std::optional<double> fellmarkFigure; // written into the Penalty cell
};

// ShowZdxDisplay without the port: `portOpen` whether the display port is
// open; `classIndex` the car's index factor (asked only with
// XtraDisplayZdxTime on). A time that is not a positive number sends
// nothing for the FELLMARK chair.
ZdxOutput ComputeZdxDisplay(const DeskSettings &settings, const QString &chair, bool portOpen,
    const QString &timeText, double classIndex);

} // namespace vm
