#include "core/registry.h"

#include "core/numformat.h"
#include "core/textutil.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <mutex>

namespace vm
{

namespace
{

std::mutex g_mutex;
QString g_overridePath;

constexpr int kReadBufferBytes = 1024;

enum class ValueType { String, Binary, DWord };

struct RegValue {
    QString name;
    ValueType type = ValueType::String;
    QString text; // String
    QByteArray bytes; // Binary
    quint32 number = 0; // DWord
};

struct RegKey {
    QString name; // full section name
    QList<RegValue> values;

    RegValue *find(const QString &valueName)
    {
        for (RegValue &v : values) {
            if (v.name.compare(valueName, Qt::CaseInsensitive) == 0)
                return &v;
        }
        return nullptr;
    }
};

struct RegFile {
    QList<RegKey> keys;

    RegKey *find(const QString &section)
    {
        for (RegKey &k : keys) {
            if (k.name.compare(section, Qt::CaseInsensitive) == 0)
                return &k;
        }
        return nullptr;
    }
    RegKey &findOrAdd(const QString &section)
    {
        if (RegKey *k = find(section))
            return *k;
        keys.append(RegKey { section, {} });
        return keys.last();
    }
};

QString rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::Users:
        return QStringLiteral("HKEY_USERS");
    case RegistryRoot::LocalMachine:
    default:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
}

QString quote(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case 0:
            out += QStringLiteral("\\0");
            break;
        default:
            out += c;
            break;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text starting at line[pos] == '"'; pos ends after the
// closing quote. False when there is none.
bool unquote(const QString &line, int &pos, QString &out)
{
    out.clear();
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return false;
    for (int i = pos + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar e = line.at(++i);
            switch (e.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case '0':
                out += QChar(u'\0');
                break;
            default:
                out += e;
                break;
            }
        } else if (c == QLatin1Char('"')) {
            pos = i + 1;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

RegFile parse(const QByteArray &data)
{
    RegFile file;
    RegKey *current = nullptr;
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            current = &file.findOrAdd(t.mid(1, t.size() - 2));
            continue;
        }
        if (!current || !t.startsWith(QLatin1Char('"')))
            continue;
        int pos = 0;
        RegValue v;
        if (!unquote(t, pos, v.name))
            continue;
        if (pos >= t.size() || t.at(pos) != QLatin1Char('='))
            continue;
        ++pos;
        const QString rest = t.mid(pos);
        if (rest.startsWith(QLatin1Char('"'))) {
            int p = 0;
            if (!unquote(rest, p, v.text))
                continue;
            v.type = ValueType::String;
        } else if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            v.number = rest.mid(6).trimmed().toUInt(&ok, 16);
            if (!ok)
                continue;
            v.type = ValueType::DWord;
        } else if (rest.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
            const QStringList parts = rest.mid(4).split(QLatin1Char(','), Qt::SkipEmptyParts);
            bool good = true;
            for (const QString &p : parts) {
                bool ok = false;
                const uint b = p.trimmed().toUInt(&ok, 16);
                if (!ok || b > 255) {
                    good = false;
                    break;
                }
                v.bytes.append(static_cast<char>(b));
            }
            if (!good)
                continue;
            v.type = ValueType::Binary;
        } else {
            continue;
        }
        if (RegValue *old = current->find(v.name))
            *old = v;
        else
            current->values.append(v);
    }
    return file;
}

QByteArray serialize(const RegFile &file)
{
    QString out
        = QStringLiteral("; Velmar registry stand-in. Key and value names as in the Windows registry.\n");
    for (const RegKey &k : file.keys) {
        out += QStringLiteral("\n[") + k.name + QStringLiteral("]\n");
        for (const RegValue &v : k.values) {
            out += quote(v.name) + QLatin1Char('=');
            switch (v.type) {
            case ValueType::String:
                out += quote(v.text);
                break;
            case ValueType::DWord:
                out += QStringLiteral("dword:%1").arg(v.number, 8, 16, QLatin1Char('0'));
                break;
            case ValueType::Binary: {
                QStringList hex;
                for (const char b : v.bytes)
                    hex << QStringLiteral("%1").arg(static_cast<uchar>(b), 2, 16, QLatin1Char('0'));
                out += QStringLiteral("hex:") + hex.join(QLatin1Char(','));
                break;
            }
            }
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

QString currentPath()
{
    if (!g_overridePath.isEmpty())
        return g_overridePath;
    const QString env = qEnvironmentVariable("VELMAR_REGISTRY");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/velmar/registry.ini"));
}

// The largest registry file read (a few settings; far below it).
constexpr qint64 kMaxRegistryFile = 4 * 1024 * 1024;

bool load(const QString &path, RegFile &file)
{
    // This user's plain file only (no link followed, no pipe waited on).
    SafeFileError error = SafeFileError::None;
    const QByteArray bytes = ReadFileSafely(path, kMaxRegistryFile, &error, nullptr, SafeOwner::ThisUser);
    if (error == SafeFileError::Missing) {
        file = RegFile();
        return true;
    }
    if (error != SafeFileError::None)
        return false;
    file = parse(bytes);
    return true;
}

bool save(const QString &path, const RegFile &file)
{
    MakeFolder(QFileInfo(path).absolutePath(), 0700);
    // Owner-only, replaced whole, never written through a link at the name.
    return ReplaceFileSafely(path, serialize(file), 0600, nullptr, 0600);
}

// Runs `change` on the loaded file under the process mutex and a lock file,
// and saves the file when `change` returns true (`changed` says whether
// anything changed).
template <typename F> bool modify(F change)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    const QString path = currentPath();
    MakeFolder(QFileInfo(path).absolutePath(), 0700);
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    RegFile file;
    if (!load(path, file))
        return false;
    bool changed = false;
    if (!change(file, changed))
        return false;
    return changed ? save(path, file) : true;
}

template <typename F> bool readLocked(F reader)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    RegFile file;
    if (!load(currentPath(), file))
        return false;
    return reader(file);
}

} // namespace

QString registryFilePath()
{
    std::lock_guard<std::mutex> guard(g_mutex);
    return currentPath();
}

void setRegistryFilePath(const QString &path)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    g_overridePath = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString RegistrySectionName(RegistryRoot root, const QString &keyPath)
{
    QString p = keyPath;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QStringList parts = p.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString out = rootName(root);
    for (const QString &part : parts)
        out += QLatin1Char('\\') + part;
    return out;
}

bool ReadRegistryValue(RegistryRoot root, const QString &keyPath, const QString &valueName, QString &text)
{
    const QString section = RegistrySectionName(root, keyPath);
    return readLocked([&](RegFile &file) {
        RegKey *k = file.find(section);
        if (!k)
            return false;
        RegValue *v = k->find(valueName);
        if (!v)
            return false;
        switch (v->type) {
        case ValueType::String:
            // Stored texts are single-byte characters: the length in bytes
            // is the number of characters.
            if (v->text.size() > kReadBufferBytes)
                return false;
            text = CutAtNull(v->text);
            return true;
        case ValueType::Binary:
            return v->bytes.size() <= kReadBufferBytes;
        case ValueType::DWord:
            return true;
        }
        return false;
    });
}

bool WriteRegistryValue(RegistryRoot root, const QString &keyPath, RegistryValueKind kind,
    const QString &valueName, QString &value)
{
    const QString section = RegistrySectionName(root, keyPath);
    RegValue v;
    v.name = valueName;
    switch (kind) {
    case RegistryValueKind::String:
        v.type = ValueType::String;
        v.text = value;
        break;
    case RegistryValueKind::Binary:
        v.type = ValueType::Binary;
        v.bytes = value.toLatin1();
        break;
    case RegistryValueKind::DWord:
        v.type = ValueType::DWord;
        v.number = static_cast<quint32>(static_cast<qint64>(RoundToInteger(Val(value))) & 0xFFFFFFFFLL);
        break;
    default:
        value.clear();
        return false;
    }
    const bool ok = modify([&](RegFile &file, bool &changed) {
        RegKey &k = file.findOrAdd(section);
        if (RegValue *old = k.find(valueName)) {
            v.name = old->name;
            *old = v;
        } else {
            k.values.append(v);
        }
        changed = true;
        return true;
    });
    if (!ok)
        value.clear();
    return ok;
}

bool DeleteRegistryKey(const QString &keyPath)
{
    const QString section = RegistrySectionName(RegistryRoot::LocalMachine, keyPath);
    bool existed = false;
    const bool ok = modify([&](RegFile &file, bool &changed) {
        for (int i = 0; i < file.keys.size(); ++i) {
            if (file.keys.at(i).name.compare(section, Qt::CaseInsensitive) == 0) {
                file.keys.removeAt(i);
                existed = true;
                changed = true;
                break;
            }
        }
        return true;
    });
    return ok && existed;
}

QString GetRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    const QString section = RegistrySectionName(root, keyPath);
    QString out;
    readLocked([&](RegFile &file) {
        RegKey *k = file.find(section);
        if (!k)
            return false;
        RegValue *v = k->find(valueName);
        if (!v || v->type != ValueType::String)
            return false;
        out = CutAtNull(v->text);
        return true;
    });
    return out;
}

QStringList RegistryValueNames(RegistryRoot root, const QString &keyPath)
{
    const QString section = RegistrySectionName(root, keyPath);
    QStringList out;
    readLocked([&](RegFile &file) {
        if (RegKey *k = file.find(section)) {
            for (const RegValue &v : k->values)
                out << v.name;
        }
        return true;
    });
    return out;
}

bool WriteRegistryStrings(RegistryRoot root, const QString &keyPath, const QStringList &names,
    const QStringList &values, bool replaceKey)
{
    if (names.size() != values.size())
        return false;
    const QString section = RegistrySectionName(root, keyPath);
    return modify([&](RegFile &file, bool &changed) {
        if (replaceKey) {
            for (int i = 0; i < file.keys.size(); ++i) {
                if (file.keys.at(i).name.compare(section, Qt::CaseInsensitive) == 0) {
                    file.keys.removeAt(i);
                    break;
                }
            }
            changed = true;
        }
        if (names.isEmpty())
            return true;
        RegKey &k = file.findOrAdd(section);
        for (int i = 0; i < names.size(); ++i) {
            RegValue v;
            v.name = names.at(i);
            v.type = ValueType::String;
            v.text = values.at(i);
            if (RegValue *old = k.find(v.name)) {
                v.name = old->name;
                *old = v;
            } else {
                k.values.append(v);
            }
        }
        changed = true;
        return true;
    });
}

} // namespace vm
