// The declaration search: each criterion alone and together, one row per
// declaration or per article, the header sort by either button, open, print
// and delete with their messages, the criteria checks and the register list.
#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/recordset.h"
#include "print/printbol.h"
#include "search/cercabom.h"
#include "tests/data/company_fixture.h"
#include "tests/search/griglia_bolle.h"
#include "tests/support/altro_programma.h"
#include "tests/support/checked_operator.h"
#include "tests/support/held_lock.h"
#include "tests/support/tasti_qt.h"

#include <QDate>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

#include <map>

using namespace vk::ui;
using vk::vbNo;
using vk::vbOK;
using vk::vbYes;

namespace {

constexpr double kGiorno = vk::test::kGiornoBolle;

QString breve(double giorno) { return DataDaSeriale(giorno).toString(QStringLiteral("dd/MM/yy")); }

// A row of a table from column = value pairs.
void riga(const vk::test::CompanyFixture& ditta, const QString& tabella, const QVariantMap& valori) {
    QStringList colonne, segni;
    QVariantList parametri;
    for (auto it = valori.begin(); it != valori.end(); ++it) {
        colonne << it.key();
        segni << QStringLiteral("?");
        parametri << it.value();
    }
    ditta.sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, colonne.join(','), segni.join(',')), parametri);
}

// A declaration: its header, its articles (tariff codes) and its outcomes.
void bolla(const vk::test::CompanyFixture& ditta, int chiave, QVariantMap testata, const QStringList& tariffe,
           const QList<int>& esiti = {}) {
    testata[QStringLiteral("BolKey")] = chiave;
    if (!testata.contains(QStringLiteral("BolDataDichiarazione"))) testata[QStringLiteral("BolDataDichiarazione")] = kGiorno;
    testata[QStringLiteral("Bol05Articoli")] = tariffe.size();
    riga(ditta, QStringLiteral("ModelloBase"), testata);
    riga(ditta, QStringLiteral("ModelloPiede"), {{QStringLiteral("BolBaseRif"), chiave}});
    for (int i = 0; i < tariffe.size(); ++i) {
        riga(ditta, QStringLiteral("ModelloArticoli"),
             {{QStringLiteral("BolBaseRif"), chiave}, {QStringLiteral("Bol32Articolo"), i + 1}, {QStringLiteral("Bol33Taric8"), tariffe[i]},
              {QStringLiteral("Bol33Addizionale1"), i == 0 ? QStringLiteral("0012") : QStringLiteral("0000")}});
        riga(ditta, QStringLiteral("ModelloTributi"), {{QStringLiteral("BolBaseRif"), chiave}, {QStringLiteral("Bol32Articolo"), i + 1}});
        riga(ditta, QStringLiteral("ModelloDocAll"), {{QStringLiteral("BolBaseRif"), chiave}, {QStringLiteral("BolBaseArt"), i + 1}});
    }
    for (int e : esiti)
        riga(ditta, QStringLiteral("BollaEsito"), {{QStringLiteral("BolBaseRif"), chiave}, {QStringLiteral("BolEdiEsitoNum"), e}});
}

QList<int> chiavi(const CercaboM& f) {
    QList<int> out;
    for (int r = 1; r < f.GridRic.rows(); ++r)
        if (f.risultati()) out << f.GridRic.textMatrix(r, 0).left(6).trimmed().toInt();
    return out;
}

QStringList articoli(const CercaboM& f) {
    QStringList out;
    for (int r = 1; r < f.GridRic.rows(); ++r) out << f.GridRic.textMatrix(r, 17);
    return out;
}

int conta(const vk::test::CompanyFixture&, const QString& tabella, const QString& where) {
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT count(*) AS n FROM %1 WHERE %2").arg(tabella, where));
    return rs->field(QStringLiteral("n")).toInt();
}

// Shows the search and runs the script on it; USCITA afterwards.
void mostra(CheckedOperator& op, const std::function<void(CercaboM&, FormDriver&)>& script) {
    op.onShow(QStringLiteral("CercaboM"), [&](FormDriver& d) {
        script(static_cast<CercaboM&>(d.form()), d);
        if (d.form().isLoaded()) d.click(QStringLiteral("CmdR"), 0);
    });
    CercaboM f;
    f.showModal();
}

class CercaboMTest : public ::testing::Test {
protected:
    void SetUp() override {
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        stato::schermi.MostraTestataDaRicerca = nullptr;
        stato::schermi.MostraRicercaTariffa = nullptr;
    }
    void TearDown() override {
        stato::schermi.MostraTestataDaRicerca = nullptr;
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
    }

    void apri(const std::function<void(CercaboM&, FormDriver&)>& script) { mostra(op, script); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(CercaboMTest, EachCriterionAloneAndTogether) {
    bolla(ditta, 1, {{"Bol02SpeditorePiva", "IT01234567897"}, {"Bol01Formulario", "IM"}, {"Bol01Dichiarazione", "4"},
                     {"Bol01Transito", "T1"}, {"BolSezioneDoganale", "279101"}, {"Bol15CasellaA", "CN"},
                     {"BolSeriePS", "REG1"}, {"BolNumeroPS", 10}, {"BolDataPS", kGiorno + 0.5}},
          {"84713000", "39269097"}, {1});
    bolla(ditta, 2, {{"Bol02SpeditorePiva", "IT0199"}, {"Bol01Formulario", "EX"}, {"Bol01Dichiarazione", "1"},
                     {"Bol01Transito", "T2"}, {"BolSezioneDoganale", "277101"}, {"Bol15CasellaA", "US"},
                     {"BolSeriePS", "REG2"}, {"BolNumeroPS", 200}, {"BolDataPS", kGiorno + 10}},
          {"01012100"}, {3, 4});  // two outcomes: listed once
    bolla(ditta, 3, {{"Bol02SpeditorePiva", "IT%_'X"}, {"BolSeriePS", ".REG"}, {"BolNumeroPS", 15}, {"BolDataPS", kGiorno + 20}},
          {"84715000", "84713000", "84714100"});  // no outcome row: found all the same
    bolla(ditta, 4, {{"Bol02SpeditorePiva", "IT01"}, {"BolDataDichiarazione", QVariant()}}, {"84713000"});  // no date: never
    riga(ditta, "ModelloBase", {{"BolKey", 5}, {"BolDataDichiarazione", kGiorno}});                     // no article: never

    const struct Caso {
        const char* nome;
        std::map<int, QString> campi;
        QList<int> attese;
    } casi[] = {
        {"nothing: every listed declaration", {}, {1, 2, 3}},
        {"exporter begins with", {{1, "IT01"}}, {1, 2}},
        {"exporter: % _ and ' match themselves", {{1, "IT%_'"}}, {3}},
        {"exporter: % is no wildcard", {{1, "IT%"}}, {3}},
        {"declaration type", {{3, "EX"}}, {2}},
        {"form code", {{4, "4"}}, {1}},
        {"transit", {{5, "T2"}}, {2}},
        {"customs office", {{19, "277101"}}, {2}},
        {"tariff code of any article", {{20, "8471"}}, {1, 3}},
        {"tariff code of a later article", {{20, "847141"}}, {3}},
        {"first additional code, read as a number", {{21, "12"}}, {1, 2, 3}},
        {"second additional code", {{22, "5"}}, {}},
        {"country", {{23, "US"}}, {2}},
        {"register begins with", {{30, "REG"}}, {1, 2}},
        {"register numbers from and to", {{31, "11"}, {32, "200"}}, {2, 3}},
        {"register number from alone goes on", {{31, "16"}}, {2}},
        {"register number to alone", {{32, "12"}}, {1}},
        {"register dates: a time of day stays in its day",
         {{33, breve(kGiorno).left(2)}, {34, breve(kGiorno).mid(3, 2)}, {35, DataDaSeriale(kGiorno).toString("yyyy")},
          {36, breve(kGiorno + 10).left(2)}, {37, breve(kGiorno + 10).mid(3, 2)}, {38, DataDaSeriale(kGiorno + 10).toString("yyyy")}},
         {1, 2}},
        {"register date from alone: up to today",
         {{33, breve(kGiorno + 5).left(2)}, {34, breve(kGiorno + 5).mid(3, 2)}, {35, DataDaSeriale(kGiorno + 5).toString("yyyy")}},
         {2, 3}},
        {"exporter and tariff", {{1, "IT0"}, {20, "0101"}}, {2}},
        {"register, numbers and country", {{30, "REG"}, {31, "1"}, {32, "100"}, {23, "CN"}}, {1}},
        {"tariff and register date",
         {{20, "8471"}, {33, breve(kGiorno + 15).left(2)}, {34, breve(kGiorno + 15).mid(3, 2)},
          {35, DataDaSeriale(kGiorno + 15).toString("yyyy")}},
         {3}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        apri([&](CercaboM& f, FormDriver& d) {
            for (const auto& [n, t] : c.campi) f.Btxt(n).setText(t);
            d.click(f.CmdREstrai);
            EXPECT_EQ(chiavi(f), c.attese);
            EXPECT_EQ(f.totaleBolle(), c.attese.size());
            EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= " + QString::number(c.attese.size()));
            EXPECT_EQ(f.CmdRSeleziona.visible(), !c.attese.isEmpty());
        });
        op.check();
    }
}

TEST_F(CercaboMTest, OneRowPerDeclarationOrPerArticleAndTheCells) {
    bolla(ditta, 7, {{"Bol02SpeditorePiva", "IT01234567897"}, {"Bol02Speditore1", "ROSSI SPA"}, {"BolCumulativa", "N"},
                     {"BolDataAccettazione", kGiorno + 1}, {"Bol01Formulario", "IM"}, {"Bol01Dichiarazione", "4"},
                     {"Bol01Transito", "T1"}, {"BolSezioneDoganale", "279101"}, {"Bol15CasellaA", "CN"},
                     {"BolSeriePS", ".R"}, {"BolNumeroPS", 15}, {"BolDataPS", kGiorno + 2}, {"Bol14DichiarantePiva", "X1"},
                     {"Bol08Destinatario1", "DEST"}, {"Bol07Autorizzazione", "AUT01"}, {"Bol07numero", 123}, {"Bol07CIN", "K"}},
          {"8471300010", "3926909700", "0101210000", "0202", "0303"});
    riga(ditta, "BollaEsito", {{"BolBaseRif", 7}, {"BolEdiEsitoNum", 2}, {"BolEdiSvincoloCod", "SV"}, {"BolEdiMRN", "MRN1"}});
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        ASSERT_EQ(f.GridRic.rows(), 2);  // one result: the first row under the header
        EXPECT_EQ(articoli(f), QStringList{"1/5"});
        const QStringList attese{"     7 N", "IT01234567897", "ROSSI SPA", breve(kGiorno), breve(kGiorno + 1), "IM  4 T1   ",
                                 "279101", "CN", ".R            15 " + breve(kGiorno + 2), "", "84713000 10", "X1", "DEST",
                                 "AUT01  123.K", "2", "SV", "MRN1", "1/5"};
        for (int c = 0; c < 18; ++c) EXPECT_EQ(f.GridRic.textMatrix(1, c), attese[c]) << c;
        EXPECT_EQ(f.GridRic.cellForeColor(1, 8), 255);  // a register beginning with "."
        EXPECT_EQ(f.GridRic.cellForeColor(1, 7), -1);
        EXPECT_EQ(f.GridRic.colWidth(1), 110 * 13 + 20);
        EXPECT_EQ(f.GridRic.colWidth(11), 110 * 2 + 20);
        d.click(f.ArticoliSN);
        EXPECT_EQ(articoli(f), (QStringList{"1/5", "2/5", "3/5", "4/5", "5/5"}));
        EXPECT_EQ(f.totaleBolle(), 1);
        // Sorted by the tariff code the rows of one declaration part; still one declaration.
        d.form().mouseDown(f.GridRic, vbLeftButton, 0, 920 + 1450 + 2400 + 800 + 800 + 1150 + 680 + 400 + 2700 + 10, 100);
        EXPECT_EQ(articoli(f), (QStringList{"3/5", "4/5", "5/5", "2/5", "1/5"}));
        EXPECT_EQ(f.totaleBolle(), 1);
    });
}

TEST_F(CercaboMTest, HeaderClickSortsByEachColumnEitherWay) {
    struct Dati {
        const char* piva;
        const char* nome;
        double dich, acc;
        const char* form;
        const char* dogana;
        const char* naz;
        const char* serie;
        int numero;
        const char* taric;
        const char* dichiarante;
        const char* dest;
        int n07;
        int esito;
        const char* svincolo;
        const char* mrn;
        int articoli;
    } const dati[] = {
        {"IT03", "BETA", kGiorno + 2, kGiorno + 5, "IM", "200", "CN", "B", 1, "8471", "Y", "C", 30, 2, "S2", "M3", 2},
        {"IT01", "GAMMA", kGiorno + 1, kGiorno + 6, "EX", "300", "US", "A", 5, "0101", "Z", "A", 10, 1, "S3", "M1", 3},
        {"IT02", "ALFA", kGiorno + 3, kGiorno + 4, "CO", "100", "DE", "A", 3, "3926", "X", "B", 20, 3, "S1", "M2", 1},
    };
    for (int k = 0; k < 3; ++k) {
        const Dati& x = dati[k];
        QStringList tariffe(x.articoli, QStringLiteral("9999"));
        tariffe[0] = x.taric;
        bolla(ditta, k + 1,
              {{"Bol02SpeditorePiva", x.piva}, {"Bol02Speditore1", x.nome}, {"BolDataDichiarazione", x.dich},
               {"BolDataAccettazione", x.acc}, {"Bol01Formulario", x.form}, {"BolSezioneDoganale", x.dogana},
               {"Bol15CasellaA", x.naz}, {"BolSeriePS", x.serie}, {"BolNumeroPS", x.numero}, {"Bol14DichiarantePiva", x.dichiarante},
               {"Bol08Destinatario1", x.dest}, {"Bol07numero", x.n07}},
              tariffe);
        riga(ditta, "BollaEsito", {{"BolBaseRif", k + 1}, {"BolEdiEsitoNum", x.esito}, {"BolEdiSvincoloCod", x.svincolo},
                                   {"BolEdiMRN", x.mrn}});
    }
    const std::map<int, QList<int>> ascendente = {
        {0, {1, 2, 3}},  {1, {2, 3, 1}},  {2, {3, 1, 2}},  {3, {2, 1, 3}},  {4, {3, 1, 2}},  {5, {3, 2, 1}},
        {6, {3, 1, 2}},  {7, {1, 3, 2}},  {8, {3, 2, 1}},  {10, {2, 3, 1}}, {11, {3, 1, 2}}, {12, {2, 3, 1}},
        {13, {2, 3, 1}}, {14, {2, 1, 3}}, {15, {3, 1, 2}}, {16, {2, 3, 1}}, {17, {3, 1, 2}},
    };
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        auto premi = [&](int colonna, int pulsante) {
            int x = 10;
            for (int c = 0; c < colonna; ++c) x += f.GridRic.colWidth(c);
            d.form().mouseDown(f.GridRic, pulsante, 0, x, 100);
            d.form().mouseUp(f.GridRic, pulsante, 0, x, 100);
        };
        for (const auto& [colonna, ordine] : ascendente) {
            SCOPED_TRACE(colonna);
            premi(colonna, vbRightButton);
            QList<int> inverso(ordine.rbegin(), ordine.rend());
            EXPECT_EQ(chiavi(f), inverso);
            premi(colonna, vbLeftButton);
            EXPECT_EQ(chiavi(f), ordine);
        }
        // The same header and button again does not search again; the other button does.
        bolla(ditta, 4, {{"Bol02SpeditorePiva", "IT00"}}, {"1111"});
        premi(17, vbLeftButton);
        EXPECT_EQ(chiavi(f), (QList<int>{3, 1, 2}));
        premi(17, vbRightButton);
        EXPECT_EQ(chiavi(f), (QList<int>{2, 1, 4, 3}));
        // A press below the header sorts nothing.
        d.form().mouseDown(f.GridRic, vbLeftButton, 0, 10, 900);
        EXPECT_EQ(chiavi(f), (QList<int>{2, 1, 4, 3}));
    });
}

TEST_F(CercaboMTest, NoResultIsNeverActedOnAndOneResultIs) {
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        EXPECT_EQ(f.GridRic.rows(), 2);
        EXPECT_EQ(f.GridRic.textMatrix(1, 0), " ");
        EXPECT_FALSE(f.CmdRSeleziona.visible());
        op.expectBox("Nessuna bolla trovata!", vbOK, "RICERCA BOLLE");
        d.focus("GridRic");
        EXPECT_EQ(d.focused(), &f.Btxt(1));
    });
    bolla(ditta, 9, {}, {"8471"});
    int aperture = 0;
    stato::schermi.MostraTestataDaRicerca = [&] {
        ++aperture;
        return false;
    };
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        d.click(f.CmdRSeleziona);  // to the list
        EXPECT_EQ(d.focused(), &f.GridRic);
        EXPECT_EQ(f.StatusBar1.panelText(2), "F2=Uscita,    Bolla 9:   Invio=Modifica,  S=Stampa,  C=Cancella");
        d.press(vbKeyReturn);
        EXPECT_EQ(aperture, 1);
    });
    EXPECT_EQ(stato::modello.RifModello, 9);  // what the catalogue reads
}

TEST_F(CercaboMTest, OpenSetsTheStoredDatesAndListsAgainAfterASave) {
    bolla(ditta, 1, {{"BolDataAccettazione", kGiorno + 3}}, {"8471"});
    bolla(ditta, 2, {{"BolDataAccettazione", 0}}, {"3926"});
    struct Visto {
        int32_t rif;
        double dich, acc;
        int stato;
        QString tipo;
    };
    std::vector<Visto> visti;
    stato::schermi.MostraTestataDaRicerca = [&] {
        const auto& m = stato::modello;
        visti.push_back({m.RifModello, m.DataDichiarazioneScelta, m.DataAccettazioneScelta, m.StatoModello, m.TipoTestata});
        // The editor saves: the saved change shows at once.
        ditta.sql("UPDATE ModelloBase SET Bol02Speditore1 = 'NUOVO' WHERE BolKey = ?", {m.RifModello});
        return m.RifModello == 2;
    };
    stato::modello.TipoTestata = QStringLiteral("S");
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        d.click(f.CmdRSeleziona);
        d.press(vbKeyReturn);  // not saved: the list stays as it was
        EXPECT_NE(f.GridRic.textMatrix(1, 2), "NUOVO");
        d.press(vbKeyDown).press(vbKeyReturn);  // saved: listed again, the row kept
        EXPECT_EQ(f.GridRic.textMatrix(2, 2), "NUOVO");
        EXPECT_EQ(f.GridRic.row(), 2);
        d.doubleClickLine("GridRic", 1);
    });
    const double oggi = SerialeDaData(QDate::currentDate());
    ASSERT_EQ(visti.size(), 3u);
    EXPECT_EQ(visti[0].rif, 1);
    EXPECT_EQ(visti[0].dich, kGiorno);
    EXPECT_EQ(visti[0].acc, kGiorno + 3);
    EXPECT_EQ(visti[0].stato, 2);
    EXPECT_EQ(visti[0].tipo, "");
    EXPECT_EQ(visti[1].rif, 2);
    EXPECT_EQ(visti[1].acc, oggi);  // no acceptance date: today
    EXPECT_EQ(visti[2].rif, 1);
}

TEST_F(CercaboMTest, ExportFlowOpensTheEmptyExportHeader) {
    stato::impostazioni.TipoFlusso = QStringLiteral("E");
    bolla(ditta, 1, {{"Bol17CasellaA", "US"}, {"Bol15CasellaA", "CN"}}, {"8471300010"});
    bool editor = false;
    stato::schermi.MostraTestataDaRicerca = [&] { return editor = true; };
    op.onShow("FexTesta", [](FormDriver& d) { d.closeWindow(); });
    apri([&](CercaboM& f, FormDriver& d) {
        EXPECT_EQ(f.lbNaz.caption(), "Naz. dest.");
        f.Btxt(23).setText("US");
        d.click(f.CmdREstrai);
        EXPECT_EQ(f.GridRic.textMatrix(1, 7), "US");
        EXPECT_EQ(f.GridRic.textMatrix(1, 10), "84713000");
        d.click(f.CmdRSeleziona).press(vbKeyReturn);
    });
    EXPECT_FALSE(editor);
}

TEST_F(CercaboMTest, PrintStartsFromClearedRecordsAndAsksForACombinedDeclaration) {
    bolla(ditta, 1, {{"BolCumulativa", "N"}, {"BolDataAccettazione", 0}}, {"8471", "3926"});
    bolla(ditta, 2, {{"BolCumulativa", "A"}, {"BolDataAccettazione", kGiorno + 1}}, {"8471"});
    const double oggi = SerialeDaData(QDate::currentDate());
    int stampe = 0;
    op.onShow("PrintBol", [&](FormDriver& d) {
        ++stampe;
        const auto& t = stato::modello.RecTestata;
        EXPECT_EQ(t.BolCumulativa, "N");
        EXPECT_EQ(t.BolDataDichiarazione, kGiorno);
        EXPECT_EQ(t.Bol07numero, 0);  // nothing of the model shown before
        EXPECT_EQ(stato::modello.DataAccettazioneScelta, oggi);
        EXPECT_TRUE(d.form().caption().startsWith("STAMPA BOLLA 1"));
        d.click("Command1", 0);
    });
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        d.click(f.CmdRSeleziona);
        stato::modello.RecTestata.Bol07numero = 555;  // a model shown earlier
        d.press('S');
        EXPECT_EQ(stampe, 1);
        EXPECT_EQ(f.GridRic.row(), 1);
        d.press(vbKeyDown);
        op.expectBox("BOLLA ABBINATA A DISTINTA: CONFERMI?", vbNo, "VORKAN - STAMPA BOLLA");
        d.press('S');
        EXPECT_EQ(stampe, 1);
    });
}

TEST_F(CercaboMTest, DeleteRemovesEveryRowInOneStepOrNothing) {
    for (int k = 1; k <= 3; ++k) bolla(ditta, k, {}, {"8471", "3926"}, {1});
    riga(ditta, "BollaBase", {{"BolKey", 3}});
    auto righe = [&](int k) {
        const QString r = QStringLiteral("BolBaseRif = %1").arg(k), b = QStringLiteral("BolKey = %1").arg(k);
        return QList<int>{conta(ditta, "ModelloBase", b),      conta(ditta, "ModelloPiede", r),  conta(ditta, "ModelloArticoli", r),
                          conta(ditta, "ModelloTributi", r),   conta(ditta, "ModelloDocAll", r), conta(ditta, "BollaBase", b),
                          conta(ditta, "BollaEsito", r)};
    };
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        d.click(f.CmdRSeleziona);
        d.press(vbKeyDown).press(vbKeyDown);
        // No, the default: nothing goes.
        op.expectBox("CANCELLAZIONE DELLA BOLLA 3: CONFERMI?", vbNo, "VORKAN - CANCELLAZIONE BOLLA");
        d.press('C');
        EXPECT_EQ(righe(3), (QList<int>{1, 1, 2, 2, 2, 1, 1}));
        // Held by another user: said so, nothing goes.
        {
            vk::test::LockHeldElsewhere blocco(ditta.doganaPath(), "ModelloBase", "BolKey = 3");
            ASSERT_TRUE(blocco.ok());
            op.expectBox("CANCELLAZIONE DELLA BOLLA 3: CONFERMI?", vbYes);
            op.expectBox("ATTENZIONE LA BOLLA  3  E' IN USO DALL'UTENTE  rossi  SUL PC  PC-DOGANA");
            d.press('C');
            EXPECT_EQ(righe(3), (QList<int>{1, 1, 2, 2, 2, 1, 1}));
        }
        // A table that refuses: reported by its name, and the declaration stays whole.
        ditta.sql("CREATE TRIGGER rifiuta BEFORE DELETE ON ModelloArticoli BEGIN SELECT RAISE(ABORT, 'no'); END");
        op.expectBox("CANCELLAZIONE DELLA BOLLA 3: CONFERMI?", vbYes);
        op.expectBox("Errore in fase di cancellazione delle bolle su ModelloArticoli");
        d.press('C');
        EXPECT_EQ(righe(3), (QList<int>{1, 1, 2, 2, 2, 1, 1}));
        ditta.sql("DROP TRIGGER rifiuta");
        // Yes: every row of the model goes but its outcome; the cursor on the new last row.
        op.expectBox("CANCELLAZIONE DELLA BOLLA 3: CONFERMI?", vbYes);
        d.press('C');
        EXPECT_EQ(righe(3), (QList<int>{0, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(chiavi(f), (QList<int>{1, 2}));
        EXPECT_EQ(f.GridRic.row(), 2);
        EXPECT_EQ(righe(2), (QList<int>{1, 1, 2, 2, 2, 0, 1}));
    });
}

TEST_F(CercaboMTest, CriteriaChecksOnLeavingAField) {
    ditta.sql("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('279101', 'MILANO 1')");
    ditta.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('720', 'CN', 'CINA')");
    const struct Caso {
        const char* nome;
        std::map<int, QString> campi;
        int lasciato;
        QString errore;   // empty: accepted
        int fuoco;        // the field with the focus afterwards
    } casi[] = {
        {"numbers the wrong way round", {{31, "100"}, {32, "50"}}, 32, "NUMERO PS INIZIALE MAGGIORE DEL NUMERO PS FINALE", 32},
        {"an empty upper number", {{31, "100"}, {32, " "}}, 32, "", 33},
        {"day 32", {{36, "32"}}, 36, "GIORNO PROCEDURA SEMPLIFICATA FINALE ERRATO", 36},
        {"month 13", {{34, "13"}}, 34, "MESE PROCEDURA SEMPLIFICATA INIZIALE ERRATO", 34},
        {"31 February: back to the day", {{33, "31"}, {34, "02"}, {35, "2012"}}, 35, "DATA PROCEDURA SEMPLIFICATA INIZIALE ERRATA", 33},
        {"date to, all blank", {{36, "  "}, {37, "  "}, {38, " "}}, 38, "", 1},
        {"customs office unknown", {{19, "999999"}}, 19, "SEZIONE DOGANALE INESISTENTE", 19},
        {"country unknown", {{23, "ZZ"}}, 23, "NAZIONE INESISTENTE", 23},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        apri([&](CercaboM& f, FormDriver& d) {
            for (const auto& [n, t] : c.campi) f.Btxt(n).setText(t);
            d.focus("Btxt", c.lasciato);
            if (!c.errore.isEmpty()) op.expectBox(c.errore, vbOK, "VORKAN - ERRORE N. " + QString::number(c.lasciato));
            d.press(vbKeyReturn);
            EXPECT_EQ(d.focused(), &f.Btxt(c.fuoco));
        });
        op.check();
    }
    apri([&](CercaboM& f, FormDriver& d) {
        // A known code: its description beside it; a numeric country code becomes the ISO code.
        d.focus("Btxt", 19).type("279101");
        d.press(vbKeyReturn);
        EXPECT_EQ(f.DesDogana.text(), "MILANO 1");
        d.focus("Btxt", 23).type("720");
        EXPECT_EQ(f.Btxt(23).text(), "CN");  // the third digit moved on
        EXPECT_EQ(f.DesNazione.text(), "CINA");
        EXPECT_EQ(d.focused(), &f.Btxt(30));
        // Up from 19 goes to 6, Down from 38 to 1; USCITA leaves without a check.
        d.focus("Btxt", 19).press(vbKeyUp);
        EXPECT_EQ(d.focused(), &f.Btxt(6));
        d.focus("Btxt", 38).press(vbKeyDown);
        EXPECT_EQ(d.focused(), &f.Btxt(1));
        f.Btxt(1).setText("%");
        d.focus("Btxt", 23);
        f.Btxt(23).setText("ZZ");
        d.click(f.CmdRUscita);
        EXPECT_FALSE(f.isLoaded());
    });
}

// The customs offices' table would not open: Annulla on its box, asked once
// on leaving the field, is no "SEZIONE DOGANALE INESISTENTE"; the code stays
// as typed and the focus moves on.
TEST_F(CercaboMTest, AnnullaOnTheOfficesTableThatWouldNotOpenIsNoFieldError) {
    ditta.sql("ALTER TABLE DOGANE RENAME TO DOGANE_ALTROVE");
    apri([&](CercaboM& f, FormDriver& d) {
        d.focus("Btxt", 19);
        f.Btxt(19).setText("279101");
        op.expectBox(QString(), vk::vbCancel, "ERRORE IN APERTURA TABELLA DOGANE");
        d.press(vbKeyTab);
        EXPECT_EQ(d.focused(), &f.Btxt(20));
        EXPECT_EQ(f.Btxt(19).text(), "279101");
    });
    op.check();
}

TEST_F(CercaboMTest, RegisterListPicksACode) {
    for (int i = 0; i < 105; ++i)
        riga(ditta, "TabellaSerieSemplificata",
             {{"SspCodice", QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'))}, {"SspDescrizione", "REGISTRO"},
              {"SspCarScar", i == 1 ? QVariant("S") : QVariant()}});
    apri([&](CercaboM& f, FormDriver& d) {
        d.focus("Btxt", 30);
        EXPECT_EQ(f.ListSerie.listCount(), 100);
        EXPECT_EQ(f.ListSerie.list(0), QStringLiteral("R000").leftJustified(10) + "-" + QStringLiteral("REGISTRO").leftJustified(30));
        d.type("R00");
        d.press(vbKeyF4);
        EXPECT_TRUE(f.Picture1.visible());
        EXPECT_EQ(d.focused(), &f.ListSerie);
        EXPECT_EQ(f.ListSerie.listIndex(), 0);
        d.press(vbKeyDown).press(vbKeyDown).press(vbKeyReturn);
        EXPECT_FALSE(f.Picture1.visible());
        EXPECT_EQ(f.Btxt(30).text(), "R002");  // the code part only
        // A code matching nothing selects the first entry; F4 in a plain field does nothing.
        f.Btxt(30).setText("ZZ");
        d.press(vbKeyF4);
        EXPECT_EQ(f.ListSerie.listIndex(), 0);
        d.focus("Btxt", 31);
        EXPECT_EQ(f.Btxt(30).text(), "ZZ");  // left without a choice: as it was
        d.press(vbKeyF4);
        EXPECT_FALSE(f.Picture1.visible());
    });
    stato::impostazioni.TipoFlusso = QStringLiteral("E");
    apri([&](CercaboM& f, FormDriver& d) {
        d.focus("Btxt", 30);
        EXPECT_EQ(f.ListSerie.list(1).left(4), "R002");  // kept for import only
    });
}

namespace {

class CercaboMQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        stato::schermi.MostraTestataDaRicerca = nullptr;
        for (int chiave = 1; chiave <= 3; ++chiave) bolla(ditta, chiave, {{"Bol02SpeditorePiva", "IT0123"}}, {"84713000"});
    }
    // Declarations 4 to 300 beside the fixture's three, those to 200 of form
    // IM; the search shown and its whole list counted.
    void trecentoContate(CercaboM& f) {
        const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 300) ");
        ditta.sql(n + QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol05Articoli, Bol01Formulario) "
                                     "SELECT i, ?, 1, CASE WHEN i <= 200 THEN 'IM' END FROM n"),
                  {kGiorno});
        ditta.sql(n + QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) SELECT i, 1, '8471' FROM n"));
        vk::test::ApriAttiva(f);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        for (int i = 0; i < 200 && !f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); ++i) QTest::qWait(10);
        ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    }
    // The rows of the table view that show selected, with how many of their cells.
    static std::map<int, int> righeEvidenziate(QTableView* t) {
        std::map<int, int> righe;
        for (const QModelIndex& i : t->selectionModel()->selectedIndexes()) ++righe[i.row()];
        return righe;
    }
    vk::test::CompanyFixture ditta;
};

}  // namespace

TEST_F(CercaboMQt, TheListedDeclarationShowsSelectedAsAWholeRowByKeyAndByClick) {
    CercaboM f;
    vk::test::ApriAttiva(f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.GridRic.rows(), 4);
    vk::test::TastoX();
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_TRUE(t);
    ASSERT_EQ(QApplication::focusWidget(), t);
    const int colonne = f.GridRic.cols();
    EXPECT_EQ(righeEvidenziate(t), (std::map<int, int>{{1, colonne}}));

    vk::test::Tasto(f, Qt::Key_Down);
    EXPECT_EQ(f.GridRic.row(), 2);
    EXPECT_EQ(righeEvidenziate(t), (std::map<int, int>{{2, colonne}}));

    const QRect cella = t->visualRect(t->model()->index(3, 2));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cella.center());
    QApplication::processEvents();
    EXPECT_EQ(f.GridRic.row(), 3);
    EXPECT_EQ(righeEvidenziate(t), (std::map<int, int>{{3, colonne}}));
    f.unload();
}

// In the list, Ctrl+End goes to its last declaration, shown, and Ctrl+Home
// back to its first, as in any grid.
TEST_F(CercaboMQt, CtrlEndAndCtrlHomeReachTheLastAndTheFirstDeclaration) {
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(trecentoContate(f));
    vk::test::TastoX();
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_TRUE(t);
    ASSERT_EQ(QApplication::focusWidget(), t);
    const auto ctrl = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::ControlModifier);
        QApplication::processEvents();
    };
    ctrl(Qt::Key_End);
    t->repaint();
    EXPECT_EQ(f.GridRic.row(), 300);
    EXPECT_EQ(f.GridRic.col(), 0);
    EXPECT_EQ(stato::modello.RifModello, 300);
    EXPECT_EQ(t->rowAt(t->viewport()->height() - 1), 300);
    EXPECT_TRUE(f.StatusBar1.panelText(2).contains(QLatin1String("Bolla 300:"))) << f.StatusBar1.panelText(2).toStdString();
    ctrl(Qt::Key_Home);
    t->repaint();
    EXPECT_EQ(f.GridRic.row(), 1);
    EXPECT_EQ(stato::modello.RifModello, 1);
    EXPECT_EQ(t->rowAt(0), 1);
    f.unload();
}

// A declaration opened and left, the operator goes on down the list, then
// to the criteria and a look-up: closing the look-up moves no cursor, and the
// declaration handed back is still the one last made current.
TEST_F(CercaboMQt, ALookUpClosedAfterADeclarationWasOpenedMovesNoCursor) {
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(trecentoContate(f));
    stato::schermi.MostraTestataDaRicerca = [] { return false; };
    vk::test::TastoX();
    for (int i = 0; i < 4; ++i) vk::test::Tasto(f, Qt::Key_Down);
    vk::test::Tasto(f, Qt::Key_Return);
    ASSERT_EQ(stato::modello.RifModello, 5);
    for (int i = 0; i < 3; ++i) vk::test::Tasto(f, Qt::Key_Down);
    ASSERT_EQ(stato::modello.RifModello, 8);
    vk::test::TastoX();
    vk::test::Tasto(f, Qt::Key_Tab);
    vk::test::Tasto(f, Qt::Key_Tab);
    ASSERT_EQ(vk::test::Fuoco(f), "Btxt(3)");
    bool chiusa = false;
    const vk::test::AlComparire lookUp({"GesTab"}, [&chiusa](vk::ui::Form&) {
        chiusa = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    });
    vk::test::Tasto(f, Qt::Key_F4);
    QTest::qWait(50);
    ASSERT_TRUE(chiusa);
    EXPECT_EQ(f.GridRic.row(), 1);
    EXPECT_EQ(stato::modello.RifModello, 8);
    EXPECT_FALSE(f.StatusBar1.panelText(2).contains(QLatin1String("Bolla"))) << f.StatusBar1.panelText(2).toStdString();
    f.unload();
}

// A header click on a long list scrolled down shows the list in its new
// order from its first row: the headings above, their own row hidden, the
// rows as high as before, the cursor on the first row selected whole and
// moved by the keys as before the click.
TEST_F(CercaboMQt, AHeaderClickShowsTheNewOrderFromItsFirstRowWithTheCursorOnIt) {
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(trecentoContate(f));
    vk::test::TastoX();
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_TRUE(t);
    ASSERT_EQ(QApplication::focusWidget(), t);
    QHeaderView* testata = t->horizontalHeader();
    const int altezza = t->rowHeight(1);
    // The form's 16 pixels, or the least the font's text needs.
    EXPECT_EQ(altezza, std::max(16, t->verticalHeader()->minimumSectionSize()));
    for (int i = 0; i < 3; ++i) vk::test::Tasto(f, Qt::Key_PageDown);
    ASSERT_GT(f.GridRic.row(), 20);
    ASSERT_GT(t->rowAt(0), 1);

    // The right button on the key's header: descending.
    QTest::mouseClick(testata->viewport(), Qt::RightButton, {},
                      QPoint(testata->sectionViewportPosition(0) + testata->sectionSize(0) / 2, testata->height() / 2));
    QApplication::processEvents();
    const int colonne = f.GridRic.cols();
    EXPECT_EQ(t->model()->rowCount(), 301);
    EXPECT_FALSE(testata->isHidden());
    EXPECT_EQ(testata->model()->headerData(0, Qt::Horizontal).toString(), " BOLLA");
    EXPECT_TRUE(t->isRowHidden(0));
    EXPECT_EQ(t->rowAt(0), 1);
    EXPECT_EQ(t->model()->index(1, 0).data().toString().left(6), "   300");
    EXPECT_EQ(t->model()->index(300, 0).data().toString().left(6), "     1");
    for (int riga : {1, 2, 300}) EXPECT_EQ(t->rowHeight(riga), altezza) << riga;
    EXPECT_EQ(f.GridRic.row(), 1);
    EXPECT_EQ(t->currentIndex().row(), 1);
    EXPECT_EQ(righeEvidenziate(t), (std::map<int, int>{{1, colonne}}));
    vk::test::Tasto(f, Qt::Key_Down);
    EXPECT_EQ(f.GridRic.row(), 2);
    EXPECT_EQ(righeEvidenziate(t), (std::map<int, int>{{2, colonne}}));
    EXPECT_EQ(f.GridRic.textMatrix(2, 0).left(6), "   299");
    f.unload();
}

// A list longer than the largest short number is listed whole: its true
// count, its last row with its red register, and the same after a header
// sort; the grid reads only the pages it shows.
TEST_F(CercaboMTest, AListPast32767RowsShowsItsTrueCountAndItsLastRow) {
    constexpr int kBolle = 33000;
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kBolle);
    ditta.sql(n + QStringLiteral("INSERT INTO ModelloBase (BolKey, BolDataDichiarazione, Bol05Articoli, BolSeriePS) "
                                 "SELECT i, ?, 1, CASE WHEN i = %1 THEN '.R' ELSE 'R' END FROM n")
                      .arg(kBolle),
              {kGiorno});
    ditta.sql(n + QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) SELECT i, 1, '8471' FROM n"));
    apri([&](CercaboM& f, FormDriver& d) {
        d.click(f.CmdREstrai);
        EXPECT_EQ(f.totaleBolle(), kBolle);
        EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 33000");
        ASSERT_EQ(f.GridRic.rows(), kBolle + 1);
        EXPECT_EQ(f.GridRic.textMatrix(1, 0).left(6), "     1");
        EXPECT_EQ(f.GridRic.textMatrix(kBolle, 0).left(6), " 33000");
        EXPECT_EQ(f.GridRic.textMatrix(kBolle, 17), "1/1");
        EXPECT_EQ(f.GridRic.cellForeColor(kBolle, 8), 255);
        EXPECT_EQ(f.GridRic.cellForeColor(kBolle - 1, 8), -1);
        EXPECT_LE(f.righe()->pagesRead(), 3);
        // Sorted by the key, descending: the first declaration is the last row.
        d.form().mouseDown(f.GridRic, vbRightButton, 0, 10, 100);
        EXPECT_EQ(f.totaleBolle(), kBolle);
        ASSERT_EQ(f.GridRic.rows(), kBolle + 1);
        EXPECT_EQ(f.GridRic.textMatrix(1, 0).left(6), " 33000");
        EXPECT_EQ(f.GridRic.cellForeColor(1, 8), 255);
        EXPECT_EQ(f.GridRic.textMatrix(kBolle, 0).left(6), "     1");
        EXPECT_EQ(f.GridRic.textMatrix(kBolle / 2, 0).left(6), QStringLiteral("%1").arg(kBolle - kBolle / 2 + 1, 6));
    });
}

// A header click orders the same declarations anew: their total stays
// shown and the whole list stays in the grid at once, in its new order,
// last row included, rather than blank until it has been counted again.
TEST_F(CercaboMQt, AHeaderClickKeepsTheTotalOfALongList) {
    CercaboM f;
    ASSERT_NO_FATAL_FAILURE(trecentoContate(f));
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_TRUE(t);
    // The right button on the key's header: descending.
    QHeaderView* testata = t->horizontalHeader();
    QTest::mouseClick(testata->viewport(), Qt::RightButton, {},
                      QPoint(testata->sectionViewportPosition(0) + testata->sectionSize(0) / 2, testata->height() / 2));
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    ASSERT_EQ(f.GridRic.rows(), 301);
    EXPECT_EQ(f.GridRic.textMatrix(1, 0).left(6), "   300");
    EXPECT_EQ(f.GridRic.textMatrix(300, 0).left(6), "     1");
    QApplication::processEvents();
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    // Criteria changed since: the click lists other rows, counted anew.
    f.Btxt(3).setText(QStringLiteral("IM"));
    QTest::mouseClick(testata->viewport(), Qt::LeftButton, {},
                      QPoint(testata->sectionViewportPosition(0) + testata->sectionSize(0) / 2, testata->height() / 2));
    for (int i = 0; i < 200 && !f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); ++i) QTest::qWait(10);
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 197");
    EXPECT_EQ(f.GridRic.rows(), 198);
    f.unload();
}

// ---- Other users and programs at work meanwhile ----------------------------------------

namespace {

// The search on either engine, while another program (not this one's
// connection) deletes, adds or holds the declarations between the search,
// its count and the pages the grid reads.
class ConAltri : public vk::test::OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped()) return;
        ditta = std::make_unique<vk::test::CompanyFixture>(GetParam());
        altro = std::make_unique<vk::test::AltroProgramma>(ditta->doganaPath(), ditta->conninfo());
        stato::impostazioni.TipoFlusso = QStringLiteral("I");
        stato::schermi.MostraTestataDaRicerca = [this] {
            ++aperture;
            return false;
        };
        // A file held by another program is waited for this long.
        stato::archivi.WsModelli().setBusyTimeout(300);
    }
    void TearDown() override {
        stato::archivi.WsModelli().setBusyTimeout(5000);
        stato::schermi.MostraTestataDaRicerca = nullptr;
        altro.reset();
        ditta.reset();
    }
    // Declarations `da` to `a`, one article each.
    void bolle(int da, int a) const { vk::test::BolleInArchivio(*ditta, da, a); }
    int righeDi(const QString& where) const { return conta(*ditta, QStringLiteral("ModelloBase"), where); }

    std::unique_ptr<vk::test::CompanyFixture> ditta;
    std::unique_ptr<vk::test::AltroProgramma> altro;
    int aperture = 0;
};

class CercaboMConAltri : public ConAltri {
protected:
    void apri(const std::function<void(CercaboM&, FormDriver&)>& script) { mostra(op, script); }
    CheckedOperator op;
};
VK_ON_EACH_ENGINE(CercaboMConAltri);

// The search on real Qt widgets, keys and all.
class CercaboMQtConAltri : public ConAltri {
protected:
    void SetUp() override {
        ConAltri::SetUp();
        if (IsSkipped()) return;
        vk::ui::installQtBackend();
        vk::setMessageBoxService(&messaggi);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        }
        EXPECT_TRUE(vk::test::AttendiLavoriAParte());
        vk::ui::uninstallQtBackend();
        ConAltri::TearDown();
    }
    void estrai(CercaboM& f) { vk::test::EstraiDaTastiera(f); }
    static void attendi(const std::function<bool()>& fatto) { vk::test::AttendiGriglia(fatto); }
    static QList<int> elenco(const CercaboM& f) { return vk::test::ElencoGriglia(f); }
    static QList<int> elencoLetto(const CercaboM& f) { return vk::test::ElencoLetto(f); }
    static QList<int> daA(int da, int a) { return vk::test::ChiaviDaA(da, a); }
    vk::test::MessaggiRegistrati messaggi;
};
VK_ON_EACH_ENGINE(CercaboMQtConAltri);

}  // namespace

// Another user deletes a listed declaration (its header row, the rest left
// behind): Enter, S and C on its row tell that it is gone, open, print and
// ask nothing, make no row of it again, and list the declarations anew.
TEST_P(CercaboMConAltri, ADeclarationDeletedByAnotherUserIsToldAndNeverMadeAgain) {
    const struct Caso {
        const char* nome;
        int tasto;
        int prima;  // the first of its three declarations
    } casi[] = {{"Enter opens", vbKeyReturn, 10}, {"S prints", 'S', 20}, {"C deletes", 'C', 30}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        for (int k = c.prima; k < c.prima + 3; ++k) bolla(*ditta, k, {{"Bol02SpeditorePiva", QStringLiteral("IT%1").arg(c.prima)}}, {"8471"});
        apri([&](CercaboM& f, FormDriver& d) {
            f.Btxt(1).setText(QStringLiteral("IT%1").arg(c.prima));
            d.click(f.CmdREstrai);
            d.click(f.CmdRSeleziona);
            d.press(vbKeyDown);
            ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = %1").arg(c.prima + 1)))
                << altro->errore().toStdString();
            op.expectBox(QStringLiteral("ATTENZIONE LA BOLLA  %1  NON ESISTE PIU'").arg(c.prima + 1), vbOK, "RICERCA BOLLE");
            d.press(c.tasto);
            EXPECT_EQ(chiavi(f), (QList<int>{c.prima, c.prima + 2}));
        });
        op.check();
        EXPECT_EQ(righeDi(QStringLiteral("BolKey = %1").arg(c.prima + 1)), 0);
    }
    EXPECT_EQ(aperture, 0);
}

namespace {

// The scroll bar dragged to that part of its length, and a click on the
// row then shown at the middle of the view (the last one at the end).
void scorriEScegli(QTableView* t, double parte) {
    t->verticalScrollBar()->setValue(int(t->verticalScrollBar()->maximum() * parte));
    QApplication::processEvents();
    int riga = t->rowAt(t->viewport()->height() / 2);
    if (parte >= 1) riga = t->model()->rowCount() - 1;
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(riga, 2)).center());
    QApplication::processEvents();
}

}  // namespace

// Another program stores sort values with trailing blanks, which this
// program's writes never do (a blank consignee, "ROSSI " as exporter, "R "
// as register ...). Sorted by any column, either way, the grid lists every
// declaration once, in the engine's own order, read from the top down, from
// the end up, and from the middle up and down.
TEST_P(CercaboMQtConAltri, ValuesStoredWithTrailingBlanksNeitherRepeatNorHideAPage) {
    bolle(1, 300);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    vk::test::TastoX();
    // As tall as the screen lets it be: a page of the keys is more rows.
    f.resize(f.width(), 11000);
    QApplication::processEvents();
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    ASSERT_TRUE(t);
    // As written: mostly a blank or "R " (each a tie across a page's edge,
    // either way), a few missing, "r" and "ROSSI ".
    const auto valori = [](const char* chiave) {
        return QStringLiteral("CASE WHEN %1 % 10 = 3 THEN NULL WHEN %1 % 10 = 7 THEN 'r' WHEN %1 % 10 = 9 THEN 'ROSSI ' "
                              "WHEN %1 % 2 = 0 THEN ' ' ELSE 'R ' END")
            .arg(QLatin1String(chiave));
    };
    QStringList testata;
    for (const char* colonna : {"Bol02SpeditorePiva", "Bol02Speditore1", "Bol01Formulario", "BolSezioneDoganale", "Bol15CasellaA",
                                "BolSeriePS", "Bol14DichiarantePiva", "Bol08Destinatario1"})
        testata << QLatin1String(colonna) + QStringLiteral(" = ") + valori("BolKey");
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloBase SET ") + testata.join(QStringLiteral(", ")))) << altro->errore().toStdString();
    ASSERT_TRUE(altro->esegui(QStringLiteral("UPDATE ModelloArticoli SET Bol33Taric8 = ") + valori("BolBaseRif"))) << altro->errore().toStdString();
    ASSERT_TRUE(altro->esegui(QStringLiteral("INSERT INTO BollaEsito (BolBaseRif, BolEdiEsitoNum, BolEdiSvincoloCod, BolEdiMRN) "
                                             "SELECT BolKey, 1, %1, %1 FROM ModelloBase")
                                  .arg(valori("BolKey"))))
        << altro->errore().toStdString();

    // A press on the column's header (the left button ascending), and the
    // list counted.
    const auto ordina = [&](int colonna, int pulsante) {
        int x = 0;
        for (int c = 0; c < colonna; ++c) x += f.GridRic.colWidth(c);
        f.mouseDown(f.GridRic, pulsante, 0, x + f.GridRic.colWidth(colonna) / 2, 100);
        // The rows themselves, not those that stand for them while they are read apart.
        attendi([&] { return f.risultati() && f.GridRic.rows() == 301; });
        ASSERT_EQ(f.GridRic.rows(), 301);
        ASSERT_EQ(f.GridRic.row(), 1);
    };
    for (int colonna = 1; colonna <= 17; ++colonna) {
        if (colonna == 9) continue;  // hidden, never sorted by
        for (const bool discendente : {false, true}) {
            SCOPED_TRACE(QStringLiteral("column %1%2").arg(colonna).arg(discendente ? " descending" : "").toStdString());
            const int pulsante = discendente ? vbRightButton : vbLeftButton, opposto = discendente ? vbLeftButton : vbRightButton;
            const QList<int> attese = vk::test::ChiaviNellOrdineDelMotore(colonna, discendente);
            ASSERT_EQ(attese.size(), 300);
            // From the top down.
            ordina(colonna, pulsante);
            vk::test::FinoAlBordo(f, Qt::Key_PageDown);
            EXPECT_EQ(f.GridRic.row(), 300);
            EXPECT_EQ(elencoLetto(f), attese);
            // From the end up, the list read anew: the scroll bar to its
            // end and a click on the last row.
            ordina(colonna, opposto);
            ordina(colonna, pulsante);
            scorriEScegli(t, 1);
            vk::test::FinoAlBordo(f, Qt::Key_PageDown);
            EXPECT_EQ(f.GridRic.row(), 300);
            vk::test::FinoAlBordo(f, Qt::Key_PageUp);
            EXPECT_EQ(f.GridRic.row(), 1);
            EXPECT_EQ(elencoLetto(f), attese);
            // From the middle, reached by the scroll bar: up, then down.
            ordina(colonna, opposto);
            ordina(colonna, pulsante);
            scorriEScegli(t, 0.6);
            ASSERT_GT(f.GridRic.row(), 150);
            ASSERT_LT(f.GridRic.row(), 250);
            vk::test::FinoAlBordo(f, Qt::Key_PageUp);
            EXPECT_EQ(f.GridRic.row(), 1);
            vk::test::FinoAlBordo(f, Qt::Key_PageDown);
            EXPECT_EQ(f.GridRic.row(), 300);
            EXPECT_EQ(elencoLetto(f), attese);
            if (HasFailure()) break;
        }
        if (HasFailure()) break;
    }
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    f.unload();
}

// Another program deletes every row of the declaration under the cursor.
// Leaving the search, by F2 or by USCITA, looks the number up as Enter
// does: the declaration that is gone is told and its number is not handed
// back (the catalogue's BOLLA would make it again); one still there is.
TEST_P(CercaboMQtConAltri, LeavingOnADeclarationThatIsGoneTellsItAndHandsBackNoNumber) {
    bolle(1, 9);
    const struct Caso {
        const char* nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers modificatori;
        bool cancellata;
    } casi[] = {{"F2", Qt::Key_F2, Qt::NoModifier, true},
                {"USCITA", Qt::Key_U, Qt::AltModifier, true},
                {"F2 on a declaration still there", Qt::Key_F2, Qt::NoModifier, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CercaboM f;
        estrai(f);
        vk::test::TastoX();
        vk::test::PremiTasto(Qt::Key_Down);
        ASSERT_EQ(f.GridRic.row(), 2);
        const int chiave = f.GridRic.textMatrix(2, 0).left(6).trimmed().toInt();
        ASSERT_EQ(stato::modello.RifModello, chiave);
        if (c.cancellata) {
            for (const char* tabella : {"ModelloDocAll", "ModelloTributi", "ModelloPiede", "ModelloArticoli"})
                ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM %1 WHERE BolBaseRif = %2").arg(QLatin1String(tabella)).arg(chiave)))
                    << altro->errore().toStdString();
            ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = %1").arg(chiave))) << altro->errore().toStdString();
        }
        int avvisi = 0;
        messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title != QLatin1String("RICERCA BOLLE") ||
                r.text != QStringLiteral("ATTENZIONE LA BOLLA  %1  NON ESISTE PIU'").arg(chiave))
                return std::nullopt;
            ++avvisi;
            return vk::vbOK;
        };
        vk::test::PremiTasto(c.tasto, c.modificatori);
        attendi([&] { return !f.isLoaded(); });
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(avvisi, c.cancellata ? 1 : 0);
        EXPECT_EQ(stato::modello.RifModello, c.cancellata ? 0 : chiave);
        messaggi.attesa = nullptr;
    }
    EXPECT_EQ(righeDi(QStringLiteral("BolKey >= 1")), 7);
}

// The archive unreadable when the grid comes to rows not read yet: the
// Retry/Cancel box. Retry once it is back reads them; after Cancel they
// show that they were not read, Enter on them opens nothing (it tries them
// again), and they are read once the archive is back and the cursor comes
// to them again.
TEST_P(CercaboMQtConAltri, APageThatCannotBeReadIsToldAndNeverStandsForADeclaration) {
    bolle(1, 300);
    for (const bool riprova : {true, false}) {
        SCOPED_TRACE(riprova ? "Retry" : "Cancel");
        CercaboM f;
        estrai(f);
        ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
        vk::test::TastoX();
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        int avvisi = 0;
        messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title != QLatin1String("RICERCA BOLLE") || !(r.buttons & vk::vbRetryCancel)) return std::nullopt;
            ++avvisi;
            if (!riprova) return vk::vbCancel;
            altro->libera();
            return vk::vbRetry;
        };
        // Down to the first row past the first page, no frame drawn on the way.
        for (int r = 1; r < 129; ++r) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        attendi([&] { return avvisi > 0; });
        ASSERT_EQ(f.GridRic.row(), 129);
        EXPECT_EQ(avvisi, 1);
        if (riprova) {
            attendi([&] { return f.GridRic.textMatrix(129, 0).startsWith(QLatin1String("   129")); });
            EXPECT_EQ(f.GridRic.textMatrix(129, 0).left(6), "   129");
        } else {
            EXPECT_EQ(f.GridRic.textMatrix(129, 2), "RIGA NON LETTA");
            EXPECT_EQ(f.GridRic.textMatrix(256, 2), "RIGA NON LETTA");
            // Enter tries the rows again, and opens nothing.
            vk::test::Tasto(f, Qt::Key_Return);
            attendi([&] { return avvisi > 1; });
            EXPECT_EQ(avvisi, 2);
            EXPECT_EQ(aperture, 0);
            // Moving among them asks nothing more; coming back to them once
            // the archive is back reads them.
            vk::test::Tasto(f, Qt::Key_Down);
            EXPECT_EQ(f.GridRic.textMatrix(130, 2), "RIGA NON LETTA");
            altro->libera();
            vk::test::Tasto(f, Qt::Key_Up);
            vk::test::Tasto(f, Qt::Key_Up);
            ASSERT_EQ(f.GridRic.row(), 128);
            vk::test::Tasto(f, Qt::Key_Down);
            attendi([&] { return f.GridRic.textMatrix(130, 0).startsWith(QLatin1String("   130")); });
            EXPECT_EQ(f.GridRic.textMatrix(129, 0).left(6), "   129");
            EXPECT_EQ(f.GridRic.textMatrix(130, 0).left(6), "   130");
            EXPECT_EQ(avvisi, 2);
        }
        vk::test::Tasto(f, Qt::Key_Return);
        EXPECT_EQ(aperture, 1);
        aperture = 0;
        f.unload();
    }
    EXPECT_EQ(righeDi(QStringLiteral("BolKey >= 1")), 300);
}

// The archive unreadable between the first page and the count: the
// Retry/Cancel box; Retry once it is back counts the whole list, Cancel
// shows no number for the total.
TEST_P(CercaboMQtConAltri, ACountThatFailsIsToldAndNeverShownAsANumber) {
    bolle(1, 300);
    for (const bool riprova : {true, false}) {
        SCOPED_TRACE(riprova ? "Retry" : "Cancel");
        CercaboM f;
        vk::test::ApriAttiva(f);
        int avvisi = 0;
        messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title != QLatin1String("RICERCA BOLLE")) return std::nullopt;
            ++avvisi;
            if (!riprova) return vk::vbCancel;
            altro->libera();
            return vk::vbRetry;
        };
        // The first page is read at once, the count once it is on screen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(altro->blocca()) << altro->errore().toStdString();
        attendi([&] { return f.StatusBar1.panelText(1).startsWith(QLatin1String("Tot.")); });
        EXPECT_EQ(avvisi, 1);
        EXPECT_EQ(f.StatusBar1.panelText(1), riprova ? "Tot. bolle= 300" : "Tot. bolle= ?");
        EXPECT_EQ(f.GridRic.rows(), riprova ? 301 : 129);
        altro->libera();
        f.unload();
    }
}

// Another user deletes 100 declarations and adds 10 once the list is
// counted: Down past the last row of the first page goes on to the next
// declaration, the list is counted again and holds every declaration there
// is, once, the cursor still on the same one; a header click that would
// keep the count counts again.
TEST_P(CercaboMQtConAltri, AListNeverSkipsNorRepeatsADeclarationThatOthersLeft) {
    bolle(1, 300);
    CercaboM f;
    estrai(f);
    ASSERT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 300");
    vk::test::TastoX();
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey <= 100"))) << altro->errore().toStdString();
    bolle(1001, 1010);
    // Down to the first row past the first page, no frame drawn on the way.
    for (int r = 1; r < 129; ++r) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(f.GridRic.row(), 129);
    EXPECT_EQ(f.GridRic.textMatrix(129, 0).left(6), "   129");
    attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 210"); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 210");
    EXPECT_EQ(f.GridRic.textMatrix(f.GridRic.row(), 0).left(6), "   129");
    EXPECT_EQ(elencoLetto(f), daA(101, 300) + daA(1001, 1010));

    // Sorted the other way, the same declarations, counted again since
    // others deleted 100 more.
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey > 200 AND BolKey <= 300"))) << altro->errore().toStdString();
    auto* t = qobject_cast<QTableView*>(widgetOf(f.GridRic));
    QHeaderView* testata = t->horizontalHeader();
    QTest::mouseClick(testata->viewport(), Qt::RightButton, {},
                      QPoint(testata->sectionViewportPosition(0) + testata->sectionSize(0) / 2, testata->height() / 2));
    attendi([&] { return f.StatusBar1.panelText(1) == QLatin1String("Tot. bolle= 110"); });
    EXPECT_EQ(f.StatusBar1.panelText(1), "Tot. bolle= 110");
    QList<int> attese = daA(101, 200) + daA(1001, 1010);
    std::reverse(attese.begin(), attese.end());
    EXPECT_EQ(elencoLetto(f), attese);
    f.unload();
}

// Enter on a declaration that another program deleted: told, the list read
// again with the cursor still in the grid; the button then leads back to
// the criteria, as after a count again, and Alt+X goes there.
TEST_P(CercaboMQtConAltri, AfterADeclarationThatIsGoneTheButtonLeadsBackToTheCriteria) {
    bolle(1, 9);
    CercaboM f;
    estrai(f);
    vk::test::TastoX();
    vk::test::PremiTasto(Qt::Key_Down);
    const int chiave = f.GridRic.textMatrix(2, 0).left(6).trimmed().toInt();
    ASSERT_TRUE(altro->esegui(QStringLiteral("DELETE FROM ModelloBase WHERE BolKey = %1").arg(chiave))) << altro->errore().toStdString();
    int avvisi = 0;
    messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
        if (r.text != QStringLiteral("ATTENZIONE LA BOLLA  %1  NON ESISTE PIU'").arg(chiave)) return std::nullopt;
        ++avvisi;
        return vk::vbOK;
    };
    vk::test::PremiTasto(Qt::Key_Return);
    attendi([&] { return avvisi > 0; });
    ASSERT_EQ(avvisi, 1);
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(f.GridRic));
    EXPECT_EQ(f.CmdRSeleziona.caption(), "&X RICERCA");
    vk::test::PremiTasto(Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(f.Btxt(1)));
    EXPECT_EQ(f.CmdRSeleziona.caption(), "&X SELEZIONA");
    messaggi.attesa = nullptr;
    f.unload();
}
