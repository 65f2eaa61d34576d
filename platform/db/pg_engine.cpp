#include "platform/db/pg_engine.h"

#include "platform/core/stop_signal.h"
#include "platform/db/probes.h"
#include "platform/db/server_cancel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <charconv>
#include <chrono>

#include <QFile>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vk::db {

namespace {

QString keywordOf(PQconninfoOption* opts, const char* keyword) {
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0 && o->val) return QString::fromUtf8(o->val);
    return QString();
}

// A keyword as the library resolves it: the string's own value, else what
// the environment gives (PGDATABASE, PGUSER …, the system's user name); a
// database not named is the user's.
QString resolvedOf(PQconninfoOption* opts, const char* keyword) {
    QString v = keywordOf(opts, keyword);
    if (!v.isEmpty()) return v;
    if (PQconninfoOption* defaults = PQconndefaults()) {
        v = keywordOf(defaults, keyword);
        PQconninfoFree(defaults);
    }
    if (v.isEmpty() && qstrcmp(keyword, "dbname") == 0) return resolvedOf(opts, "user");
    return v;
}

QString whereOf(PQconninfoOption* opts) {
    QString host = keywordOf(opts, "host");
    if (host.isEmpty()) host = keywordOf(opts, "hostaddr");
    const QString port = keywordOf(opts, "port");
    if (host.isEmpty()) host = QStringLiteral("localhost");
    return port.isEmpty() ? host : host + QLatin1Char(':') + port;
}

// A connection string with the database name replaced (for the probe that
// tells a missing database from a refused login).
QString withDatabase(PQconninfoOption* opts, const QString& dbname) {
    QString out;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o) {
        if (!o->val || qstrcmp(o->keyword, "dbname") == 0) continue;
        QString v = QString::fromUtf8(o->val);
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        out += QStringLiteral("%1='%2' ").arg(QString::fromUtf8(o->keyword), v);
    }
    return out + QStringLiteral("dbname=") + dbname;
}

// The password file libpq reads for a connection string: its own
// keyword, PGPASSFILE, or ~/.pgpass.
QString passwordFile(PQconninfoOption* opts) {
    QString file = keywordOf(opts, "passfile");
    if (file.isEmpty()) file = qEnvironmentVariable("PGPASSFILE");
    if (file.isEmpty()) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            if (const passwd* pw = getpwuid(getuid())) home = QString::fromLocal8Bit(pw->pw_dir);
        file = home + QStringLiteral("/.pgpass");
    }
    return file;
}

// Whether libpq ignores the password file for its permissions: it reads it
// only when no other account may (0600 or less).
bool passwordFileIgnored(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

// A connection string the server's library refuses before it tries: the
// settings are wrong, not the server. The library's words on the next line.
DbError badSetting(const QString& why) {
    return DbError(errServerUnreachable,
                   QStringLiteral("L'impostazione SERVER del file delle impostazioni non è valida: correggerla.\n%1").arg(why));
}

// Why the library reached no server, when every place it tried failed the
// same way: the names that could not be found, or a refusal.
struct NoResponse {
    QStringList unknownNames;  // every place a name not found
    bool refused = false;      // every place refused the connection
};

NoResponse noResponseOf(const QString& detail) {
    static const QRegularExpression failure(QStringLiteral(
        "^(?:connection to server .* failed|could not translate host name \"(.*)\" to address): (.*)$"));
    QStringList names;
    int places = 0, notFound = 0, refused = 0;
    for (const QString& line : detail.split(QLatin1Char('\n'))) {
        const auto m = failure.match(line.trimmed());
        if (!m.hasMatch()) continue;
        ++places;
        if (!m.captured(1).isEmpty()) {
            ++notFound;
            if (!names.contains(m.captured(1))) names << m.captured(1);
        } else if (m.captured(2).trimmed() == QLatin1String("Connection refused")) {
            ++refused;
        }
    }
    NoResponse why;
    if (places > 0 && notFound == places) why.unknownNames = names;
    why.refused = places > 0 && refused == places;
    return why;
}

QString lostText() {
    return QStringLiteral("Connessione al server del database interrotta: le modifiche non confermate sono state "
                          "annullate dal server. Riprovare quando il server è di nuovo raggiungibile.");
}

}  // namespace

QString withDatabase(const QString& conninfo, const QString& dbname) {
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    if (!opts) return conninfo + QStringLiteral(" dbname=") + dbname;
    const QString out = withDatabase(opts, dbname);
    PQconninfoFree(opts);
    return out;
}

QString serverPlace(const QString& conninfo) {
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    if (!opts) return conninfo;
    const QString out = QStringLiteral("database %1 sul server %2").arg(resolvedOf(opts, "dbname"), whereOf(opts));
    PQconninfoFree(opts);
    return out;
}

const QLatin1String kTextOrderColumns(
    "d.datcollate::text, d.datctype::text, pg_catalog.pg_encoding_to_char(d.encoding)::text, "
    "coalesce(pg_catalog.to_jsonb(d) ->> 'datlocprovider', 'c'), "
    "coalesce(pg_catalog.to_jsonb(d) ->> 'daticulocale', pg_catalog.to_jsonb(d) ->> 'datlocale', '')");

TextOrder TextOrder::of(Statement& row, int first) {
    TextOrder o;
    o.collate = row.value(first).toString();
    o.ctype = row.value(first + 1).toString();
    o.encoding = row.value(first + 2).toString();
    o.provider = row.value(first + 3).toString();
    o.locale = row.value(first + 4).toString();
    return o;
}

std::optional<DbError> wrongCollation(const TextOrder& order) {
    // Text keys compare as in the files only in a database of C collation
    // and character classes from the C library (citext then folds the 26
    // ASCII letters alone, and orders by code point, as NOCASE does). An
    // ICU database orders by its ICU locale even when its collation reads C.
    const auto isC = [](const QString& l) { return l == QLatin1String("C") || l == QLatin1String("POSIX"); };
    const bool libc = order.provider == QLatin1String("c");
    if (libc && isC(order.collate) && isC(order.ctype) && order.encoding == QLatin1String("UTF8")) return std::nullopt;
    const QString provider = order.provider == QLatin1String("i")   ? QStringLiteral("ICU")
                             : order.provider == QLatin1String("b") ? QStringLiteral("builtin")
                                                                    : order.provider;
    const QString collation =
        libc ? order.collate : QStringLiteral("%1 %2").arg(provider, order.locale.isEmpty() ? order.collate : order.locale);
    return DbError(errServerUnfit,
                   QStringLiteral("Il database del server ha l'ordinamento %1/%2 e la codifica %3: una ditta richiede un "
                                  "database creato con ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' LOCALE_PROVIDER libc "
                                  "TEMPLATE template0, perché i codici si ordinino e confrontino come negli archivi. "
                                  "Creare il database con\n"
                                  "createdb -T template0 -E UTF8 --locale=C --locale-provider=libc -O UTENTE NOME\n"
                                  "e crearvi la ditta, o ripristinarvi la copia di questa (pg_restore -d NOME).")
                       .arg(collation, order.ctype, order.encoding));
}

const QString kLockTable = QStringLiteral("layer_locks");

namespace {

// A catalogue's oid, as pg_depend and pg_shdepend name it.
QString catalogue(const char* name) {
    return QStringLiteral("'pg_catalog.%1'::pg_catalog.regclass::pg_catalog.oid").arg(QLatin1String(name));
}

// The word of DROP and ALTER … OWNER for an object of the server's kind
// `type` (pg_identify_object's).
QString kindWord(const QString& type) {
    return QStringLiteral("CASE %1 WHEN 'composite type' THEN 'TYPE' WHEN 'statistics object' THEN 'STATISTICS' "
                          "ELSE pg_catalog.upper(pg_catalog.replace(%1, '-', ' ')) END")
        .arg(type);
}

// Who may hold anything in the company's database: the owner, its members
// and a superuser. The owner holds the first of the company's tables that
// the program names (the declarations' table), or of its schemas' tables;
// one not made yet is the current user's. A schema of pg_database_owner
// ("public" since PostgreSQL 15) is held by the database's holder.
const char* const kOwnerSql = R"SQL(
me AS (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = CURRENT_USER),
db AS (SELECT d.oid, d.datname::text AS name, d.datdba, d.datacl FROM pg_catalog.pg_database d
       WHERE d.datname = pg_catalog.current_database()),
wanted AS (SELECT w.name, w.pos FROM pg_catalog.unnest({schemas}) WITH ORDINALITY w(name, pos)),
spaces AS (SELECT n.oid, n.nspname::text AS name, n.nspowner, n.nspacl,
           n.nspowner = 'pg_database_owner'::pg_catalog.regrole::pg_catalog.oid AS dbowned,
           CASE WHEN n.nspowner = 'pg_database_owner'::pg_catalog.regrole::pg_catalog.oid THEN db.datdba
                ELSE n.nspowner END AS holder
           FROM pg_catalog.pg_namespace n, db),
data AS (SELECT s.*, (SELECT pg_catalog.min(w.pos) FROM wanted w WHERE w.name = s.name) AS pos FROM spaces s
         WHERE s.name IN (SELECT w.name FROM wanted w)),
citext AS (SELECT e.oid, e.extowner, e.extnamespace FROM pg_catalog.pg_extension e WHERE e.extname = 'citext'),
textns AS (SELECT s.* FROM spaces s WHERE s.name NOT IN (SELECT w.name FROM wanted w)
           AND (s.oid IN (SELECT c.extnamespace FROM citext c)
                OR (NOT EXISTS (SELECT FROM citext) AND s.name = {textschema}))),
tables AS (SELECT c.oid, c.relowner, c.relname::text AS relname, d.name || '.' || c.relname::text AS name, d.pos,
           pg_catalog.array_position({tables}, d.name || '.' || c.relname::text) AS listed
           FROM pg_catalog.pg_class c JOIN data d ON d.oid = c.relnamespace WHERE c.relkind IN ('r', 'p')),
company AS (SELECT t.* FROM tables t
            WHERE t.listed IS NOT NULL OR t.relname = {locks} OR pg_catalog.cardinality({tables}) = 0),
o AS (SELECT r.oid, r.rolname::text AS name FROM pg_catalog.pg_roles r
      WHERE r.oid = COALESCE((SELECT t.relowner FROM company t ORDER BY t.listed NULLS LAST, t.pos, t.name LIMIT 1),
                             (SELECT me.oid FROM me))),
trusted AS (SELECT r.oid FROM pg_catalog.pg_roles r, o
            WHERE r.oid = o.oid OR r.rolsuper OR pg_catalog.pg_has_role(r.oid, o.oid, 'MEMBER')),
)SQL";

// What the program made (given back to the owner when another's;
// where it is not named, the company's tables and the triggers on them
// that call functions of its schemas that the owner, a member or a
// superuser holds), what the server records as held by a role not trusted (temporary objects
// aside), the extensions' members, the triggers on the company's
// tables that the program did not make, and another role's extensions that
// the company stands on, with their schemas (kUsedSql): server-installed
// code, given to the owner in the catalogue, where all else of another
// role's is dropped. Another role's schema that holds something of the
// owner's, a member's or a superuser's (`homes`, with one such object) is
// given to the owner too, once the rest of it is dropped: a schema is a
// name space and runs nothing, and dropping it would take what is in it.
const char* const kHeldSql = R"SQL(
own AS (SELECT {pg_class} AS classid, t.oid AS objid, t.relowner AS holder FROM company t
        UNION ALL SELECT {pg_class}, q.oid, NULL FROM pg_catalog.pg_depend k
          JOIN pg_catalog.pg_class q ON q.oid = k.objid JOIN company t ON t.oid = k.refobjid
          WHERE k.classid = {pg_class} AND k.refclassid = {pg_class} AND k.deptype IN ('a', 'i') AND q.relkind = 'S'
        UNION ALL SELECT {pg_proc}, p.oid, p.proowner FROM pg_catalog.pg_proc p JOIN data d ON d.oid = p.pronamespace
          WHERE (pg_catalog.pg_identify_object({pg_proc}, p.oid, 0)).identity = ANY ({made})
        UNION ALL SELECT {pg_trigger}, g.oid, NULL FROM pg_catalog.pg_trigger g JOIN company t ON t.oid = g.tgrelid
          JOIN pg_catalog.pg_proc p ON p.oid = g.tgfoid
          WHERE (pg_catalog.pg_identify_object({pg_trigger}, g.oid, 0)).identity = ANY ({made})
          OR (pg_catalog.cardinality({made}) = 0 AND p.pronamespace IN (SELECT d.oid FROM data d)
              AND p.proowner IN (SELECT t.oid FROM trusted t))),
held AS (SELECT s.classid, s.objid, s.refobjid AS holder FROM pg_catalog.pg_shdepend s, db
         WHERE s.dbid = db.oid AND s.deptype = 'o' AND s.objsubid = 0 AND s.refobjid NOT IN (SELECT t.oid FROM trusted t)
         AND COALESCE((pg_catalog.pg_identify_object(s.classid, s.objid, 0)).schema, '') !~ '^pg_(toast_)?temp_'),
members AS (SELECT m.classid, m.objid, m.refobjid AS extension FROM pg_catalog.pg_depend m
            WHERE m.refclassid = {pg_extension} AND m.deptype = 'e'),
alien AS (SELECT h.classid, h.objid FROM held h
          WHERE (h.classid, h.objid) NOT IN (SELECT w.classid, w.objid FROM own w)
          AND (h.classid, h.objid) NOT IN (SELECT m.classid, m.objid FROM members m)
          AND NOT (h.classid = {pg_namespace} AND h.objid IN (SELECT d.oid FROM data d UNION ALL SELECT x.oid FROM textns x))
          AND NOT (h.classid = {pg_extension} AND h.objid IN (SELECT c.oid FROM citext c) AND EXISTS (SELECT FROM company))
          AND (h.classid, h.objid) NOT IN (SELECT k.classid, k.objid FROM kept k)),
strangers AS (SELECT {pg_trigger} AS classid, g.oid AS objid FROM pg_catalog.pg_trigger g JOIN tables t ON t.oid = g.tgrelid
              WHERE NOT g.tgisinternal AND ({pg_trigger}, g.oid) NOT IN (SELECT w.classid, w.objid FROM own w)),
kept AS (SELECT DISTINCT u.classid, u.objid FROM used u JOIN held h ON h.classid = u.classid AND h.objid = u.objid
         WHERE (u.classid = {pg_extension} AND u.objid NOT IN (SELECT c.oid FROM citext c))
         OR (u.classid = {pg_namespace} AND u.objid IN (SELECT e.extnamespace FROM pg_catalog.pg_extension e JOIN used x
               ON x.classid = {pg_extension} AND x.objid = e.oid)
             AND u.objid NOT IN (SELECT d.oid FROM data d UNION ALL SELECT x.oid FROM textns x))
         UNION SELECT m.classid, m.objid FROM homes m),
homes AS (SELECT h.classid, h.objid, w.classid AS vcls, w.objid AS vobj FROM held h
          CROSS JOIN LATERAL (SELECT k.classid, k.objid FROM pg_catalog.pg_depend k
            WHERE k.refclassid = {pg_namespace} AND k.refobjid = h.objid AND k.deptype = 'n'
            AND (k.classid, k.objid) NOT IN (SELECT e.classid, e.objid FROM held e)
            ORDER BY k.classid <> {pg_class}, k.objid LIMIT 1) w
          WHERE h.classid = {pg_namespace} AND h.objid NOT IN (SELECT d.oid FROM data d UNION ALL SELECT x.oid FROM textns x)),
)SQL";

// What the company stands on: its tables, and the tables, views and types
// that the owner, a member or a superuser holds in the database (outside
// the server's own schemas and extensions), with what is part of each (columns, defaults,
// constraints, indexes, rules; not the triggers, which are judged apart),
// all that those depend on, and what is part of that (a domain's checks),
// each with the table or type it was reached from. Another role's
// extension found there is kept and given to the owner (dropping it would
// take the company's columns along); an extension's member leads to its
// extension alone.
const char* const kUsedSql = R"SQL(
roots AS (SELECT {pg_class} AS classid, c.oid AS objid FROM pg_catalog.pg_class c JOIN spaces n ON n.oid = c.relnamespace
          WHERE c.oid IN (SELECT t.oid FROM company t)
          OR (c.relkind IN ('r', 'p', 'v', 'm', 'f') AND c.relowner IN (SELECT r.oid FROM trusted r)
              AND n.name !~ '^(pg_|information_schema$)' AND NOT EXISTS (SELECT FROM pg_catalog.pg_depend m
                WHERE m.classid = {pg_class} AND m.objid = c.oid AND m.deptype = 'e'))
          UNION ALL SELECT {pg_type}, y.oid FROM pg_catalog.pg_type y JOIN spaces n ON n.oid = y.typnamespace
          WHERE y.typrelid = 0 AND y.typowner IN (SELECT r.oid FROM trusted r) AND n.name !~ '^(pg_|information_schema$)'
          AND NOT EXISTS (SELECT FROM pg_catalog.pg_type e WHERE e.typarray = y.oid)
          AND NOT EXISTS (SELECT FROM pg_catalog.pg_depend m WHERE m.classid = {pg_type} AND m.objid = y.oid AND m.deptype = 'e')),
parts AS (SELECT r.classid, r.objid, r.classid AS vcls, r.objid AS vobj FROM roots r
          UNION SELECT k.classid, k.objid, r.classid, r.objid FROM roots r JOIN pg_catalog.pg_depend k
            ON k.refclassid = r.classid AND k.refobjid = r.objid AND k.deptype IN ('a', 'i') AND k.classid <> {pg_trigger}),
used(classid, objid, vcls, vobj) AS (
  SELECT k.refclassid, k.refobjid, p.vcls, p.vobj FROM parts p JOIN pg_catalog.pg_depend k
    ON k.classid = p.classid AND k.objid = p.objid AND k.deptype IN ('n', 'a', 'i', 'e')
  UNION
  SELECT k.classid, k.objid, u.vcls, u.vobj FROM used u, LATERAL (
    SELECT d.refclassid AS classid, d.refobjid AS objid, d.deptype = 'e' AS extension FROM pg_catalog.pg_depend d
    WHERE d.classid = u.classid AND d.objid = u.objid AND d.deptype IN ('n', 'a', 'i', 'e')
    UNION ALL SELECT d.classid, d.objid, false FROM pg_catalog.pg_depend d
    WHERE d.refclassid = u.classid AND d.refobjid = u.objid AND d.deptype IN ('a', 'i') AND d.classid <> {pg_trigger}) k
  WHERE k.extension OR NOT EXISTS (SELECT FROM pg_catalog.pg_depend m
                                   WHERE m.classid = u.classid AND m.objid = u.objid AND m.deptype = 'e')),
)SQL";

// What is dropped: another role's objects (a large object by lo_unlink,
// the server has no DROP for it) and those triggers, then all that
// depends on them (on an extension's members, a type's array type and a
// table's or composite type's row type too), each as deep as its longest
// chain, so that the deepest go first; nothing of the program's but a
// trigger, and no member of an operator family (it goes with its family),
// but where the family is the owner's, a member's or a superuser's: a
// member that stands on another role's operator or function takes its
// family along (with its classes, and what uses them), which the server
// would not drop otherwise;
// what goes along with another that is dropped (an operator class with its
// family) has no statement (listed). What is part of
// another object (a default, a check, an index, a domain's check, a view's
// rule) is dropped with that object, which has no statement of its own;
// but a table of the owner's, a member's or the program's, and a domain of
// theirs, stay: their part alone is changed (a column, by its number in
// `sub`) and changes have no statement but their own (changes). A domain
// that itself stands on what is dropped (its base type, its schema) is
// dropped, its columns changed first; such a table is left as it is.
// What stands on a changed column is told as standing on what the column
// stands on; a foreign key stands on the columns of both its ends (the
// server would add it again along with its own column's change, and
// refuse it where the two ends are no longer of one type). A partition is a table of its own, not a part of the table it
// is a partition of. An index whose collation is only that of the column
// it holds, which a change of the column's collation rebuilds, stays.
const char* const kDroppedSql = R"SQL(
doomed(classid, objid, sub, depth, pcls, pobj) AS (
  SELECT a.classid, a.objid, 0, 0, NULL::pg_catalog.oid, NULL::pg_catalog.oid FROM alien a
  UNION ALL SELECT s.classid, s.objid, 0, 0, NULL, NULL FROM strangers s
  UNION
  SELECT x.classid, x.objid, x.sub, t.depth + 1, CASE WHEN t.sub > 0 THEN t.pcls ELSE t.classid END,
    CASE WHEN t.sub > 0 THEN t.pobj ELSE t.objid END FROM doomed t
  CROSS JOIN LATERAL (SELECT t.classid, t.objid
    UNION ALL SELECT m.classid, m.objid FROM members m WHERE t.classid = {pg_extension} AND m.extension = t.objid
    UNION ALL SELECT {pg_type}, y.typarray FROM pg_catalog.pg_type y WHERE t.classid = {pg_type} AND y.oid = t.objid
    UNION ALL SELECT {pg_type}, y.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_type y ON y.oid IN (c.reltype,
      (SELECT z.typarray FROM pg_catalog.pg_type z WHERE z.oid = c.reltype)) WHERE t.classid = {pg_class} AND t.sub = 0 AND c.oid = t.objid
    UNION ALL SELECT {pg_opclass}, c.oid FROM pg_catalog.pg_opclass c WHERE t.classid = {pg_opfamily} AND c.opcfamily = t.objid
      AND ({pg_opclass}, c.oid) NOT IN (SELECT a.classid, a.objid FROM alien a)) s
  JOIN pg_catalog.pg_depend k ON k.refclassid = s.classid AND k.refobjid = s.objid
   AND (k.deptype = 'n' OR (t.sub > 0 AND k.deptype = 'a' AND k.classid = {pg_constraint}
        AND EXISTS (SELECT FROM pg_catalog.pg_constraint f WHERE f.oid = k.objid AND f.contype = 'f')))
   AND (t.sub = 0 OR k.refobjsubid = t.sub)
  LEFT JOIN LATERAL (SELECT COALESCE(o2.refclassid, o1.refclassid) AS classid, COALESCE(o2.refobjid, o1.refobjid) AS objid,
    CASE WHEN o2.refclassid IS NOT NULL THEN o1.refclassid END AS partcls, CASE WHEN o2.refclassid IS NOT NULL THEN o1.refobjid END AS partobj
    FROM pg_catalog.pg_depend o1 LEFT JOIN pg_catalog.pg_depend o2
    ON o2.classid = o1.refclassid AND o2.objid = o1.refobjid AND o2.deptype IN ('a', 'i') AND NOT {not_a_part:o2}
    WHERE o1.classid = k.classid AND o1.objid = k.objid AND o1.deptype IN ('a', 'i') AND NOT {not_a_part:o1} LIMIT 1) w
    ON k.classid <> {pg_trigger}
  CROSS JOIN LATERAL (SELECT COALESCE(w.classid, k.classid) AS classid, COALESCE(w.objid, k.objid) AS objid) p
  CROSS JOIN LATERAL (SELECT EXISTS (SELECT FROM pg_catalog.pg_class c WHERE p.classid = {pg_class} AND c.oid = p.objid
      AND c.relkind IN ('r', 'p') AND (c.relowner IN (SELECT r.oid FROM trusted r) OR c.oid IN (SELECT y.oid FROM company y)))
    OR EXISTS (SELECT FROM pg_catalog.pg_type y WHERE p.classid = {pg_type} AND y.oid = p.objid AND y.typtype = 'd'
      AND y.typowner IN (SELECT r.oid FROM trusted r)) AS stays) q
  CROSS JOIN LATERAL (SELECT
    CASE WHEN NOT q.stays THEN p.classid WHEN k.objsubid > 0 OR (k.classid, k.objid) <> (p.classid, p.objid)
         THEN COALESCE(w.partcls, k.classid) WHEN p.classid = {pg_type} THEN p.classid END AS classid,
    CASE WHEN NOT q.stays THEN p.objid ELSE COALESCE(w.partobj, k.objid) END AS objid,
    CASE WHEN q.stays AND k.classid = {pg_class} THEN k.objsubid ELSE 0 END AS sub) x
  WHERE t.depth < 16 AND (k.classid NOT IN ({pg_amop}, {pg_amproc}) OR EXISTS (SELECT FROM pg_catalog.pg_opfamily f
    WHERE p.classid = {pg_opfamily} AND f.oid = p.objid AND f.opfowner IN (SELECT r.oid FROM trusted r)))
  AND x.classid IS NOT NULL
  AND NOT (s.classid = {pg_collation} AND k.classid = {pg_class} AND EXISTS (SELECT FROM pg_catalog.pg_index i
    WHERE i.indexrelid = k.objid AND i.indexprs IS NULL AND i.indpred IS NULL AND NOT EXISTS (
      SELECT FROM pg_catalog.generate_subscripts(i.indcollation, 1) n
      LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[n]
      WHERE i.indcollation[n] = s.objid AND a.attcollation IS DISTINCT FROM s.objid)))
  AND (x.classid, x.objid, x.sub) <> (t.classid, t.objid, t.sub)
  AND (x.classid, x.objid) NOT IN (SELECT m2.classid, m2.objid FROM members m2)
  AND (x.sub > 0 OR (x.classid, x.objid) NOT IN (SELECT w2.classid, w2.objid FROM own w2) OR x.classid = {pg_trigger})
  AND (x.classid, x.objid) NOT IN (SELECT u.classid, u.objid FROM kept u)),
drops AS (SELECT t.classid, t.objid, t.sub, pg_catalog.max(t.depth) AS depth,
          (pg_catalog.array_agg(t.pcls ORDER BY t.depth DESC))[1] AS pcls,
          (pg_catalog.array_agg(t.pobj ORDER BY t.depth DESC))[1] AS pobj
          FROM doomed t GROUP BY t.classid, t.objid, t.sub),
)SQL";

// What of the owner's is changed, where it stands on what is dropped, so
// that its data stay: a default or a check taken from its table (or a
// check from its domain), an index dropped (a constraint's, with its
// constraint), a column turned into its domain's base type (a domain's
// value is its base type's as it is) or into text by its type's own output
// function, the server's: a cast of another role's from that type would
// run that role's code; a column that stands only on another role's
// collation keeps its type and takes the database's. `whole` is the table
// or domain that stays, `target` a column's new type, `rel` the table and
// `part` the column's, check's or index's name. What a table inherits (a
// partition's or a child table's column, check or index) the server
// changes only from the table it comes from, along with it (inherited):
// it has no statement of its own. A foreign key that stands on nothing
// dropped but the columns changed (restored) is taken away only while
// they change and then added again as it was, by its own definition: its
// rows already agree, and the key is the company's (the table it refers
// to named in full, whatever the session's path). Where a key it refers
// to loses a collation that tells apart less than the database's (one not
// deterministic: "a" may have matched "A"), the rows it has may no longer
// agree, and it is added for new rows alone (unchecked); the server adds
// no such key to a partitioned table, whose key is then taken away. So is
// one whose two ends would not be of one type once their columns change
// (one of them turned into text, the other into its domain's base type),
// which the server would refuse.
const char* const kChangesSql = R"SQL(
changes AS (
  SELECT r.classid, r.objid, r.sub, 'default' AS reason, pg_catalog.format('%s.%I', ti.identity, a.attname) AS identity,
    ti.identity AS whole, NULL::text AS target,
    pg_catalog.format('ALTER TABLE %s ALTER COLUMN %I DROP DEFAULT', ti.identity, a.attname) AS statement,
    NULL::pg_catalog.oid AS rel, a.attname::text AS part
  FROM drops r JOIN pg_catalog.pg_attrdef d ON r.classid = {pg_attrdef} AND d.oid = r.objid
  JOIN pg_catalog.pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum,
  LATERAL pg_catalog.pg_identify_object({pg_class}, d.adrelid, 0) ti
  UNION ALL SELECT r.classid, r.objid, r.sub, CASE WHEN c.conrelid <> 0 THEN 'constraint' ELSE 'domain-constraint' END,
    pg_catalog.quote_ident(c.conname), wi.identity, NULL, pg_catalog.format('ALTER %s %s DROP CONSTRAINT %I',
      CASE WHEN c.conrelid <> 0 THEN 'TABLE' ELSE 'DOMAIN' END, wi.identity, c.conname), NULLIF(c.conrelid, 0), c.conname::text
  FROM drops r JOIN pg_catalog.pg_constraint c ON r.classid = {pg_constraint} AND c.oid = r.objid,
  LATERAL pg_catalog.pg_identify_object(CASE WHEN c.conrelid <> 0 THEN {pg_class} ELSE {pg_type} END,
                                        CASE WHEN c.conrelid <> 0 THEN c.conrelid ELSE c.contypid END, 0) wi
  UNION ALL SELECT r.classid, r.objid, r.sub, 'index', ii.identity, ti.identity, NULL, 'DROP INDEX ' || ii.identity, x.indrelid,
    ii.name
  FROM drops r JOIN pg_catalog.pg_index x ON r.classid = {pg_class} AND r.sub = 0 AND x.indexrelid = r.objid,
  LATERAL pg_catalog.pg_identify_object({pg_class}, x.indexrelid, 0) ii,
  LATERAL pg_catalog.pg_identify_object({pg_class}, x.indrelid, 0) ti
  UNION ALL SELECT r.classid, r.objid, r.sub,
    CASE WHEN NOT cl.retyped THEN 'collation' WHEN tt.keeps THEN 'domain-column' ELSE 'column' END,
    pg_catalog.format('%s.%I', ti.identity, a.attname), ti.identity, CASE WHEN cl.retyped THEN v.target ELSE cl.same END,
    CASE WHEN cl.retyped
         THEN pg_catalog.format('ALTER TABLE %s ALTER COLUMN %I TYPE %s USING %s', ti.identity, a.attname, v.target, v.value)
         ELSE pg_catalog.format('ALTER TABLE %s ALTER COLUMN %I TYPE %s COLLATE pg_catalog."default"', ti.identity, a.attname,
                                cl.same) END, a.attrelid, a.attname::text
  FROM drops r JOIN pg_catalog.pg_attribute a ON r.classid = {pg_class} AND r.sub > 0 AND a.attrelid = r.objid AND a.attnum = r.sub
  JOIN pg_catalog.pg_type y ON y.oid = a.atttypid
  LEFT JOIN pg_catalog.pg_type b ON y.typtype = 'd' AND b.oid = y.typbasetype
  JOIN pg_catalog.pg_proc f ON f.oid = y.typoutput JOIN pg_catalog.pg_namespace fn ON fn.oid = f.pronamespace,
  LATERAL pg_catalog.pg_identify_object({pg_class}, a.attrelid, 0) ti,
  LATERAL (SELECT NOT EXISTS (SELECT FROM drops d WHERE d.classid = {pg_collation} AND d.objid = a.attcollation)
                  OR EXISTS (SELECT FROM drops d WHERE d.classid = {pg_type} AND d.objid IN (a.atttypid, y.typelem)) AS retyped,
                  CASE WHEN a.atttypmod < 0 THEN (pg_catalog.pg_identify_object({pg_type}, a.atttypid, 0)).identity
                       ELSE pg_catalog.format_type(a.atttypid, a.atttypmod) END AS same) cl,
  LATERAL (SELECT CASE WHEN b.oid IS NULL THEN NULL WHEN y.typtypmod < 0 THEN (pg_catalog.pg_identify_object({pg_type}, b.oid, 0)).identity
                       ELSE pg_catalog.format_type(b.oid, y.typtypmod) END AS base) bt,
  LATERAL (SELECT CASE WHEN bt.base IS NULL THEN pg_catalog.quote_ident(a.attname)
                       ELSE pg_catalog.format('%I::%s', a.attname, bt.base) END AS plain,
                  b.typowner IN (SELECT t.oid FROM trusted t) AS keeps) tt,
  LATERAL (SELECT CASE WHEN tt.keeps THEN bt.base ELSE 'pg_catalog.text' END AS target,
                  CASE WHEN tt.keeps THEN tt.plain ELSE pg_catalog.format('pg_catalog.textin(%I.%I(%s))', fn.nspname, f.proname, tt.plain)
                  END AS value) v),
inherited AS (
  SELECT c.classid, c.objid, c.sub FROM changes c JOIN pg_catalog.pg_attribute a
    ON c.classid = {pg_class} AND c.sub > 0 AND a.attrelid = c.objid AND a.attnum = c.sub WHERE a.attinhcount > 0
  UNION ALL SELECT c.classid, c.objid, c.sub FROM changes c JOIN pg_catalog.pg_constraint k
    ON c.classid = {pg_constraint} AND k.oid = c.objid WHERE k.coninhcount > 0
  UNION ALL SELECT c.classid, c.objid, c.sub FROM changes c JOIN pg_catalog.pg_class x
    ON c.classid = {pg_class} AND c.sub = 0 AND x.oid = c.objid WHERE x.relkind IN ('i', 'I') AND x.relispartition),
restored AS (
  SELECT c.classid, c.objid, c.identity, u.unchecked,
    pg_catalog.format('ALTER TABLE %s ADD CONSTRAINT %I %s%s', c.whole, k.conname, CASE WHEN rn.shown = rn.identity THEN rn.def
      ELSE pg_catalog.overlay(rn.def, rn.identity, pg_catalog.strpos(rn.def, ') REFERENCES ' || rn.shown || '(') + 13,
                              pg_catalog.length(rn.shown)) END,
      CASE WHEN u.unchecked AND k.convalidated THEN ' NOT VALID' END) AS statement
  FROM changes c JOIN pg_catalog.pg_constraint k ON c.classid = {pg_constraint} AND k.oid = c.objid
  JOIN pg_catalog.pg_class t ON t.oid = k.conrelid,
  LATERAL (SELECT pg_catalog.pg_get_constraintdef(k.oid) AS def, k.confrelid::pg_catalog.regclass::text AS shown,
                  (pg_catalog.pg_identify_object({pg_class}, k.confrelid, 0)).identity) rn,
  LATERAL (SELECT EXISTS (SELECT FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_collation l ON l.oid = a.attcollation
    JOIN changes g ON g.classid = {pg_class} AND g.objid = a.attrelid AND g.sub = a.attnum
    WHERE a.attrelid = k.confrelid AND a.attnum = ANY (k.confkey) AND NOT l.collisdeterministic) AS unchecked) u
  WHERE k.contype = 'f' AND k.conparentid = 0 AND NOT (u.unchecked AND t.relkind = 'p')
  AND NOT EXISTS (SELECT FROM pg_catalog.generate_subscripts(k.conkey, 1) n
    JOIN pg_catalog.pg_attribute fa ON fa.attrelid = k.conrelid AND fa.attnum = k.conkey[n]
    JOIN pg_catalog.pg_attribute pa ON pa.attrelid = k.confrelid AND pa.attnum = k.confkey[n]
    LEFT JOIN changes fc ON fc.classid = {pg_class} AND fc.objid = k.conrelid AND fc.sub = k.conkey[n]
     AND fc.reason IN ('column', 'domain-column')
    LEFT JOIN changes pc ON pc.classid = {pg_class} AND pc.objid = k.confrelid AND pc.sub = k.confkey[n]
     AND pc.reason IN ('column', 'domain-column')
    WHERE (fc.target IS NOT NULL OR pc.target IS NOT NULL) AND COALESCE(pg_catalog.to_regtype(fc.target), fa.atttypid)
      IS DISTINCT FROM COALESCE(pg_catalog.to_regtype(pc.target), pa.atttypid))
  AND NOT EXISTS (SELECT FROM pg_catalog.pg_depend d JOIN drops r
    ON r.classid = d.refclassid AND r.objid = d.refobjid AND r.sub = 0
    WHERE d.classid = {pg_constraint} AND d.objid = k.oid AND d.deptype = 'n')),
)SQL";

// Each finding with its statement, in the order they are run: the drops
// (event triggers first, which any later statement would fire), the
// database and the company's schemas given back, the rights to create
// (in those and in the schemas given to the owner below)
// and to hang triggers on the company's tables taken back, the program's objects and the members of extensions given
// back, another role's objects the company stands on given to the owner,
// citext given back in the catalogue, the foreign keys taken away while
// their columns changed added again (last, once all is the owner's).
const char* const kFindingsSql = R"SQL(
listed AS (
  SELECT 1 AS step, CASE WHEN i.type = 'event trigger' THEN 0 ELSE 1 END AS rank1, -r.depth AS rank2, 'drop' AS what,
    CASE WHEN (r.classid, r.objid) IN (SELECT a.classid, a.objid FROM alien a) THEN 'held'
         WHEN (r.classid, r.objid) IN (SELECT s.classid, s.objid FROM strangers s) THEN 'trigger' ELSE 'depends' END AS reason,
    i.type, i.identity, (SELECT h.holder FROM held h WHERE h.classid = r.classid AND h.objid = r.objid LIMIT 1) AS holder,
    NULL::pg_catalog.oid AS grantor, (pg_catalog.pg_identify_object(r.pcls, r.pobj, 0)).identity AS dependee,
    CASE WHEN i.type = 'large object' THEN pg_catalog.format('SELECT pg_catalog.lo_unlink(%s)', i.identity)
         ELSE 'DROP ' || {kind} || ' ' || i.identity END AS statement
  FROM drops r, LATERAL pg_catalog.pg_identify_object(r.classid, r.objid, 0) i
  WHERE (r.classid, r.objid, r.sub) NOT IN (SELECT c.classid, c.objid, c.sub FROM changes c)
  AND NOT EXISTS (SELECT FROM pg_catalog.pg_depend a JOIN drops d ON d.classid = a.refclassid AND d.objid = a.refobjid
                  WHERE a.classid = r.classid AND a.objid = r.objid AND a.deptype IN ('a', 'i') AND d.sub = 0)
  UNION ALL SELECT 2, 0, 0, 'database', NULL, 'database', db.name, db.datdba, NULL, NULL,
    pg_catalog.format('ALTER DATABASE %I OWNER TO %I', db.name, o.name)
  FROM db, o WHERE db.datdba NOT IN (SELECT t.oid FROM trusted t)
  UNION ALL SELECT 3, d.pos, 0, 'schema', NULL, 'schema', d.name, d.holder, NULL, NULL,
    pg_catalog.format('ALTER SCHEMA %I OWNER TO %I', d.name, o.name)
  FROM data d, db, o WHERE d.holder <> o.oid AND NOT (d.dbowned AND db.datdba NOT IN (SELECT t.oid FROM trusted t))
  UNION ALL SELECT 3, 0, 0, 'textschema', NULL, 'schema', x.name, x.holder, NULL, NULL,
    pg_catalog.format('ALTER SCHEMA %I OWNER TO %I', x.name, o.name)
  FROM textns x, o WHERE NOT x.dbowned AND x.holder NOT IN (SELECT t.oid FROM trusted t)
  UNION ALL SELECT 4, 0, 0, 'create-database', NULL, 'database', db.name, a.grantee, NULLIF(a.grantor, db.datdba), NULL,
    {revoke_database}
  FROM db, LATERAL pg_catalog.aclexplode(COALESCE(db.datacl, pg_catalog.acldefault('d', db.datdba))) a
  WHERE a.privilege_type = 'CREATE' AND a.grantee <> db.datdba
  AND (a.grantee = 0 OR a.grantee NOT IN (SELECT t.oid FROM trusted t))
  AND (a.grantor = db.datdba OR a.grantor IN (SELECT t.oid FROM trusted t))
  UNION ALL SELECT 4, 1, 0, 'create-schema', NULL, 'schema', x.name, a.grantee, NULLIF(a.grantor, x.nspowner), NULL,
    {revoke_schema}
  FROM (SELECT d.oid, d.name, d.nspowner, d.nspacl FROM data d UNION ALL SELECT t.oid, t.name, t.nspowner, t.nspacl FROM textns t
        UNION ALL SELECT s.oid, s.name, s.nspowner, s.nspacl FROM spaces s
        WHERE ({pg_namespace}, s.oid) IN (SELECT k.classid, k.objid FROM kept k)) x,
  LATERAL pg_catalog.aclexplode(COALESCE(x.nspacl, pg_catalog.acldefault('n', x.nspowner))) a
  WHERE a.privilege_type = 'CREATE' AND a.grantee <> x.nspowner
  AND (a.grantee = 0 OR a.grantee NOT IN (SELECT t.oid FROM trusted t))
  AND (a.grantor = x.nspowner OR a.grantor IN (SELECT t.oid FROM trusted t))
  UNION ALL SELECT 4, 2, 0, 'trigger-right', NULL, 'table', pg_catalog.format('%I.%I', rn.nspname, r.relname), a.grantee,
    NULLIF(a.grantor, r.relowner), NULL, {revoke_trigger}
  FROM tables t JOIN pg_catalog.pg_class r ON r.oid = t.oid JOIN pg_catalog.pg_namespace rn ON rn.oid = r.relnamespace,
  LATERAL pg_catalog.aclexplode(COALESCE(r.relacl, pg_catalog.acldefault('r', r.relowner))) a
  WHERE a.privilege_type = 'TRIGGER' AND a.grantee <> r.relowner
  AND (a.grantee = 0 OR a.grantee NOT IN (SELECT t2.oid FROM trusted t2))
  AND (a.grantor = r.relowner OR a.grantor IN (SELECT t2.oid FROM trusted t2))
  UNION ALL SELECT 5, 0, 0, 'own', NULL, i.type, i.identity, w.holder, NULL, NULL,
    pg_catalog.format('ALTER %s %s OWNER TO %I', {kind}, i.identity, o.name)
  FROM own w, o, LATERAL pg_catalog.pg_identify_object(w.classid, w.objid, 0) i
  WHERE w.holder NOT IN (SELECT t.oid FROM trusted t)
  UNION ALL SELECT 5, 1, 0, 'member', NULL, i.type, i.identity, h.holder, NULL, e.extname::text,
    pg_catalog.format('ALTER %s %s OWNER TO %I', {kind}, i.identity, o.name)
  FROM held h JOIN members m ON m.classid = h.classid AND m.objid = h.objid
  JOIN pg_catalog.pg_extension e ON e.oid = m.extension, o, LATERAL pg_catalog.pg_identify_object(h.classid, h.objid, 0) i
  WHERE ({pg_extension}, m.extension) NOT IN (SELECT r.classid, r.objid FROM drops r)
  UNION ALL SELECT 5, 2, 0, 'kept', v.type, i.type, i.identity, h.holder, NULL, v.identity,
    CASE WHEN k.classid = {pg_extension} THEN {give_extension}
         ELSE pg_catalog.format('ALTER %s %s OWNER TO %I', {kind}, i.identity, o.name) END
  FROM kept k JOIN held h ON h.classid = k.classid AND h.objid = k.objid, o,
  LATERAL pg_catalog.pg_identify_object(k.classid, k.objid, 0) i,
  LATERAL (SELECT w.type, w.identity
           FROM (SELECT u.classid, u.objid, u.vcls, u.vobj FROM used u UNION ALL SELECT m.* FROM homes m) u,
                LATERAL pg_catalog.pg_identify_object(u.vcls, u.vobj, 0) w
           WHERE u.classid = k.classid AND u.objid = k.objid ORDER BY u.vcls <> {pg_class}, w.identity LIMIT 1) v
  UNION ALL SELECT 6, 0, 0, 'citext', NULL, 'extension', 'citext', c.extowner, NULL, NULL, {give_citext}
  FROM citext c, o WHERE c.extowner NOT IN (SELECT t.oid FROM trusted t) AND EXISTS (SELECT FROM company)
  UNION ALL SELECT 7, 0, 0, 'restore', NULL, 'table constraint', r.identity, NULL, NULL, NULL, r.statement FROM restored r),
findings AS (SELECT l.*, NULL::text AS whole, NULL::text AS target, NULL::text AS heirs FROM listed l
  UNION ALL SELECT 1, 1, -r.depth, 'change',
    COALESCE((SELECT CASE WHEN k.unchecked THEN 'unchecked' ELSE 'restored' END FROM restored k
              WHERE k.classid = c.classid AND k.objid = c.objid), c.reason),
    i.type, c.identity,
    (SELECT h.holder FROM held h WHERE h.classid = r.pcls AND h.objid = r.pobj LIMIT 1), NULL, i.identity, c.statement,
    c.whole, c.target, hr.heirs
  FROM changes c JOIN drops r ON r.classid = c.classid AND r.objid = c.objid AND r.sub = c.sub,
  LATERAL pg_catalog.pg_identify_object(r.pcls, r.pobj, 0) i,
  LATERAL (WITH RECURSIVE below(oid) AS (
             SELECT h.inhrelid FROM pg_catalog.pg_inherits h WHERE h.inhparent = c.rel
             UNION SELECT h.inhrelid FROM pg_catalog.pg_inherits h JOIN below b ON h.inhparent = b.oid)
           SELECT pg_catalog.string_agg(c2.whole, ', ' ORDER BY c2.whole) AS heirs FROM changes c2
           WHERE (c2.classid, c2.objid, c2.sub) IN (SELECT n.classid, n.objid, n.sub FROM inherited n)
           AND c2.rel IN (SELECT b.oid FROM below b) AND c2.reason = c.reason AND c2.part = c.part) hr
  WHERE (c.classid, c.objid, c.sub) NOT IN (SELECT n.classid, n.objid, n.sub FROM inherited n))
SELECT pg_catalog.jsonb_build_object('owner', o.name, 'database', db.name, 'made', EXISTS (SELECT FROM company),
  'findings', pg_catalog.jsonb_agg(pg_catalog.jsonb_build_object('what', f.what, 'reason', f.reason, 'type', f.type,
    'identity', f.identity, 'holder', CASE WHEN f.holder = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(f.holder)::text END,
    'grantor', pg_catalog.pg_get_userbyid(f.grantor)::text, 'on', f.dependee, 'statement', f.statement,
    'whole', f.whole, 'target', f.target, 'heirs', f.heirs)
    ORDER BY f.step, f.rank1, f.rank2, f.identity, f.statement))::text
FROM findings f, o, db GROUP BY o.name, db.name
)SQL";

// A right taken back from the grantee `a` of an entry of `acl`: as the role
// that gave it, where not the holder (the server takes a right back only
// from whom it was given by), with those it was given on to. `object` is
// the SQL of the object's kind and quoted name ("DATABASE d").
QString revokeRight(const QString& right, const QString& object, const QString& holder, const QString& acl) {
    return QStringLiteral(
               "CASE WHEN a.grantor <> %3 THEN pg_catalog.format('SET ROLE %I; ', pg_catalog.pg_get_userbyid(a.grantor)) "
               "ELSE '' END || pg_catalog.format('REVOKE %1 ON %s FROM %s', %2, CASE WHEN a.grantee = 0 THEN 'PUBLIC' "
               "ELSE pg_catalog.quote_ident(pg_catalog.pg_get_userbyid(a.grantee)::text) END) || "
               "CASE WHEN EXISTS (SELECT FROM pg_catalog.aclexplode(%4) p WHERE p.grantor = a.grantee "
               "AND p.grantee <> a.grantee AND p.privilege_type = '%1') THEN ' CASCADE' ELSE '' END || "
               "CASE WHEN a.grantor <> %3 THEN '; RESET ROLE' ELSE '' END")
        .arg(right, object, holder, acl);
}

QString revokeCreate(bool database) {
    return database ? revokeRight(QStringLiteral("CREATE"), QStringLiteral("'DATABASE ' || pg_catalog.quote_ident(db.name)"),
                                  QStringLiteral("db.datdba"),
                                  QStringLiteral("COALESCE(db.datacl, pg_catalog.acldefault('d', db.datdba))"))
                    : revokeRight(QStringLiteral("CREATE"), QStringLiteral("'SCHEMA ' || pg_catalog.quote_ident(x.name)"),
                                  QStringLiteral("x.nspowner"),
                                  QStringLiteral("COALESCE(x.nspacl, pg_catalog.acldefault('n', x.nspowner))"));
}

// The right to hang a trigger on a table of the company (`r`, in schema
// `rn`): its trigger would run with the rights of whoever writes there.
QString revokeTrigger() {
    return revokeRight(QStringLiteral("TRIGGER"), QStringLiteral("'TABLE ' || pg_catalog.format('%I.%I', rn.nspname, r.relname)"),
                       QStringLiteral("r.relowner"), QStringLiteral("COALESCE(r.relacl, pg_catalog.acldefault('r', r.relowner))"));
}

// Whether the dependency `d` (a row of pg_depend) ties no part to a whole
// that goes or stays with it: a column on its own table (a partition key),
// or a partition on the table it is a partition of, which the server keeps
// as a part of that table but is a table of its own, whose column, default
// or check is changed there.
QString notAPart(const QString& d) {
    return QStringLiteral("((%1.classid = %1.refclassid AND %1.objid = %1.refobjid) OR (%1.classid = {pg_class} "
                          "AND %1.refclassid = {pg_class} AND %1.objsubid = 0 AND %1.refobjsubid = 0 AND EXISTS (SELECT "
                          "FROM pg_catalog.pg_inherits h WHERE h.inhrelid = %1.objid AND h.inhparent = %1.refobjid)))")
        .arg(d);
}

// An extension (its name the SQL `name`) given to the owner in this
// database's catalogue alone: the server gives an extension to another role
// only with REASSIGN OWNED, which hands over all that role holds, databases
// of the cluster included.
QString giveExtension(const QString& name) {
    return QStringLiteral(
               "pg_catalog.format('UPDATE pg_catalog.pg_shdepend SET refobjid = %1$L::pg_catalog.regrole WHERE dbid = (SELECT "
               "d.oid FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database()) AND classid = "
               "''pg_catalog.pg_extension''::pg_catalog.regclass AND objid = (SELECT e.oid FROM pg_catalog.pg_extension e WHERE "
               "e.extname = %2$L) AND deptype = ''o''; UPDATE pg_catalog.pg_extension SET extowner = %1$L::pg_catalog.regrole "
               "WHERE extname = %2$L', pg_catalog.quote_ident(o.name), ") +
           name + QLatin1Char(')');
}

}  // namespace

QString untrustedHoldingSql(const CompanyCheck& company) {
    QString sql = QStringLiteral("WITH RECURSIVE") + QLatin1String(kOwnerSql) + QLatin1String(kUsedSql) + QLatin1String(kHeldSql) +
                  QLatin1String(kDroppedSql) + QLatin1String(kChangesSql) + QLatin1String(kFindingsSql);
    const std::pair<const char*, QString> pieces[] = {
        {"{not_a_part:o1}", notAPart(QStringLiteral("o1"))},
        {"{not_a_part:o2}", notAPart(QStringLiteral("o2"))},
        {"{revoke_database}", revokeCreate(true)},
        {"{revoke_schema}", revokeCreate(false)},
        {"{revoke_trigger}", revokeTrigger()},
        {"{give_citext}", giveExtension(QStringLiteral("'citext'"))},
        {"{give_extension}",
         giveExtension(QStringLiteral("(SELECT e.extname::text FROM pg_catalog.pg_extension e WHERE e.oid = k.objid)"))},
        {"{kind}", kindWord(QStringLiteral("i.type"))},
        {"{schemas}", company.schemas},
        {"{tables}", company.tables},
        {"{made}", company.made},
        {"{textschema}", company.textSchema},
        {"{locks}", QStringLiteral("'%1'").arg(kLockTable)},
        {"{pg_class}", catalogue("pg_class")},
        {"{pg_attrdef}", catalogue("pg_attrdef")},
        {"{pg_constraint}", catalogue("pg_constraint")},
        {"{pg_type}", catalogue("pg_type")},
        {"{pg_proc}", catalogue("pg_proc")},
        {"{pg_trigger}", catalogue("pg_trigger")},
        {"{pg_namespace}", catalogue("pg_namespace")},
        {"{pg_extension}", catalogue("pg_extension")},
        {"{pg_amop}", catalogue("pg_amop")},
        {"{pg_amproc}", catalogue("pg_amproc")},
        {"{pg_collation}", catalogue("pg_collation")},
        {"{pg_opfamily}", catalogue("pg_opfamily")},
        {"{pg_opclass}", catalogue("pg_opclass")},
    };
    for (const auto& [name, value] : pieces) sql.replace(QLatin1String(name), value);
    return sql;
}

std::optional<UntrustedHolding> UntrustedHolding::of(Statement& row, int column) {
    if (row.value(column).isNull()) return std::nullopt;
    const QJsonObject all = QJsonDocument::fromJson(row.value(column).toString().toUtf8()).object();
    UntrustedHolding h;
    h.owner = all.value(QLatin1String("owner")).toString();
    h.database = all.value(QLatin1String("database")).toString();
    h.made = all.value(QLatin1String("made")).toBool();
    for (const QJsonValue& v : all.value(QLatin1String("findings")).toArray()) {
        const QJsonObject f = v.toObject();
        const auto text = [&f](const char* key) { return f.value(QLatin1String(key)).toString(); };
        h.findings.push_back({text("what"), text("reason"), text("type"), text("identity"), text("holder"), text("grantor"),
                              text("on"), text("statement"), text("whole"), text("target"), text("heirs")});
    }
    if (h.findings.empty()) return std::nullopt;
    return h;
}

namespace {

// An object of the server's kind, with its article.
QString objectKind(const QString& type) {
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("table"), QStringLiteral("la tabella")},
        {QStringLiteral("foreign table"), QStringLiteral("la tabella esterna")},
        {QStringLiteral("view"), QStringLiteral("la vista")},
        {QStringLiteral("materialized view"), QStringLiteral("la vista materializzata")},
        {QStringLiteral("sequence"), QStringLiteral("la sequenza")},
        {QStringLiteral("composite type"), QStringLiteral("il tipo")},
        {QStringLiteral("type"), QStringLiteral("il tipo")},
        {QStringLiteral("domain"), QStringLiteral("il dominio")},
        {QStringLiteral("function"), QStringLiteral("la funzione")},
        {QStringLiteral("aggregate"), QStringLiteral("l'aggregato")},
        {QStringLiteral("procedure"), QStringLiteral("la procedura")},
        {QStringLiteral("operator"), QStringLiteral("l'operatore")},
        {QStringLiteral("cast"), QStringLiteral("la conversione di tipo")},
        {QStringLiteral("trigger"), QStringLiteral("il trigger")},
        {QStringLiteral("table constraint"), QStringLiteral("il vincolo")},
        {QStringLiteral("index"), QStringLiteral("l'indice")},
        {QStringLiteral("domain constraint"), QStringLiteral("il vincolo")},
        {QStringLiteral("event trigger"), QStringLiteral("il trigger di evento")},
        {QStringLiteral("schema"), QStringLiteral("lo schema")},
        {QStringLiteral("extension"), QStringLiteral("l'estensione")},
        {QStringLiteral("collation"), QStringLiteral("l'ordinamento")},
        {QStringLiteral("conversion"), QStringLiteral("la conversione")},
        {QStringLiteral("operator class"), QStringLiteral("la classe di operatori")},
        {QStringLiteral("operator family"), QStringLiteral("la famiglia di operatori")},
        {QStringLiteral("text search configuration"), QStringLiteral("la configurazione di ricerca")},
        {QStringLiteral("text search dictionary"), QStringLiteral("il dizionario di ricerca")},
        {QStringLiteral("statistics object"), QStringLiteral("la statistica")},
        {QStringLiteral("policy"), QStringLiteral("la regola di accesso")},
        {QStringLiteral("rule"), QStringLiteral("la regola di riscrittura")},
        {QStringLiteral("language"), QStringLiteral("il linguaggio")},
        {QStringLiteral("large object"), QStringLiteral("il large object")},
    };
    return kinds.value(type, QStringLiteral("l'oggetto (%1)").arg(type));
}

// Who may create there: a role, or every role.
QString creator(const UntrustedHolding::Finding& f) {
    QString who = f.holder == QLatin1String("PUBLIC") ? QStringLiteral("ogni utente del server")
                                                       : QStringLiteral("anche l'utente %1").arg(f.holder);
    if (!f.grantor.isEmpty()) who += QStringLiteral(", per un diritto che gli ha dato l'utente %1").arg(f.grantor);
    return who;
}

// How an extension is given: the server gives one to another role only
// with all that role holds, in the other databases too.
QString inCatalogueAlone(const UntrustedHolding::Finding& f) {
    return QStringLiteral(" nel solo catalogo di questo database, perché il server non ha un'istruzione che dia un'estensione a "
                          "un altro utente senza dargli tutto ciò che l'utente %1 possiede, anche negli altri database")
        .arg(f.holder);
}

// A part of the owner's table or domain that stands on what is dropped:
// what of it goes, and what stays, with its data.
QString changeLine(const UntrustedHolding::Finding& f) {
    const QString uses = QStringLiteral("usa %1 %2, da togliere:").arg(objectKind(f.type), f.on);
    // What inherits it (a partition, a child table) changes with it: the
    // server changes it there only from the table it comes from.
    const auto along = [&f](bool column) {
        return f.heirs.isEmpty() ? QString()
               : column ? QStringLiteral(", e con essa quelle delle tabelle che la ereditano (%1)").arg(f.heirs)
                        : QStringLiteral(", e con esso quelli delle tabelle che lo ereditano (%1)").arg(f.heirs);
    };
    if (f.reason == QLatin1String("default"))
        return QStringLiteral("il valore predefinito della colonna %1 %2 si toglie il valore predefinito, la colonna resta "
                              "con i suoi dati")
            .arg(f.identity, uses);
    if (f.reason == QLatin1String("constraint"))
        return QStringLiteral("il vincolo %1 della tabella %2 %3 si toglie il vincolo%4, la tabella resta con i suoi dati")
            .arg(f.identity, f.whole, uses, along(false));
    if (f.reason == QLatin1String("restored"))
        return QStringLiteral("il vincolo %1 della tabella %2 %3 si toglie il vincolo%4 prima che le sue colonne cambino e lo "
                              "si rimette poi com'era, sui dati che già vi corrispondono: la chiave esterna resta, e la tabella "
                              "con i suoi dati")
            .arg(f.identity, f.whole, uses, along(false));
    if (f.reason == QLatin1String("unchecked"))
        return QStringLiteral("il vincolo %1 della tabella %2 %3 si toglie il vincolo prima che le sue colonne cambino e lo si "
                              "rimette poi per le sole righe nuove (NOT VALID), perché quelle che ha già si confrontavano "
                              "secondo un ordinamento che non distingue tutto ciò che distingue quello del database: la chiave "
                              "esterna resta, e la tabella con i suoi dati")
            .arg(f.identity, f.whole, uses);
    if (f.reason == QLatin1String("domain-constraint"))
        return QStringLiteral("il vincolo %1 del dominio %2 %3 si toglie il vincolo, il dominio resta").arg(f.identity, f.whole, uses);
    if (f.reason == QLatin1String("index"))
        return QStringLiteral("l'indice %1 della tabella %2 %3 si toglie l'indice, che non tiene dati propri, la tabella resta "
                              "con i suoi dati")
            .arg(f.identity, f.whole, uses);
    if (f.reason == QLatin1String("collation"))
        return QStringLiteral("la colonna %1 %2 la colonna prende l'ordinamento del database%3, resta del tipo %4 e tiene i "
                              "suoi valori")
            .arg(f.identity, uses, along(true), f.target);
    const QString is = QStringLiteral("la colonna %1 %2 la colonna diventa del tipo %3").arg(f.identity, uses, f.target);
    if (f.reason == QLatin1String("domain-column"))
        return QStringLiteral("%1 su cui il dominio si basa e tiene i suoi valori%2").arg(is, along(true));
    return QStringLiteral("%1 e tiene i suoi valori, scritti come testo%2").arg(is, along(true));
}

// One line of a refusal: what was found, whose it is, and what is done with it.
QString findingLine(const UntrustedHolding::Finding& f) {
    if (f.what == QLatin1String("change")) return changeLine(f);
    const QString held = QStringLiteral("appartiene all'utente %1,").arg(f.holder);
    const QString what = objectKind(f.type) + QLatin1Char(' ') + f.identity;
    if (f.what == QLatin1String("drop")) {
        if (f.reason == QLatin1String("trigger"))
            return QStringLiteral("%1, su una tabella della ditta, non è stato fatto dal programma: da togliere").arg(what);
        if (f.reason == QLatin1String("depends"))
            return QStringLiteral("%1 dipende da %2: da togliere prima%3")
                .arg(what, f.on, f.type.endsWith(QLatin1String("view")) ? QStringLiteral(" (una vista non tiene dati)") : QString());
        return QStringLiteral("%1 %2 da togliere").arg(what, held);
    }
    if (f.what == QLatin1String("database")) return QStringLiteral("il database %1 %2 da dare al proprietario").arg(f.identity, held);
    if (f.what == QLatin1String("schema"))
        return QStringLiteral("lo schema %1, un archivio della ditta, %2 da dare al proprietario").arg(f.identity, held);
    if (f.what == QLatin1String("textschema"))
        return QStringLiteral("lo schema %1, dove la ditta tiene l'estensione citext che confronta i codici, %2 da dare al "
                              "proprietario")
            .arg(f.identity, held);
    if (f.what == QLatin1String("create-database"))
        return QStringLiteral("nel database %1 può creare oggetti %2: diritto da togliere").arg(f.identity, creator(f));
    if (f.what == QLatin1String("create-schema"))
        return QStringLiteral("nello schema %1 può creare oggetti %2: diritto da togliere").arg(f.identity, creator(f));
    if (f.what == QLatin1String("trigger-right"))
        return QStringLiteral("sulla tabella %1 della ditta può aggiungere trigger %2, che verrebbero eseguiti con i diritti "
                              "di chi la aggiorna: diritto da togliere")
            .arg(f.identity, creator(f));
    if (f.what == QLatin1String("own")) return QStringLiteral("%1, della ditta, %2 da dare al proprietario").arg(what, held);
    if (f.what == QLatin1String("member"))
        return QStringLiteral("%1, parte dell'estensione %2, %3 da dare al proprietario").arg(what, f.on, held);
    if (f.what == QLatin1String("kept"))
        return QStringLiteral("%1 %2 ma %3 %4 della ditta ne dipende: da dare al proprietario%5, perché toglierlo "
                              "toglierebbe anche ciò che della ditta ne dipende, con i suoi dati")
            .arg(what, held, objectKind(f.reason), f.on, f.type == QLatin1String("extension") ? inCatalogueAlone(f) : QString());
    return QStringLiteral("l'estensione citext, che confronta i codici della ditta, %1 da dare al proprietario%2")
        .arg(held, inCatalogueAlone(f));
}

}  // namespace

DbError UntrustedHolding::refusal(const QString& place) const {
    QStringList lines, statements;
    bool changes = false, restores = false;
    for (const Finding& f : findings) {
        // A key added again is told with its taking away.
        if (f.what != QLatin1String("restore")) lines << QStringLiteral("- ") + findingLine(f);
        statements << f.statement;
        changes = changes || f.what == QLatin1String("change");
        restores = restores || f.what == QLatin1String("restore");
    }
    const QString whose = made ? QStringLiteral("a cui appartengono le sue tabelle")
                               : QStringLiteral("che la crea");
    const QString changed = changes ? QStringLiteral(", prima cambiano ciò che del proprietario ne dipende in modo che i suoi "
                                                     "dati restino,")
                                    : QString();
    const QString restored = restores ? QStringLiteral(", e infine rimettono le chiavi esterne tolte") : QString();
    return DbError(
        errServerUnfit,
        QStringLiteral("Nel %1 la ditta è dell'utente %2, %3. Nessun altro, se non i membri di quell'utente e gli "
                       "amministratori del server, deve possedervi qualcosa o potervi creare oggetti: potrebbe toglierne i "
                       "dati o farvi eseguire ciò che vuole con i diritti di chi usa la ditta. Invece:\n%4.\nNulla è stato "
                       "creato né modificato. Un amministratore del server controlli quegli oggetti ed esegua una volta, in "
                       "quest'ordine, queste istruzioni, che tolgono per nome, senza CASCADE, ciò che altri vi hanno "
                       "messo%5 e danno al proprietario ciò che è della ditta%6 (%7, eseguite nel database %8).")
            .arg(place, owner, whose, lines.join(QStringLiteral(";\n")), changed, restored, statements.join(QStringLiteral("; ")),
                 database));
}

namespace {

// What every connection of the layer gives the library besides the string:
// its text in UTF-8, its name in the server's views, the timeout, and the
// settings the session's reading and writing depend on (sessionOptions).
const char* const kConnectKeys[] = {"dbname", "client_encoding", "application_name", "connect_timeout", "options", nullptr};

// What a session reads, writes and compares must not depend on what a
// database, a role or the server's configuration sets (ALTER DATABASE …
// SET, ALTER ROLE … SET, postgresql.conf): each setting that changes a
// value's text, a literal's meaning or a comparison is given at the login,
// where it stands over all of those and costs no round trip.
//  - extra_float_digits 3: a double's text is the shortest that reads back
//    as the same double (below 1 the server rounds it: at -15 an amount of
//    50121.78 reads 50000, and is saved back so);
//  - DateStyle, IntervalStyle, TimeZone, bytea_output, the lc_ formats,
//    xmloption: the texts of dates, times, intervals, bytes, and the
//    formatting functions' words, as the program reads them;
//  - standard_conforming_strings on, backslash_quote: a backslash in a
//    literal is a backslash (the ESCAPE '\' of every LIKE included);
//  - transform_null_equals off: "= NULL" is never true, as in SQLite;
//  - array_nulls on, quote_all_identifiers off: arrays and names read as
//    written;
//  - gin_fuzzy_search_limit 0: a GIN index's search returns every row;
//  - exit_on_error off: a refused statement (a duplicate key) leaves the
//    session, and its locks, alive;
//  - default_transaction_isolation read committed (no transaction is
//    retried: a serializable one could fail any save under others');
//  - row_security on, check_function_bodies on: the server's defaults;
//  - client_min_messages warning, jit off: no notices in the program's
//    output; the layer's statements are short, or made short on purpose (a
//    count slice by slice), and compiling one costs hundreds of
//    milliseconds, more than the statement itself, whenever the planner's
//    estimate passes its threshold.
// What the administrator sets that changes no value is left as set: the
// statement timeout (a measured read sets its own, and resets it after),
// the idle timeouts, a read-only default (told in its words at the first
// write), the messages' language; the wait for a lock is the workspace's.
// The search path is given too, the server's catalogue and then the
// session's own temporary objects (named last, so that none stands for a
// table of the catalogue's): from its first statement a session resolves no
// name to a schema that the database or the role put on the path, where
// another role's operator or function that matched a statement's arguments
// better would run with this user's rights. The company's schemas are put
// on it once they are checked (Connection::setServerSearchPath).
// session_replication_role, which only an administrator may set, is looked
// at after the login (sessionChecks).
const char kSessionOptions[] =
    "-c search_path=pg_catalog,pg_temp -c extra_float_digits=3 -c DateStyle=ISO,YMD -c IntervalStyle=postgres "
    "-c TimeZone=UTC -c bytea_output=hex "
    "-c lc_numeric=C -c lc_monetary=C -c lc_time=C -c xmloption=content -c standard_conforming_strings=on "
    "-c backslash_quote=safe_encoding -c transform_null_equals=off -c array_nulls=on -c quote_all_identifiers=off "
    "-c gin_fuzzy_search_limit=0 -c exit_on_error=off -c default_transaction_isolation=read\\ committed "
    "-c default_transaction_deferrable=off -c row_security=on -c check_function_bodies=on "
    "-c client_min_messages=warning -c jit=off";

// The login's own options: the connection string's, or PGOPTIONS.
QByteArray ownOptions(PQconninfoOption* opts) {
    const QByteArray own = keywordOf(opts, "options").toUtf8();
    return own.isEmpty() ? qgetenv("PGOPTIONS") : own;
}

// The login's options: its own, then the session's, which the server
// applies last.
QByteArray sessionOptions(PQconninfoOption* opts) {
    const QByteArray own = ownOptions(opts);
    return own.isEmpty() ? QByteArray(kSessionOptions) : own + ' ' + kSessionOptions;
}

// The server reads a backslash in the options as taking the character
// after it as it is: one left at their end would take the blank before the
// session's options, and join their first to the login's last.
void refuseOpenEndedOptions(PQconninfoOption* opts) {
    const QByteArray own = ownOptions(opts);
    qsizetype backslashes = 0;
    while (backslashes < own.size() && own.at(own.size() - 1 - backslashes) == '\\') ++backslashes;
    if (backslashes % 2 == 0) return;
    const QString why = QStringLiteral("finiscono con una barra rovesciata (\\), che il server unirebbe alle opzioni del "
                                       "programma: toglierla, o raddoppiarla se fa parte dell'ultimo valore.");
    if (!keywordOf(opts, "options").isEmpty())
        throw badSetting(QStringLiteral("Le opzioni del collegamento (options) %1").arg(why));
    throw DbError(errServerUnreachable,
                  QStringLiteral("Le opzioni del collegamento al server, nella variabile d'ambiente PGOPTIONS, %1").arg(why));
}

// One place of a connection string's list: a host with its address and
// port, the three lists paired as the library pairs them.
struct Place {
    QByteArray host, hostaddr, port;
};

// None when the lists do not pair: the library then refuses the string
// itself.
std::vector<Place> placesOf(PQconninfoOption* opts) {
    const auto list = [opts](const char* keyword) {
        const QByteArray v = keywordOf(opts, keyword).toUtf8();
        return v.isEmpty() ? QList<QByteArray>() : v.split(',');
    };
    const QList<QByteArray> hosts = list("host"), addresses = list("hostaddr"), ports = list("port");
    const qsizetype n = !addresses.isEmpty() ? addresses.size() : std::max<qsizetype>(hosts.size(), 1);
    if ((!hosts.isEmpty() && hosts.size() != n) || (ports.size() > 1 && ports.size() != n)) return {};
    std::vector<Place> places;
    for (qsizetype i = 0; i < n; ++i)
        places.push_back({hosts.value(i), addresses.value(i), ports.size() == 1 ? ports.first() : ports.value(i)});
    return places;
}

// The place the library is trying: the first from `from` on that names its
// host and port, or from the list's start again when it went back to it (a
// second round for a standby); else an empty entry, which stands for the
// library's default.
std::size_t placeTried(pg_conn* conn, const std::vector<Place>& places, std::size_t first, std::size_t from) {
    const QByteArray host = PQhost(conn), port = PQport(conn);
    const auto named = [](const Place& p) { return !p.host.isEmpty() ? p.host : p.hostaddr; };
    const auto portOf = [&port](const Place& p) { return p.port.isEmpty() || p.port == port; };
    for (std::size_t i = from; i < places.size(); ++i)
        if (named(places[i]) == host && portOf(places[i])) return i;
    for (std::size_t i = first; i < from; ++i)
        if (named(places[i]) == host && portOf(places[i])) return i;
    for (std::size_t i = from; i < places.size(); ++i)
        if (named(places[i]).isEmpty() && portOf(places[i])) return i;
    return from;
}

// The connection string of the places from the `first` on, all else as it
// was.
QByteArray placesFrom(PQconninfoOption* opts, const std::vector<Place>& places, std::size_t first) {
    QList<QByteArray> hosts, addresses, ports;
    for (std::size_t i = first; i < places.size(); ++i) {
        hosts << places[i].host;
        addresses << places[i].hostaddr;
        ports << places[i].port;
    }
    QByteArray out;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o) {
        QByteArray v = o->val;
        // A list stays unset when it was; the ports stay one for all when they were.
        if (!v.isEmpty() && qstrcmp(o->keyword, "host") == 0) v = hosts.join(',');
        if (!v.isEmpty() && qstrcmp(o->keyword, "hostaddr") == 0) v = addresses.join(',');
        if (v.contains(',') && qstrcmp(o->keyword, "port") == 0) v = ports.join(',');
        if (v.isEmpty()) continue;
        v.replace('\\', "\\\\").replace('\'', "\\'");
        out += o->keyword + QByteArray("='") + v + "' ";
    }
    return out;
}

// A descriptor that turns readable once the stop is asked, for a wait on
// the server's socket to end at once.
class StopWake {
public:
    explicit StopWake(const StopSignal& stop) : stop_(stop), fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        const int fd = fd_;
        id_ = stop_.whileRunning([fd] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
        });
    }
    ~StopWake() {
        stop_.letGo(id_);
        if (fd_ >= 0) ::close(fd_);
    }
    StopWake(const StopWake&) = delete;
    StopWake& operator=(const StopWake&) = delete;
    int fd() const { return fd_; }

private:
    const StopSignal& stop_;
    int fd_;
    int id_ = 0;
};

// The library's connect made step by step: so that a stop asked meanwhile
// (a count no longer wanted) ends it at once instead of after the server's
// answer or the connection's timeout, and so that the server's refusal
// carries its code (the library's verbose words, asked for before the first
// step: see loginAnswerOf). The timeout is kept as the library keeps it:
// `seconds` (at least 2) for each address of each host, none when 0; a host
// that takes the connection and never answers is left for the next of the
// list, as the library's own connect leaves it. Returns the connection,
// made or failed; `detail` gets the lines of the places left before, in the
// library's words.
pg_conn* connectInSteps(PQconninfoOption* opts, const QByteArray& info, const QByteArray& timeout, const StopSignal* stop,
                        const QString& where, QByteArray* detail) {
    const QByteArray options = sessionOptions(opts);
    const int seconds = timeout.toInt();
    const std::vector<Place> places = placesOf(opts);
    std::optional<StopWake> wake;
    if (stop) wake.emplace(*stop);
    // Without the wake-up, a stop is looked at between short steps.
    const bool lookForStop = wake && wake->fd() < 0;
    using Clock = std::chrono::steady_clock;
    QByteArray conninfo = info;
    std::size_t first = 0;  // the place the attempt's list starts from
    for (;;) {
        const char* values[] = {conninfo.constData(), "UTF8", "vorkan", timeout.constData(), options.constData(), nullptr};
        pg_conn* conn = PQconnectStartParams(kConnectKeys, values, 1);
        if (!conn || PQstatus(conn) == CONNECTION_BAD) return conn;
        PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
        PostgresPollingStatusType state = PGRES_POLLING_WRITING;
        QByteArray trying;  // the host, port and address tried: each has its own time
        std::size_t place = first;
        Clock::time_point deadline;
        for (;;) {
            if (stop && stop->stopped()) {
                PQfinish(conn);
                throw DbError(errInterrupted, QStringLiteral("Operazione interrotta"));
            }
            if (state == PGRES_POLLING_OK || state == PGRES_POLLING_FAILED) return conn;
            const QByteArray now = QByteArray(PQhost(conn)) + '\n' + PQport(conn) + '\n' + PQhostaddr(conn);
            if (now != trying) {
                trying = now;
                deadline = Clock::now() + std::chrono::seconds(std::max(seconds, 2));
                if (!places.empty()) place = placeTried(conn, places, first, place);
            }
            int waitMs = -1;
            if (seconds > 0) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0) break;
                waitMs = int(std::min<long long>(left, lookForStop ? 20 : INT_MAX));
            } else if (lookForStop) {
                waitMs = 20;
            }
            pollfd p[2] = {{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0},
                           {wake ? wake->fd() : -1, POLLIN, 0}};
            if (p[0].fd < 0 || (::poll(p, 2, waitMs) > 0 && p[0].revents != 0)) state = PQconnectPoll(conn);
        }
        // No answer in time: the library's line for the place, and the
        // places after it, if any.
        *detail += QByteArray(PQerrorMessage(conn)) + "timeout expired\n";
        PQfinish(conn);
        if (places.empty() || place + 1 >= places.size())
            throw DbError(errServerUnreachable,
                          QStringLiteral("Il server del database %1 non risponde: controllare che sia acceso e "
                                         "raggiungibile dalla rete, e l'impostazione SERVER.\n"
                                         "Nessuna risposta entro %2 secondi.")
                              .arg(where)
                              .arg(std::max(seconds, 2)));
        first = place + 1;
        conninfo = placesFrom(opts, places, first);
    }
}

// What the server answered a login it refused, from the library's verbose
// words: the code of its error (the last place's), which says what failed
// in whatever language the server speaks, and the words as the library
// gives them by default, without the code and the place in the server's
// source.
struct LoginAnswer {
    QString code;
    QString words;
    QString message;  // the server's own first line, after the code
    QString function;  // the function of the server's source that refused
};

LoginAnswer loginAnswerOf(const QString& verbose) {
    // "FATAL:  3D000: database ..." (the severity in the server's language).
    static const QRegularExpression coded(QStringLiteral("(\\S+:  )([0-9A-Z]{5}): "));
    // "LOCATION:  InitPostgres, postinit.c:885" (the label in the library's).
    static const QRegularExpression source(QStringLiteral("^[^\\n:]+:  (?:([A-Za-z_][A-Za-z_0-9]*), )?[A-Za-z_0-9.]+:[0-9]+$\\n?"),
                                           QRegularExpression::MultilineOption);
    LoginAnswer a;
    for (auto it = coded.globalMatch(verbose); it.hasNext();) {
        const auto m = it.next();
        a.code = m.captured(2);
        a.message = verbose.mid(m.capturedEnd(0)).section(QLatin1Char('\n'), 0, 0);
        // The place in the server's source that follows the code's line.
        const auto s = source.match(verbose, m.capturedEnd(0));
        a.function = s.hasMatch() ? s.captured(1) : QString();
    }
    a.words = verbose;
    a.words.replace(coded, QStringLiteral("\\1"));
    a.words.remove(source);
    return a;
}

}  // namespace

PgLink::PgLink(const QString& conninfo, const StopSignal* stop) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (!opts) {
        const QString why = err ? QString::fromUtf8(err).trimmed() : QString();
        PQfreemem(err);
        throw badSetting(why);
    }
    struct Free {
        PQconninfoOption* o;
        ~Free() { PQconninfoFree(o); }
    } freeOpts{opts};
    if (!keywordOf(opts, "password").isEmpty())
        throw DbError(errServerPassword,
                      QStringLiteral("L'impostazione SERVER non deve contenere la password: toglierla e scriverla "
                                     "nel file delle password di PostgreSQL (%1) dell'utente.")
                          .arg(passwordFile(opts)));
    // A port that is no number: the library tries nothing, yet says so only
    // as a connection that failed.
    static const QRegularExpression porte(QStringLiteral("^[0-9]*(,[0-9]*)*$"));
    if (!porte.match(keywordOf(opts, "port").trimmed()).hasMatch())
        throw badSetting(QStringLiteral("La porta \"%1\" non è un numero.").arg(keywordOf(opts, "port")));
    refuseOpenEndedOptions(opts);
    const QString where = whereOf(opts);
    QString dbname = keywordOf(opts, "dbname");
    QString user = keywordOf(opts, "user");
    // Never a password prompt, never a password from the settings.
    const QByteArray info = conninfo.toUtf8();
    const QByteArray timeout = keywordOf(opts, "connect_timeout").isEmpty() ? QByteArray("10")
                                                                            : keywordOf(opts, "connect_timeout").toUtf8();
    QByteArray placesLeft;
    conn_ = connectInSteps(opts, info, timeout, stop, where, &placesLeft);
    if (PQstatus(conn_) == CONNECTION_OK) {
        PQsetErrorVerbosity(conn_, PQERRORS_DEFAULT);
        if (dbname.isEmpty()) dbname = QString::fromUtf8(PQdb(conn_));
        if (user.isEmpty()) user = QString::fromUtf8(PQuser(conn_));
        try {
            sessionChecks(where, user, dbname);
        } catch (const DbError&) {
            PQfinish(conn_);
            conn_ = nullptr;
            throw;
        }
        return;
    }
    // A stop asked while the attempt failed: nobody waits for the reasons,
    // which take the server's answers again.
    if (stop && stop->stopped()) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbError(errInterrupted, QStringLiteral("Operazione interrotta"));
    }
    const LoginAnswer answer = loginAnswerOf(QString::fromUtf8(placesLeft + PQerrorMessage(conn_)));
    const QString detail = answer.words.trimmed();
    const bool needsPassword = PQconnectionNeedsPassword(conn_);
    const bool passwordGiven = PQconnectionUsedPassword(conn_);
    // Each as the library resolved it (PGUSER, PGDATABASE …).
    if (user.isEmpty()) user = QString::fromUtf8(PQuser(conn_));
    if (dbname.isEmpty()) dbname = QString::fromUtf8(PQdb(conn_));
    if (dbname.isEmpty()) dbname = user;
    PQfinish(conn_);
    conn_ = nullptr;
    // A server that answered has said why by its code, in whatever
    // language it speaks, and is asked nothing more: each login is one
    // more that it counts (a wrong password held against the user, a
    // session at a limit). Without an answer, one look whether anything
    // listens there at all.
    const bool answered = !answer.code.isEmpty() || passwordGiven || needsPassword;
    const PGPing ping = answered ? PQPING_OK : PQping(info.constData());
    // No attempt made: the string itself is wrong (a port that is no
    // number, an option that does not exist), whatever the server does.
    if (ping == PQPING_NO_ATTEMPT)
        throw badSetting(detail);
    if (ping == PQPING_NO_RESPONSE) {
        // The first line says what happened and what to check; the
        // library's lines that follow say where and why, without advice.
        const NoResponse why = noResponseOf(detail);
        if (!why.unknownNames.isEmpty())
            throw DbError(errServerUnreachable,
                          QStringLiteral("Il nome del server del database %1 non è stato trovato nella rete: controllare il "
                                         "nome nell'impostazione SERVER e il collegamento del computer alla rete.\n%2")
                              .arg(why.unknownNames.join(QStringLiteral(", ")), detail));
        if (why.refused)
            throw DbError(errServerUnreachable,
                          QStringLiteral("Il server del database %1 ha rifiutato il collegamento: controllare "
                                         "nell'impostazione SERVER il computer e la porta, e che il server sia avviato e "
                                         "accetti collegamenti su quella porta.\n%2")
                              .arg(where, detail));
        throw DbError(errServerUnreachable,
                      QStringLiteral("Il server del database %1 non risponde: controllare che sia acceso e "
                                     "raggiungibile dalla rete, e l'impostazione SERVER.\n%2")
                          .arg(where, detail));
    }
    if (answer.code == QLatin1String("57P03") || ping == PQPING_REJECT) {
        // A standby kept closed lets nobody in however long one waits; its
        // words are known in the languages the office's servers speak.
        static const QRegularExpression standby(
            QStringLiteral("Hot standby mode is disabled|La modalità standby a caldo è disabilitata"));
        if (standby.match(detail).hasMatch())
            throw DbError(errServerUnreachable,
                          QStringLiteral("Il server del database %1 è un server di riserva che non accetta connessioni "
                                         "(hot_standby è spento): indicare nell'impostazione SERVER il server principale "
                                         "della ditta.\n%2")
                              .arg(where, detail));
        // A server starting up or shutting down answers, but lets nobody in yet.
        throw DbError(errServerUnreachable,
                      QStringLiteral("Il server del database %1 non accetta ancora connessioni (si sta avviando o "
                                     "arrestando): riprovare fra qualche istante.\n%2")
                          .arg(where, detail));
    }
    if (answer.code == QLatin1String("53300")) {
        // A role, or the company's database, at the number of sessions
        // allowed it: the server itself may have room, and other users
        // closing their programs does not let it in; only a session of that
        // role, or on that database, closing does. Which one the server
        // refused is told by where in its source it refused, the same in
        // whatever language it speaks (the role's check, then the
        // database's), each named as the server's own line quotes it;
        // failing that, by the name quoted, and a role and a database of the
        // same name are both named. The server full quotes none.
        static const QRegularExpression quoted(QStringLiteral("[\"«»„“”](.*)[\"«»„“”]"));
        const QString named = quoted.match(answer.message).captured(1);
        const bool byRole = answer.function == QLatin1String("InitializeSessionUserId");
        const bool byDatabase = answer.function == QLatin1String("CheckMyDatabase");
        const bool known = byRole || byDatabase;
        const bool role = known ? byRole : !named.isEmpty() && named == user;
        const bool database = known ? byDatabase : !named.isEmpty() && named == dbname;
        const QString roleName = byRole && !named.isEmpty() ? named : user;
        const QString databaseName = byDatabase && !named.isEmpty() ? named : dbname;
        const QString room = QStringLiteral("Ogni programma aperto sulla ditta tiene fino a %1 collegamenti.")
                                 .arg(kServerSessionsPerProgram);
        // The figure for a number of programs open at once, as an example
        // an administrator may run as written.
        constexpr int programs = 10;
        const auto limit = [&](const QString& what, const QString& name, const QString& figure) {
            return QStringLiteral("ALTER %1 %2 CONNECTION LIMIT %3").arg(what, quoteId(name), figure);
        };
        const QString figure = QString::number(programs * kServerSessionsPerProgram);
        const QString roleLimit = limit(QStringLiteral("ROLE"), roleName, figure);
        const QString databaseLimit = limit(QStringLiteral("DATABASE"), databaseName, figure);
        const QString roleFree = limit(QStringLiteral("ROLE"), roleName, QStringLiteral("-1"));
        const QString databaseFree = limit(QStringLiteral("DATABASE"), databaseName, QStringLiteral("-1"));
        const QString perProgram = QStringLiteral("%1 per ogni programma da aprire insieme (per %2 programmi: %3)")
                                       .arg(kServerSessionsPerProgram)
                                       .arg(programs);
        if (role && database)
            throw DbError(errServerUnreachable,
                          QStringLiteral("Il server del database %1 non accetta altri collegamenti dell'utente %2 al "
                                         "database %2: l'utente o il database, che hanno lo stesso nome, ha raggiunto il "
                                         "numero di collegamenti che il server gli consente, e il server non dice quale dei "
                                         "due. %3 Chiudere un altro programma aperto con questo utente o su questa ditta, se "
                                         "ce n'è uno, o chiedere all'amministratore del server di portare quei numeri a %4, "
                                         "o di toglierli (%5; %6).\n%7")
                              .arg(where, user, room, perProgram.arg(roleLimit + QStringLiteral("; ") + databaseLimit),
                                   roleFree, databaseFree, detail));
        if (role)
            throw DbError(errServerUnreachable,
                          QStringLiteral("Il server del database %1 non accetta altri collegamenti dell'utente %2: l'utente ha "
                                         "raggiunto il numero di collegamenti che il server gli consente. %3 Chiudere un altro "
                                         "programma aperto con questo utente, se ce n'è uno, o chiedere all'amministratore del "
                                         "server di portare quel numero a %4, o di toglierlo (%5).\n%6")
                              .arg(where, roleName, room, perProgram.arg(roleLimit), roleFree, detail));
        if (database)
            throw DbError(errServerUnreachable,
                          QStringLiteral("Il server del database %1 non accetta altri collegamenti al database %2: il database "
                                         "ha raggiunto il numero di collegamenti che l'amministratore del server gli consente. "
                                         "%3 Chiudere un altro programma aperto su questa ditta, se ce n'è uno, o chiedere "
                                         "all'amministratore del server di portare quel numero a %4, o di toglierlo (%5).\n%6")
                              .arg(where, databaseName, room, perProgram.arg(databaseLimit), databaseFree, detail));
        // A server that lets nobody more in: neither the user nor the
        // database is at fault. The figure counts the sessions of every
        // database of the server, and those kept for its administrators
        // (superuser_reserved_connections), which no refused login can
        // read: one an administrator may run as written, above what a
        // server is given by default. A figure given on the server's
        // command line stands over ALTER SYSTEM: told where to change it.
        constexpr int serverFigure = 300;
        throw DbError(errServerUnreachable,
                      QStringLiteral("Il server del database %1 non accetta altri collegamenti: riprovare quando qualcuno "
                                     "avrà chiuso il programma, o chiedere all'amministratore del server di aumentarne il "
                                     "numero, che comprende i collegamenti di tutti i database del server e quelli riservati "
                                     "agli amministratori (max_connections, nella configurazione del server; per portarlo a "
                                     "%2, se ora è più basso: ALTER SYSTEM SET max_connections = %2, e poi riavviare il "
                                     "server; se il server lo riceve dalla riga di comando con cui è avviato, -N o -c "
                                     "max_connections, che vale sopra ALTER SYSTEM, cambiarlo lì). %3\n%4")
                          .arg(where, QString::number(serverFigure), room, detail));
    }
    const auto missingDatabase = [&] {
        return DbError(errServerDatabase, QStringLiteral("Il database %1 non esiste sul server %2 (o l'utente %3 non può aprirlo).\n%4")
                                              .arg(dbname, where, user, detail));
    };
    // The server looks for the database once it has let the user in: it
    // took the password, if it asked for one, and says so by its code.
    if (answer.code == QLatin1String("3D000")) throw missingDatabase();
    // The database is there, and closed to the role: no password is at fault.
    if (answer.code == QLatin1String("42501"))
        throw DbError(errServerLogin,
                      QStringLiteral("Il server del database %1 non consente all'utente %2 di collegarsi al database %3: "
                                     "chiedere all'amministratore del server di dargli il diritto di collegarsi (CONNECT) "
                                     "a quel database.\n%4")
                          .arg(where, user, dbname, detail));
    if (answer.code == QLatin1String("28000")) {
        // The server's rules of access, which name their file in any
        // language, let this role in from nowhere here.
        if (detail.contains(QLatin1String("pg_hba.conf")))
            throw DbError(errServerLogin,
                          QStringLiteral("Il server del database %1 non lascia collegare l'utente %2 al database %3 da "
                                         "questo computer: le regole di accesso del server (pg_hba.conf) non lo consentono. "
                                         "Chiedere all'amministratore del server di aggiungere una regola per questo utente "
                                         "e questo computer.\n%4")
                              .arg(where, user, dbname, detail));
        // A server that lets the user in without a password says so when
        // the role is not there, or may not log in: no password file has
        // any part in that.
        throw DbError(errServerLogin,
                      QStringLiteral("Il server del database %1 non lascia collegare l'utente %2: l'utente non esiste sul "
                                     "server, o non ha il permesso di collegarsi (LOGIN). Controllare l'utente "
                                     "nell'impostazione SERVER, o chiedere all'amministratore del server di crearlo o di "
                                     "consentirgli il collegamento.\n%3")
                          .arg(where, user, detail));
    }
    // Otherwise a server that asked for the password and was given it has
    // judged it: another login with it would be one more failed login for
    // a wrong one, which a server that counts them holds against the user.
    if (!answered) {
        // The server answers without a code: a login that works on its
        // maintenance database means that the company's database is
        // missing (or closed to us).
        const QByteArray probe = withDatabase(opts, QStringLiteral("postgres")).toUtf8();
        const QByteArray options = sessionOptions(opts);
        const char* pvalues[] = {probe.constData(), "UTF8", "vorkan", timeout.constData(), options.constData(), nullptr};
        PGconn* p = PQconnectdbParams(kConnectKeys, pvalues, 1);
        const bool loggedIn = PQstatus(p) == CONNECTION_OK;
        PQfinish(p);
        if (loggedIn) throw missingDatabase();
    }
    // The password file in question: the one the library names when the
    // password came from it, else the one it would have read.
    static const QRegularExpression retrieved(QStringLiteral("password retrieved from file \"([^\"\\n]*)\""));
    const auto fromFile = retrieved.match(detail);
    const QString file = fromFile.hasMatch() ? fromFile.captured(1) : passwordFile(opts);
    const bool fileThere = QFile::exists(file);
    if (needsPassword) {
        if (passwordFileIgnored(file))
            throw DbError(errServerLogin,
                          QStringLiteral("Il server del database %1 chiede la password dell'utente %2, ma il file delle "
                                         "password %3 è leggibile da altri utenti e per questo la libreria di "
                                         "PostgreSQL lo ignora: renderlo leggibile solo dal suo proprietario "
                                         "(chmod 600 %3) e riprovare.\n%4")
                              .arg(where, user, file, detail));
        if (!fileThere)
            throw DbError(errServerLogin,
                          QStringLiteral("Il server del database %1 chiede la password dell'utente %2, ma il file delle "
                                         "password di PostgreSQL %3 non esiste: crearlo, leggibile solo dal suo "
                                         "proprietario (chmod 600 %3), con la riga della password dell'utente, e "
                                         "riprovare.\n%4")
                              .arg(where, user, file, detail));
    }
    if (!fileThere)
        throw DbError(errServerLogin,
                      QStringLiteral("Il server del database %1 ha rifiutato l'accesso dell'utente %2: controllare "
                                     "l'utente (il file delle password di PostgreSQL %3 non esiste).\n%4")
                          .arg(where, user, file, detail));
    throw DbError(errServerLogin,
                  QStringLiteral("Il server del database %1 ha rifiutato l'accesso dell'utente %2: controllare "
                                 "l'utente e il file delle password di PostgreSQL (%3).\n%4")
                      .arg(where, user, file, detail));
}

namespace {

// Where a setting the session found comes from, as pg_settings tells it:
// its source, the server's own value (boot_val), what makes a change of
// it count (its context), and the file and line that set it (shown to a
// superuser, or a member of pg_read_all_settings, alone). The source
// "server" stands for a setting that is neither the database's nor a
// role's, when the session could not read which of the server's own it is.
struct SettingOrigin {
    QString name, source, boot, context, file, line;
    // The text that originSql selects.
    static SettingOrigin of(const QString& name, const QString& text) {
        const QStringList f = text.split(QLatin1Char('\t'));
        const auto at = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
        return {name, at(0), at(1), at(2), at(3), at(4)};
    }
    bool fromServer() const { return source == QLatin1String("configuration file") || source == QLatin1String("server"); }
    bool roleOrDatabase() const {
        return source == QLatin1String("database") || source == QLatin1String("user") ||
               source == QLatin1String("database user");
    }
};

// The select list of a setting's origin, one text (SettingOrigin::of).
QString originSql(const char* name) {
    return QStringLiteral("(SELECT s.source || E'\\t' || COALESCE(s.boot_val, '') || E'\\t' || s.context || E'\\t' || "
                          "COALESCE(s.sourcefile, '') || E'\\t' || COALESCE(s.sourceline::text, '') "
                          "FROM pg_catalog.pg_settings s WHERE s.name = '%1')")
        .arg(QLatin1String(name));
}

// The statement that takes a setting away where it is set; empty where
// none can. The server's configuration is overruled by ALTER SYSTEM with
// the server's own value, wherever in its files the setting is (ALTER
// SYSTEM RESET would take away its own line alone, and leave the one of
// postgresql.conf), and counts once the configuration is read again, or
// the server restarted for what a restart alone changes; run as two
// statements (ALTER SYSTEM runs in no transaction, a list of statements
// sent at once among them). Nothing given on the server's command line
// can be overruled so.
QString settingReset(const SettingOrigin& o, const QString& user, const QString& dbname) {
    if (o.source == QLatin1String("database"))
        return QStringLiteral("ALTER DATABASE %1 RESET %2").arg(quoteId(dbname), o.name);
    if (o.source == QLatin1String("user")) return QStringLiteral("ALTER ROLE %1 RESET %2").arg(quoteId(user), o.name);
    if (o.source == QLatin1String("database user"))
        return QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET %3").arg(quoteId(user), quoteId(dbname), o.name);
    if (o.fromServer()) {
        const QString set = QStringLiteral("ALTER SYSTEM SET %1 = %2").arg(o.name, serverLiteral(o.boot));
        if (o.context == QLatin1String("postmaster")) return set + QStringLiteral(", e poi riavviare il server");
        return set + QStringLiteral(", e poi SELECT pg_reload_conf()");
    }
    return QString();
}

// Whose setting it is, in the words of a sentence ("per l'utente …").
QString settingPlace(const SettingOrigin& o, const QString& user, const QString& dbname) {
    if (o.source == QLatin1String("database")) return QStringLiteral("per il database %1").arg(dbname);
    if (o.source == QLatin1String("user")) return QStringLiteral("per l'utente %1").arg(user);
    if (o.source == QLatin1String("database user"))
        return QStringLiteral("per l'utente %1 nel database %2").arg(user, dbname);
    if (o.source == QLatin1String("configuration file"))
        return o.file.isEmpty() ? QStringLiteral("nella configurazione del server")
                                : QStringLiteral("nella configurazione del server, %1 riga %2").arg(o.file, o.line);
    if (o.source == QLatin1String("command line")) return QStringLiteral("sulla riga di comando con cui è avviato il server");
    if (o.source == QLatin1String("server"))
        return QStringLiteral("nella configurazione del server o sulla riga di comando con cui è avviato");
    if (o.source == QLatin1String("client")) return QStringLiteral("nelle opzioni della connessione (options, PGOPTIONS)");
    return QStringLiteral("sul server");
}

// What the administrator is asked to do about a setting, as a sentence:
// the statement that takes it away (`inWritingTransaction`: begun READ
// WRITE, where every other transaction is read-only), or, for the
// server's command line, which no statement changes, where to take it
// from.
QString settingAsk(const SettingOrigin& o, const QString& user, const QString& dbname, bool inWritingTransaction = false) {
    const QString commandLine = QStringLiteral("-c %1=… tra le opzioni di postgres, di pg_ctl -o o del servizio").arg(o.name);
    if (o.source == QLatin1String("command line"))
        return QStringLiteral("Chiedere all'amministratore del server di toglierlo dalla riga di comando con cui lo avvia "
                              "(%1), e poi di riavviare il server.")
            .arg(commandLine);
    QString mend = settingReset(o, user, dbname);
    if (mend.isEmpty()) return QStringLiteral("Chiedere all'amministratore del server di togliere quel valore.");
    if (inWritingTransaction && o.roleOrDatabase()) mend = QStringLiteral("BEGIN READ WRITE; %1; COMMIT").arg(mend);
    if (o.source == QLatin1String("server"))
        return QStringLiteral("Chiedere all'amministratore del server di togliere quel valore: dalla configurazione con "
                              "%1; dalla riga di comando con cui avvia il server (%2), togliendolo di lì e poi "
                              "riavviando il server.")
            .arg(mend, commandLine);
    return QStringLiteral("Chiedere all'amministratore del server di togliere quel valore (%1).").arg(mend);
}

// Where the statement timeout that cut the session's first statement is
// set, the session's own taken away meanwhile: the most particular of the
// database's and the role's settings that names it, as the server applies
// them, else the server's own (its configuration or its command line,
// which the session cannot tell apart once it has set its own), as
// SettingOrigin::of reads it. Its value in milliseconds is the session's
// own (reset_val).
const char kTimeoutPlace[] =
    "SELECT s.reset_val || coalesce(s.unit, ''), CASE "
    "WHEN pg_catalog.bool_or(d.setrole <> 0 AND d.setdatabase <> 0) THEN 'database user' "
    "WHEN pg_catalog.bool_or(d.setrole <> 0) THEN 'user' WHEN pg_catalog.bool_or(d.setdatabase <> 0) THEN 'database' "
    "ELSE 'server' END || E'\\t' || s.boot_val || E'\\t' || s.context "
    "FROM pg_catalog.pg_settings s LEFT JOIN pg_catalog.pg_db_role_setting d "
    "ON d.setrole IN (0, (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = SESSION_USER)) "
    "AND d.setdatabase IN (0, (SELECT b.oid FROM pg_catalog.pg_database b WHERE b.datname = pg_catalog.current_database())) "
    "AND (d.setrole <> 0 OR d.setdatabase <> 0) "
    "AND EXISTS (SELECT FROM pg_catalog.unnest(d.setconfig) c WHERE c LIKE 'statement\\_timeout=%') "
    "WHERE s.name = 'statement_timeout' GROUP BY s.reset_val, s.unit, s.boot_val, s.context";

}  // namespace

// The session's checks, read in one round trip, or null when the
// statement timeout cut them: then, that timeout taken away for the
// session, where it is set (timeoutOrigin, as SettingOrigin::of reads it).
PGresult* PgLink::readSessionChecks(QString* timeout, QString* timeoutOrigin) {
    const QByteArray checks =
        QStringLiteral("SELECT pg_catalog.current_setting('session_replication_role'), %1, "
                       "pg_catalog.current_setting('default_transaction_read_only'), %2, "
                       "pg_catalog.pg_is_in_recovery()::int, "
                       "(SELECT s.setting || COALESCE(s.unit, '') FROM pg_catalog.pg_settings s WHERE s.name = 'statement_timeout'), "
                       "%3")
            .arg(originSql("session_replication_role"), originSql("default_transaction_read_only"),
                 originSql("statement_timeout"))
            .toUtf8();
    PGresult* r = PQexec(conn_, checks.constData());
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
        *timeout = QString::fromUtf8(PQgetvalue(r, 0, 5));
        *timeoutOrigin = QString::fromUtf8(PQgetvalue(r, 0, 6));
        return r;
    }
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if (!state || qstrcmp(state, "57014") != 0) {
        const DbError e = errorOf(r);
        PQclear(r);
        throw e;
    }
    PQclear(r);
    // Itself a statement the timeout may cut, at its last millisecond.
    for (int i = 0; i < kResetTries; ++i) {
        r = PQexec(conn_, "SET statement_timeout = 0");
        const bool set = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (set) break;
    }
    r = PQexec(conn_, kTimeoutPlace);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    if (ok) {
        *timeout = QString::fromUtf8(PQgetvalue(r, 0, 0));
        *timeoutOrigin = QString::fromUtf8(PQgetvalue(r, 0, 1));
    }
    const DbError e = errorOf(r);
    PQclear(r);
    if (!ok) throw e;
    return nullptr;
}

namespace {

// Why the server cut a statement of the program's, where its statement
// timeout is set, and what takes it away.
QString timeoutText(const QString& where, const QString& timeout, const QString& origin, const QString& user,
                    const QString& dbname) {
    const SettingOrigin o = SettingOrigin::of(QStringLiteral("statement_timeout"), origin);
    // The login's own options are the user's to mend.
    const QString ask = o.source == QLatin1String("client") ? QStringLiteral("Toglierlo da quelle opzioni.")
                                                             : settingAsk(o, user, dbname);
    return QStringLiteral("Il server del database %1 interrompe ogni istruzione che dura più di %2 (statement_timeout = %2, "
                          "%3), e ha interrotto un'istruzione del programma prima che finisse: il tempo è troppo breve per "
                          "il lavoro sulla ditta. %4")
        .arg(where, timeout, settingPlace(o, user, dbname), ask);
}

}  // namespace

void PgLink::sessionChecks(const QString& where, const QString& user, const QString& dbname) {
    // One round trip: what the login's options cannot set (only an
    // administrator may), whether sessions are kept from writing, and the
    // statement timeout, which the session keeps.
    QString timeout, timeoutOrigin;
    PGresult* r = readSessionChecks(&timeout, &timeoutOrigin);
    if (!r) throw DbError(errServerUnfit, timeoutText(where, timeout, timeoutOrigin, user, dbname));
    if (timeout != QLatin1String("0") && timeout != QLatin1String("0ms"))
        timeoutText_ = timeoutText(where, timeout, timeoutOrigin, user, dbname);
    const auto value = [r](int column) { return QString::fromUtf8(PQgetvalue(r, 0, column)); };
    const QString replication = value(0);
    const SettingOrigin replicationOrigin = SettingOrigin::of(QStringLiteral("session_replication_role"), value(1));
    const bool readOnly = value(2) == QLatin1String("on");
    const SettingOrigin readOnlyOrigin = SettingOrigin::of(QStringLiteral("default_transaction_read_only"), value(3));
    const bool standby = value(4) == QLatin1String("1");
    PQclear(r);
    // A session of the replica role fires none of the company's triggers
    // (its change counters among them): the server's default is set back
    // where this role may, else the company is not opened.
    if (replication != QLatin1String("origin")) {
        PGresult* set = PQexec(conn_, "SET session_replication_role = origin");
        const bool reset = PQresultStatus(set) == PGRES_COMMAND_OK;
        PQclear(set);
        if (!reset) {
            throw DbError(errServerUnfit,
                          QStringLiteral("Il server del database %1 fa lavorare le sessioni come repliche "
                                         "(session_replication_role = %2, %3): in una replica i trigger della ditta, che "
                                         "tengono i contatori delle bolle cambiate, non vengono eseguiti, e l'utente %4 non "
                                         "può cambiarlo. %5")
                              .arg(where, replication, settingPlace(replicationOrigin, user, dbname), user,
                                   settingAsk(replicationOrigin, user, dbname)));
        }
    }
    // Kept from writing, the session is still opened (a company may be
    // read); the first write is told why it is refused.
    if (standby) {
        readOnlyText_ = QStringLiteral("Impossibile aggiornare: il server del database %1 è un server di riserva, che "
                                       "consente solo letture. Indicare nell'impostazione SERVER il server principale della "
                                       "ditta.")
                            .arg(where);
    } else if (readOnly) {
        // Run in the database it keeps read-only, as an administrator may,
        // the statement would itself be refused in its read-only
        // transaction: it is given one that may write (ALTER SYSTEM, which
        // runs in none, is let run by a read-only one).
        readOnlyText_ = QStringLiteral("Impossibile aggiornare: il server del database %1 tiene in sola lettura le sessioni "
                                       "(default_transaction_read_only = on, %2). %3")
                            .arg(where, settingPlace(readOnlyOrigin, user, dbname),
                                 settingAsk(readOnlyOrigin, user, dbname, true));
    }
}

PgLink::~PgLink() {
    if (conn_) PQfinish(conn_);
}

bool PgLink::alive() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool PgLink::stillConnected() {
    if (!alive()) return false;
    if (!queued_.empty() || leftBehind_) return true;  // answers on their way: it was just used
    // An idle session receives nothing unless the server ends it: its last
    // word, then the end of the stream, each read by one look.
    pollfd p{PQsocket(conn_), POLLIN, 0};
    for (int i = 0; i < 4 && alive() && ::poll(&p, 1, 0) > 0; ++i)
        if (!PQconsumeInput(conn_)) break;
    return alive();
}

QString preparedHolderText(const QString& role, const QString& held, const QString& ending) {
    return lockedText(role, QStringLiteral("(transazione preparata)")) +
           QStringLiteral("\nUna transazione preparata tiene %1, anche dopo un riavvio del server, finché un amministratore "
                          "non la chiude eseguendo nel database della ditta %2")
               .arg(held, ending);
}

std::optional<QString> preparedHolderOfRow(PgLink& session, const QString& conninfo, const QString& waitSql,
                                           const QStringList& params, int waitMs) {
    std::unique_ptr<PgLink> probe;
    try {
        probe = std::make_unique<PgLink>(conninfo);
        probe->run(QStringLiteral("SELECT pg_catalog.set_config('lock_timeout', $1, false)"), {QString::number(waitMs)});
        probe->run(QStringLiteral("BEGIN"));
    } catch (const DbError&) {
        // No session to spare (a limit of connections reached): untold.
        return std::nullopt;
    }
    pg_conn* c = probe->conn();
    std::vector<QByteArray> values;
    for (const QString& p : params) values.push_back(p.toUtf8());
    std::vector<const char*> pointers;
    for (const QByteArray& v : values) pointers.push_back(v.constData());
    if (!PQsendQueryParams(c, waitSql.toUtf8().constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                           nullptr, 0))
        return std::nullopt;
    const int pid = PQbackendPID(c);
    // Null while the probe waits for nothing yet; empty when it waits for
    // something else than a prepared transaction (a session's, or the
    // lock of another waiter ahead of it).
    const QString waited = QStringLiteral(
        "SELECT CASE WHEN w.pid IS NOT NULL THEN COALESCE(p.owner::text || E'\\n' || "
        "pg_catalog.format('ROLLBACK PREPARED %L', p.gid), '') END "
        "FROM (SELECT 1) o LEFT JOIN pg_catalog.pg_locks w ON w.pid = $1::int AND NOT w.granted "
        "LEFT JOIN pg_catalog.pg_prepared_xacts p ON w.locktype = 'transactionid' AND p.transaction = w.transactionid "
        "LIMIT 1");
    std::optional<QString> found;
    try {
        for (;;) {
            const QVariant v = session.scalar(waited, {pid});
            if (!v.isNull()) {
                if (!v.toString().isEmpty()) found = v.toString();
                break;
            }
            // Done without waiting: nobody holds the row any more.
            if (!PQconsumeInput(c) || !PQisBusy(c)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } catch (const DbError&) {
    }
    if (PQisBusy(c)) {
        if (PGcancel* cancel = PQgetCancel(c)) {
            char why[256];
            PQcancel(cancel, why, sizeof why);
            PQfreeCancel(cancel);
        }
    }
    while (PGresult* r = PQgetResult(c)) PQclear(r);
    return found;
}

// Who holds the company's turn, from the role and the session's name that
// the turn's statement gives when it is not had (Connection::serverTurnSql):
// the user and computer of a session of the program (its name "vorkan",
// a mark, then user@computer), else the role and the name the session
// gave itself; a prepared transaction by its role, with the statement
// that ends it (`ending`).
static QString turnHolderText(const QString& holder, const QString& ending) {
    if (!ending.isEmpty()) return preparedHolderText(holder, QStringLiteral("il turno della ditta"), ending);
    const QString role = holder.section(QLatin1Char('\n'), 0, 0), name = holder.section(QLatin1Char('\n'), 1);
    static const QRegularExpression ours(QStringLiteral("^vorkan [0-9a-f]{16} (.*)@([^@]*)$"));
    if (const auto m = ours.match(name); m.hasMatch()) return lockedText(m.captured(1), m.captured(2));
    return lockedText(role, name.isEmpty() ? QStringLiteral("?") : name);
}

DbError PgLink::errorOf(pg_result* r) const {
    if (!alive()) return DbError(errServerLost, lostText());
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    const QString text = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)).trimmed()
                           : QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    if (code == QLatin1String("23505"))
        return duplicateKey();
    if (code == QLatin1String("23502")) {
        const QString table = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_TABLE_NAME));
        const QString column = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_COLUMN_NAME));
        return DbError(errRequired, QStringLiteral("The field '%1.%2' cannot contain a Null value.").arg(table, column));
    }
    if (code == QLatin1String("42P01")) {
        static const QRegularExpression re(QStringLiteral("\"([^\"]+)\""));
        const auto m = re.match(text);
        return unknownTable(m.hasMatch() ? m.captured(1) : text);
    }
    if (code == QLatin1String("42703")) return unknownColumn(text);
    // The server's text names what is closed to the user (a schema, a table).
    if (code == QLatin1String("42501")) return DbError(errNoPermission, text);
    // A write in a session kept from writing: why, as the login found it,
    // alone; the server's line would name the program's own statement
    // (a record's lock, written by a SELECT, for a record put in edit).
    if (code == QLatin1String("25006")) return DbError(errServerUnfit, readOnlyText_.isEmpty() ? text : readOnlyText_);
    // Another computer's lock not had within the wait: the engine's busy
    // error, naming who holds the company's turn when the turn says it.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01")) {
        const QString holder = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) : QString();
        const QString ending = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_HINT)) : QString();
        return DbError(errBusy, holder.isEmpty() ? QStringLiteral("database is locked") : turnHolderText(holder, ending));
    }
    // A statement cancelled: by the program's own stop (whose answer nobody
    // reads), or by the server's administrator or a time limit set on the
    // server, which is no other program holding the archive.
    // One that the program neither held to a deadline nor stopped is the
    // administrator's: the statement timeout, told where it is set.
    if (code == QLatin1String("57014")) {
        const bool own = deadline_ || (ownStop && ownStop->stopped());
        if (own || timeoutText_.isEmpty()) return DbError(errInterrupted, text);
        return DbError(errServerUnfit, timeoutText_ + QLatin1Char('\n') + text);
    }
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
        code == QLatin1String("57P03"))
        return DbError(errServerLost, lostText());
    return DbError(1, text);
}

static int resultOk(PGresult* r) {
    const auto s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// Parameters as libpq takes them: each text, or null where `nulls` says so.
static std::vector<const char*> parameters(const std::vector<QByteArray>& values, const std::vector<bool>& nulls) {
    std::vector<const char*> p(values.size());
    for (size_t i = 0; i < values.size(); ++i) p[i] = nulls[i] ? nullptr : values[i].constData();
    return p;
}

// The statement that sets the session's timeout, or a test's stand-in.
static QByteArray timeoutStatement(const QByteArray& sql) {
    const std::shared_ptr<const Probes> p = probes.get();
    return p && p->timeoutStatement ? p->timeoutStatement(sql) : sql;
}

void PgLink::setDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
    // The session's own timeout is given back before the next statement
    // that no deadline holds (holdToDeadline, queue, prepare), not as the
    // measured read ends: a window that reads a slice a turn would
    // otherwise pay a round trip for it after every read, and another to
    // set the timeout again before the next.
    deadline_ = deadline;
}

// Back to the session's own value, which the administrator may have set for
// the role or the database: the statements that follow (a save) are held to
// no measure. The RESET itself runs under the timeout it undoes, which may be
// a last millisecond: on a busy machine the server can cut it, and the
// session would then cut every statement after it. So a RESET cut is tried
// again, and while none has been taken each statement sent tries it first.
// While a statement left behind is still on its way nothing is sent: the
// next statement waits for it, and gives the timeout back then.
void PgLink::ownTimeout() {
    if (!settle(std::chrono::steady_clock::now())) return;
    letGoPrepared();
    for (int i = 0; i < kResetTries && timeoutSet_ >= 0 && alive(); ++i) {
        PGresult* r = PQexec(conn_, timeoutStatement(kReset).constData());
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const bool ok = resultOk(r), cut = state && qstrcmp(state, "57014") == 0;
        PQclear(r);
        if (ok) timeoutSet_ = -1;
        else if (!cut) break;  // an aborted transaction: its end, or the next statement, tries again
    }
}

void PgLink::holdToDeadline() {
    if (!conn_) return;
    if (!deadline_) {
        ownTimeout();
        return;
    }
    // At least a millisecond: a deadline passed cuts the statement at once.
    const long long left = std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now()).count());
    // The answer is waited for no longer than the deadline on our side
    // (answerBy), so the server's own timer is only the backstop for a
    // session whose cancel cannot reach it: set with some room, it serves
    // every statement of a turn and of the turns after it, a round trip
    // saved for each, as long as it is no shorter than what is left nor
    // longer than that room past it.
    if (timeoutSet_ >= left && timeoutSet_ <= left + 2 * kTimeoutRoomMs) return;
    timeoutSet_ = left + kTimeoutRoomMs;
    const QByteArray set = timeoutStatement(QByteArray("SET statement_timeout = ").append(QByteArray::number(timeoutSet_)));
    PQclear(answerBy([&] { return PQsendQuery(conn_, set.constData()); }));
}

void PgLink::leaveBehind() {
    leftBehind_ = std::make_unique<ServerCancel>(conn_);
    leftBehind_->start();
}

bool PgLink::settle(std::optional<std::chrono::steady_clock::time_point> by) {
    if (!leftBehind_) return true;
    for (;;) {
        if (by && !readyBy(*by)) return false;
        PGresult* r = PQgetResult(conn_);
        if (!r) break;
        PQclear(r);
    }
    if (!leftBehind_->stopBy(by)) return false;
    leftBehind_.reset();
    return true;
}

bool PgLink::readyBy(std::chrono::steady_clock::time_point by) {
    for (;;) {
        // A session gone is ready: its answer is the loss.
        if (!PQconsumeInput(conn_) || !PQisBusy(conn_)) return true;
        const long long left =
            std::chrono::ceil<std::chrono::milliseconds>(by - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{PQsocket(conn_), POLLIN, 0};
        if (::poll(&p, 1, int(std::min<long long>(left, INT_MAX))) < 0 && errno != EINTR) return true;
    }
}

PGresult* PgLink::answerBy(const std::function<int()>& send) {
    if (!send()) return nullptr;
    PGresult* last = nullptr;
    for (;;) {
        if (!readyBy(*deadline_)) {
            if (last) PQclear(last);
            leaveBehind();
            failCut();
        }
        PGresult* r = PQgetResult(conn_);
        if (!r) return last;
        if (last) PQclear(last);
        last = r;
    }
}

PGresult* PgLink::withinDeadline(const QByteArray& what, const std::function<int()>& send) {
    if (!settle(*deadline_)) failCut();
    flushQueued();
    holdToDeadline();
    if (!what.isEmpty()) probes.tell(&Probes::sent, *this, what, true);
    return answerBy(send);
}

void PgLink::failCut() {
    fail(DbError(errInterrupted, QStringLiteral("canceling statement due to statement timeout")));
}

PGresult* PgLink::execParams(const QByteArray& sql, const std::vector<QByteArray>& values,
                             const std::vector<bool>& nulls) {
    if (!queued_.empty()) return afterQueued({}, sql, values, nulls);
    const auto p = parameters(values, nulls);
    if (deadline_)
        return withinDeadline(sql, [&] {
            return PQsendQueryParams(conn_, sql.constData(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
        });
    flushQueued();
    holdToDeadline();
    probes.tell(&Probes::sent, *this, sql, false);
    return PQexecParams(conn_, sql.constData(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
}

PGresult* PgLink::execPrepared(const QByteArray& name, const std::vector<QByteArray>& values,
                               const std::vector<bool>& nulls) {
    if (!queued_.empty()) return afterQueued(name, {}, values, nulls);
    const auto p = parameters(values, nulls);
    if (deadline_)
        return withinDeadline(name, [&] {
            return PQsendQueryPrepared(conn_, name.constData(), int(p.size()), p.data(), nullptr, nullptr, 0);
        });
    flushQueued();
    holdToDeadline();
    probes.tell(&Probes::sent, *this, name, false);
    return PQexecPrepared(conn_, name.constData(), int(p.size()), p.data(), nullptr, nullptr, 0);
}

PGresult* PgLink::prepare(const QByteArray& name, const QByteArray& sql, int params) {
    if (deadline_)
        return withinDeadline({}, [&] { return PQsendPrepare(conn_, name.constData(), sql.constData(), params, nullptr); });
    flushQueued();
    ownTimeout();
    return PQprepare(conn_, name.constData(), sql.constData(), params, nullptr);
}

void PgLink::deallocate(const QByteArray& name) {
    toDeallocate_.push_back(name);
    if (!deadline_ && !leftBehind_) letGoPrepared();
}

void PgLink::letGoPrepared() {
    if (toDeallocate_.empty() || !alive()) return;
    readQueued();
    for (const QByteArray& name : std::exchange(toDeallocate_, {})) PQclear(PQexec(conn_, ("DEALLOCATE " + name).constData()));
}

// Enough writes in flight to save their round trips, few enough that their
// answers never fill the socket's buffer while more are sent: the server
// would stop reading, and the program would wait on it for ever.
constexpr size_t kMostQueued = 64;

void PgLink::queue(const QByteArray& name, const QByteArray& sql, const std::vector<QByteArray>& values,
                   const std::vector<bool>& nulls, std::shared_ptr<qint64> firstValue) {
    settle();
    // A failure already read is told before anything more is sent.
    if (queuedFailure_ || queued_.size() >= kMostQueued) flushQueued();
    if (!alive()) {
        flushQueued();
        fail(errorOf(nullptr));
    }
    if (queued_.empty() && !deadline_) ownTimeout();
    if (queued_.empty() && !PQenterPipelineMode(conn_)) fail(errorOf(nullptr));
    send(name, sql, values, nulls);
    queued_.push_back(std::move(firstValue));
    // On its way now: the server works on it while the next row is made.
    PQflush(conn_);
}

// One statement into the open pipeline. One that cannot be sent is told at
// once, with whatever those before it said; the pipeline still ends, so
// that the session is left ready.
void PgLink::send(const QByteArray& name, const QByteArray& sql, const std::vector<QByteArray>& values,
                  const std::vector<bool>& nulls) {
    // Sent behind writes whose answers are not yet read: no timeout of a
    // deadline is set between them.
    probes.tell(&Probes::sent, *this, name.isEmpty() ? sql : name, false);
    const auto p = parameters(values, nulls);
    const int sent = name.isEmpty()
                         ? PQsendQueryParams(conn_, sql.constData(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0)
                         : PQsendQueryPrepared(conn_, name.constData(), int(p.size()), p.data(), nullptr, nullptr, 0);
    if (sent) return;
    queued_.push_back(nullptr);  // so that reading the answers ends the pipeline
    readQueued();
    if (!queuedFailure_) queuedFailure_ = errorOf(nullptr);
    flushQueued();
}

// A statement whose answer is wanted, sent behind the writes still
// unanswered: one round trip for all. A failure among the writes is thrown
// (the statement, skipped by the server, did nothing); the statement's own
// answer, a failure too, is the caller's.
PGresult* PgLink::afterQueued(const QByteArray& name, const QByteArray& sql, const std::vector<QByteArray>& values,
                              const std::vector<bool>& nulls) {
    send(name, sql, values, nulls);
    queued_.push_back(nullptr);
    PGresult* last = readAnswers(true);
    if (queuedFailure_) {
        if (last) PQclear(last);
        flushQueued();
    }
    return last;
}

void PgLink::readQueued() { readAnswers(false); }

PGresult* PgLink::readAnswers(bool lastIsCallers) {
    if (queued_.empty()) return nullptr;
    PGresult* last = nullptr;
    const bool synced = PQpipelineSync(conn_) != 0;
    size_t answered = 0;
    for (;;) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            if (!synced || PQstatus(conn_) != CONNECTION_OK) break;
            continue;  // the end of one write's answer
        }
        const auto st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (lastIsCallers && answered + 1 == queued_.size() && st != PGRES_PIPELINE_ABORTED) {
            last = r;  // the statement's own answer, kept for its caller
            ++answered;
            continue;
        }
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            const auto& slot = answered < queued_.size() ? queued_[answered] : nullptr;
            if (slot && PQntuples(r) > 0 && PQnfields(r) > 0) *slot = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        } else if (st != PGRES_PIPELINE_ABORTED && !queuedFailure_) {
            // The server skips the rest up to the sync: the first failure is the one.
            queuedFailure_ = errorOf(r);
        }
        ++answered;
        PQclear(r);
    }
    if (!queuedFailure_ && (!synced || answered < queued_.size())) {
        queuedFailure_ = errorOf(nullptr);
        if (last) PQclear(last);
        last = nullptr;
    }
    PQexitPipelineMode(conn_);
    queued_.clear();
    return last;
}

void PgLink::flushQueued() {
    settle();
    if (queued_.empty() && !queuedFailure_) return;
    readQueued();
    if (!queuedFailure_) return;
    const DbError e = *queuedFailure_;
    queuedFailure_.reset();
    fail(e);
}

void PgLink::dropQueued() {
    readQueued();
    queuedFailure_.reset();
}

void PgLink::fail(const DbError& e) {
    if (onFailure) onFailure(e);
    throw e;
}

pg_result* PgLink::execChecked(const QString& pgSql, const QVariantList& params) {
    if (!alive()) fail(DbError(errServerLost, lostText()));
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    for (const QVariant& v : params) {
        bool n = false;
        values.push_back(serverText(v, &n));
        nulls.push_back(n);
    }
    PGresult* r = execParams(pgSql.toUtf8(), values, nulls);
    if (!resultOk(r)) {
        const DbError e = errorOf(r);
        PQclear(r);
        fail(e);
    }
    return r;
}

void PgLink::run(const QString& pgSql, const QVariantList& params) {
    PGresult* r = execChecked(pgSql, params);
    lastChanges = QByteArray(PQcmdTuples(r)).toLongLong();
    lastStatus = QByteArray(PQcmdStatus(r));
    PQclear(r);
}

QVariant PgLink::scalar(const QString& pgSql, const QVariantList& params) {
    PGresult* r = execChecked(pgSql, params);
    QVariant out;
    if (PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0)) out = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return out;
}

ColumnType PgLink::declaredType(unsigned tableOid, int column) {
    if (tableOid == 0 || column <= 0) return ColumnType::Other;
    const quint64 key = (quint64(tableOid) << 16) | quint64(column);
    if (auto it = types_.constFind(key); it != types_.constEnd()) return it.value();
    ColumnType t = ColumnType::Other;
    try {
        const QString comment = scalar(QStringLiteral("SELECT col_description($1::oid, $2::int)"),
                                       {qlonglong(tableOid), column})
                                    .toString();
        const int blank = comment.indexOf(QLatin1Char(' '));
        if (blank > 0) t = columnTypeOf(comment.mid(blank + 1));
    } catch (const DbError&) {
    }
    types_.insert(key, t);
    return t;
}

QByteArray serverText(const QVariant& v, bool* isNull) {
    *isNull = !v.isValid() || v.isNull();
    if (*isNull) return QByteArray();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArray("1") : QByteArray("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        // The shortest text that reads back as the same double.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, v.toDouble()).ptr;
        return QByteArray(text, int(end - text));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QByteArray::number(qint64(v.toULongLong()));
    default:
        if (v.typeId() == qMetaTypeId<ExactText>()) return v.value<ExactText>().utf8();
        return rightTrimmed(v.toString()).toUtf8();
    }
}

QString serverLiteral(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// ---- the dialect -------------------------------------------------------------

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The next word at i (letters, digits, "_"), empty when none.
QString wordAt(const QString& s, int i) {
    int j = i;
    while (j < s.size() && isWordChar(s.at(j))) ++j;
    return s.mid(i, j - i);
}

int skipBlanks(const QString& s, int i) {
    while (i < s.size() && s.at(i).isSpace()) ++i;
    return i;
}

}  // namespace

QString serverSql(const QString& in) {
    QString out;
    out.reserve(in.size() + 16);
    int param = 0;
    bool orIgnore = false;
    const int n = int(in.size());
    for (int i = 0; i < n;) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (in.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && in.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += in.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && in.at(j) != QLatin1Char('"')) ++j;
            out += in.mid(i, j + 1 - i).toLower();
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && in.at(i + 1) == QLatin1Char('-')) {
            while (i < n && in.at(i) != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < n && in.at(j).isDigit()) ++j;
            if (j > i + 1) {
                const int k = in.mid(i + 1, j - i - 1).toInt();
                out += QLatin1Char('$') + QString::number(k);
                param = std::max(param, k);
            } else {
                out += QLatin1Char('$') + QString::number(++param);
            }
            i = j;
            continue;
        }
        if (isWordChar(c) && (i == 0 || !isWordChar(in.at(i - 1)))) {
            const QString w = wordAt(in, i);
            const QString up = w.toUpper();
            // A bare 0 or 1 as a whole condition ("UPDATE ... WHERE 0") is
            // a truth value on the server.
            if (up == QLatin1String("WHERE") || up == QLatin1String("AND") || up == QLatin1String("OR")) {
                const int k = skipBlanks(in, i + int(w.size()));
                const QString next = wordAt(in, k);
                if (next == QLatin1String("0") || next == QLatin1String("1")) {
                    const int after = skipBlanks(in, k + 1);
                    const QString then = wordAt(in, after).toUpper();
                    if (after >= n || in.at(after) == QLatin1Char(')') || in.at(after) == QLatin1Char(';') ||
                        then == QLatin1String("ORDER") || then == QLatin1String("LIMIT") || then == QLatin1String("GROUP") ||
                        then == QLatin1String("AND") || then == QLatin1String("OR")) {
                        out += w + QLatin1Char(' ') + (next == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false"));
                        i = k + 1;
                        continue;
                    }
                }
            }
            // SQLite's word to its planner to read a table by its places
            // only: the server plans such a read by itself.
            if (up == QLatin1String("NOT")) {
                const int k = skipBlanks(in, i + int(w.size()));
                const QString next = wordAt(in, k);
                if (next.compare(QLatin1String("INDEXED"), Qt::CaseInsensitive) == 0) {
                    i = k + int(next.size());
                    continue;
                }
            }
            if (up == QLatin1String("IFNULL")) {
                out += QStringLiteral("COALESCE");
                i += int(w.size());
                continue;
            }
            // The server's own count: it takes "any", which no argument
            // matches exactly, so a count of the argument's own type made
            // by another role in a schema on the path would be taken.
            if (up == QLatin1String("COUNT") && (i == 0 || in.at(i - 1) != QLatin1Char('.'))) {
                const int k = skipBlanks(in, i + int(w.size()));
                if (k < n && in.at(k) == QLatin1Char('(')) {
                    out += QStringLiteral("pg_catalog.count");
                    i += int(w.size());
                    continue;
                }
            }
            if (up == QLatin1String("COLLATE")) {
                const int k = skipBlanks(in, i + int(w.size()));
                const QString what = wordAt(in, k);
                if (what.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) {
                    i = k + int(what.size());
                    continue;
                }
            }
            if (up == QLatin1String("INSERT")) {
                const int k = skipBlanks(in, i + int(w.size()));
                if (wordAt(in, k).compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0) {
                    const int m = skipBlanks(in, k + 2);
                    const QString how = wordAt(in, m);
                    if (how.compare(QLatin1String("IGNORE"), Qt::CaseInsensitive) == 0) {
                        out += QStringLiteral("INSERT");
                        orIgnore = true;
                        i = m + int(how.size());
                        continue;
                    }
                }
            }
            out += w;
            i += int(w.size());
            continue;
        }
        out += c;
        ++i;
    }
    if (orIgnore) {
        while (!out.isEmpty() && (out.back().isSpace() || out.back() == QLatin1Char(';'))) out.chop(1);
        out += QStringLiteral(" ON CONFLICT DO NOTHING");
    }
    return out;
}

// ---- the schema ---------------------------------------------------------------

namespace {

// The statements of an SQL text, comments removed.
QStringList statementsOf(const QString& sql) {
    QStringList out;
    QString cur;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n')) ++i;
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && sql.at(j) != c) ++j;
            cur += sql.mid(i, j + 1 - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

// The parts of a column list, split at top-level commas.
QStringList topLevelParts(const QString& body) {
    QStringList out;
    QString cur;
    int depth = 0;
    bool quoted = false;
    QChar quote;
    for (QChar c : body) {
        if (quoted) {
            cur += c;
            if (c == quote) quoted = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = true;
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

QString serverType(const QString& declared, bool nocase) {
    switch (columnTypeOf(declared)) {
    case ColumnType::Text: return nocase ? QStringLiteral("public.citext") : QStringLiteral("text");
    case ColumnType::Integer: return QStringLiteral("bigint");
    case ColumnType::Real:
    case ColumnType::Date: return QStringLiteral("double precision");
    case ColumnType::Boolean: return QStringLiteral("smallint");
    case ColumnType::Other: break;
    }
    return QStringLiteral("text");
}

}  // namespace

QString serverDdl(const QString& schema, const QString& sqliteDdl) {
    static const QRegularExpression table(QStringLiteral("^CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"([^\"]+)\"\\s*\\((.*)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"([^\"]+)\"\\s+ON\\s+\"([^\"]+)\"\\s*\\((.*)\\)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(
        QStringLiteral("^\"([^\"]+)\"\\s+([A-Za-z]+(?:\\s*\\(\\s*\\d+\\s*\\))?)(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression nocase(QStringLiteral("COLLATE\\s+NOCASE"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression direction(QStringLiteral("^(.*\\S)\\s+(ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    const QString s = QLatin1Char('"') + schema.toLower() + QLatin1Char('"');
    QString out;
    for (const QString& st : statementsOf(sqliteDdl)) {
        if (const auto m = table.match(st); m.hasMatch()) {
            const QString name = m.captured(1);
            const QString q = s + QStringLiteral(".\"") + name.toLower() + QLatin1Char('"');
            QStringList cols;
            QStringList comments{QStringLiteral("COMMENT ON TABLE %1 IS %2").arg(q, serverLiteral(name))};
            for (const QString& part : topLevelParts(m.captured(2))) {
                const auto c = column.match(part);
                if (!c.hasMatch()) {
                    // A table constraint: the same words in the server's dialect.
                    cols << serverSql(part);
                    continue;
                }
                const QString cname = c.captured(1), decl = c.captured(2).simplified();
                QString rest = c.captured(3);
                const bool ci = rest.contains(nocase);
                rest.remove(nocase);
                cols << QStringLiteral("\"%1\" %2 %3").arg(cname.toLower(), serverType(decl, ci), rest.simplified());
                comments << QStringLiteral("COMMENT ON COLUMN %1.\"%2\" IS %3")
                                .arg(q, cname.toLower(), serverLiteral(cname + QLatin1Char(' ') + decl));
            }
            // Rows are addressed by rowid, as in SQLite. Last, so that an
            // INSERT of the declared columns by position still fits.
            cols << QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
            out += QStringLiteral("CREATE TABLE %1 (\n  %2\n);\n").arg(q, cols.join(QStringLiteral(",\n  ")));
            out += comments.join(QStringLiteral(";\n")) + QStringLiteral(";\n");
            continue;
        }
        if (const auto m = index.match(st); m.hasMatch()) {
            const QString name = m.captured(2);
            // A column whose direction is given keeps a missing value where
            // SQLite's index has it (first when ascending), so that an order
            // written for SQLite ("NULLS FIRST" ascending) walks the index;
            // the others keep the server's place, which the layer's own
            // ordered walks expect.
            QStringList columns;
            for (const QString& part : topLevelParts(m.captured(4))) {
                const auto d = direction.match(part);
                columns << (!d.hasMatch() ? serverSql(part)
                                          : serverSql(d.captured(1)) +
                                                (d.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
                                                     ? QStringLiteral(" DESC NULLS LAST")
                                                     : QStringLiteral(" ASC NULLS FIRST")));
            }
            out += QStringLiteral("CREATE %1INDEX \"%2\" ON %3.\"%4\" (%5);\n")
                       .arg(m.captured(1).isEmpty() ? QString() : QStringLiteral("UNIQUE "), name.toLower(), s,
                            m.captured(3).toLower(), columns.join(QStringLiteral(", ")));
            out += QStringLiteral("COMMENT ON INDEX %1.\"%2\" IS %3;\n").arg(s, name.toLower(), serverLiteral(name));
            continue;
        }
        out += serverSql(st) + QStringLiteral(";\n");
    }
    return out;
}

}  // namespace vk::db
