#include "platform/db/workspace.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace vk::db {

struct Database::Handle {
    Connection* conn = nullptr;
    QString path;
    QString schema;
    bool open = false;
    ~Handle() {
        if (open && conn->isOpen()) conn->detach(schema);
    }
};

bool Database::isOpen() const { return handle_ && handle_->open && handle_->conn->isOpen(); }
QString Database::path() const { return handle_ ? handle_->path : QString(); }
QString Database::schemaName() const { return handle_ ? handle_->schema : QString(); }
bool Database::isReadOnly() const { return isOpen() && handle_->conn->isReadOnly(handle_->schema); }

QString Database::serverSession() const {
    if (!isOpen() || !handle_->conn->server() || !handle_->conn->server()->conn()) return QString();
    // The server's process serving the session, unique among its sessions.
    PGconn* c = handle_->conn->server()->conn();
    return QStringLiteral("%1:%2/%3").arg(QString::fromUtf8(PQhost(c)), QString::fromUtf8(PQport(c))).arg(PQbackendPID(c));
}



std::unique_ptr<Recordset> Database::openTable(const QString& table) const {
    if (!isOpen()) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
    auto info = handle_->conn->table(handle_->schema, table);
    if (!info) throw unknownTable(table);
    auto rs = std::make_unique<Recordset>(*handle_->conn, info);
    rs->keepAlive(handle_);
    return rs;
}

std::unique_ptr<Recordset> Database::openSnapshot(const QString& sql, const QVariantList& params) const {
    if (!isOpen()) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
    auto rs = std::make_unique<Recordset>(*handle_->conn, sql, params);
    rs->keepAlive(handle_);
    return rs;
}

void Database::forEachRow(const QString& sql, const QVariantList& params, const std::function<void(const Statement&)>& row) const {
    if (!isOpen()) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
    Connection& c = *handle_->conn;
    c.checkUsable();
    Statement st = c.prepare(sql);
    st.bindAll(params);
    while (st.step()) row(st);
}

int Database::execute(const QString& sql, const QVariantList& params, bool failOnError) const {
    if (!isOpen()) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
    Connection& c = *handle_->conn;
    // One statement is all or nothing by itself. Outside a transaction it
    // commits alone, after its turn among the company's writers (the SQL may
    // name any file, so the turn of every folder); inside one, a failure
    // aborts the transaction, so even a failure the caller lets pass is
    // reported by the commit.
    try {
        c.checkUsable();
        Connection::AloneWrite turn(c, QString());
        Statement st = c.prepare(sql);
        st.bindAll(params);
        while (st.step()) {
        }
        return int(c.changes());
    } catch (const DbError&) {
        if (failOnError || c.depth() > 0) throw;
        return -1;
    }
}

bool Database::hasTable(const QString& table) const {
    return isOpen() && handle_->conn->hasTable(handle_->schema, table);
}

bool Database::onServer() const { return isOpen() && handle_->conn->onServer(); }

void Database::close() {
    if (!handle_) return;
    if (handle_->open && handle_->conn->isOpen()) handle_->conn->detach(handle_->schema);
    handle_->open = false;
    handle_.reset();
}

Workspace& Workspace::defaultWorkspace() {
    static Workspace* ws = [] {
        auto* w = new Workspace;
        // Lock rows of a run that ends without closing its tables go at exit.
        std::atexit([] { Workspace::defaultWorkspace().closeAll(); });
        return w;
    }();
    return *ws;
}

Workspace::Workspace() : conn_(std::make_unique<Connection>()) {}
Workspace::~Workspace() = default;

Connection& Workspace::connection() { return *conn_; }

Database Workspace::openDatabase(const QString& path) {
    Database d;
    auto h = std::make_shared<Database::Handle>();
    h->conn = conn_.get();
    h->path = path;
    h->schema = conn_->attach(path);
    h->open = true;
    d.handle_ = h;
    return d;
}

void Workspace::connectServer(const QString& conninfo) { conn_->connectServer(conninfo); }

void Workspace::setCompanySchemas(const QStringList& schemas) { conn_->setCompanySchemas(schemas); }

bool Workspace::onServer() const { return conn_->onServer(); }

QString Workspace::serverPlace() const { return conn_->onServer() ? vk::db::serverPlace(conn_->serverConnInfo()) : QString(); }

void createServerSchema(Workspace& workspace, const QString& schema, const QString& sqliteDdl) {
    Connection& c = workspace.connection();
    if (!c.onServer()) throw DbError(SQLITE_MISUSE, QStringLiteral("the workspace is not on a server"));
    // Inside the caller's transaction the schema is made in it (the server's
    // DDL is transactional): its rollback, or the session's end, undoes it.
    const bool inCallers = c.depth() > 0;
    // The session: the one already open, or one made for this.
    if (!c.server()) c.openServer();
    c.checkUsable();
    PgLink& pg = *c.server();
    const QString name = schema.toLower();
    if (!pg.scalar(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = $1::text"), {name}).isNull())
        throw DbError(SQLITE_ERROR, QStringLiteral("Lo schema %1 esiste già nel database del server").arg(name));
    // Codes must compare as in the files: another database is refused
    // before anything is made in it.
    {
        Statement st(&pg, QStringLiteral("SELECT %1 FROM pg_database d WHERE d.datname = current_database()")
                              .arg(kTextOrderColumns));
        if (st.step())
            if (auto refusal = wrongCollation(TextOrder::of(st, 0))) throw *refusal;
    }
    if (!inCallers) pg.run(QStringLiteral("BEGIN"));
    try {
        // Text keys compare without regard to case through citext, a
        // trusted extension that the database's owner may add: in a schema
        // of the company's own, which nobody else may create in, so that
        // the sessions' path holds no schema open to other roles. A
        // database that holds it already keeps it where it is (a company
        // made before has it in "public").
        QString textSchema =
            pg.scalar(QStringLiteral("SELECT n.nspname::text FROM pg_catalog.pg_extension e "
                                     "JOIN pg_catalog.pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'citext'"))
                .toString();
        const bool withoutText = textSchema.isEmpty();
        if (withoutText) textSchema = QLatin1String(kTextSchema);
        // A schema of that name that another role made first (one given
        // CREATE on the database may), an extension another role added, or
        // a schema others may create in, is never taken over: whoever holds
        // them could drop citext with every text column, or plant functions
        // on every session's path. The maker is the company's owner, as the
        // opening reads it (unless schemas of the company made before are
        // another's); that the maker is a superuser, or in a group, trusts
        // nobody else.
        {
            Statement st(&pg, untrustedHoldingSql(QStringLiteral("ARRAY[$2::text] || pg_catalog.string_to_array($3::text, '/')"),
                                                  QStringLiteral("$1::text")));
            st.bind(1, textSchema);
            st.bind(2, name);
            st.bind(3, c.companySchemas().join(QLatin1Char('/')));
            if (st.step())
                if (const auto untrusted = UntrustedHolding::of(st, 0))
                    pg.fail(untrusted->refusal(serverPlace(c.serverConnInfo())));
        }
        // Whether it is there, and whether this role may grant its use.
        const QVariant held = pg.scalar(QStringLiteral("SELECT pg_catalog.pg_has_role(n.nspowner, 'MEMBER')::int "
                                                       "FROM pg_catalog.pg_namespace n WHERE n.nspname = $1::text"),
                                        {textSchema});
        const bool there = !held.isNull();
        if (withoutText) {
            if (!there) pg.run(QStringLiteral("CREATE SCHEMA %1").arg(quoteId(textSchema)));
            // Every role that may read the company compares its codes
            // through it: a path passes over a schema its user may not use.
            if (!there || held.toInt() != 0)
                pg.run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO PUBLIC").arg(quoteId(textSchema)));
            pg.run(QStringLiteral("CREATE EXTENSION citext SCHEMA %1").arg(quoteId(textSchema)));
        }
        pg.run(QStringLiteral("CREATE SCHEMA %1").arg(quoteId(name)));
        // Rows that the declaration adds go into the new schema's tables;
        // the caller's path comes back after them.
        const QVariant path = pg.scalar(QStringLiteral("SELECT pg_catalog.current_setting('search_path')"));
        pg.run(QStringLiteral("SET LOCAL search_path = %1, %2, pg_temp").arg(quoteId(name), quoteId(textSchema)));
        // The translation names the type where companies made before found it.
        const QString ddl = serverDdl(name, sqliteDdl)
                                .replace(QStringLiteral(" public.citext "),
                                         QStringLiteral(" %1.citext ").arg(quoteId(textSchema))) +
                            serverLockTable(name);
        // One statement at a time: several in one extended-protocol call are refused.
        PGconn* conn = pg.conn();
        PGresult* r = PQexec(conn, ddl.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) {
            const DbError e = pg.errorOf(r);
            PQclear(r);
            // Told as a failed statement: the caller's transaction is aborted.
            pg.fail(e);
        }
        PQclear(r);
        if (inCallers) {
            pg.run(QStringLiteral("SELECT pg_catalog.set_config('search_path', $1, true)"), {path});
        } else {
            pg.run(QStringLiteral("COMMIT"));
        }
    } catch (const DbError&) {
        if (!inCallers && pg.alive()) {
            PGresult* r = PQexec(pg.conn(), "ROLLBACK");
            PQclear(r);
        }
        throw;
    }
}

void realignServerRowids(const Database& db) {
    if (!db.onServer()) return;
    auto tables = db.openSnapshot(
        QStringLiteral("SELECT c.relname::text AS t FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'rowid' AND a.attidentity <> '' "
                       "WHERE n.nspname = $1::text AND c.relkind = 'r'"),
        {db.schemaName()});
    QStringList names;
    for (; !tables->eof(); tables->moveNext()) names << tables->field(QStringLiteral("t")).toString();
    tables->close();
    for (const QString& t : names) {
        const QString q = quoteId(db.schemaName()) + QLatin1Char('.') + quoteId(t);
        db.execute(QStringLiteral("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence($1::text, 'rowid'), "
                                  "GREATEST((SELECT max(rowid) FROM %1), 1), (SELECT max(rowid) FROM %1) IS NOT NULL)")
                       .arg(q),
                   {q});
    }
}

void Workspace::beginTrans() { conn_->begin(); }
void Workspace::beginTrans(const std::vector<Database>& writes) {
    std::vector<QString> schemas;
    for (const Database& db : writes)
        if (db.isOpen()) schemas.push_back(db.schemaName());
    conn_->begin(schemas);
}
void Workspace::commitTrans() { conn_->commit(); }
void Workspace::rollback() { conn_->rollback(); }
int Workspace::transactionDepth() const { return conn_->depth(); }
bool Workspace::transactionAborted() const { return conn_->aborted(); }
bool Workspace::isReadOnly(const Database& db) const { return db.isOpen() && conn_->isReadOnly(db.schemaName()); }
void Workspace::closeAll() { conn_->closeAll(); }
void Workspace::setIdentity(const QString& user, const QString& computer) { conn_->setIdentity(user, computer); }
void Workspace::setBusyTimeout(int milliseconds) { conn_->setBusyTimeout(milliseconds); }
int Workspace::busyTimeout() const { return conn_->busyTimeout(); }

struct ReadScopeState {
    explicit ReadScopeState(Connection& c) : scope(c) {}
    Connection::ReadScope scope;
};

ReadScope::ReadScope(Workspace& workspace) : state_(std::make_unique<ReadScopeState>(workspace.connection())) {}

ReadScope::~ReadScope() = default;

Transaction::Transaction(Workspace& workspace) : workspace_(workspace) { workspace_.beginTrans(); }
Transaction::Transaction(Workspace& workspace, std::initializer_list<Database> writes) : workspace_(workspace) {
    workspace_.beginTrans(std::vector<Database>(writes));
}

Transaction::~Transaction() {
    if (!open_) return;
    try {
        workspace_.rollback();
    } catch (...) {
        // A destructor must not throw; the connection has ended the
        // transaction on its own when its rollback fails.
    }
}

void Transaction::commit() {
    open_ = false;
    workspace_.commitTrans();
}

void Transaction::awaitWrites() { workspace_.connection().flushQueuedWrites(); }

bool Transaction::aborted() const { return open_ && workspace_.transactionAborted(); }

void Transaction::rollback() {
    if (!open_) return;
    open_ = false;
    workspace_.rollback();
}

}  // namespace vk::db
