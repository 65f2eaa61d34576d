#include "reference/geography/aggaerop.h"

#include "common/null_values.h"
#include "common/stato.h"
#include "data/percentuali_nolo.h"
#include "data/ricerca_tabelle.h"
#include "data/stato_dati.h"
#include "data/tabelle_manutenzione.h"
#include "forms/dialogs/riprova_apertura.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "forms/dialogs/errori_dati.h"

using namespace vk::ui;

namespace {

constexpr int kDescrizione = 1, kAltro = 2, kNomeAltro = 3, kPercento = 4;

DescrizioneTabella descrizioneAeroporti() {
    using vk::fields::KeyClass;
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("AggAerop"),
        .tabella = QStringLiteral("AEROPORTI"),
        .campi = {{.numero = kDescrizione, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione")},
                  // The pair's fields: shown and written by the form itself.
                  {.numero = kAltro, .etichetta = QStringLiteral("Percentuale del Nolo Extra CEE:"), .lunghezza = 35, .ricerca = true},
                  {.numero = kNomeAltro, .lunghezza = 30, .ricerca = true},
                  {.numero = kPercento, .lunghezza = 35, .classe = KeyClass::Digits}},
        .titoloIniziale = QStringLiteral("VARIAZIONE PORTI/AEROPORTI"),
        .titoloConsulta = QStringLiteral("PORTI/AEROPORTI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO AEROPORTI"),
        .titoloVariazione = QStringLiteral("VARIAZIONE AEROPORTI"),
        .codiceVuoto = QStringLiteral("INDICARE LA SIGLA DI UN AEROPORTO"),
        .domandaInserimento = QStringLiteral("AEROPORTO INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'AEROPORTO"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA AEROPORTI"),
        .contestoAggiornamento = QStringLiteral("AEROPORTO "),
        .contestoConChiave = true,
        .chiaveDalChiamante = true,
        .segnalaTabellaChiusa = false,
        .larghezza = 5850,
        .altezza = 6000,
        .titoloErroreCampo = QStringLiteral("VORKAN - ERRORE (%1)"),
    };
}

}  // namespace

AggAerop::AggAerop() : ManutenzioneTabella(descrizioneAeroporti()) {
    // The pair: its heading with IMPOSTA beside it, then code, name and
    // percentage on one row, the list of the place's pairs under them.
    auto& intestazione = *find<Label>(QStringLiteral("Ldesc"), kAltro - 1);
    const int riga = Btxt(kDescrizione).top() + 450;
    intestazione.move(120, riga + 45, 3000, 255);
    Command1.setCaption(QStringLiteral("&IMPOSTA"));
    Command1.move(3300, riga, 1275, 375);
    const int y = riga + 450;
    Btxt(kAltro).move(120, y, 1200, 360);
    Btxt(kNomeAltro).move(1380, y, 3480, 360);
    Btxt(kPercento).move(4920, y, 540, 360);
    Label1.setCaption(QStringLiteral("%"));
    Label1.setOpaque(false);
    Label1.move(5500, y + 45, 180, 255);
    GridRic.setCols(3);
    GridRic.setFixedCols(0);
    GridRic.setFixedRows(1);
    const char* intestazioni[] = {" CODICE", " DESCRIZIONE", "  %"};
    const int larghezze[] = {1160, 3840, 460};
    for (int c = 0; c < 3; ++c) {
        GridRic.setTextMatrix(0, c, QLatin1String(intestazioni[c]));
        GridRic.setColWidth(c, larghezze[c]);
    }
    GridRic.move(120, y + 480, 5580, 2400);
    disponiPulsanti();
    ordinaTab({&Command1, &GridRic});
    Command1.onGotFocus = [this] { entraAltroControllo(); };
    Command1.onClick = [this] { imposta(); };
    // A row of the list goes into the pair's fields, unchecked.
    GridRic.onClick = [this] {
        const int r = GridRic.row();
        if (r < 1 || r >= GridRic.rows()) return;
        Btxt(kAltro).setText(GridRic.textMatrix(r, 0));
        Btxt(kNomeAltro).setText(GridRic.textMatrix(r, 1));
        Btxt(kPercento).setText(GridRic.textMatrix(r, 2));
        // As the list read it.
        coppiaLetta_ = coppiaMostrata();
        percentoNonLetto_ = false;
    };
}

AggAerop::~AggAerop() = default;

void AggAerop::onLoad() {
    ManutenzioneTabella::onLoad();
    if (!tabellaAperta()) return;
    // The pairs' table beside the places': without it the form is not used.
    for (;;) {
        try {
            percentuali_ = ApriTabellaManutenzione(ArchivioManutenzione::Tabelle, QStringLiteral("Percentuali"), QStringLiteral("primaria"));
            return;
        } catch (const vk::db::DbError& e) {
            percentuali_.reset();
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA PERCENTUALI"), e)) return;
        }
    }
}

void AggAerop::onActivate() {
    if (!percentuali_) {
        unload();
        return;
    }
    ManutenzioneTabella::onActivate();
}

void AggAerop::onUnload(bool& cancel) {
    ManutenzioneTabella::onUnload(cancel);
    if (percentuali_) percentuali_->close();
    percentuali_.reset();
}

void AggAerop::svuotaLista() {
    // The header row and one blank row.
    GridRic.setRows(2);
    for (int c = 0; c < 3; ++c) GridRic.setTextMatrix(1, c, c == 0 ? stato::impostazioni.Spazio : QString());
}

void AggAerop::riempiLista() {
    svuotaLista();
    std::vector<CoppiaAeroporto> coppie;
    for (;;) {
        try {
            coppie = CoppieAeroporto(Cod1.text());
            break;
        } catch (const vk::db::DbError& e) {
            // Pairs that could not be read are told as the table that would
            // not open, never listed as none: Retry reads them again, Cancel
            // leaves the list empty under the place shown.
            if (!RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA PERCENTUALI"), e)) return;
        }
    }
    for (const CoppiaAeroporto& c : coppie) GridRic.addRow({c.altro, c.descrizione, QString::number(c.percento)});
    if (GridRic.rows() > 2) GridRic.removeRow(1);
}

void AggAerop::pulisciAltri() { svuotaLista(); }

void AggAerop::mostraAltri(vk::db::Recordset&) { riempiLista(); }

QString AggAerop::controllaCampo(int campo) {
    if (campo != kAltro && campo != kNomeAltro) return QString();
    // Both fields check the other place's code, the one its own field holds.
    return leggiCoppia();
}

QString AggAerop::coppiaMostrata() const { return (Cod1.text().trimmed() + QLatin1Char('|') + Btxt(kAltro).text().trimmed()).toUpper(); }

QString AggAerop::leggiCoppia() {
    stato::ricerca.CodiceRicerca = Btxt(kAltro).text();
    const auto porto = verificaCodice(QStringLiteral("AEROPORTI"), Btxt(kAltro).text(), false);
    // Not read: the code stays as typed; the name and percentage of another
    // pair read before are no longer shown beside it, however often the
    // operator cancels.
    if (!porto) {
        if (coppiaLetta_ != coppiaMostrata()) {
            Btxt(kNomeAltro).setText(QString());
            Btxt(kPercento).setText(QString());
            percentoNonLetto_ = true;
        }
        return QString();
    }
    // Centred in 40 columns.
    if (porto->rifiutato) return QString(10, QLatin1Char(' ')) + QStringLiteral("AEROPORTO INESISTENTE");
    const EsitoTabella trovato = porto->trovato.value_or(EsitoTabella{});
    Btxt(kAltro).setText(trovato.codice);
    Btxt(kNomeAltro).setText(trovato.descrizione);
    percentuale();
    return QString();
}

void AggAerop::percentuale() {
    // A pair that cannot be read is asked about (Retry, Cancel), never shown
    // as 0: after Cancel the percentage stays blank, and IMPOSTA stores
    // nothing until the pair has been read.
    bool annullata = false;
    const double p = RiprovaRicerca(
        [&](ErroreDati& errore) { return LeggiPercentualeAeroporti(Cod1.text(), Btxt(kAltro).text(), errore); }, &annullata);
    coppiaLetta_ = annullata ? QString() : coppiaMostrata();
    percentoNonLetto_ = annullata;
    Btxt(kPercento).setText(annullata ? QString() : p < 0 ? QStringLiteral("0") : QString::number(p));
}

void AggAerop::imposta() {
    if (Btxt(kPercento).text().trimmed().isEmpty() || Btxt(kAltro).text().trimmed().isEmpty()) return;
    // The pair's stored percentage was never read (its read or its code's
    // check cancelled): the pair is read now and shown, and nothing is
    // stored over a value the operator has not seen.
    if (percentoNonLetto_) {
        const QString errore = leggiCoppia();
        if (!errore.isEmpty()) erroreCampo(kAltro, errore);
        return;
    }
    QString errore;
    const int numero = SalvaPercentualeAeroporti(Cod1.text(), Btxt(kAltro).text(), NullNumero(Btxt(kPercento).text()), &errore);
    if (numero != 0) {
        // Refused: reported, and the pair's fields stay as typed.
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(
            TestoErroreScrittura(QStringLiteral("ERRORE AGGIORNAMENTO"),
                                 QStringLiteral("PERCENTUALE %1 - %2").arg(Cod1.text().trimmed(), Btxt(kAltro).text().trimmed()),
                                 numero, errore),
            vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN: ERRORE UPDATE")));
        return;
    }
    for (int i = kAltro; i <= kPercento; ++i) Btxt(i).setText(stato::impostazioni.Spazio);
    // The place is shown as kept, its pairs listed again.
    setCaption(descrizione().titoloVariazione);
    Conferma.setVisible(true);
    Elimina.setVisible(true);
    Annulla.setVisible(true);
    Cod1.setEnabled(false);
    riempiLista();
}

bool AggAerop::cercaPorto(const QString& codice) {
    stato::ricerca.CodiceRicerca = codice;
    stato::ricerca.DescrizioneRicerca.clear();
    stato::esiti.RicercaInCorso = 9;
    senzaControlli([] {
        if (stato::schermi.MostraRicercaPorti) stato::schermi.MostraRicercaPorti();
        stato::esiti.RicercaInCorso = 0;
    });
    return !stato::ricerca.DescrizioneRicerca.isEmpty() || stato::ricerca.CodiceRicerca.trimmed() != codice.trimmed();
}

void AggAerop::ricercaChiave() {
    cercaPorto(Cod1.text().trimmed());
    if (stato::ricerca.CodiceRicerca.trimmed().isEmpty()) return;  // the focus stays on the key
    // Leaving the key field looks the code up: shown, or offered for insertion.
    Cod1.setText(stato::ricerca.CodiceRicerca);
    Btxt(kAltro).setFocus();
}

bool AggAerop::ricercaCampo(int campo) {
    // From the pair's code the search starts on it; the name typed is no
    // start value (the search would take it for a nation).
    const QString nome = Btxt(kNomeAltro).text();
    const bool scelto = cercaPorto(campo == kAltro ? Btxt(kAltro).text().trimmed() : QString());
    if (scelto) {
        Btxt(kAltro).setText(stato::ricerca.CodiceRicerca);
        Btxt(kNomeAltro).setText(stato::ricerca.DescrizioneRicerca);
    } else if (campo == kNomeAltro) {
        Btxt(kAltro).setText(QString());
        Btxt(kNomeAltro).setText(nome);
    } else {
        Btxt(kAltro).setText(stato::ricerca.CodiceRicerca.trimmed());
        Btxt(kNomeAltro).setText(QString());
    }
    percentuale();
    // On to the pair's code: the field left checks nothing (the search has
    // decided); entering the code lets the checks run again.
    if (!Btxt(kAltro).hasFocus()) {
        sospendiControlli();
        Btxt(kAltro).setFocus();
    }
    return true;
}

void MostraAggAerop() {
    AggAerop f;
    f.load();
    if (f.tabellaAperta() && f.percentualiAperte()) f.showModal();
    else f.unload();
}
