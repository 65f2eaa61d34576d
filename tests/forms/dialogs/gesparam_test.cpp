/*
 * Exercises the parameters form GesParam together with the ini file and the in-memory settings it
 * reads and writes. The fixture puts a small ini file into a temporary folder, resets the global
 * settings and supplies a fixed printer list. Tests preset values with imposta, run the form
 * through mostra and read the file back with ini. CONFERMA writes to the file and to memory,
 * USCITA to neither. The last two tests check which web addresses reach the replaceable opener and
 * when the form is shown instead.
 */
#include "forms/dialogs/folder_browser_dialog.h"
#include "forms/dialogs/gesparam.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "tests/support/checked_operator.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// An operator that also notes where each folder dialog opened.
class OperatoreCartelle : public CheckedOperator {
public:
    QStringList aperture;
    std::optional<QString> chooseFolder(const QString& titolo, const QString& cartella) override {
        aperture << cartella;
        // The base class still gives the queued answer, so noting the folder does not change how
        // the dialog goes on.
        return CheckedOperator::chooseFolder(titolo, cartella);
    }
};

// A company "01" with a settings file, two installed printers and the
// in-memory values of a fresh run.
class ParametersForm : public ::testing::Test {
protected:
    ParametersForm() {
        dir.write("VorkanIm.ini", "[BASE]\nDITTA=01\n");
        stato::impostazioni.FileIni = dir.file("VorkanIm.ini");
        stato::impostazioni.DittaCorrente = "01";
        stato::servizi.ElencoStampanti = [] { return QStringList{"HP LaserJet", "PDFCreator", "Ufficio"}; };
        // These settings are global, so values left by an earlier test would otherwise show up as
        // the form's starting values.
        stato::impostazioni.ParametriDitta = {};
        stato::impostazioni.StampantePdf.clear();
        stato::impostazioni.CartellaPdf.clear();
        stato::impostazioni.IndiceTimeoutPdf = 0;
        stato::impostazioni.NuovoMessaggioIM = true;
        stato::impostazioni.AliquotaIva = 0;
        InstallaSfogliaCartelle();
    }
    // The hooks are cleared after each test because the web tests install lambdas that capture
    // local variables by reference; once the test body ends, a later call would reach variables
    // that no longer exist.
    ~ParametersForm() override {
        stato::servizi.ElencoStampanti = nullptr;
        stato::servizi.AperturaIndirizzoWeb = nullptr;
        setFolderBrowser(nullptr);
    }
    QString ini(const QString& sezione, const QString& chiave) { return LeggiIni(stato::impostazioni.FileIni, sezione, chiave); }
    void imposta(const QString& sezione, const QString& chiave, const QString& valore) {
        ScriviIni(stato::impostazioni.FileIni, sezione, chiave, valore);
    }
    // Shows the form with the operator's script.
    void mostra(CheckedOperator& op, ScriptedOperator::Script script) {
        op.onShow("GesParam", std::move(script));
        GesParam f;
        f.showModal();
        EXPECT_FALSE(f.isLoaded());
    }
    vk::test::TempFolder dir;
};

TEST_F(ParametersForm, AFreshConfirmationWritesWhatTheFormShows) {
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        EXPECT_EQ(d.form().caption(), "GESTIONE PARAMETRI");
        EXPECT_EQ(d.get<ComboBox>("Combo1").lines(), (QStringList{"", "HP LaserJet", "PDFCreator", "Ufficio"}));
        EXPECT_EQ(d.get<ComboBox>("Combo1").listIndex(), 0);
        // TIMEPDF and IndiceTimeoutPdf hold the line index, not the seconds: 0 is 5 sec. and 2 is
        // 15 sec.
        EXPECT_EQ(d.get<ComboBox>("Combo2").lines(), (QStringList{" 5 sec.", "10 sec.", "15 sec.", "20 sec."}));
        EXPECT_EQ(d.get<ComboBox>("Combo2").listIndex(), 0);
        EXPECT_EQ(d.get<TextBox>("txt", 1).text(), "0");
        EXPECT_EQ(d.get<CheckBox>("chkMsgIM").value(), vbChecked);
        EXPECT_EQ(d.get<CheckBox>("Check1", 0).value(), vbUnchecked);
        EXPECT_TRUE(d.get<TextBox>("txt", 2).text().startsWith("https://"));
        EXPECT_TRUE(d.get<TextBox>("txt", 3).text().endsWith("/nsitaricinternet/TaricServlet"));
        EXPECT_TRUE(d.get<TextBox>("txt", 4).text().endsWith("/assistenza/tabelle/tabelle.asp"));
        // The click ticks a box that was clear, which is why 01-00 becomes 1 in the file and in
        // memory. Keys of this kind are the company code, a hyphen and a two-digit number.
        d.click("Check1", 0).click("&CONFERMA");
    });
    EXPECT_EQ(ini("PARAMETRI", "01-00"), "1");
    EXPECT_EQ(ini("PARAMETRI", "PRINTERPDF"), "");
    EXPECT_EQ(ini("PARAMETRI", "TIMEPDF"), "0");
    EXPECT_EQ(ini("PATH", "PDF"), "");
    EXPECT_EQ(ini("PARAMETRI", "MSGIM"), "1");
    EXPECT_EQ(ini("PARAMETRI", "ALIQIVA"), "0");
    // The address had no entry in the file; the default shown in the field is written as well.
    EXPECT_TRUE(ini("PAGINEWEB", "TARIC").startsWith("http://"));
    EXPECT_EQ(stato::impostazioni.ParametriDitta[0], QString("1"));
}

TEST_F(ParametersForm, ConfirmingUnchangedKeepsEverySettingAsItWas) {
    // 02-00 belongs to another company and has to come through untouched; 01-03 and 01-15 hold
    // plain text, not a tick, and must be kept as they are.
    const QList<QStringList> impostazioni = {
        {"PARAMETRI", "01-00", "1"},          {"PARAMETRI", "01-03", "X"},
        {"PARAMETRI", "01-15", "ultimo"},     {"PARAMETRI", "02-00", "1"},
        {"PARAMETRI", "PRINTERPDF", "pdfcreator"}, {"PARAMETRI", "TIMEPDF", "2"},
        {"PATH", "PDF", "/srv/stampe"},       {"PARAMETRI", "MSGIM", "0"},
        {"PARAMETRI", "ALIQIVA", "22,5"},     {"PAGINEWEB", "TELEMATICO", "https://a.example/"},
        {"PAGINEWEB", "TARIC", "http://b.example/t"}, {"PAGINEWEB", "HELPONLINE", "http://c.example/h"},
    };
    for (const QStringList& s : impostazioni) imposta(s[0], s[1], s[2]);
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        EXPECT_EQ(d.get<ComboBox>("Combo1").text(), "PDFCreator");
        // The stored PDFCreator printer disables the folder button as soon as the form opens,
        // without a change in the list.
        EXPECT_FALSE(d.get<CommandButton>("cmdPDF").enabled());
        EXPECT_EQ(d.get<ComboBox>("Combo2").text(), "15 sec.");
        EXPECT_EQ(d.get<Label>("lbPDF").caption(), "/srv/stampe");
        EXPECT_EQ(d.get<CheckBox>("chkMsgIM").value(), vbUnchecked);
        EXPECT_EQ(d.get<CheckBox>("Check1", 0).value(), vbChecked);
        EXPECT_EQ(d.get<TextBox>("txt", 1).text(), "22,5");
        EXPECT_EQ(d.get<TextBox>("txt", 3).text(), "http://b.example/t");
        d.click("&CONFERMA");
    });
    for (const QStringList& s : impostazioni) {
        // The stored pdfcreator is matched to the installed PDFCreator despite the different case,
        // and confirming writes the spelling of the list.
        const QString atteso = s[1] == "PRINTERPDF" ? "PDFCreator" : s[2];  // the installed printer's own name
        EXPECT_EQ(ini(s[0], s[1]), atteso) << s.join(' ').toStdString();
    }
    // Covers the keys from 01-01 to 01-14 that were not preset; arg pads to two digits, so 1 gives
    // 01-01. Number 3 is skipped because it holds X, and 15 lies outside the loop because it holds
    // ultimo.
    for (int i = 1; i < 15; ++i) {
        if (i == 3) continue;
        EXPECT_EQ(ini("PARAMETRI", QString("01-%1").arg(i, 2, 10, QChar('0'))), "") << i;
    }
    // The comma is read as the decimal sign: 22,5 in the file is 22.5 in memory.
    EXPECT_DOUBLE_EQ(stato::impostazioni.AliquotaIva, 22.5);
    EXPECT_FALSE(stato::impostazioni.NuovoMessaggioIM);
    EXPECT_EQ(stato::impostazioni.IndiceTimeoutPdf, 2);
}

TEST_F(ParametersForm, OddStoredValuesStillOpenAndAreShownAsTheyWillBeWritten) {
    struct Caso {
        const char* timeout;
        int indice;
        const char* scritto;
    };
    // Combo2 has the indexes 0 to 3. 7 lies beyond them and abc is no number, so both become 0;
    // the negative values -5 and -1 become -1, which selects no line. Confirming writes the
    // corrected index.
    for (const Caso& c : {Caso{"7", 0, "0"}, Caso{"-5", -1, "-1"}, Caso{"abc", 0, "0"}, Caso{"-1", -1, "-1"}}) {
        imposta("PARAMETRI", "TIMEPDF", c.timeout);
        imposta("PARAMETRI", "PRINTERPDF", "Vecchia");  // not installed here
        imposta("PAGINEWEB", "HELPONLINE", "   ");
        CheckedOperator op;
        mostra(op, [&](FormDriver& d) {
            EXPECT_EQ(d.get<ComboBox>("Combo2").listIndex(), c.indice) << c.timeout;
            EXPECT_EQ(d.get<ComboBox>("Combo1").text(), "Vecchia");
            EXPECT_TRUE(d.get<TextBox>("txt", 4).text().startsWith("http://"));
            d.click("&CONFERMA");
        });
        EXPECT_EQ(ini("PARAMETRI", "TIMEPDF"), c.scritto) << c.timeout;
        EXPECT_EQ(ini("PARAMETRI", "PRINTERPDF"), "Vecchia");
    }
}

TEST_F(ParametersForm, TheVatFieldTakesCapitalsAndAnyTextBecomesARateOfZero) {
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        EXPECT_EQ(d.focusedName(), "txt(1)");
        // The result is AB, not 0AB: typing replaces the 0 the field opened with.
        d.type("ab");
        d.press(vbKeyReturn);  // discarded: the focus stays
        EXPECT_EQ(d.get<TextBox>("txt", 1).text(), "AB");
        EXPECT_EQ(d.focusedName(), "txt(1)");
        d.click("&CONFERMA");
    });
    // The file keeps the text as shown in the field, while the rate in memory becomes 0.
    EXPECT_EQ(ini("PARAMETRI", "ALIQIVA"), "AB");
    EXPECT_EQ(stato::impostazioni.AliquotaIva, 0);
}

TEST_F(ParametersForm, AFullFieldMovesOn) {
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        // The fourth character fills the field and moves the focus on without Enter; the two
        // characters ab in the test before leave it in place.
        d.type("22,5");
        EXPECT_EQ(d.focusedName(), "Combo1");
        d.focus("txt", 2).type("x");  // the whole address was selected on entry
        EXPECT_EQ(d.get<TextBox>("txt", 2).text(), "X");
        d.click("&USCITA");
    });
}

TEST_F(ParametersForm, APdfCreatorPrinterDisablesThePrintFolderWhenTheListIsLeft) {
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        auto& cartella = d.get<CommandButton>("cmdPDF");
        d.focus("Combo1").clickLine("Combo1", 2).tab();
        EXPECT_FALSE(cartella.enabled());
        d.focus("Combo1").clickLine("Combo1", 1);
        EXPECT_FALSE(cartella.enabled());  // only when the list loses the focus
        d.tab();
        EXPECT_TRUE(cartella.enabled());
        d.click("&CONFERMA");
    });
    EXPECT_EQ(ini("PARAMETRI", "PRINTERPDF"), "HP LaserJet");
}

TEST_F(ParametersForm, ThePrintFolderComesFromTheFolderDialog) {
    imposta("PATH", "PDF", "/srv/prima");
    OperatoreCartelle op;
    // The answers stand for a cancelled dialog, a blank path and a real folder; the first two
    // leave the label as it was.
    op.answerFolder(std::nullopt).answerFolder(QString("   ")).answerFolder(QString("/srv/nuova"));
    mostra(op, [](FormDriver& d) {
        auto& cartella = d.get<Label>("lbPDF");
        d.click("cmdPDF");
        EXPECT_EQ(cartella.caption(), "/srv/prima");
        d.click("cmdPDF");
        EXPECT_EQ(cartella.caption(), "/srv/prima");
        d.click("cmdPDF");
        EXPECT_EQ(cartella.caption(), "/srv/nuova");
        d.click("&CONFERMA");
    });
    // The third dialog still opens at /srv/prima, since the new folder arrives only with its
    // answer.
    EXPECT_EQ(op.aperture, (QStringList{"/srv/prima", "/srv/prima", "/srv/prima"}));
    EXPECT_TRUE(op.log().contains("dialog folder: Seleziona la Cartella desiderata")) << op.log().join('\n').toStdString();
    EXPECT_EQ(ini("PATH", "PDF"), "/srv/nuova");
}

TEST_F(ParametersForm, LeavingWritesNothing) {
    // The whole file is compared, so an added key would show as well as a changed value.
    const QByteArray prima = dir.read("VorkanIm.ini");
    CheckedOperator op;
    mostra(op, [](FormDriver& d) {
        d.type("10").click("Check1", 0).click("&USCITA");
    });
    EXPECT_EQ(dir.read("VorkanIm.ini"), prima);
    EXPECT_EQ(stato::impostazioni.AliquotaIva, 0);
    EXPECT_FALSE(stato::impostazioni.ParametriDitta[0].has_value());
}

TEST_F(ParametersForm, OnlyHttpAndHttpsAddressesAreOpened) {
    QStringList aperti;
    stato::servizi.AperturaIndirizzoWeb = [&](const QUrl& u) {
        aperti << u.toString();
        return true;
    };
    struct Caso {
        const char* indirizzo;
        bool aperto;
    };
    const Caso casi[] = {
        {"http://aidc.example.it/TaricServlet", true}, {" https://x.example/a?b=1 ", true},
        {"HTTP://X.EXAMPLE", true},                   {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},               {"ftp://x.example/", false},
        {"www.example.it", false},                    {"http://", false},
        {"", false},
    };
    for (const Caso& c : casi) {
        aperti.clear();
        EXPECT_EQ(ApriIndirizzoWeb(c.indirizzo), c.aperto) << c.indirizzo;
        // Counts the calls to the opener as well, since a false result alone would not prove that
        // a refused address never reached it.
        EXPECT_EQ(aperti.size(), c.aperto ? 1 : 0) << c.indirizzo;
    }
}

TEST_F(ParametersForm, TariffConsultationWithoutAnOpenableAddressShowsTheForm) {
    int aperti = 0;
    stato::servizi.AperturaIndirizzoWeb = [&](const QUrl&) { return ++aperti, true; };

    imposta("PAGINEWEB", "TARIC", "http://b.example/t");
    {
        // No box and no form are scripted here, since a valid address opens directly. The block
        // ends this operator before the loop creates its own.
        CheckedOperator op;
        ConsultazioneTariffaWeb();
    }
    EXPECT_EQ(aperti, 1);

    // A blank address and one with a scheme that is not opened take the same path: the message,
    // then the GesParam form.
    for (const char* indirizzo : {"  ", "file:///etc/passwd"}) {
        imposta("PAGINEWEB", "TARIC", indirizzo);
        CheckedOperator op;
        op.expectBox("Indirizzo WEB per consultazione OnLine non indicato", vk::vbOK, "");
        op.onShow("GesParam", [](FormDriver& d) { d.click("&USCITA"); });
        ConsultazioneTariffaWeb();
        EXPECT_EQ(op.boxes().back().title, "") << indirizzo;
    }
    EXPECT_EQ(aperti, 1);
}

}  // namespace
