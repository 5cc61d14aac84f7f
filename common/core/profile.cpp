#include "core/profile.h"

#include "core/codepage.h"
#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/textutil.h"

#include <limits>

namespace vm {

namespace {

const QString kAbsent = QStringLiteral("-DEFAULT-");
const QString kNotFound = QStringLiteral("NOTFOUND");

// Trims blanks (U+0020) only, as the profile rules do.
QString trimBlanks(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from] == QLatin1Char(' '))
        ++from;
    while (to > from && s[to - 1] == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

struct KeyHit {
    qsizetype headerLine = -1; // first line holding the section's header
    qsizetype keyLine = -1;    // the key's line, -1 when absent
    QString value;
};

KeyHit findKey(const QStringList &lines, const QString &section, const QString &key)
{
    KeyHit hit;
    const QString wanted = trimBlanks(key);
    const QString header = QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = trimBlanks(lines[i]);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.contains(header, Qt::CaseInsensitive)) {
            if (hit.headerLine < 0)
                hit.headerLine = i;
            continue;
        }
        if (hit.headerLine < 0)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(wanted, Qt::CaseInsensitive) == 0) {
            const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
            hit.keyLine = i;
            hit.value = line.mid(eq + 1, next < 0 ? -1 : next - eq - 1);
            return hit;
        }
        if (line.startsWith(QLatin1Char('[')))
            return hit;
    }
    return hit;
}

// A seed: the item's leading number, rounded half to even; 0 outside 16 bits.
qint16 seedFrom(const QString &item)
{
    const qint64 n = ValWhole(item);
    return n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max()
        ? static_cast<qint16>(n)
        : 0;
}

template <size_t N>
void fillPairingTable(std::array<qint16, N> &table, const QString &profileText, const QString &shippedText = {})
{
    table.fill(0);
    const QString key = QStringLiteral("cat") + QString::number(N);
    QString value = GetProfileValue(QStringLiteral("PAIRINGS"), key, kNotFound, profileText);
    if (value.startsWith(kNotFound))
        value = GetProfileValue(QStringLiteral("PAIRINGS"), key, kNotFound, shippedText);
    if (value.startsWith(kNotFound))
        return;
    QStringList work(33);
    SplitIntoArray(value, work, QLatin1Char(','));
    for (size_t j = 0; j < N; ++j)
        table[j] = seedFrom(work[static_cast<qsizetype>(j)]);
}

} // namespace

QString GetProfileValue(const QString &section, const QString &key, const QString &defaultValue,
                        const QString &profileText)
{
    if (!profileText.contains(kCrLf))
        return defaultValue;
    const KeyHit hit = findKey(profileText.split(kCrLf), section, key);
    return hit.keyLine >= 0 ? hit.value : defaultValue;
}

QString PutProfileValueInText(const QString &section, const QString &key, const QString &value,
                              const QString &profileText)
{
    const QString line = key + QLatin1Char('=') + value;
    // A text of one line is taken as that line ended: a lookup then finds
    // what is set here.
    const QString text = profileText.contains(kCrLf) || profileText.isEmpty() ? profileText : profileText + kCrLf;
    if (text.isEmpty())
        return QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']') + kCrLf + line + kCrLf;
    QStringList lines = text.split(kCrLf);
    const KeyHit hit = findKey(lines, section, key);
    if (hit.keyLine >= 0 && hit.value != kAbsent) {
        lines[hit.keyLine] = line;
    } else if (hit.headerLine >= 0) {
        lines.insert(hit.headerLine + 1, line);
    } else {
        // The section is added after the last line, the text ending with
        // CR LF as before.
        const bool ended = lines.last().isEmpty();
        if (ended)
            lines.removeLast();
        lines << QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']') << line;
        if (ended)
            lines << QString();
    }
    return lines.join(kCrLf);
}

int SplitIntoArray(QString &text, QStringList &items, QChar delimiter, int lowerBound)
{
    text = trimBlanks(text) + delimiter;
    if (text.size() == 1)
        return 0;
    const int upperBound = static_cast<int>(items.size()) - 1;
    int index = lowerBound;
    qsizetype pos = 0;
    while (index <= upperBound) {
        const qsizetype next = text.indexOf(delimiter, pos);
        items[index] = text.mid(pos, next - pos);
        pos = next + 1;
        // Stop when only the appended delimiter (or nothing) is left, or
        // when the list is full.
        if (pos >= text.size() - 1 || index == upperBound)
            return index;
        ++index;
    }
    return 0; // lowerBound beyond the list: nothing stored
}

bool ProfileHoldsPassword(const QString &profileText)
{
    static const QString names[] = {QStringLiteral("PASSWORD"), QStringLiteral("PASSWD"), QStringLiteral("PWD")};
    for (const QString &raw : profileText.split(QLatin1Char('\n'))) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = trimBlanks(line);
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('\'')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || trimBlanks(line.mid(eq + 1)).isEmpty())
            continue;
        const QStringView key = QStringView(line).left(eq);
        for (const QString &name : names) {
            if (key.contains(name, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

qint16 PairingTables::seed(int size, int slot) const
{
    auto at = [slot](const auto &table) -> qint16 {
        return slot >= 1 && slot <= static_cast<int>(table.size()) ? table[slot - 1] : 0;
    };
    switch (size) {
    case 32:
        return at(cat32);
    case 16:
        return at(cat16);
    case 8:
        return at(cat8);
    case 4:
        return at(cat4);
    }
    return 0;
}

PairingTables LoadPairingTables(const QString &profileText)
{
    return LoadPairingTables(profileText, QString());
}

PairingTables LoadPairingTables(const QString &profileText, const QString &shippedText)
{
    PairingTables t;
    fillPairingTable(t.cat32, profileText, shippedText);
    fillPairingTable(t.cat16, profileText, shippedText);
    fillPairingTable(t.cat8, profileText, shippedText);
    fillPairingTable(t.cat4, profileText, shippedText);
    return t;
}

QString ShippedPairingsText()
{
    const QString path = DataFolder::shippedFilePath(QLatin1String(kShippedPairingsFile));
    if (path.isEmpty())
        return QString();
    ReadStatus status = ReadStatus::Ok;
    const QString text = ReadDataFile(path, &status);
    return status == ReadStatus::Ok ? DecipherText(text) : QString();
}

QString LoadProfileText(const QString &path, ProfileLoad *result, QString *error, BlankText blank)
{
    auto done = [&](ProfileLoad r, const QString &why, const QString &text) {
        if (result)
            *result = r;
        if (error)
            *error = why;
        return text;
    };
    ReadStatus status = ReadStatus::Ok;
    QString why;
    const QByteArray bytes = ReadDataFileBytes(path, &status, &why, kMaxProfileSize);
    if (status == ReadStatus::Missing)
        return done(ProfileLoad::Missing, why, QString());
    if (status == ReadStatus::Unreadable)
        return done(ProfileLoad::Unreadable, why, QString());
    CipherError cipherError;
    const QByteArray plain = DecipherBytes(bytes, blank, &cipherError);
    if (cipherError)
        return done(ProfileLoad::CipherFailed, cipherError.description, QString());
    return done(ProfileLoad::Loaded, QString(), fromCp1252(plain));
}

bool SaveProfileText(const QString &text, const QString &path, QString *error)
{
    CipherError cipherError;
    const QString enciphered = EncipherText(text, &cipherError);
    if (cipherError) {
        if (error)
            *error = cipherError.description;
        return false;
    }
    return WriteWholeFile(enciphered, path, error,
                          ProfileHoldsPassword(text) ? FileAccess::OwnerOnly : FileAccess::Default);
}

QString ProfileNotSavedMessage(const QString &path, const QString &why)
{
    if (why.contains(path))
        return QStringLiteral("The settings are not saved: ") + why;
    return QStringLiteral("The settings are not saved in ") + path + QStringLiteral(": ") + why;
}

QString SettingsProfile::pathForProgram(const QString &programTitle)
{
    return DataFolder::filePath(programTitle + QStringLiteral(".ECF"));
}

ProfileLoad SettingsProfile::load(QString *error, BlankText blank)
{
    text_ = LoadProfileText(path_, &load_, error, blank);
    return load_;
}

QString SettingsProfile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    return GetProfileValue(section, key, defaultValue, text_);
}

QString SettingsProfile::setting(const QString &section, const QString &key) const
{
    return value(section, key).left(1024);
}

QString SettingsProfile::iniSetting(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString v = trimBlanks(CutAtNull(value(section, key, defaultValue)));
    return v.isEmpty() ? defaultValue : v;
}

QString SettingsProfile::pairingsValue(const QString &key) const
{
    return value(QStringLiteral("PAIRINGS"), key, kNotFound);
}

bool SettingsProfile::putValue(const QString &section, const QString &key, const QString &value, QString *error)
{
    text_ = PutProfileValueInText(section, key, value, text_);
    return save(error);
}

bool SettingsProfile::putSetting(const QString &section, const QString &key, const QString &value)
{
    QString error;
    if (putValue(section, key, value, &error))
        return true;
    showMessage(ProfileNotSavedMessage(path_, error), MessageIcon::Warning);
    return false;
}

bool SettingsProfile::replaceText(const QString &text, QString *error)
{
    text_ = text;
    return save(error);
}

bool SettingsProfile::save(QString *error)
{
    if (!writable()) {
        if (error) {
            *error = load_ == ProfileLoad::NotLoaded
                ? QStringLiteral("The settings profile ") + path_ + QStringLiteral(" was not read; it is not overwritten.")
                : QStringLiteral("The settings profile ") + path_
                    + QStringLiteral(" could not be read; it is not overwritten.");
        }
        return false;
    }
    return SaveProfileText(text_, path_, error);
}

} // namespace vm
