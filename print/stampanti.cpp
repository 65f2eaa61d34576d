/*
 * Shows one line of controls for each row of the printer table and lets the operator change its
 * printer, flags, font, line count and offset. Loading reads the table and the settings file into
 * the controls, which then hold the edits until CONFERMA. Saving first writes all rows in one
 * transaction, and only when that succeeds the settings file. The handlers share three things: the
 * list of rows, the print system that decides which columns show, and the mark that ANNULLA has
 * been pressed.
 */
#include "print/stampanti.h"

#include "forms/dialogs/stampanti_installate.h"
#include "forms/dialogs/form_placement.h"
#include "common/stato.h"
#include "common/record_guards.h"
#include "data/stato_dati.h"
#include "forms/dialogs/key_handling.h"
#include "common/stato.h"
#include "common/null_values.h"
#include "forms/dialogs/gesparam.h"
#include "common/stato.h"
#include "forms/dialogs/errori_dati.h"
#include "common/settings_file.h"
#include "forms/dialogs/avvisi_comuni.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "print/sistema_stampa.h"

#include <QLocale>
#include <algorithm>

using namespace vk::ui;

namespace {

const QString kStampe = QStringLiteral("STAMPE");
const QString kSgen = QStringLiteral("SGEN");

// The document code whose settings keys a row edits: its own when it is one
// of the document codes, SGEN's otherwise.
QString codiceDocumento(const QString& prtCodice) {
    for (const QString& c : stato::impostazioni.CodiciDocumento)
        if (c == prtCodice) return c;
    // The fallback is the first code of the list; the literal SGEN serves only when the list is
    // empty.
    return stato::impostazioni.CodiciDocumento.value(0, kSgen);
}

// A lines or offset value as written back: the text when it is a number
// (the locale's decimal separator allowed), "0" otherwise.
QString valoreScostamento(const QString& testo) {
    bool ok = false;
    // The locale is tried first, then the plain form with a point, so where the comma is the
    // decimal separator both "6,5" and "6.5" are accepted. The text goes back as typed, not
    // reformatted; an empty field becomes "0".
    QLocale().toDouble(testo.trimmed(), &ok);
    if (!ok) testo.trimmed().toDouble(&ok);
    return ok ? testo : QStringLiteral("0");
}

// Only the capitals pass, which is why the fields checked with it send their keys through
// Maiuscolo.
bool flagSN(const QString& t) { return t == QLatin1String("S") || t == QLatin1String("N"); }

}  // namespace

// The controls with index 0 are templates: aggiungiRiga takes position and size from them, and the
// real rows start at index 1. Moving a template therefore moves its whole column.
Stampanti::Stampanti()
    : Form(QStringLiteral("Stampanti")),
      LbDoc0(add<Label>(QStringLiteral("LbDoc"), 0)),
      Combo10(add<ComboBox>(QStringLiteral("Combo1"), 0)),
      TxConf0(add<TextBox>(QStringLiteral("TxConf"), 0)),
      lbFont0(add<Label>(QStringLiteral("lbFont"), 0)),
      TxtQ0(add<TextBox>(QStringLiteral("TxtQ"), 0)),
      TxtM0(add<TextBox>(QStringLiteral("TxtM"), 0)),
      TxtR0(add<TextBox>(QStringLiteral("TxtR"), 0)),
      TxtC0(add<TextBox>(QStringLiteral("TxtC"), 0)),
      Label1_0(add<Label>(QStringLiteral("Label1"), 0)),
      Label1_1(add<Label>(QStringLiteral("Label1"), 1)),
      Label1_2(add<Label>(QStringLiteral("Label1"), 2)),
      Label1_3(add<Label>(QStringLiteral("Label1"), 3)),
      Label1_4(add<Label>(QStringLiteral("Label1"), 4)),
      Frame1(add<Frame>(QStringLiteral("Frame1"))),
      Option1_0(add<OptionButton>(QStringLiteral("Option1"), 0, &Frame1)),
      Option1_1(add<OptionButton>(QStringLiteral("Option1"), 1, &Frame1)),
      Picture1(add<PictureBox>(QStringLiteral("Picture1"))),
      Label2(add<Label>(QStringLiteral("Label2"), -1, &Picture1)),
      List1(add<ListBox>(QStringLiteral("List1"), -1, &Picture1)),
      cmds_SI(add<CommandButton>(QStringLiteral("cmds_SI"))),
      cmds_NO(add<CommandButton>(QStringLiteral("cmds_NO"))) {
    setCaption(QStringLiteral("ABBINAMENTO DELLE STAMPANTI"));
    setBorderStyle(vbFixedSingle);
    setClientSize(11490, 6090);
    setKeyPreview(true);

    Label1_0.setCaption(QStringLiteral(" Descrizione  Documento |  Stampante abbinata")).move(120, 120, 6255, 255);
    Label1_1.setCaption(QStringLiteral(" Chiedi ")).move(6435, 120, 735, 255);
    Label1_2.setCaption(QStringLiteral("Tipo di Caratteri")).move(7230, 120, 2175, 255);
    Label1_3.setCaption(QStringLiteral("Righe")).move(9465, 120, 615, 255);
    Label1_4.setCaption(QStringLiteral("Offset")).move(10140, 120, 615, 255);
    // The templates of the rows stay hidden.
    LbDoc0.move(120, 435, 2895, 315);
    Combo10.setStyle(vbComboDropdownList);
    Combo10.move(3075, 435, 3300, 315);
    TxConf0.setMaxLength(1);
    TxConf0.move(6615, 435, 375, 315);
    lbFont0.move(7230, 435, 2175, 315);
    TxtQ0.setMaxLength(1);
    TxtQ0.move(7530, 435, 375, 315);
    TxtM0.setMaxLength(1);
    TxtM0.move(8580, 435, 375, 315);
    TxtR0.setMaxLength(3);
    TxtR0.move(9465, 435, 615, 315);
    TxtC0.setMaxLength(2);
    TxtC0.move(10140, 435, 615, 315);
    for (Control* c : std::initializer_list<Control*>{&LbDoc0, &Combo10, &TxConf0, &lbFont0, &TxtQ0, &TxtM0, &TxtR0, &TxtC0})
        c->setVisible(false);

    Frame1.setCaption(QStringLiteral("Sistema:")).move(120, 5160, 2535, 615);
    Option1_0.setCaption(QStringLiteral("W95")).move(240, 240, 975, 255);
    Option1_1.setCaption(QStringLiteral("WNT")).move(1380, 240, 975, 255);
    // One handler serves both options and reads the state of W95 instead of asking which was
    // clicked. It changes modo_, which belongs to the form, and leaves stato::stampa.SistemaStampa
    // as it is.
    Option1_0.onClick = Option1_1.onClick = [this] {
        modo_ = Option1_0.value() ? QStringLiteral("W95") : QStringLiteral("WNT");
        MostraColonneSistema();
    };

    Picture1.move(3075, 1200, 4335, 3495);
    Label2.move(60, 60, 4215, 495);
    List1.move(60, 615, 4215, 2820);
    List1.onDblClick = [this] {
        // rigaFont_ is the row that opened the list, set by scegliFont; without it, or without a
        // selected entry, there is nothing to fill in.
        if (rigaFont_ < 0 || List1.listIndex() < 0) return;
        const Riga& r = righe_[rigaFont_];
        r.lbFont->setCaption(List1.list(List1.listIndex()).trimmed());
        r.TxConf->setFocus();
    };
    // F2 leaves the list without taking a font: the row's caption stays as it was.
    List1.onKeyDown = [this](int& key, int) {
        if (key == vbKeyF2 && rigaFont_ >= 0) {
            key = 0;
            righe_[rigaFont_].TxConf->setFocus();
        }
    };
    // The list has no other way to close. Choosing a font or pressing F2 moves the focus to the
    // row's TxConf, and losing the focus hides the panel.
    List1.onLostFocus = [this] { Picture1.setVisible(false); };

    cmds_SI.setCaption(QStringLiteral("&CONFERMA")).move(7200, 5280, 1935, 495);
    cmds_NO.setCaption(QStringLiteral("&ANNULLA")).move(9240, 5280, 1935, 495);
    cmds_SI.onClick = [this] { conferma(); };
    // Marked on the press and not in onClick, which comes later, so that TxConf's check can
    // already let an unfinished value go. Otherwise a wrong flag could hold the operator in the
    // field.
    cmds_NO.onMouseDown = [this](int, int, int, int) { annullaPremuto_ = true; };
    cmds_NO.onClick = [this] { unload(); };
}

void Stampanti::onLoad() {
    PosizionaForm(*this, nullptr, 0);
    annullaPremuto_ = false;
    Picture1.setVisible(false);
    ApriConRiprova(ApriAbbinamentiStampanti);
    LeggiSistemaStampa();
    modo_ = stato::stampa.SistemaStampa;
    setCaption(QStringLiteral(" ABBINAMENTO DELLE STAMPANTI          default = ") + NomeStampanteCorrente());
    // The rows have to exist before an option is set below, because the options' handler shows and
    // hides columns only for the rows already in righe_.
    CaricaAbbinamenti();
    // Anything other than WNT in the settings selects W95.
    if (modo_ == QLatin1String("WNT"))
        Option1_1.setValue(true);
    else
        Option1_0.setValue(true);
}

void Stampanti::onUnload(bool&) { ChiudiAbbinamentiStampanti(); }

// The rows, added after the shared controls, come last in the tab order: the
// work starts on the first row's printer.
void Stampanti::onActivate() {
    // Only the first activation moves the focus; when the form becomes active again later, the
    // operator stays on the field in use.
    if (primaAttivazione_ && !righe_.empty()) righe_.front().Combo1->setFocus();
    primaAttivazione_ = false;
}

void Stampanti::CaricaAbbinamenti() {
    // Without the table (its opening cancelled) the form shows no rows and
    // CONFERMA has nothing to write.
    if (!stato::archivi.RsStampantiAperto || !stato::archivi.RsStampanti) return;
    try {
        vk::db::Recordset& rs = *stato::archivi.RsStampanti;
        rs.setIndex(QStringLiteral("primaria"));
        // Places the table on the first code not below Spazio; from there moveNext follows the
        // index, so the rows appear in code order. If nothing is found noMatch ends the loop
        // before its first turn.
        rs.seek(QStringLiteral(">="), {stato::impostazioni.Spazio});
        for (; !rs.noMatch() && !rs.eof(); rs.moveNext())
            aggiungiRiga(NullStringa(rs.field(QStringLiteral("PrtCodice"))).trimmed(), rs.field(QStringLiteral("PrtDocumento")),
                         rs.field(QStringLiteral("PrtStampante")), rs.field(QStringLiteral("PrtChiedi")),
                         rs.field(QStringLiteral("PrtFontName")), rs.field(QStringLiteral("PrtQuality")),
                         rs.field(QStringLiteral("PrtSingolo")));
    } catch (const vk::db::DbError& e) {
        // A read error ends the loading with a message, but the rows added before it stay on the
        // form.
        vk::MsgBox(TestoErroreMotore(e.number(), e.description()), vk::vbOKOnly);
    }
}

// Adds one line of controls for a table row and connects their handlers. Line n takes the
// templates' place moved down by n - 1 steps: with a height of 315 the step is 365, so the third
// line stands 730 lower, at 1165.
void Stampanti::aggiungiRiga(const QString& codice, const QVariant& documento, const QVariant& stampante,
                             const QVariant& chiedi, const QVariant& font, const QVariant& qualita,
                             const QVariant& singolo) {
    const int n = int(righe_.size()) + 1;
    const int passo = TxConf0.height() + 50;
    const int scosta = (n - 1) * passo;
    Riga r;
    r.codice = codice;
    r.documento = codiceDocumento(codice);
    auto posto = [&](Control& c, const Control& modello) {
        c.move(modello.left(), modello.top() + scosta, modello.width(), modello.height());
    };
    r.LbDoc = &add<Label>(QStringLiteral("LbDoc"), n);
    posto(*r.LbDoc, LbDoc0);
    r.LbDoc->setCaption(documento.isNull() ? QString() : documento.toString());
    r.Combo1 = &add<ComboBox>(QStringLiteral("Combo1"), n);
    posto(*r.Combo1, Combo10);
    r.Combo1->setStyle(vbComboDropdownList);
    // The stored name is trimmed because the list looks for an exact match.
    CaricaElencoStampanti(*r.Combo1, NullStringa(stampante).trimmed());
    r.TxConf = &add<TextBox>(QStringLiteral("TxConf"), n);
    posto(*r.TxConf, TxConf0);
    r.TxConf->setMaxLength(1);
    r.TxConf->setText(chiedi.isNull() ? QString() : chiedi.toString());
    r.lbFont = &add<Label>(QStringLiteral("lbFont"), n);
    posto(*r.lbFont, lbFont0);
    // A null font shows this default, and CONFERMA then stores it, since the caption is what gets
    // written. The same goes for the "N" given to a null PrtSingolo.
    r.lbFont->setCaption(font.isNull() ? QStringLiteral("Roman 10cpi") : font.toString());
    r.TxtQ = &add<TextBox>(QStringLiteral("TxtQ"), n);
    posto(*r.TxtQ, TxtQ0);
    r.TxtQ->setMaxLength(1);
    r.TxtQ->setText(NullStringa(qualita));
    r.TxtM = &add<TextBox>(QStringLiteral("TxtM"), n);
    posto(*r.TxtM, TxtM0);
    r.TxtM->setMaxLength(1);
    r.TxtM->setText(NullStringa(singolo, QStringLiteral("N")));
    r.TxtR = &add<TextBox>(QStringLiteral("TxtR"), n);
    posto(*r.TxtR, TxtR0);
    r.TxtR->setMaxLength(3);
    // Lines and offset are not in the table: they come from the STAMPE section, under the document
    // code with -Y for the lines and -X for the offset.
    r.TxtR->setText(LeggiIni(stato::impostazioni.FileIni, kStampe, r.documento + QStringLiteral("-Y")));
    r.TxtC = &add<TextBox>(QStringLiteral("TxtC"), n);
    posto(*r.TxtC, TxtC0);
    r.TxtC->setMaxLength(2);
    r.TxtC->setText(LeggiIni(stato::impostazioni.FileIni, kStampe, r.documento + QStringLiteral("-X")));

    // The handlers keep the row's number, not a reference to r, which is a local copied into
    // righe_ only at the end. They look the row up when they run.
    const int indice = n - 1;
    r.lbFont->onDblClick = [this, indice] { scegliFont(indice); };
    // Only Enter is taken over; unlike in the text fields, the arrows stay with the list, where
    // they change the printer.
    r.Combo1->onKeyDown = [this](int& key, int) {
        if (key == vbKeyReturn) {
            key = 0;
            post([this] { tab(); });
        }
    };
    // Any value but S or N, empty included, keeps the focus here without a message, unless ANNULLA
    // was pressed.
    r.TxConf->onValidate = [this, indice](bool& cancel) {
        if (!annullaPremuto_ && !flagSN(righe_[indice].TxConf->text())) cancel = true;
    };
    r.TxtQ->onValidate = [this, indice](bool& cancel) {
        const QString q = righe_[indice].TxtQ->text();
        // Quality may be left blank; any other value besides S and N is reported and the focus
        // stays.
        if (q.trimmed().isEmpty() || flagSN(q)) return;
        vk::MsgBox(QStringLiteral("STAMPA IN QUALITA' ERRATO"), vk::vbOKOnly);
        cancel = true;
    };
    for (TextBox* campo : {r.TxConf, r.TxtQ, r.TxtM}) {
        collegaCampo(*campo);
        campo->onKeyPress = [](int& ascii) {
            // Enter has already moved the focus from the key-down handler in collegaCampo, so its
            // character is dropped here.
            if (ascii == vbKeyReturn) ascii = 0;
            Maiuscolo(ascii);
        };
    }
    collegaCampo(*r.TxtR);
    r.TxtR->onKeyPress = [this](int& ascii) {
        if (ascii == vbKeyReturn) ascii = 0;
        // The mode is read at each key, so switching the system takes effect at once: decimals are
        // accepted for W95, digits alone otherwise.
        if (modo_ == QLatin1String("W95"))
            SoloDecimali(ascii);
        else
            SoloCifre(ascii);
    };
    collegaCampo(*r.TxtC);
    r.TxtC->onKeyPress = [](int& ascii) {
        if (ascii == vbKeyReturn) ascii = 0;
        SoloCifre(ascii);
    };
    righe_.push_back(r);
}

// Entering a field selects its text; Enter and Down go to the next field,
// Up to the previous one.
void Stampanti::collegaCampo(TextBox& campo) {
    campo.onGotFocus = [this, &campo] {
        // Once ANNULLA is pressed the form is closing, and selecting text would serve nothing.
        if (!annullaPremuto_) SelezionaTesto(campo);
    };
    campo.onKeyDown = [this](int& key, int) {
        if (key == vbKeyReturn || key == vbKeyDown) {
            key = 0;
            // The key is cleared and the move posted, so the focus changes only after this event
            // is over.
            post([this] { tab(); });
        } else if (key == vbKeyUp) {
            key = 0;
            post([this] { tab(true); });
        }
    };
}

// Fills a row's list and picks the stored printer, then the current one, then the first. With A, B
// and C installed, a stored X and C current, C is chosen. CONFERMA saves the name shown, so a
// printer no longer installed is replaced by the substitute.
void Stampanti::CaricaElencoStampanti(ComboBox& lista, const QString& stampante) {
    lista.clear();
    const QStringList installate = StampantiInstallate();
    for (const QString& s : installate) lista.addItem(s);
    int scelta = installate.indexOf(stampante);
    if (scelta < 0) scelta = std::max(0, int(installate.indexOf(NomeStampanteCorrente())));
    // An empty list has no entry to select, so the index is set only when there are printers.
    if (!installate.isEmpty()) lista.setListIndex(scelta);
}

void Stampanti::MostraColonneSistema() {
    const bool w95 = modo_ == QLatin1String("W95");
    // The font label and the two flag boxes occupy the same stretch of the row, so only one of the
    // two sets may be visible.
    for (const Riga& r : righe_) {
        r.lbFont->setVisible(w95);
        r.TxtQ->setVisible(!w95);
        r.TxtM->setVisible(!w95);
    }
    Label1_2.setCaption(w95 ? QStringLiteral("Tipo di Caratteri") : QStringLiteral("in Qualità    |   modulo Singolo"));
}

void Stampanti::scegliFont(int riga) {
    // Remembered for the list's own handlers, which do not know which row opened it.
    rigaFont_ = riga;
    const Riga& r = righe_[riga];
    const QString stampante = r.Combo1->text();
    // This changes the current printer for the application, and so also the substitute
    // CaricaElencoStampanti would pick. A name that is not installed is left out.
    if (StampantiInstallate().contains(stampante)) RendiStampanteCorrente(stampante);
    Label2.setCaption(r.LbDoc->caption().toUpper() + QLatin1Char('\n') + stampante.toUpper());
    // Ordered by character code, upper case before lower; the sort's end
    // mark leaves out any name that does not come before it.
    QStringList nomi;
    for (const QString& f : FontDellaStampante(stampante))
        if (f < QLatin1String("zzzzzzzzz")) nomi << f;
    std::sort(nomi.begin(), nomi.end());
    List1.clear();
    List1.addItem(stato::impostazioni.Spazio);
    for (const QString& f : nomi) List1.addItem(f);
    const int scelta = nomi.indexOf(r.lbFont->caption());
    // The entry added ahead of the fonts shifts them by one: the name at 4 in nomi is at 5 in the
    // list. A font not found selects entry 0.
    List1.setListIndex(scelta < 0 ? 0 : scelta + 1);
    // The panel is shown before the list gets the focus, because a hidden control cannot take it.
    Picture1.setVisible(true);
    List1.setFocus();
}

void Stampanti::conferma() {
    // registraAbbinamenti uses the table without checking it, so this test has to come first.
    if (!stato::archivi.RsStampantiAperto || !stato::archivi.RsStampanti) {
        unload();
        return;
    }
    // Told only once the transaction is over, so that no other user waits
    // on the file while the operator reads.
    if (const ErroreDati errore = registraAbbinamenti()) {
        stato::messaggi.RispostaMsg = int16_t(MostraErroreDati(errore));
        // The form stays open with everything typed, ready for another CONFERMA.
        return;
    }
    // The offsets go to the settings file only once the rows are stored: a
    // save that failed leaves both as they were, and the form as typed.
    for (const Riga& r : righe_) {
        ScriviIni(stato::impostazioni.FileIni, kStampe, r.documento + QStringLiteral("-Y"), valoreScostamento(r.TxtR->text()));
        ScriviIni(stato::impostazioni.FileIni, kStampe, r.documento + QStringLiteral("-X"), valoreScostamento(r.TxtC->text()));
    }
    unload();
}

ErroreDati Stampanti::registraAbbinamenti() {
    vk::db::Recordset& rs = *stato::archivi.RsStampanti;
    // Every early return below leaves before TentaConferma, so the rows updated up to then are not
    // committed either: all the rows are stored or none.
    vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbStampanti});
    for (const Riga& r : righe_) {
        const QString contesto = QStringLiteral("ABBINAMENTO STAMPANTE ") + r.codice;
        // Each form row goes to its own document's row, wherever it now
        // stands; a row deleted meanwhile is not written back. A row that
        // could not be looked for is no row deleted: the save stops there,
        // told as the row's failed update, and nothing is stored.
        try {
            rs.setIndex(QStringLiteral("primaria"));
            rs.seek(QStringLiteral("="), {r.codice});
        } catch (const vk::db::DbError& e) {
            return ErroreAggiornamento(contesto, e.number(), e.description());
        }
        // The code is no longer in the table, so this row is passed over and the save goes on with
        // the next.
        if (rs.noMatch()) continue;
        // The row must be open for editing before its fields are set. An error object that tests
        // true stops the whole save.
        if (ErroreDati errore = TentaModifica(rs, contesto)) return errore;
        try {
            rs.setField(QStringLiteral("PrtStampante"), r.Combo1->text());
            rs.setField(QStringLiteral("PrtChiedi"), r.TxConf->text());
            rs.setField(QStringLiteral("PrtFontName"), r.lbFont->caption());
            rs.setField(QStringLiteral("PrtQuality"), r.TxtQ->text());
            rs.setField(QStringLiteral("PrtSingolo"), r.TxtM->text());
        } catch (const vk::db::DbError& e) {
            // Drops the edit begun on this row before leaving, so the table is not left with a
            // half-filled change pending.
            rs.cancelUpdate();
            return ErroreAggiornamento(contesto, e.number(), e.description());
        }
        if (ErroreDati errore = TentaAggiorna(rs, contesto)) return errore;
    }
    // A failed commit has rolled back: no row is changed.
    return TentaConferma(transazione, QStringLiteral("ABBINAMENTO STAMPANTI"));
}
