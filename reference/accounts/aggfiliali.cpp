#include "reference/accounts/aggfiliali.h"

#include "data/ricerca_clienti.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"

#include <optional>

namespace {

// The columns that name, for a branch written here, its head office.
const char* const kColonneSede[] = {"FilChiFattura",
                                    "FilChiFaContabilita",
                                    "FilAChiTrasferiscoDogana",
                                    "FilAchiTrasferiscoDocumenti",
                                    "FilAchiTrasferiscoFatture",
                                    "FilAChiTrasferiscoContabilita"};

DescrizioneTabella descrizioneFiliali() {
    DescrizioneTabella d;
    d.nomeForm = QStringLiteral("AggFiliali");
    d.tabella = QStringLiteral("TabellaFiliale");
    d.archivio = ArchivioManutenzione::Anagrafica;
    d.indice = QStringLiteral("PrimaryKey");
    d.colonnaChiave = QStringLiteral("FilFiliale");
    d.campi = {{.numero = 1, .colonna = QStringLiteral("FilDescrizione"), .etichetta = QStringLiteral("Descrizione"),
                .classe = vk::fields::KeyClass::AsTyped, .taglia = false},
               {.numero = 2, .colonna = QStringLiteral("FilCodiceSede"), .etichetta = QStringLiteral("Sede"),
                .taglia = false, .avanzaSePieno = false}};
    d.titoloIniziale = QStringLiteral("GESTIONE FILIALI");
    d.titoloConsulta = QStringLiteral("GESTIONE FILIALI");
    d.titoloInserimento = QStringLiteral("INSERIMENTO FILIALE");
    d.titoloVariazione = QStringLiteral("VARIAZIONE FILIALE");
    d.codiceVuoto = QStringLiteral("INDICARE UN CODICE FILIALE");
    d.domandaInserimento = QStringLiteral("CODICE FILIALE INESISTENTE: INSERISCI");
    d.domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA FILIALE");
    d.titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA FILIALI");
    d.contestoAggiornamento = QStringLiteral("TABELLA FILIALI");
    d.listaCodici = true;
    d.larghezzaLista = 2;
    d.separatoreLista = QStringLiteral(" - ");
    d.colonnaLista = QStringLiteral("FilDescrizione");
    d.larghezza = 6555;
    d.altezza = 3360;
    return d;
}

// The description of a branch (empty for none); a table that cannot be
// read is asked about with Retry and Cancel as a table that would not open,
// and after Cancel nothing is known about the branch.
std::optional<QString> descrizioneFiliale(const QString& filiale) {
    for (;;) {
        const FilialeLetta letta = DescrizioneFiliale(filiale);
        if (!letta.errore) return letta.descrizione;
        const ErroreDati& e = letta.errore;
        if (!ChiediRiprova(ErroreApertura(QStringLiteral("ERRORE IN APERTURA TABELLA FILIALI"), e.numero,
                                          TestoErroreMotore(e.numero, e.descrizione))))
            return std::nullopt;
    }
}

}  // namespace

AggFiliali::AggFiliali() : ManutenzioneTabella(descrizioneFiliali()) {
    txtSede.setEnabled(false);
    txtSede.setMaxLength(50);
    vk::ui::Font f{QStringLiteral("MS Sans Serif"), 8.25};
    f.bold = true;
    txtSede.setFont(f);
    const vk::ui::TextBox& sede = Btxt(2);
    txtSede.move(sede.left() + sede.width() + 120, sede.top(), 3000, sede.height());
    ordinaTab({});
}

QString AggFiliali::controllaCampo(int campo) {
    if (campo == 1)
        return Btxt(1).text().trimmed().isEmpty() ? QStringLiteral("INDICARE LA DESCRIZIONE DELLA FILIALE") : QString();
    if (campo != 2) return QString();
    const QString codice = Btxt(2).text().trimmed();
    // A branch that is its own head office names the row being written.
    QString nome = !codice.isEmpty() && codice.compare(Cod1.text().trimmed(), Qt::CaseInsensitive) == 0
                       ? Btxt(1).text().trimmed()
                       : QString();
    if (nome.isEmpty()) {
        const std::optional<QString> letta = descrizioneFiliale(codice);
        // Not read: the head office is not checked, and no error stands for
        // it (CONFERMA stops at it with no box of its own).
        if (!letta) {
            campoNonControllato();
            return QString();
        }
        nome = *letta;
    }
    if (nome.isEmpty()) return QStringLiteral("CODICE FILIALE DELLA SEDE ERRATO O NON INDICATO");
    txtSede.setText(nome);
    return QString();
}

void AggFiliali::pulisciAltri() { txtSede.setText(QString()); }

void AggFiliali::mostraAltri(vk::db::Recordset&) {
    // After Cancel the head office's name is left blank.
    txtSede.setText(descrizioneFiliale(Btxt(2).text().trimmed()).value_or(QString()));
}

void AggFiliali::scriviAltri(vk::db::Recordset& rs) {
    const QVariant sede = rs.field(QStringLiteral("FilCodiceSede"));
    for (const char* colonna : kColonneSede) rs.setField(QLatin1String(colonna), sede);
}

void MostraAggFiliali() { MostraManutenzione<AggFiliali>(); }
