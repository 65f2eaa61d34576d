/*
 * Edits the program's settings, kept in the ini file named by stato::impostazioni.FileIni, and
 * opens the web addresses stored there. onLoad copies the file into stato::impostazioni and the
 * controls; conferma takes the controls back into that shared state and the file, while Uscita
 * unloads without writing. conferma relies on onLoad having run, because it also writes back
 * company parameters that have no control. ConsultazioneTariffaWeb shows the same dialog when its
 * address is missing or will not open.
 */
#include "forms/dialogs/gesparam.h"

#include "forms/dialogs/stampanti_installate.h"
#include "common/folder_browser.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "common/stato.h"
#include "platform/core/message_box.h"

#include <QDesktopServices>
#include <QLocale>
#include <cmath>

using namespace vk::ui;

namespace {

const QString kParametri = QStringLiteral("PARAMETRI");
const QString kPagineWeb = QStringLiteral("PAGINEWEB");
// Compared with an upper-cased printer name, so it has to stay in capitals.
const QString kPdfCreator = QStringLiteral("PDFCREATOR");

// The agency's addresses offered when the settings hold none.
const QString kTelematicoDefault = QStringLiteral("https://telematico.agenziadogane.it/");
const QString kTaricDefault = QStringLiteral("http://aidc.agenziadogane.it/nsitaricinternet/TaricServlet");
const QString kTabelleDefault = QStringLiteral("http://www.agenziadogane.it/assistenza/tabelle/tabelle.asp");

QString leggi(const QString& sezione, const QString& chiave) { return LeggiIni(stato::impostazioni.FileIni, sezione, chiave); }
void scrivi(const QString& sezione, const QString& chiave, const QString& valore) {
    ScriviIni(stato::impostazioni.FileIni, sezione, chiave, valore);
}

// The index is padded to two digits: for company ABC, parameter 3 has the key ABC-03. arg() works
// on the literal alone, so a percent sign in the company code is left as it is.
QString chiaveParametro(int i) { return stato::impostazioni.DittaCorrente + QStringLiteral("-%1").arg(i, 2, 10, QLatin1Char('0')); }

QString indirizzoODefault(const QString& chiave, const QString& predefinito) {
    const QString v = leggi(kPagineWeb, chiave).trimmed();
    // A setting holding just blanks counts as missing.
    return v.isEmpty() ? predefinito : v;
}

}  // namespace

bool ApriIndirizzoWeb(const QString& indirizzo) {
    // A text typed without its scheme has no host for QUrl and is refused, as is any scheme other
    // than http and https.
    const QUrl url(indirizzo.trimmed(), QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return false;
    // The hook, when set, replaces the desktop's browser, and like it receives just addresses that
    // passed the checks above.
    if (stato::servizi.AperturaIndirizzoWeb) return stato::servizi.AperturaIndirizzoWeb(url);
    return QDesktopServices::openUrl(url);
}

void ConsultazioneTariffaWeb() {
    const QString indirizzo = leggi(kPagineWeb, QStringLiteral("TARIC")).trimmed();
    // The message and the dialog follow both a missing address and one that failed to open. The
    // page is not tried again after the dialog closes.
    if (!indirizzo.isEmpty() && ApriIndirizzoWeb(indirizzo)) return;
    vk::MsgBox(QStringLiteral("Indirizzo WEB per consultazione OnLine non indicato"), vk::vbOKOnly);
    GesParam parametri;
    parametri.showModal();
}

// Frame1 must exist before the controls that take it as parent. C++ initialises members in the
// order of their declaration, whatever the order of this list, so the declarations must keep the
// frame first.
GesParam::GesParam()
    : Form(QStringLiteral("GesParam")),
      Frame1(add<Frame>(QStringLiteral("Frame1"))),
      Combo1(add<ComboBox>(QStringLiteral("Combo1"), -1, &Frame1)),
      Combo2(add<ComboBox>(QStringLiteral("Combo2"), -1, &Frame1)),
      cmdPDF(add<CommandButton>(QStringLiteral("cmdPDF"), -1, &Frame1)),
      lbPDF(add<Label>(QStringLiteral("lbPDF"), -1, &Frame1)),
      Frame2(add<Frame>(QStringLiteral("Frame2"))),
      Check1(add<CheckBox>(QStringLiteral("Check1"), 0)),
      chkMsgIM(add<CheckBox>(QStringLiteral("chkMsgIM"))),
      Conferma(add<CommandButton>(QStringLiteral("Command1"), 0)),
      Uscita(add<CommandButton>(QStringLiteral("Command1"), 1)) {
    setCaption(QStringLiteral("GESTIONE PARAMETRI"));
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setKeyPreview(true);
    setClientSize(7560, 6030);

    add<Label>(QStringLiteral("lblIva")).setCaption(QStringLiteral("Aliquota IVA")).move(240, 270, 1215, 255);
    // txt_ uses the same numbers as the controls, from 1 to 4: 1 is the VAT rate, 2 to 4 are the
    // web addresses.
    txt_[1] = &add<TextBox>(QStringLiteral("txt"), 1);
    txt_[1]->setMaxLength(4).setAlignment(vbCenter).move(1500, 210, 615, 315);
    add<Label>(QStringLiteral("lblPerc")).setCaption(QStringLiteral("%")).move(2160, 270, 255, 255);

    Frame1.setCaption(QStringLiteral("Gestione PDF")).move(120, 660, 7200, 1620);
    add<Label>(QStringLiteral("lblStampante"), -1, &Frame1).setCaption(QStringLiteral("Stampante")).move(120, 330, 1335, 255);
    Combo1.setStyle(vbComboDropdownList);
    Combo1.move(1500, 270, 5535, 315);
    add<Label>(QStringLiteral("lblTimeout"), -1, &Frame1).setCaption(QStringLiteral("TimeOut (sec.)")).move(120, 750, 1335, 255);
    Combo2.setStyle(vbComboDropdownList);
    Combo2.move(1500, 690, 1215, 315);
    cmdPDF.setCaption(QStringLiteral("Cartella Stampe")).move(120, 1110, 1335, 375);
    lbPDF.move(1500, 1140, 5535, 315);

    Frame2.setCaption(QStringLiteral("Pagine WEB")).move(120, 2400, 7200, 1995);
    const char* etichette[] = {"Telematico ambiente REALE", "Consultazione Tariffa Doganale",
                               "Consultazione Tabelle Doganali"};
    // The rows are 540 twips apart: fields 2, 3 and 4 have their labels at 330, 870 and 1410, with
    // each box 45 higher. Labels are counted from 0, hence i - 2.
    for (int i = 2; i <= 4; ++i) {
        const int y = 330 + (i - 2) * 540;
        add<Label>(QStringLiteral("lblWeb"), i, &Frame2).setCaption(QString::fromLatin1(etichette[i - 2])).move(120, y, 2655, 255);
        txt_[i] = &add<TextBox>(QStringLiteral("txt"), i, &Frame2);
        txt_[i]->setMaxLength(120).move(2820, y - 45, 4215, 315);
    }

    Check1.setCaption(QStringLiteral("Esponi numero bolla in alto e non stampare le ultime 3 righe")).move(120, 4530, 7200, 255);
    chkMsgIM.setCaption(QStringLiteral(" Attiva nuovo messaggio IM  (Registro '7 T' telematico )")).move(120, 4860, 7200, 255);
    Conferma.setCaption(QStringLiteral("&CONFERMA")).move(1800, 5280, 1575, 435);
    Uscita.setCaption(QStringLiteral("&USCITA")).move(4185, 5280, 1575, 435);

    setTabOrder({txt_[1], &Combo1, &Combo2, &cmdPDF, txt_[2], txt_[3], txt_[4], &Check1, &chkMsgIM, &Conferma, &Uscita});

    for (int i = 1; i <= 4; ++i) {
        // A copy for each turn of the loop, so that each handler keeps its own box. corrente_ then
        // names the last text box entered, which onKeyPress needs.
        TextBox* campo = txt_[i];
        campo->onGotFocus = [this, campo] {
            corrente_ = campo;
            SelezionaTesto(*campo);
        };
    }
    Combo1.onLostFocus = [this] { aggiornaCartellaStampe(); };
    cmdPDF.onClick = [this] {
        // The folder on show is where browsing starts. A blank answer, as when no folder was
        // chosen, leaves it unchanged.
        const QString scelta = SfogliaCartella(nullptr, lbPDF.caption(), QStringLiteral("Seleziona la Cartella desiderata"));
        if (!scelta.trimmed().isEmpty()) lbPDF.setCaption(scelta);
    };
    Conferma.onClick = [this] { conferma(); };
    Uscita.onClick = [this] { unload(); };
}

// Case is ignored. The folder button is off while PDFCREATOR is the chosen printer and on for any
// other choice, the blank one included.
void GesParam::aggiornaCartellaStampe() { cmdPDF.setEnabled(Combo1.text().toUpper() != kPdfCreator); }

void GesParam::onLoad() {
    const int32_t scostamento = 0;
    PosizionaForm(*this, nullptr, scostamento);
    // Until a text box has had the focus, onKeyPress lets keys through untouched.
    corrente_ = nullptr;

    // What the settings hold is what the form shows, and so what it writes
    // back: confirming never blanks a setting that was not on screen.
    for (int i = 0; i < 16; ++i) {
        const QString v = leggi(kParametri, chiaveParametro(i));
        // A missing or empty parameter becomes nullopt, and conferma skips it, so no empty key is
        // written. Parameter 0 is the exception, as conferma sets it from Check1.
        stato::impostazioni.ParametriDitta[i] = v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    }
    const QString msgIm = leggi(kParametri, QStringLiteral("MSGIM")).trimmed();
    // Any text other than 1 or 0, a missing one included, leaves the value already in memory.
    if (msgIm == QLatin1String("1")) stato::impostazioni.NuovoMessaggioIM = true;
    else if (msgIm == QLatin1String("0")) stato::impostazioni.NuovoMessaggioIM = false;
    if (const QString v = leggi(kParametri, QStringLiteral("PRINTERPDF")); !v.isEmpty()) stato::impostazioni.StampantePdf = v;
    if (const QString v = leggi(QStringLiteral("PATH"), QStringLiteral("PDF")).trimmed(); !v.isEmpty()) stato::impostazioni.CartellaPdf = v;

    chkMsgIM.setValue(stato::impostazioni.NuovoMessaggioIM ? vbChecked : vbUnchecked);
    Check1.setValue(NullNumero(stato::impostazioni.ParametriDitta[0].value_or(QString())) == 1 ? vbChecked : vbUnchecked);

    Combo1.clear();
    // The blank entry lets the operator choose no printer, and it is also the one an empty
    // StampantePdf matches.
    Combo1.addItem(QString());
    for (const QString& nome : StampantiInstallate()) Combo1.addItem(nome);
    int scelta = -1;
    // Names are compared without regard to case; if several match, the last one is selected.
    for (int i = 0; i < Combo1.listCount(); ++i)
        if (Combo1.list(i).toUpper() == stato::impostazioni.StampantePdf.toUpper()) scelta = i;
    if (scelta < 0 && !stato::impostazioni.StampantePdf.isEmpty()) {
        // A printer that is not installed here is still the one stored.
        Combo1.addItem(stato::impostazioni.StampantePdf);
        scelta = Combo1.listCount() - 1;
    }
    Combo1.setListIndex(scelta);
    // The combo calls this when it loses the focus, so the button has to be set once here for the
    // stored printer.
    aggiornaCartellaStampe();

    Combo2.clear();
    for (const char* voce : {" 5 sec.", "10 sec.", "15 sec.", "20 sec."}) Combo2.addItem(QString::fromLatin1(voce));
    lbPDF.setCaption(stato::impostazioni.CartellaPdf);

    // TIMEPDF holds the position in the list, not the seconds: 2 selects 15 sec. Above 3 the first
    // entry is used; the rest is rounded, 1.4 to 1, so the index stays between -1 and 3.
    const double timeout = NullNumero(leggi(kParametri, QStringLiteral("TIMEPDF")));
    if (timeout > 3) stato::impostazioni.IndiceTimeoutPdf = 0;
    else if (timeout < -1) stato::impostazioni.IndiceTimeoutPdf = -1;  // no entry can show it: none selected
    else stato::impostazioni.IndiceTimeoutPdf = int16_t(std::nearbyint(timeout));
    Combo2.setListIndex(stato::impostazioni.IndiceTimeoutPdf);

    // A stored rate is shown exactly as it was typed. Otherwise the number in memory is written
    // with the locale's decimal mark and without group separators, so 22.0 shows as 22.
    const QString iva = leggi(kParametri, QStringLiteral("ALIQIVA")).trimmed();
    if (!iva.isEmpty()) {
        txt(1).setText(iva);
    } else {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        txt(1).setText(locale.toString(stato::impostazioni.AliquotaIva, 'g', 15));
    }

    // A default shown here is written to the file on confirming, like a typed address.
    txt(2).setText(indirizzoODefault(QStringLiteral("TELEMATICO"), kTelematicoDefault));
    txt(3).setText(indirizzoODefault(QStringLiteral("TARIC"), kTaricDefault));
    txt(4).setText(indirizzoODefault(QStringLiteral("HELPONLINE"), kTabelleDefault));
}

// Limited to text boxes and to Down without Shift or the like, so that in the combo boxes the key
// still moves through the entries.
void GesParam::onKeyDown(int& keyCode, int shift) {
    // The Down that a full field queues moves on to the next field.
    if (keyCode == vbKeyDown && shift == 0 && dynamic_cast<TextBox*>(activeControl())) {
        keyCode = 0;
        tab();
    }
}

void GesParam::onKeyPress(int& keyAscii) {
    if (!corrente_) return;
    // Enter is swallowed here, so it never reaches the text as a character.
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
        return;
    }
    Maiuscolo(keyAscii);
    // corrente_ still points to the last text box after the focus has moved to a combo or a
    // button, so the focus is checked before a full field may advance.
    if (corrente_->hasFocus()) AvanzaSePieno(*corrente_, keyAscii);
}

void GesParam::conferma() {
    // Set before the loop so that the new state of Check1 is what gets written: 1 when checked, 0
    // when not.
    stato::impostazioni.ParametriDitta[0] = QString::number(Check1.value());
    for (int i = 0; i < 16; ++i)
        if (stato::impostazioni.ParametriDitta[i]) scrivi(kParametri, chiaveParametro(i), *stato::impostazioni.ParametriDitta[i]);

    stato::impostazioni.NuovoMessaggioIM = chkMsgIM.value() == vbChecked;
    // With no entry selected this is -1, which is stored as it is and which onLoad accepts again.
    stato::impostazioni.IndiceTimeoutPdf = int16_t(Combo2.listIndex());
    stato::impostazioni.StampantePdf = Combo1.text();
    stato::impostazioni.CartellaPdf = lbPDF.caption().trimmed();
    scrivi(kParametri, QStringLiteral("PRINTERPDF"), stato::impostazioni.StampantePdf);
    scrivi(kParametri, QStringLiteral("TIMEPDF"), QString::number(stato::impostazioni.IndiceTimeoutPdf));
    scrivi(QStringLiteral("PATH"), QStringLiteral("PDF"), stato::impostazioni.CartellaPdf);
    scrivi(kParametri, QStringLiteral("MSGIM"), stato::impostazioni.NuovoMessaggioIM ? QStringLiteral("1") : QStringLiteral("0"));

    const QString iva = txt(1).text().trimmed();
    // The shared state gets the number that NullNumero reads, while the file keeps the typed text,
    // so the next load shows it unchanged.
    stato::impostazioni.AliquotaIva = NullNumero(iva);
    scrivi(kParametri, QStringLiteral("ALIQIVA"), iva);

    // An address that was emptied is stored empty, and the next load then offers the default
    // again.
    scrivi(kPagineWeb, QStringLiteral("TELEMATICO"), txt(2).text().trimmed());
    scrivi(kPagineWeb, QStringLiteral("TARIC"), txt(3).text().trimmed());
    scrivi(kPagineWeb, QStringLiteral("HELPONLINE"), txt(4).text().trimmed());
    unload();
}
