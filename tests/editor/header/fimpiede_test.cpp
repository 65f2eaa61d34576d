// The footer editor on the scripted operator: what it shows from the record
// and writes back, the compressed lines of box B, its moves between fields,
// the hand-back to the header (CONFERMA, STAMPA, << TESTATA, USCITA), the
// office list of boxes 51 and 53 and the silent check of box 50.
#include "common/settings_file.h"
#include "data/stato_dati.h"
#include "data/uffici_piede.h"
#include "editor/header/fimpiede.h"
#include "editor/header/modello_testata.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// Turns a fixed-width member into a QString with its padding, so the tests can check the stored
// width as well as the text.
QString membro(const QString& m) { return m; }

// Fixture for the footer over global state: the records in stato and the loaded form. A script
// given to mostra() runs inside MostraFimPiede, so it has to leave the form through one of its
// buttons; the lines after mostra() then check what the form left in stato.
class FooterEditor : public ::testing::Test {
protected:
    void SetUp() override { stato::azzera(); }
    // The << TESTATA button leaves the form loaded, so it is closed here before the state is
    // emptied, and no later test meets it.
    void TearDown() override {
        ChiudiFimPiede();
        stato::azzera();
    }
    // One showing of the footer with the operator's script.
    void mostra(ScriptedOperator::Script script) {
        CheckedOperator op;
        op.onShow(QStringLiteral("FimPiede"), std::move(script));
        MostraFimPiede(nullptr);
    }
    static TextBox& campo(FormDriver& d, int i) { return d.get<TextBox>(QStringLiteral("txt"), i); }
    static int corrente(FormDriver& d) { return d.focused() ? d.focused()->index() : -1; }
    static QString suggerimento(FormDriver& d) { return d.get<StatusBar>(QStringLiteral("StatusBar1")).panelText(1); }
};

TEST_F(FooterEditor, ShowsTheRecordAndWritesItBackOnConferma) {
    auto& p = stato::modello.RecPiede;
    p.BolBDescrizione[0] = QStringLiteral("RIGA NORMALE");
    // A leading ~ marks a compressed line. The member is 60 wide: one place goes to the marker,
    // which leaves the 59 characters allowed below, against 35 for a normal line.
    p.BolBDescrizione[1] = QStringLiteral("~RIGA COMPRESSA CHE SUPERA I TRENTACINQUE CARATTERI");
    // The blanks in front are dropped on screen and in the stored value, which is then padded to
    // 16.
    p.Bol50ObbligatoPiva = QStringLiteral("  12345678903");
    p.Bol54Firma[4] = QStringLiteral("FIRMA CONSERVATA");
    stato::modello.DataDichiarazioneScelta = 45000;  // 15/03/2023
    stato::modello.RifModello = 12;
    mostra([&](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("PIEDE BOLLA N.  12"));
        EXPECT_EQ(d.form().backColor(), 0) << "no colour in the settings: black";
        EXPECT_EQ(corrente(d), 0);
        EXPECT_EQ(suggerimento(d), QStringLiteral("F2=Uscita,   Esc=Salta al riquadro,  F12=Comprimi riga"));
        EXPECT_EQ(campo(d, 0).text(), QStringLiteral("RIGA NORMALE"));
        EXPECT_EQ(campo(d, 0).maxLength(), 35);
        EXPECT_EQ(campo(d, 1).text(), QStringLiteral("RIGA COMPRESSA CHE SUPERA I TRENTACINQUE CARATTERI"));
        EXPECT_EQ(campo(d, 1).maxLength(), 59);
        EXPECT_TRUE(d.get<Label>(QStringLiteral("Lcpx"), 1).visible());
        EXPECT_FALSE(d.get<Label>(QStringLiteral("Lcpx"), 0).visible());
        EXPECT_EQ(campo(d, 7).text(), QStringLiteral("12345678903"));
        // The date comes from the model's serial, not from the footer record, and the field is
        // disabled, so it cannot be typed over.
        EXPECT_EQ(campo(d, 29).text(), QStringLiteral("15/03/2023"));
        EXPECT_FALSE(campo(d, 29).enabled());
        EXPECT_FALSE(campo(d, 34).enabled());
        // Field 26 takes digits only, the others turn letters into capitals.
        d.focus(QStringLiteral("txt"), 26).type(QStringLiteral("a7")).focus(QStringLiteral("txt"), 28).type(QStringLiteral("roma"));
        EXPECT_EQ(campo(d, 26).text(), QStringLiteral("7"));
        EXPECT_EQ(campo(d, 28).text(), QStringLiteral("ROMA"));
        d.click(QStringLiteral("CONFERMA"));
    });
    EXPECT_EQ(membro(p.BolBDescrizione[0]), QStringLiteral("RIGA NORMALE").leftJustified(60));
    // The line has its ~ again, although the text on screen lacked it, and the padding to 60
    // counts the marker.
    EXPECT_EQ(membro(p.BolBDescrizione[1]), QStringLiteral("~RIGA COMPRESSA CHE SUPERA I TRENTACINQUE CARATTERI").leftJustified(60));
    EXPECT_EQ(membro(p.Bol52GaranziaCoDice), QStringLiteral("7 "));
    EXPECT_EQ(membro(p.Bol54Luogo).trimmed(), QStringLiteral("ROMA"));
    EXPECT_EQ(membro(p.Bol54Firma[4]).trimmed(), QStringLiteral("FIRMA CONSERVATA"));
    EXPECT_EQ(membro(p.Bol50ObbligatoPiva), QStringLiteral("12345678903").leftJustified(16));
    // CONFERMA confirms without asking for a print, clears the remembered field and unloads the
    // form.
    EXPECT_TRUE(stato::piede.PiedeConfermato);
    EXPECT_FALSE(stato::piede.StampaRichiesta);
    EXPECT_FALSE(stato::piede.PiedeInCorso);
    EXPECT_EQ(stato::piede.CampoPiede, 0);
    EXPECT_EQ(FimPiedeCaricato(), nullptr);
}

// The boxes drawn as on the declaration form: each border a disabled empty
// box behind the fields it encloses, and box 50 with its signature caption.
TEST(FooterLayout, TheBoxBordersEncloseTheirFieldsAndBox50HasItsSignature) {
    FimPiede f;
    // All four comparisons are strict, so a field that touches the frame's edge counts as outside.
    const auto dentro = [](const Control& c, const Control& cornice) {
        return c.left() > cornice.left() && c.top() > cornice.top() && c.left() + c.width() < cornice.left() + cornice.width() &&
               c.top() + c.height() < cornice.top() + cornice.height();
    };
    // Each frame goes with its first and last field, both included. Box 50 has two frames, one for
    // fields 8 to 10 and one for 11 and 12.
    const std::pair<TextBox*, std::pair<int, int>> cornici[] = {
        {&f.Txt_fB, {0, 6}}, {&f.TxT_f50, {8, 10}}, {&f.Txt_f50a, {11, 12}},
        {&f.Txt_fC, {13, 17}}, {&f.Txt_fD, {35, 42}}, {&f.Txt_f54, {30, 34}},
    };
    for (const auto& [cornice, campi] : cornici) {
        SCOPED_TRACE(cornice->name().toStdString());
        EXPECT_FALSE(cornice->enabled());
        // A frame covers the area of its fields, so it must lie behind them or it would hide them.
        EXPECT_TRUE(cornice->behind());
        EXPECT_TRUE(cornice->text().isEmpty());
        for (int i = campi.first; i <= campi.second; ++i) EXPECT_TRUE(dentro(f.campo(i), *cornice)) << "field " << i;
    }
    for (Label* marca : f.Lcpx) EXPECT_TRUE(dentro(*marca, f.Txt_fB));
    bool firma = false;
    for (Control* c : f.controls())
        if (auto* l = dynamic_cast<Label*>(c); l && l->caption() == QStringLiteral(" Firma:")) firma = l->top() < f.campo(11).top();
    EXPECT_TRUE(firma) << "box 50 shows \" Firma:\" above the representative";
}

TEST_F(FooterEditor, F12CompressesAndDecompressesTheLinesOfBoxBOnly) {
    auto& p = stato::modello.RecPiede;
    mostra([&](FormDriver& d) {
        // An empty compressed line is stored without its marker.
        d.press(vbKeyF12);
        EXPECT_EQ(campo(d, 0).maxLength(), 59);
        EXPECT_EQ(suggerimento(d), QStringLiteral("F2=Uscita,   Esc=Salta al riquadro,  F12=Decomprimi riga"));
        d.press(vbKeyDown).press(vbKeyF12).type(QStringLiteral("testo compresso"));
        d.press(vbKeyDown).press(vbKeyF12).press(vbKeyF12);
        EXPECT_EQ(campo(d, 2).maxLength(), 35);
        EXPECT_EQ(suggerimento(d), QStringLiteral("F2=Uscita,   Esc=Salta al riquadro,  F12=Comprimi riga"));
        // Field 7 lies outside box B (fields 0 to 6), so F12 leaves its length of 16 as it is.
        d.focus(QStringLiteral("txt"), 7).press(vbKeyF12);
        EXPECT_EQ(campo(d, 7).maxLength(), 16);
        d.click(QStringLiteral("STAMPA"));
    });
    EXPECT_EQ(membro(p.BolBDescrizione[0]), QString(60, QLatin1Char(' ')));
    EXPECT_EQ(membro(p.BolBDescrizione[1]), QStringLiteral("~TESTO COMPRESSO").leftJustified(60));
    // STAMPA sets both flags: a request to print is also a confirmation, while CONFERMA sets only
    // the second.
    EXPECT_TRUE(stato::piede.StampaRichiesta);
    EXPECT_TRUE(stato::piede.PiedeConfermato);
}

TEST_F(FooterEditor, DownAndUpPassOverTheDisabledFieldsAndWrap) {
    struct Caso {
        int da, tasto, a;
    };
    // Fields 29 and 34 are disabled and passed over: 28 goes down to 30 and 33 to 35, with Enter
    // moving like Down. At the ends 41 goes to 0 and back, so 42 is not a stop either.
    const Caso casi[] = {{41, vbKeyDown, 0}, {0, vbKeyUp, 41}, {28, vbKeyDown, 30}, {33, vbKeyDown, 35},
                         {33, vbKeyReturn, 35}, {30, vbKeyUp, 28}};
    mostra([&](FormDriver& d) {
        for (const Caso& c : casi) {
            d.focus(QStringLiteral("txt"), c.da).press(c.tasto);
            EXPECT_EQ(corrente(d), c.a) << c.da << " " << c.tasto;
        }
        d.click(QStringLiteral("USCITA"));
    });
}

TEST_F(FooterEditor, EscJumpsToTheFirstFieldOfTheBoxChosen) {
    const std::pair<const char*, int> casi[] = {{"B", 0}, {"C", 13}, {"D", 35}, {"53", 27}, {"50", 7}};
    for (const auto& [battuto, atteso] : casi) {
        CheckedOperator op;
        // Two scripts interlock: Esc opens Fsalta, whose script runs to its end, and only then
        // does this one go on to check the focus. The init-captures are copies because C++17 does
        // not let a lambda capture structured bindings.
        op.onShow(QStringLiteral("FimPiede"), [&, b = QString::fromLatin1(battuto), a = atteso](FormDriver& d) {
            d.press(vbKeyEscape);
            EXPECT_EQ(corrente(d), a) << b.toStdString();
            d.click(QStringLiteral("USCITA"));
        });
        op.onShow(QStringLiteral("Fsalta"), [b = QString::fromLatin1(battuto)](FormDriver& d) {
            d.type(b);
            // A letter is a complete choice by itself, while a number of two digits needs Enter to
            // end it.
            if (b.back().isDigit()) d.press(vbKeyReturn);
        });
        MostraFimPiede(nullptr);
    }
}

TEST_F(FooterEditor, TestataKeepsTheTypedValuesAndUscitaDropsOnlyWhatCameAfter) {
    auto& p = stato::modello.RecPiede;
    p.Bol50Luogo = QStringLiteral("PRIMA");
    mostra([&](FormDriver& d) {
        d.focus(QStringLiteral("txt"), 12).type(QStringLiteral("dopo"));
        d.click(QStringLiteral("<< TESTATA"));
    });
    // Hidden and still loaded; the record holds what was typed.
    EXPECT_TRUE(stato::piede.PiedeInCorso);
    EXPECT_FALSE(stato::piede.PiedeConfermato);
    EXPECT_EQ(stato::piede.CampoPiede, 12);
    ASSERT_NE(FimPiedeCaricato(), nullptr);
    EXPECT_EQ(membro(p.Bol50Luogo).trimmed(), QStringLiteral("DOPO"));
    // The header changes the record meanwhile: the footer shows it again.
    p.Bol54Luogo = QStringLiteral("DALLA TESTATA");
    mostra([&](FormDriver& d) {
        EXPECT_EQ(corrente(d), 12);
        EXPECT_EQ(campo(d, 12).text(), QStringLiteral("DOPO"));
        EXPECT_EQ(campo(d, 28).text(), QStringLiteral("DALLA TESTATA"));
        // No focus call is needed: the text goes into field 12, where the form reopened. USCITA
        // drops it, but DOPO stays, because << TESTATA had already stored it.
        d.type(QStringLiteral("perso")).click(QStringLiteral("USCITA"));
    });
    EXPECT_EQ(membro(p.Bol50Luogo).trimmed(), QStringLiteral("DOPO"));
    EXPECT_FALSE(stato::piede.PiedeInCorso);
    EXPECT_FALSE(stato::piede.PiedeConfermato);
    EXPECT_EQ(stato::piede.CampoPiede, 0);
    EXPECT_EQ(FimPiedeCaricato(), nullptr);
}

TEST_F(FooterEditor, AWrongNumberOfThePrincipalIsAcceptedSilently) {
    mostra([&](FormDriver& d) {
        // Differs only in its last digit from the number in the first test. The script expects no
        // message, the focus moves on to 8 and CONFERMA stores the number unchanged.
        d.focus(QStringLiteral("txt"), 7).type(QStringLiteral("12345678901")).press(vbKeyDown);
        EXPECT_EQ(corrente(d), 8);
        d.click(QStringLiteral("CONFERMA"));
    });
    EXPECT_EQ(membro(stato::modello.RecPiede.Bol50ObbligatoPiva).trimmed(), QStringLiteral("12345678901"));
}

TEST(FooterOffices, TheListHoldsEachValueOnceAndPreselectsTheBox29Office) {
    // The blank after the second MILANO does not make it another office: four rows give three
    // entries.
    const std::vector<UfficioProposto> righe = {
        {"A1", "MILANO"}, {"A2", "MILANO "}, {"B1", "MILANO CENTRO"}, {"C1", "MODENA"}};
    const ElencoUffici e = ElencaUffici(righe, QStringLiteral("A2  "));
    EXPECT_EQ(e.voci, (QStringList{"MILANO", "MILANO CENTRO", "MODENA"}));
    // The result is an index into voci, not into the rows. A2 is matched without its trailing
    // blanks and falls on entry 0, shared with A1; C1 is the fourth row but entry 2. An empty code
    // gives 0.
    EXPECT_EQ(e.preselezione, 0);
    EXPECT_EQ(ElencaUffici(righe, QStringLiteral("C1")).preselezione, 2);
    EXPECT_EQ(ElencaUffici(righe, QString()).preselezione, 0);
    // With more than one word the prefix is the first word and a blank, so "MILANO " finds MILANO
    // EST but not a longer first word. A single word is used bare: "MIL" finds the names that
    // begin so.
    EXPECT_EQ(PrefissoUfficio(QStringLiteral("  MILANO CENTRO ")), QStringLiteral("MILANO "));
    EXPECT_EQ(PrefissoUfficio(QStringLiteral(" MIL ")), QStringLiteral("MIL"));
}

class FooterOfficeList : public FooterEditor {
protected:
    void SetUp() override {
        company_ = std::make_unique<vk::test::CompanyFixture>();
        // PASSAGGIO1 feeds the list of box 51 and DESTINAZIONE that of box 53. COMO and MILANO EST
        // occur more than once to show that the lists hold each name once; the doubled quote in
        // L''AQUILA is SQL for one apostrophe.
        company_->sql("INSERT INTO UFFICIUSCITA (CODICE, PASSAGGIO1, DESTINAZIONE) VALUES "
                      "('U1', 'COMO', 'MILANO CENTRO ESTESO'), ('U2', 'COMO', 'MILANO EST'), "
                      "('U3', 'CHIASSO', 'MILANO EST'), ('U4', 'BRENNERO', 'MODENA'), ('U5', 'COMO', 'L''AQUILA')");
    }
    void TearDown() override {
        ChiudiFimPiede();
        company_.reset();
    }
    std::unique_ptr<vk::test::CompanyFixture> company_;
};

TEST_F(FooterOfficeList, F4OffersTheOfficesBeginningWithTheTypedTextAndEnterTakesOne) {
    // Office U3 has CHIASSO as passage and MILANO EST as destination; the preselected line of the
    // list comes from it.
    stato::modello.RecTestata.BolRiq29C = QStringLiteral("U3");
    mostra([&](FormDriver& d) {
        auto& lista = d.get<ListBox>(QStringLiteral("List1"));
        d.focus(QStringLiteral("txt"), 27).type(QStringLiteral("MIL")).press(vbKeyF4);
        ASSERT_TRUE(lista.visible());
        EXPECT_EQ(lista.lines(), (QStringList{"MILANO CENTRO ESTESO", "MILANO EST"}));
        EXPECT_EQ(lista.listIndex(), 1) << "the destination of the box-29 office";
        lista.setListIndex(0);
        d.press(vbKeyReturn);
        EXPECT_FALSE(lista.visible());
        EXPECT_EQ(corrente(d), 27);
        EXPECT_EQ(campo(d, 27).text(), QStringLiteral("MILANO CENTRO ESTESO"));
        // Box 51: two words give the first word and a blank; an apostrophe is a character.
        d.focus(QStringLiteral("txt"), 18).type(QStringLiteral("c")).press(vbKeyF4);
        EXPECT_EQ(lista.lines(), (QStringList{"CHIASSO", "COMO"}));
        d.press(vbKeyReturn);
        EXPECT_EQ(campo(d, 18).text(), QStringLiteral("CHIASSO"));
        d.focus(QStringLiteral("txt"), 27);
        campo(d, 27).setText(QString());
        d.press(vbKeyF4);
        EXPECT_EQ(lista.lines(), (QStringList{"L'AQUILA", "MILANO CENTRO ESTESO", "MILANO EST", "MODENA"}));
        d.press(vbKeyReturn);
        // A quote in the typed text must reach the query as a character and not end its string.
        campo(d, 27).setText(QStringLiteral("L'"));
        d.press(vbKeyF4);
        EXPECT_EQ(lista.lines(), (QStringList{"L'AQUILA"}));
        d.press(vbKeyReturn);
        d.click(QStringLiteral("CONFERMA"));
    });
    EXPECT_EQ(membro(stato::modello.RecPiede.Bol51Ufficio[0]).trimmed(), QStringLiteral("CHIASSO"));
    EXPECT_EQ(membro(stato::modello.RecPiede.Bol53UfficioDestinazione).trimmed(), QStringLiteral("L'AQUILA"));
}

TEST_F(FooterOfficeList, NoOfficeIsAMessageAndTheGuaranteeCodeOpensNoList) {
    // A query left from elsewhere that would find rows: if F4 on field 26 ran it, the list would
    // open.
    stato::ricerca.StringaSql = QStringLiteral("SELECT CODICE FROM UFFICIUSCITA");
    CheckedOperator op;
    op.expectBox(QStringLiteral("NESSUN UFFICIO SODDISFA LA RICHIESTA"), vk::vbOK, QStringLiteral("VORKAN - UFFICI"));
    op.onShow(QStringLiteral("FimPiede"), [&](FormDriver& d) {
        d.focus(QStringLiteral("txt"), 27).type(QStringLiteral("XYZ")).press(vbKeyF4);
        EXPECT_EQ(corrente(d), 27);
        EXPECT_EQ(campo(d, 27).text(), QStringLiteral("XYZ"));
        EXPECT_FALSE(d.get<ListBox>(QStringLiteral("List1")).visible());
        // The guarantee code is coloured like a look-up but runs no query.
        d.focus(QStringLiteral("txt"), 26).press(vbKeyF4);
        EXPECT_FALSE(d.get<ListBox>(QStringLiteral("List1")).visible());
        d.focus(QStringLiteral("txt"), 7).press(vbKeyF4);
        d.click(QStringLiteral("USCITA"));
    });
    MostraFimPiede(nullptr);
    EXPECT_FALSE(stato::ricerca.SaltaAttivazione);
}

TEST_F(FooterOfficeList, HeaderFooterHeaderConfermaSavesWhatWasTypedInTheFooter) {
    company_->sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (4, 'N')");
    company_->sql("INSERT INTO ModelloPiede (BolBaseRif, Bol54Firma5) VALUES (4, 'FIRMA')");
    // PreparaModello loads the model numbered in RifModello, so the number is set first and the
    // rows must exist; 0 means success.
    stato::modello.RifModello = 4;
    ASSERT_EQ(PreparaModello(), 0);
    stato::modello.RecTestata.Bol02Speditore[0] = QStringLiteral("DALLA TESTATA");
    mostra([&](FormDriver& d) {
        d.focus(QStringLiteral("txt"), 1).press(vbKeyF12).type(QStringLiteral("riga compressa"));
        d.click(QStringLiteral("<< TESTATA"));
    });
    // The second showing goes on from the first: the compressed line typed before << TESTATA must
    // survive it and be saved together with TORINO.
    mostra([&](FormDriver& d) {
        d.focus(QStringLiteral("txt"), 28).type(QStringLiteral("torino"));
        d.click(QStringLiteral("CONFERMA"));
    });
    StatoControlliTestata s;
    ASSERT_EQ(ConfermaModello(s), 0);
    auto rs = stato::archivi.DbModelli.openSnapshot(
        QStringLiteral("SELECT BolBDescrizione2 || '|' || Bol54Luogo || '|' || Bol54Firma5 FROM ModelloPiede WHERE BolBaseRif = 4"));
    // The stored texts have no padding, although the box B line is 60 wide in the record. FIRMA
    // was only loaded, never typed, and has come through the whole round.
    EXPECT_EQ(rs->field(rs->fieldName(0)).toString(), QStringLiteral("~RIGA COMPRESSA|TORINO|FIRMA"));
    AbbandonaModello();
}

}  // namespace

namespace {

TEST_F(FooterOfficeList, OpeningAModelForgetsThePreviousModelsInvoiceAndFooterChoice) {
    company_->sql("INSERT INTO ModelloBase (BolKey, BolCumulativa) VALUES (5, 'N')");
    company_->sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
    // Values as a previous model would leave them; PreparaModello has to clear the invoice, the
    // confirmation and the remembered field.
    stato::modello.FatturaCointestazione = QStringLiteral("1500");
    stato::piede.PiedeConfermato = true;
    stato::piede.CampoPiede = 12;
    stato::modello.RifModello = 5;
    ASSERT_EQ(PreparaModello(), 0);
    EXPECT_TRUE(stato::modello.FatturaCointestazione.isEmpty());
    EXPECT_FALSE(stato::piede.PiedeConfermato);
    EXPECT_EQ(stato::piede.CampoPiede, 0);
    AbbandonaModello();
}

}  // namespace

namespace {

// Ctrl+Shift+B paints the footer with the colour chosen and stores it under
// the footer's name, which the next opening reads; the fields keep what was
// typed and the focus stays on its field. A B without both keys is typed.
TEST_F(FooterOfficeList, CtrlShiftBColoursTheFooterAndKeepsWhatWasTyped) {
    // The settings are a file in the test's own folder, so the colour is written there and
    // LeggiIni below reads the same file.
    company_->folder().write("VorkanIm.ini", "[BASE]\nDITTA=DEMO\n");
    stato::impostazioni.FileIni = company_->folder().file("VorkanIm.ini");
    CheckedOperator op;
    // The answer for the colour dialog is set beforehand, because the dialog opens during the key
    // press.
    op.answerColor(rgb(10, 20, 30));
    op.onShow(QStringLiteral("FimPiede"), [&](FormDriver& d) {
        d.focus(QStringLiteral("txt"), 12).type(QStringLiteral("milano b"));
        // Both masks are needed. The text check below shows that this B is not typed, while with
        // Shift alone it is: MILANO B becomes MILANO BB.
        d.press(vbKeyB, vbCtrlMask | vbShiftMask);
        EXPECT_EQ(d.form().backColor(), rgb(10, 20, 30));
        EXPECT_EQ(campo(d, 12).text(), QStringLiteral("MILANO B"));
        EXPECT_EQ(corrente(d), 12);
        EXPECT_FALSE(stato::ricerca.SaltaAttivazione);
        d.press(vbKeyB, vbShiftMask);
        EXPECT_EQ(campo(d, 12).text(), QStringLiteral("MILANO BB"));
        d.click(QStringLiteral("USCITA"));
    });
    MostraFimPiede(nullptr);
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, QStringLiteral("FimPiede"), QStringLiteral("ColoreBk")).trimmed(),
              QString::number(rgb(10, 20, 30)));
    // USCITA unloaded the form, so this opening starts anew and can have the colour only from the
    // settings.
    op.onShow(QStringLiteral("FimPiede"), [](FormDriver& d) {
        EXPECT_EQ(d.form().backColor(), rgb(10, 20, 30));
        d.click(QStringLiteral("USCITA"));
    });
    MostraFimPiede(nullptr);
}

}  // namespace
