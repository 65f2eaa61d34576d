#include "platform/core/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

// The file is edited line by line rather than parsed into a model and written
// back: a model would lose what it does not understand (a line without "=",
// odd spacing, a duplicated key), and other programs of the suite own parts of
// this file. Only the one line of the key changes.

namespace vk {

namespace {

struct IniText {
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool finalEol = true;

    bool load(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return false;
        QString text = QString::fromUtf8(f.readAll());
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        if (text.contains(QLatin1String("\r\n"))) eol = QStringLiteral("\r\n");
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        finalEol = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        return true;
    }

    QByteArray save() const {
        QString out = lines.join(eol);
        if (!lines.isEmpty() && finalEol) out += eol;
        return out.toUtf8();
    }
};

// The name of a section header line, or a null text for other lines.
QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return QString();
    const int close = t.indexOf(QLatin1Char(']'));
    return close < 0 ? QString() : t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line, or a null text.
QString keyOf(const QString& line) {
    if (isComment(line)) return QString();
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QString valueOf(const QString& line) {
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                          (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v;
}

struct Place {
    int section = -1;   // index of the header line
    int end = -1;       // first line after the section
    int key = -1;       // index of the key line
};

Place locate(const QStringList& lines, const QString& section, const QString& key) {
    Place p;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (name.isNull()) continue;
        if (p.section >= 0) {
            p.end = i;
            break;
        }
        if (name.compare(section, Qt::CaseInsensitive) == 0) p.section = i;
    }
    if (p.section < 0) return p;
    if (p.end < 0) p.end = int(lines.size());
    for (int i = p.section + 1; i < p.end; ++i)
        if (keyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0 && !keyOf(lines[i]).isEmpty()) {
            p.key = i;
            break;
        }
    return p;
}

}  // namespace

QString readIniValue(const QString& file, const QString& section, const QString& key) {
    IniText ini;
    if (!ini.load(file)) return QString();
    const Place p = locate(ini.lines, section, key);
    return p.key < 0 ? QString() : valueOf(ini.lines[p.key]);
}

bool writeIniValue(const QString& file, const QString& section, const QString& key,
                   const std::optional<QString>& value) {
    IniText ini;
    if (QFile::exists(file) && !ini.load(file)) return false;
    const Place p = locate(ini.lines, section, key);
    if (!value) {
        if (p.key < 0) return true;
        ini.lines.removeAt(p.key);
    } else if (p.key >= 0) {
        const QString& old = ini.lines[p.key];
        ini.lines[p.key] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + *value;
    } else if (p.section >= 0) {
        int at = p.end;
        while (at > p.section + 1 && ini.lines[at - 1].trimmed().isEmpty()) --at;
        ini.lines.insert(at, key + QLatin1Char('=') + *value);
    } else {
        if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty()) ini.lines << QString();
        ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + *value;
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(ini.save());
    return f.commit();
}

}  // namespace vk
