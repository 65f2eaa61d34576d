// The declaration search's count while other programs write: the archive's
// mark read before the first page, the current declaration kept by its key
// when the list is counted again, no count again for writes elsewhere, a
// window that keeps answering while the list is counted, a count no longer
// wanted stopped, one count for a count again while the cursor moves, a
// second session refused, and a program that ends while a count is held.
#include "common/errore_dati.h"
#include "data/conteggio_bolle.h"
#include "data/estrazioni_ricerca.h"
#include "data/stato_dati.h"
#include "platform/db/connection.h"
#include "platform/db/pg_engine.h"
#include "platform/db/probes.h"
#include "platform/db/workspace.h"
#include "search/cercabom.h"
#include "tests/data/company_fixture.h"
#include "tests/search/griglia_bolle.h"
#include "tests/support/altro_programma.h"
#include "tests/support/salvataggio_in_attesa.h"
#include "tests/support/server_db.h"
#include "tests/support/tasti_qt.h"
#include "tests/support/temp_folder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace vk::ui;

namespace {

// The probes standing with the hook before each statement replaced, the
// others kept.
SondeDati ConAltraPrima(std::function<void(const vk::db::Database& db, const QString& sql)> prima) {
    const std::shared_ptr<const SondeDati> ora = sondeDati.get();
    SondeDati sonde = ora ? *ora : SondeDati{};
    sonde.primaEstrazione = std::move(prima);
    return sonde;
}

constexpr double kGiorno = vk::test::kGiornoBolle;

// The counts of the whole list (ConteggioBolle) as the search makes them,
// on whichever thread: how many, and, while `trattieni` is set, each one
// made apart held once read until let go (the test's end lets go of all).
// One made on the window's own thread is told, never held: it would keep
// the window, and the test, waiting.
class Conteggi {
public:
    void operator()(const QString& sql) {
        if (!sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, "))) return;
        ++fatti;
        if (QThread::currentThread() == qApp->thread()) {
            ++sullaFinestra;
            return;
        }
        if (!trattieni) return;
        std::unique_lock<std::mutex> l(m_);
        ++tenuti;
        cv_.wait(l, [this] { return lasciati_; });
        --tenuti;
    }
    void tieni() {
        std::lock_guard<std::mutex> l(m_);
        lasciati_ = false;
        trattieni = true;
    }
    void lascia() {
        {
            std::lock_guard<std::mutex> l(m_);
            lasciati_ = true;
            trattieni = false;
        }
        cv_.notify_all();
    }
    std::atomic<int> fatti{0}, tenuti{0};
    std::atomic<int> sullaFinestra{0};  // made on the window's own thread
    std::atomic<bool> trattieni{false};

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool lasciati_ = false;
};

// Statements made apart held at a gate: while it is shut, each one that
// `trattiene` picks waits before it runs, until it is let through
// (lascia) or the gate opens; the test's end opens it. Statements on the
// window's own thread are never held.
class Cancello {
public:
    void passa(const QString& sql) {
        if (QThread::currentThread() == qApp->thread()) return;
        std::unique_lock<std::mutex> l(m_);
        if (aperto_ || !trattiene_ || !trattiene_(sql)) return;
        ++giunte_;
        cv_.wait(l, [this] { return aperto_ || permessi_ > 0; });
        if (!aperto_) --permessi_;
    }
    // Shut for the statements `trattiene` picks.
    void chiudi(std::function<bool(const QString& sql)> trattiene) {
        std::lock_guard<std::mutex> l(m_);
        trattiene_ = std::move(trattiene);
        aperto_ = false;
        permessi_ = 0;
    }
    void lascia(int quanti) {
        {
            std::lock_guard<std::mutex> l(m_);
            permessi_ += quanti;
        }
        cv_.notify_all();
    }
    void apri() {
        {
            std::lock_guard<std::mutex> l(m_);
            aperto_ = true;
        }
        cv_.notify_all();
    }
    // The statements that came to the gate shut, let through or not.
    int giunte() const {
        std::lock_guard<std::mutex> l(m_);
        return giunte_;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::function<bool(const QString&)> trattiene_;
    bool aperto_ = true;
    int permessi_ = 0, giunte_ = 0;
};

// A count made apart held up inside a statement: on the count's own
// connection, before its count, a statement that would outlast any test
// (a recursion on the files without a practical end, holding the file's
// read lock as a long count does; a sleep of ten minutes on the server)
// runs until the count is stopped. Whatever the test sees happen before
// that statement is stopped happened without waiting for it, on a machine
// of any speed. Once armed, the next count made apart is held; each held
// one is told stopped (its statement interrupted or cancelled) or run out.
class Trattenute {
public:
    void operator()(const vk::db::Database& db, const QString& sql) {
        if (!sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, ")) || QThread::currentThread() == qApp->thread() ||
            !armata.exchange(false))
            return;
        ++tenute;
        try {
            db.openSnapshot(db.onServer() ? QStringLiteral("SELECT pg_sleep(600) AS n")
                                          : QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                                           "WHERE i < 1000000000000000) SELECT count(*) AS n FROM c "
                                                           "WHERE i > (SELECT count(*) FROM ModelloBase)"));
            ++finite;
        } catch (const vk::db::DbError&) {
            ++fermate;
            throw;
        }
    }
    bool concluse() const { return fermate + finite == tenute; }
    std::atomic<bool> armata{false};
    std::atomic<int> tenute{0}, fermate{0}, finite{0};
};

// The search's own writes as a test makes them, while it lives: the header
// editor's save and the print's numbering each give the chosen declaration
// a consignee of their own ("SALVATA", "STAMPATA"), a write that fails is
// kept in `nonRiuscite`, and the delete's question beginning with
// `domanda` is answered Sì.
class ScrittureProprie {
public:
    ScrittureProprie(vk::test::MessaggiRegistrati& messaggi, const QString& domanda)
        : stampa_({"PrintBol"}, [this](Form& dialogo) {
              scrivi(QStringLiteral("STAMPATA"));
              dialogo.unload();
          }) {
        stato::schermi.MostraTestataDaRicerca = [this] {
            scrivi(QStringLiteral("SALVATA"));
            return true;
        };
        messaggi.attesa = [domanda](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.text.startsWith(domanda)) return vk::vbYes;
            return std::nullopt;
        };
    }
    ~ScrittureProprie() { stato::schermi.MostraTestataDaRicerca = [] { return false; }; }
    ScrittureProprie(const ScrittureProprie&) = delete;
    ScrittureProprie& operator=(const ScrittureProprie&) = delete;
    QStringList nonRiuscite;

private:
    void scrivi(const QString& destinatario) {
        try {
            stato::archivi.DbModelli.execute(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = ? WHERE BolKey = ?"),
                                             {destinatario, stato::modello.RifModello});
        } catch (const vk::db::DbError& e) {
            nonRiuscite << e.description();
        }
    }
    vk::test::AlComparire stampa_;
};

// The search on real Qt widgets on either engine, while another program
// (its own connection or session) writes between the steps.
class RicontoBolle : public vk::test::OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped()) return;
        ditta = std::make_unique<vk::test::CompanyFixture>(GetParam());
        altro = std::make_unique<vk::test::AltroProgramma>(ditta->doganaPath(), ditta->conninfo());
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        stato::schermi.MostraTestataDaRicerca = [] { return false; };
        stato::archivi.WsModelli().setBusyTimeout(300);
        vk::ui::installQtBackend();
        vk::setMessageBoxService(&messaggi);
        SondeDati sonde;
        sonde.dopoEstrazione = [this](const QString& sql) {
            conteggi(sql);
            {
                std::lock_guard<std::recursive_mutex> l(ganci_);
                if (inoltre) inoltre(sql);
            }
            // Another program's write, once, right after a page is read.
            if (dopoLaPagina.isEmpty() || !sql.contains(QLatin1String("LIMIT ? OFFSET ?")) || scritto.exchange(true)) return;
            ASSERT_TRUE(altro->esegui(dopoLaPagina)) << altro->errore().toStdString();
        };
        sonde.primaEstrazione = [this](const vk::db::Database& db, const QString& sql) {
            cancello.passa(sql);
            trattenute(db, sql);
            std::lock_guard<std::recursive_mutex> l(ganci_);
            if (prima) prima(db, sql);
        };
        sonde_.emplace(sondeDati, std::move(sonde));
    }
    void TearDown() override {
        // Skipped before anything was set up; a test skipped after (by its
        // engine) leaves its hooks to be taken away as any other.
        if (!ditta) return;
        tieniOrdini = false;
        cancello.apri();
        conteggi.lascia();
        // No count made apart is left to hand its answer to a form gone.
        for (int i = 0; i < 300 && conteggi.tenuti > 0; ++i) QTest::qWait(10);
        for (int i = 0; i < 1000 && !trattenute.concluse(); ++i) QTest::qWait(10);
        // The hooks go only once no count apart can read them any more.
        EXPECT_TRUE(vk::test::AttendiLavoriAParte());
        QTest::qWait(50);
        sonde_.reset();
        sgancia();
        MisuraFetteBolle = {};
        MisuraFinestra = {};
        OrdinePrestoBolle = {};
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        vk::ui::uninstallQtBackend();
        stato::archivi.WsModelli().setBusyTimeout(5000);
        stato::schermi.MostraTestataDaRicerca = nullptr;
        altro.reset();
        ditta.reset();
    }
    // Declarations `da` to `a`, one article each; the consignee of each
    // in an order of its own ("D1000" to "D1399" over 400 of them).
    void bolle(int da, int a) const { vk::test::BolleInArchivio(*ditta, da, a, QStringLiteral("'D' || ((i * 7) % 400 + 1000)")); }
    // Each declaration's outcome, its MRN in an order of its own (that of
    // the key times 7, the last four digits): the list sorted by it is an
    // order no index gives. Declaration 10000 alone comes first, 2857 last.
    void esitiInOrdineProprio() const {
        ditta->sql(QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiMRN) "
                                  "SELECT BolKey, substr('0000' || ((BolKey * 7) % 10000), -4) || '0000' FROM ModelloBase"));
        // As the server's own upkeep soon would after so many rows: without
        // their statistics it walks every outcome for each declaration.
        if (GetParam() == vk::test::Engine::Server) ditta->sql(QStringLiteral("ANALYZE"));
    }
    static constexpr int kMrn = 16;
    static void attendi(const std::function<bool()>& fatto) { vk::test::AttendiGriglia(fatto); }
    // The list shown with its total (and `anche`), and still so once the
    // events that set off are handled too: a mark that the turn's measure
    // cut (a test's measure of a moment, a slow machine) is taken for
    // moved, and the list counted again at once.
    static void attendiContate(CercaboM& f, const std::function<bool()>& anche = [] { return true; }) {
        const auto contate = [&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati() && anche(); };
        for (int volte = 0; volte < 100 && !contate(); ++volte) attendi(contate);
    }
    static void estrai(CercaboM& f) { vk::test::EstraiDaTastiera(f); }
    // The form opened and ESTRAI pressed, its count made apart held.
    void estraiTrattenuta(CercaboM& f) {
        vk::test::ApriAttiva(f);
        trattenute.armata = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        attendi([&] { return trattenute.tenute > 0 && !trattenute.armata; });
        ASSERT_FALSE(trattenute.armata);
    }
    static QTableView* tabella(CercaboM& f) { return qobject_cast<QTableView*>(widgetOf(f.GridRic)); }
    // A press on a column's heading (one that may lie past the grid's
    // right edge), as the grid hands it to the form.
    static void clicTestata(CercaboM& f, int colonna, int pulsante) {
        int x = 10;
        for (int c = 0; c < colonna; ++c) x += f.GridRic.colWidth(c);
        f.mouseDown(f.GridRic, pulsante, 0, x, 100);
        f.mouseUp(f.GridRic, pulsante, 0, x, 100);
        QApplication::processEvents();
    }
    // The list scrolled, the cursor left where it is, to show `riga` on
    // top: the rows drawn are read.
    static void scorri(CercaboM& f, int riga) {
        QTableView* t = tabella(f);
        t->verticalScrollBar()->setValue(riga);
        t->viewport()->repaint();
        QApplication::processEvents();
    }
    // Another program saves declaration 1 (a consignee of its own each
    // time) every `ms` while `t` runs.
    void salvaOgni(QTimer& t, int ms) {
        QObject::connect(&t, &QTimer::timeout, [this] {
            EXPECT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'W%1' WHERE BolKey = 1").arg(++salvati)));
        });
        t.start(ms);
    }
    int salvati = 0;
    static void giu(int volte) {
        for (int i = 0; i < volte; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QApplication::processEvents();
    }
    static int chiave(const CercaboM& f, int riga) { return vk::test::ChiaveInGriglia(f, riga); }
    static int chiaveLetta(const CercaboM& f, int riga) { return vk::test::ChiaveLetta(f, riga); }
    static QList<int> elenco(const CercaboM& f) { return vk::test::ElencoGriglia(f); }
    static QList<int> elencoLetto(const CercaboM& f) { return vk::test::ElencoLetto(f); }
    static QList<int> daA(int da, int a) { return vk::test::ChiaviDaA(da, a); }
    // The second panel names the declaration under the cursor.
    static QString pannello(int chiave) {
        return QStringLiteral("F2=Uscita,    Bolla %1:   Invio=Modifica,  S=Stampa,  C=Cancella").arg(chiave);
    }
    // The row under the cursor read and its declaration chosen: a read
    // that the window's measure cut (a loaded machine) comes apart, and the
    // row shows its declaration turns later, as the operator sees it.
    static void attendiScelta(const CercaboM& f) {
        attendi([&] {
            const int k = chiave(f, f.GridRic.row());
            return k != 0 && stato::modello.RifModello == k;
        });
    }
    // The cursor on `riga`, the declaration there `bolla`, chosen and named.
    static void sceltaSullaRiga(const CercaboM& f, int riga, int bolla) {
        attendiScelta(f);
        EXPECT_EQ(f.GridRic.row(), riga);
        EXPECT_EQ(chiave(f, riga), bolla);
        EXPECT_EQ(stato::modello.RifModello, bolla);
        EXPECT_EQ(f.StatusBar1.panelText(2), pannello(bolla));
    }

    std::unique_ptr<vk::test::CompanyFixture> ditta;
    std::unique_ptr<vk::test::AltroProgramma> altro;
    vk::test::MessaggiRegistrati messaggi;
    // The program's sessions on the company's database (its own and those
    // of its counts); -1 on the files.
    int collegamenti() const {
        if (GetParam() != vk::test::Engine::Server) return -1;
        PGconn* c = PQconnectdb(ditta->conninfo().toUtf8().constData());
        PGresult* r = PQexec(c, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND application_name LIKE 'vorkan%'");
        const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? atoi(PQgetvalue(r, 0, 0)) : -2;
        PQclear(r);
        PQfinish(c);
        return n;
    }
    // The counts apart that the program still holds a session for have
    // ended: only its own is left.
    void soloIlProprio() const {
        if (GetParam() != vk::test::Engine::Server) return;
        for (int i = 0; i < 200 && collegamenti() > 1; ++i) QTest::qWait(10);
    }

    void fineInConteggio(const std::function<void(CercaboM&)>& fine);
    void lontanaContata(bool righeInArrivo);
    // 400 declarations of the exporter IT5 listed by the search of that
    // exporter and sorted by the consignee by the header's press, the
    // list's order in hand (made as soon as counted).
    static constexpr int kDestinatario = 12;
    void perDestinatario(CercaboM& f);
    // Another program deletes the declaration `andata`, gives `mossa` a
    // consignee that sorts first, moves `uscita` out of the search (to
    // another exporter) and adds 1001 to 1003, their consignees next after
    // `dopo`.
    void cambiaAltrove(int andata, int mossa, int uscita, const QString& dopo);
    // The grid, once each row is read, lists what the engine lists.
    static void comeIlMotore(const CercaboM& f);
    QString uscitaFiglio;  // what that program wrote

    Conteggi conteggi;
    Trattenute trattenute;
    Cancello cancello;
    // Orders made apart held while set (TrattieniOrdini); let go before the
    // works apart are waited for, whatever assertion ended the test.
    std::atomic<bool> tieniOrdini{false};
    // A test's own hooks on the statements, on the thread that reads them:
    // `inoltre` after each statement read, `prima` before each runs. Set
    // through aggancia(), whose answer, declared after what they use,
    // takes them away before that goes (a failed assertion too), once a
    // call under way has ended: a read apart, which may come after the
    // test's end, never calls what the test freed.
    class Sgancio {
    public:
        explicit Sgancio(RicontoBolle* prova) : prova_(prova) {}
        Sgancio(const Sgancio&) = delete;
        Sgancio& operator=(const Sgancio&) = delete;
        ~Sgancio() { prova_->sgancia(); }

    private:
        RicontoBolle* prova_;
    };
    [[nodiscard]] Sgancio aggancia(std::function<void(const QString& sql)> dopo,
                                   std::function<void(const vk::db::Database& db, const QString& sql)> primaDi = {}) {
        std::lock_guard<std::recursive_mutex> l(ganci_);
        inoltre = std::move(dopo);
        prima = std::move(primaDi);
        return Sgancio(this);
    }
    void sgancia() {
        std::lock_guard<std::recursive_mutex> l(ganci_);
        inoltre = nullptr;
        prima = nullptr;
    }
    std::recursive_mutex ganci_;
    std::optional<vk::ProbeSlot<SondeDati>::Installed> sonde_;
    std::function<void(const QString&)> inoltre;
    std::function<void(const vk::db::Database&, const QString&)> prima;
    QString dopoLaPagina;
    std::atomic<bool> scritto{false};
};
VK_ON_EACH_ENGINE(RicontoBolle);

}  // namespace

// Another program deletes a listed declaration and adds one while the first
// page is read (the commit lands between that page and the archive's
// mark): once counted, the list is read and counted again, the deleted
// declaration is no longer listed, the new one is, and so is the last.
TEST_P(RicontoBolle, AChangeCommittedWhileTheFirstPageIsReadIsNoticed) {
    bolle(1, 300);
    dopoLaPagina = QStringLiteral("BEGIN; DELETE FROM ModelloBase WHERE BolKey = 5; "
                                  "INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol05Articoli) VALUES (1001, 46000, 1); "
                                  "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (1001, 1); COMMIT");
    CercaboM f;
    estrai(f);
    ASSERT_TRUE(scritto);
    // Once counted, the list is read again from the archive and counted
    // again: the first page read before the count is not what it holds.
    // Its pages may come apart, rows on their way meanwhile.
    attendi([&] {
        const QList<int> righe = elenco(f);
        return conteggi.fatti >= 2 && !righe.contains(5) && !righe.contains(0) && f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot."));
    });
    EXPECT_EQ(conteggi.fatti, 2);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    EXPECT_EQ(elencoLetto(f), daA(1, 4) + daA(6, 300) + QList<int>{1001});
    vk::test::TastoX();
    giu(128);
    EXPECT_EQ(chiave(f, f.GridRic.row()), 130);
    f.unload();
}

// Sorted by the consignee, the cursor on row 50. Another program gives
// that declaration another consignee: once the grid reads on, the list is
// counted again and the cursor is still on it, where it now is. Another
// program deletes the declaration under the cursor: the operator is told,
// and the cursor is on the one that followed it.
TEST_P(RicontoBolle, TheCurrentDeclarationStaysCurrentByItsKeyWhereverItWent) {
    bolle(1, 400);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    vk::test::TastoX();
    clicTestata(f, 12, vbLeftButton);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    ASSERT_EQ(f.GridRic.textMatrix(1, 12), "D1000");
    ASSERT_EQ(f.GridRic.row(), 1);
    giu(49);
    ASSERT_EQ(f.GridRic.row(), 50);
    const int scelta = chiave(f, 50);
    ASSERT_EQ(f.StatusBar1.panelText(2), pannello(scelta));

    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'ZZZ' WHERE BolKey = %1").arg(scelta)))
        << altro->errore().toStdString();
    scorri(f, 250);
    attendiContate(f, [&] { return f.GridRic.row() != 50; });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    sceltaSullaRiga(f, 400, scelta);
    EXPECT_EQ(f.GridRic.textMatrix(f.GridRic.row(), 12), "ZZZ");
    // Still in the grid: X leads back to the criteria.
    EXPECT_EQ(f.CmdRSeleziona.caption(), "&X RICERCA");

    // Searched again, row 100, and the declaration after it.
    vk::test::TastoX();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    vk::test::TastoX();
    ASSERT_EQ(f.GridRic.row(), 1);
    ASSERT_EQ(f.GridRic.textMatrix(1, 12), "D1000");
    giu(99);
    ASSERT_EQ(f.GridRic.row(), 100);
    const int andata = chiave(f, 100), seguente = chiave(f, 101);
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = %1").arg(andata))) << altro->errore().toStdString();
    int avvisi = 0;
    messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.text != QStringLiteral("ATTENZIONE LA BOLLA  %1  NON ESISTE PIU'").arg(andata)) return std::nullopt;
        ++avvisi;
        return vk::vbOK;
    };
    scorri(f, 200);
    attendi([&] { return avvisi > 0; });
    EXPECT_EQ(avvisi, 1);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 399");
    sceltaSullaRiga(f, 100, seguente);
    f.unload();
}

// The list is counted apart: while ESTRAI's count and a count again after
// another program's delete are under way, the panel says so and the grid
// answers the keys; the total then shows, the cursor on the same
// declaration.
TEST_P(RicontoBolle, TheWindowKeepsAnsweringWhileTheListIsCounted) {
    bolle(1, 300);
    conteggi.tieni();
    CercaboM f;
    vk::test::ApriAttiva(f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return conteggi.tenuti > 0; });
    ASSERT_EQ(conteggi.tenuti, 1);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    vk::test::TastoX();
    giu(9);
    EXPECT_EQ(f.GridRic.row(), 10);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(10));
    conteggi.lascia();
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    EXPECT_EQ(f.GridRic.rows(), 301);
    EXPECT_EQ(f.GridRic.row(), 10);

    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = 5"))) << altro->errore().toStdString();
    conteggi.tieni();
    // Down past the first page: the grid reads on, and counts again.
    giu(119);
    attendi([&] { return conteggi.tenuti > 0; });
    ASSERT_EQ(conteggi.tenuti, 1);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    giu(3);
    EXPECT_EQ(f.GridRic.row(), 132);
    EXPECT_EQ(chiave(f, 132), 132);
    conteggi.lascia();
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 299");
    EXPECT_EQ(chiaveLetta(f, f.GridRic.row()), 132);
    EXPECT_EQ(f.GridRic.row(), 131);
    EXPECT_EQ(elencoLetto(f), daA(1, 4) + daA(6, 300));
    f.unload();
}

// Another program writes a mention (another table of the models file) and,
// on the server, a row in another database of the same server: on the
// server the list is not counted again; on the files the count again, if
// any, keeps the window answering, and finds the same list.
TEST_P(RicontoBolle, AWriteElsewhereCountsNothingAgainOrFreezesNothing) {
    bolle(1, 300);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    vk::test::TastoX();
    giu(19);
    ASSERT_EQ(f.GridRic.row(), 20);

    ASSERT_TRUE(altro->esegui(QStringLiteral("INSERT INTO TabellaMenzioni (MenzCodice) VALUES ('M1')"))) << altro->errore().toStdString();
    std::unique_ptr<vk::test::ServerDatabase> altra;
    if (GetParam() == vk::test::Engine::Server) {
        altra = std::make_unique<vk::test::ServerDatabase>();
        ASSERT_TRUE(altra->ok()) << altra->error().toStdString();
        ASSERT_TRUE(vk::test::runOnServer(altra->conninfo(), QStringLiteral("CREATE TABLE t (i integer)")));
        ASSERT_TRUE(vk::test::runOnServer(altra->conninfo(), QStringLiteral("INSERT INTO t VALUES (1)")));
    }
    conteggi.fatti = 0;
    conteggi.tieni();
    scorri(f, 200);
    if (GetParam() == vk::test::Engine::Server) {
        QTest::qWait(300);
        scorri(f, 100);
        QTest::qWait(300);
        EXPECT_EQ(conteggi.fatti, 0);
        EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    } else {
        attendi([&] { return conteggi.tenuti > 0; });
        ASSERT_EQ(conteggi.tenuti, 1);
        EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
        giu(1);
        EXPECT_EQ(f.GridRic.row(), 21);
        EXPECT_EQ(f.StatusBar1.panelText(2), pannello(21));
        conteggi.lascia();
        attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
        EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    }
    EXPECT_EQ(f.GridRic.row(), 21 - (GetParam() == vk::test::Engine::Server ? 1 : 0));
    EXPECT_EQ(chiaveLetta(f, f.GridRic.row()), f.GridRic.row());
    EXPECT_EQ(elencoLetto(f), daA(1, 300));
    f.unload();
}

// A count no longer wanted is stopped where it stands, its statement
// interrupted on the files and cancelled on the server, and its connection
// let go: ESTRAI pressed again, ESTRAI after the criteria changed, the form
// closed. The newer count then shows its total at once, not after the
// held one.
TEST_P(RicontoBolle, ACountNoLongerWantedIsStoppedAndItsConnectionLetGo) {
    bolle(1, 300);
    bolle(301, 310);
    altro->esegui(QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = '9999' WHERE BolBaseRif > 300"));
    const struct Caso {
        const char* nome;
        std::function<void(CercaboM&)> azione;
        const char* totale;
    } casi[] = {
        {"ESTRAI again", [](CercaboM&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier); }, "Tot. bolle= 310"},
        {"criteria changed",
         [](CercaboM& f) {
             f.Btxt(20).setFocus();
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8471"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
         },
         "Tot. bolle= 300"},
        {"form closed", [](CercaboM&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); }, nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const int fermate = trattenute.fermate;
        CercaboM f;
        ASSERT_NO_FATAL_FAILURE(estraiTrattenuta(f));
        EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
        if (GetParam() == vk::test::Engine::Server) {
            EXPECT_EQ(collegamenti(), 2);
        }
        c.azione(f);
        // The held statement never ends of itself: stopped, or nothing.
        attendi([&] { return trattenute.fermate > fermate; });
        EXPECT_EQ(trattenute.fermate, fermate + 1);
        EXPECT_EQ(trattenute.finite, 0);
        if (c.totale) {
            attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
            EXPECT_EQ(f.StatusBar1.panelText(1), c.totale);
        } else {
            EXPECT_FALSE(f.isLoaded());
        }
        // The session of the count stopped is gone; the program's own stays.
        soloIlProprio();
        if (GetParam() == vk::test::Engine::Server) {
            EXPECT_EQ(collegamenti(), 1);
        }
        if (f.isLoaded()) f.unload();
        for (int i = 0; i < 1000 && !trattenute.concluse(); ++i) QTest::qWait(10);
    }
    EXPECT_EQ(trattenute.finite, 0);
}

// After another program's write, the grid reads on and counts the list
// again while the operator goes on moving down: the total shows once that
// count is made, with the cursor still on the declaration it went to, and
// the list is counted once.
TEST_P(RicontoBolle, ACountAgainWhileTheCursorKeepsMovingShowsItsTotalWithOneCount) {
    bolle(1, 300);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    vk::test::TastoX();
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = 5"))) << altro->errore().toStdString();
    conteggi.fatti = 0;
    conteggi.tieni();
    // Down past the first page: the grid reads on, and counts again.
    giu(129);
    attendi([&] { return conteggi.tenuti > 0; });
    ASSERT_EQ(conteggi.tenuti, 1);
    // Still moving while it counts, and after it has counted.
    giu(6);
    conteggi.lascia();
    for (int i = 0; i < 30; ++i) {
        giu(1);
        QTest::qWait(10);
    }
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 299");
    EXPECT_EQ(conteggi.fatti, 1);
    // Row 166 when the count began was declaration 166; it is now one row up.
    EXPECT_EQ(chiaveLetta(f, f.GridRic.row()), 166);
    EXPECT_EQ(f.GridRic.row(), 165);
    EXPECT_EQ(stato::modello.RifModello, 166);
    EXPECT_EQ(elencoLetto(f), daA(1, 4) + daA(6, 300));
    QTest::qWait(200);
    EXPECT_EQ(conteggi.fatti, 1);
    f.unload();
}

// Another program deletes declarations 1 to 180 of 200 right after the
// first page is read: once counted, the list is the archive's (181 to 200
// under their total), not the first page read before the count, and stays
// so.
TEST_P(RicontoBolle, AListCountedAfterOthersChangedItIsTheArchives) {
    bolle(1, 200);
    dopoLaPagina = QStringLiteral("DELETE FROM ModelloBase WHERE BolKey <= 180");
    CercaboM f;
    estrai(f);
    ASSERT_TRUE(scritto);
    // Read again and counted again (the mark moved since the first page).
    attendi([&] { return conteggi.fatti >= 2 && elenco(f) == daA(181, 200) && f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 20"); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 20");
    EXPECT_EQ(elencoLetto(f), daA(181, 200));
    QTest::qWait(600);
    EXPECT_EQ(elencoLetto(f), daA(181, 200));
    f.unload();
}

// The search's own writes wait for no count of its own: while the list is
// counted (the count holding the file's read lock, on the files), the
// delete (C, then Sì), the header editor's save (Enter) and the print's
// numbering (S, a write made while its dialog is open) go through at once,
// the count is stopped, and the list is counted again.
TEST_P(RicontoBolle, TheSearchsOwnWritesWaitForNoCountOfItsOwn) {
    bolle(1, 300);
    ScrittureProprie scritture(messaggi, QStringLiteral("CANCELLAZIONE DELLA BOLLA "));
    const QStringList& nonRiuscite = scritture.nonRiuscite;
    const struct Caso {
        const char* nome;
        Qt::Key tasto;
        int prima;  // the declaration then on the first row
        const char* destinatario;  // its consignee then
    } casi[] = {{"delete", Qt::Key_C, 2, "D1014"},
                {"header editor's save", Qt::Key_Return, 2, "SALVATA"},
                {"print", Qt::Key_S, 2, "STAMPATA"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const int fermate = trattenute.fermate;
        CercaboM f;
        ASSERT_NO_FATAL_FAILURE(estraiTrattenuta(f));
        ASSERT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
        vk::test::TastoX();
        QTest::keyClick(QApplication::focusWidget(), c.tasto);
        // The held statement never ends of itself: the write and the
        // total come only if it was stopped.
        attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && trattenute.fermate > fermate; });
        EXPECT_EQ(trattenute.finite, 0);
        EXPECT_EQ(trattenute.fermate, fermate + 1);
        EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 299");
        EXPECT_EQ(chiaveLetta(f, 1), c.prima);
        EXPECT_EQ(f.GridRic.textMatrix(1, 12), c.destinatario);
        f.unload();
        for (int i = 0; i < 1000 && !trattenute.concluse(); ++i) QTest::qWait(10);
    }
    EXPECT_TRUE(nonRiuscite.isEmpty()) << nonRiuscite.join(QLatin1Char('\n')).toStdString();
}

// Another program holds the archive while a page is read apart (a busy
// machine) and the operator goes on to a page the window reads itself:
// Retry/Cancel is asked, and after Cancel the page read apart that then
// fails too shows as not read without asking again.
TEST_P(RicontoBolle, AReadThatFailsAfterTheOperatorCancelledIsNotAskedAgain) {
    if (GetParam() == vk::test::Engine::Files) GTEST_SKIP() << "there a read that meets another program's hold waits apart, and fails not";
    bolle(1, 400);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    vk::test::TastoX();
    int avvisi = 0;
    messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.title != QLatin1String("RICERCA BOLLE") || !(r.buttons & vk::vbRetryCancel)) return std::nullopt;
        ++avvisi;
        return vk::vbCancel;
    };
    cancello.chiudi([](const QString& sql) {
        return sql.contains(QLatin1String("LIMIT ? OFFSET ?")) || sql.contains(QLatin1String("q.BolKey IN ("));
    });
    MisuraFinestra = {1, 1};
    giu(128);
    attendi([&] { return cancello.giunte() > 0; });
    ASSERT_EQ(f.GridRic.textMatrix(129, 2), "RIGA IN LETTURA");
    MisuraFinestra = {};
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
    giu(128);
    attendi([&] { return avvisi > 0; });
    ASSERT_EQ(f.GridRic.row(), 257);
    EXPECT_EQ(f.GridRic.textMatrix(257, 2), "RIGA NON LETTA");
    cancello.apri();
    attendi([&] { return f.GridRic.textMatrix(129, 2) == QLatin1String("RIGA NON LETTA"); });
    EXPECT_EQ(f.GridRic.textMatrix(129, 2), "RIGA NON LETTA");
    QApplication::processEvents();
    EXPECT_EQ(avvisi, 1);
    altro->libera();
    messaggi.attesa = nullptr;
    f.unload();
}

// On a long list already counted, the cursor far down: the delete (C, then
// Sì), the header editor's save (Enter) and the print's numbering (S) leave
// the whole list's count to a count apart, so that the window's own thread
// counts nothing and answers at once; the total then is the archive's, the
// cursor on the row where the operator was.
TEST_P(RicontoBolle, TheSearchsOwnWritesOnACountedListAreCountedApart) {
    bolle(1, 400);
    ScrittureProprie scritture(messaggi, QStringLiteral("CANCELLAZIONE DELLA BOLLA 200: CONFERMI?"));
    const struct Caso {
        const char* nome;
        Qt::Key tasto;
        const char* destinatario;  // the consignee then on row 200, declaration 201
    } casi[] = {{"delete", Qt::Key_C, "D1207"}, {"header editor's save", Qt::Key_Return, "SALVATA"}, {"print", Qt::Key_S, "STAMPATA"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CercaboM f;
        estrai(f);
        vk::test::TastoX();
        giu(199);
        ASSERT_EQ(f.GridRic.row(), 200);
        const int suFinestra = conteggi.sullaFinestra, fatti = conteggi.fatti;
        QTest::keyClick(QApplication::focusWidget(), c.tasto);
        EXPECT_EQ(conteggi.sullaFinestra, suFinestra);
        // Meanwhile the row names the declaration it now shows.
        EXPECT_EQ(f.StatusBar1.panelText(2), pannello(201));
        attendi([&] { return conteggi.fatti > fatti && f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
        EXPECT_EQ(conteggi.sullaFinestra, suFinestra);
        EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 399");
        EXPECT_EQ(f.GridRic.row(), 200);
        EXPECT_EQ(chiaveLetta(f, 200), 201);
        EXPECT_EQ(f.GridRic.textMatrix(200, 12), c.destinatario);
        EXPECT_EQ(f.StatusBar1.panelText(2), pannello(201));
        f.unload();
    }
    EXPECT_TRUE(scritture.nonRiuscite.isEmpty()) << scritture.nonRiuscite.join(QLatin1Char('\n')).toStdString();
}

// A count waiting for another program's hold on the file (its exclusive
// transaction, taken as the count begins) is stopped at once when it is no
// longer wanted: the search closed, the works apart go on with the next
// within a moment, not once the program's wait of 5 s is over.
// On the files only: on the server a read waits for no other program.
class RicontoBolleSuiFile : public RicontoBolle {};
INSTANTIATE_TEST_SUITE_P(, RicontoBolleSuiFile, ::testing::Values(vk::test::Engine::Files), vk::test::engineName);

TEST_P(RicontoBolleSuiFile, ACountWaitingForAnotherProgramsLockIsStoppedAtOnce) {
    bolle(1, 300);
    // A wait far longer than the works apart are waited for below: a count
    // that waited for the lock to its end could not pass for one stopped.
    stato::archivi.WsModelli().setBusyTimeout(600000);
    std::atomic<bool> bloccato{false}, preso{false}, tentato{false};
    const auto gancio = aggancia({}, [&](const vk::db::Database&, const QString&) {
        if (QThread::currentThread() == qApp->thread() || bloccato.exchange(true)) return;
        preso = altro->blocca();
        tentato = true;
    });
    CercaboM f;
    vk::test::ApriAttiva(f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return tentato.load(); });
    ASSERT_TRUE(preso) << altro->errore().toStdString();
    QTest::qWait(200);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    // The window's own reads (the declaration handed back as it closes)
    // wait less, and may say that the archive is held.
    stato::archivi.WsModelli().setBusyTimeout(300);
    messaggi.attesa = [](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.text.startsWith(TestoArchivioOccupato())) return vk::vbOK;
        return std::nullopt;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_FALSE(f.isLoaded());
    // Ended while the other program still holds the file: not at the end
    // of the wait for its lock.
    EXPECT_TRUE(vk::test::AttendiLavoriAParte());
    altro->libera();
}

// The server lets the program no second session (here the database takes
// no new ones; a role with CONNECTION LIMIT 1 is refused alike): the list
// is counted on the program's own session, slices for a moment at each
// turn of the window's loop so that it answers meanwhile, and its total
// shown.
class RicontoBolleSulServer : public RicontoBolle {
protected:
    // 3,000 declarations whose tariff codes come in an order of their own,
    // a hundred headers a slice: a count or an order is made in many.
    void tremilaPerTaric() {
        bolle(1, 3000);
        ditta->sql(QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = substr('0000' || ((BolBaseRif * 7) % 10000), -4) || '0000'"));
        MisuraFetteBolle = {.ms = 0, .prima = 100, .minima = 100};
    }
    // From the criteria into the grid, and the list sorted by the tariff
    // code by the header's click with a measure a moment long, so that the
    // first rows of as few are past it; then shown with its total.
    void perTaricOltreMisura(CercaboM& f) {
        vk::test::TastoX();
        MisuraFinestra.ms = 1;
        clicTestata(f, 10, vbLeftButton);
        MisuraFinestra = {};
        attendiContate(f);
    }
    // The company's database takes new sessions, or none (as a role's
    // CONNECTION LIMIT reached refuses them): true once done.
    bool nuoveSessioni(bool si) const {
        PGconn* gestione = PQconnectdb(vk::db::withDatabase(ditta->conninfo(), QStringLiteral("postgres")).toUtf8().constData());
        PGconn* suDitta = PQconnectdb(ditta->conninfo().toUtf8().constData());
        const QString nome = QString::fromUtf8(PQdb(suDitta));
        PQfinish(suDitta);
        PGresult* r = PQexec(gestione, QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                                           .arg(nome, si ? QStringLiteral("true") : QStringLiteral("false"))
                                           .toUtf8()
                                           .constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(gestione);
        return ok;
    }
    // The turns of the window's event loop, and the turn of each statement
    // beginning with `inizio` read on the window's own session.
    // The hook goes with them.
    struct Giri {
        explicit Giri(RicontoBolleSulServer* prova) : prova(prova) {}
        ~Giri() { prova->sgancia(); }
        RicontoBolleSulServer* prova;
        int giri = 0;
        QTimer giro;
        std::vector<int> letture;
    };
    std::unique_ptr<Giri> contaGiri(const QString& inizio) {
        auto g = std::make_unique<Giri>(this);
        QObject::connect(&g->giro, &QTimer::timeout, [p = g.get()] { ++p->giri; });
        g->giro.start(0);
        std::lock_guard<std::recursive_mutex> l(ganci_);
        inoltre = [p = g.get(), inizio](const QString& sql) {
            if (sql.startsWith(inizio) && QThread::currentThread() == qApp->thread()) p->letture.push_back(p->giri);
        };
        return g;
    }
    // Read in several slices, the window's loop turning between them.
    static void inPiuGiri(Giri& g) {
        g.giro.stop();
        EXPECT_GE(g.letture.size(), 3u);
        ASSERT_FALSE(g.letture.empty());
        EXPECT_GT(g.letture.back(), g.letture.front());
    }
};
INSTANTIATE_TEST_SUITE_P(, RicontoBolleSulServer, ::testing::Values(vk::test::Engine::Server), vk::test::engineName);

TEST_P(RicontoBolleSulServer, ASecondConnectionRefusedStillCounts) {
    bolle(1, 300);
    // Places far apart, and a header a slice: the count is made in many
    // slices.
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET rowid = rowid * 1000000"));
    MisuraFetteBolle = {.ms = 0, .prima = 1, .minima = 1};
    const auto giri = contaGiri(QStringLiteral("SELECT COUNT(*) AS Righe, "));
    CercaboM f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(nuoveSessioni(false));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_TRUE(nuoveSessioni(true));
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    // Counted on the program's own session in slices.
    inPiuGiri(*giri);
    f.unload();
}

// Without a second session every read of the list is made on the window's
// own session: a count's slices and the look-ups of where they end, the
// order's, the first rows by its keys, the pages, the archive's mark and a
// count again after another program's save. Each is sent with the
// session's timeout set from the turn's measure; none without it.
TEST_P(RicontoBolleSulServer, EveryReadOnTheWindowsOwnSessionIsHeldToTheTurnsMeasure) {
    tremilaPerTaric();
    struct Inviate {
        std::mutex m;
        QStringList senzaMisura;
        int misurate = 0;
    };
    auto inviate = std::make_shared<Inviate>();
    CercaboM f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(nuoveSessioni(false));
    std::optional<vk::ProbeSlot<vk::db::Probes>::Installed> sonde;
    sonde.emplace(vk::db::probes, vk::db::Probes{.sent = [inviate](const vk::db::PgLink& link, const QByteArray& sql, bool misurata) {
        vk::db::Workspace& ws = stato::archivi.WsModelli();
        if (QThread::currentThread() != qApp->thread() || &link != ws.connection().server() || ws.transactionDepth() > 0) return;
        std::lock_guard<std::mutex> l(inviate->m);
        if (misurata) ++inviate->misurate;
        else inviate->senzaMisura << QString::fromUtf8(sql);
    }});
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    EXPECT_GT(conteggi.sullaFinestra, 1);
    // The order made a slice a turn.
    perTaricOltreMisura(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    attendi([&] { return chiave(f, 3000) != 0; });
    EXPECT_EQ(chiave(f, 3000), 2857);
    // Another program's save, found as a page is read: counted again.
    const int contati = conteggi.sullaFinestra;
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'ALTRO' WHERE BolKey = 7")));
    scorri(f, 1500);
    attendiContate(f, [&] { return chiave(f, 1505) != 0 && conteggi.sullaFinestra > contati + 1; });
    EXPECT_GT(conteggi.sullaFinestra, contati + 1);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    sonde.reset();
    EXPECT_TRUE(nuoveSessioni(true));
    std::lock_guard<std::mutex> l(inviate->m);
    EXPECT_TRUE(inviate->senzaMisura.isEmpty()) << inviate->senzaMisura.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(inviate->misurate, 0);
    f.unload();
}

// Without a second session, a list sorted by tariff code whose first rows
// are past the window's measure: its order is made on the program's own
// session a slice at each turn of the window's loop, each read held to the
// window's measure, and its first and last rows then show in their order.
TEST_P(RicontoBolleSulServer, WithoutASecondSessionTheListsOrderIsMadeASliceATurn) {
    tremilaPerTaric();
    const auto giri = contaGiri(QStringLiteral("SELECT q.Bol33Taric8, q.BolKey FROM ("));
    CercaboM f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(nuoveSessioni(false));
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    // The order, once asked, is made within the usual measure.
    perTaricOltreMisura(f);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    attendi([&] { return chiave(f, 3000) != 0; });
    EXPECT_TRUE(nuoveSessioni(true));
    EXPECT_EQ(chiave(f, 3000), 2857);
    for (int r = 2990; r <= 3000; ++r) EXPECT_LE(f.GridRic.textMatrix(r - 1, 10), f.GridRic.textMatrix(r, 10)) << r;
    inPiuGiri(*giri);
    f.unload();
}

// Without a second session the order is made a slice a turn, each turn a
// measured read of its own: the session's timeout is set once for the
// turns that follow and given back only before a statement that no
// measure holds, not set and given back around every slice (two round
// trips more for each, which made a list's order seconds longer).
TEST_P(RicontoBolleSulServer, TheOrdersSlicesOnTheOwnSessionSetTheTimeoutOnceNotEachTurn) {
    tremilaPerTaric();
    const auto giri = contaGiri(QStringLiteral("SELECT q.Bol33Taric8, q.BolKey FROM ("));
    CercaboM f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(nuoveSessioni(false));
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    auto timeout = std::make_shared<std::atomic<int>>(0);
    std::optional<vk::ProbeSlot<vk::db::Probes>::Installed> sonde;
    sonde.emplace(vk::db::probes, vk::db::Probes{.timeoutStatement = [timeout](const QByteArray& sql) {
        if (QThread::currentThread() == qApp->thread()) ++*timeout;
        return sql;
    }});
    giri->letture.clear();
    perTaricOltreMisura(f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    attendi([&] { return chiave(f, 3000) != 0; });
    sonde.reset();
    EXPECT_TRUE(nuoveSessioni(true));
    EXPECT_EQ(chiave(f, 3000), 2857);
    inPiuGiri(*giri);
    // Thirty slices, a turn each: a few settings of the timeout at most.
    EXPECT_GE(giri->letture.size(), 20u);
    EXPECT_LE(timeout->load(), 4) << giri->letture.size() << " slices";
    f.unload();
}

// The same count on the program's own session while a transaction of the
// program's own stays open a while (a box shown during a save): the count
// reads nothing meanwhile and keeps no processor turning, then goes on
// once the transaction is over, to its total.
TEST_P(RicontoBolleSulServer, ACountOnTheOwnSessionWaitsIdleWhileATransactionOfItsOwnIsOpen) {
    bolle(1, 300);
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET rowid = rowid * 1000000"));
    MisuraFetteBolle = {.ms = 0, .prima = 1, .minima = 1};
    std::unique_ptr<vk::db::Transaction> propria;
    std::atomic<int> letture{0};
    const auto gancio = aggancia([&](const QString& sql) {
        if (!sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, ")) || QThread::currentThread() != qApp->thread()) return;
        ++letture;
        if (!propria) propria = std::make_unique<vk::db::Transaction>(stato::archivi.WsModelli());
    });
    const auto processore = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    CercaboM f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(nuoveSessioni(false));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return propria != nullptr; });
    ASSERT_TRUE(propria);
    QTest::qWait(50);
    const int lette = letture;
    const double prima = processore();
    QTest::qWait(600);
    const double speso = processore() - prima;
    EXPECT_EQ(letture, lette);
    EXPECT_LT(speso, 0.2) << speso;
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    propria->rollback();
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_TRUE(nuoveSessioni(true));
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    propria.reset();
    f.unload();
}

// A company without whole change counters (one made before them, until its
// owner opens it again): the archive's mark is then the server's, which a
// write in any database moves. While another database of the server is
// written every 100 ms, another program deletes a listed declaration: once
// the grid reads on, the list is counted again and its total shows while
// that database is still written, as it would on a server where nothing
// else is written. The writes stop of themselves only after a minute's
// worth of them: a total that waited for them to stop comes after.
TEST_P(RicontoBolleSulServer, ACountAgainWithoutTheCountersWaitsForNoOtherDatabase) {
    bolle(1, 300);
    ASSERT_TRUE(vk::test::runOnServer(ditta->conninfo(), QStringLiteral("DROP FUNCTION dogana.versionebolle_avanza() CASCADE; "
                                                                        "DROP TABLE dogana.versionebolle")));
    CercaboM f;
    estrai(f);
    // Others' writes anywhere on the server (other programs, other tests)
    // move that mark: the list may be counted again at any moment after its
    // count, so the total is judged when it shows, not a moment later.
    bool contata = false;
    vk::test::AttendiGriglia([&] { return contata = f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 300"); });
    ASSERT_TRUE(contata) << f.StatusBar1.panelText(1).toStdString();
    vk::test::TastoX();
    vk::test::ServerDatabase altra;
    ASSERT_TRUE(altra.ok()) << altra.error().toStdString();
    ASSERT_TRUE(vk::test::runOnServer(altra.conninfo(), QStringLiteral("CREATE TABLE t (i integer)")));
    PGconn* altrove = PQconnectdb(altra.conninfo().toUtf8().constData());
    constexpr int kScritteAlPiu = 600;
    int scritte = 0;  // since the delete
    bool arrivata = false;
    QTimer scritture;
    QObject::connect(&scritture, &QTimer::timeout, [&] {
        if (!arrivata && scritte >= kScritteAlPiu) {
            scritture.stop();
            return;
        }
        PQclear(PQexec(altrove, "INSERT INTO t VALUES (1)"));
        ++scritte;
    });
    scritture.start(100);
    // A while, in which a count again that others' writes set off may be
    // under way, or land just before the operator's move.
    QTest::qWait(1250);
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = 150"))) << altro->errore().toStdString();
    scritte = 0;
    scorri(f, 200);
    attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 299"); });
    arrivata = true;
    EXPECT_EQ(f.StatusBar1.panelText(1).toStdString(), "Tot. bolle= 299");
    EXPECT_LT(scritte, kScritteAlPiu);
    EXPECT_TRUE(scritture.isActive());
    // Then left alone while the other database is still written: the
    // pages the last count again showed anew set off no count of their
    // own, and that none the next.
    std::atomic<int> conteggi{0};
    {
        const auto gancio = aggancia([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, "))) ++conteggi;
        });
        QTest::qWait(3000);
    }
    EXPECT_LE(conteggi.load(), 1);
    EXPECT_EQ(f.StatusBar1.panelText(1).toStdString(), "Tot. bolle= 299");
    scritture.stop();
    PQfinish(altrove);
    f.unload();
}

// The program ended while a count is held up: on the files by a statement
// that would run for seconds, on the server by the count's own server
// process stopped (kill -STOP, as a hung server or a cut cable leaves it).
// In a program of its own (this test run again), ended by `fine`: the
// program must end while the count is still held (neither holding ever
// ends of itself before the test lets go of the server process), the count
// held stopped before.
void RicontoBolle::fineInConteggio(const std::function<void(CercaboM&)>& fine) {
    const bool server = GetParam() == vk::test::Engine::Server;
    if (qEnvironmentVariableIsSet("VORKAN_FINE_IN_CONTEGGIO")) {
        bolle(1, 300);
        std::cout << "\nDB " << ditta->conninfo().toStdString() << std::endl;
        std::optional<vk::ProbeSlot<SondeDati>::Installed> ferma;
        if (server)
            ferma.emplace(sondeDati, ConAltraPrima([this](const vk::db::Database& db, const QString& sql) {
                if (!sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, ")) || QThread::currentThread() == qApp->thread()) return;
                auto rs = db.openSnapshot(QStringLiteral("SELECT pg_backend_pid() AS p"));
                const qint64 pid = rs->field(QStringLiteral("p")).toLongLong();
                std::cout << "\nPID " << pid << std::endl;
                ::kill(pid_t(pid), SIGSTOP);
                std::cout << "\nTENUTA" << std::endl;
                ++trattenute.tenute;
                db.openSnapshot(QStringLiteral("SELECT 1 AS n"));
            }));
        else
            trattenute.armata = true;
        // Whether the count held was stopped before the program went (a
        // stopped server process takes no stop).
        static const Trattenute* tenute = &trattenute;
        std::atexit([] {
            std::printf("\nFERMATE %d\n", int(tenute->fermate));
            std::fflush(stdout);
        });
        auto* f = new CercaboM;
        vk::test::ApriAttiva(*f);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        attendi([&] { return trattenute.tenute > 0; });
        if (!server) std::cout << "\nTENUTA" << std::endl;
        QTest::qWait(200);
        fine(*f);
        std::exit(1);
    }
    vk::test::TempFolder cartella;
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("VORKAN_FINE_IN_CONTEGGIO"), QStringLiteral("1"));
    ambiente.insert(QStringLiteral("TMPDIR"), cartella.file(QString()));
    p.setProcessEnvironment(ambiente);
    const ::testing::TestInfo* prova = ::testing::UnitTest::GetInstance()->current_test_info();
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(prova->test_suite_name()), QLatin1String(prova->name()))});
    QString uscita;
    QElapsedTimer orologio;
    orologio.start();
    while (!uscita.contains(QLatin1String("TENUTA")) && orologio.elapsed() < 30000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        uscita += QString::fromUtf8(p.readAllStandardOutput());
    }
    ASSERT_TRUE(uscita.contains(QLatin1String("TENUTA"))) << uscita.toStdString() << p.readAllStandardError().toStdString();
    // Only so that a program that waits for the count does not hang the
    // test: the judgment is that it ends at all, the count still held.
    const bool finito = p.waitForFinished(120000);
    uscita += QString::fromUtf8(p.readAllStandardOutput());
    if (!finito) {
        p.kill();
        p.waitForFinished(5000);
    }
    // The server process stopped goes on, finds its program gone and ends;
    // the program's database goes with it.
    static const QRegularExpression pid(QStringLiteral("PID (\\d+)")), db(QStringLiteral("DB (.*dbname=(\\w+).*)"));
    if (const auto m = pid.match(uscita); m.hasMatch()) ::kill(pid_t(m.captured(1).toLongLong()), SIGCONT);
    if (const auto m = db.match(uscita); server && m.hasMatch())
        vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m.captured(2)));
    EXPECT_TRUE(finito) << uscita.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    if (!server) {
        EXPECT_TRUE(uscita.contains(QLatin1String("FERMATE 1"))) << uscita.toStdString();
    }
    uscitaFiglio = uscita;
}

// F2 closes the search, and the program then ends as it does (its exit).
TEST_P(RicontoBolle, TheProgramEndsWhileACountIsHeld) {
    fineInConteggio([](CercaboM& f) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QApplication::processEvents();
        std::cout << "\nFINE " << f.isLoaded() << std::endl;
        // Then as the program's main returns: its application goes (the one
        // of this test program's main, which never returns), then the rest.
        qApp->~QCoreApplication();
        std::exit(0);
    });
    EXPECT_TRUE(uscitaFiglio.contains(QLatin1String("FINE 0"))) << uscitaFiglio.toStdString();
}

// The forced exit (Ctrl+Shift+F9, Sì) ends the program at once, its count
// stopped first.
TEST_P(RicontoBolle, TheForcedExitEndsTheProgramWhileACountIsHeld) {
    fineInConteggio([this](CercaboM&) {
        messaggi.attesa = [](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.text == QLatin1String("ESCO ?")) return vk::vbYes;
            return std::nullopt;
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    });
}

// More declarations than are counted in one read, so that the list is
// counted in slices of the file. Another program moves one of them to a
// new place (as its VACUUM, or a delete and insert, does) right after the
// first slice is read: that count sums to a total the archive never held,
// which the panel never shows as exact; once the archive holds still the
// list is counted again, and its total shown.
TEST_P(RicontoBolleSuiFile, ATotalCountedWhileADeclarationMovedIsNeverShownAsExact) {
    bolle(1, 12000);
    // Every other place free: a place between two declarations to move one to.
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET rowid = -rowid"));
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET rowid = -rowid * 2"));
    std::atomic<bool> mossa{false};
    const auto gancio = aggancia([&](const QString& sql) {
        if (!sql.contains(QLatin1String("b.rowid >= ?")) || mossa.exchange(true)) return;
        EXPECT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET rowid = (SELECT MAX(rowid) - 1 FROM ModelloBase) "
                                                 "WHERE rowid = (SELECT MIN(rowid) FROM ModelloBase)")))
            << altro->errore().toStdString();
    });
    CercaboM f;
    vk::test::ApriAttiva(f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QStringList visti;
    for (int i = 0; i < 3000 && f.StatusBar1.panelText(1) != QLatin1String("Tot. bolle= 12000"); ++i) {
        if (visti.isEmpty() || visti.last() != f.StatusBar1.panelText(1)) visti << f.StatusBar1.panelText(1);
        QTest::qWait(1);
    }
    EXPECT_TRUE(mossa);
    EXPECT_FALSE(visti.contains(QStringLiteral("Tot. bolle= 12001"))) << visti.join(QLatin1String(" | ")).toStdString();
    EXPECT_TRUE(visti.contains(QStringLiteral("Tot. bolle circa 12001"))) << visti.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    f.unload();
}

// Another program saves every 50 ms, more often than the archive ever
// holds still for a count, while the operator looks up and down the list:
// the list is not counted again and again for nobody (at most once while
// they write), the panel says it is to be counted, and once they stop
// the total is counted again, once, and shown.
TEST_P(RicontoBolleSuiFile, ACountAgainWaitsWhileOthersKeepSaving) {
    bolle(1, 3000);
    // The program's own wait for another's save, not a test's shortened one:
    // on a busy machine a save every 50 ms may hold the file longer.
    stato::archivi.WsModelli().setBusyTimeout(5000);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    vk::test::TastoX();
    QTimer salvataggi;
    salvaOgni(salvataggi, 50);
    QTest::qWait(120);
    const int fatti = conteggi.fatti;
    // Each look a page further on, which the grid reads.
    for (int i = 1; i <= 20; ++i) {
        scorri(f, i * 130);
        QTest::qWait(100);
    }
    EXPECT_LE(conteggi.fatti - fatti, 1);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    salvataggi.stop();
    const int allaFine = conteggi.fatti;
    attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 3000"); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    // That count is the archive's as it now is: looking on through the list
    // sets off no other.
    for (int i = 1; i <= 6; ++i) {
        scorri(f, 2800 - i * 130);
        QTest::qWait(150);
    }
    EXPECT_EQ(conteggi.fatti - allaFine, 1);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    f.unload();
}

// Another program saves a little less often than a count again takes with
// its wait (each count here reads 500 ms), while the operator looks on
// through the list: a count kept is followed by none for several times its
// read (RitmoRiconti), so that not every save costs a whole count; once the
// saves stop the total is the archive's.
TEST_P(RicontoBolleSuiFile, ACountAgainKeptIsFollowedByNoneForSeveralTimesItsRead) {
    bolle(1, 3000);
    stato::archivi.WsModelli().setBusyTimeout(5000);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    vk::test::TastoX();
    inoltre = [](const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, ")) && QThread::currentThread() != qApp->thread())
            QThread::msleep(500);
    };
    QTimer salvataggi;
    salvaOgni(salvataggi, 1200);
    const int fatti = conteggi.fatti;
    QElapsedTimer orologio;
    orologio.start();
    // Each look a page further on, which the grid reads.
    for (int i = 1; i <= 80; ++i) {
        scorri(f, (i % 20) * 130);
        QTest::qWait(100);
    }
    salvataggi.stop();
    // A save every 1.2 s, each of which would have set off its count; a
    // count (its read 500 ms at least) and its pause after it take
    // (1 + kPausaConteggio) times that, however long the looks lasted on
    // the machine at hand.
    EXPECT_LE(conteggi.fatti - fatti, 2 + orologio.elapsed() / ((1 + kPausaConteggio) * 500)) << orologio.elapsed() << " ms";
    inoltre = nullptr;
    for (int i = 0; i < 3 && f.StatusBar1.panelText(1) != QLatin1String("Tot. bolle= 3000"); ++i) {
        scorri(f, 1300 + i * 130);
        attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 3000"); });
    }
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3000");
    f.unload();
}

// A list long enough that its first rows sorted by the MRN (an order no
// index gives) mean sorting every declaration: the header's click leaves
// the window answering at once (the panel says the list is on its way), and
// the list's order is made apart, never on the window's thread; the first
// rows then show in their order, with the total.
TEST_P(RicontoBolleSuiFile, ABroadListsFirstRowsAreSortedApart) {
    bolle(1, 12000);
    esitiInOrdineProprio();
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    vk::test::TastoX();
    // The list sorted whole for a page, or its order made by its keys.
    std::atomic<int> sullaFinestra{0}, aParte{0};
    const auto gancio = aggancia([&](const QString& sql) {
        if (!sql.contains(QLatin1String("LIMIT ? OFFSET ?")) && !sql.startsWith(QLatin1String("SELECT q.BolEdiMRN, q.BolKey FROM (")))
            return;
        ++(QThread::currentThread() == qApp->thread() ? sullaFinestra : aParte);
    });
    clicTestata(f, kMrn, vbLeftButton);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati(); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    EXPECT_EQ(sullaFinestra, 0);
    EXPECT_GE(aParte, 1);
    EXPECT_EQ(f.GridRic.row(), 1);
    EXPECT_EQ(chiaveLetta(f, 1), 10000);
    // The pages after the first, in that order, are read apart as well.
    attendi([&] {
        for (int r = 129; r <= 300; ++r)
            if (chiave(f, r) == 0) return false;
        return true;
    });
    for (int r = 2; r <= 300; ++r) ASSERT_LE(f.GridRic.textMatrix(r - 1, kMrn), f.GridRic.textMatrix(r, kMrn)) << r;
    f.unload();
}

// The first rows of that list need no whole order: each slice's first rows
// in MRN order, sorted by the engine within the slice, merged; the last
// rows (Ctrl+End) then show in that order too.
TEST_P(RicontoBolleSuiFile, ABroadListsFirstRowsNeedNoWholeOrder) {
    bolle(1, 12000);
    esitiInOrdineProprio();
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    vk::test::TastoX();
    // The reads of every row's order key, and those of a slice's first rows.
    std::atomic<int> interi{0}, primi{0};
    inoltre = [&](const QString& sql) {
        if (!sql.startsWith(QLatin1String("SELECT q.BolEdiMRN, q.BolKey FROM ("))) return;
        ++(sql.endsWith(QLatin1String(" LIMIT ?")) ? primi : interi);
    };
    clicTestata(f, kMrn, vbLeftButton);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati(); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    // Declaration 10000 alone has the MRN 0000..., then 1429, 2858 ... 0001.
    EXPECT_EQ(chiaveLetta(f, 1), 10000);
    for (int r = 2; r <= 40; ++r) ASSERT_LE(f.GridRic.textMatrix(r - 1, kMrn), f.GridRic.textMatrix(r, kMrn)) << r;
    EXPECT_GT(primi, 1);
    EXPECT_EQ(interi, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    attendi([&] { return chiave(f, 12000) != 0; });
    EXPECT_EQ(chiave(f, 12000), 2857);
    f.unload();
}

// The cursor taken far down a long list, past rows never read near it:
// the own delete (C, then Sì) reads the rows around the cursor again by the
// order key of a row of their own page, never by counting their places
// from the top; the row then shows the declaration that followed.
TEST_P(RicontoBolle, TheOwnDeleteFarDownReadsItsRowsAgainByKey) {
    bolle(1, 1000);
    ScrittureProprie scritture(messaggi, QStringLiteral("CANCELLAZIONE DELLA BOLLA 700: CONFERMI?"));
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 1000");
    vk::test::TastoX();
    scorri(f, 690);
    f.GridRic.setRow(700);
    QApplication::processEvents();
    ASSERT_EQ(chiave(f, 700), 700);
    std::atomic<int> perPosto{0};
    const auto gancio = aggancia([&](const QString& sql) {
        if (sql.contains(QLatin1String("LIMIT ? OFFSET ?"))) ++perPosto;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 999"); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 999");
    EXPECT_EQ(perPosto, 0);
    EXPECT_EQ(f.GridRic.row(), 700);
    EXPECT_EQ(chiaveLetta(f, 699), 699);
    EXPECT_EQ(chiaveLetta(f, 700), 701);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(701));
    EXPECT_TRUE(scritture.nonRiuscite.isEmpty()) << scritture.nonRiuscite.join(QLatin1Char('\n')).toStdString();
    f.unload();
}

// Sorted by the consignee, the own delete on row 300 while its count again
// is held; meanwhile the operator goes down a row, and another program
// gives that declaration a consignee that sorts it first, far from where
// the cursor is. Once counted, its new place is counted apart, never on
// the window's thread, and the cursor follows it there: also where the
// rows around its old place are still on their way when the count lands
// (read apart, as on a loaded machine), which cannot tell it is near.
TEST_P(RicontoBolle, ADeclarationThatWentFarWhileCountedIsFoundApart) { lontanaContata(false); }
TEST_P(RicontoBolle, ADeclarationThatWentFarWhileTheRowsAroundAreOnTheirWayIsFoundApart) { lontanaContata(true); }

void RicontoBolle::lontanaContata(bool righeInArrivo) {
    bolle(1, 400);
    ScrittureProprie scritture(messaggi, QStringLiteral("CANCELLAZIONE DELLA BOLLA "));
    CercaboM f;
    estrai(f);
    vk::test::TastoX();
    clicTestata(f, 12, vbLeftButton);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    giu(299);
    ASSERT_EQ(f.GridRic.row(), 300);
    // C acts on a declaration shown, not on a row still being read.
    attendiScelta(f);
    std::atomic<int> sullaFinestra{0};
    const auto gancio = aggancia([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT COUNT(*)")) && QThread::currentThread() == qApp->thread()) ++sullaFinestra;
    });
    conteggi.tieni();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    attendi([&] { return conteggi.tenuti > 0; });
    ASSERT_EQ(conteggi.tenuti, 1);
    giu(1);
    const int scelta = chiave(f, f.GridRic.row());
    ASSERT_NE(scelta, 0);
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'A' WHERE BolKey = %1").arg(scelta)))
        << altro->errore().toStdString();
    if (righeInArrivo) {
        // The pages the count's list reads are cut on the window's thread
        // and held apart until the count has put the cursor.
        MisuraFinestra = {1, 1};
        cancello.chiudi([](const QString& sql) {
            return sql.contains(QLatin1String("LIMIT ? OFFSET ?")) || sql.contains(QLatin1String("q.BolKey IN ("));
        });
    }
    conteggi.lascia();
    if (righeInArrivo) {
        attendi([&] { return cancello.giunte() > 0; });
        MisuraFinestra = {};
        cancello.apri();
    }
    attendi([&] { return f.GridRic.row() == 1 && f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 399"); });
    // Settled: whatever the program counts again for the other program's
    // write finds the same.
    QTest::qWait(500);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 399");
    sceltaSullaRiga(f, 1, scelta);
    EXPECT_EQ(sullaFinestra, 0);
    EXPECT_TRUE(scritture.nonRiuscite.isEmpty()) << scritture.nonRiuscite.join(QLatin1Char('\n')).toStdString();
    f.unload();
}

namespace {

// The declarations of ABroadListsFirstRowsAreSortedApart: tariff codes in
// an order of their own, so that the list sorted by them is an order no
// index gives. On the server, whose sort of as few takes less than the
// window's measure, the measure is made a moment.
class ListaSenzaIndice : public RicontoBolle {
protected:
    void SetUp() override {
        RicontoBolle::SetUp();
        if (IsSkipped()) return;
        if (GetParam() == vk::test::Engine::Server) MisuraFinestra.ms = 1;
        bolle(1, 12000);
        ditta->sql(QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = substr('0000' || ((BolBaseRif * 7) % 10000), -4) || '0000'"));
    }
    void TearDown() override {
        MisuraFinestra = {};
        OrdinePrestoBolle = {};
        RicontoBolle::TearDown();
    }
    // The list sorted by tariff code by the header's click, its first rows
    // and total there.
    void perTaric(CercaboM& f) {
        estrai(f);
        ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
        vk::test::TastoX();
        clicTestata(f, 10, vbLeftButton);
        attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati(); });
        ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    }
    // The list sorted by the MRN by the header's click, its first row the
    // engine's first of `attese`.
    void perMrn(CercaboM& f, const QList<int>& attese) {
        estrai(f);
        ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
        vk::test::TastoX();
        clicTestata(f, kMrn, vbLeftButton);
        attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati(); });
        ASSERT_EQ(chiaveLetta(f, 1), attese.front());
    }
    // Another program's save of the declaration's consignee that does not
    // sync: its commit holds the file a moment, not what the machine's disk
    // takes.
    static QByteArray salvataggioSenzaSync(int chiave) {
        return QStringLiteral("PRAGMA synchronous = OFF; BEGIN IMMEDIATE; UPDATE ModelloBase SET Bol08Destinatario1 = 'SALVATA' "
                              "WHERE BolKey = %1; COMMIT")
            .arg(chiave)
            .toUtf8();
    }
    // The rows [da, a] read (those not on screen asked for as the grid
    // would, and waited for), and in tariff code order.
    static void inOrdine(const CercaboM& f, int da, int a) {
        attendi([&] {
            for (int r = da; r <= a; ++r)
                if (chiave(f, r) == 0) return false;
            return true;
        });
        for (int r = da; r <= a; ++r) {
            ASSERT_NE(chiave(f, r), 0) << r;
            if (r > da) {
                ASSERT_LE(f.GridRic.textMatrix(r - 1, 10), f.GridRic.textMatrix(r, 10)) << r;
            }
        }
    }
    // Pages of the list read through to their end on the window's thread.
    std::atomic<int> sullaFinestra{0};
    void contaSullaFinestra() {
        inoltre = [this](const QString& sql) {
            // The first rows found through the tariff code's index are a
            // moment's read, which the window's measure holds as any other.
            if (sql.contains(QLatin1String("LIMIT ?")) && !sql.startsWith(QLatin1String("SELECT COUNT(*)")) &&
                !vk::test::PerIndiceDelTaric(sql) &&
                QThread::currentThread() == qApp->thread())
                ++sullaFinestra;
        };
    }
};
VK_ON_EACH_ENGINE(ListaSenzaIndice);

}  // namespace

// In a long list sorted by tariff code, Ctrl+End and the scroll bar taken
// to the middle: the rows there would be sorted whole on the window's
// thread, so they are read apart, then show in their order; the window's
// thread reads no such page.
TEST_P(ListaSenzaIndice, FarPagesOfAListInAnOrderNoIndexGivesAreReadApart) {
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    contaSullaFinestra();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.GridRic.row(), 12000);
    attendi([&] { return chiave(f, 12000) != 0; });
    // Declaration 2857 has the highest code, 9999 (2857 * 7 = 19999).
    EXPECT_EQ(chiave(f, 12000), 2857);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(2857));
    inOrdine(f, 11900, 12000);
    scorri(f, 6000);
    attendi([&] { return chiave(f, 6005) != 0 && chiave(f, 6020) != 0; });
    inOrdine(f, 6000, 6020);
    EXPECT_EQ(sullaFinestra, 0);
    f.unload();
}

// Ctrl+End in a list sorted by the MRN, which no index orders, both ways,
// read within the window's measure and with every read there cut: the last
// rows are the first of the opposite order, and the engine's own last rows;
// no order of the whole list is made for them, on either thread, and on the
// files no read apart sorts the whole list, which would hold another
// program's save as long.
TEST_P(ListaSenzaIndice, TheLastRowsOfAListNoIndexOrdersNeedNoWholeOrder) {
    esitiInOrdineProprio();
    std::atomic<int> ordini{0}, ordinateAParte{0};
    const auto gancio = aggancia([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT q.BolEdiMRN, q.BolKey FROM (")) && !sql.endsWith(QLatin1String(" LIMIT ?")))
            ++ordini;
        if (sql.contains(QLatin1String("LIMIT ? OFFSET ?")) && QThread::currentThread() != qApp->thread()) ++ordinateAParte;
    });
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    vk::test::TastoX();
    for (const bool tagliate : {false, true})
    for (const bool discendente : {false, true}) {
        SCOPED_TRACE(
            QStringLiteral("%1%2").arg(discendente ? "descending" : "ascending", tagliate ? ", every read cut" : "").toStdString());
        if (tagliate) MisuraFinestra = {1, 1};
        const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(kMrn, discendente);
        ASSERT_EQ(attese.size(), 12000);
        clicTestata(f, kMrn, discendente ? vbRightButton : vbLeftButton);
        attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati(); });
        ASSERT_EQ(chiaveLetta(f, 1), attese.front());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(f.GridRic.row(), 12000);
        attendi([&] { return chiave(f, 12000) != 0 && chiave(f, 11990) != 0; });
        EXPECT_EQ(vk::test::ChiaviInGriglia(f, 11991, 12000), attese.mid(11990));
        EXPECT_EQ(f.StatusBar1.panelText(2), pannello(attese.back()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        QApplication::processEvents();
    }
    EXPECT_EQ(ordini, 0);
    if (GetParam() == vk::test::Engine::Files) {
        EXPECT_EQ(ordinateAParte, 0);
    }
    f.unload();
}

namespace {

// A read of the program's, off the window's thread, held at its first row
// while another program's save waits for it: the statement that reads rows
// by their keys (or whose text holds `testo`) on every connection opened
// while it stands (those of the works apart), each run of it for more than
// `piuDi` keys held past the
// reads' measure of the clock at its first row, as a thread kept from the
// processor (or a read longer than its measure) would, `volte` runs at
// most, and the save begun at the `salvaAl`-th; how many such runs began
// once no more were held (`oltre`); and the priority the thread that holds
// the file runs at.
class FermataAParte {
public:
    FermataAParte(vk::test::SalvataggioInAttesa& altro, QByteArray salvataggio, int volte = 1, int salvaAl = 1, int piuDi = 0,
                  QString testo = QStringLiteral("q.BolKey IN ("))
        : altro_(altro), salvataggio_(std::move(salvataggio)), volte_(volte), salvaAl_(salvaAl), piuDi_(piuDi),
          testo_(std::move(testo)) {
        attiva_ = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&FermataAParte::collega));
    }
    ~FermataAParte() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&FermataAParte::collega));
        attiva_ = nullptr;
    }
    FermataAParte(const FermataAParte&) = delete;
    FermataAParte& operator=(const FermataAParte&) = delete;
    std::atomic<bool> fermata{false};
    std::atomic<int> priorita{-100};
    std::atomic<int> fermate{0};
    std::atomic<int> oltre{0};

private:
    static int collega(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &FermataAParte::traccia, nullptr);
        return SQLITE_OK;
    }
    static int traccia(unsigned tipo, void*, void* p, void*) {
        FermataAParte* f = attiva_;
        auto* stmt = static_cast<sqlite3_stmt*>(p);
        if (!f || QThread::currentThread() == qApp->thread() ||
            !QString::fromUtf8(sqlite3_sql(stmt)).contains(f->testo_) ||
            sqlite3_bind_parameter_count(stmt) <= f->piuDi_)
            return 0;
        // A run begins: held at its first row while holds are left.
        if (tipo == SQLITE_TRACE_STMT) {
            const bool tenere = f->tenute_++ < f->volte_;
            f->daFermare_ = tenere;
            if (!tenere) ++f->oltre;
            return 0;
        }
        if (!f->daFermare_.exchange(false)) return 0;
        if (!f->fermata.exchange(true)) f->priorita = getpriority(PRIO_PROCESS, id_t(gettid()));
        if (++f->fermate == f->salvaAl_) {
            f->altro_.salva(f->salvataggio_.constData());
            f->altro_.attendi();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(qint64(MisuraFetteBolle.tenutaMs) + 20));
        return 0;
    }
    static inline std::atomic<FermataAParte*> attiva_{nullptr};
    vk::test::SalvataggioInAttesa& altro_;
    QByteArray salvataggio_;
    int volte_, salvaAl_, piuDi_;
    QString testo_;
    std::atomic<int> tenute_{0};
    std::atomic<bool> daFermare_{false};
};

}  // namespace

// Ctrl+End in that list, the last rows read apart (every read of the
// window's cut) while another program saves the last declaration: the
// read of their rows by their keys, its thread kept from going on past
// the measure with the file held and the save waiting, lets the file go
// once the measure is up, and reads them again after the save; and the
// thread that holds the file runs at the window's own priority, so that
// no thread of the program's own keeps it from the processor meanwhile.
TEST_P(ListaSenzaIndice, TheLastRowsReadApartLetTheFileGoOnceTheirMeasureIsUpWhileTheirThreadWaits) {
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "a server's reads hold up no save";
    esitiInOrdineProprio();
    const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(kMrn, false);
    CercaboM f;
    perMrn(f, attese);
    MisuraFinestra = {1, 1};
    vk::test::SalvataggioInAttesa altroSalva(ditta->doganaPath());
    // The window waits 300 ms at most here.
    const QByteArray salvataggio = salvataggioSenzaSync(attese.back());
    {
        FermataAParte fermata(altroSalva, salvataggio);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        attendi([&] { return chiave(f, 12000) != 0; });
        ASSERT_TRUE(fermata.fermata);
        EXPECT_EQ(fermata.priorita, getpriority(PRIO_PROCESS, id_t(gettid())));
    }
    altroSalva.filo.join();
    EXPECT_EQ(altroSalva.esito, SQLITE_OK);
    EXPECT_EQ(chiave(f, 12000), attese.back());
    EXPECT_EQ(f.GridRic.textMatrix(12000, kDestinatario).trimmed(), "SALVATA");
    f.unload();
}

// The same, the read of the last rows by their keys too long for its
// measure as long as it is for more than a few declarations (each such run
// held past it), the save begun at its second try: every try is held to
// the same measure, never given longer, so the read goes on in pieces,
// each from the key after the last one read, the save gets in between two
// of them, and the rows are the engine's with the save in them.
TEST_P(ListaSenzaIndice, AReadApartTooLongForItsMeasureGoesOnInPiecesAndTheSaveGetsInBetweenTwo) {
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "a server's reads hold up no save";
    esitiInOrdineProprio();
    const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(kMrn, false);
    CercaboM f;
    perMrn(f, attese);
    MisuraFinestra = {1, 1};
    vk::test::SalvataggioInAttesa altroSalva(ditta->doganaPath());
    const QByteArray salvataggio = salvataggioSenzaSync(attese.back());
    {
        // Held at most 10 times: a read that is not made in pieces ends
        // unheld, and is told by that.
        FermataAParte fermata(altroSalva, salvataggio, 10, 2, 8);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        attendi([&] { return chiave(f, 12000) != 0 && chiave(f, 11905) != 0; });
        EXPECT_GE(fermata.fermate, 2);
        EXPECT_EQ(fermata.oltre, 0);
    }
    altroSalva.filo.join();
    EXPECT_TRUE(altroSalva.attende);
    EXPECT_EQ(altroSalva.esito, SQLITE_OK);
    EXPECT_EQ(vk::test::ChiaviInGriglia(f, 11905, 12000), attese.mid(11904));
    EXPECT_EQ(f.GridRic.textMatrix(12000, kDestinatario).trimmed(), "SALVATA");
    f.unload();
}

// The first rows of the list sorted by tariff code read apart (every read
// of the window's cut), their read through the code's index longer than
// its measure (each run held past it) and a save of another program begun
// at its second try: that read, cut again, is given up for the first rows
// merged slice by slice, never given longer, the save gets in meanwhile,
// and the rows are the engine's first with the save in them.
TEST_P(ListaSenzaIndice, FirstRowsThroughTheIndexCutAgainComeFromTheSlicesAndTheSaveGetsIn) {
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "a server's reads hold up no save";
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    vk::test::TastoX();
    const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(10, false);
    MisuraFinestra = {1, 1};
    vk::test::SalvataggioInAttesa altroSalva(ditta->doganaPath());
    const QByteArray salvataggio = salvataggioSenzaSync(attese.front());
    {
        // Held at most 5 times: a read through the index tried more than
        // twice ends unheld, and is told by that.
        FermataAParte fermata(altroSalva, salvataggio, 5, 2, 0, QStringLiteral("SELECT s.BolBaseRif FROM ModelloArticoli AS s"));
        clicTestata(f, 10, vbLeftButton);
        attendi([&] { return f.risultati() && chiave(f, 1) != 0 && chiave(f, 20) != 0; });
        EXPECT_EQ(fermata.fermate, 2);
        EXPECT_EQ(fermata.oltre, 0);
    }
    altroSalva.filo.join();
    EXPECT_TRUE(altroSalva.attende);
    EXPECT_EQ(altroSalva.esito, SQLITE_OK);
    EXPECT_EQ(vk::test::ChiaviInGriglia(f, 1, 20), attese.mid(0, 20));
    EXPECT_EQ(f.GridRic.textMatrix(1, kDestinatario).trimmed(), "SALVATA");
    f.unload();
}

// The own delete (C, then Sì) on the last rows of that list: the rows
// around the cursor are read again apart, the total is one less, and the
// cursor is on the declaration that followed; the window's thread never
// sorts the list.
TEST_P(ListaSenzaIndice, TheOwnDeleteInAListInAnOrderNoIndexGivesReadsItsRowsApart) {
    ScrittureProprie scritture(messaggi, QStringLiteral("CANCELLAZIONE DELLA BOLLA "));
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    attendi([&] { return chiave(f, 12000) != 0; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(f.GridRic.row(), 11998);
    const int cancellata = chiave(f, 11998), seguente = chiave(f, 11999);
    ASSERT_NE(cancellata, 0);
    contaSullaFinestra();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    // Judged when it shows: an order made apart meanwhile that the count
    // does not match has the list counted again at once.
    bool contata = false;
    attendi([&] {
        contata = contata || f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 11999");
        return contata && chiave(f, 11998) != 0;
    });
    EXPECT_TRUE(contata) << f.StatusBar1.panelText(1).toStdString();
    EXPECT_EQ(f.GridRic.row(), 11998);
    EXPECT_EQ(chiaveLetta(f, 11998), seguente);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(seguente));
    EXPECT_EQ(sullaFinestra, 0);
    EXPECT_TRUE(scritture.nonRiuscite.isEmpty()) << scritture.nonRiuscite.join(QLatin1Char('\n')).toStdString();
    f.unload();
}

// The statements that make the list's order (its rows' keys, sorted by
// the program) and those that read a page sorting the list, wherever they
// run.
struct LettureDellOrdine {
    std::atomic<int> ordini{0}, ordiniInteri{0}, pagineOrdinate{0};
    void operator()(const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM ("))) {
            ++ordini;
            if (!sql.contains(QLatin1String("b.rowid >= ?"))) ++ordiniInteri;
        } else if (sql.contains(QLatin1String(" ORDER BY ")) && sql.contains(QLatin1String("LIMIT ?")) &&
                   !sql.startsWith(QLatin1String("SELECT COUNT(*)")) &&
                   // The first or last rows through the tariff code's index
                   // sort a beginning of the list alone.
                   !vk::test::PerIndiceDelTaric(sql)) {
            ++pagineOrdinate;
        }
    }
};

// A drag of the scroll bar to the middle of that list in twelve small
// moves, then Ctrl+End, the middle again and Ctrl+Home: the list's order is
// made once, apart (on the files a slice of the headers at a time, so that
// no read holds another program's save for long), and every page, the
// last one and those the scroll bar passed or stopped at, is read by its
// keys: no page is sorted again, on either thread, and the rows are in
// order.
TEST_P(ListaSenzaIndice, TheListsOrderIsMadeOnceApartAndEveryPageIsReadByItsKeys) {
    LettureDellOrdine letture;
    const auto gancio = aggancia(std::ref(letture));
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    // The header's first rows are read in its order, once.
    letture.pagineOrdinate = 0;
    for (int mossa = 1; mossa <= 12; ++mossa) scorri(f, 500 * mossa);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    attendi([&] { return chiave(f, 12000) != 0; });
    EXPECT_EQ(chiave(f, 12000), 2857);
    inOrdine(f, 11900, 12000);
    scorri(f, 6000);
    attendi([&] { return chiave(f, 6005) != 0 && chiave(f, 6020) != 0; });
    inOrdine(f, 6000, 6020);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    attendi([&] { return chiave(f, 1) != 0; });
    inOrdine(f, 1, 40);
    EXPECT_EQ(letture.pagineOrdinate, 0);
    if (GetParam() == vk::test::Engine::Server) {
        EXPECT_LE(letture.ordini, 1);
    } else {
        EXPECT_EQ(letture.ordiniInteri, 0);
        EXPECT_GT(letture.ordini, 1);
    }
    f.unload();
}

// A drag of the scroll bar to the middle of that list in twelve moves
// while its order is on its way: a page found by its place that the
// window's measure cut tells that those farther into the list would be
// cut as well, so that no other is tried on the window's thread, each
// spending a whole turn's measure to no end; the rows where the drag
// stops show once the order is made.
TEST_P(ListaSenzaIndice, ADragTriesNoFartherPageOnTheWindowsThreadOnceOneWasCut) {
    std::atomic<int> tentate{0};
    const auto gancio = aggancia({}, [&](const vk::db::Database&, const QString& sql) {
        if (sql.contains(QLatin1String("LIMIT ? OFFSET ?")) && QThread::currentThread() == qApp->thread()) ++tentate;
    });
    cancello.chiudi([](const QString& sql) {
        return sql.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM (")) && !sql.contains(QLatin1String("LIMIT ?"));
    });
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    tentate = 0;
    for (int mossa = 1; mossa <= 12; ++mossa) scorri(f, 500 * mossa);
    attendi([&] { return cancello.giunte() > 0; });
    EXPECT_EQ(tentate, 1);
    cancello.apri();
    attendi([&] { return chiave(f, 6005) != 0 && chiave(f, 6020) != 0; });
    inOrdine(f, 6000, 6020);
    f.unload();
}

// A list as broad as OrdinePrestoBolle says: its order is made apart as
// soon as it is counted, before any page needs it, so that the scroll bar
// taken to the middle finds it made and the rows there are read by their
// keys at once, with no order made for them.
TEST_P(ListaSenzaIndice, ABroadListsOrderIsMadeAsSoonAsItIsCounted) {
    OrdinePrestoBolle.righe = 1000;
    LettureDellOrdine letture;
    const auto gancio = aggancia(std::ref(letture));
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    ASSERT_TRUE(vk::test::AttendiLavoriAParte());
    QApplication::processEvents();
    const int ordini = letture.ordini;
    EXPECT_GT(ordini, 0);
    letture.pagineOrdinate = 0;
    scorri(f, 6000);
    attendi([&] { return chiave(f, 6005) != 0 && chiave(f, 6020) != 0; });
    inOrdine(f, 6000, 6020);
    EXPECT_EQ(letture.ordini, ordini);
    EXPECT_EQ(letture.pagineOrdinate, 0);
    f.unload();
}

// Ctrl+End while that order, which no page needs yet, is on its way: the
// last rows are read first, the order stopped for them at its next read
// and made again from its start once they show.
TEST_P(ListaSenzaIndice, TheLastRowsGoBeforeAnOrderNoPageNeedsYet) {
    OrdinePrestoBolle.righe = 1000;
    cancello.chiudi([](const QString& sql) {
        return sql.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM (")) && !sql.contains(QLatin1String("LIMIT ?"));
    });
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    attendi([&] { return cancello.giunte() == 1; });
    ASSERT_EQ(cancello.giunte(), 1);
    // No read on the window's thread within its measure: the last rows apart.
    MisuraFinestra.ms = 0;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.GridRic.row(), 12000);
    // The order's read under way let through: its next is not.
    cancello.lascia(1);
    attendi([&] { return chiave(f, 12000) != 0 && cancello.giunte() == 2; });
    EXPECT_EQ(chiave(f, 12000), 2857);
    EXPECT_EQ(cancello.giunte(), 2);
    cancello.apri();
    inOrdine(f, 11900, 12000);
    f.unload();
}

// The same once a drag to the middle needed that order: Ctrl+End leaves
// those rows for the last, which need none, so that they are read first,
// the order stopped at its next read and made again from its start once
// they show, not after what is left of it.
TEST_P(ListaSenzaIndice, TheLastRowsGoBeforeAnOrderADragNeeded) {
    cancello.chiudi([](const QString& sql) {
        return sql.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM (")) && !sql.contains(QLatin1String("LIMIT ?"));
    });
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    MisuraFinestra.ms = 0;
    for (int mossa = 1; mossa <= 12; ++mossa) scorri(f, 500 * mossa);
    attendi([&] { return cancello.giunte() == 1; });
    ASSERT_EQ(cancello.giunte(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.GridRic.row(), 12000);
    cancello.lascia(1);
    attendi([&] { return chiave(f, 12000) != 0 && cancello.giunte() == 2; });
    EXPECT_EQ(chiave(f, 12000), 2857);
    EXPECT_EQ(cancello.giunte(), 2);
    cancello.apri();
    inOrdine(f, 11900, 12000);
    scorri(f, 6000);
    inOrdine(f, 6000, 6020);
    f.unload();
}

// Another program keeps saving, more often than the archive ever holds
// still for a count, while the operator looks through a list whose order
// is in hand: the count again's wait for them to let it be gives way to
// the pages read apart, which show while the saves go on.
TEST_P(ListaSenzaIndice, PagesReadApartDoNotWaitForOthersToStopSaving) {
    stato::archivi.WsModelli().setBusyTimeout(5000);
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    scorri(f, 6000);
    inOrdine(f, 6000, 6020);
    ASSERT_TRUE(vk::test::AttendiLavoriAParte());
    QTimer salvataggi;
    salvaOgni(salvataggi, 50);
    // The archive found moved: the list to be counted again once they let
    // it be.
    attendi([&] { return salvati > 0; });
    scorri(f, 6300);
    attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Conteggio in corso..."); });
    ASSERT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    // No read on the window's thread within its measure: every page apart.
    MisuraFinestra.ms = 0;
    scorri(f, 3000);
    attendi([&] { return chiave(f, 3005) != 0 && chiave(f, 3020) != 0; });
    EXPECT_NE(chiave(f, 3005), 0);
    EXPECT_NE(chiave(f, 3020), 0);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    salvataggi.stop();
    inOrdine(f, 3000, 3020);
    f.unload();
}

// Pages past the window's measure asked apart while the one read apart
// waits (a drag over a slow archive): of those asked meanwhile the page the
// operator now looks at is read next, the newest first, and only the four
// last asked wait; an older one, passed, is not read unless drawn again.
TEST_P(ListaSenzaIndice, PagesAskedApartAreReadTheNewestFirstAndFourAtMostWait) {
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    // The list's whole order in hand, so that every page is read by its
    // keys.
    scorri(f, 6000);
    inOrdine(f, 6000, 6020);
    ASSERT_TRUE(vk::test::AttendiLavoriAParte());
    cancello.chiudi([](const QString& sql) { return sql.contains(QLatin1String("q.BolKey IN (")); });
    // No read on the window's thread within its measure: every page apart.
    MisuraFinestra.ms = 0;
    // Six pages shown in turn, the screen within each: the first read
    // apart at once, held; four of the five after it wait.
    for (const int pagina : {20, 30, 40, 50, 60, 70}) scorri(f, pagina * 128 + 40);
    attendi([&] { return cancello.giunte() == 1; });
    ASSERT_EQ(cancello.giunte(), 1);
    ASSERT_EQ(f.GridRic.textMatrix(70 * 128 + 45, 2), "RIGA IN LETTURA");
    // Once it is read, the next read is the page on screen.
    cancello.lascia(1);
    attendi([&] { return cancello.giunte() == 2; });
    cancello.lascia(1);
    // Two let through: the page on screen was one of them.
    attendi([&] { return chiave(f, 70 * 128 + 45) != 0; });
    EXPECT_NE(chiave(f, 70 * 128 + 45), 0);
    // The three others waiting are read, the oldest passed is not.
    cancello.lascia(3);
    attendi([&] { return cancello.giunte() == 5; });
    EXPECT_TRUE(vk::test::AttendiLavoriAParte());
    QApplication::processEvents();
    EXPECT_TRUE(vk::test::AttendiLavoriAParte());
    EXPECT_EQ(cancello.giunte(), 5);
    cancello.apri();
    f.unload();
}

// Enter, C and S on the last row while it still shows "RIGA IN LETTURA"
// (the list's order held on its way): the status bar says that the row is
// being read, and nothing is opened, printed or deleted; then the row
// shows its declaration, which they act on.
TEST_P(ListaSenzaIndice, KeysOnARowStillBeingReadTellItAndActOnNothing) {
    // Held, once the list is sorted: the order made apart, and a page read
    // apart by its keys (where the window's measure cut even that).
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    cancello.chiudi([](const QString& sql) {
        return sql.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM (")) || sql.contains(QLatin1String("q.BolKey IN ("));
    });
    // Whether or not the order came with the first rows, the last page is
    // past the window's measure.
    MisuraFinestra.passi = 1;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.GridRic.row(), 12000);
    ASSERT_EQ(f.GridRic.textMatrix(12000, 2), "RIGA IN LETTURA");
    const QString inLettura = QStringLiteral("F2=Uscita,    Riga in lettura: attendere che compaia la bolla");
    EXPECT_EQ(f.StatusBar1.panelText(2), inLettura);
    for (const Qt::Key tasto : {Qt::Key_Return, Qt::Key_C, Qt::Key_S}) {
        SCOPED_TRACE(tasto);
        f.StatusBar1.setPanelText(2, QString());
        QTest::keyClick(QApplication::focusWidget(), tasto);
        QApplication::processEvents();
        EXPECT_EQ(f.StatusBar1.panelText(2), inLettura);
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join('\n').toStdString();
        EXPECT_EQ(stato::modello.RifModello, 0);
    }
    cancello.apri();
    attendi([&] { return chiave(f, 12000) != 0; });
    EXPECT_EQ(chiave(f, 12000), 2857);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(2857));
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    f.unload();
}

// An additional code that few declarations hold, and one that none holds:
// ESTRAI never walks every article on the window's thread to tell whether
// they are many (there is no index to find them by), nor again at a
// header's click; the list holds those few, or none.
TEST_P(ListaSenzaIndice, ARareOrAbsentAdditionalCodeWalksNoArticleOnTheWindowsThread) {
    ditta->sql(QStringLiteral("UPDATE ModelloArticoli SET Bol33Addizionale1 = '0012' WHERE BolBaseRif IN (7, 700, 7000)"));
    std::atomic<int> contati{0};
    const auto gancio = aggancia([&](const QString& sql) {
        if (sql.contains(QLatin1String("FROM (SELECT 1 FROM ModelloArticoli AS t")) && QThread::currentThread() == qApp->thread())
            ++contati;
    });
    CercaboM f;
    vk::test::ApriAttiva(f);
    f.Btxt(21).setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 3");
    EXPECT_EQ(elencoLetto(f), (QList<int>{7, 700, 7000}));
    vk::test::TastoX();
    clicTestata(f, 0, vbRightButton);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati(); });
    EXPECT_EQ(elencoLetto(f), (QList<int>{7000, 700, 7}));
    vk::test::TastoX();
    f.Btxt(21).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 0");
    EXPECT_EQ(contati, 0);
    f.unload();
}

namespace {

// The list's order made apart (its keys' statements on a thread of their
// own) held while `tieni` is set; `tenuti`, when given, counts them.
// Installed for the caller's scope.
[[nodiscard]] vk::ProbeSlot<SondeDati>::Installed TrattieniOrdini(std::atomic<bool>& tieni, std::atomic<int>* tenuti = nullptr) {
    const std::shared_ptr<const SondeDati> ora = sondeDati.get();
    return vk::ProbeSlot<SondeDati>::Installed(
        sondeDati, ConAltraPrima([&tieni, tenuti, prima = ora ? ora->primaEstrazione : nullptr](const vk::db::Database& db,
                                                                                                const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT q.")) && sql.contains(QLatin1String(", q.BolKey FROM (")) &&
                QThread::currentThread() != qApp->thread()) {
                if (tenuti) ++*tenuti;
                while (tieni) QThread::msleep(5);
            }
            if (prima) prima(db, sql);
        }));
}

// Until `fatto`, the window's loop turning, for as long as a count again
// after others' writes may take (its wait for the archive to hold still
// included).
bool AttendiRiconto(const std::function<bool()>& fatto) {
    for (int i = 0; i < 3000 && !fatto(); ++i) QTest::qWait(10);
    QApplication::processEvents();
    return fatto();
}

}  // namespace

// Another program holds the file (its save under way) while the operator
// drags the list sorted by tariff code to the middle: the window's reads
// wait for that lock no longer than their turn, the rows there show as
// being read, and once the lock is let go they show their declarations,
// read apart; no error is told.
TEST_P(ListaSenzaIndice, AnotherProgramsLockKeepsNoReadOfTheWindowWaiting) {
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "a server's reads wait for no save";
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    // A wait for the lock as long as the company's; a wait of the window's
    // thread that goes on for 20 steps (a second and more of sleeps, well
    // past any turn) outlasts the lock, and its read then shows its rows.
    stato::archivi.WsModelli().setBusyTimeout(5000);
    ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
    {
        const vk::ProbeSlot<vk::db::Probes>::Installed passi(vk::db::probes, {.lockWait = [this](int passo) {
            if (passo == 20 && QThread::currentThread() == qApp->thread()) altro->libera();
        }});
        scorri(f, 6000);
        EXPECT_EQ(f.GridRic.textMatrix(6005, 2), "RIGA IN LETTURA");
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join('\n').toStdString();
        altro->libera();
    }
    attendi([&] { return chiave(f, 6005) != 0 && chiave(f, 6020) != 0; });
    inOrdine(f, 6000, 6020);
    f.unload();
}

// Others delete the first declaration of the list sorted by tariff code
// and give another the lowest code. Once counted again, while the new
// order that the count waits for is held on its way, the rows are read by
// the order in hand and the total says that the list is being counted:
// the deleted one's row is blank and Enter on it tells that the
// declaration is no more, the moved one shows its new code where it was,
// the last row shows at once; then the new order puts the moved one first,
// with the total.
TEST_P(ListaSenzaIndice, ACountAgainKeepsReadingByTheOrderInHandUntilTheNextReplacesIt) {
    // There the window's measure sends every page apart, behind the order
    // that the test holds on the one thread of the works apart.
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "every page is read apart";
    std::atomic<bool>& tieni = tieniOrdini;
    std::atomic<int> ordini{0};
    const auto ordiniTenuti = TrattieniOrdini(tieni, &ordini);
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    ASSERT_EQ(chiave(f, 1), 10000);
    const int seconda = chiave(f, 2);
    // The list's whole order in hand: a page past the first rows has it
    // made.
    scorri(f, 6000);
    inOrdine(f, 6000, 6020);
    scorri(f, 0);
    // The cursor elsewhere than on the declaration deleted, which would be
    // told gone at once.
    giu(2);
    tieni = true;
    const int fatti = ordini;
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloArticoli WHERE BolBaseRif = 10000; "
                                             "DELETE FROM ModelloBase WHERE BolKey = 10000; "
                                             "UPDATE ModelloArticoli SET Bol33Taric8 = '00000000' WHERE BolBaseRif = 5")))
        << altro->errore().toStdString();
    // A page read further down finds the archive moved; counted again, the
    // new order is asked.
    scorri(f, 3000);
    ASSERT_TRUE(AttendiRiconto([&] { return ordini > fatti; }));
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    scorri(f, 1);
    attendi([&] { return chiave(f, 2) != 0; });
    EXPECT_EQ(chiave(f, 1), 0);
    EXPECT_NE(f.GridRic.textMatrix(1, 2), "RIGA IN LETTURA");
    EXPECT_EQ(chiave(f, 2), seconda);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    attendi([&] { return chiave(f, 12000) != 0; });
    EXPECT_EQ(chiave(f, 12000), 2857);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.GridRic.row(), 1);
    EXPECT_EQ(f.StatusBar1.panelText(2), "F2=Uscita,    Bolla 10000 non piu' esistente");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(messaggi.testi.size(), 1);
    EXPECT_TRUE(messaggi.testi[0].contains(QLatin1String("ATTENZIONE LA BOLLA  10000  NON ESISTE PIU'"))) << messaggi.testi[0].toStdString();
    messaggi.testi.clear();
    EXPECT_EQ(stato::modello.RifModello, 0);
    tieni = false;
    ASSERT_TRUE(AttendiRiconto([&] { return chiave(f, 1) == 5; })) << chiave(f, 1);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 11999");
    EXPECT_EQ(f.GridRic.rows() - 1, 11999);
    inOrdine(f, 1, 40);
    f.unload();
}

// The own delete (C, then Sì) far down the list sorted by tariff code,
// while its count again and any new order are held: the deleted row
// leaves the order in hand at once, and the rows around the cursor show
// their declarations, the one that followed under the cursor; once
// counted, the total is one less and the cursor still there.
TEST_P(ListaSenzaIndice, TheOwnDeleteShowsTheRowsAroundTheCursorByTheOrderInHand) {
    // There the window's measure sends every page apart, behind the count
    // that the test holds on the one thread of the works apart.
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "every page is read apart";
    ScrittureProprie scritture(messaggi, QStringLiteral("CANCELLAZIONE DELLA BOLLA "));
    std::atomic<bool>& tieni = tieniOrdini;
    const auto ordiniTenuti = TrattieniOrdini(tieni);
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    scorri(f, 5990);
    f.GridRic.setRow(6000);
    QApplication::processEvents();
    attendi([&] { return chiave(f, 5997) != 0 && chiave(f, 6003) != 0; });
    QList<int> prima;
    for (int r = 5997; r <= 6004; ++r) prima << chiave(f, r);
    ASSERT_FALSE(prima.contains(0));
    tieni = true;
    conteggi.tieni();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    attendi([&] { return chiave(f, 6000) != 0 && chiave(f, 6003) != 0; });
    EXPECT_EQ(f.GridRic.row(), 6000);
    QList<int> dopo;
    for (int r = 5997; r <= 6003; ++r) dopo << chiave(f, r);
    prima.removeAt(3);
    EXPECT_EQ(dopo, prima);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(prima[3]));
    EXPECT_EQ(stato::modello.RifModello, prima[3]);
    conteggi.lascia();
    tieni = false;
    ASSERT_TRUE(AttendiRiconto([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 11999"); }));
    EXPECT_EQ(f.GridRic.row(), 6000);
    EXPECT_EQ(chiave(f, 6000), prima[3]);
    EXPECT_TRUE(scritture.nonRiuscite.isEmpty()) << scritture.nonRiuscite.join(QLatin1Char('\n')).toStdString();
    f.unload();
}

// Ctrl+End and C pressed while the first rows of the list sorted by the
// MRN are on their way: the status bar says that the rows are being read,
// nothing is deleted, and once they show the cursor is on the last row,
// the declaration it shows the one chosen.
TEST_P(ListaSenzaIndice, KeysPressedWhileTheFirstRowsAreOnTheirWayAreToldOrDone) {
    esitiInOrdineProprio();
    std::atomic<bool>& tieni = tieniOrdini;
    const auto ordiniTenuti = TrattieniOrdini(tieni);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    vk::test::TastoX();
    tieni = true;
    clicTestata(f, kMrn, vbLeftButton);
    ASSERT_FALSE(f.risultati());
    const QString inLettura = QStringLiteral("F2=Uscita,    Riga in lettura: attendere che compaia la bolla");
    for (const Qt::Key tasto : {Qt::Key_C, Qt::Key_End}) {
        SCOPED_TRACE(tasto);
        f.StatusBar1.setPanelText(2, QString());
        QTest::keyClick(QApplication::focusWidget(), tasto, tasto == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(f.StatusBar1.panelText(2), inLettura);
    }
    tieni = false;
    attendi([&] { return f.risultati() && chiave(f, 12000) != 0; });
    sceltaSullaRiga(f, 12000, 2857);
    f.unload();
}

// On the files, the list sorted by tariff code, its order in hand and
// each new one a while in the making (as on a large archive), while another
// program saves a declaration every 700 ms: one move of the operator has
// the list counted again and a new order made; then the window, left alone,
// makes no more: the pages a new order reads anew are no move of the
// operator's, and would set off the count again that brings the next order.
TEST_P(ListaSenzaIndice, AWindowLeftAloneMakesNoNewOrderWhileOthersSave) {
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "there the window's turns look at the archive every second";
    std::atomic<int> ordini{0};
    const auto gancio = aggancia(std::function<void(const QString&)>([&ordini](const QString& sql) {
        if (!sql.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM (")) || QThread::currentThread() == qApp->thread()) return;
        ++ordini;
        QThread::msleep(50);
    }));
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    scorri(f, 6000);
    inOrdine(f, 6000, 6020);
    QTimer salvataggi;
    salvaOgni(salvataggi, 700);
    QTest::qWait(800);
    scorri(f, 3000);
    inOrdine(f, 3000, 3020);
    // Until six saves of the other program in a row have come with no
    // order statement between them; sixty saves without such a pause are
    // orders one after another, each setting off the next.
    const int primo = salvati;
    for (int visti = ordini, quieti = salvati; salvati - quieti < 6 && salvati - primo < 60; QTest::qWait(10))
        if (ordini != visti) {
            visti = ordini;
            quieti = salvati;
        }
    salvataggi.stop();
    EXPECT_LT(salvati - primo, 60) << ordini << " order statements";
    f.unload();
}

// On a server, another program deletes a declaration of the list sorted
// by tariff code while the operator only looks at it, no page read on the
// window's session: its turns look at the archive's mark, and the list is
// counted again.
TEST_P(ListaSenzaIndice, OthersDeletesAreNoticedWithNoPageRead) {
    if (GetParam() == vk::test::Engine::Files) GTEST_SKIP() << "the files' pages are read on the window's session";
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    // The list shown, a look at the mark fits the window's measure again,
    // as on any server (a moment's measure would cut every look).
    MisuraFinestra = {};
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloArticoli WHERE BolBaseRif = 2857; "
                                             "DELETE FROM ModelloBase WHERE BolKey = 2857")))
        << altro->errore().toStdString();
    EXPECT_TRUE(AttendiRiconto([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 11999"); }))
        << f.StatusBar1.panelText(1).toStdString();
    f.unload();
}

// The list sorted by the consignee by the header's press, its order in
// hand (made as soon as counted), the cursor on row 201. Another program
// deletes the declaration of row 200, gives row 201's a consignee that
// sorts first, moves row 202's out of the search (another exporter) and
// adds three whose consignees fall next to row 201. While the new order is
// held on its way, the rows are read by the order in hand: the total does
// not read as exact, and the blank rows say which declaration is no more
// and which no longer is among those searched. Once counted again, the
// grid has as many rows as its total, those the engine lists in its order,
// and the cursor is on the declaration it showed, now first.
TEST_P(RicontoBolle, OthersChangesAreBroughtIntoTheListWithItsCountAgain) {
    std::atomic<bool>& tieni = tieniOrdini;
    std::atomic<int> ordini{0};
    const auto ordiniTenuti = TrattieniOrdini(tieni, &ordini);
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perDestinatario(f));
    giu(200);
    ASSERT_EQ(f.GridRic.row(), 201);
    const int andata = chiave(f, 200), mossa = chiave(f, 201), uscita = chiave(f, 202);
    ASSERT_NE(andata * mossa * uscita, 0);
    tieni = true;
    const int fatti = ordini;
    ASSERT_NO_FATAL_FAILURE(cambiaAltrove(andata, mossa, uscita, f.GridRic.textMatrix(201, kDestinatario).trimmed()));
    // A page not read yet has the change noticed (on a server the window's
    // turns look at the archive too); the count again then asks the new
    // order, which is held.
    scorri(f, 390);
    ASSERT_TRUE(AttendiRiconto([&] { return ordini > fatti; }));
    scorri(f, 190);
    attendi([&] { return chiave(f, 199) != 0 && chiave(f, 201) != 0 && chiave(f, 203) != 0; });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
    EXPECT_EQ(f.GridRic.rows() - 1, 400);
    vk::test::PremiTasto(Qt::Key_Up);
    EXPECT_EQ(f.StatusBar1.panelText(2), QStringLiteral("F2=Uscita,    Bolla %1 non piu' esistente").arg(andata));
    vk::test::PremiTasto(Qt::Key_Down);
    vk::test::PremiTasto(Qt::Key_Down);
    EXPECT_EQ(f.StatusBar1.panelText(2), QStringLiteral("F2=Uscita,    Bolla %1 non rientra piu' nella ricerca").arg(uscita));
    // Enter on it says so, and asks nothing.
    vk::test::PremiTasto(Qt::Key_Return);
    EXPECT_EQ(f.StatusBar1.panelText(2), QStringLiteral("F2=Uscita,    Bolla %1 non rientra piu' nella ricerca").arg(uscita));
    vk::test::PremiTasto(Qt::Key_Up);
    ASSERT_EQ(chiave(f, f.GridRic.row()), mossa);
    tieni = false;
    ASSERT_TRUE(AttendiRiconto([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 401"); }))
        << f.StatusBar1.panelText(1).toStdString();
    ASSERT_NO_FATAL_FAILURE(comeIlMotore(f));
    EXPECT_EQ(f.GridRic.row(), 1);
    EXPECT_EQ(chiave(f, 1), mossa);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(mossa));
    f.unload();
}

// On the files, another program deletes 100 of the 300 declarations
// listed and, once a page read has told of it, holds the file: the total
// no longer reads as exact, and the count again that the file keeps from
// being made is told (Retry or Cancel); after Cancel the total is not known.
TEST_P(RicontoBolleSuiFile, ACountAgainThatAHeldFileKeepsFromBeingMadeIsTold) {
    bolle(1, 300);
    CercaboM f;
    estrai(f);
    attendiContate(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    vk::test::TastoX();
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloArticoli WHERE BolBaseRif > 200; "
                                             "DELETE FROM ModelloBase WHERE BolKey > 200")))
        << altro->errore().toStdString();
    std::atomic<bool> preso{false};
    const auto gancio = aggancia([&](const QString& sql) {
        if (QThread::currentThread() != qApp->thread() || !sql.contains(QLatin1String("LIMIT ?")) ||
            sql.startsWith(QLatin1String("SELECT COUNT(*)")) || preso.exchange(true))
            return;
        EXPECT_TRUE(altro->blocca()) << altro->errore().toStdString();
    });
    QString alMessaggio;
    messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.buttons != vk::vbRetryCancel) return std::nullopt;
        alMessaggio = f.StatusBar1.panelText(1);
        return vk::vbCancel;
    };
    scorri(f, 150);
    ASSERT_TRUE(preso);
    attendi([&] { return !alMessaggio.isEmpty(); });
    ASSERT_FALSE(alMessaggio.isEmpty());
    EXPECT_EQ(alMessaggio, "Conteggio in corso...");
    attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= ?"); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= ?");
    altro->libera();
    f.unload();
}

// On a server, where a moment's measure sends the pages apart, the list
// walked while the new order of a count again is on its way: the pages
// asked meanwhile wait for it rather than have it begun again (a walk
// through a long list would have it begun again for as long as it goes
// on), and once it lands the rows and the total agree.
TEST_P(RicontoBolleSulServer, PagesAskedWhileTheNewOrderIsMadeDoNotHaveItBegunAgain) {
    std::atomic<bool>& tieni = tieniOrdini;
    std::atomic<int> ordini{0};
    const auto ordiniTenuti = TrattieniOrdini(tieni, &ordini);
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perDestinatario(f));
    tieni = true;
    const int fatti = ordini;
    ASSERT_NO_FATAL_FAILURE(
        cambiaAltrove(chiave(f, 200), chiave(f, 201), chiave(f, 202), f.GridRic.textMatrix(201, kDestinatario).trimmed()));
    ASSERT_TRUE(AttendiRiconto([&] { return ordini > fatti; }));
    MisuraFinestra.ms = 1;
    for (const int cima : {390, 260, 130, 0}) scorri(f, cima);
    tieni = false;
    ASSERT_TRUE(AttendiRiconto([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 401"); }))
        << f.StatusBar1.panelText(1).toStdString();
    EXPECT_EQ(ordini, fatti + 1);
    MisuraFinestra = {};
    ASSERT_NO_FATAL_FAILURE(comeIlMotore(f));
    f.unload();
}

void RicontoBolle::perDestinatario(CercaboM& f) {
    bolle(1, 400);
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET Bol02SpeditorePiva = 'IT5'"));
    OrdinePrestoBolle.righe = 100;
    vk::test::ApriAttiva(f);
    f.Btxt(1).setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("IT5"));
    estrai(f);
    attendiContate(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    vk::test::TastoX();
    clicTestata(f, kDestinatario, vbLeftButton);
    attendiContate(f, [&] { return f.righe()->conChiavi(); });
    ASSERT_TRUE(f.righe()->conChiavi());
}

void RicontoBolle::cambiaAltrove(int andata, int mossa, int uscita, const QString& dopo) {
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloArticoli WHERE BolBaseRif = %1; "
                                             "DELETE FROM ModelloBase WHERE BolKey = %1; "
                                             "UPDATE ModelloBase SET Bol08Destinatario1 = 'A MOVED' WHERE BolKey = %2; "
                                             "UPDATE ModelloBase SET Bol02SpeditorePiva = 'IT6' WHERE BolKey = %3; "
                                             "INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol05Articoli, "
                                             "Bol08Destinatario1, Bol02SpeditorePiva) VALUES "
                                             "(1001, %4, 1, '%5A', 'IT5'), (1002, %4, 1, '%5B', 'IT5'), (1003, %4, 1, '%5C', 'IT5'); "
                                             "INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) VALUES "
                                             "(1001, 1, '8471'), (1002, 1, '8471'), (1003, 1, '8471')")
                                  .arg(andata)
                                  .arg(mossa)
                                  .arg(uscita)
                                  .arg(kGiorno)
                                  .arg(dopo)))
        << altro->errore().toStdString();
}

void RicontoBolle::comeIlMotore(const CercaboM& f) {
    const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(kDestinatario, false, {}, QStringLiteral("IT5"));
    ASSERT_EQ(attese.size(), 401);
    EXPECT_EQ(f.GridRic.rows() - 1, 401);
    attendi([&] { return !elenco(f).contains(0); });
    EXPECT_EQ(elencoLetto(f), attese);
}

// Sorted by the consignee, its order asked as soon as counted and held on
// its way while the cursor goes to row 50 and another program gives the
// declaration there a consignee that sorts last: the order, made after that
// write, puts it on the last row, where the rows read before it showed it
// on row 50. Counted again, the cursor follows it there, where the order in
// hand and the new one put it, not to the declaration that took its row.
TEST_P(RicontoBolle, TheCursorFollowsItsDeclarationWhereTheOrderInHandPutsIt) {
    std::atomic<bool>& tieni = tieniOrdini;
    std::atomic<int> ordini{0};
    const auto ordiniTenuti = TrattieniOrdini(tieni, &ordini);
    bolle(1, 400);
    OrdinePrestoBolle.righe = 100;
    CercaboM f;
    estrai(f);
    vk::test::TastoX();
    tieni = true;
    clicTestata(f, kDestinatario, vbLeftButton);
    attendiContate(f, [&] { return ordini > 0; });
    ASSERT_FALSE(f.righe()->conChiavi());
    const int contati = conteggi.fatti;
    giu(49);
    ASSERT_EQ(f.GridRic.row(), 50);
    const int scelta = chiave(f, 50);
    ASSERT_NE(scelta, 0);
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'ZZZ' WHERE BolKey = %1").arg(scelta)))
        << altro->errore().toStdString();
    tieni = false;
    ASSERT_TRUE(AttendiRiconto([&] {
        return conteggi.fatti > contati && !f.righe()->ordineDaRifare() && f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot."));
    }));
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    sceltaSullaRiga(f, 400, scelta);
    EXPECT_EQ(f.GridRic.textMatrix(400, kDestinatario), "ZZZ");
    f.unload();
}

// On the files, sorted by the consignee, its order in hand: another
// program moves a declaration shown, the operator scrolls, and the list is
// counted again; while its new order is on its way that program saves
// again. The page the new order reads anew takes over a second (a loaded
// machine): it is no move of the operator's, and sets off no count again
// for that save, which would bring the next order.
TEST_P(RicontoBolle, APageANewOrderReadsAnewLateCountsNothingAgain) {
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "there the window's turns look at the archive every second";
    std::atomic<bool>& tieni = tieniOrdini;
    std::atomic<int> ordini{0};
    const auto ordiniTenuti = TrattieniOrdini(tieni, &ordini);
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perDestinatario(f));
    std::atomic<bool> lenta{false}, letta{false};
    const auto gancio = aggancia([&](const QString& sql) {
        if (!sql.contains(QLatin1String("q.BolKey IN (")) || !lenta.exchange(false)) return;
        QThread::msleep(1100);
        letta = true;
    });
    tieni = true;
    const int fatti = ordini;
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'ZZZ' WHERE BolKey = %1").arg(chiave(f, 2))))
        << altro->errore().toStdString();
    scorri(f, 200);
    ASSERT_TRUE(AttendiRiconto([&] { return ordini > fatti && f.righe()->ordineDaRifare(); }));
    const int contati = conteggi.fatti;
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'ZZZZ' WHERE BolKey = %1").arg(chiave(f, 3))))
        << altro->errore().toStdString();
    lenta = true;
    tieni = false;
    attendi([&] { return letta && !f.righe()->ordineDaRifare(); });
    ASSERT_TRUE(letta);
    // What that read sets off, once told.
    QTest::qWait(100);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 400");
    EXPECT_EQ(conteggi.fatti, contati);
    f.unload();
}

// A header pressed while the operator is in the grid, on the second row:
// whether the list's first rows come at once (by the declaration's number,
// which an index gives) or apart (by the MRN), once they show the operator
// is still in the grid, on its first row, and the words, the button and the
// declaration F2 hands back are that row's.
TEST_P(ListaSenzaIndice, AHeaderPressedInTheGridLeavesTheWordsOfTheFirstRowShown) {
    esitiInOrdineProprio();
    for (const auto& [colonna, pulsante, prima] : {std::tuple{0, vbRightButton, 12000}, std::tuple{kMrn, vbLeftButton, 10000}}) {
        SCOPED_TRACE(colonna);
        CercaboM f;
        estrai(f);
        vk::test::TastoX();
        giu(1);
        attendiScelta(f);
        ASSERT_EQ(stato::modello.RifModello, 2);
        clicTestata(f, colonna, pulsante);
        attendi([&] { return f.risultati() && chiave(f, 1) != 0; });
        QApplication::processEvents();
        EXPECT_EQ(f.GridRic.row(), 1);
        EXPECT_EQ(chiave(f, 1), prima);
        EXPECT_EQ(stato::modello.RifModello, prima);
        EXPECT_EQ(f.StatusBar1.panelText(2), pannello(prima));
        EXPECT_EQ(f.CmdRSeleziona.caption(), "&X RICERCA");
        f.unload();
    }
}

// Another program saves a declaration, then the list is sorted by the MRN,
// its first rows read apart and the list then counted again: Ctrl+End
// pressed while the first rows are on their way, or once they show while
// the total is on its way, ends on the list's last row once the total is
// known, the declaration there the one chosen.
TEST_P(ListaSenzaIndice, CtrlEndWhileTheListIsReadOrCountedEndsOnItsLastRow) {
    esitiInOrdineProprio();
    std::atomic<bool>& tieni = tieniOrdini;
    const auto ordiniTenuti = TrattieniOrdini(tieni);
    for (const bool mostrate : {false, true}) {
        SCOPED_TRACE(mostrate ? "once the first rows show" : "while the first rows are on their way");
        CercaboM f;
        estrai(f);
        ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
        vk::test::TastoX();
        tieni = true;
        conteggi.tieni();
        ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'SALVATA' WHERE BolKey = 1")))
            << altro->errore().toStdString();
        // The first rows read apart held while the operator waits for them.
        std::atomic<bool> prime{!mostrate};
        const auto gancio = aggancia({}, [&](const vk::db::Database&, const QString& sql) {
            if (QThread::currentThread() == qApp->thread() || !sql.contains(QLatin1String("BolEdiMRN")) ||
                sql.startsWith(QLatin1String("SELECT COUNT(*)")))
                return;
            while (prime) QThread::msleep(5);
        });
        struct Lascia {
            std::atomic<bool>& prime;
            ~Lascia() { prime = false; }
        } lascia{prime};
        clicTestata(f, kMrn, vbLeftButton);
        ASSERT_FALSE(f.risultati());
        if (mostrate) {
            tieni = false;
            attendi([&] { return f.risultati(); });
            ASSERT_EQ(f.StatusBar1.panelText(1), "Conteggio in corso...");
        } else {
            // Some seconds with the first rows on their way, the window's
            // reads given their usual measure: on a server the window looks
            // at the archive every second, and the other program's save
            // sets off no count of the rows listed before, which would land
            // with their order (a count held here ends the wait early).
            const auto misura = std::exchange(MisuraFinestra, {});
            for (int i = 0; i < 300 && conteggi.tenuti == 0; ++i) QTest::qWait(10);
            MisuraFinestra = misura;
            prime = false;
        }
        vk::test::PremiTasto(Qt::Key_End, Qt::ControlModifier);
        tieni = false;
        conteggi.lascia();
        attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 12000") && chiave(f, 12000) != 0; });
        sceltaSullaRiga(f, 12000, 2857);
        f.unload();
    }
}

// While the first rows of the list sorted by the MRN are read apart, the
// grid keeps its shape: as many rows as before, each told on its way, its
// scroll bar and its columns as wide, the status bar saying that the rows
// are being read; PageDown moves the cursor among them, and once they show
// it is on the row PageDown took it to, the declaration there the one
// chosen.
TEST_P(ListaSenzaIndice, PageDownWhileTheFirstRowsAreOnTheirWayMovesInAGridThatKeepsItsShape) {
    esitiInOrdineProprio();
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET Bol02SpeditorePiva = '01234567890'"));
    std::atomic<bool>& tieni = tieniOrdini;
    const auto ordiniTenuti = TrattieniOrdini(tieni);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    vk::test::TastoX();
    QTableView* t = tabella(f);
    const int larghezza = t->columnWidth(1);
    ASSERT_GT(larghezza, 0);
    tieni = true;
    clicTestata(f, kMrn, vbLeftButton);
    ASSERT_FALSE(f.risultati());
    const QString inLettura = QStringLiteral("F2=Uscita,    Riga in lettura: attendere che compaia la bolla");
    EXPECT_EQ(f.StatusBar1.panelText(2), inLettura);
    EXPECT_EQ(stato::modello.RifModello, 0);
    vk::test::PremiTasto(Qt::Key_PageDown);
    const int riga = f.GridRic.row();
    EXPECT_GT(riga, 1);
    EXPECT_EQ(f.GridRic.rows(), 12001);
    EXPECT_TRUE(t->verticalScrollBar()->isVisible());
    EXPECT_GT(t->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(t->columnWidth(1), larghezza);
    EXPECT_EQ(f.GridRic.textMatrix(riga, 2), "RIGA IN LETTURA");
    EXPECT_EQ(f.StatusBar1.panelText(2), inLettura);
    EXPECT_EQ(stato::modello.RifModello, 0);
    tieni = false;
    attendi([&] { return f.risultati() && chiave(f, riga) != 0; });
    EXPECT_EQ(f.GridRic.row(), riga);
    EXPECT_EQ(chiave(f, 1), 10000);
    EXPECT_EQ(t->columnWidth(1), larghezza);
    EXPECT_EQ(stato::modello.RifModello, chiave(f, riga));
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(chiave(f, riga)));
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    f.unload();
}

// ESTRAI of the list sorted by the MRN, whose first rows are read apart:
// meanwhile the grid shows its shape, as a header's press does (a first
// page of rows on their way, the scroll bar, the tax code's column as wide
// as it was), and keeps it once the rows come.
TEST_P(ListaSenzaIndice, EstraiWhoseFirstRowsAreReadApartShowsTheGridInItsShapeMeanwhile) {
    esitiInOrdineProprio();
    ditta->sql(QStringLiteral("UPDATE ModelloBase SET Bol02SpeditorePiva = '01234567890'"));
    std::atomic<bool>& tieni = tieniOrdini;
    const auto ordiniTenuti = TrattieniOrdini(tieni);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    vk::test::TastoX();
    clicTestata(f, kMrn, vbLeftButton);
    attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")) && f.risultati(); });
    ASSERT_EQ(chiaveLetta(f, 1), 10000);
    QTableView* t = tabella(f);
    const int larghezza = t->columnWidth(1);
    ASSERT_GT(larghezza, 0);
    // Back to the criteria, and ESTRAI in that order.
    vk::test::TastoX();
    tieni = true;
    vk::test::PremiTasto(Qt::Key_E, Qt::AltModifier);
    ASSERT_FALSE(f.risultati());
    EXPECT_EQ(f.GridRic.rows(), kRighePrimaPagina + 1);
    EXPECT_TRUE(t->verticalScrollBar()->isVisible());
    EXPECT_GT(t->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(t->columnWidth(1), larghezza);
    EXPECT_EQ(f.GridRic.textMatrix(1, 2), "RIGA IN LETTURA");
    EXPECT_EQ(f.GridRic.textMatrix(kRighePrimaPagina, 2), "RIGA IN LETTURA");
    tieni = false;
    attendi([&] { return f.risultati() && chiave(f, 1) != 0 && f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
    EXPECT_EQ(chiaveLetta(f, 1), 10000);
    EXPECT_EQ(f.GridRic.rows(), 12001);
    EXPECT_EQ(t->columnWidth(1), larghezza);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 12000");
    f.unload();
}

// Another program changes a consignee while the operator reads the top of
// the list sorted by tariff code, its order in hand: once counted again,
// the order in hand serving, a new order replaces it that holds the same
// declarations in the same places; the rows on screen keep showing them,
// never "RIGA IN LETTURA" (no page is read again meanwhile), and the
// status bar names the one under the cursor.
TEST_P(ListaSenzaIndice, ANewOrderKeepsTheRowsShownThatItLeavesInTheirPlaces) {
    if (GetParam() == vk::test::Engine::Server) GTEST_SKIP() << "every page is read apart, behind the order the test holds";
    std::atomic<bool>& tieni = tieniOrdini;
    const auto ordiniTenuti = TrattieniOrdini(tieni);
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    // The list's whole order in hand: a page past the first rows has it made.
    scorri(f, 6000);
    inOrdine(f, 6000, 6020);
    scorri(f, 0);
    giu(3);
    tieni = true;
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'ALTRO' WHERE BolKey = 2857")))
        << altro->errore().toStdString();
    // A page read further down finds the archive moved.
    scorri(f, 3000);
    ASSERT_TRUE(AttendiRiconto([&] { return f.righe()->ordineDaRifare(); }));
    scorri(f, 0);
    attendi([&] { return chiave(f, 1) != 0 && chiave(f, 20) != 0; });
    const QList<int> mostrate = vk::test::ChiaviInGriglia(f, 1, 20);
    ASSERT_FALSE(mostrate.contains(0));
    ASSERT_EQ(f.GridRic.row(), 4);
    // From now on a page read again would show as being read.
    MisuraFinestra.ms = 0;
    cancello.chiudi([](const QString& sql) { return sql.contains(QLatin1String("q.BolKey IN (")); });
    tieni = false;
    attendi([&] { return !f.righe()->ordineDaRifare(); });
    tabella(f)->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(vk::test::ChiaviInGriglia(f, 1, 20), mostrate);
    EXPECT_EQ(f.GridRic.row(), 4);
    EXPECT_EQ(stato::modello.RifModello, mostrate[3]);
    EXPECT_EQ(f.StatusBar1.panelText(2), pannello(mostrate[3]));
    cancello.apri();
    MisuraFinestra = {};
    f.unload();
}

namespace {

// Spends `ms` of the calling thread's processor time.
void SpendiProcessore(int ms) {
    const auto ora = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    for (const qint64 fine = ora() + ms; ora() < fine;) {
    }
}

}  // namespace

// The list sorted by tariff code, its order in hand, each order made
// apart spending 500 ms of processor time besides its reads; twice another
// program saves and the operator scrolls until the list is counted again,
// the order in hand serving, then waits for the new one: the count again
// that brings each new order begins no sooner than kPausaConteggio times
// the last count's and order's time after they ended, so neither does the
// new order. (The first count again is paced by the list's first count
// alone: the order made at the header's press is the operator's, not
// others'.)
TEST_P(ListaSenzaIndice, NewOrdersComeAtThePaceOfTheTimeTheLastCountAndOrderTook) {
    if (GetParam() == vk::test::Engine::Server)
        GTEST_SKIP() << "every page is read apart there, and a page asked stops the order under way";
    // Long enough that the pace stands out from the archive's stillness
    // and the count's own wait, which come between two orders anyway.
    constexpr int kSpesaMs = 500;
    using Orologio = std::chrono::steady_clock;
    std::mutex m;
    // Each statement of an order made apart: when it began and ended.
    std::vector<std::pair<Orologio::time_point, Orologio::time_point>> letture;
    // The statements apart are an order's since its first.
    bool dentro = false;
    const auto ordine = [](const QString& sql) {
        return sql.startsWith(QLatin1String("SELECT q.Bol33Taric8, q.BolKey FROM (")) && !sql.contains(QLatin1String("LIMIT ?"));
    };
    const auto gancio = aggancia(
        [&](const QString& sql) {
            if (!ordine(sql) || QThread::currentThread() == qApp->thread()) return;
            std::lock_guard<std::mutex> l(m);
            letture.back().second = Orologio::now();
        },
        [&](const vk::db::Database&, const QString& sql) {
            if (QThread::currentThread() == qApp->thread()) return;
            std::unique_lock<std::mutex> l(m);
            // The walk from one slice to the next is the order's too.
            if (!ordine(sql)) {
                if (!sql.startsWith(QLatin1String("SELECT (SELECT rowid FROM ModelloBase WHERE rowid "))) dentro = false;
                return;
            }
            letture.emplace_back(Orologio::now(), Orologio::time_point{});
            if (std::exchange(dentro, true)) return;
            l.unlock();
            SpendiProcessore(kSpesaMs);
        });
    const auto lette = [&] {
        std::lock_guard<std::mutex> l(m);
        return letture.size();
    };
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(perTaric(f));
    scorri(f, 6000);
    inOrdine(f, 6000, 6020);
    // The statements of the orders made, counted as each is handed over.
    std::vector<size_t> fatti{lette()};
    for (int volta = 1; volta <= 3; ++volta) {
        ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET Bol08Destinatario1 = 'W%1' WHERE BolKey = 1").arg(volta)))
            << altro->errore().toStdString();
        // Two minutes only stop a test that would hang.
        QElapsedTimer orologio;
        orologio.start();
        for (int riga = 0; !f.righe()->ordineDaRifare() && orologio.elapsed() < 120000; QTest::qWait(10)) {
            riga = (riga + 7 * 128) % 11900;
            scorri(f, riga);
        }
        ASSERT_TRUE(f.righe()->ordineDaRifare());
        attendi([&] { return !f.righe()->ordineDaRifare(); });
        ASSERT_FALSE(f.righe()->ordineDaRifare());
        fatti.push_back(lette());
    }
    std::lock_guard<std::mutex> l(m);
    for (size_t i = 0; i + 1 < fatti.size(); ++i) {
        ASSERT_GT(fatti[i + 1], fatti[i]);
        const auto pausa = letture[fatti[i]].first - letture[fatti[i] - 1].second;
        if (i == 0) continue;
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(pausa).count(), kPausaConteggio * kSpesaMs) << i;
    }
    f.unload();
}

// The operator on the third row of a list whose count is held; another
// program deletes the first declaration, then the count is let through
// (the count again that follows held): the list, counted after the delete, is read again as
// the grid draws it, and the third row now shows the fourth declaration;
// the status bar names it, and F2 hands it back, as soon as it shows.
TEST_P(RicontoBolle, TheRowShownUnderTheCursorIsTheOneChosenOnceItsPageIsReadAsDrawn) {
    bolle(1, 8000);
    cancello.chiudi([](const QString& sql) { return sql.startsWith(QLatin1String("SELECT COUNT(*) AS Righe, ")); });
    CercaboM f;
    vk::test::ApriAttiva(f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    attendi([&] { return f.risultati() && cancello.giunte() == 1; });
    ASSERT_EQ(cancello.giunte(), 1);
    vk::test::TastoX();
    vk::test::PremiTasto(Qt::Key_Down);
    vk::test::PremiTasto(Qt::Key_Down);
    ASSERT_EQ(f.GridRic.row(), 3);
    ASSERT_EQ(f.StatusBar1.panelText(2).toStdString(), pannello(3).toStdString());
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloArticoli WHERE BolBaseRif = 1; DELETE FROM ModelloBase WHERE BolKey = 1")))
        << altro->errore().toStdString();
    // The count let through; the count again that the rows read anew set
    // off held at its look-up of the declaration under the cursor.
    cancello.chiudi([](const QString& sql) { return sql.endsWith(QLatin1String("q.BolKey = ?")); });
    cancello.lascia(1);
    // On the files the count, made after the mark the first rows were read
    // by, is told as not exact.
    attendi([&] { return f.StatusBar1.panelText(1).endsWith(QLatin1String(" 7999")) && chiave(f, 3) == 4; });
    ASSERT_EQ(chiave(f, 3), 4);
    // Told at the turn after the page's read.
    attendi([&] { return f.StatusBar1.panelText(2) == pannello(4); });
    EXPECT_EQ(f.GridRic.row(), 3);
    EXPECT_EQ(f.StatusBar1.panelText(2).toStdString(), pannello(4).toStdString());
    EXPECT_EQ(stato::modello.RifModello, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(stato::modello.RifModello, 4);
    cancello.apri();
}
