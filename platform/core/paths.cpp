#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QString workingFolder() {
    const QString dir = xdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("vorkan/stampe/");
    if (!QDir(dir).exists()) QDir().mkpath(dir);
    // Prints hold declarations: a folder left open to others by an older
    // run, or made by hand, is closed too.
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return dir;
}

bool makePrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

bool makeCompanyFolder(const QString& path) {
    QStringList missing;
    for (QString p = QDir::cleanPath(path); !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path()) break;
    }
    if (!QDir().mkpath(path)) return false;
    for (const QString& p : missing)
        if (::chmod(QFile::encodeName(p).constData(), 0770) != 0) return false;
    return true;
}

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
