// The tariff maintenance: a row shown and written back with its special
// rates, cleaned description lines, unit, certificates, dates and mention;
// a new code that needs a description; the certificate check and look-up;
// the moves between fields; deletion and leaving; the export flow; the
// mention pop-up; the web page; a table that cannot be opened.
#include "reference/tariff/aggtaric.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "platform/ui/screen.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbNo;
using vk::vbOK;
using vk::vbYes;

namespace {

// MostraAggTaric takes no argument: the code to open goes in through the shared
// stato::esiti.RecTaric, and the outcome comes back through the same record and the TaricCambiata
// flag. A test must therefore set the code before showing the form and look at the table only
// after the call returns.
class AggTaricTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The unit with an empty code is a real row here, so that the combo's two lines prove it
        // is left out.
        ditta.sql("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA'), ('LT', 'LITRI'), ('PZ', 'PEZZI')");
        ditta.sql("INSERT INTO CERTIFICATI (CODICE, Descrizione) VALUES ('C400', 'CERTIFICATO'), ('N853', 'DOCUMENTO VETERINARIO')");
        // The VAT of 8888 is a special rate that the form shows as 0, while IVAX and DAZIOX carry
        // the texts shown beside the rates. The null third description shows how a missing line is
        // read and written.
        ditta.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, DESCRIZIONE3, SMENZIONIIM, SMENZIONIEX, UNISUPPL, IVA, "
                  "DAZIO, IVAX, DAZIOX, DOCUM1S, DOCUM1N, Inizio, Scadenza, Usata) VALUES "
                  "('0101210000', 'CAVALLI', 'RIPRODUTTORI', NULL, 'M1', 'X1', 'PZ', 8888, 20, '10 %', 'ESENTE', 'C400', 'N853', "
                  "45658, 73050, 'T')");
        // Explanations are stored under the leading digits of a code: '01' and '0101' both belong
        // to 0101210000.
        ditta.sql("INSERT INTO TARICDES (CODICE, progr, Descrizione) VALUES ('01', 1, 'ANIMALI   VIVI'), ('0101', 1, 'CAVALLI')");
        stato::impostazioni.AliquotaIva = 22;
        stato::esiti.RecTaric.CODICE = "0101210000";
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }
    // The cast is unchecked, so call it only from a script registered for AggTaric.
    static AggTaric& form(FormDriver& d) { return static_cast<AggTaric&>(d.form()); }

    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(AggTaricTest, ShowsTheRowAndWritesTheFormBackKeepingTheSpecialRate) {
    op.onShow("AggTaric", [](FormDriver& d) {
        AggTaric& f = form(d);
        EXPECT_EQ(f.caption(), "VARIAZIONE TARIFFA DOGANALE");
        // The ten digits are split as eight and two, and both parts are locked: the key cannot be
        // changed here.
        EXPECT_EQ(f.Cod1.text(), "01012100");
        EXPECT_EQ(f.Cod2.text(), "00");
        EXPECT_FALSE(f.Cod1.enabled() || f.Cod2.enabled());
        EXPECT_EQ(f.backColor(), 0xE0FFE0);  // a code in use
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        EXPECT_EQ(f.Btxt(1).text(), "CAVALLI");
        EXPECT_EQ(f.Btxt(3).text(), "");
        EXPECT_EQ(f.cmbIIuni.listCount(), 2);  // the blank unit is not offered
        EXPECT_EQ(f.cmbIIuni.text(), "PZ PEZZI");
        EXPECT_EQ(f.Btxt(4).text(), "0");   // 8888 set aside
        EXPECT_EQ(f.Btxt(5).text(), "20");  // the duty's 20 is a rate like any other
        EXPECT_EQ(f.Btxt(6).text().trimmed(), "C400");
        EXPECT_EQ(f.LbMenzioni.caption(), "M1");
        // Day serial 45658 is 1 January 2025.
        EXPECT_EQ(f.DTPicker1[0]->value(), QDate(2025, 1, 1));
        EXPECT_EQ(f.lbIIuni.caption(), "PEZZI");
        EXPECT_EQ(f.lbIVA.caption(), "10 %");
        EXPECT_EQ(f.lbDazio.caption(), "ESENTE");
        // One line for each matching row, the shorter code first; the three blanks in the stored
        // text come out as two.
        EXPECT_EQ(f.RichTextBox1.text(), "ANIMALI  VIVI\nCAVALLI\n");
        // A line feed and trailing blanks are put in on purpose: the stored line must be DI RAZZA
        // PURA, with one blank for the break and none at the end.
        f.Btxt(2).setText("DI RAZZA\nPURA   ");
        d.focus("Btxt", 5).type("7,5");
        d.clickLine("cmbIIuni", 0);
        d.focus("Btxt", 9).type("n853");
        d.click("Cmdv", AggTaric::Accetta);
        EXPECT_FALSE(f.isLoaded());
    });
    MostraAggTaric();
    // VAT was shown as 0 and left alone, so 8888 goes back; the duty typed as 7,5 is stored as
    // 7.5. The null third line becomes an empty text, otherwise a dash would show. Fields 6 to 9
    // fill DOCUM1S, DOCUM1N, DOCUM2S and DOCUM2N: C400, N853, empty, and the n853 typed, now in
    // upper case.
    EXPECT_EQ(valore("SELECT Descrizione || '|' || DESCRIZIONE2 || '|' || ifnull(DESCRIZIONE3, '-') || '|' || UNISUPPL || '|' || "
                     "IVA || '|' || DAZIO || '|' || SMENZIONIIM || SMENZIONIEX || '|' || DOCUM1S || DOCUM1N || DOCUM2S || DOCUM2N "
                     "|| '|' || Inizio || '|' || Scadenza AS v FROM TARIC WHERE CODICE = '0101210000'"),
              "CAVALLI|DI RAZZA PURA||LT|8888.0|7.5|M1X1|C400N853N853|45658|73050");
    EXPECT_TRUE(stato::esiti.TaricCambiata);
    // The record keeps what was written, the special rate included.
    EXPECT_EQ(stato::esiti.RecTaric.DESCRIZIONE2.trimmed(), "DI RAZZA PURA");
    EXPECT_EQ(stato::esiti.RecTaric.IVA, 8888);
    EXPECT_EQ(stato::esiti.RecTaric.UNISUPPL.testo(), "LT");
}

TEST_F(AggTaricTest, ANewCodeNeedsADescriptionAndIsInsertedUnderTheCodeShown) {
    // No row has this code, which is what turns the form to insertion.
    stato::esiti.RecTaric.CODICE = "9999999910";
    op.expectBox("INDICARE LA DESCRIZIONE DELLA TARIFFA", vbOK);
    op.onShow("AggTaric", [](FormDriver& d) {
        AggTaric& f = form(d);
        EXPECT_EQ(f.caption(), "INSERIMENTO TARIFFA DOGANALE");
        EXPECT_EQ(f.backColor(), 0xE0E0FF);  // not in use
        EXPECT_EQ(f.cmbIIuni.listIndex(), -1);
        d.focus("Btxt", 4).type("4");
        // Refused with all three description lines empty: the form stays open and the focus goes
        // to the first of them.
        d.click("Cmdv", AggTaric::Accetta);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        // Text in the third line alone is enough to satisfy the check.
        d.focus("Btxt", 3).type("nuova voce");
        d.click("Cmdv", AggTaric::Accetta);
    });
    MostraAggTaric();
    // The text is stored in upper case and the unit not chosen as an empty code. The untouched
    // dates give 1 January 2007 to 31 December 2099, and Usata stays null, shown by the dash.
    EXPECT_EQ(valore("SELECT DESCRIZIONE3 || '|' || UNISUPPL || '|' || IVA || '|' || Inizio || '|' || Scadenza || '|' || "
                     "ifnull(Usata, '-') AS v FROM TARIC WHERE CODICE = '9999999910'"),
              QStringLiteral("NUOVA VOCE||4.0|%1|%2|-").arg(int(SerialeDaData(QDate(2007, 1, 1)))).arg(int(SerialeDaData(QDate(2099, 12, 31)))));
    // The record stays as loaded for a code that was not there.
    EXPECT_TRUE(stato::esiti.RecTaric.CODICE.vuoto());
}

TEST_F(AggTaricTest, CertificateFieldsAreCheckedAndLookedUpAndTheFieldsWrap) {
    // Expected once only: ZZZ is checked on Tab, while the blank code and the later QQQ raise no
    // box.
    op.expectBox("DOCUMENTO/CERTIFICATO INESISTENTE", vbOK, "VORKAN - ERRORE N. 7");
    // F4 on a certificate field opens the general table form, already set to the certificates and
    // to the code in the field.
    op.onShow("GesTab", [](FormDriver& d) {
        EXPECT_EQ(stato::ricerca.TabellaCorrente, "CERTIFICATI");
        EXPECT_EQ(d.get<TextBox>("CodTab").text().trimmed(), "C400");
        d.click("cmdRt", 2);  // left without a choice
    });
    op.onShow("AggTaric", [](FormDriver& d) {
        AggTaric& f = form(d);
        // Up and Down go round the fields as a ring, but Enter on the last one goes on to ACCETTA.
        d.press(vbKeyUp);  // from the first field round to the last
        EXPECT_EQ(d.focusedName(), "Btxt(9)");
        d.press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cmdv(1)");  // ACCETTA, not pressed
        EXPECT_TRUE(f.isLoaded());
        d.focus("Btxt", 9).press(vbKeyDown);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.press(vbKeyF4);  // no look-up on a description
        d.focus("Btxt", 7);
        // Tab checks the code on the way out, and an unknown one keeps the focus in the field.
        f.Btxt(7).setText("ZZZ");
        d.tab();
        EXPECT_EQ(d.focusedName(), "Btxt(7)");
        f.Btxt(7).setText(" ");  // an empty code is accepted
        d.tab();
        EXPECT_EQ(d.focusedName(), "Btxt(8)");
        d.focus("Btxt", 6).press(vbKeyF4);
        // Leaving the look-up without a choice empties the field, so the C400 loaded from the row
        // is gone.
        EXPECT_EQ(f.Btxt(6).text(), "");
        f.Btxt(7).setText("QQQ");
        d.focus("Btxt", 7);
        // Leaving by a click on ACCETTA checks nothing: the code is written.
        d.click("Cmdv", AggTaric::Accetta);
    });
    MostraAggTaric();
    // DOCUM1S is empty after the abandoned look-up, and DOCUM1N holds the unchecked QQQ.
    EXPECT_EQ(valore("SELECT DOCUM1S || '|' || DOCUM1N AS v FROM TARIC WHERE CODICE = '0101210000'"), "|QQQ");
}

// The form is shown three times on the same code, which the shared record still holds from SetUp
// and from each earlier showing.
TEST_F(AggTaricTest, CancellaClosesOnEitherAnswerAndUscitaMarksNoChange) {
    op.expectBox("CONFERMI LA CANCELLAZIONE DELLA TARIFFA", vbNo, "VORKAN - ELIMINAZIONE0");
    op.onShow("AggTaric", [](FormDriver& d) { d.click("Cmdv", AggTaric::Cancella); });
    MostraAggTaric();
    // Answering No deletes nothing, yet the form closes and the flag is set: a caller cannot take
    // TaricCambiata as proof that the row changed.
    EXPECT_TRUE(stato::esiti.TaricCambiata);
    EXPECT_EQ(valore("SELECT COUNT(*) AS v FROM TARIC"), "1");

    op.onShow("AggTaric", [](FormDriver& d) { d.press(vbKeyF2); });
    MostraAggTaric();
    // The flag was true from the first showing, so this also proves that leaving with F2 puts it
    // back to false.
    EXPECT_FALSE(stato::esiti.TaricCambiata);

    op.expectBox("CONFERMI LA CANCELLAZIONE DELLA TARIFFA", vbYes);
    op.onShow("AggTaric", [](FormDriver& d) { d.click("Cmdv", AggTaric::Cancella); });
    MostraAggTaric();
    EXPECT_EQ(valore("SELECT COUNT(*) AS v FROM TARIC"), "0");
    EXPECT_TRUE(stato::esiti.TaricCambiata);
}

TEST_F(AggTaricTest, ExportFlowWorksOnTheEightDigitsAndItsOwnMention) {
    stato::impostazioni.TipoFlusso = "E";
    // The last two digits are dropped in the export flow: 0101210077 opens the row 0101210000,
    // with 00 in a hidden second field.
    stato::esiti.RecTaric.CODICE = "0101210077";
    ditta.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz31Descrizione1) VALUES ('A1', 'PRIMA'), ('B2', 'SECONDA')");
    op.onShow("AggTaric", [](FormDriver& d) {
        AggTaric& f = form(d);
        EXPECT_EQ(f.Cod1.text(), "01012100");
        EXPECT_EQ(f.Cod2.text(), "00");
        EXPECT_FALSE(f.Cod2.visible());
        // Export shows SMENZIONIEX, where the import flow shows SMENZIONIIM.
        EXPECT_EQ(f.LbMenzioni.caption(), "X1");
        d.click(f.LbMenzioni);
        ASSERT_TRUE(f.Picture1.visible());
        // Codes are padded to ten characters before the dash, so the descriptions line up.
        EXPECT_EQ(f.List1.lines(), (QStringList{"A1         - PRIMA", "B2         - SECONDA"}));
        EXPECT_EQ(f.List1.listIndex(), 0);
        EXPECT_EQ(f.cmdLista[0]->caption(), "&DISABBINA  'X1'");
        EXPECT_TRUE(f.cmdLista[0]->visible());
        // The double click binds the line's mention and closes the pop-up; the label keeps the
        // code padded to ten.
        d.doubleClickLine("List1", 1);
        EXPECT_FALSE(f.Picture1.visible());
        EXPECT_EQ(f.LbMenzioni.caption(), "B2        ");
        d.click("Cmdv", AggTaric::Accetta);
    });
    MostraAggTaric();
    // Only the export mention changes, from X1 to B2 without its padding; the import mention M1
    // stays.
    EXPECT_EQ(valore("SELECT SMENZIONIIM || '|' || SMENZIONIEX AS v FROM TARIC WHERE CODICE = '0101210000'"), "M1|B2");
}

TEST_F(AggTaricTest, MentionPopUpUnbindsAndLeaves) {
    op.onShow("AggTaric", [](FormDriver& d) {
        AggTaric& f = form(d);
        d.click(f.LbMenzioni);
        EXPECT_TRUE(f.Picture1.visible());
        // No mentions are stored in this test, yet the pop-up must still open, since it is also
        // the way to unbind M1.
        EXPECT_EQ(f.List1.listCount(), 0);
        d.press(vbKeyF2);  // closes the pop-up only
        EXPECT_FALSE(f.Picture1.visible());
        ASSERT_TRUE(f.isLoaded());
        d.click(f.LbMenzioni);
        // The first button unbinds: the label empties at once, but the row changes only with
        // ACCETTA.
        d.click(*f.cmdLista[0]);
        EXPECT_EQ(f.LbMenzioni.caption(), "");
        d.click(f.LbMenzioni);
        // Nothing bound: one full-width USCITA.
        EXPECT_FALSE(f.cmdLista[0]->visible());
        // With the unbind button hidden, the exit button spreads over the width of the list.
        EXPECT_EQ(f.cmdLista[1]->width(), f.List1.width());
        d.click(*f.cmdLista[1]);
        d.click("Cmdv", AggTaric::Accetta);
    });
    MostraAggTaric();
    EXPECT_EQ(valore("SELECT SMENZIONIIM AS v FROM TARIC WHERE CODICE = '0101210000'"), "");
}

TEST_F(AggTaricTest, WebPutsTheCodeOnTheClipboardAndStaysOpen) {
    ditta.folder().write("VorkanIm.ini", "[PAGINEWEB]\nTARIC=https://tariffa.example.org/taric\n");
    stato::impostazioni.FileIni = ditta.folder().file("VorkanIm.ini");
    QStringList aperti;
    // Takes the place of the real opening, so no browser starts and the address is kept for the
    // check. The list is captured by reference and must live until the form has closed.
    stato::servizi.AperturaIndirizzoWeb = [&](const QUrl& u) {
        aperti << u.toString();
        return true;
    };
    op.onShow("AggTaric", [](FormDriver& d) {
        d.click("Cmdv", AggTaric::Web);
        EXPECT_TRUE(d.form().isLoaded());
        // The whole ten digits are copied, although the form shows them in two fields.
        EXPECT_EQ(clipboardText(), "0101210000");
        d.click("Cmdv", AggTaric::Uscita);
    });
    MostraAggTaric();
    EXPECT_EQ(aperti, QStringList{"https://tariffa.example.org/taric"});
}

TEST_F(AggTaricTest, ATableThatCannotBeOpenedShowsNoForm) {
    ditta.sql("DROP TABLE TARIC");
    // Retry tries the opening again, fails again and asks again; Cancel ends it. Both answers are
    // needed, since the table never comes back.
    op.expectBox(QString(), vk::vbRetry, "ERRORE IN APERTURA TARIFFA DOGANALE");
    op.expectBox(QString(), vk::vbCancel, "ERRORE IN APERTURA TARIFFA DOGANALE");
    MostraAggTaric();
    // The operator's log notes the forms shown, so no entry means that not even an empty form
    // appeared.
    EXPECT_EQ(op.log().filter("form AggTaric").size(), 0);
}

// The duty's text, which may take two lines, shows whole above the code's
// explanation, and the fiscal data's frame stays inside the form.
TEST(AggTaricLayout, TheDutyShowsWholeAboveTheExplanation) {
    // The form is built but never shown: the positions set at construction are enough, and no
    // company data is needed.
    AggTaric f;
    const auto rettangolo = [](const Control& c) { return QRect(c.left(), c.top(), c.width(), c.height()); };
    EXPECT_FALSE(rettangolo(f.lbDazio).intersects(rettangolo(f.RichTextBox1)));
    // Starts at 0,0 because the controls inside the frame are placed relative to it, not to the
    // form.
    const QRect cornice(0, 0, f.FrameFiscali.width(), f.FrameFiscali.height());
    for (const Control* c : std::initializer_list<const Control*>{&f.lbIIuni, &f.lbIVA, &f.lbDazio, &f.RichTextBox1})
        EXPECT_TRUE(cornice.contains(rettangolo(*c))) << c->displayName().toStdString();
    // The frame itself is placed on the form, so its lower edge is measured against the form's
    // inner height.
    EXPECT_LE(f.FrameFiscali.top() + f.FrameFiscali.height(), f.scaleHeight());
}
