// A company held by a PostgreSQL server, the database layer beside bare
// libpq doing the same work with the same statements, runs of the two sides
// taken in turn, medians and ranges printed:
//   open       a 40-article model of the demo company opened as the header
//              editor opens it (header and footer read and taken, the lock
//              between users) and let go;
//   save       a new 40-article model written in one transaction (header,
//              articles, tax lines, documents, footer), the rows added as a
//              copy of a model's articles adds them: each sent without
//              waiting for its answer (Recordset::updateAhead), the answers
//              awaited before the commit; beside two bare twins: the one
//              that counts, which sends the transaction's start, its turn
//              and every row in one pipeline and reads their answers before
//              the commit, as the layer does, and one that waits for each
//              answer, as a program on libpq alone does unless it is built
//              around a pipeline; the three sides in turn;
//   CONFERMA   the header editor's confirmation in one transaction (the
//              freight shared out over the 40 articles, the box-47 totals
//              read from the columns of the tax lines that hold them, the
//              header and footer written), on a model taken outside the
//              timed part as the editor takes it when it opens; the twin
//              holds the header and footer rows from that opening;
//   search     the declaration search over generated declarations of 3
//              articles (100,000 unless `--declarations N` says otherwise),
//              four typical criteria with the default sort, each row
//              composed into its grid cells; the bare side runs the layer's
//              statement in the server's dialect, planned with its values
//              each time as the layer's query is (a statement prepared once
//              and run again would be given the server's generic plan after
//              five runs). Goal: each under 250 ms at 1,000,000;
//   page       a page of that search as the form reads it while the
//              operator scrolls: the archive's mark (VersioneArchivio), then
//              the first 41 rows; the bare twin reads the sum of the
//              declarations' change counters and the same rows.
// The bare twin takes the company's turn where the layer does (the lock
// tables of the four schemas), as the files' twin takes the write lock. Goal: the layer
// within 2x. Run by hand: `server_bench [--declarations N] [CONNINFO]`
// (default: VORKAN_TEST_PG),
// a connection string to a maintenance database on a cluster where the user
// may create databases (scripts/pg-cluster start DIR prints one); without
// one it says so and does nothing.
#include "app/ambiente.h"
#include "bench/bench_support.h"
#include "bench/conferma_editor.h"
#include "bench/declaration_search_cases.h"
#include "data/apertura_modello.h"
#include "data/estrazioni_ricerca.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "editor/header/controlli_testata.h"
#include "editor/header/modello_testata.h"
#include "platform/core/message_box.h"
#include "platform/db/pg_engine.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "search/cercabom.h"
#include "tools/demo/demo_company.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <memory>
#include <vector>

namespace {

constexpr int kArticles = 40;
constexpr int kRuns = 15;
constexpr int kModel = 9001;  // beside the demo's own models
constexpr int kDeclarations = 100000;  // unless the command line says otherwise
constexpr double kFirstDay = 45000;

class Answers : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        if (r.text.startsWith(QLatin1String("BOLLA BASE NON ANCORA STAMPATA"))) return vk::vbYes;
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return r.defaultAnswer();
    }
};

// libpq with nothing of the project's between: the bare twin.
class Bare {
public:
    explicit Bare(const QString& conninfo) {
        conn_ = PQconnectdb(conninfo.toUtf8().constData());
        if (PQstatus(conn_) != CONNECTION_OK) std::fprintf(stderr, "bare: %s", PQerrorMessage(conn_));
        // As the layer's session: no plan compiled just in time.
        else exec(QStringLiteral("SET jit = off"));
    }
    ~Bare() { PQfinish(conn_); }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;
    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    PGconn* conn() const { return conn_; }

    void exec(const QString& sql) {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "bare: %s", PQresultErrorMessage(r));
        PQclear(r);
    }

    // One statement with its parameters as text, prepared once by its text
    // (or, `once`, planned with its values each time it runs, as the layer
    // runs a query of its own); `row` gets the result and the row number of
    // each row.
    void query(const QString& sql, const QVariantList& params, const std::function<void(PGresult*, int)>& row = {},
               bool once = false) {
        const QByteArray text = sql.toUtf8();
        QByteArray name;
        if (!once) name = prepared_.value(text);
        if (!once && name.isEmpty()) {
            name = "b" + QByteArray::number(prepared_.size() + 1);
            prepared_.insert(text, name);
            PGresult* p = PQprepare(conn_, name.constData(), text.constData(), 0, nullptr);
            if (PQresultStatus(p) != PGRES_COMMAND_OK) std::fprintf(stderr, "bare prepare: %s", PQresultErrorMessage(p));
            PQclear(p);
        }
        std::vector<QByteArray> values;
        std::vector<const char*> pointers;
        for (const QVariant& v : params) values.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
        for (int i = 0; i < params.size(); ++i) pointers.push_back(params[i].isNull() ? nullptr : values[size_t(i)].constData());
        PGresult* r = once ? PQexecParams(conn_, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                          nullptr, 0)
                           : PQexecPrepared(conn_, name.constData(), int(pointers.size()), pointers.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "bare: %s", PQresultErrorMessage(r));
        else if (row)
            for (int i = 0; i < PQntuples(r); ++i) row(r, i);
        PQclear(r);
    }

    // The statement's name, prepared at its first use.
    QByteArray prepared(const QString& sql) {
        const QByteArray text = sql.toUtf8();
        QByteArray name = prepared_.value(text);
        if (name.isEmpty()) {
            name = "b" + QByteArray::number(prepared_.size() + 1);
            prepared_.insert(text, name);
            PGresult* p = PQprepare(conn_, name.constData(), text.constData(), 0, nullptr);
            if (PQresultStatus(p) != PGRES_COMMAND_OK) std::fprintf(stderr, "bare prepare: %s", PQresultErrorMessage(p));
            PQclear(p);
        }
        return name;
    }

    // Statements sent one behind the other without waiting (a pipeline),
    // then their answers read, all in one round trip.
    void beginPipeline() {
        if (!PQenterPipelineMode(conn_)) std::fprintf(stderr, "bare: no pipeline: %s", PQerrorMessage(conn_));
    }
    // A statement already prepared (by `prepared`, before the pipeline
    // began), or without parameters sent as it is.
    void send(const QString& sql, const QVariantList& params = {}) {
        const QByteArray name = prepared_.value(sql.toUtf8());
        std::vector<QByteArray> values;
        std::vector<const char*> pointers;
        for (const QVariant& v : params) values.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
        for (int i = 0; i < params.size(); ++i) pointers.push_back(params[i].isNull() ? nullptr : values[size_t(i)].constData());
        const int ok = name.isEmpty() ? PQsendQueryParams(conn_, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                                      : PQsendQueryPrepared(conn_, name.constData(), int(pointers.size()), pointers.data(),
                                                            nullptr, nullptr, 0);
        if (!ok) std::fprintf(stderr, "bare send: %s", PQerrorMessage(conn_));
    }
    void endPipeline() {
        PQpipelineSync(conn_);
        for (int answered = 0;;) {
            PGresult* r = PQgetResult(conn_);
            if (!r) continue;  // the end of one statement's answer
            const auto st = PQresultStatus(r);
            PQclear(r);
            if (st == PGRES_PIPELINE_SYNC) break;
            if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) std::fprintf(stderr, "bare: statement %d failed\n", answered);
            ++answered;
        }
        PQexitPipelineMode(conn_);
    }

    // A value as the layer gives it: numbers as numbers, text as text.
    static QVariant value(PGresult* r, int row, int column) {
        if (PQgetisnull(r, row, column)) return QVariant();
        const char* v = PQgetvalue(r, row, column);
        switch (PQftype(r, column)) {
        case 20:  // bigint
        case 21:  // smallint
        case 23:  // integer
            return QVariant(qint64(std::strtoll(v, nullptr, 10)));
        case 700:
        case 701:  // float
            return QVariant(std::strtod(v, nullptr));
        default: return QVariant(QString::fromUtf8(v, PQgetlength(r, row, column)));
        }
    }

private:
    PGconn* conn_ = nullptr;
    QHash<QByteArray, QByteArray> prepared_;
};

// Every column of a row as read, to be written back whole.
struct Row {
    QStringList names;
    QVariantList values;
};

Row readRow(Bare& db, const QString& sql, const QVariantList& key) {
    Row r;
    db.query(sql, key, [&](PGresult* res, int i) {
        for (int c = 0; c < PQnfields(res); ++c) {
            const QString n = QString::fromUtf8(PQfname(res, c));
            if (n == QLatin1String("rowid")) continue;
            r.names << n;
            r.values << Bare::value(res, i, c);
        }
    });
    return r;
}

void writeRow(Bare& db, const QString& table, const QString& keyColumn, const Row& r) {
    QStringList sets;
    for (int i = 0; i < r.names.size(); ++i) sets << QStringLiteral("%1 = $%2").arg(r.names[i]).arg(i + 1);
    QVariantList values = r.values;
    values << kModel;
    db.query(QStringLiteral("UPDATE dogana.%1 SET %2 WHERE %3 = $%4")
                 .arg(table, sets.join(QStringLiteral(", ")), keyColumn)
                 .arg(values.size()),
             values);
}

// The company's turn, as the layer takes it at the start of a write: the
// four schemas' lock tables, in a block that would name the holder.
const QString kTurn = QStringLiteral(
    "DO $vk_turn$DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY['abbprtim.layer_locks', 'completo.layer_locks', "
    "'dogana.layer_locks', 'tabdog.layer_locks'] LOOP IF pg_catalog.has_table_privilege(t, 'UPDATE') THEN "
    "EXECUTE 'LOCK TABLE ' || t || ' IN SHARE UPDATE EXCLUSIVE MODE'; END IF; END LOOP; "
    "EXCEPTION WHEN lock_not_available THEN RAISE; END$vk_turn$");

// A holder row, as the layer writes it: unless a session that still works
// (one named by the row's mark, of a role that may write the table) holds it.
const QString kTakeLock = QStringLiteral(
    "INSERT INTO dogana.layer_locks AS l (table_name, row_key, user_name, computer, pid, started, taken_at) "
    "VALUES ($1, $2, 'bench', 'bench', $3, 0, 0) ON CONFLICT (table_name, row_key) DO UPDATE SET "
    "user_name = EXCLUDED.user_name, computer = EXCLUDED.computer, pid = EXCLUDED.pid, started = EXCLUDED.started, "
    "taken_at = EXCLUDED.taken_at WHERE (l.user_name = 'bench' AND l.computer = 'bench' AND l.pid = $3 AND l.started = 0) "
    "OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a WHERE a.datname = pg_catalog.current_database() "
    "AND pg_catalog.substr(a.application_name, 1, 24) = 'vorkan ' || pg_catalog.substr(pg_catalog.md5("
    "l.pid::text || ' ' || l.started::text || ' ' || l.user_name || ' ' || l.computer), 1, 16) || ' ' "
    "AND pg_catalog.has_table_privilege(a.usesysid, l.tableoid, 'UPDATE')) RETURNING 1");
const QString kLetGo = QStringLiteral(
    "DELETE FROM dogana.layer_locks WHERE table_name = $1 AND row_key = $2 AND pid = $3 AND started = 0");

// The twin of taking the two rows of a model: in one commit, each row's
// holder row; and of letting them go: each holder row removed.
void takeLocks(Bare& db, bool take) {
    db.exec(QStringLiteral("BEGIN"));
    db.exec(kTurn);
    for (const char* table : {"modellobase", "modellopiede"})
        db.query(take ? kTakeLock : kLetGo, {QString::fromLatin1(table), kModel, qint64(getpid())});
    db.exec(QStringLiteral("COMMIT"));
}

// One model with its footer, 40 articles with masses, two tax lines each and
// a documents row each, written bare.
void makeModel(Bare& db) {
    db.exec(QStringLiteral("BEGIN"));
    db.exec(QStringLiteral("INSERT INTO dogana.modellobase (bolkey, bolimex, bolcumulativa, bol05articoli, boltntotmon, "
                           "boltntotimp, boltnextmon, boltnextimp, boltnitamon, boltnitaimp, boltnceemon, boltnceeimp) "
                           "VALUES (%1, 'I', 'N', 40, 'EU', 1000, 'EU', 600, 'EU', 300, 'EU', 100)")
                .arg(kModel));
    db.exec(QStringLiteral("INSERT INTO dogana.modellopiede (bolbaserif) VALUES (%1)").arg(kModel));
    db.exec(QStringLiteral("INSERT INTO dogana.modelloarticoli (bolbaserif, bol32articolo, bol33taric8, bol35lordo, bol38netto) "
                           "SELECT %1, i, '8471300000', 10.0 + i - 1, 8.0 + i - 1 FROM generate_series(1, %2) i")
                .arg(kModel)
                .arg(kArticles));
    db.exec(QStringLiteral("INSERT INTO dogana.modellotributi (bolbaserif, bol32articolo, bol47tributo1, bol47imponibile1, "
                           "bol47aliquota1, bol47importo1, bol47pagamento1, bol47tributo2, bol47imponibile2, bol47aliquota2, "
                           "bol47importo2, bol47pagamento2) SELECT %1, i, 'A00', 1000, 2.5, 25, 'A', 'B00', 1025, 22, 225.5, 'A' "
                           "FROM generate_series(1, %2) i")
                .arg(kModel)
                .arg(kArticles));
    db.exec(QStringLiteral("INSERT INTO dogana.modellodocall (bolbaserif, bolbaseart) SELECT %1, i FROM generate_series(1, %2) i")
                .arg(kModel)
                .arg(kArticles));
    db.exec(QStringLiteral("COMMIT"));
}

// The save: the tables of a model with every column given a value.
struct Table {
    QString name;
    QStringList keys;
    QStringList columns;
    QVariantList values;
};

std::vector<Table> saveTables(const vk::db::Database& db) {
    const std::pair<const char*, QStringList> defs[] = {
        {"ModelloBase", {"BolKey"}},
        {"ModelloArticoli", {"BolBaseRif", "Bol32Articolo"}},
        {"ModelloTributi", {"BolBaseRif", "Bol32Articolo"}},
        {"ModelloDocAll", {"BolBaseRif", "BolBaseArt"}},
        {"ModelloPiede", {"BolBaseRif"}},
    };
    std::vector<Table> out;
    for (const auto& d : defs) {
        auto rs = db.openTable(QLatin1String(d.first));
        Table t{QLatin1String(d.first), d.second, {}, {}};
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString n = rs->fieldName(i);
            if (d.second.contains(n, Qt::CaseInsensitive)) continue;
            t.columns << n;
            switch (rs->fieldType(n)) {
            case vk::db::ColumnType::Text: t.values << QString(std::min(rs->fieldSize(n), 6), QLatin1Char('X')); break;
            case vk::db::ColumnType::Integer: t.values << 7; break;
            case vk::db::ColumnType::Boolean: t.values << 1; break;
            default: t.values << 12.5; break;
            }
        }
        out.push_back(t);
    }
    return out;
}

int rowsOf(const Table& t) { return t.name == QLatin1String("ModelloBase") || t.name == QLatin1String("ModelloPiede") ? 1 : kArticles; }

void saveWithLayer(const std::vector<Table>& tables, int key) {
    vk::db::Transaction t(stato::archivi.WsModelli());
    for (const Table& m : tables) {
        auto rs = stato::archivi.DbModelli.openTable(m.name);
        for (int r = 1; r <= rowsOf(m); ++r) {
            rs->addNew();
            rs->setField(m.keys[0], key);
            if (m.keys.size() > 1) rs->setField(m.keys[1], r);
            for (int i = 0; i < m.columns.size(); ++i) rs->setField(m.columns[i], m.values[i]);
            rs->updateAhead();
        }
    }
    t.awaitWrites();
    t.commit();
}

// Each row of the save with its statement.
void eachSavedRow(const std::vector<Table>& tables, int key, const std::function<void(const QString&, const QVariantList&)>& row) {
    for (const Table& m : tables) {
        QStringList names = m.keys + m.columns, marks;
        for (int i = 1; i <= names.size(); ++i) marks << QStringLiteral("$%1").arg(i);
        const QString sql = QStringLiteral("INSERT INTO dogana.%1 (%2) VALUES (%3)")
                                .arg(m.name.toLower(), names.join(QLatin1Char(',')).toLower(), marks.join(QLatin1Char(',')));
        for (int r = 1; r <= rowsOf(m); ++r) {
            QVariantList values{key};
            if (m.keys.size() > 1) values << r;
            values << m.values;
            row(sql, values);
        }
    }
}

void saveBare(Bare& db, const std::vector<Table>& tables, int key) {
    db.exec(QStringLiteral("BEGIN"));
    db.exec(kTurn);
    eachSavedRow(tables, key, [&](const QString& sql, const QVariantList& values) { db.query(sql, values); });
    db.exec(QStringLiteral("COMMIT"));
}

// The same statements with what the layer sends ahead in one pipeline: the
// start of the transaction, its turn and the rows; the commit once their
// answers are in.
void saveBarePipelined(Bare& db, const std::vector<Table>& tables, int key) {
    std::vector<std::pair<QString, QVariantList>> rows;
    eachSavedRow(tables, key, [&](const QString& sql, const QVariantList& values) {
        db.prepared(sql);
        rows.emplace_back(sql, values);
    });
    db.beginPipeline();
    db.send(QStringLiteral("BEGIN"));
    db.send(kTurn);
    for (const auto& [sql, values] : rows) db.send(sql, values);
    db.endPipeline();
    db.exec(QStringLiteral("COMMIT"));
}

// `count` declarations of 3 articles, half of them with an outcome, a
// hundred a day. Made by the server itself (generate_series), in four
// slices written at once on four sessions of their own; then vacuumed and
// analysed, as a company that has grown over years is, so that nothing of
// the load is left for the server to do while the search is timed.
void generate(const QString& conninfo, int count) {
    constexpr int kSlices = 4;
    std::vector<std::unique_ptr<Bare>> sessions;
    for (int k = 0; k < kSlices; ++k) {
        const qint64 from = qint64(count) * k / kSlices + 1, to = qint64(count) * (k + 1) / kSlices;
        const QString slice = bench::serverDeclarations(kFirstDay, from, to);
        sessions.push_back(std::make_unique<Bare>(conninfo));
        if (!PQsendQuery(sessions.back()->conn(), slice.toUtf8().constData()))
            std::fprintf(stderr, "generate: %s", PQerrorMessage(sessions.back()->conn()));
    }
    for (auto& session : sessions)
        while (PGresult* r = PQgetResult(session->conn())) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) std::fprintf(stderr, "generate: %s", PQresultErrorMessage(r));
            PQclear(r);
        }
    sessions.front()->exec(QStringLiteral("VACUUM ANALYZE dogana.modellobase, dogana.modelloarticoli, dogana.bollaesito"));
}

// The set-up has just written a whole company (or 100,000 declarations):
// what that leaves running on the machine is let finish before anything is
// timed. Without the pause the first tenth of a second or so after it is
// slower for the layer's session, and a median of 15 runs of a
// millisecond falls inside it when the machine is otherwise idle.
void settle() { usleep(500 * 1000); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString server = qEnvironmentVariable("VORKAN_TEST_PG");
    int declarations = kDeclarations;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--declarations") && i + 1 < argc) {
            declarations = QString::fromLocal8Bit(argv[++i]).toInt();
            if (declarations < 1000) {
                std::fprintf(stderr, "server_bench: --declarations takes a number of at least 1000\n");
                return 2;
            }
        } else {
            server = a;
        }
    }
    if (server.trimmed().isEmpty()) {
        std::printf("server_bench: no server given (a connection string as the argument, or VORKAN_TEST_PG): nothing run\n");
        return 0;
    }
    Answers answers;
    vk::setMessageBoxService(&answers);

    // A database of its own, dropped at the end.
    const QString name = QStringLiteral("vkbench_%1").arg(getpid());
    Bare admin(server);
    if (!admin.ok()) return 1;
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name));
    struct Drop {
        Bare& admin;
        QString name;
        ~Drop() { admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }
    } drop{admin, name};
    const QString conninfo = vk::db::withDatabase(server, name);

    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    QString errore;
    if (!creaAziendaDemo(dir.filePath("demo"), &errore, conninfo)) {
        std::fprintf(stderr, "demo company: %s\n", qPrintable(errore));
        return 1;
    }
    Bare bare(conninfo);
    // The tables by their names alone, as the layer's statements name them,
    // and the operators of citext where the company's making put it.
    bare.exec(QStringLiteral("SET search_path = dogana, completo, tabdog, abbprtim, vorkan, public"));
    makeModel(bare);
    const PercorsiDemo p = percorsiAziendaDemo(dir.filePath("demo"));
    if (InizializzaAmbiente(QStringLiteral("I ") + p.fileIni) != EsitoAvvio::Pronto) {
        std::fprintf(stderr, "the company did not open\n");
        return 1;
    }
    stato::modello.RifModello = kModel;
    stato::modello.TipoTestata = QStringLiteral("N");
    PreparaModello();
    RilasciaModello();
    settle();

    const bench::Pair open = bench::interleaved(
        kRuns,
        [&] {
            return bench::seconds([&] {
                if (PreparaModello() != 0) std::fprintf(stderr, "open failed\n");
                RilasciaModello();
            });
        },
        [&] {
            return bench::seconds([&] {
                // What opening a model reads besides its two rows: the kind
                // of model and the country of the office.
                readRow(bare, QStringLiteral("SELECT * FROM dogana.modellobase WHERE bolkey = $1"), {kModel});
                readRow(bare, QStringLiteral("SELECT * FROM dogana.tabellamodelli WHERE dicimex = $1 AND diccodice = $2"),
                        {QStringLiteral("I"), QString()});
                readRow(bare, QStringLiteral("SELECT * FROM tabdog.nazioni WHERE codiceiso = $1"), {QStringLiteral("IT")});
                readRow(bare, QStringLiteral("SELECT * FROM dogana.modellopiede WHERE bolbaserif = $1"), {kModel});
                takeLocks(bare, true);
                takeLocks(bare, false);
            });
        });

    const std::vector<Table> tables = saveTables(stato::archivi.DbModelli);
    int nextKey = 100000;
    // The layer and its two bare twins in turn.
    std::vector<double> saveLayer, saveWaiting, savePipelined;
    saveBarePipelined(bare, tables, nextKey++);  // its statements prepared before the runs, as the others' are
    const auto waiting = [&] { saveWaiting.push_back(bench::seconds([&] { saveBare(bare, tables, nextKey++); })); };
    const auto pipelined = [&] { savePipelined.push_back(bench::seconds([&] { saveBarePipelined(bare, tables, nextKey++); })); };
    const auto layer = [&] { saveLayer.push_back(bench::seconds([&] { saveWithLayer(tables, nextKey++); })); };
    // The three sides in turn, the order reversed every other run, so that
    // none always finds the caches another left.
    for (int i = 0; i < kRuns; ++i) {
        if (i % 2 == 0) {
            waiting();
            pipelined();
            layer();
        } else {
            layer();
            pipelined();
            waiting();
        }
    }
    const bench::Pair save{bench::figuresOf(saveLayer), bench::figuresOf(savePipelined)};
    const bench::Pair saveWait{bench::figuresOf(saveLayer), bench::figuresOf(saveWaiting)};

    // Each side's run is one CONFERMA as the editor makes it.
    StatoControlliTestata controlli;
    volatile double sink = 0;
    const auto confermaLayer = [&] { return bench::confermaAsTheEditor(controlli); };
    // The first CONFERMA shares the freight out and prepares the layer's
    // statements.
    confermaLayer();
    // The twin holds the header and footer rows from the opening of the
    // model, as the editor holds them in its records (and their locks), as
    // the layer's CONFERMA writes them.
    const Row header = readRow(bare, QStringLiteral("SELECT * FROM dogana.modellobase WHERE bolkey = $1"), {kModel});
    const Row footer = readRow(bare, QStringLiteral("SELECT * FROM dogana.modellopiede WHERE bolbaserif = $1"), {kModel});
    const auto confermaBare = [&] {
        takeLocks(bare, true);  // as the layer's editor takes its rows when it opens
        return bench::seconds([&] {
            bare.exec(QStringLiteral("BEGIN"));
            bare.exec(kTurn);
            // The freight's currency is the community's, whose rate is
            // 1 without a reading (CercaNazione): the layer reads no
            // country here, nor does the twin. Whether the model has an
            // article row first; then each row's masses and each part's
            // forced mark, amount, currency and rate, as the layer reads
            // them to tell the rows a share-out would change.
            bool any = false;
            bare.query(QStringLiteral("SELECT 1 FROM dogana.modelloarticoli WHERE bolbaserif = $1 AND bol32articolo "
                                      "BETWEEN 1 AND $2 LIMIT 1"),
                       {kModel, kArticles}, [&](PGresult*, int) { any = true; });
            std::vector<bench::FreightShare> rows;
            double total = 0, net = 0;
            const auto number = [](PGresult* r, int i, int c, bool& missing) {
                missing = PQgetisnull(r, i, c);
                return std::strtod(PQgetvalue(r, i, c), nullptr);
            };
            if (any)
                bare.query(QStringLiteral("SELECT rowid, bol32articolo, bol35lordo, bol38netto, bolanextfrz, bolanextimp, "
                                          "bolanitafrz, bolanitaimp, bolanceefrz, bolanceeimp, bolanextmon, bolanextcmb, "
                                          "bolanitamon, bolanitacmb, bolanceemon, bolanceecmb FROM dogana.modelloarticoli "
                                          "WHERE bolbaserif = $1 AND bol32articolo BETWEEN 1 AND $2 "
                                          "ORDER BY bol32articolo, rowid"),
                           {kModel, kArticles}, [&](PGresult* r, int i) {
                               bench::FreightShare a{std::strtoll(PQgetvalue(r, i, 0), nullptr, 10),
                                                     int(std::strtol(PQgetvalue(r, i, 1), nullptr, 10)),
                                                     std::strtod(PQgetvalue(r, i, 2), nullptr), {}, {}, {}};
                               for (int p = 0; p < 3; ++p) {
                                   const char* forced = PQgetvalue(r, i, 4 + 2 * p);
                                   a.forced[p] = *forced && *forced != ' ';
                                   bool amountMissing = false, rateMissing = false;
                                   a.stored[p] = number(r, i, 5 + 2 * p, amountMissing);
                                   const double rate = number(r, i, 11 + 2 * p, rateMissing);
                                   a.same[p] = !amountMissing && !rateMissing && !PQgetisnull(r, i, 10 + 2 * p) &&
                                               std::strcmp(PQgetvalue(r, i, 10 + 2 * p), "EU") == 0 && rate == 1;
                               }
                               total += a.mass;
                               net += std::strtod(PQgetvalue(r, i, 3), nullptr);
                               rows.push_back(a);
                           });
            volatile double allMasses = total + net;
            (void)allMasses;
            bench::shareFreight(rows, kArticles, total, {600, 300, 100}, [&](const bench::FreightShare& a, const double (&parts)[3]) {
                bare.query(QStringLiteral("UPDATE dogana.modelloarticoli SET bolanextmon = 'EU', bolanextimp = $1, "
                                          "bolanextcmb = 1, bolanitamon = 'EU', bolanitaimp = $2, bolanitacmb = 1, "
                                          "bolanceemon = 'EU', bolanceeimp = $3, bolanceecmb = 1 WHERE rowid = $4"),
                           {parts[0], parts[1], parts[2], a.rowid});
            });
            // The box-47 totals from the columns of the tax lines that hold them.
            bench::BoxTotals totals;
            bare.query(QStringLiteral("SELECT bol32articolo, bol47totaleimpa, bol47totaleimpf, bol47totaleimpg, bol47subtotpag0, "
                                      "bol47subtotimp0, bol47subtotpag1, bol47subtotimp1 FROM dogana.modellotributi "
                                      "WHERE bolbaserif = $1 AND bol32articolo BETWEEN 1 AND $2 ORDER BY bol32articolo"),
                       {kModel, kArticles}, [&](PGresult* r, int i) {
                           char modes[2];
                           double amounts[2];
                           for (int k = 0; k < 2; ++k) {
                               modes[k] = PQgetisnull(r, i, 4 + 2 * k) || !*PQgetvalue(r, i, 4 + 2 * k)
                                              ? ' '
                                              : *PQgetvalue(r, i, 4 + 2 * k);
                               amounts[k] = Bare::value(r, i, 5 + 2 * k).toDouble();
                           }
                           totals.add(Bare::value(r, i, 1).toDouble(), Bare::value(r, i, 2).toDouble(),
                                      Bare::value(r, i, 3).toDouble(), modes, amounts);
                       });
            sink = totals.total();
            // Each row written, and its holder row removed, as the layer's
            // update lets the row go.
            for (const auto& [table, key, row] : {std::tuple{"modellobase", "bolkey", &header},
                                                  std::tuple{"modellopiede", "bolbaserif", &footer}}) {
                writeRow(bare, QLatin1String(table), QLatin1String(key), *row);
                bare.query(kLetGo, {QString::fromLatin1(table), kModel, qint64(getpid())});
            }
            bare.exec(QStringLiteral("COMMIT"));
        });
    };
    confermaBare();  // its statements prepared
    const bench::Pair conferma = bench::interleaved(kRuns, confermaLayer, confermaBare);

    std::printf("a company on the server, median of %d runs [range], the layer beside bare libpq doing the same work\n", kRuns);
    bench::print("open: a 40-article model read and taken, let go", open);
    bench::print("save: a new 40-article model, twin pipelined as the layer", save);
    bench::print("save, beside a twin that waits for each answer", saveWait);
    bench::print("CONFERMA: freight shared, totals, header and footer", conferma);

    // The search, on a database of generated declarations of its own: the
    // demo company's rows are cleared first.
    bare.exec(QStringLiteral("TRUNCATE dogana.modellobase, dogana.modelloarticoli, dogana.modellotributi, "
                             "dogana.modellodocall, dogana.modellopiede, dogana.bollaesito"));
    const double generation = bench::seconds([&] { generate(conninfo, declarations); });
    std::printf("generated %d declarations with 3 articles each in %.1f s\n", declarations, generation);
    settle();
    for (const bench::SearchCase& c : bench::declarationSearchCases(kFirstDay)) {
        const Interrogazione q = InterrogazioneBolle(c.criteria);
        const QString serverText = vk::db::serverSql(q.sql);
        size_t layerRows = 0, bareRows = 0;
        const bench::Pair search = bench::interleaved(
            kRuns,
            [&] {
                return bench::seconds([&] {
                    std::vector<RigaBolla> rows;
                    auto rs = ApriEstrazione(stato::archivi.DbModelli, q);
                    const auto value = [&rs](const char* column) { return rs->field(QLatin1String(column)); };
                    for (; !rs->eof(); rs->moveNext()) rows.push_back(ComponiRigaBolla(value, false));
                    rs->close();
                    layerRows = rows.size();
                });
            },
            [&] {
                return bench::seconds([&] {
                    std::vector<RigaBolla> rows;
                    // Each column by its place in the answer, as a libpq
                    // program knows it from its own select list: the place
                    // of each column the composer names found once, the
                    // names kept in the order it asks for them.
                    std::vector<std::pair<const char*, int>> places;
                    bare.query(serverText, q.parametri, [&](PGresult* r, int i) {
                        size_t asked = 0;
                        const auto value = [&](const char* column) {
                            size_t k = asked < places.size() && places[asked].first == column ? asked : 0;
                            while (k < places.size() && places[k].first != column) ++k;
                            if (k == places.size())
                                places.emplace_back(column, PQfnumber(r, QByteArray(column).toLower().constData()));
                            asked = k + 1;
                            const int c = places[k].second;
                            return c < 0 ? QVariant() : Bare::value(r, i, c);
                        };
                        rows.push_back(ComponiRigaBolla(value, false));
                    }, true);
                    bareRows = rows.size();
                });
            });
        if (layerRows != bareRows) std::fprintf(stderr, "%s: %zu rows against %zu\n", c.name, layerRows, bareRows);
        bench::print(qPrintable(QStringLiteral("search: %1 (%2 rows)").arg(QLatin1String(c.name)).arg(layerRows)), search);
    }
    {
        // A page of the search as the form reads it while the operator
        // scrolls: the archive's mark, then 41 rows of the list; the bare
        // twin reads the counters' sum and the same rows.
        const CriteriBolle criteria = bench::declarationSearchCases(kFirstDay).front().criteria;
        const Interrogazione page = InterrogazionePaginaBolle(criteria, 0, 41, 0).interrogazione;
        const QString pageText = vk::db::serverSql(page.sql);
        QString mark;
        const bench::Pair read = bench::interleaved(
            kRuns,
            [&] {
                return bench::seconds([&] {
                    mark = VersioneArchivio(stato::archivi.DbModelli).valore;
                    std::vector<RigaBolla> rows;
                    auto rs = ApriEstrazione(stato::archivi.DbModelli, page);
                    const auto value = [&rs](const char* column) { return rs->field(QLatin1String(column)); };
                    for (; !rs->eof(); rs->moveNext()) rows.push_back(ComponiRigaBolla(value, false));
                });
            },
            [&] {
                return bench::seconds([&] {
                    bare.query(QStringLiteral("SELECT CAST(sum(versione) AS text) FROM dogana.versionebolle"), {},
                               [&](PGresult* r, int i) { mark = QString::fromUtf8(PQgetvalue(r, i, 0)); }, true);
                    std::vector<RigaBolla> rows;
                    bare.query(pageText, page.parametri, [&](PGresult* r, int i) {
                        rows.push_back(ComponiRigaBolla(
                            [&](const char* column) {
                                const int c = PQfnumber(r, QByteArray(column).toLower().constData());
                                return c < 0 ? QVariant() : Bare::value(r, i, c);
                            },
                            false));
                    }, true);
                });
            });
        bench::print("page: the search's mark and its first 41 rows", read);
    }
    std::printf("goal: the layer within 2x of bare libpq; each search under 250 ms at 1,000,000 declarations\n");
    RilasciaDatabase();
    stato::archivi.DbAnagrafica.close();
    stato::archivi.WsModelli().closeAll();
    stato::archivi.WsModelli().connectServer(QString());
    vk::setMessageBoxService(nullptr);
    return 0;
}
