// The packages pop-up, driven by the scripted operator on a small company.
#include "data/stato_dati.h"
#include "editor/articles/gescolli.h"
#include "platform/core/message_box.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

class Packages : public ::testing::Test {
protected:
    void SetUp() override {
        stato::modello.RecArticolo = TipoRecArticolo{};
        stato::ricerca.UltimoCodiceCollo.clear();
        for (const auto& [codice, descrizione, zero] :
             {std::tuple{"CT", "CARTONI", 0}, std::tuple{"CTG", "CARTONI GRANDI", 0}, std::tuple{"CTP", "CARTONI PICCOLI", 0},
              std::tuple{"PL", "PALLET", 0}, std::tuple{"SF", "SFUSO", 1}})
            company_.sql("INSERT INTO TabellaTipoColli (TclCodice, TclDescrizioneLingua1, TclAmmessoZeroValore) VALUES (?, ?, ?)",
                         {codice, descrizione, zero});
    }

    void mostra(ScriptedOperator::Script script) {
        op_.onShow("GesColli", std::move(script));
        MostraGesColli(nullptr);
    }

    static QStringList campi(FormDriver& d) {
        QStringList out;
        // The rows show the record's fixed-width texts: compared trimmed.
        for (int n = 1; n <= 6; ++n) out << d.get<TextBox>("Ftxt", n).text().trimmed();
        return out;
    }

    // The error box's text as the operator reads it.
    static QString corpo(const QString& messaggio) {
        const int rientro = int(std::nearbyint((40 - int(messaggio.size())) / 2.0));
        return QString(rientro, QLatin1Char(' ')) + messaggio + QLatin1Char('\n') + QString(40, QLatin1Char('_')) +
               QStringLiteral("\n\n        FORZATURA DELL'ERRORE?");
    }

    CompanyFixture company_;
    CheckedOperator op_;
};

}  // namespace

TEST(PackageLine, QuantitiesAndDescriptions) {
    struct Caso {
        int q1;
        const char* d1;
        int q2;
        const char* d2;
        QString attesa;
    };
    const Caso casi[] = {
        {10, "CARTONI", 0, "", QStringLiteral("10 CARTONI        ") + QString(18, QLatin1Char(' '))},
        {0, "", 0, "", QString(35, QLatin1Char(' '))},
        {3, "PALLET", 1234567, "SFUSO", QStringLiteral("3 PALLET          1234567 SFUSO          ")},
    };
    for (const Caso& c : casi) {
        const QString riga = RigaColli(c.q1, QString::fromUtf8(c.d1), c.q2, QString::fromUtf8(c.d2));
        EXPECT_EQ(riga.size(), 73);
        EXPECT_EQ(riga.trimmed(), c.attesa.trimmed()) << c.d1;
        EXPECT_EQ(riga.left(c.attesa.size()), c.attesa) << c.d1;
    }
}

TEST_F(Packages, CodeEnterSkipsToTheQuantityAndConfermaWritesTheRecord) {
    stato::ricerca.UltimoCodiceCollo = "PL";
    mostra([](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("GESTIONE COLLI"));
        // A blank first code opens with the one left at the last close, its description empty.
        EXPECT_EQ(campi(d), (QStringList{"PL", "", "0", "", "", "0"}));
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(1)"));
        d.type("ct").press(vbKeyReturn);
        // The type found fills its description and Enter passes over it.
        EXPECT_EQ(d.get<TextBox>("Ftxt", 2).text(), QStringLiteral("CARTONI"));
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(3)"));
        d.type("1x0").press(vbKeyReturn);
        EXPECT_EQ(d.get<TextBox>("Ftxt", 3).text(), QStringLiteral("10"));
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(4)"));
        // Row 2 left without a code is done: its quantity is 0 and CONFERMA is next.
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("CmdCol(0)"));
        EXPECT_EQ(d.get<TextBox>("Ftxt", 6).text(), QStringLiteral("0"));
        d.click("CONFERMA");
    });
    const auto& a = stato::modello.RecArticolo;
    EXPECT_EQ(a.BolCodColli1.testo(), QStringLiteral("CT   "));
    EXPECT_EQ(a.BolDesColli1.trimmed(), QStringLiteral("CARTONI"));
    EXPECT_EQ(a.BolQtaColli1, 10);
    EXPECT_EQ(a.BolCodColli2.trimmed(), QString());
    EXPECT_EQ(a.BolQtaColli2, 0);
    EXPECT_EQ(a.Bol31Descrizione[0].testo(), RigaColli(10, "CARTONI", 0, ""));
    EXPECT_TRUE(a.Bol31Descrizione[0].testo().startsWith(QStringLiteral("10 CARTONI ")));
    EXPECT_EQ(stato::ricerca.UltimoCodiceCollo, QStringLiteral("CT"));
}

TEST_F(Packages, RefusedChecksLeaveTheRecordAndUscitaChangesNothing) {
    auto& a = stato::modello.RecArticolo;
    a.BolCodColli1 = "PL";
    a.BolDesColli1 = "PALLET";
    a.BolQtaColli1 = 4;
    a.Bol31Descrizione[0] = "4 PALLET";
    const TipoRecArticolo prima = a;
    mostra([this](FormDriver& d) {
        EXPECT_EQ(campi(d), (QStringList{"PL", "PALLET", "4", "", "", "0"}));
        // A code that is not in the table; No keeps the pop-up open on it.
        d.type("ZZ");
        op_.expectBox(corpo("PRIMO TIPO COLLI NON CODIFICATO"), vk::vbNo, "VORKAN - ERRORE (1)");
        d.click("CONFERMA");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(1)"));
        // A blank code passes, but row 1 then refuses a quantity of 0.
        d.type(" ").press(vbKeyDown).press(vbKeyDown).type("0");
        op_.expectBox(corpo("INDICARE LA PRIMA QUANTITA' COLLI"), vk::vbNo, "VORKAN - ERRORE (3)");
        d.click("CONFERMA");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(3)"));
        d.press(vbKeyF2);
    });
    EXPECT_EQ(a.BolCodColli1, prima.BolCodColli1);
    EXPECT_EQ(a.BolDesColli1, prima.BolDesColli1);
    EXPECT_EQ(a.BolQtaColli1, 4);
    EXPECT_EQ(a.Bol31Descrizione[0], prima.Bol31Descrizione[0]);
    EXPECT_EQ(stato::ricerca.UltimoCodiceCollo, QStringLiteral(" "));

    // Forced with Yes, the rows are written as they stand (a code not found
    // admits a quantity of 0, as a type that allows it does).
    mostra([this](FormDriver& d) {
        d.type("ZZ").press(vbKeyDown).press(vbKeyDown).type("0");
        op_.expectBox(corpo("PRIMO TIPO COLLI NON CODIFICATO"), vk::vbYes, "VORKAN - ERRORE (1)");
        d.click("CONFERMA");
    });
    EXPECT_EQ(a.BolCodColli1.trimmed(), QStringLiteral("ZZ"));
    EXPECT_EQ(a.BolQtaColli1, 0);
}

TEST_F(Packages, ZeroQuantitiesByRowAndType) {
    mostra([this](FormDriver& d) {
        // A type admitting 0 takes it; row 2 without a code takes it too.
        d.type("SF").press(vbKeyDown).press(vbKeyDown).type("0");
        d.click("CONFERMA");
    });
    EXPECT_EQ(stato::modello.RecArticolo.BolCodColli1.trimmed(), QStringLiteral("SF"));
    EXPECT_EQ(stato::modello.RecArticolo.BolDesColli1.trimmed(), QStringLiteral("SFUSO"));

    mostra([this](FormDriver& d) {
        d.focus("Ftxt", 4).type("PL").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(6)"));
        d.type("0");
        op_.expectBox(corpo("INDICARE LA SECONDA QUANTITA' COLLI"), vk::vbNo, "VORKAN - ERRORE (6)");
        d.click("CONFERMA");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(6)"));
        // Seven digits fill the field and move on as Down does; the largest quantity passes.
        d.type("9999999");
        EXPECT_EQ(d.focusedName(), QStringLiteral("Ftxt(1)"));
        d.click("CONFERMA");
    });
    EXPECT_EQ(stato::modello.RecArticolo.BolQtaColli2, 9999999);
}

TEST_F(Packages, DescriptionSearch) {
    mostra([this](FormDriver& d) {
        // One match is taken at once; a changed description clears the code first.
        d.focus("Ftxt", 2).type("PAL").press(vbKeyReturn);
        EXPECT_EQ(campi(d).mid(0, 2), (QStringList{"PL", "PALLET"}));
        // Several matches open the package list; its choice is taken.
        op_.onShow("EleColli", [](FormDriver& l) {
            auto& lista = l.get<ListBox>("ListaColli");
            ASSERT_EQ(lista.listCount(), 3);
            EXPECT_EQ(lista.list(0), QStringLiteral("CT    CARTONI                        N"));
            l.clickLine("ListaColli", 2).click("CONFERMA");
        });
        d.focus("Ftxt", 2).type("CART").press(vbKeyReturn);
        EXPECT_EQ(campi(d).mid(0, 2), (QStringList{"CTP", "CARTONI PICCOLI"}));
        // An unchanged description keeps its code without searching.
        d.focus("Ftxt", 2).press(vbKeyReturn);
        EXPECT_EQ(d.get<TextBox>("Ftxt", 1).text(), QStringLiteral("CTP"));
        // F4 always shows the list; its USCITA changes nothing.
        op_.onShow("EleColli", [](FormDriver& l) { l.click("USCITA"); });
        d.focus("Ftxt", 5).press(vbKeyF4);
        EXPECT_EQ(d.get<TextBox>("Ftxt", 4).text().trimmed(), QString());
        // No match leaves the code blank.
        d.focus("Ftxt", 5).type("CASSE").press(vbKeyReturn);
        EXPECT_EQ(d.get<TextBox>("Ftxt", 4).text(), QStringLiteral(" "));
        d.click("USCITA");
    });
    EXPECT_EQ(stato::modello.RecArticolo.BolCodColli1.trimmed(), QString());
}

TEST_F(Packages, TableThatCannotBeOpened) {
    company_.sql("DROP TABLE TabellaTipoColli");
    op_.expectBox("ERRORE IN APERTURA ARCHIVIO COLLI", vk::vbRetry, "VORKAN - ERRORE");
    op_.expectBox("ERRORE IN APERTURA ARCHIVIO COLLI", vk::vbCancel, "VORKAN - ERRORE");
    stato::modello.RecArticolo.BolQtaColli1 = 5;
    mostra([](FormDriver& d) {
        EXPECT_EQ(campi(d), (QStringList{"", "", "", "", "", ""}));
        d.click("USCITA");
    });
    EXPECT_EQ(stato::modello.RecArticolo.BolQtaColli1, 5);
}
