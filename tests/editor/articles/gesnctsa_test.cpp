// The documents, containers and sensitive goods pop-up, driven by the
// scripted operator on a small company with a few certificates.
#include "editor/articles/gesnctsa.h"

#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

// The error box as the operator reads it: the message centred over 48
// underscores (a half rounded to even), then the forcing question.
QString corpo(const QString& messaggio) {
    // nearbyint follows the current rounding mode, by default half to even, which is where the
    // rounding rule comes from. "1) CIN CONTAINER ERRATO (0)" has 27 characters, so (48 - 27) / 2
    // = 10.5 gives 10 spaces; the 37 characters of "2) SIGLA CONTAINER FORMALMENTE ERRATA" give
    // 5.5 and so 6. Rounding halves up would break the first and leave the second right.
    const int rientro = int(std::nearbyint((48 - int(messaggio.size())) / 2.0));
    return QString(rientro, QLatin1Char(' ')) + messaggio + QLatin1Char('\n') + QString(48, QLatin1Char('_')) +
           QStringLiteral("\n\n        FORZATURA DELL'ERRORE?");
}

// Builds one attached-document record; what is left out stays 0 or blank. The country and the D
// and P flags have no parameter, so a test that needs one sets it on the record afterwards.
DocumentoAllegato documento(const char* codice, int anno = 0, const char* identificativo = "", const char* unita = "") {
    DocumentoAllegato d;
    d.BolDocCod = codice;
    d.BolDocAnno = int16_t(anno);
    d.BolDocDes = identificativo;
    d.BolDocUM = unita;
    return d;
}

// Fixture for the pop-up tests. The pop-up reads and writes the global stato records, so SetUp
// blanks them before each test and adds the certificates and the country that the tests look up.
// In the certificate rows 0 hides a detail field, 1 makes it obligatory and 2 shows it but lets it
// stay blank: N935 passes with no identifier, N380 does not.
class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        stato::modello.RecArticolo = TipoRecArticolo{};
        stato::modello.RecDocumenti.svuota();
        stato::modello.RecTestata = TipoRecTestata{};
        stato::esiti.RecTaric = TipoRecTaric{};
        // Code, country, year, identifier, quantity, unit, D, P, transport.
        company_.sql("INSERT INTO CERTIFICATI (CODICE, Descrizione, NAZIONE, Anno, Identificativo, Quantita, Unimisura, Deroga, "
                     "Postuma, Trasporto) VALUES "
                     "('N380', 'FATTURA', 0, 2, 1, 0, 0, 1, 1, 0), ('N730', 'CMR', 0, 0, 1, 0, 0, 0, 0, 1), "
                     "('Y900', 'NESSUNO', 0, 0, 0, 0, 0, 0, 0, 0), ('N935', 'CERTIFICATO', 1, 1, 2, 2, 2, 0, 0, 0)");
        // Gives the country tests both spellings of one country: "de" typed directly and the table
        // code "004" must each end up in the record as "DE".
        company_.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO) VALUES ('004', 'GERMANIA', 'DE')");
    }

    // The script has to be registered before the pop-up is shown, because it runs while
    // MostraGesNctsA is still executing. When mostra returns the pop-up has closed, so tests check
    // the written records after the call, and scripts may capture locals by reference.
    void mostra(ScriptedOperator::Script script) {
        op_.onShow("GesNctsA", std::move(script));
        MostraGesNctsA(600, 9000);
    }

    // The txt fields are numbered six to a document row: row r starts at 6 × (r - 1) + 1 with the
    // type, followed by country, year, identifier, quantity and unit. Row 3 therefore starts at
    // 13, and its year is 15. Container marks start at 91; 106 and 107 are the sensitive goods'
    // code and quantity.
    static TextBox& campo(FormDriver& d, int n) { return d.get<TextBox>("txt", n); }
    static QString testo(FormDriver& d, int n) { return campo(d, n).text().trimmed(); }
    // Clears the field first so that the new text does not mix with the old, then types through
    // the driver, so the form's own key handling takes part: "y900" reaches the record as "Y900".
    // Calling setText alone would skip that typing.
    static void scrivi(FormDriver& d, int n, const char* t) {
        campo(d, n).setText(QString());
        d.focus("txt", n).type(QString::fromUtf8(t));
    }
    // The cast is unchecked, so it may be used only with the driver of a GesNctsA script, not with
    // the one handed to the scripts of CkNCdoc, AggDocum or GesTab.
    static GesNctsA& form(FormDriver& d) { return static_cast<GesNctsA&>(d.form()); }

    // Declared before the operator, so it is built first and destroyed last: the company data
    // outlives op_.
    CompanyFixture company_;
    CheckedOperator op_;
};

}  // namespace

TEST(DocumentsPlacement, LeftEdgeFollowsTheArticleFormWithinTheScreen) {
    // On the wide screen the edge is 12000 - 1520 = 10480. On the 18000 screen that position gives
    // way to 8600, which is 18000 - 9400.
    EXPECT_EQ(SinistraDocumenti(12000, 20000), 10480);
    EXPECT_EQ(SinistraDocumenti(12000, 18000), 8600);
}

TEST_F(Documents, LoadShowsTheRowsByTheirCertificatesAndConfermaWritesTheRecords) {
    auto& docs = stato::modello.RecDocumenti;
    docs.BolDocNum = 1;
    docs.Documenti = {documento("N380", 2023, "FT 12")};
    docs.Documenti[0].BolDocFlgD = 1;
    // A "1" here is what shows the container frame and adds CONTENITORI to the caption; with the
    // blank left by SetUp the marks loaded below would be dropped.
    stato::modello.RecTestata.Bol19Ctr = "1";
    auto& a = stato::modello.RecArticolo;
    a.BolCntNum = 1;
    a.BolCntSigla = {CampoFisso<11>("ABCU1234560")};
    a.MerceSensibile.Codice = "AB";
    a.MerceSensibile.Quantita = 2.5;
    mostra([](FormDriver& d) {
        GesNctsA& f = form(d);
        EXPECT_EQ(f.caption(), QStringLiteral("GESTIONE DOCUMENTI - CONTENITORI "));
        EXPECT_EQ(f.left(), 600);
        // The second argument of MostraGesNctsA is not the top itself: the form sits 7275 above
        // it, here at 1725.
        EXPECT_EQ(f.top(), 9000 - 7275);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(1)"));
        // N380 asks for the year and the identifier and offers both boxes.
        EXPECT_EQ(testo(d, 1), "N380");
        EXPECT_EQ(testo(d, 3), "2023");
        EXPECT_EQ(testo(d, 4), "FT 12");
        // Fields 2 to 6 follow N380's certificate row: country 0, year 2, identifier 1, quantity 0
        // and unit 0, so only year and identifier are shown.
        const std::vector<bool> mostrati{f.CampoMostrato(2), f.CampoMostrato(3), f.CampoMostrato(4), f.CampoMostrato(5),
                                         f.CampoMostrato(6)};
        EXPECT_EQ(mostrati, (std::vector<bool>{false, true, true, false, false}));
        EXPECT_TRUE(f.chkDeroga[1]->visible());
        EXPECT_EQ(f.chkDeroga[1]->value(), vbChecked);
        // A blank row shows nothing but its type.
        EXPECT_FALSE(f.CampoMostrato(8) || f.chkDeroga[2]->visible());
        EXPECT_EQ(testo(d, 91), "ABCU1234560");
        // The import flow hides the sensitive goods.
        EXPECT_FALSE(f.Frame2.visible());
        // D and P exclude each other.
        d.click(*f.chkProroga[1]);
        // The record was loaded with D set, so ticking P has to clear it; the same swap is checked
        // in the written flags, D 0 and P 1.
        EXPECT_EQ(f.chkDeroga[1]->value(), vbUnchecked);
        // Row 3 gets a type that asks for nothing more; row 2 stays blank.
        scrivi(d, 13, "y900");
        scrivi(d, 92, "mscu1234566");
        d.click("CONFERMA");
    });
    // The blank row 2 is skipped and the rows close up, so the type typed in row 3 becomes the
    // second record. The size is asserted because the lines below index into the list.
    ASSERT_EQ(docs.BolDocNum, 2);
    ASSERT_EQ(docs.Documenti.size(), 2u);
    // testo() returns the code padded to its five characters, hence the trailing space; the other
    // checks trim it.
    EXPECT_EQ(docs.Documenti[0].BolDocCod.testo(), QStringLiteral("N380 "));
    EXPECT_EQ(docs.Documenti[0].BolDocAnno, 2023);
    EXPECT_EQ(docs.Documenti[0].BolDocDes.trimmed(), QStringLiteral("FT 12"));
    EXPECT_EQ(docs.Documenti[0].BolDocFlgD, 0);
    EXPECT_EQ(docs.Documenti[0].BolDocFlgP, 1);
    EXPECT_EQ(docs.Documenti[1].BolDocCod.trimmed(), QStringLiteral("Y900"));
    ASSERT_EQ(a.BolCntNum, 2);
    EXPECT_EQ(a.BolCntSigla[1].testo(), QStringLiteral("MSCU1234566"));
    // The hidden sensitive-goods fields still write back what the load put there.
    EXPECT_EQ(a.MerceSensibile.Codice.testo(), QStringLiteral("AB"));
    EXPECT_EQ(a.MerceSensibile.Quantita, 2.5);
}

TEST_F(Documents, WithoutContainersTheMarksAreDroppedEvenOnUscita) {
    auto& a = stato::modello.RecArticolo;
    a.BolCntNum = 1;
    a.BolCntSigla = {CampoFisso<11>("ABCU1234560")};
    stato::modello.RecDocumenti.BolDocNum = 1;
    stato::modello.RecDocumenti.Documenti = {documento("N380", 2020)};
    mostra([](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("GESTIONE DOCUMENTI "));
        EXPECT_FALSE(form(d).Frame1.visible());
        // An edit that must be lost: it shows that F2, the key for USCITA, discards changes to the
        // documents although the container marks are still cleared.
        scrivi(d, 1, "Y900");
        d.press(vbKeyF2);
    });
    EXPECT_EQ(a.BolCntNum, 0);
    EXPECT_TRUE(a.BolCntSigla.empty());
    // USCITA leaves the documents as they were.
    EXPECT_EQ(stato::modello.RecDocumenti.Documenti[0].BolDocCod.trimmed(), QStringLiteral("N380"));
}

TEST_F(Documents, UnknownTypesAndTheirDetailsAreErrorsThatMayBeForced) {
    auto& docs = stato::modello.RecDocumenti;
    docs.BolDocNum = 2;
    // Neither type is in CERTIFICATI. The apostrophe in the first also checks that the code
    // survives being looked up as text, and each row carries one detail its unknown type cannot
    // ask for.
    docs.Documenti = {documento("X'Y", 0, "ABC"), documento("ZZZ", 0, "", "KG")};
    mostra([this](FormDriver& d) {
        // No leaves the operator on the field and writes nothing.
        op_.expectBox(corpo("1) TIPO DOCUMENTO NON CODIFICATO"), vk::vbNo, "VORKAN - ERRORE (1)");
        // The first refusal ends the pass: row 1 has a second error and row 2 two more, but no
        // other box appears. The number in the title is the index of the field at fault, which
        // also receives the focus.
        d.click("CONFERMA");
        EXPECT_TRUE(d.form().isVisible());
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(1)"));
        // Forced, the pass goes on: the unknown row's other fields must be
        // blank or "0" (they are hidden but keep their text).
        op_.expectBox(corpo("1) TIPO DOCUMENTO NON CODIFICATO"), vk::vbYes, "VORKAN - ERRORE (1)");
        // The boxes come in row order, the type before its details. Field 4 is row 1's identifier;
        // row 2 starts at 7, so its unit is 7 + 5 = 12.
        op_.expectBox(corpo("1) IDENTIFICATIVO INCONGRUENTE CON DOCUMENTO"), vk::vbYes, "VORKAN - ERRORE (4)");
        op_.expectBox(corpo("2) TIPO DOCUMENTO NON CODIFICATO"), vk::vbYes, "VORKAN - ERRORE (7)");
        op_.expectBox(corpo("2) UNITA' DI MISURA INCONGRUENTE CON DOCUMENTO"), vk::vbYes, "VORKAN - ERRORE (12)");
        d.click("CONFERMA");
    });
    ASSERT_EQ(docs.BolDocNum, 2);
    EXPECT_EQ(docs.Documenti[0].BolDocCod.trimmed(), QStringLiteral("X'Y"));
    EXPECT_EQ(docs.Documenti[1].BolDocUM.trimmed(), QStringLiteral("KG"));
}

TEST_F(Documents, ContainerMarksAreCheckedByTheirCheckDigit) {
    stato::modello.RecTestata.Bol19Ctr = "1";
    mostra([this](FormDriver& d) {
        // A frame without any mark: the question comes back until No.
        const QString nessuna = corpo("INDICARE ALMENO UNA SIGLA DI CONTENITORE");
        // Unlike the other errors this one cannot be forced: Yes only asks again, and No is the
        // way back to the first mark.
        op_.expectBox(nessuna, vk::vbYes, "VORKAN - ERRORE (91)");
        op_.expectBox(nessuna, vk::vbNo, "VORKAN - ERRORE (91)");
        d.click("CONFERMA");
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(91)"));
        // The right check digit is 0. With letter values 10, 12, 13 and 32 for A, B, C and U, and
        // weights doubling from 1 to 512, ABCU123456 sums to 5478 = 11 × 498, remainder 0. The
        // final 8 is therefore wrong, and the box shows the expected digit in brackets.
        scrivi(d, 91, "ABCU1234568");
        op_.expectBox(corpo("1) CIN CONTAINER ERRATO (0)"), vk::vbNo, "VORKAN - ERRORE (91)");
        d.click("CONFERMA");
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(91)"));
        scrivi(d, 91, "ABCU1234560");
        // Ten characters, without a check digit: this is refused for its form, not its digit, and
        // answering Yes stores it as typed.
        scrivi(d, 92, "ABCU123456");
        op_.expectBox(corpo("2) SIGLA CONTAINER FORMALMENTE ERRATA"), vk::vbYes, "VORKAN - ERRORE (92)");
        d.click("CONFERMA");
    });
    const auto& a = stato::modello.RecArticolo;
    ASSERT_EQ(a.BolCntNum, 2);
    EXPECT_EQ(a.BolCntSigla[0].trimmed(), QStringLiteral("ABCU1234560"));
    EXPECT_EQ(a.BolCntSigla[1].trimmed(), QStringLiteral("ABCU123456"));
}

TEST_F(Documents, TheTariffProposesItsDocuments) {
    auto& t = stato::esiti.RecTaric;
    // One code alone is added to the first free row, once; no choice is asked.
    t.DOCUM1S = "N380";
    // With Y900 in row 1 the first free row is row 2, whose type is field 7; the blank field 13
    // shows that N380 was added only once.
    stato::modello.RecDocumenti.BolDocNum = 1;
    stato::modello.RecDocumenti.Documenti = {documento("Y900")};
    mostra([](FormDriver& d) {
        EXPECT_EQ(testo(d, 1), "Y900");
        EXPECT_EQ(testo(d, 7), "N380");
        EXPECT_EQ(testo(d, 13), "");
        EXPECT_FALSE(form(d).Mu_daTaric->visible());
        d.press(vbKeyF2);
    });

    // A complete pair asks at once; USCITA there changes no row.
    t.DOCUM1N = "N935";
    stato::modello.RecDocumenti.Documenti = {documento("N380")};
    // Registered before mostra because the choice opens during the load, before the main script
    // has a chance to act.
    op_.onShow("CkNCdoc", [](FormDriver& c) { c.click("USCITA"); });
    mostra([this](FormDriver& d) {
        EXPECT_EQ(testo(d, 1), "N380");
        EXPECT_EQ(testo(d, 7), "");
        EXPECT_TRUE(form(d).Mu_daTaric->visible());
        // Asked again from the menu: the other document replaces it.
        GesNctsA& f = form(d);
        op_.onShow("CkNCdoc", [&f](FormDriver& c) {
            EXPECT_EQ(c.form().left(), f.left() + 1060);
            EXPECT_EQ(c.form().top(), f.top() + 1020);
            // Index 2 picks the second document of the pair, N935. It takes the place of N380 in
            // row 1 rather than filling row 2, so the pair never stands side by side.
            c.click("Option1", 2).click("CONFERMA");
        });
        d.menu("Mu_daTaric");
        EXPECT_EQ(testo(d, 1), "N935");
        EXPECT_EQ(testo(d, 7), "");
        d.press(vbKeyF2);
    });
}

TEST_F(Documents, LeavingABlankTypeMovesOnToTheNextFilledRowOrPart) {
    struct Caso {
        const char* riquadro19;
        const char* dichiarazione;
        QString atteso;
    };
    // Sensitive goods appear only in the export flow with declaration "T"; without this setting
    // the second case would have no field 106 to reach.
    stato::impostazioni.TipoFlusso = QStringLiteral("E");
    const Caso casi[] = {
        {"1", "4", QStringLiteral("txt(91)")},
        {"0", "T", QStringLiteral("txt(106)")},
        {"0", "4", QStringLiteral("Cmdv(0)")},
    };
    for (const Caso& c : casi) {
        stato::modello.RecTestata.Bol19Ctr = c.riquadro19;
        stato::modello.RecTestata.Bol01Dichiarazione = c.dichiarazione;
        mostra([&c](FormDriver& d) {
            // Field 19 is the type of row 4, blank like all rows here. Down from it skips the
            // remaining empty rows and goes to the first part shown: containers, then sensitive
            // goods, then the button.
            d.focus("txt", 19).press(vbKeyDown);
            EXPECT_EQ(d.focusedName(), c.atteso) << c.riquadro19 << c.dichiarazione;
            // Closes the pop-up so that the next case loads it afresh with its own header values.
            d.form().unload();
        });
    }
}

TEST_F(Documents, ArrowsWrapAndTheSensitiveQuantityKeepsThreeDecimals) {
    stato::impostazioni.TipoFlusso = QStringLiteral("E");
    stato::modello.RecTestata.Bol01Dichiarazione = "T";
    stato::modello.RecDocumenti.BolDocNum = 1;
    stato::modello.RecDocumenti.Documenti = {documento("Y900")};
    mostra([](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), QStringLiteral("GESTIONE DOCUMENTI - MERCE SENSIBILE "));
        d.press(vbKeyUp);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(107)"));
        // Leaving the field rounds 1,23456 to 1,235, and that rounded number, not the typed one,
        // is what CONFERMA stores. Down from this last field wraps to the first.
        d.type("1,23456").press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(1)"));
        EXPECT_EQ(testo(d, 107), QStringLiteral("1,235"));
        scrivi(d, 106, "ab");
        d.click("CONFERMA");
    });
    EXPECT_EQ(stato::modello.RecArticolo.MerceSensibile.Codice.testo(), QStringLiteral("AB"));
    EXPECT_DOUBLE_EQ(stato::modello.RecArticolo.MerceSensibile.Quantita, 1.235);

    // Without the sensitive goods, Up on field 1 goes to the last shown field.
    stato::modello.RecTestata.Bol01Dichiarazione = "4";
    mostra([](FormDriver& d) {
        d.press(vbKeyUp);
        // 85 = 6 × 14 + 1 is the type of row 15, the last document row; being blank, it shows no
        // detail fields after it.
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(85)"));
        d.form().unload();
    });
}

TEST_F(Documents, TheCertificateRulesFillAndRefuseWhenApplied) {
    // Turns the certificate rules on: obligatory details are then filled or refused, and years are
    // checked.
    stato::impostazioni.SaltaControlloDocumenti = false;
    auto& docs = stato::modello.RecDocumenti;
    docs.BolDocNum = 3;
    docs.Documenti = {documento("N935"), documento("N380", 12, "A"), documento("N380", 2999, "B")};
    const int anno = QDate::currentDate().year();
    mostra([this, anno](FormDriver& d) {
        // Field 15 is row 3's year, 2999. Rows 1 and 2 were already processed, so the values
        // filled into them stay on the form even though the confirmation is refused.
        op_.expectBox(corpo("3) ANNO INCONGRUENTE CON DOCUMENTO"), vk::vbNo, "VORKAN - ERRORE (15)");
        d.click("CONFERMA");
        // An obligatory country and year left blank are filled, a two-digit year completed.
        EXPECT_EQ(testo(d, 2), "IT");
        EXPECT_EQ(testo(d, 3), QString::number(anno));
        EXPECT_EQ(testo(d, 9), "2012");
        // An obligatory identifier left blank is an error; a country is kept by its ISO code.
        scrivi(d, 15, "2001");
        scrivi(d, 2, "de");
        // Blanks row 2's identifier, obligatory for N380. Row 3's year has just been corrected, so
        // this is the one error left for the next CONFERMA.
        campo(d, 10).setText(QString());
        op_.expectBox(corpo("2) IDENTIFICATIVO INCONGRUENTE CON DOCUMENTO"), vk::vbNo, "VORKAN - ERRORE (10)");
        d.click("CONFERMA");
        EXPECT_EQ(testo(d, 2), "DE");
        scrivi(d, 10, "X1");
        d.click("CONFERMA");
    });
    ASSERT_EQ(docs.BolDocNum, 3);
    EXPECT_EQ(docs.Documenti[0].BolDocNaz.testo(), QStringLiteral("DE"));
    EXPECT_EQ(docs.Documenti[0].BolDocAnno, anno);
    EXPECT_EQ(docs.Documenti[2].BolDocAnno, 2001);
}

TEST_F(Documents, TheMenusOpenTheCertificatesAndTheTariffForms) {
    mostra([this](FormDriver& d) {
        GesNctsA& f = form(d);
        op_.onShow("AggDocum", [&f](FormDriver& a) {
            EXPECT_EQ(a.form().left(), f.left() + 1060);
            EXPECT_EQ(a.form().top(), f.top() + 1020);
            a.click("Cmdv", 0);
        });
        d.menu("Mu_gesDoc");
        op_.onShow("AggTaric", [](FormDriver& a) { a.press(vbKeyF2); });
        d.menu("Mu_taric");
        d.press(vbKeyF2);
    });
}

// A certificates table that cannot be read is asked about with Retry and
// Cancel, once per step (the load, CONFERMA); a type not read is no type
// not coded: CONFERMA stops at it with nothing to force, and takes nothing.
TEST_F(Documents, AnUnreadableCertificatesTableIsAskedAboutAndATypeNotReadIsNeverTaken) {
    stato::modello.RecDocumenti.BolDocNum = 2;
    stato::modello.RecDocumenti.Documenti = {documento("N380"), documento("Y900")};
    company_.sql("DROP TABLE CERTIFICATI");
    const QString titolo = QStringLiteral("ERRORE IN APERTURA TABELLA CERTIFICATI");
    op_.expectBox("inesistente", vk::vbCancel, titolo);
    mostra([&](FormDriver& d) {
        // A second expectation, because CONFERMA reads the table again. There are two document
        // rows but still one box, and after Annulla the form stays open on the first type.
        op_.expectBox("inesistente", vk::vbCancel, titolo);
        d.click("CONFERMA");
        EXPECT_TRUE(d.form().isLoaded());
        EXPECT_EQ(d.focusedName(), "txt(1)");
        d.press(vbKeyF2);
    });
    EXPECT_EQ(stato::modello.RecDocumenti.BolDocNum, 2);
    EXPECT_EQ(stato::modello.RecDocumenti.Documenti[0].BolDocCod.trimmed(), QStringLiteral("N380"));
}

TEST_F(Documents, ConfermaOverEmptyRowsWritesNoDocumentAndNoMark) {
    stato::modello.RecDocumenti.BolDocNum = 1;
    stato::modello.RecDocumenti.Documenti = {documento("Y900")};
    stato::modello.RecArticolo.BolCntNum = 1;
    stato::modello.RecArticolo.BolCntSigla = {CampoFisso<11>("ABCU1234560")};
    mostra([](FormDriver& d) {
        // Y900 asks for no details, so clearing its type empties the row. No box is expected: an
        // empty document list is accepted, whereas a shown container frame needs at least one
        // mark.
        campo(d, 1).setText(QString());
        d.click("CONFERMA");
    });
    EXPECT_EQ(stato::modello.RecDocumenti.BolDocNum, 0);
    EXPECT_TRUE(stato::modello.RecDocumenti.Documenti.empty());
    EXPECT_EQ(stato::modello.RecArticolo.BolCntNum, 0);
}

TEST_F(Documents, CtrlKOnAMarkOffersToCorrectItsCheckDigit) {
    stato::modello.RecTestata.Bol19Ctr = "1";
    mostra([this](FormDriver& d) {
        // Ten characters are typed and the wrong eleven then set directly, so the focus is still
        // on field 93 when Ctrl+K acts on it.
        scrivi(d, 93, "ABCU123456");
        TextBox& sigla = campo(d, 93);
        sigla.setText(QStringLiteral("ABCU1234568"));
        sigla.setSelStart(0);
        sigla.setSelLength(11);
        op_.expectBox("CIN CONTAINER ERRATO (0)", vk::vbYes, "SIGLA ERRATA");
        d.press(vbKeyK, vbCtrlMask);
        EXPECT_EQ(sigla.text(), QStringLiteral("ABCU1234560"));
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(93)"));
        d.click("CONFERMA");
    });
    // The only mark was in the third container field, yet it is stored first: empty fields before
    // it leave no gap.
    ASSERT_EQ(stato::modello.RecArticolo.BolCntNum, 1);
    EXPECT_EQ(stato::modello.RecArticolo.BolCntSigla[0].trimmed(), QStringLiteral("ABCU1234560"));
}

TEST_F(Documents, LookUpFillsTheTypeAndAChosenCountryIsStoredByItsIsoCode) {
    mostra([this](FormDriver& d) {
        // F4 on a type: the certificates, listed by description; the first
        // row when none is picked.
        op_.onShow("GesTab", [](FormDriver& g) { g.click("CONFERMA"); });
        d.press(vbKeyF4);
        // Sorted by description, CERTIFICATO comes before CMR, FATTURA and NESSUNO, so the first
        // row is N935. That type asks for a country, which is why field 2 appears and Return goes
        // to it.
        EXPECT_EQ(testo(d, 1), "N935");
        EXPECT_TRUE(form(d).CampoMostrato(2));
        // A country by its NAZIONI code, as its look-up hands it back.
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), QStringLiteral("txt(2)"));
        d.type("004");
        d.click("CONFERMA");
    });
    const auto& docs = stato::modello.RecDocumenti;
    ASSERT_EQ(docs.BolDocNum, 1);
    EXPECT_EQ(docs.Documenti[0].BolDocNaz.testo(), QStringLiteral("DE"));
}

// Alt+C is CONFERMA's; F10 opens the menu bar from the keyboard.
TEST_F(Documents, TheCertificatesAreReachedByKeyboardAndAltCStillConfirms) {
    // Set only at the end of the script, so the test also fails if the script never gets that far.
    bool confermato = false;
    mostra([this, &confermato](FormDriver& d) {
        op_.choosePopup({QStringLiteral("Certificati/Documenti")}, QStringLiteral("MenuBar"));
        op_.onShow("AggDocum", [](FormDriver& a) { a.press(vbKeyF2); });
        d.press(vbKeyF10);
        EXPECT_TRUE(d.form().isLoaded());
        d.press(vbKeyC, vbAltMask);
        confermato = !d.form().isLoaded();
    });
    EXPECT_TRUE(confermato);
    // Proves that the menu really opened the certificates form; an F10 that did nothing would pass
    // the other checks.
    EXPECT_TRUE(op_.log().join('\n').contains("form AggDocum")) << op_.log().join('\n').toStdString();
}
