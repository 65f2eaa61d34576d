#include "data/numerazione_bolla.h"

#include "common/check_characters.h"
#include "common/fixed_width.h"
#include "data/stato_dati.h"
#include "common/null_values.h"
#include "common/record_guards.h"
#include "data/colonne_record.h"
#include "data/rec_testata.h"
#include "data/scadenze_pagamento.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <optional>

QString CampoContatore(const QVariant& unico) {
    return NullStringa(unico).trimmed() == QLatin1String("N") ? QStringLiteral("UltimoIm")
               : QStringLiteral("UltimoEx");
}

bool AutorizzazioneNumerabile(const QString& codice) {
    const QString c = codice.trimmed();
    return !c.isEmpty() && c != QLatin1String("/") && !c.startsWith(QLatin1Char('.'));
}

bool TipoNumerabile(const QString& tipo) {
    const QString t = tipo.trimmed();
    return t != QLatin1String("A") && t != QLatin1String("*");
}

QString TipoDopoStampa(const QString& tipo) {
    return tipo.trimmed() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("U");
}

QString TestoNumeroRiquadro7(int32_t numero, const QString& cin) {
    return ZeriSinistra(QString::number(numero), 6) + QLatin1Char('/') + cin;
}

std::vector<std::pair<QString, QVariant>> CampiTestataNumerata(const DatiNumerazione& d) {
    return {
        {QStringLiteral("Bol07Autorizzazione"), d.autorizzazione},
        {QStringLiteral("Bol07numero"), d.numero},
        {QStringLiteral("Bol07CIN"), d.cin},
        {QStringLiteral("BolDistinta"), d.rifModello},
        {QStringLiteral("BolCumulativa"), d.tipo},
        {QStringLiteral("BolDataDichiarazione"), d.dataDichiarazione},
        {QStringLiteral("BolDataAccettazione"), d.dataAccettazione},
        {QStringLiteral("BolDsk"), QStringLiteral("N")},
        {QStringLiteral("BolScadPagG"), double(d.scadenzaG)},
        {QStringLiteral("BolScadPagF"), double(d.scadenzaF)},
    };
}

namespace {

struct Numerazione {
    int32_t numero = 0;
    QString cin = QStringLiteral(" ");
    QString testo7;
    QString tipo;
};

using Esito = EsitoNumerazione::Esito;

// Ends the attempt without keeping anything of it: the attempt's
// transaction rolls back as it goes out of scope.
EsitoNumerazione annulla(Esito esito, ErroreDati errore = {}) { return {esito, std::move(errore)}; }

// The check character of a number, leaving the shared one as it was: the
// shared one changes only when the number has been stored.
QString carattereControllo(int32_t numero) {
    const QString precedente = stato::ricerca.CinCalcolato;
    stato::ricerca.NumeroCin = QString::number(numero);
    CalcolaCin();
    const QString cin = stato::ricerca.CinCalcolato;
    stato::ricerca.CinCalcolato = precedente;
    return cin;
}

// One attempt in one transaction: the counter's advance (when box 7 has no
// number yet) and the header's write are committed together or not at all.
EsitoNumerazione tentativo(bool senzaContatore, Numerazione& fatto) {
    const QString contestoContatore = QStringLiteral("RIFERIMENTO (RIQ. 7) DELLA BOLLA  %1").arg(stato::modello.RifModello);
    const QString contestoTestata = QStringLiteral("DATA ACCETTAZIONE DELLA BOLLA %1").arg(stato::modello.RifModello);
    // Opened before the transaction: a failure goes back to be asked about.
    if (ErroreDati e = ApriModelloBase()) return annulla(Esito::Fallito, e);
    try {
        // Both files are reserved for writing before anything is read, so a
        // second operator numbering at the same moment waits here and then
        // reads the counter this one has advanced.
        vk::db::Transaction transazione(stato::archivi.WsModelli(), {stato::archivi.DbTabelle, stato::archivi.DbModelli});

        vk::db::Recordset& testata = *stato::archivi.RsModelloBase;
        testata.seek(QStringLiteral("="), {stato::modello.RifModello});
        auto leggi = [&](const char* colonna) {
            return colonne::valore(testata, QLatin1String(colonna)).value_or(QVariant());
        };
        const QString piva = NullStringa(leggi("Bol14DichiarantePiva")).trimmed();
        Numerazione n;
        n.tipo = TipoDopoStampa(stato::modello.RecTestata.BolCumulativa);
        n.numero = int32_t(NullNumero(leggi("Bol07numero")));
        n.cin = NullStringa(leggi("Bol07CIN"));
        n.testo7 = n.numero > 0 ? TestoNumeroRiquadro7(n.numero, n.cin) : QString();

        const QString autorizzazione = stato::modello.RecTestata.Bol07Autorizzazione.trimmed();
        if (n.numero == 0) {
            n.cin = QStringLiteral(" ");
            n.testo7.clear();
            if (AutorizzazioneNumerabile(autorizzazione)) {
                if (!senzaContatore) {
                    std::unique_ptr<vk::db::Recordset> contatori;
                    try {
                        contatori = stato::archivi.DbTabelle.openTable(QStringLiteral("TabellaAutorizzEDI"));
                        contatori->setIndex(QStringLiteral("primaria"));
                    } catch (const vk::db::DbError& e) {
                        ErroreDati errore = ErroreMotore(e.number(), e.description());
                        errore.titolo = QStringLiteral("ERRORE IN APERTURA NUMERATORI");
                        return annulla(Esito::AperturaFallita, errore);
                    }
                    contatori->seek(QStringLiteral("="), {stato::impostazioni.DittaCorrente, autorizzazione});
                    if (contatori->noMatch()) return annulla(Esito::ContatoreMancante);
                    if (ErroreDati e = TentaModifica(*contatori, contestoContatore)) return annulla(Esito::Fallito, e);
                    const QString campo = CampoContatore(contatori->field(QStringLiteral("unico")));
                    n.numero = int32_t(NullNumero(contatori->field(campo))) + 1;
                    contatori->setField(campo, n.numero);
                    if (ErroreDati e = TentaAggiorna(*contatori, contestoContatore)) return annulla(Esito::Fallito, e);
                    if (stato::servizi.DopoAvanzamentoContatore) stato::servizi.DopoAvanzamentoContatore();
                }
                if (!piva.isEmpty()) n.cin = carattereControllo(n.numero);
                n.testo7 = TestoNumeroRiquadro7(n.numero, n.cin);
            }
        }

        if (ErroreDati e = TentaModifica(testata, contestoTestata)) return annulla(Esito::Fallito, e);
        DatiNumerazione dati;
        dati.autorizzazione = stato::modello.RecTestata.Bol07Autorizzazione.trimmed();
        dati.numero = n.numero;
        dati.cin = n.cin;
        dati.rifModello = stato::modello.RifModello;
        dati.tipo = n.tipo;
        dati.dataDichiarazione = stato::modello.DataDichiarazioneScelta;
        dati.dataAccettazione = stato::modello.DataAccettazioneScelta;
        dati.scadenzaG = stato::modello.ScadenzaCalcolataG;
        dati.scadenzaF = stato::modello.ScadenzaCalcolataF;
        try {
            for (const auto& [colonna, valore] : CampiTestataNumerata(dati)) testata.setField(colonna, valore);
        } catch (const vk::db::DbError& e) {
            testata.cancelUpdate();
            return annulla(Esito::Fallito, ErroreMotore(e.number(), e.description()));
        }
        if (ErroreDati e = TentaAggiorna(testata, contestoTestata)) return annulla(Esito::Fallito, e);
        transazione.commit();
        fatto = n;
        return {Esito::Fatto, {}};
    } catch (const vk::db::DbError& e) {
        if (stato::archivi.RsModelloBase && stato::archivi.RsModelloBase->editMode() != vk::db::EditMode::None) stato::archivi.RsModelloBase->cancelUpdate();
        // Another program holding the counters' or the models' file: nothing
        // was read or changed, and reading again once it lets go may number
        // the declaration, as for counters that would not open.
        if (ArchivioOccupato(e.number())) {
            ErroreDati errore = ErroreMotore(e.number(), e.description());
            errore.titolo = QStringLiteral("ERRORE IN APERTURA NUMERATORI");
            return annulla(Esito::AperturaFallita, errore);
        }
        return annulla(Esito::Fallito, ErroreMotore(e.number(), e.description()));
    }
}

}  // namespace

PreparazioneNumerazione PreparaNumerazione() {
    PreparazioneNumerazione p;
    if (stato::stampa.FlagStampa != QLatin1String("S")) return p;
    if (!TipoNumerabile(stato::modello.RecTestata.BolCumulativa)) return p;
    // The due dates depend only on box 48 and the acceptance date: worked
    // out before the transaction, so that their message never waits with
    // the files reserved.
    p.daNumerare = true;
    p.contoG = stato::modello.RecTestata.BolContoDebitoG;
    p.contoF = stato::modello.RecTestata.BolContoDebitoF;
    p.avvisoScadenze = CalcolaScadenze();
    return p;
}

void TogliScadenze(const PreparazioneNumerazione& p) {
    stato::modello.RecTestata.BolContoDebitoG = p.contoG;
    stato::modello.RecTestata.BolContoDebitoF = p.contoF;
    stato::modello.ScadenzaCalcolataG = 0;
    stato::modello.ScadenzaCalcolataF = 0;
}

EsitoNumerazione TentaNumerazione(bool senzaContatore) {
    Numerazione fatto;
    EsitoNumerazione esito = tentativo(senzaContatore, fatto);
    if (esito.esito == Esito::Fatto) {
        // Only now, with the number stored, does the page get it.
        stato::modello.RecTestata.Bol07numero = fatto.numero;
        stato::modello.RecTestata.TestoRiquadro7 = fatto.testo7;
        stato::modello.RecTestata.BolCumulativa = fatto.tipo;
        stato::ricerca.CinCalcolato = fatto.cin;
    }
    return esito;
}
