// Operators and functions that another role planted in "public" (see
// tests/support/planted_objects.h) on a server whose "public" that role may
// create in: the declaration search and a save, made by the office's second
// operator, run none of them; where citext is in "public", on the sessions'
// path, the opening refuses the company. Skipped without a test server
// (VORKAN_TEST_PG).
#include "data/modello_aperto.h"
#include "data/salvataggio_modello.h"
#include "data/stato_dati.h"
#include "search/cercabom.h"
#include "tests/data/company_fixture.h"
#include "tests/search/griglia_bolle.h"
#include "tests/support/planted_objects.h"
#include "tests/support/server_db.h"
#include "tests/support/tasti_qt.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace vk::ui;

namespace {

// A statement run as the administrator of `conninfo`: empty when it
// succeeded, else the server's words.
QString comeAmministratore(const QString& conninfo, const QString& sql) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const QString errore = ok ? QString() : QString::fromUtf8(PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return errore;
}

// The roles of one test, dropped once its database is gone.
struct Ruoli {
    QStringList nomi;
    ~Ruoli() {
        if (!nomi.isEmpty())
            vk::test::runOnServer(vk::test::serverConnInfo(), QStringLiteral("DROP ROLE IF EXISTS %1").arg(nomi.join(", ")));
    }
};

// The parameter: the schema of citext, where a company made before has it
// ("public", which its sessions then look in too) or where the making puts
// it now.
class OggettiInPublic : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (vk::test::serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is empty: no test server";
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        stato::schermi.MostraTestataDaRicerca = [] { return false; };
        vk::ui::installQtBackend();
        vk::setMessageBoxService(&messaggi);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        EXPECT_TRUE(vk::test::AttendiLavoriAParte());
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        vk::ui::uninstallQtBackend();
        stato::schermi.MostraTestataDaRicerca = nullptr;
    }
    vk::test::MessaggiRegistrati messaggi;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(, OggettiInPublic, ::testing::Values("public", "vorkan"),
                         [](const auto& info) { return std::string(info.param); });

// The second operator (no member of the company's owner, given the
// README's rights, no right to create in "public") runs ESTRAI, a row per
// declaration and then a row per article (the page and the count of each),
// with an exporter's code typed in capitals that the archive holds in small
// letters, and saves a new model; the planted objects ran in none of it,
// and the codes still compare without regard to letter case. A table that
// role made there is out of the session's sight but where citext is.
TEST_P(OggettiInPublic, TheSearchAndASaveRunNoneOfAnotherRolesObjects) {
    const QString n = QString::number(QCoreApplication::applicationPid());
    Ruoli ruoli{{"vkt_secondo_" + n, "vkt_piantatore_" + n}};
    const QString &secondo = ruoli.nomi[0], &piantatore = ruoli.nomi[1];
    ASSERT_TRUE(vk::test::runOnServer(vk::test::serverConnInfo(),
                                      QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER; CREATE ROLE %2 LOGIN NOSUPERUSER")
                                          .arg(secondo, piantatore)));
    vk::test::CompanyFixture ditta(vk::test::Engine::Server);
    const QString amministratore = ditta.conninfo();
    // More rows than the search's first page, so that each list is counted.
    vk::test::BolleInArchivio(ditta, 1, 150);
    ditta.sql(QStringLiteral("UPDATE ModelloBase SET Bol02SpeditorePiva = 'it0' || BolKey WHERE BolKey <= 140"));
    ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) SELECT BolKey, 2, '0101' "
                             "FROM ModelloBase WHERE BolKey <= 5"));
    if (QString::fromUtf8(GetParam()) == QLatin1String("public")) {
        ASSERT_EQ(comeAmministratore(amministratore, QStringLiteral("ALTER EXTENSION citext SET SCHEMA public")), "");
    }
    ASSERT_EQ(comeAmministratore(amministratore,
                                 QStringLiteral("GRANT USAGE ON SCHEMA dogana, completo, tabdog, abbprtim TO %1; "
                                                "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA dogana, completo, "
                                                "tabdog, abbprtim TO %1; "
                                                "GRANT USAGE ON ALL SEQUENCES IN SCHEMA dogana, completo, tabdog, abbprtim TO %1; "
                                                "GRANT CREATE ON SCHEMA public TO %2")
                                     .arg(secondo, piantatore)),
              "");
    ASSERT_EQ(vk::test::plantInPublic(amministratore + " user=" + piantatore), "");
    ASSERT_EQ(comeAmministratore(amministratore + " user=" + piantatore,
                                 QStringLiteral("CREATE TABLE public.vkt_in_vista (n integer); "
                                                "GRANT SELECT ON public.vkt_in_vista TO PUBLIC")),
              "");
    // Where citext is in "public", the sessions look there: the right to
    // create there is taken back, as the README says (the opening refuses
    // the company otherwise), and what was planted stays.
    if (QString::fromUtf8(GetParam()) == QLatin1String("public")) {
        ASSERT_EQ(comeAmministratore(amministratore, QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(piantatore)), "");
    } else {
        // Nothing in the company's database may be another role's, off the
        // path too (the opening refuses it otherwise): an administrator
        // takes over what was planted, each object by name, and it stays
        // where it is.
        ASSERT_EQ(vk::test::takeOverPlanted(amministratore, piantatore), "");
    }

    // The program of the second operator.
    stato::archivi.DbModelli.close();
    stato::archivi.DbAnagrafica.close();
    stato::archivi.DbTabelle.close();
    stato::archivi.WsModelli().closeAll();
    stato::archivi.WsModelli().connectServer(amministratore + " user=" + secondo);
    // On the sessions' path nothing may be another role's: with citext in
    // "public" the opening is refused, naming what was planted, having run
    // none of it.
    if (QString::fromUtf8(GetParam()) == QLatin1String("public")) {
        try {
            stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(ditta.doganaPath());
            ADD_FAILURE() << "opened with another role's objects on the path";
        } catch (const vk::db::DbError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("appartiene all'utente %1,").arg(piantatore)))
                << e.description().toStdString();
        }
        EXPECT_EQ(vk::test::plantedThatRan(amministratore).toStdString(), "");
        return;
    }
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(ditta.doganaPath());
    stato::archivi.DbAnagrafica = stato::archivi.WsModelli().openDatabase(ditta.completoPath());
    stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(ditta.tabdogPath());
    {
        CercaboM f;
        vk::test::ApriAttiva(f);
        f.Btxt(1).setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("IT0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        vk::test::AttendiGriglia([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
        EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 140");
        EXPECT_EQ(f.GridRic.rows(), 1 + 140);
        f.ArticoliSN.setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        vk::test::AttendiGriglia([&] { return f.GridRic.rows() == 1 + 145 && f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
        EXPECT_EQ(f.GridRic.rows(), 1 + 140 + 5);
        EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 140");
        f.unload();
    }
    AzzeraModello();
    stato::modello.RifModello = 0;
    stato::modello.TipoDichiarazione.DicCodice = QStringLiteral("IMP");
    ASSERT_EQ(CreaRigheModello().numero, 0);
    stato::modello.RecTestata.Bol02SpeditorePiva = QStringLiteral("IT01234567897");
    EXPECT_EQ(SalvaTestataEPiede().numero, 0);
    stato::modello.StatoArticoli.ArticoloCorrente = 1;
    stato::modello.RecArticolo.Bol33Taric8 = QStringLiteral("84713000");
    EXPECT_EQ(SalvaArticoloCorrente().numero, 0);

    EXPECT_EQ(vk::test::plantedThatRan(amministratore).toStdString(), "");

    // The session does not look in "public", where citext is not.
    int errore = 0;
    try {
        stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT n FROM vkt_in_vista"));
    } catch (const vk::db::DbError& e) {
        errore = e.number();
    }
    EXPECT_EQ(errore, int(vk::db::errUnknownTable));
}
