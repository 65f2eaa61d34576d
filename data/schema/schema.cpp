#include "data/schema/schema.h"

#include "platform/core/paths.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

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

Colonna colonna(const QString& tabella, const QString& nome) {
    // Every table's columns, read once from the declarations.
    static const QHash<QString, Colonna> colonne = [] {
        QHash<QString, Colonna> h;
        static const QRegularExpression tabellaRe(QStringLiteral("CREATE\\s+TABLE\\s+\"([^\"]+)\"\\s*\\((.*?)\\n\\);"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression colonnaRe(QStringLiteral("^\\s*\"([^\"]+)\"\\s+([A-Za-z]+)(?:\\((\\d+)\\))?(\\s+COLLATE\\s+NOCASE)?"),
                                                  QRegularExpression::MultilineOption);
        for (Archivio a : {Archivio::Dogana, Archivio::Completo, Archivio::Tabdog, Archivio::AbbPrt}) {
            auto t = tabellaRe.globalMatch(ddl(a));
            while (t.hasNext()) {
                const auto mt = t.next();
                auto c = colonnaRe.globalMatch(mt.captured(2));
                while (c.hasNext()) {
                    const auto mc = c.next();
                    Colonna col{true, mc.captured(2).toUpper(), mc.captured(3).toInt(), !mc.captured(4).isEmpty()};
                    h.insert(mt.captured(1).toLower() + QLatin1Char('.') + mc.captured(1).toLower(), col);
                }
            }
        }
        return h;
    }();
    return colonne.value(tabella.toLower() + QLatin1Char('.') + nome.toLower());
}

QStringList chiave(const QString& tabella, bool* unica) {
    struct Chiave {
        QStringList colonne;
        bool unica = false;
    };
    static const QHash<QString, Chiave> chiavi = [] {
        QHash<QString, Chiave> h;
        static const QRegularExpression indiceRe(
            QStringLiteral("CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"[^\"]+\"\\s+ON\\s+\"([^\"]+)\"\\s*\\(([^)]*)\\)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression nomeRe(QStringLiteral("\"([^\"]+)\""));
        for (Archivio a : {Archivio::Dogana, Archivio::Completo, Archivio::Tabdog, Archivio::AbbPrt}) {
            auto it = indiceRe.globalMatch(ddl(a));
            while (it.hasNext()) {
                const auto m = it.next();
                Chiave& k = h[m.captured(2).toLower()];
                const bool unicoIndice = !m.captured(1).isEmpty();
                if (k.unica || (!k.colonne.isEmpty() && !unicoIndice)) continue;
                k.colonne.clear();
                auto n = nomeRe.globalMatch(m.captured(3));
                while (n.hasNext()) k.colonne << n.next().captured(1);
                k.unica = unicoIndice;
            }
        }
        return h;
    }();
    const Chiave k = chiavi.value(tabella.toLower());
    if (unica) *unica = k.unica;
    return k.colonne;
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
    // The owner's and the group's only, before anything is written (SQLite
    // gives the journals the database file's mode).
    if (!vk::restrictToCompany(path)) {
        if (errore) *errore = QStringLiteral("Impossibile impostare i permessi del file %1").arg(path);
        sqlite3_close(db);
        QFile::remove(path);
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

QString nomeSchema(Archivio archivio) { return QFileInfo(nomeFile(archivio)).completeBaseName().toLower(); }

namespace {

// The tables whose writes raise the declarations' change counter.
const char* const kTabelleBolle[3] = {"modellobase", "modelloarticoli", "bollaesito"};

// The schema's name quoted for a statement.
QString quotato(const QString& schemaNome) { return QLatin1Char('"') + schemaNome + QLatin1Char('"'); }

// The three tables as an SQL list of their names ('modellobase', …).
QString elencoTabelleBolle() {
    QStringList nomi;
    for (const char* tabella : kTabelleBolle) nomi << QStringLiteral("'%1'").arg(QLatin1String(tabella));
    return nomi.join(QStringLiteral(", "));
}

// The path the counters' statements run under: the server's catalogue,
// then the session's own temporary objects, never a schema that other
// roles may create in (a function of theirs that matched a call better
// would run with the rights of whoever made the call).
const QLatin1String kPercorsoSicuro("pg_catalog, pg_temp");

// The triggers that fire it on each of the three tables, one for each kind
// of statement, each given the rows its statement changed (a truncation
// excepted, which the server gives none): a statement that changes no row
// then raises no counter and takes no counter row, which would hold every
// save of the sessions sharing that row until its transaction ended. The
// insertions' keeps the name of the one trigger every statement fired
// before, so that it is changed where it stands, without taking the table
// from its readers.
struct Innesco {
    const char* nome;
    const char* evento;
    const char* righe;  // the transition table it is given, none for a truncation
    int tipo;           // pg_trigger.tgtype: after, for each statement, this event
};
const Innesco kInneschi[4] = {
    {"versionebolle", "INSERT", "NEW", 4},
    {"versionebolle_modifica", "UPDATE", "NEW", 16},
    {"versionebolle_cancella", "DELETE", "OLD", 8},
    {"versionebolle_svuota", "TRUNCATE", nullptr, 32},
};
constexpr int kNumeroInneschi = 3 * 4;

// The triggers' names as an SQL list ('versionebolle', …).
QString elencoInneschi() {
    QStringList nomi;
    for (const Innesco& i : kInneschi) nomi << QStringLiteral("'%1'").arg(QLatin1String(i.nome));
    return nomi.join(QStringLiteral(", "));
}

// The body of the function that raises the session's counter: the row is
// made again when it is missing (deleted by hand), so that the mark never
// stands still. Fired on a table other than the three (a trigger someone
// made while they could still run it), or with the counters' table gone
// (dropped by hand), it raises nothing: a save never fails for the
// counters, and the search then reads the server's snapshot. Nor for a
// statement that changed no row (the rows its trigger is given). Compared
// with the server's copy to tell a function made before this one.
QString corpoAvanza(const QString& schemaNome) {
    return QStringLiteral(" BEGIN "
                          "IF TG_TABLE_SCHEMA <> '%2' OR TG_TABLE_NAME NOT IN (%3) "
                          "OR pg_catalog.to_regclass('%1.versionebolle') IS NULL THEN RETURN NULL; END IF; "
                          "IF TG_OP <> 'TRUNCATE' THEN IF NOT EXISTS (SELECT 1 FROM righe) THEN RETURN NULL; END IF; END IF; "
                          "UPDATE %1.versionebolle SET versione = versione + 1 WHERE posto = pg_catalog.pg_backend_pid() % 64; "
                          "IF NOT FOUND THEN "
                          "INSERT INTO %1.versionebolle AS v (posto, versione) VALUES (pg_catalog.pg_backend_pid() % 64, 1) "
                          "ON CONFLICT (posto) DO UPDATE SET versione = v.versione + 1; "
                          "END IF; "
                          "RETURN NULL; END")
        .arg(quotato(schemaNome), schemaNome, elencoTabelleBolle());
}

// The statements that make the declarations' change counter in the server
// schema `schemaNome`, or complete it.
QStringList ddlVersioneBolle(const QString& schemaNome) {
    const QString s = quotato(schemaNome);
    QStringList ddl{
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1.versionebolle (posto integer PRIMARY KEY, versione bigint NOT NULL DEFAULT 0)").arg(s),
        QStringLiteral("INSERT INTO %1.versionebolle (posto) SELECT pg_catalog.generate_series(0, 63) ON CONFLICT DO NOTHING").arg(s),
        // The owner's: a user who may write the declarations need not be given the counters.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1.versionebolle_avanza() RETURNS trigger LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path = %3 AS $avanza$%2$avanza$")
            .arg(s, corpoAvanza(schemaNome), kPercorsoSicuro),
        // Its triggers fire it without the right to run it: nobody else
        // needs that right, and with it anyone could raise the counters as
        // the owner from a table of their own, and hold their rows.
        QStringLiteral("REVOKE ALL ON FUNCTION %1.versionebolle_avanza() FROM PUBLIC").arg(s),
    };
    // Statement triggers, raised once per statement however many rows it
    // changes.
    for (const char* tabella : kTabelleBolle)
        for (const Innesco& i : kInneschi)
            ddl << QStringLiteral("CREATE OR REPLACE TRIGGER %3 AFTER %4 ON %1.%2 %5FOR EACH STATEMENT "
                                  "EXECUTE FUNCTION %1.versionebolle_avanza()")
                       .arg(s, QLatin1String(tabella), QLatin1String(i.nome), QLatin1String(i.evento),
                            i.righe ? QStringLiteral("REFERENCING %1 TABLE AS righe ").arg(QLatin1String(i.righe)) : QString());
    return ddl;
}

// Those triggers, as the catalogue shows them, in a WHERE of pg_trigger `t`.
QString inneschiCome() {
    QStringList righe;
    for (const Innesco& i : kInneschi)
        righe << QStringLiteral("('%1', %2, '%3', '%4')")
                     .arg(QLatin1String(i.nome))
                     .arg(i.tipo)
                     .arg(i.righe && qstrcmp(i.righe, "OLD") == 0 ? QStringLiteral("righe") : QString(),
                          i.righe && qstrcmp(i.righe, "NEW") == 0 ? QStringLiteral("righe") : QString());
    return QStringLiteral("(t.tgname, t.tgtype, coalesce(t.tgoldtable::text, ''), coalesce(t.tgnewtable::text, '')) IN (%1)")
        .arg(righe.join(QStringLiteral(", ")));
}

// The counters of a server schema as the catalogue shows them, read without
// touching the counters' table (so no error when it is missing or closed to
// this user). Every name qualified: the session's path holds "public" in a
// company made before, whose citext is there.
struct StatoVersioneBolle {
    bool tabella = false;      // there, owned by the schema's owner
    bool leggibile = false;    // this user may read it
    int inneschi = 0;          // enabled statement triggers of the three tables calling the function, as made
    bool funzione = false;     // this version, the owner's, running as its owner, nobody else's to run
    bool diritti = false;      // readable by every role that may read the headers, writable by none but the owner
    bool proprietario = false; // this user is the schema's owner or a member of it
    int righe = 0;             // the 64 counters (read only when leggibile; -1 when they could not be read at once)
    // All but the rights, which are taken back on their own.
    bool fatti() const { return tabella && funzione && inneschi == kNumeroInneschi && righe == 64; }
    bool intero() const { return fatti() && diritti; }
};

// The counters' rows, read without waiting for the table: a role that may
// still write it (given every table of the schema, until the owner's
// opening takes that back) may hold it locked. -1 when it is held now.
int righeVersioneBolle(const vk::db::Database& db) {
    db.execute(QStringLiteral("DO $conta$ BEGIN "
                              "PERFORM pg_catalog.set_config('lock_timeout', '1', true); "
                              "PERFORM pg_catalog.set_config('vorkan.righe_versionebolle', (SELECT pg_catalog.count(*) "
                              "FROM %1.versionebolle WHERE posto >= 0 AND posto < 64)::text, false); "
                              "EXCEPTION WHEN lock_not_available OR deadlock_detected THEN "
                              "PERFORM pg_catalog.set_config('vorkan.righe_versionebolle', '-1', false); "
                              "END $conta$")
                   .arg(quotato(db.schemaName())));
    auto n = db.openSnapshot(QStringLiteral("SELECT pg_catalog.current_setting('vorkan.righe_versionebolle') AS n"));
    return n->eof() ? -1 : n->field(QStringLiteral("n")).toInt();
}

// `intero` false: only whether they are there, raised and readable (what a
// reading of the mark needs to know), which is quicker to ask.
StatoVersioneBolle statoVersioneBolle(const vk::db::Database& db, bool intero) {
    StatoVersioneBolle stato;
    QString sql = QStringLiteral(
        "SELECT coalesce(vb.relowner = n.nspowner, false) AS tabella, "
        "coalesce(pg_catalog.has_schema_privilege(n.oid, 'USAGE') AND pg_catalog.has_table_privilege(vb.oid, 'SELECT'), "
        "false) AS leggibile, "
        "(SELECT pg_catalog.count(*) FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class r ON r.oid = t.tgrelid "
        " JOIN pg_catalog.pg_proc f ON f.oid = t.tgfoid "
        " WHERE r.relnamespace = n.oid AND r.relname IN (%1) "
        " AND t.tgenabled IN ('O', 'A') AND %2 "
        " AND f.pronamespace = n.oid AND f.proname = 'versionebolle_avanza') AS inneschi")
                      .arg(elencoTabelleBolle(), inneschiCome());
    QVariantList parametri;
    if (intero) {
        sql += QStringLiteral(
            ", EXISTS (SELECT 1 FROM pg_catalog.pg_proc f WHERE f.pronamespace = n.oid AND f.proname = 'versionebolle_avanza' "
            " AND f.proowner = n.nspowner AND f.prosecdef AND f.prosrc = ? AND f.proconfig = ARRAY[?]::text[] "
            " AND f.proacl IS NOT NULL "
            " AND NOT EXISTS (SELECT 1 FROM pg_catalog.aclexplode(f.proacl) a WHERE a.grantee <> f.proowner)) AS funzione, "
            "NOT EXISTS (SELECT 1 FROM pg_catalog.pg_class mb, pg_catalog.aclexplode(mb.relacl) a WHERE mb.relnamespace = n.oid "
            " AND mb.relname = 'modellobase' AND a.privilege_type = 'SELECT' AND a.grantee <> n.nspowner "
            " AND NOT EXISTS (SELECT 1 FROM pg_catalog.aclexplode(vb.relacl) b WHERE b.grantee = a.grantee "
            " AND b.privilege_type = 'SELECT')) "
            "AND NOT EXISTS (SELECT 1 FROM pg_catalog.aclexplode(vb.relacl) b WHERE b.grantee <> n.nspowner "
            " AND b.privilege_type <> 'SELECT') AS diritti, "
            "pg_catalog.pg_has_role(n.nspowner, 'MEMBER') AS proprietario");
        parametri << corpoAvanza(db.schemaName()) << QStringLiteral("search_path=") + kPercorsoSicuro;
    }
    sql += QStringLiteral(" FROM pg_catalog.pg_namespace n LEFT JOIN pg_catalog.pg_class vb ON vb.relnamespace = n.oid "
                          "AND vb.relname = 'versionebolle' AND vb.relkind = 'r' WHERE n.nspname = ?");
    parametri << db.schemaName();
    auto rs = db.openSnapshot(sql, parametri);
    if (rs->eof()) return stato;
    stato.tabella = rs->field(QStringLiteral("tabella")).toBool();
    stato.leggibile = rs->field(QStringLiteral("leggibile")).toBool();
    stato.inneschi = rs->field(QStringLiteral("inneschi")).toInt();
    if (intero) {
        stato.funzione = rs->field(QStringLiteral("funzione")).toBool();
        stato.diritti = rs->field(QStringLiteral("diritti")).toBool();
        stato.proprietario = rs->field(QStringLiteral("proprietario")).toBool();
    }
    rs->close();
    if (intero && stato.tabella && stato.leggibile) stato.righe = righeVersioneBolle(db);
    return stato;
}

// `corpo`'s statements in one statement, all or nothing, as the schema's
// owner (what they make is then the owner's, whichever of its members
// opened the company). Every lock they take gives up at once when it is
// not free: then nothing is done, nothing waits, nobody else's work is
// held up behind it, and the next opening tries again. The path is pinned
// and every call qualified: the session's own path may hold "public",
// where other roles may be able to create a function that would run here
// with this user's rights. `spazio` names the schema, `proprietario` its
// owner and `chi` a role for the statements' use.
QString comeProprietario(const QString& schemaNome, const QStringList& corpo) {
    QStringList tutto;
    tutto << QStringLiteral("PERFORM pg_catalog.set_config('search_path', '%1', true)").arg(kPercorsoSicuro)
          << QStringLiteral("PERFORM pg_catalog.set_config('lock_timeout', '1', true)")
          << QStringLiteral("PERFORM pg_catalog.set_config('role', (SELECT rolname::text FROM pg_catalog.pg_roles "
                            "WHERE oid = proprietario), true)")
          << corpo
          << QStringLiteral("PERFORM pg_catalog.set_config('role', prima, true)")
          << QStringLiteral("PERFORM pg_catalog.set_config('lock_timeout', attesa, true)")
          << QStringLiteral("PERFORM pg_catalog.set_config('search_path', percorso, true)");
    // A lock not had at once, or a deadlock found on the way, is given up
    // like one: the block's work, its role and its settings go back.
    return QStringLiteral("DO $completa$ DECLARE "
                          "spazio oid := (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = '%1'); "
                          "proprietario oid := (SELECT nspowner FROM pg_catalog.pg_namespace WHERE nspname = '%1'); "
                          "prima text := pg_catalog.current_setting('role'); "
                          "attesa text := pg_catalog.current_setting('lock_timeout'); "
                          "percorso text := pg_catalog.current_setting('search_path'); "
                          "chi oid; "
                          "BEGIN %2; "
                          "EXCEPTION WHEN lock_not_available OR deadlock_detected THEN NULL; "
                          "END $completa$")
        .arg(schemaNome, tutto.join(QStringLiteral("; ")));
}

// Every right that others hold on the counters and their function goes
// (an administrator's grant on all the schema's tables names the counters
// too); then the headers' readers read them. None of it waits for the
// table, which one of those others may hold locked. For the owner's table;
// a function that is not the owner's is left to the making, which makes it
// again.
QStringList dirittiVersioneBolle(const QString& schemaNome) {
    const QString s = quotato(schemaNome);
    // `comando` for each role that `ruoli` names (0 standing for PUBLIC),
    // with %s for the role.
    const auto perOgniRuolo = [](const QString& ruoli, const QString& comando) {
        return QStringLiteral("FOR chi IN SELECT DISTINCT a.grantee FROM %1 LOOP "
                              "EXECUTE pg_catalog.format('%2', CASE WHEN chi = 0 THEN 'PUBLIC' ELSE chi::regrole::text END); "
                              "END LOOP")
            .arg(ruoli, comando);
    };
    return {perOgniRuolo(QStringLiteral("pg_catalog.pg_class c, pg_catalog.aclexplode(c.relacl) a WHERE c.relnamespace = spazio "
                                        "AND c.relname = 'versionebolle' AND a.grantee <> proprietario"),
                         QStringLiteral("REVOKE ALL ON %1.versionebolle FROM %s CASCADE").arg(s)),
            perOgniRuolo(QStringLiteral("pg_catalog.pg_proc f, pg_catalog.aclexplode(f.proacl) a WHERE f.pronamespace = spazio "
                                        "AND f.proname = 'versionebolle_avanza' AND f.proowner = proprietario "
                                        "AND a.grantee <> proprietario"),
                         QStringLiteral("REVOKE ALL ON FUNCTION %1.versionebolle_avanza() FROM %s CASCADE").arg(s)),
            perOgniRuolo(QStringLiteral("pg_catalog.pg_class c, pg_catalog.aclexplode(c.relacl) a WHERE c.relnamespace = spazio "
                                        "AND c.relname = 'modellobase' AND a.privilege_type = 'SELECT'"),
                         QStringLiteral("GRANT SELECT ON %1.versionebolle TO %s").arg(s))};
}

// Makes the counters, or completes them, with their rights, as the
// schema's owner (see comeProprietario): readable by every role that may
// read the headers, and written by nobody but the owner (through the
// triggers), whatever rights others were given on every table of the
// schema. Counters made by another role before (one of the owner's
// members, on its own account) are made again as the owner's.
QString completaSql(const QString& schemaNome) {
    const QString s = quotato(schemaNome);
    QStringList corpo;
    corpo << QStringLiteral("LOCK TABLE %1.modellobase, %1.modelloarticoli, %1.bollaesito IN SHARE ROW EXCLUSIVE MODE NOWAIT").arg(s)
          // Dropping takes the tables from their readers too: only when none
          // is there (the lock wait above gives up at once).
          << QStringLiteral("IF EXISTS (SELECT 1 FROM pg_catalog.pg_class WHERE relnamespace = spazio AND relname = 'versionebolle' "
                            "AND relowner <> proprietario) THEN DROP TABLE %1.versionebolle; END IF")
                 .arg(s)
          << QStringLiteral("IF EXISTS (SELECT 1 FROM pg_catalog.pg_proc WHERE pronamespace = spazio AND proname = 'versionebolle_avanza' "
                            "AND proowner <> proprietario) THEN "
                            "LOCK TABLE %1.modellobase, %1.modelloarticoli, %1.bollaesito IN ACCESS EXCLUSIVE MODE NOWAIT; "
                            "DROP FUNCTION %1.versionebolle_avanza() CASCADE; END IF")
                 .arg(s);
    corpo << ddlVersioneBolle(schemaNome);
    for (const char* tabella : kTabelleBolle)
        for (const Innesco& i : kInneschi)
            corpo << QStringLiteral("ALTER TABLE %1.%2 ENABLE TRIGGER %3").arg(s, QLatin1String(tabella), QLatin1String(i.nome));
    corpo << dirittiVersioneBolle(schemaNome);
    return comeProprietario(schemaNome, corpo);
}

}  // namespace

void collegaDittaServer(vk::db::Workspace& ws, const QString& connessione) {
    // The declarations' headers first: where the tables are split, their
    // holder is the company's.
    const QString dogana = nomeSchema(Archivio::Dogana);
    QStringList schemi, tabelle{dogana + QStringLiteral(".modellobase"), dogana + QStringLiteral(".versionebolle")};
    for (Archivio a : {Archivio::Dogana, Archivio::Completo, Archivio::Tabdog, Archivio::AbbPrt}) {
        schemi << nomeSchema(a);
        for (const QString& t : schema::tabelle(a)) tabelle << nomeSchema(a) + QLatin1Char('.') + t.toLower();
    }
    tabelle.removeDuplicates();
    // The declarations' change counter: its function and its triggers.
    QStringList fatti{dogana + QStringLiteral(".versionebolle_avanza()")};
    for (const char* tabella : kTabelleBolle)
        for (const Innesco& i : kInneschi)
            fatti << QStringLiteral("%1 on %2.%3").arg(QLatin1String(i.nome), dogana, QLatin1String(tabella));
    ws.setCompanySchemas(schemi, tabelle, fatti);
    ws.connectServer(connessione);
}

bool creaArchivioServer(vk::db::Workspace& ws, Archivio archivio, QString* errore, int* numero) {
    try {
        vk::db::createServerSchema(ws, nomeSchema(archivio), ddl(archivio));
        // The declarations' change counter, on the session that made the
        // schema (in the caller's transaction, when there is one).
        if (archivio == Archivio::Dogana)
            for (const QString& sql : ddlVersioneBolle(nomeSchema(archivio)))
                ws.connection().server()->run(sql);
        return true;
    } catch (const vk::db::DbError& e) {
        if (errore) *errore = e.description();
        if (numero) *numero = e.number();
        return false;
    }
}

namespace {

// The rows read per index when the statistics are gathered: enough for the
// planner to tell a selective index from a poor one, and quick on any file.
const QString kLimiteAnalisi = QStringLiteral("PRAGMA analysis_limit=400");

}  // namespace


bool completaVersioneBolle(const vk::db::Database& db) {
    if (!db.isOpen() || !db.onServer()) return true;
    try {
        const StatoVersioneBolle stato = statoVersioneBolle(db, true);
        if (stato.intero()) return true;
        // Only the owner, or one of its members, makes them: anyone else
        // would only be refused.
        if (!stato.proprietario) return false;
        // Others' rights on the owner's table go first, on their own: a
        // role that holds the table locked (its rights let it) would hold
        // up the making.
        if (!stato.diritti && stato.tabella) db.execute(comeProprietario(db.schemaName(), dirittiVersioneBolle(db.schemaName())));
        if (!stato.fatti()) db.execute(completaSql(db.schemaName()));
        return statoVersioneBolle(db, true).intero();
    } catch (const vk::db::DbError&) {
        // Refused (the owner's role cannot be taken, or lacks a right) or
        // the session lost: the next opening tries again.
        return false;
    }
}

bool versioneBolleLeggibile(const vk::db::Database& db) {
    if (!db.isOpen() || !db.onServer()) return false;
    const StatoVersioneBolle stato = statoVersioneBolle(db, false);
    return stato.tabella && stato.leggibile && stato.inneschi == kNumeroInneschi;
}

QString marcaVersioneBolleSql(const QString& schemaNome) {
    const QString s = quotato(schemaNome);
    QStringList tabelle;
    for (const char* tabella : kTabelleBolle)
        tabelle << QStringLiteral("pg_catalog.to_regclass('%1.%2')::oid").arg(s, QLatin1String(tabella));
    // A save writes its counter row in its own transaction, so it gives the
    // row a version of its own (xmin) that no other save has given any row:
    // the rows' versions tell every save committed since, also when rows
    // were deleted and made again (their values then start again at 1).
    return QStringLiteral(
               "SELECT CASE WHEN (SELECT pg_catalog.count(*) FROM pg_catalog.pg_trigger t WHERE t.tgrelid IN (%2) "
               "AND t.tgname IN (%3) AND t.tgenabled IN ('O', 'A') "
               "AND t.tgfoid = pg_catalog.to_regprocedure('%1.versionebolle_avanza()')::oid) = %4 "
               "THEN (SELECT pg_catalog.md5(pg_catalog.string_agg(v.posto::text || ':' || v.xmin::text, ',' ORDER BY v.posto)) "
               "FROM %1.versionebolle v) "
               "ELSE pg_catalog.pg_current_snapshot()::text END AS v")
        .arg(s, tabelle.join(QStringLiteral(", ")), elencoInneschi())
        .arg(kNumeroInneschi);
}

int completaIndici(const vk::db::Database& db, Archivio archivio) {
    if (!db.isOpen() || db.isReadOnly()) return 0;
    static const QRegularExpression re(
        QStringLiteral("CREATE\\s+INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+\"([^\"]+)\"\\s+ON\\s+\"([^\"]+)\"\\s*(\\([^)]*\\))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString file = QLatin1Char('"') + db.schemaName() + QLatin1Char('"');
    int fatti = 0;
    auto it = re.globalMatch(ddl(archivio));
    while (it.hasNext()) {
        const auto m = it.next();
        const QString nome = m.captured(1), tabella = m.captured(2);
        if (!db.hasTable(tabella)) continue;
        if (db.onServer()) {
            // The server's catalogue; the index in the server's words, with
            // the comment that keeps its declared name.
            try {
                auto rs = db.openSnapshot(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = ? AND indexname = ?"),
                                          {db.schemaName(), nome.toLower()});
                const bool presente = !rs->eof();
                rs->close();
                if (presente) continue;
                for (const QString& sql : vk::db::serverDdl(db.schemaName(), m.captured(0)).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                    if (!sql.trimmed().isEmpty()) db.execute(sql);
                db.execute(QStringLiteral("ANALYZE \"%1\"").arg(tabella));
                ++fatti;
            } catch (const vk::db::DbError&) {
            }
            continue;
        }
        try {
            auto rs = db.openSnapshot(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ?").arg(file),
                                      {nome});
            const bool presente = !rs->eof();
            rs->close();
            if (presente) continue;
            db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.\"%2\" ON \"%3\" %4").arg(file, nome, tabella, m.captured(3)));
            ++fatti;
        } catch (const vk::db::DbError&) {
            // Busy or refused: the next opening tries again.
        }
    }
    if (fatti > 0 && !db.onServer()) {
        try {
            db.execute(kLimiteAnalisi);
            db.execute(QStringLiteral("ANALYZE %1").arg(file));
        } catch (const vk::db::DbError&) {
        }
    }
    return fatti;
}

void aggiornaStatistiche(const vk::db::Database& db) {
    // The server keeps its statistics on its own (autovacuum).
    if (!db.isOpen() || db.isReadOnly() || db.onServer()) return;
    try {
        db.execute(kLimiteAnalisi);
        db.execute(QStringLiteral("PRAGMA \"%1\".optimize").arg(db.schemaName()));
    } catch (const vk::db::DbError&) {
    }
}

}  // namespace schema
