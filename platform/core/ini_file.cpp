#include "platform/core/ini_file.h"
#include "platform/core/windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "platform/core/file_lock.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// The file is edited in place rather than parsed into a model and written
// back: a model would lose what it does not understand (a line without "=",
// odd spacing, a duplicated key), and other programs of the suite own parts of
// this file. A write splices the new bytes of one line into the old bytes of
// the file, so every other byte stays as it was, line ends and encoding
// included.
//
// The suite's other programs write the file in the Windows code page. The
// encoding is decided by the file and kept: UTF-8 only when the file already
// holds UTF-8 text beyond ASCII, otherwise Windows-1252 (an ASCII file
// included, so that text written here does not turn it into a mixture the
// other programs misread). A character the file's encoding cannot hold is
// refused, never written as "?".
//
// A write re-reads the file, changes its key's bytes and replaces the file
// whole (a temporary file in the same folder, then a rename), holding an
// exclusive advisory lock on the folder meanwhile: two programs writing at
// once each keep the other's keys, and a reader sees the old file or the new
// one, never half of one.

namespace vk {

namespace {


bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder(bytes);
    Q_UNUSED(ignored);
    return !decoder.hasError();
}

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

bool fitsWindows1252(const QString& text) { return fromWindows1252(toWindows1252(text)) == text; }

constexpr int kLockWaitMs = 5000;

struct Line {
    qsizetype start = 0;  // first byte of the line
    qsizetype end = 0;    // the byte after its text (its line end excluded)
    qsizetype next = 0;   // first byte of the following line
    QString text;
};

struct IniText {
    QByteArray bytes;
    bool utf8 = true;
    std::vector<Line> lines;
    QByteArray eol = "\n";  // for new lines: the file's own line end

    QString decode(const QByteArray& b) const { return utf8 ? QString::fromUtf8(b) : fromWindows1252(b); }
    QByteArray encode(const QString& s) const { return utf8 ? s.toUtf8() : toWindows1252(s); }

    bool load(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return false;
        parse(f.readAll());
        return true;
    }

    // Reads the lines; the encoding is decided by the file's first reading
    // only, and kept through the edits of one write.
    void parse(const QByteArray& content, bool decideEncoding = true) {
        bytes = content;
        if (decideEncoding) utf8 = !isAscii(bytes) && isValidUtf8(bytes);
        lines.clear();
        const qsizetype firstLf = bytes.indexOf('\n');
        eol = firstLf > 0 && bytes.at(firstLf - 1) == '\r' ? QByteArray("\r\n") : QByteArray("\n");
        qsizetype pos = 0;
        // A byte-order mark is no part of the first line's text.
        const qsizetype bom = utf8 && bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (pos < bytes.size()) {
            Line l;
            l.start = pos;
            const qsizetype lf = bytes.indexOf('\n', pos);
            l.next = lf < 0 ? bytes.size() : lf + 1;
            l.end = lf < 0 ? bytes.size() : lf;
            if (l.end > l.start && bytes.at(l.end - 1) == '\r') --l.end;
            const qsizetype from = pos == 0 ? bom : l.start;
            l.text = decode(bytes.mid(from, l.end - from));
            lines.push_back(l);
            pos = l.next;
        }
    }

    // Inserts a line before line `at` (at the end when `at` is the number of
    // lines), giving the last line the line end it may be missing; the lines
    // are read again afterwards.
    void insertLine(int at, const QString& text) {
        QByteArray add = encode(text) + eol;
        qsizetype where = bytes.size();
        if (at < int(lines.size()))
            where = lines[at].start;
        else if (!lines.empty() && lines.back().next == lines.back().end)
            add.prepend(eol);
        bytes.insert(where, add);
        parse(bytes, false);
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

Place locate(const std::vector<Line>& lines, const QString& section, const QString& key) {
    Place p;
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString name = sectionName(lines[i].text);
        if (name.isNull()) continue;
        if (p.section >= 0) {
            p.end = i;
            break;
        }
        if (name.compare(section, Qt::CaseInsensitive) == 0) p.section = i;
    }
    if (p.section < 0) return p;
    if (p.end < 0) p.end = int(lines.size());
    for (int i = p.section + 1; i < p.end; ++i) {
        const QString k = keyOf(lines[i].text);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) {
            p.key = i;
            break;
        }
    }
    return p;
}

}  // namespace

QString readIniValue(const QString& file, const QString& section, const QString& key) {
    return readIniValues(file, section, {key}).front();
}

QStringList readIniValues(const QString& file, const QString& section, const QStringList& keys) {
    QStringList values;
    IniText ini;
    const bool read = ini.load(file);
    for (const QString& key : keys) {
        const Place p = read ? locate(ini.lines, section, key) : Place{};
        values << (p.key < 0 ? QString() : valueOf(ini.lines[p.key].text));
    }
    return values;
}

namespace {

// A write, or with `write` false all of a write's checks but the write.
bool writeOrCheck(const QString& file, const QString& section, const QString& key, const std::optional<QString>& value,
                  QString* error, bool write) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // A file-size limit fails the write with an error reported here, instead
    // of ending the program.
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    Q_UNUSED(ignored);
    // The folder's lock: the file itself is replaced by every write, so a
    // lock on it would not be seen by the next writer.
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail(QStringLiteral("cartella non accessibile"));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }  // the lock goes with the descriptor
    } closer{dirFd};
    // A check writes nothing, and waits for no writer.
    if (write &&
        !lockUntil(dirFd, FileLockKind::Exclusive, std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs)))
        return fail(QStringLiteral("file in uso da un altro programma"));

    IniText ini;
    const bool exists = QFile::exists(file);
    if (exists && !ini.load(file)) return fail(QStringLiteral("file non leggibile"));
    if (!exists) ini.utf8 = false;  // a new file is written as the suite's programs write theirs
    if (!ini.utf8) {
        for (const QString& t : {section, key, value.value_or(QString())})
            for (const QChar c : t)
                if (!fitsWindows1252(QString(c)))
                    return fail(QStringLiteral("il carattere \"%1\" non e' ammesso nel file").arg(c));
    }
    const Place p = locate(ini.lines, section, key);
    if (!value) {
        if (p.key < 0) return true;
        const Line& l = ini.lines[p.key];
        ini.bytes.remove(l.start, l.next - l.start);
    } else if (p.key >= 0) {
        // Only what follows the "=" changes; the key keeps its spelling and spacing.
        const Line& l = ini.lines[p.key];
        const QByteArray old = ini.bytes.mid(l.start, l.end - l.start);
        const qsizetype eq = old.indexOf('=');
        ini.bytes.replace(l.start + eq + 1, l.end - (l.start + eq + 1), ini.encode(*value));
    } else if (p.section >= 0) {
        int at = p.end;
        while (at > p.section + 1 && ini.lines[at - 1].text.trimmed().isEmpty()) --at;
        ini.insertLine(at, key + QLatin1Char('=') + *value);
    } else {
        if (!ini.lines.empty() && !ini.lines.back().text.trimmed().isEmpty())
            ini.insertLine(int(ini.lines.size()), QString());
        ini.insertLine(int(ini.lines.size()), QLatin1Char('[') + section + QLatin1Char(']'));
        ini.insertLine(int(ini.lines.size()), key + QLatin1Char('=') + *value);
    }
    // The file is replaced by one made beside it: the folder must take it.
    if (!write) return ::access(folder.constData(), W_OK) == 0 || fail(QStringLiteral("cartella non scrivibile"));
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
    if (f.write(ini.bytes) != ini.bytes.size()) return fail(f.errorString());
    if (!f.commit()) return fail(f.errorString());
    return true;
}

}  // namespace

bool writeIniValue(const QString& file, const QString& section, const QString& key,
                   const std::optional<QString>& value, QString* error) {
    return writeOrCheck(file, section, key, value, error, true);
}

bool canWriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value,
                      QString* error) {
    return writeOrCheck(file, section, key, value, error, false);
}

}  // namespace vk
