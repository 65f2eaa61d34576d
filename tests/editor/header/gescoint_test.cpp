// The co-holder pop-up on the scripted operator: its defaults, its checks of
// the two identifiers with their messages, the offer of the quick client
// entry, and what CONFERMA leaves in the record and in the header's fields.
#include "data/stato_dati.h"
#include "editor/header/gescoint.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class GesCointTest : public ::testing::Test {
protected:
    static TextBox& campo(FormDriver& d, int i) { return d.get<TextBox>(QStringLiteral("txt"), i); }
    static int corrente(FormDriver& d) { return d.focused() ? d.focused()->index() : -1; }
    vk::test::CompanyFixture company;
};

TEST_F(GesCointTest, DefaultsChecksAndConfermaReachTheRecordAndTheHeaderFields) {
    auto& r = stato::modello.RecTestata;
    r.Bol14DichiarantePiva = QStringLiteral("12345678903");
    r.Bol14Dichiarante1 = QStringLiteral("DICHIARANTE");
    r.Bol14Dichiarante[1] = QStringLiteral("MILANO");
    r.Bol02SpeditorePiva = QStringLiteral("9");
    r.Bol02Speditore[0] = QStringLiteral("SPEDITORE");
    CampiInMemoria testata;
    CheckedOperator op;
    op.expectBox(QStringLiteral("PARTITA IVA DELLO SPEDITORE ERRATA: CHECK-DIGIT=3"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 1"));
    op.expectBox(QStringLiteral("12345678903\nANAGRAFICA INESISTENTE: INSERISCI?"), vk::vbNo, QStringLiteral("VORKAN - ANAGRAFICA INESISTENTE"));
    op.expectBox(QStringLiteral("PARTITA IVA DEL COINTESTATARIO FORMALMENTE ERRATA"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 2"));
    // CONFERMA has no mouse-press guard: the empty field left is reported, and the click goes on.
    op.expectBox(QStringLiteral("PARTITA IVA DEL COINTESTATARIO FORMALMENTE ERRATA"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 2"));
    op.onShow(QStringLiteral("GesCoint"), [](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral(" COINTESTAZIONI:  9"));
        EXPECT_EQ(campo(d, 1).text(), QStringLiteral("12345678903"));
        EXPECT_EQ(campo(d, 3).text(), QStringLiteral("DICHIARANTE"));
        EXPECT_EQ(campo(d, 4).text(), QStringLiteral("MILANO"));
        EXPECT_EQ(campo(d, 5).text(), QStringLiteral("SPEDITORE"));
        EXPECT_TRUE(campo(d, 8).visible());
        campo(d, 1).setText(QStringLiteral("12345678901"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 1);
        campo(d, 1).setText(QStringLiteral("12345678903"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        campo(d, 2).setText(QString());
        campo(d, 8).setText(QStringLiteral("NON NUMERO"));
        d.click(QStringLiteral("CONFERMA"));
    });
    MostraGesCoint(&testata, QStringLiteral("9"));
    EXPECT_EQ(r.BolCFPI1, QStringLiteral("12345678903"));
    EXPECT_EQ(QString(r.Bol02Speditore[0]).trimmed(), QStringLiteral("DICHIARANTE"));
    EXPECT_EQ(QString(r.Bol02SpeditorePiva).trimmed(), QStringLiteral("9"));
    EXPECT_EQ(stato::modello.FatturaCointestazione, QStringLiteral("0"));
    // The header's save copies its fields over these members: they agree.
    EXPECT_EQ(testata.testo(1), QStringLiteral("9"));
    EXPECT_EQ(testata.testo(2), QStringLiteral("DICHIARANTE"));
    EXPECT_EQ(testata.testo(3), QStringLiteral("MILANO"));
    EXPECT_EQ(stato::messaggi.CampoErrato, 0);
}

TEST_F(GesCointTest, CodeSevenHasNoInvoiceAndUscitaChangesNothing) {
    stato::modello.RecTestata.BolCFPI1 = QStringLiteral("AAA");
    CheckedOperator op;
    op.onShow(QStringLiteral("GesCoint"), [](FormDriver& d) {
        EXPECT_FALSE(campo(d, 8).visible());
        EXPECT_FALSE(d.get<Label>(QStringLiteral("lbFatt")).visible());
        campo(d, 3).setText(QStringLiteral("CAMBIATO"));
        d.click(QStringLiteral("USCITA"));
    });
    MostraGesCoint(nullptr, QStringLiteral("7"));
    EXPECT_EQ(stato::modello.RecTestata.BolCFPI1, QStringLiteral("AAA"));
    EXPECT_TRUE(QString(stato::modello.RecTestata.Bol02Speditore[0]).trimmed().isEmpty());
}

}  // namespace

#include "editor/header/gescoint8.h"

namespace {

TEST_F(GesCointTest, GroupageChecksItsTwoFieldsAndConfermaWritesTheHeaderFields) {
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("MITTENTE");
    CampiInMemoria testata;
    CheckedOperator op;
    op.expectBox(QStringLiteral("PARTITA IVA DELLO SPEDITORE FORMALMENTE ERRATA"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 1"));
    op.expectBox(QStringLiteral("INDICARE I DATI DELLO SPEDITORE"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 2"));
    op.onShow(QStringLiteral("GesCoint8"), [](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("SERVIZIO A GROUPAGE"));
        EXPECT_EQ(campo(d, 2).text(), QStringLiteral("MITTENTE"));
        campo(d, 1).setText(QStringLiteral("123"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 1);
        campo(d, 1).setText(QString());
        d.press(vbKeyDown);
        campo(d, 2).setText(QString());
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        campo(d, 2).setText(QStringLiteral("GROUPAGE SRL"));
        d.press(vbKeyDown);
        d.click(QStringLiteral("CONFERMA"));
    });
    MostraGesCoint8(&testata);
    EXPECT_EQ(testata.testo(2), QStringLiteral("GROUPAGE SRL"));
    EXPECT_EQ(QString(stato::modello.RecTestata.Bol02SpeditorePiva).trimmed(), QStringLiteral("8"));
}

}  // namespace
