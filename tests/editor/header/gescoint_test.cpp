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

// Both dialogs, GesCoint and GesCoint8, are tested on this fixture. A test lists the message boxes
// it expects in the order they come up, registers with onShow what the operator does in each form,
// and calls the Mostra function. The onShow script runs while the dialog is open, so checks on
// fields and focus belong inside it, and checks on the record and on the header's fields belong
// after the call. The record is the global stato::modello.
class GesCointTest : public ::testing::Test {
protected:
    // The index is the dialog's own field number, the same one the titles quote: "ERRORE N. 2"
    // goes with the focus held on txt(2).
    static TextBox& campo(FormDriver& d, int i) { return d.get<TextBox>(QStringLiteral("txt"), i); }
    // Gives -1 when nothing has the focus. The index does not say which control array it belongs
    // to, so a focus on a button is checked through focusedName() instead.
    static int corrente(FormDriver& d) { return d.focused() ? d.focused()->index() : -1; }
    vk::test::CompanyFixture company;
};

// The co-holder's identifier ends in BolCFPI1, while the consignor's identifier keeps the code "9"
// the dialog was opened with. The name and place go into the consignor's lines and, through
// testata, into header fields 2 and 3.
TEST_F(GesCointTest, DefaultsChecksAndConfermaReachTheRecordAndTheHeaderFields) {
    auto& r = stato::modello.RecTestata;
    // A VAT number whose check digit is right. Of the first ten digits, those in odd places add up
    // to 1+3+5+7+9=25; those in even places, doubled and less 9 when above 9, to 4+8+3+7+0=22. The
    // sum is 47, and 3 more make 50, so the last digit must be 3.
    r.Bol14DichiarantePiva = QStringLiteral("12345678903");
    r.Bol14Dichiarante1 = QStringLiteral("DICHIARANTE");
    r.Bol14Dichiarante[1] = QStringLiteral("MILANO");
    r.Bol02SpeditorePiva = QStringLiteral("9");
    r.Bol02Speditore[0] = QStringLiteral("SPEDITORE");
    CampiInMemoria testata;
    CheckedOperator op;
    // Comes from the first press of Down, on 12345678901: the check digit worked out is 3, not 1,
    // and the message quotes it.
    op.expectBox(QStringLiteral("PARTITA IVA DELLO SPEDITORE ERRATA: CHECK-DIGIT=3"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 1"));
    // The corrected identifier is well formed but belongs to no client. The answer No declines the
    // quick entry, and the focus still goes on to field 2.
    op.expectBox(QStringLiteral("12345678903\nANAGRAFICA INESISTENTE: INSERISCI?"), vk::vbNo, QStringLiteral("VORKAN - ANAGRAFICA INESISTENTE"));
    // From the press of Down on field 2 as the dialog opened it: the focus stays there.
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
        // Differs from the good identifier in its last digit alone, so it is the check digit that
        // is refused, not the length or the characters.
        campo(d, 1).setText(QStringLiteral("12345678901"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 1);
        campo(d, 1).setText(QStringLiteral("12345678903"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        campo(d, 2).setText(QString());
        // Text that is no number in the invoice field does not stop CONFERMA:
        // FatturaCointestazione reads "0" afterwards.
        campo(d, 8).setText(QStringLiteral("NON NUMERO"));
        d.click(QStringLiteral("CONFERMA"));
    });
    MostraGesCoint(&testata, QStringLiteral("9"));
    // BolCFPI1 takes field 1 of the dialog. The consignor's first line, SPEDITORE before the call,
    // now holds field 3, the declarant's name.
    EXPECT_EQ(r.BolCFPI1, QStringLiteral("12345678903"));
    EXPECT_EQ(QString(r.Bol02Speditore[0]).trimmed(), QStringLiteral("DICHIARANTE"));
    EXPECT_EQ(QString(r.Bol02SpeditorePiva).trimmed(), QStringLiteral("9"));
    EXPECT_EQ(stato::modello.FatturaCointestazione, QStringLiteral("0"));
    // The header's save copies its fields over these members: they agree.
    EXPECT_EQ(testata.testo(1), QStringLiteral("9"));
    EXPECT_EQ(testata.testo(2), QStringLiteral("DICHIARANTE"));
    EXPECT_EQ(testata.testo(3), QStringLiteral("MILANO"));
    // Four messages were shown on the way, yet no field error is left pending for the header once
    // the dialog has closed.
    EXPECT_EQ(stato::messaggi.CampoErrato, 0);
}

// "AAA" and "CAMBIATO" are marks: the first must survive USCITA, and the second, typed into the
// name field, must not reach the record. No message box is expected, so leaving this way reports
// nothing.
TEST_F(GesCointTest, CodeSevenHasNoInvoiceAndUscitaChangesNothing) {
    stato::modello.RecTestata.BolCFPI1 = QStringLiteral("AAA");
    CheckedOperator op;
    op.onShow(QStringLiteral("GesCoint"), [](FormDriver& d) {
        // Field 8 and its label lbFatt go together: both are hidden for code 7, whereas field 8 is
        // visible for code 9.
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

// An identifier that is filled in badly is refused, but a blank one is accepted; a blank name is
// refused, but the name of no client is accepted once the offer to enter it is declined. This is
// the path of a consignor known by name alone.
TEST_F(GesCointTest, GroupageChecksItsTwoFieldsAndConfermaWritesTheHeaderFields) {
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("MITTENTE");
    CampiInMemoria testata;
    CheckedOperator op;
    // The three boxes belong, in order, to the identifier "123", the blank name and the name
    // GROUPAGE SRL.
    op.expectBox(QStringLiteral("PARTITA IVA DELLO SPEDITORE FORMALMENTE ERRATA"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 1"));
    op.expectBox(QStringLiteral("INDICARE I DATI DELLO SPEDITORE"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 2"));
    // The title has two blanks and no dash, unlike the co-holder dialog's "VORKAN - ANAGRAFICA
    // INESISTENTE", and the text does not quote the identifier.
    op.expectBox(QStringLiteral("ANAGRAFICA SPEDITORE INESISTENTE: INSERISCI?"), vk::vbNo, QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE"));
    op.onShow(QStringLiteral("GesCoint8"), [](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("SERVIZIO A GROUPAGE"));
        EXPECT_EQ(campo(d, 2).text(), QStringLiteral("MITTENTE"));
        campo(d, 1).setText(QStringLiteral("123"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 1);
        // No box is expected for the blank identifier, so this press of Down takes the focus to
        // field 2, where the next check happens.
        campo(d, 1).setText(QString());
        d.press(vbKeyDown);
        campo(d, 2).setText(QString());
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        campo(d, 2).setText(QStringLiteral("GROUPAGE SRL"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 3) << "a name of no client, not entered, is no error";
        d.click(QStringLiteral("CONFERMA"));
    });
    MostraGesCoint8(&testata);
    EXPECT_EQ(testata.testo(2), QStringLiteral("GROUPAGE SRL"));
    // With field 1 left blank, CONFERMA leaves "8" as the consignor's identifier in the record.
    EXPECT_EQ(QString(stato::modello.RecTestata.Bol02SpeditorePiva).trimmed(), QStringLiteral("8"));
}

// A client found by its identifier fills the lines from the name on,
// passing over the empty ones; the lines left below the place are blanked,
// line 5 keeps nothing, line 6 is not touched, and the focus goes to
// CONFERMA. USCITA then shows the client's identifier in header field 1.
TEST_F(GesCointTest, GroupageFillsTheLinesFromTheClientFoundAndUscitaShowsItsIdentifier) {
    // The extended name and the address are empty, so the place line moves up to field 3, straight
    // after the name. The identifier is what the dialog finds the client by.
    company.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliRagsocEstesa, CliIndirizzo, CliLocalita, CliCap, "
                "CliProvincia, CliPartitaIva) VALUES (7, 'SPEDIZIONI SRL', 'SPEDIZIONI', '', '', 'COMO', '22100', 'CO', "
                "'12345678903')");
    // Old texts in all five lines, to show which are replaced. Line k appears in field k+1, so
    // "VECCHIA 5" is looked for in field 6.
    for (int k = 0; k < 5; ++k) stato::modello.RecTestata.Bol02Speditore[size_t(k)] = QStringLiteral("VECCHIA %1").arg(k + 1);
    CampiInMemoria testata;
    CheckedOperator op;
    op.onShow(QStringLiteral("GesCoint8"), [](FormDriver& d) {
        campo(d, 1).setText(QStringLiteral("12345678903"));
        d.press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), QStringLiteral("CmdCoin(0)"));
        EXPECT_EQ(campo(d, 2).text(), QStringLiteral("SPEDIZIONI SRL"));
        // The place line is filled out so that the province ends it: "22100 COMO" takes 10
        // characters, then come 22 blanks and " CO" with 3, 35 in all.
        EXPECT_EQ(campo(d, 3).text(), QStringLiteral("22100 COMO") + QString(22, QLatin1Char(' ')) + QStringLiteral(" CO"));
        EXPECT_EQ(campo(d, 3).text().size(), 35);
        // A blanked line holds one space, not an empty text, so the comparison is made without
        // trimming.
        EXPECT_EQ(campo(d, 4).text(), QStringLiteral(" "));
        EXPECT_EQ(campo(d, 5).text(), QStringLiteral(" "));
        EXPECT_EQ(campo(d, 6).text(), QStringLiteral("VECCHIA 5"));
        d.click(QStringLiteral("USCITA"));
    });
    MostraGesCoint8(&testata);
    const auto& r = stato::modello.RecTestata;
    // USCITA does not undo what finding the client did: the record already holds the identifier
    // and the name. GesCoint differs here, as its USCITA leaves the record alone.
    EXPECT_EQ(QString(r.Bol02SpeditorePiva).trimmed(), QStringLiteral("12345678903"));
    EXPECT_EQ(QString(r.Bol02Speditore[0]).trimmed(), QStringLiteral("SPEDIZIONI SRL"));
    EXPECT_EQ(testata.testo(1), QStringLiteral("12345678903"));
    EXPECT_TRUE(testata.testo(2).isEmpty()) << "USCITA writes only field 1";
}

// F4 on the name opens the client search on field 1's identifier; the
// client chosen fills the lines as one found does. Left without a choice,
// nothing changes.
TEST_F(GesCointTest, GroupageF4SearchesTheClientsFromTheIdentifier) {
    // The extended name and the address are filled in this time, so fields 2, 3 and 4 each take a
    // line and the blank place falls on field 5.
    company.sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliAcronimo, CliRagsocEstesa, CliIndirizzo, CliPartitaIva) "
                "VALUES (7, 'SPEDIZIONI SRL', 'SPEDIZIONI', 'SPEDIZIONI INTERNAZIONALI', 'VIA PO 3', '12345678903')");
    CheckedOperator op;
    // Scripts for the same form are used in the order they are registered: the first search is
    // left without a choice, the second picks the client. They stand before the script of
    // GesCoint8 although that form opens first, because each script is matched by the form's name.
    op.onShow(QStringLiteral("Cercacli"), [](FormDriver& ricerca) {
        EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodiceFiscale.trimmed(), QStringLiteral("1234"));
        ricerca.click(QStringLiteral("CmdR"), 0);
    });
    op.onShow(QStringLiteral("Cercacli"), [](FormDriver& ricerca) {
        ricerca.get<TextBox>(QStringLiteral("Btxt"), 2).setText(QStringLiteral("12345678903"));
        ricerca.click(QStringLiteral("CmdR"), 3);
        ricerca.doubleClickLine(QStringLiteral("GridRic"), 2);
    });
    op.onShow(QStringLiteral("GesCoint8"), [](FormDriver& d) {
        // Too short to be a valid identifier, yet F4 brings up no message: the search starts from
        // whatever the field holds.
        campo(d, 1).setText(QStringLiteral("1234"));
        d.press(vbKeyF4);
        EXPECT_EQ(campo(d, 1).text(), QStringLiteral("1234"));
        EXPECT_EQ(corrente(d), 1);
        d.press(vbKeyF4);
        EXPECT_EQ(campo(d, 1).text(), QStringLiteral("12345678903"));
        EXPECT_EQ(campo(d, 2).text(), QStringLiteral("SPEDIZIONI SRL"));
        EXPECT_EQ(campo(d, 3).text(), QStringLiteral("SPEDIZIONI INTERNAZIONALI"));
        EXPECT_EQ(campo(d, 4).text(), QStringLiteral("VIA PO 3"));
        EXPECT_TRUE(campo(d, 5).text().trimmed().isEmpty()) << "the place line of a client without a place";
        EXPECT_EQ(d.focusedName(), QStringLiteral("CmdCoin(0)"));
        d.click(QStringLiteral("CONFERMA"));
    });
    MostraGesCoint8(nullptr);
    // The identifier of the client picked in the search is what CONFERMA stores, not the "1234"
    // typed. The header pointer is null in this test, so the record alone is checked.
    EXPECT_EQ(stato::modello.RecTestata.BolCFPI1, QStringLiteral("12345678903"));
}

// A consignor of no client: Yes opens the quick client entry, handed the
// name (field 2) or the identifier (field 1). A client entered fills the
// lines and the focus goes to line 5; an entry left leaves the field in
// error with its message.
TEST_F(GesCointTest, GroupageEntersAMissingConsignorOrReportsTheFieldLeftWithout) {
    company.sql("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione) VALUES ('005', 'IT', 'ITALIA')");
    CheckedOperator op;
    // Three offers are answered Yes. The first entry is completed with CmdI(0), so no error
    // follows; the second and third are left with CmdI(1), and each brings the error box of the
    // field that started it.
    op.expectBox(QStringLiteral("ANAGRAFICA SPEDITORE INESISTENTE: INSERISCI?"), vk::vbYes, QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE"));
    op.onShow(QStringLiteral("InsClie"), [](FormDriver& q) {
        EXPECT_EQ(q.get<TextBox>(QStringLiteral("txt"), 3).text().trimmed(), QStringLiteral("NUOVO SPEDITORE"));
        EXPECT_FALSE(q.get<TextBox>(QStringLiteral("txt"), 3).enabled()) << "the name was handed in";
        q.focus(QStringLiteral("txt"), 2).type(QStringLiteral("12345678903"));
        q.click(QStringLiteral("CmdI"), 0);
    });
    op.expectBox(QStringLiteral("ANAGRAFICA SPEDITORE INESISTENTE: INSERISCI?"), vk::vbYes, QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE"));
    op.onShow(QStringLiteral("InsClie"), [](FormDriver& q) {
        // The identifier passes the check digit (the sums are 20 and 23, 43 in all, and 7 more
        // make 50), so it gets as far as the offer instead of being refused for its form.
        EXPECT_EQ(q.get<TextBox>(QStringLiteral("txt"), 2).text().trimmed(), QStringLiteral("01234567897"));
        q.click(QStringLiteral("CmdI"), 1);
    });
    op.expectBox(QStringLiteral("PARTITA IVA DELLO SPEDITORE NON INDICATA"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 1"));
    op.expectBox(QStringLiteral("ANAGRAFICA SPEDITORE INESISTENTE: INSERISCI?"), vk::vbYes, QStringLiteral("VORKAN  ANAGRAFICA INESISTENTE"));
    op.onShow(QStringLiteral("InsClie"), [](FormDriver& q) { q.click(QStringLiteral("CmdI"), 1); });
    op.expectBox(QStringLiteral("INDICARE I DATI DELLO SPEDITORE"), vk::vbOK, QStringLiteral("VORKAN - ERRORE N. 2"));
    op.onShow(QStringLiteral("GesCoint8"), [](FormDriver& d) {
        // The name is typed in lower case and comes out in capitals, both in the quick entry and
        // in field 2. The focus then goes to field 5, not to CONFERMA as it does for a client
        // found.
        d.focus(QStringLiteral("txt"), 2).type(QStringLiteral("nuovo speditore")).press(vbKeyReturn);
        EXPECT_EQ(corrente(d), 5);
        EXPECT_EQ(campo(d, 1).text(), QStringLiteral("12345678903"));
        EXPECT_EQ(campo(d, 2).text(), QStringLiteral("NUOVO SPEDITORE"));
        // An identifier of no client, the entry left: error 1.
        d.focus(QStringLiteral("txt"), 1);
        campo(d, 1).setText(QStringLiteral("01234567897"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 1);
        // A name of no client, the entry left: error 2.
        campo(d, 1).setText(QString());
        d.press(vbKeyDown);
        campo(d, 2).setText(QStringLiteral("ALTRO"));
        d.press(vbKeyDown);
        EXPECT_EQ(corrente(d), 2);
        d.click(QStringLiteral("USCITA"));
    });
    MostraGesCoint8(nullptr);
    // The client entered earlier had been current; after two entries left without a client, none
    // is.
    EXPECT_EQ(stato::esiti.ClienteCorrente.CliCodice, 0);
}

}  // namespace
