#include "data/schema/schema.h"

#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

namespace schema_text {
extern const char* const dogana;
extern const char* const completo;
extern const char* const tabdog;
extern const char* const abbprtim;
}  // namespace schema_text

namespace schema {

QString nomeFile(Archivio archivio) {
    switch (archivio) {
    case Archivio::Dogana: return QStringLiteral("dogana.mdb");
    case Archivio::Completo: return QStringLiteral("Completo.mdb");
    case Archivio::Tabdog: return QStringLiteral("tabdog.mdb");
    case Archivio::AbbPrt: return QStringLiteral("AbbPrtIM.mdb");
    }
    return QString();
}

QString ddl(Archivio archivio) {
    switch (archivio) {
    case Archivio::Dogana: return QString::fromUtf8(schema_text::dogana);
    case Archivio::Completo: return QString::fromUtf8(schema_text::completo);
    case Archivio::Tabdog: return QString::fromUtf8(schema_text::tabdog);
    case Archivio::AbbPrt: return QString::fromUtf8(schema_text::abbprtim);
    }
    return QString();
}

QStringList tabelle(Archivio archivio) {
    static const QRegularExpression re(QStringLiteral("CREATE\\s+TABLE\\s+\"([^\"]+)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    auto it = re.globalMatch(ddl(archivio));
    while (it.hasNext()) names << it.next().captured(1);
    return names;
}

bool archivioDi(const QString& tabella, Archivio* archivio) {
    static const QHash<QString, Archivio> indice = [] {
        QHash<QString, Archivio> h;
        for (Archivio a : {Archivio::Dogana, Archivio::Completo, Archivio::Tabdog, Archivio::AbbPrt})
            for (const QString& t : tabelle(a)) h.insert(t.toLower(), a);
        return h;
    }();
    const auto it = indice.constFind(tabella.toLower());
    if (it == indice.constEnd()) return false;
    if (archivio) *archivio = it.value();
    return true;
}

bool creaArchivio(const QString& path, Archivio archivio, QString* errore) {
    if (QFileInfo::exists(path)) {
        if (errore) *errore = QStringLiteral("Il file %1 esiste già").arg(path);
        return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                        nullptr) != SQLITE_OK) {
        if (errore) *errore = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    const QByteArray sql = (QStringLiteral("BEGIN;") + ddl(archivio) + QStringLiteral(";") +
                            vk::db::lockTableSql(QStringLiteral("main")) + QStringLiteral(";COMMIT;"))
                               .toUtf8();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK && errore) *errore = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) QFile::remove(path);
    return rc == SQLITE_OK;
}

}  // namespace schema
