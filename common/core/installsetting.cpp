#include "core/installsetting.h"

#include "core/instancemarker.h"
#include "core/profile.h"
#include "core/textutil.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace vm {

namespace {

bool holdsLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

SettingOutcome refused(const QString &why)
{
    return SettingOutcome{2, why};
}

} // namespace

QString SetKeyLineInText(const QString &profileText, const QString &key, const QString &value)
{
    QStringList lines = profileText.split(kCrLf);
    bool placed = false;
    for (qsizetype i = 0; i < lines.size();) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq < 0 || QStringView(lines[i]).left(eq) != key) {
            ++i;
            continue;
        }
        if (placed) {
            lines.removeAt(i);
            continue;
        }
        lines[i] = key + QLatin1Char('=') + value;
        placed = true;
        ++i;
    }
    if (placed)
        return lines.join(kCrLf);
    QString out = profileText;
    if (!out.isEmpty() && !out.endsWith(kCrLf))
        out += kCrLf;
    return out + key + QLatin1Char('=') + value + kCrLf;
}

std::optional<SettingOutcome> RunSettingCommand(const QStringList &arguments, const QString &profilePath,
                                                ProfileLayout layout, BlankText blank)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String(kSettingSwitch))
        return std::nullopt;
    QStringList words = arguments.mid(1);
    QString section;
    if (layout == ProfileLayout::Sections) {
        if (words.isEmpty() || words.first().contains(QLatin1Char('=')))
            return refused(QStringLiteral("Name the section first: --setting SECTION Key=Value"));
        section = words.takeFirst().trimmed();
        if (section.isEmpty() || section.contains(QLatin1Char('[')) || section.contains(QLatin1Char(']'))
            || holdsLineBreak(section))
            return refused(QStringLiteral("\"") + section + QStringLiteral("\" is not a section name."));
    }
    if (words.isEmpty())
        return refused(QStringLiteral("No setting given: --setting ")
                       + (layout == ProfileLayout::Sections ? QStringLiteral("SECTION ") : QString())
                       + QStringLiteral("Key=Value"));
    struct Pair {
        QString key, value;
    };
    QList<Pair> pairs;
    for (const QString &word : std::as_const(words)) {
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        if (eq < 0)
            return refused(QStringLiteral("\"") + word + QStringLiteral("\" is not Key=Value; nothing is written."));
        Pair p{word.left(eq), word.mid(eq + 1)};
        if (p.key.trimmed().isEmpty() || p.key.startsWith(QLatin1Char('[')) || p.key.startsWith(QLatin1Char(';')))
            return refused(QStringLiteral("\"") + word + QStringLiteral("\" names no key; nothing is written."));
        if (holdsLineBreak(p.key) || holdsLineBreak(p.value))
            return refused(QStringLiteral("A setting cannot hold a line break; nothing is written."));
        if (layout == ProfileLayout::Sections && p.value.contains(QLatin1Char('=')))
            return refused(QStringLiteral("The value of ") + p.key
                           + QStringLiteral(" cannot hold \"=\" in this profile; nothing is written."));
        pairs << p;
    }

    SettingsProfile profile(profilePath);
    QString error;
    profile.load(&error, blank);
    if (!profile.writable())
        return SettingOutcome{1, QStringLiteral("The settings profile ") + QDir::toNativeSeparators(profilePath)
                                     + QStringLiteral(" could not be read; it is not changed. ") + error};
    QString text = profile.text();
    for (const Pair &p : std::as_const(pairs))
        text = layout == ProfileLayout::Sections ? PutProfileValueInText(section, p.key, p.value, text)
                                                 : SetKeyLineInText(text, p.key, p.value);
    if (!profile.replaceText(text, &error))
        return SettingOutcome{1, ProfileNotSavedMessage(profilePath, error)};
    QString out;
    for (const Pair &p : std::as_const(pairs))
        out += p.key + QLatin1Char('=')
               + (ProfileHoldsPassword(p.key + QLatin1Char('=') + p.value) ? QStringLiteral("(not shown)") : p.value)
               + QStringLiteral(" is set in ")
               + QDir::toNativeSeparators(profilePath)
               + (section.isEmpty() ? QString() : QStringLiteral(", section ") + section) + QStringLiteral(".\n");
    return SettingOutcome{0, out};
}

std::optional<int> RunSettingCommandLine(const QStringList &arguments, const QString &profilePath,
                                         ProfileLayout layout, BlankText blank)
{
    const std::optional<SettingOutcome> r = RunSettingCommand(arguments, profilePath, layout, blank);
    if (!r)
        return std::nullopt;
    QString text = r->output;
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    std::FILE *to = r->exitCode == 0 ? stdout : stderr;
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
    return r->exitCode;
}

std::optional<int> RunSettingCommandMain(int argc, char **argv, const QString &programTitle, ProfileLayout layout,
                                         BlankText blank)
{
    if (argc < 2 || QByteArray(argv[1]) != kSettingSwitch)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(programTitle);
    // A running copy would write its own profile text over the key.
    if (!CreateInstanceMarker(programTitle)) {
        std::fprintf(stderr, "%s is running on this computer: close it first; nothing is written.\n",
                     qPrintable(programTitle));
        return 1;
    }
    const std::optional<int> rc = RunSettingCommandLine(
        QCoreApplication::arguments().mid(1), SettingsProfile::pathForProgram(programTitle), layout, blank);
    RemoveInstanceMarker();
    return rc;
}

} // namespace vm
