#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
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
    if (!QDir(dir).exists()) {
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir;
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
