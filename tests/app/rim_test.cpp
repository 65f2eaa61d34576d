/*
 * Exercises the masks that say which fields a catalogue entry uses, first as plain strings and
 * then through the SelezioneCampi forms. A mask holds one letter per field: S for the BOLLA (mode
 * 0), C for the DISTINTA (mode 1), T for both and '.' for neither. The form tests fill a test
 * company's tables, press a button on the Startup edit page, work the form that opens through
 * FormDriver and read the masks back from TabellaModelli. Mask positions count from field 1, so
 * field 4 is the letter at index 3.
 */
#include "app/selezione_campi.h"
#include "app/startup.h"
#include "data/stato_dati.h"
#include "data/tipo_dichiarazione.h"
#include "tests/app/ditta_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::DittaProva;

// The twenty rows cross both modes, five starting letters and both states of the selection.
// Selecting adds the mode's letter, so C in mode 0 becomes T; deselecting takes it away, so T in
// mode 0 becomes C and a lone S becomes '.'. A blank that is not selected stays blank and does not
// turn into '.'.
TEST(RiquadriMaschere, ConfirmSetsTheModeFlagAndKeepsTheOther) {
    struct Caso {
        int modo;
        char prima;
        bool selezionato;
        char dopo;
    } const casi[] = {
        {0, ' ', true, 'S'}, {0, '.', true, 'S'}, {0, 'S', true, 'S'}, {0, 'C', true, 'T'}, {0, 'T', true, 'T'},
        {0, ' ', false, ' '}, {0, '.', false, '.'}, {0, 'S', false, '.'}, {0, 'C', false, 'C'}, {0, 'T', false, 'C'},
        {1, ' ', true, 'C'}, {1, '.', true, 'C'}, {1, 'S', true, 'T'}, {1, 'C', true, 'C'}, {1, 'T', true, 'T'},
        {1, ' ', false, ' '}, {1, '.', false, '.'}, {1, 'S', false, 'S'}, {1, 'C', false, '.'}, {1, 'T', false, 'S'},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.modo << " '" << c.prima << "' " << c.selezionato);
        // Position 2 carries the case; positions beyond the form's last field stay as they are.
        const QString prima = QStringLiteral("T") + QChar(c.prima) + QStringLiteral("SX");
        // The callback answers true for every position but 2, so an update running past the last
        // field would show: in mode 1 the S at position 3 would become T and the check on "SX"
        // would fail.
        const QString dopo = MascheraAggiornata(prima, 2, c.modo, [&](int i) { return i == 2 ? c.selezionato : true; });
        // The four letters passed in come back padded to the full 100.
        EXPECT_EQ(dopo.size(), 100);
        EXPECT_EQ(dopo.at(1), QChar(c.dopo));
        EXPECT_EQ(dopo.mid(2, 2), "SX");
        // Reading the new letter back in the same mode must give the selection that produced it.
        EXPECT_EQ(PosizioneSelezionata(QChar(c.dopo), c.modo), c.selezionato);
    }
    // A mask already set up is not set up again; a blank one takes the
    // mode's letter where the field is empty.
    auto vuoti = [](int i) { return i != 2; };
    // Field 2 is the only one reported as filled. This mask already has letters, so mode 1 leaves
    // the S of field 1 alone and the string is only padded.
    EXPECT_EQ(MascheraIniziale("S.C", 3, 1, vuoti).left(4), "S.C ");
    EXPECT_EQ(MascheraIniziale("", 3, 1, vuoti).left(4), "C.C ");
    // A hundred spaces count as a mask not set up. Fields 1 and 3 are empty and take S, field 2
    // has a value and takes '.', and position 4 stays blank because the form has three fields.
    EXPECT_EQ(MascheraIniziale(QString(100, ' '), 3, 0, vuoti).left(4), "S.S ");
}

namespace {

// A catalogue entry AB with its BOLLA model 10 (header, footer, article 1)
// and its DISTINTA model 11 (nothing stored), opened on the edit page.
struct Riquadri {
    DittaProva ditta;
    CheckedOperator op;
    // Set by the constructor to the window that avvia returns by reference; nothing here deletes
    // it.
    Startup* f = nullptr;

    // An empty argument is stored as NULL, a mask never set up, so the form works out the letters
    // from the values it shows. A mask passed in is stored as given.
    explicit Riquadri(const QString& testa = QString(), const QString& corpo = QString()) {
        ditta.sql("INSERT INTO TabellaModelli (DicImEx, DicCodice, DicNome, DicBolla, DicDistinta, CmpTesta, CmpCorpo) "
                  "VALUES ('I', 'AB', 'PRIMO', 10, 11, ?, ?)",
                  {testa.isEmpty() ? QVariant() : QVariant(testa), corpo.isEmpty() ? QVariant() : QVariant(corpo)});
        // One real value and one "0": the first must come up excluded on the header, the second
        // selected like an empty field.
        ditta.sql("INSERT INTO ModelloBase (BolKey, BolImEx, BolDichiarante, Bol02SpeditorePiva, Bol03Casella1) "
                  "VALUES (10, 'I', 'AB', '01234567890', '0')");
        ditta.sql("INSERT INTO ModelloPiede (BolBaseRif, Bol48DilazioniPagamento, BolBDescrizione1, Bol54Luogo) "
                  "VALUES (10, 'DIL', '~RIGA COMPRESSA', '0')");
        ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol33Taric8) VALUES (10, 1, '12345678')");
        // The rows are in place before the program starts, and the code is set before cmdScegli,
        // which opens the entry it names.
        f = &ditta.avvia();
        f->CodTab.setText("AB");
        FormDriver(*f, &op).click(f->cmdScegli);
    }
    // Goes through the edit page's own buttons, 0 for the BOLLA and 1 for the DISTINTA. Tests keep
    // using the returned reference after the form closes, to check isLoaded().
    SelezioneCampi& apri(int modo) {
        FormDriver(*f, &op).click(modo == 0 ? f->cmdRiquadriBolla : f->cmdRiquadriDistinta);
        SelezioneCampi* testa = SelezioneCampiAperta(SelezioneCampi::Testa);
        EXPECT_NE(testa, nullptr);
        return *testa;
    }
    // The query has no WHERE, so it relies on the single catalogue row the constructor inserts.
    // The column name is pasted into the text because a bound value cannot name a column.
    QString memorizzata(const char* colonna) const {
        return ditta.valore(QStringLiteral("SELECT %1 FROM TabellaModelli").arg(colonna)).toString();
    }
};

}  // namespace

TEST(RiquadriForm, BlankHeaderMaskIsSetUpFromTheValuesShown) {
    Riquadri r;
    SelezioneCampi& testa = r.apri(0);
    EXPECT_EQ(testa.caption(), "     TESTATA - IMPOSTAZIONE DEI CAMPI UTILI PER IL MODELLO  'AB'");
    EXPECT_EQ(testa.campo(1).text(), "01234567890");
    EXPECT_EQ(testa.campo(66).text(), "DIL");  // box 48, from the footer row
    EXPECT_FALSE(testa.selezionato(1));
    EXPECT_TRUE(testa.selezionato(36));  // "0" counts as empty on the header
    EXPECT_TRUE(testa.selezionato(2));
    FormDriver(testa, &r.op).click(testa.cmdOK);
    EXPECT_FALSE(testa.isLoaded());
    const QString m = r.memorizzata("CmpTesta");
    EXPECT_EQ(m.at(0), '.');
    EXPECT_EQ(m.at(35), 'S');
    // The stored mask has one letter for each of the header's 89 fields, not the 100 that
    // MascheraAggiornata returns.
    EXPECT_EQ(m.size(), 89);
}

// In mode 1 the C of field 2 and the T of field 4 show as selected, while the S of field 3 shows
// as excluded.
TEST(RiquadriForm, ModeShowsItsOwnFlagAndToggledFieldsAreStored) {
    QString mask(89, '.');
    mask[1] = 'C';  // field 2
    mask[2] = 'S';  // field 3
    mask[3] = 'T';  // field 4
    Riquadri r(mask);
    SelezioneCampi& testa = r.apri(1);
    EXPECT_TRUE(testa.selezionato(2));
    EXPECT_FALSE(testa.selezionato(3));
    EXPECT_TRUE(testa.selezionato(4));
    FormDriver d(testa, &r.op);
    d.focus("txt", 4);
    EXPECT_EQ(testa.campo(4).backColor(), SelezioneCampi::kSelezionatoFuoco);
    EXPECT_EQ(testa.StatusBar1.panelText(1), "<SELEZIONATO>      Doppio click oppure F12 = ESCLUDI il campo");
    d.press(vbKeyF12);
    EXPECT_EQ(testa.campo(4).backColor(), SelezioneCampi::kEscluso);
    EXPECT_EQ(testa.StatusBar1.panelText(1), "<ESCLUSO>             Doppio click oppure F12 = SELEZIONA il campo");
    d.click(testa.cmdOK);
    // Field 4 loses only its DISTINTA flag, so T becomes S. The rest must be unchanged, including
    // the S of field 3, which this mode showed as excluded.
    const QString atteso = QString(mask).replace(3, 1, 'S');
    EXPECT_EQ(r.memorizzata("CmpTesta"), atteso);

    // BOLLA: a field used only in the DISTINTA becomes used in both.
    SelezioneCampi& bolla = r.apri(0);
    EXPECT_FALSE(bolla.selezionato(2));
    bolla.doubleClick(bolla.campo(2));
    FormDriver(bolla, &r.op).click(bolla.cmdOK);
    EXPECT_EQ(r.memorizzata("CmpTesta").at(1), 'T');
}

TEST(RiquadriForm, OtherFormButtonsStoreFirstAndLeadOn) {
    Riquadri r;
    SelezioneCampi& testa = r.apri(0);
    // Field 1 holds a value and starts excluded, so the double click selects it and the S found
    // later proves that the button stored the change.
    testa.doubleClick(testa.campo(1));
    FormDriver(testa, &r.op).click(testa.cmdAltri0);  // "&ARTICOLI"
    EXPECT_FALSE(testa.isLoaded());
    EXPECT_EQ(r.memorizzata("CmpTesta").at(0), 'S');
    SelezioneCampi* corpo = SelezioneCampiAperta(SelezioneCampi::Corpo);
    ASSERT_NE(corpo, nullptr);
    EXPECT_EQ(corpo->campo(0).text(), "1");
    EXPECT_EQ(corpo->campo(1).text(), "12345678");
    EXPECT_FALSE(corpo->selezionato(1));
    EXPECT_TRUE(corpo->selezionato(3));

    FormDriver(*corpo, &r.op).click(corpo->cmdAltri1);  // "&PIEDE"
    SelezioneCampi* piede = SelezioneCampiAperta(SelezioneCampi::Piede);
    ASSERT_NE(piede, nullptr);
    // Nothing was toggled on the articles form: field 1 has its value and gets '.', while the next
    // three are empty and get S.
    EXPECT_EQ(r.memorizzata("CmpCorpo").left(4), ".SSS");
    // A compressed box-B line shows without its mark, in the small font and the longer limit.
    EXPECT_EQ(piede->campo(0).text(), "RIGA COMPRESSA");
    EXPECT_EQ(piede->campo(0).maxLength(), 59);
    EXPECT_FALSE(piede->selezionato(28));  // on the footer "0" is a value
    FormDriver d(*piede, &r.op);
    // Kept to show that F12 on field 0 does not fall on the neighbouring field instead.
    const bool primo = piede->selezionato(1);
    d.focus("txt", 0).press(vbKeyF12);  // field 0 has no position
    EXPECT_EQ(piede->campoCorrente(), 0);
    EXPECT_EQ(piede->selezionato(1), primo);
    d.click(piede->cmdEND);  // nothing stored
    EXPECT_EQ(r.memorizzata("CmpPiede"), "");
    EXPECT_EQ(SelezioneCampiAperta(SelezioneCampi::Piede), nullptr);
}

TEST(RiquadriForm, ArrowsWrapOverTheVisibleFields) {
    Riquadri r;
    SelezioneCampi& testa = r.apri(0);
    FormDriver d(testa, &r.op);
    EXPECT_EQ(testa.activeControl(), &testa.campo(1));  // field 0 is hidden
    d.press(vbKeyUp);
    EXPECT_EQ(testa.activeControl(), &testa.campo(89));
    d.press(vbKeyDown);
    EXPECT_EQ(testa.activeControl(), &testa.campo(1));
    d.focus("txt", 71).press(vbKeyDown);  // 72 to 74 are hidden
    EXPECT_EQ(testa.activeControl(), &testa.campo(75));
    d.press(vbKeyF2);
    EXPECT_FALSE(testa.isLoaded());
}

// Riquadri is not used here because the catalogue must start without a row. OK on the form writes
// nothing to the table; the masks wait until cmdConferma inserts the entry with them.
TEST(RiquadriForm, EntryNotStoredYetLeavesTheMasksForTheCatalogueSave) {
    DittaProva ditta;
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolImEx, Bol02SpeditorePiva) VALUES (10, 'I', 'X')");
    CheckedOperator op;
    Startup& f = ditta.avvia();
    FormDriver d(f, &op);
    d.type("NUOVO");
    d.click(f.cmdScegli);
    f.txt1.setText("NOME");
    f.txt2.setText("10");
    d.click(f.cmdRiquadriBolla);
    SelezioneCampi* testa = SelezioneCampiAperta(SelezioneCampi::Testa);
    ASSERT_NE(testa, nullptr);
    EXPECT_EQ(stato::modello.TipoDichiarazione.DicCodice, "");  // no catalogue row yet
    FormDriver(*testa, &op).click(testa->cmdOK);
    EXPECT_EQ(ditta.valore("SELECT COUNT(*) FROM TabellaModelli").toInt(), 0);
    d.click(f.cmdConferma);
    // Field 1 shows 'X' and gives '.', field 2 is empty and gives S.
    EXPECT_EQ(ditta.valore("SELECT DicCodice || '|' || substr(CmpTesta, 1, 2) FROM TabellaModelli").toString(), "NUOVO|.S");
}

// Every form shows each field from its own member: a field table that gives
// a field another box's member (field 17 showing box 21's vehicle, say)
// fails here.
TEST(RiquadriForm, EachFieldShowsTheMemberOfItsBox) {
    // Almost every column gets a value of its own, so two swapped fields cannot both pass. The
    // updates must come before the form is opened, since the forms are expected to show them.
    Riquadri r;
    r.ditta.sql("UPDATE ModelloBase SET Bol02Speditore1 = 'SPEDITORE', Bol08Destinatario1 = 'DESTINATARIO', "
                "Bol14Dichiarante1 = 'DICHIARANTE', Bol18MezzoPartenza = 'MEZZO ARRIVO', Bol18Nazione = 'DE', "
                "Bol21MezzoFrontiera = 'MEZZO FRONTIERA', Bol21Nazione = 'FR', Bol27LuogoCarico = 'CARICO', "
                "Bol30Localizzazione = 'LOCALIZZAZIONE', Bol15PSpedizione = 'SPAGNA', Bol16POrigine = 'PORTOGALLO', "
                "Bol17PDestinazione = 'GRECIA', Bol20ResaLuogo = 'RESA', Bol28Descrizione1 = 'BANCA', "
                "BolTNExtMon = 'USD', BolTNExtImp = 12.5, BolTNItaMon = 'EUR', BolTNItaImp = 7, BolNostre = 'NOSTRE'");
    // The header form also draws on this row: its field 68 shows Bol49Magazzino cut to four
    // characters, "MAGA".
    r.ditta.sql("UPDATE ModelloPiede SET Bol49Magazzino = 'MAGAZZINO', Bol50ObbligatoPiva = 'PIVA50', "
                "Bol50Luogo = 'LUOGO50', Bol51Ufficio3 = 'UFFICIO3', BolJriga1 = 'RIGA J'");
    // Bol37Regime fills two fields: '4071' shows as "40" in field 22 and "71" in field 23.
    r.ditta.sql("UPDATE ModelloArticoli SET Bol34POrigineA = 'CN', Bol35Lordo = 100, Bol36 = '300', Bol37Regime = '4071', "
                "Bol38Netto = 90, Bol39Contingenti = 'Q1', Bol41SecondaUnita = 5, BolANExtMon = 'USD', BolANExtImp = 3");
    // Only the second tax line is filled, which shows in fields 50 to 54. Rate and calculation
    // sign share one field, so 22 and '%' read "22%", and a zero amount shows as "0,00".
    r.ditta.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo2, Bol47Imponibile2, Bol47Aliquota2, "
                "Bol47Calcolo2, Bol47Importo2, Bol47Pagamento2) VALUES (10, 1, 'B00', 1000, 22, '%', 0, 'G')");
    struct Caso {
        SelezioneCampi::Quale forma;
        int campo;
        QString atteso;
    } const casi[] = {
        {SelezioneCampi::Testa, 1, "01234567890"},    {SelezioneCampi::Testa, 2, "SPEDITORE"},
        {SelezioneCampi::Testa, 8, "DESTINATARIO"},   {SelezioneCampi::Testa, 14, "DICHIARANTE"},
        {SelezioneCampi::Testa, 17, "MEZZO ARRIVO"},  {SelezioneCampi::Testa, 18, "DE"},
        {SelezioneCampi::Testa, 20, "MEZZO FRONTIERA"}, {SelezioneCampi::Testa, 21, "FR"},
        {SelezioneCampi::Testa, 24, "CARICO"},        {SelezioneCampi::Testa, 27, "LOCALIZZAZIONE"},
        {SelezioneCampi::Testa, 36, "0"},             {SelezioneCampi::Testa, 49, "SPAGNA"},
        {SelezioneCampi::Testa, 54, "PORTOGALLO"},    {SelezioneCampi::Testa, 55, "GRECIA"},
        {SelezioneCampi::Testa, 57, "RESA"},          {SelezioneCampi::Testa, 63, "BANCA"},
        {SelezioneCampi::Testa, 66, "DIL"},           {SelezioneCampi::Testa, 68, "MAGA"},
        {SelezioneCampi::Testa, 82, "USD"},           {SelezioneCampi::Testa, 83, "12,50"},
        {SelezioneCampi::Testa, 84, "EUR"},           {SelezioneCampi::Testa, 85, "7,00"},
        {SelezioneCampi::Testa, 81, ""},              {SelezioneCampi::Testa, 89, "NOSTRE"},
        {SelezioneCampi::Corpo, 1, "12345678"},       {SelezioneCampi::Corpo, 18, "CN"},
        {SelezioneCampi::Corpo, 20, "100"},           {SelezioneCampi::Corpo, 21, "300"},
        {SelezioneCampi::Corpo, 22, "40"},            {SelezioneCampi::Corpo, 23, "71"},
        {SelezioneCampi::Corpo, 25, "90"},            {SelezioneCampi::Corpo, 26, "Q1"},
        {SelezioneCampi::Corpo, 29, "5"},             {SelezioneCampi::Corpo, 33, "USD"},
        {SelezioneCampi::Corpo, 34, "3,00"},          {SelezioneCampi::Corpo, 45, ""},
        {SelezioneCampi::Corpo, 50, "B00"},           {SelezioneCampi::Corpo, 51, "1000,00"},
        {SelezioneCampi::Corpo, 52, "22%"},           {SelezioneCampi::Corpo, 53, "0,00"},
        {SelezioneCampi::Corpo, 54, "G"},             {SelezioneCampi::Piede, 0, "RIGA COMPRESSA"},
        {SelezioneCampi::Piede, 7, "PIVA50"},         {SelezioneCampi::Piede, 12, "LUOGO50"},
        {SelezioneCampi::Piede, 20, "UFFICIO3"},      {SelezioneCampi::Piede, 28, "0"},
        {SelezioneCampi::Piede, 35, "RIGA J"},
    };
    r.apri(0);
    for (SelezioneCampi::Quale q : {SelezioneCampi::Testa, SelezioneCampi::Corpo, SelezioneCampi::Piede}) {
        // Switches form directly, without the buttons that store and lead on, so the values alone
        // are under test.
        MostraSelezioneCampi(q);
        SelezioneCampi* forma = SelezioneCampiAperta(q);
        ASSERT_NE(forma, nullptr);
        for (const Caso& c : casi) {
            // Rows of the other forms are skipped, so a new case can go anywhere in the table.
            if (c.forma != q) continue;
            SCOPED_TRACE(testing::Message() << forma->name().toStdString() << " field " << c.campo);
            EXPECT_EQ(forma->campo(c.campo).text(), c.atteso);
        }
    }
}
