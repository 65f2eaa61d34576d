#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk {

namespace {
QString xdgFolder(const char* variable, const char* fallbackUnderHome) {
    QString base = QString::fromLocal8Bit(qgetenv(variable));
    if (base.isEmpty()) base = QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
    return withTrailingSlash(base);
}
}  // namespace

QString applicationFolder() {
    if (QCoreApplication::instance()) return withTrailingSlash(QCoreApplication::applicationDirPath());
    return withTrailingSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
}

QString windowsFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("vorkan/"); }

namespace {

// Makes `path` and each missing folder above it with `mode`, whatever the
// umask: a folder is never open to others, not even for a moment. The
// folders in `closed` (the last ones of the path, ours alone) get the mode
// also when they were there already. False, with the reason in `failure`,
// when a folder cannot be made or given its mode.
bool makeFolders(const QString& path, mode_t mode, int closed, QString* failure) {
    const QString clean = QDir::cleanPath(path);
    QStringList missing;
    for (QString p = clean; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path()) break;
    }
    const auto fail = [failure](const QString& p) {
        if (failure) *failure = QStringLiteral("%1: %2").arg(p, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    for (const QString& p : missing) {
        const QByteArray name = QFile::encodeName(p);
        if (::mkdir(name.constData(), mode) != 0 && errno != EEXIST) return fail(p);
        if (::chmod(name.constData(), mode) != 0) return fail(p);
    }
    QString p = clean;
    for (int i = 0; i < closed; ++i, p = QFileInfo(p).path())
        if (::chmod(QFile::encodeName(p).constData(), mode) != 0) return fail(p);
    if (!QFileInfo(clean).isDir()) {
        errno = ENOTDIR;
        return fail(clean);
    }
    return true;
}

}  // namespace

QString workingFolder(QString* failure) {
    const QString data = xdgFolder("XDG_DATA_HOME", ".local/share");
    const QString dir = data + QStringLiteral("vorkan/stampe/");
    // Prints hold declarations: every folder made on the way is the user's
    // alone, and the program's two (left open to others by an older run,
    // or made by hand) are closed too, so that nobody can swap them.
    makeFolders(dir, 0700, 2, failure);
    return dir;
}

bool makePrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

bool makeCompanyFolder(const QString& path) { return makeFolders(path, 0770, 0, nullptr); }

bool restrictToCompany(const QString& path, bool executable) {
    return ::chmod(QFile::encodeName(path).constData(), executable ? 0770 : 0660) == 0;
}

QString withTrailingSlash(const QString& folder) {
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    QString n = name;
    while (n.startsWith(QLatin1Char('/')) || n.startsWith(QLatin1Char('\\'))) n.remove(0, 1);
    return withTrailingSlash(folder) + n;
}

QString loginName() {
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QString computerName() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) == 0) return QString::fromLocal8Bit(buf);
    return QStringLiteral("localhost");
}

}  // namespace vk
