/*
 * Builds and runs a form for records of thirteen text lines, each of which is either plain or
 * compressed. A row read from the table goes through Memo_recMenz into the shared RecMenz, and
 * mostraAltri spreads it over the fields; on saving, scriviAltri rebuilds RecMenz from the fields
 * and Salva_recmenz copies it into the row. While a line is being edited its state is held by the
 * field's maximum length, set in comprimi, and in the record by the leading mark. The key handlers
 * add the line toggle and the movement between lines.
 */
#include "reference/tariff/menzioni.h"

#include "forms/dialogs/colori.h"
#include "forms/dialogs/cornice.h"
#include "forms/dialogs/key_handling.h"
#include "data/menzioni.h"
#include "data/stato_dati.h"
#include "data/righe_descrizione.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

#include <tuple>

using namespace vk::ui;

namespace {

constexpr int kRighe = 13;
constexpr double kCorpoNormale = 11.25, kCorpoCompresso = 7.5;
constexpr int kSfondoRighe = colori::kSfondoCampi;
constexpr int kTestoRighe = colori::kTestoCampi;
using colori::kGrigioChiaro;
constexpr int kVerde = colori::kVerdeScuro;
using colori::kRosso;
// The lines stand one a row under box 31's heading (row 0), box 44's
// heading in row 9 and its lines under it.
constexpr int kRigaLbl44 = 9;
int rigaDi(int riga) { return riga <= 8 ? riga : riga + 1; }
int larghezzaDi(int riga) { return riga == 1 ? 5595 : riga == 10 || riga == 11 ? 7845 : 6000; }

// A mention line has the widths of the article's description line at its place.
int normale(int riga) { return LimiteRigaNormale(4 + riga); }
int compressa(int riga) { return LimiteRigaCompressa(4 + riga); }

// Up and Down stop only on these lines.
bool fermata(int riga) { return riga >= 4 && riga <= 12; }

// Trailing blanks are only the padding that scriviAltri adds, so they come off when a line is
// shown and again before it is stored. Leading blanks are part of the text and stay.
QString senzaBlanchiFinali(QString testo) {
    while (testo.endsWith(QLatin1Char(' '))) testo.chop(1);
    return testo;
}

// The length given to each field is its plain limit, which matches the state pulisciAltri puts the
// lines in. The loop must give the fields the numbers 1 to kRighe, because the rest of the form
// reaches them by those numbers through txt.
DescrizioneTabella descrizioneMenzioni() {
    DescrizioneTabella d{
        .nomeForm = QStringLiteral("Menzioni"),
        .tabella = QStringLiteral("TabellaMenzioni"),
        .archivio = ArchivioManutenzione::Modelli,
        .colonnaChiave = QStringLiteral("MenzCodice"),
        .titoloConsulta = QStringLiteral("GESTIONE MENZIONI CODIFICATE"),
        .titoloInserimento = QStringLiteral("INSERIMENTO MENZIONI"),
        .titoloVariazione = QStringLiteral("VARIAZIONE MENZIONI "),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE MENZIONE"),
        .domandaInserimento = QStringLiteral("MENZIONE INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA MENZIONE"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA MENZIONI"),
        .contestoAggiornamento = QStringLiteral("TABELLA MENZIONI"),
        .listaCodici = true,
        .larghezzaLista = 16,
        .separatoreLista = QStringLiteral(" - "),
        .listaPrimaRiga = true,
        .svuotaPrimoInInserimento = false,
        .nomeCampi = QStringLiteral("txt"),
        .nomePulsanti = QStringLiteral("CmdA"),
        .griglia = {.sinistra = 195, .colonna = 1485, .riga = 270},
        .larghezza = 8115,
        .altezza = 4680,
    };
    // The lines are shown and written by the form itself (compressed lines).
    for (int riga = 1; riga <= kRighe; ++riga)
        d.campi.push_back({.numero = riga, .lunghezza = normale(riga), .taglia = false,
                           .cella = {.colonna = 0, .riga = rigaDi(riga)}, .larghezza = larghezzaDi(riga)});
    return d;
}

}  // namespace

// The base class receives the description first, so the code and line fields can be restyled here
// through Cod1 and txt.
Menzioni::Menzioni() : ManutenzioneTabella(descrizioneMenzioni()) {
    setBackColor(kGrigioChiaro);
    Lcod.setCaption(QStringLiteral("Codice menzioni"));
    Cod1.setFont(Font{QStringLiteral("Courier New"), 11.25, true});

    const Griglia& g = descrizione().griglia;
    Font intestazione;
    intestazione.bold = true;
    for (auto [l, didascalia, riga] : {std::tuple{&Lbl31, "  31 Colli e designazione delle merci", 0},
                                       std::tuple{&Lbl44, " 44 Menzioni speciali", kRigaLbl44}}) {
        l->setCaption(QLatin1String(didascalia));
        l->setForeColor(kVerde);
        l->setFont(intestazione);
        l->setOpaque(false);
        l->move(g.sinistra, g.alto + riga * g.riga, 6000, 255);
    }
    for (int riga = 1; riga <= kRighe; ++riga) {
        TextBox& t = txt(riga);
        t.setFont(Font{QStringLiteral("Courier New"), kCorpoNormale});
        t.setBackColor(kSfondoRighe);
        t.setForeColor(kTestoRighe);
        Label& m = add<Label>(QStringLiteral("Lcpx"), riga - 1);
        m.setCaption(QStringLiteral("~"));
        m.setForeColor(kRosso);
        m.move(t.left() - 150, t.top(), 120, t.height());
        m.setVisible(false);
        Lcpx[size_t(riga - 1)] = &m;
    }
    const auto righe = [this](int prima, int ultima) {
        std::vector<const Control*> c;
        for (int riga = prima; riga <= ultima; ++riga) c.push_back(&txt(riga));
        return c;
    };
    Incornicia(Txt_31f, righe(1, 8));
    Incornicia(Txt_44f, righe(9, 13));
    // Grey and empty: beside the code, and at the right of box 44 beside
    // its shorter lines.
    const int destra = txt(10).left() + txt(10).width();
    const auto grigia = [&](TextBox& t, int sinistra, int alto, int basso) {
        t.setEnabled(false);
        t.setTabStop(false);
        t.setBackColor(kGrigioChiaro);
        t.move(sinistra, alto, destra - sinistra, basso - alto);
    };
    grigia(Text1, Cod1.left() + Cod1.width() + 60, Cod1.top(), Cod1.top() + Cod1.height());
    grigia(Text2, txt(9).left() + txt(9).width() + 30, txt(9).top(), txt(9).top() + txt(9).height());
    grigia(Text3, txt(12).left() + txt(12).width() + 30, txt(12).top(), txt(13).top() + txt(13).height());
    // The code list covers the whole form while it is in use.
    List1.setFont(Font{QStringLiteral("Courier New"), 9});
    List1.move(0, 0, width(), height());
}

// There is no separate flag: a line counts as compressed when its field accepts more than the
// plain limit. Any other change to a line's maximum length would therefore change its state too.
bool Menzioni::compressa(int riga) const { return txt(riga).maxLength() > normale(riga); }

// The one place that switches a line's state. Mark, maximum length and font size change together,
// because compressa reads the length while campoEntrato reads the mark's visibility, and the two
// must agree. The text itself is not touched.
void Menzioni::comprimi(int riga, bool si) {
    Lcpx[size_t(riga - 1)]->setVisible(si);
    TextBox& t = txt(riga);
    t.setMaxLength(si ? ::compressa(riga) : normale(riga));
    Font f = t.font();
    f.size = si ? kCorpoCompresso : kCorpoNormale;
    t.setFont(f);
}

void Menzioni::Memo_recMenz(const vk::db::Recordset& rs) { RigheMenzioneDaRiga(rs, stato::esiti.RecMenz); }

// Expects RecMenz.Righe to be filled already, as scriviAltri does just before the call. The code
// goes into the shared record only; what is set in rs here is the thirteen lines.
void Menzioni::Salva_recmenz(vk::db::Recordset& rs) {
    auto& menzione = stato::esiti.RecMenz;
    menzione.MenzCodice = Cod1.text().trimmed();
    for (int i = 0; i < kRighe; ++i) rs.setField(ColonnaRigaMenzione(i), menzione.Righe[size_t(i)]);
}

void Menzioni::pulisciAltri() {
    // Every line starts plain.
    for (int riga = 1; riga <= kRighe; ++riga) comprimi(riga, false);
}

// Takes the state of each line from its first character: "~ABC  " gives a compressed line showing
// "ABC", and "ABC  " a plain one showing the same text.
void Menzioni::mostraAltri(vk::db::Recordset& rs) {
    Memo_recMenz(rs);
    for (int riga = 1; riga <= kRighe; ++riga) {
        const QString& campo = stato::esiti.RecMenz.Righe[size_t(riga - 1)];
        const bool si = campo.startsWith(QLatin1Char('~'));
        // The state comes before the text, so that the field already has the length and font that
        // belong to it.
        comprimi(riga, si);
        txt(riga).setText(senzaBlanchiFinali(si ? campo.mid(1) : campo));
    }
}

// The reverse of mostraAltri: it rebuilds all thirteen lines from the fields and then passes them
// to the row.
void Menzioni::scriviAltri(vk::db::Recordset& rs) {
    auto& menzione = stato::esiti.RecMenz;
    for (int riga = 1; riga <= kRighe; ++riga) {
        const int larghezza = LarghezzaRigaMenzione(riga - 1);
        QString valore = senzaBlanchiFinali(txt(riga).text());
        // An empty line is stored blank, even when it was compressed.
        if (!valore.trimmed().isEmpty() && compressa(riga)) valore = QLatin1Char('~') + valore;
        // Each stored line has exactly the width of its column: shorter text is filled with blanks
        // and longer text is cut. The mark counts as one of the characters, so with a width of 6 a
        // compressed "ABC" becomes "~ABC" and two blanks.
        menzione.Righe[size_t(riga - 1)] = valore.leftJustified(larghezza, QLatin1Char(' '), true);
    }
    Salva_recmenz(rs);
}

// campo must be a line number from 1 to 13, since it indexes Lcpx after subtracting one. The hint
// names what F12 would do next, so it depends on the line's present state.
void Menzioni::campoEntrato(int campo) {
    StatusBar1.setPanelText(1, stato::impostazioni.Spazio);
    StatusBar1.setPanelText(1, QStringLiteral("F2=Uscita") + (Lcpx[size_t(campo - 1)]->visible() ? QStringLiteral(",  F12=Decomprimi riga")
                                                                                                : QStringLiteral(",  F12=Comprimi riga")));
}

QString Menzioni::descrizioneLista(const vk::db::Recordset& rs) { return TestoRigheMenzione(rs); }

void Menzioni::onKeyDown(int& keyCode, int shift) {
    // The keys common to the forms are handled first; a result of 0 means that the key is used up.
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
    // While the code list is shown only Enter is taken here, to choose an entry. Other keys are
    // left as they are, so none of them edits or moves between the lines behind the list.
    if (List1.visible()) {
        if (keyCode == vbKeyReturn) {
            keyCode = 0;
            sceltaLista();
        }
        return;
    }
    int riga = campoCorrente();
    if (keyCode == vbKeyR && stato::modifica.CtrlPremuto) {
        keyCode = 0;
        // With no line in use there is no entry text to put back.
        if (riga < 1) return;
        txt(riga).setText(stato::modifica.TestoInEntrata);
        SelezionaTesto(txt(riga));
        return;
    }
    if (keyCode == vbKeyF12) {
        keyCode = 0;
        if (riga < 1) return;
        // The new state is worked out before comprimi runs, because comprimi changes the length
        // that compressa looks at. The hint is rewritten at once, as the focus does not move and
        // campoEntrato is not called from here.
        const bool si = !compressa(riga);
        comprimi(riga, si);
        StatusBar1.setPanelText(1, si ? QStringLiteral("F2=Uscita,   F12=Decomprimi riga") : QStringLiteral("F2=Uscita,   F12=Comprimi riga"));
        return;
    }
    if (keyCode == vbKeyF4) {
        keyCode = 0;
        ricercaCodice();
        return;
    }
    // From here on Enter is treated exactly as Down.
    if (keyCode == vbKeyReturn) keyCode = vbKeyDown;
    if (keyCode == vbKeyDown) {
        // Steps at least once and wraps round at the ends until it meets a stopping line. From 12,
        // Down passes 13, 1, 2 and 3 and stops on 4; from 4, Up passes 3, 2, 1 and 13 and stops on
        // 12. With no line in use (0), Down ends on 4 and Up on 12.
        do riga = riga >= kRighe ? 1 : riga + 1;
        while (!fermata(riga));
    } else if (keyCode == vbKeyUp) {
        do riga = riga <= 1 ? kRighe : riga - 1;
        while (!fermata(riga));
    } else if (keyCode == vbKeyEscape) {
        // With no line in use Esc stays where it is.
        if (riga < 1) return;
    } else {
        return;
    }
    // Reached by Down, Up, Enter and Esc. Esc has left riga unchanged, so it clears the error
    // number and puts the focus on the same line again.
    keyCode = 0;
    stato::messaggi.CampoErrato = 0;
    txt(riga).setFocus();
}

void Menzioni::onKeyPress(int& keyAscii) {
    // Enter has already done its work in onKeyDown, so its character is dropped.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    Maiuscolo(keyAscii);
    const int riga = campoCorrente();
    // campoCorrente may lie outside the lines, and a character set to 0 is already used up; in
    // both cases there is no line to move on from.
    if (riga >= 1 && riga <= kRighe && keyAscii != 0) AvanzaSePieno(txt(riga), keyAscii);
}

void Menzioni::onUnload(bool& cancel) {
    // Only the code is emptied; the lines of the last mention stay in the shared record for
    // whoever opened the form.
    stato::esiti.RecMenz.MenzCodice.clear();
    ManutenzioneTabella::onUnload(cancel);
}

void MostraMenzioni() { MostraManutenzione<Menzioni>(); }
