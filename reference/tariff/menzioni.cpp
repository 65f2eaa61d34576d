#include "reference/tariff/menzioni.h"

#include "common/dialogs/key_handling.h"
#include "data/menzioni.h"
#include "data/stato_dati.h"
#include "data/tabella_fimcorpo.h"
#include "platform/db/recordset.h"
#include "platform/ui/keys.h"

using namespace vk::ui;

namespace {

constexpr int kRighe = 13;
constexpr double kCorpoNormale = 11.25, kCorpoCompresso = 7.5;
constexpr int kSfondoRighe = 0xF4FFFF;
constexpr int kTestoRighe = 0x400000;
constexpr int kGrigioChiaro = 0xE0E0E0;
constexpr int kVerde = 0x008000;
constexpr int kRosso = 0x0000FF;
// Everything below the code row moves down by this much from the lines' design places.
constexpr int kScostamento = 480;

// A mention line has the widths of the article's description line at its place.
int normale(int riga) { return LimiteRigaNormale(4 + riga); }
int compressa(int riga) { return LimiteRigaCompressa(4 + riga); }

// Up and Down stop only on these lines.
bool fermata(int riga) { return riga >= 4 && riga <= 12; }

QString senzaBlanchiFinali(QString testo) {
    while (testo.endsWith(QLatin1Char(' '))) testo.chop(1);
    return testo;
}

DescrizioneTabella descrizioneMenzioni() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("Menzioni");
    d.tabella = QStringLiteral("TabellaMenzioni");
    d.archivio = ArchivioManutenzione::Modelli;
    d.colonnaChiave = QStringLiteral("MenzCodice");
    d.larghezzaChiave = 10;
    for (int riga = 1; riga <= kRighe; ++riga)
        d.campi.push_back({riga, QString(), QString(), normale(riga), vk::fields::KeyClass::Upper, false, true});
    d.titoloConsulta = QStringLiteral("GESTIONE MENZIONI CODIFICATE");
    d.titoloInserimento = QStringLiteral("INSERIMENTO MENZIONI");
    d.titoloVariazione = QStringLiteral("VARIAZIONE MENZIONI ");
    d.codiceVuoto = QStringLiteral("INDICARE UN CODICE MENZIONE");
    d.domandaInserimento = QStringLiteral("MENZIONE INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA MENZIONE");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA MENZIONI");
    d.contestoAggiornamento = QStringLiteral("TABELLA MENZIONI");
    d.listaCodici = true;
    d.larghezzaLista = 16;
    d.separatoreLista = QStringLiteral(" - ");
    d.listaPrimaRiga = true;
    d.svuotaPrimoInInserimento = false;
    d.nomeCampi = QStringLiteral("txt");
    d.nomePulsanti = QStringLiteral("CmdA");
    d.larghezza = 8115;
    d.altezza = 4680;
    return d;
}

}  // namespace

Menzioni::Menzioni() : ManutenzioneTabella(descrizioneMenzioni()) {
    setBackColor(kGrigioChiaro);
    Lcod.setCaption(QStringLiteral("Codice menzioni"));
    Lcod.move(120, 105, 1500, 255);
    Cod1.setFont(Font{QStringLiteral("Courier New"), 11.25, true});
    Cod1.move(1680, 60, 1500, 360);
    Muoviti1.move(3300, 60, 600, 360);
    Muoviti0.move(3960, 60, 600, 360);
    Annulla.move(4680, 60, 1275, 360);

    Font intestazione;
    intestazione.bold = true;
    Lbl31.setCaption(QStringLiteral("  31 Colli e designazione delle merci"));
    Lbl31.setForeColor(kVerde);
    Lbl31.setFont(intestazione);
    Lbl31.move(195, 90 + kScostamento, 5595, 255);
    Lbl44.setCaption(QStringLiteral(" 44 Menzioni speciali"));
    Lbl44.setForeColor(kVerde);
    Lbl44.setFont(intestazione);
    Lbl44.move(225, 2670 + kScostamento, 6000, 255);

    // Left, top and width of each line on the form.
    const int posti[kRighe + 1][3] = {{0, 0, 0},
                                      {195, 345, 5595},  {195, 660, 6000},  {195, 975, 6000},  {195, 1245, 6000},
                                      {195, 1515, 6000}, {195, 1785, 6000}, {195, 2100, 6000}, {195, 2370, 6000},
                                      {225, 2925, 6000}, {225, 3195, 7845}, {225, 3465, 7845}, {225, 3735, 6000},
                                      {225, 4005, 6000}};
    for (int riga = 1; riga <= kRighe; ++riga) {
        if (Label* l = find<Label>(QStringLiteral("Ldesc"), riga - 1)) l->setVisible(false);
        TextBox& t = txt(riga);
        t.move(posti[riga][0], posti[riga][1] + kScostamento, posti[riga][2], 270);
        t.setFont(Font{QStringLiteral("Courier New"), kCorpoNormale});
        t.setBackColor(kSfondoRighe);
        t.setForeColor(kTestoRighe);
        Label& m = add<Label>(QStringLiteral("Lcpx"), riga - 1);
        m.setCaption(QStringLiteral("~"));
        m.setForeColor(kRosso);
        m.move(posti[riga][0] - 150, posti[riga][1] + kScostamento, 120, 270);
        m.setVisible(false);
        Lcpx[size_t(riga - 1)] = &m;
    }
    const int basso = 4005 + kScostamento + 420;
    Conferma.move(1680, basso, 1275, 375);
    Elimina.move(3060, basso, 1275, 375);
    Uscita.move(4440, basso, 1275, 375);
    StatusBar1.move(0, basso + 480, 8115, 300);
    resize(8115 + 240, basso + 1260);
    // The code list covers the whole form while it is in use.
    List1.setFont(Font{QStringLiteral("Courier New"), 9});
    List1.move(0, 0, width(), height());
}

bool Menzioni::compressa(int riga) const { return txt(riga).maxLength() > normale(riga); }

void Menzioni::comprimi(int riga, bool si) {
    Lcpx[size_t(riga - 1)]->setVisible(si);
    TextBox& t = txt(riga);
    t.setMaxLength(si ? ::compressa(riga) : normale(riga));
    Font f = t.font();
    f.size = si ? kCorpoCompresso : kCorpoNormale;
    t.setFont(f);
}

void Menzioni::Memo_recMenz(const vk::db::Recordset& rs) { RigheMenzioneDaRiga(rs, stato::esiti.RecMenz); }

void Menzioni::Salva_recmenz(vk::db::Recordset& rs) {
    auto& menzione = stato::esiti.RecMenz;
    menzione.MenzCodice = Cod1.text().trimmed();
    for (int i = 0; i < kRighe; ++i) rs.setField(ColonnaRigaMenzione(i), menzione.Righe[size_t(i)]);
}

void Menzioni::pulisciAltri() {
    // Every line starts plain.
    for (int riga = 1; riga <= kRighe; ++riga) comprimi(riga, false);
}

void Menzioni::mostraAltri(vk::db::Recordset& rs) {
    Memo_recMenz(rs);
    for (int riga = 1; riga <= kRighe; ++riga) {
        const QString& campo = stato::esiti.RecMenz.Righe[size_t(riga - 1)];
        const bool si = campo.startsWith(QLatin1Char('~'));
        comprimi(riga, si);
        txt(riga).setText(senzaBlanchiFinali(si ? campo.mid(1) : campo));
    }
}

void Menzioni::scriviAltri(vk::db::Recordset& rs) {
    auto& menzione = stato::esiti.RecMenz;
    for (int riga = 1; riga <= kRighe; ++riga) {
        const int larghezza = LarghezzaRigaMenzione(riga - 1);
        QString valore = senzaBlanchiFinali(txt(riga).text());
        // An empty line is stored blank, even when it was compressed.
        if (!valore.trimmed().isEmpty() && compressa(riga)) valore = QLatin1Char('~') + valore;
        menzione.Righe[size_t(riga - 1)] = valore.leftJustified(larghezza, QLatin1Char(' '), true);
    }
    Salva_recmenz(rs);
}

void Menzioni::campoEntrato(int campo) {
    StatusBar1.setPanelText(1, stato::impostazioni.Spazio);
    StatusBar1.setPanelText(1, QStringLiteral("F2=Uscita") + (Lcpx[size_t(campo - 1)]->visible() ? QStringLiteral(",  F12=Decomprimi riga")
                                                                                                : QStringLiteral(",  F12=Comprimi riga")));
}

QString Menzioni::descrizioneLista(const vk::db::Recordset& rs) { return TestoRigheMenzione(rs); }

void Menzioni::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == 0) return;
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
    if (keyCode == vbKeyReturn) keyCode = vbKeyDown;
    if (keyCode == vbKeyDown) {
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
    keyCode = 0;
    stato::messaggi.CampoErrato = 0;
    txt(riga).setFocus();
}

void Menzioni::onKeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    Maiuscolo(keyAscii);
    const int riga = campoCorrente();
    if (riga >= 1 && riga <= kRighe && keyAscii != 0) AvanzaSePieno(txt(riga), keyAscii);
}

void Menzioni::onUnload(bool& cancel) {
    stato::esiti.RecMenz.MenzCodice.clear();
    ManutenzioneTabella::onUnload(cancel);
}

void MostraMenzioni() { MostraManutenzione<Menzioni>(); }
