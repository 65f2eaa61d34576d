#include "platform/db/workspace.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <cstdlib>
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
bool Database::isReadOnly() const {
    return isOpen() && sqlite3_db_readonly(handle_->conn->db(), handle_->schema.toUtf8().constData()) == 1;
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
        Statement st(c.db(), sql);
        st.bindAll(params);
        while (st.step()) {
        }
        return sqlite3_changes(c.db());
    } catch (const DbError&) {
        if (failOnError || c.depth() > 0) throw;
        return -1;
    }
}

bool Database::hasTable(const QString& table) const {
    return isOpen() && handle_->conn->hasTable(handle_->schema, table);
}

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

void Workspace::connectServer(const QString& conninfo) {
    if (conninfo.trimmed().isEmpty()) return;
    throw DbError(3151, QStringLiteral("Il collegamento al server non è ancora disponibile."));
}

bool Workspace::onServer() const { return false; }

void createServerSchema(Workspace& workspace, const QString& schema, const QString& sqliteDdl) {
    Q_UNUSED(workspace);
    Q_UNUSED(schema);
    Q_UNUSED(sqliteDdl);
    throw DbError(3151, QStringLiteral("Il collegamento al server non è ancora disponibile."));
}

void Workspace::beginTrans() { conn_->begin(); }
void Workspace::commitTrans() { conn_->commit(); }
void Workspace::rollback() { conn_->rollback(); }
int Workspace::transactionDepth() const { return conn_->depth(); }
bool Workspace::transactionAborted() const { return conn_->aborted(); }
bool Workspace::isReadOnly(const Database& db) const { return db.isOpen() && conn_->isReadOnly(db.schemaName()); }
void Workspace::closeAll() { conn_->closeAll(); }
void Workspace::setIdentity(const QString& user, const QString& computer) { conn_->setIdentity(user, computer); }
void Workspace::setBusyTimeout(int milliseconds) { conn_->setBusyTimeout(milliseconds); }

Transaction::Transaction(Workspace& workspace) : workspace_(workspace) { workspace_.beginTrans(); }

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

bool Transaction::aborted() const { return open_ && workspace_.transactionAborted(); }

void Transaction::rollback() {
    if (!open_) return;
    open_ = false;
    workspace_.rollback();
}

}  // namespace vk::db
